// The font manager on the session and the font objects it hands out.
#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <tuple>

#include "FontArea.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"

namespace host::fonts {

FontArea::FontArea(Application&)
{
    const char* folder = std::getenv("GALLEYHOST_FONT_DIR");
    if (!folder || !*folder) return;
    try {
        SetFolder(folder);
    } catch (const HostError& e) {
        fProblems.push_back(std::string("GALLEYHOST_FONT_DIR: ") + e.what());
    }
}

void FontArea::SetFolder(const std::filesystem::path& folder)
{
    std::vector<FontFace> faces;
    std::vector<std::string> problems;
    if (!folder.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            throw HostError("font folder " + folder.string() + " does not exist");
        }
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 folder, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && HasFontFileExtension(it->path())) files.push_back(it->path());
        }
        if (ec) throw HostError("font folder " + folder.string() + " cannot be read: " + ec.message());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            FontFileContents contents = ReadFontFile(file);
            if (!contents.error.empty()) {
                problems.push_back(file.string() + ": " + contents.error);
                continue;
            }
            for (auto& face : contents.faces) {
                auto same = std::find_if(faces.begin(), faces.end(), [&](const FontFace& f) {
                    return f.family == face.family && f.style == face.style;
                });
                if (same != faces.end()) {
                    problems.push_back(file.string() + ": " + face.family + " " + face.style + " is installed already from " +
                                       same->file.string());
                    continue;
                }
                faces.push_back(std::move(face));
            }
        }
        std::stable_sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
            return std::tie(a.family, a.style) < std::tie(b.family, b.style);
        });
    }
    fFolder = folder;
    fFaces = std::move(faces);
    fProblems = std::move(problems);
}

std::vector<std::string> FontArea::Families() const
{
    std::vector<std::string> families;
    for (const auto& face : fFaces) {
        if (families.empty() || families.back() != face.family) families.push_back(face.family);
    }
    return families;
}

const FontFace* FontArea::Find(const std::string& family, const std::string& style) const
{
    for (const auto& face : fFaces) {
        if (face.family == family && face.style == style) return &face;
    }
    return nullptr;
}

const FontFace* FontArea::FindPostScriptName(const std::string& postScriptName) const
{
    if (postScriptName.empty()) return nullptr;
    for (const auto& face : fFaces) {
        if (face.postScriptName == postScriptName) return &face;
    }
    return nullptr;
}

namespace {

FontArea& Fonts() { return Application::Current()->Area<FontArea>(); }

class PMFontImpl final : public CPMUnknown<IPMFont> {
public:
    using CPMUnknown::CPMUnknown;

    void Bind(const FontFace& face) { fFace = face; }

    PMString GetFamilyName() const override { return PMString(fFace.family); }
    PMString GetStyleName() const override { return PMString(fFace.style); }
    PMString GetPostScriptName() const override { return PMString(fFace.postScriptName); }
    int32 GetFontFileList(SysFileList& files) const override
    {
        if (fFace.file.empty()) return 0;
        files.push_back(IDFile(fFace.file));
        return 1;
    }

private:
    FontFace fFace;
};
HOST_IMPLEMENTATION(PMFontImpl, kPMFontImpl);

IPMFont* MakeFont(const FontFace* face)
{
    if (!face) return nullptr;
    IPMFont* font = CreateObject2<IPMFont>(kPMFontBoss);
    if (font) static_cast<PMFontImpl*>(font)->Bind(*face);
    return font;
}

class FontMgrImpl final : public CPMUnknown<IFontMgr> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetNumFamilies() const override { return static_cast<int32>(Fonts().Families().size()); }
    PMString GetFamilyName(int32 index) const override
    {
        const auto families = Fonts().Families();
        if (index < 0 || static_cast<std::size_t>(index) >= families.size()) return PMString();
        return PMString(families[static_cast<std::size_t>(index)]);
    }
    bool16 HasFamily(const PMString& family) const override
    {
        const auto& faces = Fonts().Faces();
        return std::any_of(faces.begin(), faces.end(),
                           [&](const FontFace& f) { return f.family == family.GetUTF8String(); })
                   ? kTrue
                   : kFalse;
    }
    K2Vector<PMString> GetStyleNames(const PMString& family) const override
    {
        K2Vector<PMString> styles;
        for (const auto& face : Fonts().Faces()) {
            if (face.family == family.GetUTF8String()) styles.push_back(PMString(face.style));
        }
        return styles;
    }
    IPMFont* QueryFont(const PMString& family, const PMString& style) const override
    {
        return MakeFont(Fonts().Find(family.GetUTF8String(), style.GetUTF8String()));
    }
    IPMFont* QueryFontByPostScriptName(const PMString& postScriptName) const override
    {
        return MakeFont(Fonts().FindPostScriptName(postScriptName.GetUTF8String()));
    }
};
HOST_IMPLEMENTATION(FontMgrImpl, kFontMgrImpl);

const bool gFontClasses = [] {
    AddHostClass({kPMFontBoss, kInvalidClass, "kPMFontBoss", {{IID_IPMFONT, kPMFontImpl}}});
    AddHostAddIn({kSessionBoss, {{IID_IFONTMGR, kFontMgrImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::fonts
