// The font manager on the session and the font objects it hands out.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

#include "DocumentFonts.h"
#include "FontArea.h"
#include "GlyphLookup.h"
#include "document/DocImpl.h"
#include "document/DocumentsArea.h"
#include "document/HostCommands.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/files/UserFile.h"
#include "host/fonts/IDocFontList.h"
#include "host/ui/IFontInstance.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IGlyphUtils.h"
#include "host/fonts/IPMFont.h"

namespace host::fonts {

// An unset or empty variable leaves the area without fonts. A folder that cannot be used does not
// stop the construction: the HostError becomes an entry in the problems, and the area stays empty.
FontArea::FontArea(Application&)
{
    const char* folder = std::getenv("GALLEYHOST_FONT_DIR");
    if (!folder || !*folder) return;
    try {
        SetFolder(folder);
    } catch (const HostError& e) {
        // SetFolder throws its HostErrors before it touches a member, so this entry is added to an
        // otherwise unchanged area.
        fProblems.push_back(std::string("GALLEYHOST_FONT_DIR: ") + e.what());
    }
}

namespace {
std::atomic<std::uint64_t> gInstalledFontsChanges{1};
}  // namespace

// Two equal results mean that no change was counted between the two calls, so what was worked out
// from the installed fonts at the first can be kept at the second.
std::uint64_t InstalledFontsChange() { return gInstalledFontsChanges.load(); }

void CountInstalledFontsChange() { ++gInstalledFontsChanges; }

namespace {

// "4 GiB", "16 MiB", "1000 bytes".
std::string AmountOfBytes(std::uint64_t bytes)
{
    // Only whole multiples take the larger unit: 1.5 GiB is no whole number of GiB and comes out
    // as "1536 MiB". Zero divides by everything, so it is kept out here and in the next line and
    // gives "0 bytes".
    if (bytes != 0 && bytes % (1ull << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes != 0 && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

// Replaces the installed fonts with those of the folder; an empty path uninstalls them all.
// Everything is built in locals and moved into the members at the end, so a folder that throws
// leaves the earlier fonts in place. A fault of a single file only adds a problem; a fault of the
// folder itself throws.
void FontArea::SetFolder(const std::filesystem::path& folder)
{
    std::vector<FontFace> faces;
    std::vector<std::string> problems;
    if (!folder.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            throw HostError("font folder " + folder.string() + " does not exist");
        }
        // Every entry named as a font file is read or named with the reason it was passed over; an entry that
        // is no regular file (a pipe, a device, a folder, also through a link) is never opened.
        std::vector<std::pair<std::filesystem::path, std::string>> files;
        // Each step reports through `ec` instead of throwing. An error ends the loop like the end
        // of the folder does, which is why `ec` is looked at again after it.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 folder, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!HasFontFileExtension(it->path())) continue;
            std::error_code statusError;
            // The status is that of a link's target, so a link to a device is judged as a device.
            // An empty reason marks a file to be read.
            const std::filesystem::file_status status = std::filesystem::status(it->path(), statusError);
            files.emplace_back(it->path(), statusError ? "cannot be read: " + statusError.message() : host::files::NotAFile(status, it->is_symlink(statusError)));
        }
        if (ec) throw HostError("font folder " + folder.string() + " cannot be read: " + ec.message());
        // A folder is listed in no particular order. Sorting by path settles which of two equal
        // faces is installed and which files fall past a limit, whatever order the listing had.
        std::sort(files.begin(), files.end());
        // The family and style of every face installed, with its place in `faces`.
        std::map<std::pair<std::string, std::string>, std::size_t> installed;
        std::uint64_t bytes = 0;
        std::string limit;  // once a file would pass a limit: why it and the font files after it are skipped
        const std::string facesLimit = "is past the font folder's limit of " + std::to_string(fLimits.faces) + " fonts";
        const std::string bytesLimit = "is past the font folder's limit of " + AmountOfBytes(fLimits.bytes) + " of font files";
        for (const auto& [file, passedOver] : files) {
            // A file's own reason goes before the limit. Once a limit is reached, each later file
            // is passed over with it, even one small enough to fit.
            if (!passedOver.empty() || !limit.empty()) {
                problems.push_back(file.string() + ": " + (passedOver.empty() ? limit : passedOver));
                continue;
            }
            std::error_code sizeError;
            const std::uint64_t size = std::filesystem::file_size(file, sizeError);
            // The size is compared with the room left before the file is read: with a limit of 100
            // bytes and 70 held, a file of 30 is read and one of 31 sets the limit. If the size
            // cannot be had, ReadFontFile decides.
            if (!sizeError && size > fLimits.bytes - std::min(bytes, fLimits.bytes)) {
                limit = bytesLimit;
                problems.push_back(file.string() + ": " + limit);
                continue;
            }
            FontFileContents contents = ReadFontFile(file);
            if (!contents.error.empty()) {
                problems.push_back(file.string() + ": " + contents.error);
                continue;
            }
            // The faces of the file that are new, and those whose family and style are installed already.
            std::vector<std::string> again;
            // These point into `contents.faces`, which must not grow or shrink until the faces are
            // moved out below.
            std::vector<FontFace*> fresh;
            std::set<std::pair<std::string, std::string>> inFile;
            for (auto& face : contents.faces) {
                auto key = std::make_pair(face.family, face.style);
                // The first face of a family and style wins. Files before this one are looked up
                // in `installed`, and faces earlier in the same file in `inFile`, since those are
                // not installed until the whole file is accepted.
                if (const auto same = installed.find(key); same != installed.end()) {
                    again.push_back(file.string() + ": " + face.family + " " + face.style + " is installed already from " +
                                    faces[same->second].file.string());
                } else if (!inFile.insert(std::move(key)).second) {
                    again.push_back(file.string() + ": " + face.family + " " + face.style + " is installed already from " + file.string());
                } else {
                    fresh.push_back(&face);
                }
            }
            // The faces of a file share one block of bytes, so the first face's block is counted
            // once for them all. front() relies on ReadFontFile giving at least one face whenever
            // it gives no error.
            const std::uint64_t held = contents.faces.front().bytes ? contents.faces.front().bytes->size() : 0;
            // A file is taken whole or not at all: with room for 2 faces, a file of 3 new ones
            // installs none. Neither subtraction can wrap, as both totals are kept within their
            // limits. The bytes are checked again because what was read may differ from the size
            // asked for earlier.
            if (fresh.size() > fLimits.faces - faces.size() || (!fresh.empty() && held > fLimits.bytes - bytes)) {
                limit = fresh.size() > fLimits.faces - faces.size() ? facesLimit : bytesLimit;
                problems.push_back(file.string() + ": " + limit);
                continue;
            }
            // Reported only now, so that a file skipped for a limit is named once, with the limit
            // as its reason.
            problems.insert(problems.end(), again.begin(), again.end());
            // A file with nothing new adds nothing to the total, since its bytes are let go with
            // `contents`.
            if (!fresh.empty()) bytes += held;
            for (FontFace* face : fresh) {
                // The size before the push is the place the face is about to take. The key is
                // copied here because the next line moves the names away.
                installed.emplace(std::make_pair(face->family, face->style), faces.size());
                faces.push_back(std::move(*face));
            }
        }
        // Find searches by halves and needs exactly this order. The places kept in `installed` no
        // longer hold after it.
        std::stable_sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
            return std::tie(a.family, a.style) < std::tie(b.family, b.style);
        });
    }
    std::vector<std::string> families;
    for (const auto& face : faces) {
        // Equal families lie next to each other after the sort, so comparing with the last one is
        // enough: A Bold, A Regular, B Regular give A, B. The result is sorted too, as HasFamily
        // needs.
        if (families.empty() || families.back() != face.family) families.push_back(face.family);
    }
    // Places in `faces` ordered by PostScript name, made after the faces have their final order.
    // The stable sort keeps faces with the same name in family and style order.
    std::vector<std::uint32_t> byPostScriptName(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) byPostScriptName[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(byPostScriptName.begin(), byPostScriptName.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return faces[a].postScriptName < faces[b].postScriptName; });
    // From here on the new fonts replace the old ones, and pointers that Find or
    // FindPostScriptName gave earlier no longer hold. Substitutions are kept across a change of
    // folder.
    fFolder = folder;
    fFaces = std::move(faces);
    fFamilies = std::move(families);
    fByPostScriptName = std::move(byPostScriptName);
    fProblems = std::move(problems);
    ++gInstalledFontsChanges;
}

bool FontArea::HasFamily(const std::string& family) const
{
    return std::binary_search(fFamilies.begin(), fFamilies.end(), family);
}

// Looks for the exact family and style, then for a substitute of the family. The pointer is into
// the installed faces and holds until the next SetFolder.
const FontFace* FontArea::Find(const std::string& family, const std::string& style) const
{
    const auto at = std::lower_bound(fFaces.begin(), fFaces.end(), std::tie(family, style), [](const FontFace& f, const auto& key) {
        return std::tie(f.family, f.style) < key;
    });
    if (at != fFaces.end() && at->family == family && at->style == style) return &*at;
    const auto substitute = fSubstitutes.find(family);
    // An installed family is never substituted, even when only the style is missing. For a missing
    // family set to stand as B, asking for Italic gives B Italic, else B Regular, else null.
    if (substitute == fSubstitutes.end() || HasFamily(family)) return nullptr;
    const FontFace* found = Find(substitute->second, style);
    return found ? found : Find(substitute->second, "Regular");
}

// An empty `family` removes the substitution, and a change is counted only if there was one.
// Otherwise the family must be installed at the time of the call, and an earlier substitute for
// the same name is replaced.
void FontArea::SetSubstitute(const std::string& missing, const std::string& family)
{
    if (missing.empty()) throw HostError("a font substitution needs the name of the family it stands in for");
    if (family.empty()) {
        if (fSubstitutes.erase(missing)) ++gInstalledFontsChanges;
        return;
    }
    if (!HasFamily(family)) throw HostError("font family " + family + " is not installed");
    fSubstitutes[missing] = family;
    ++gInstalledFontsChanges;
}

const FontFace* FontArea::FindPostScriptName(const std::string& postScriptName) const
{
    // Faces without a PostScript name sort first under the empty name, so an empty request would
    // otherwise find one of them.
    if (postScriptName.empty()) return nullptr;
    // The search runs over places, not faces, and stops at the first of several equal names.
    const auto at = std::lower_bound(fByPostScriptName.begin(), fByPostScriptName.end(), postScriptName,
                                     [&](std::uint32_t i, const std::string& name) { return fFaces[i].postScriptName < name; });
    return at != fByPostScriptName.end() && fFaces[*at].postScriptName == postScriptName ? &fFaces[*at] : nullptr;
}

namespace {

FontArea& Fonts() { return Application::Current()->Area<FontArea>(); }

// Holds its own copy of the face, so a font object goes on working after SetFolder has replaced
// the installed fonts; the copy shares the file's bytes and glyph source instead of doubling them.
class PMFontImpl final : public CPMUnknown<IPMFont> {
public:
    using CPMUnknown::CPMUnknown;

    void Bind(const FontFace& face) { fFace = face; }
    const FontFace& Face() const { return fFace; }

    PMString GetFamilyName() const override { return PMString(fFace.family); }
    PMString GetStyleName() const override { return PMString(fFace.style); }
    PMString GetPostScriptName() const override { return PMString(fFace.postScriptName); }
    int32 GetFontFileList(SysFileList& files) const override
    {
        // The path is empty until Bind has been called. Otherwise the one file is appended to
        // whatever the list already holds.
        if (fFace.file.empty()) return 0;
        files.push_back(IDFile(fFace.file));
        return 1;
    }

private:
    FontFace fFace;
};
HOST_IMPLEMENTATION(PMFontImpl, kPMFontImpl);

// Passes null through, so that a lookup's result can be handed over unchecked.
IPMFont* MakeFont(const FontFace* face)
{
    if (!face) return nullptr;
    IPMFont* font = CreateObject2<IPMFont>(kPMFontBoss);
    // The cast holds because gFontClasses registers PMFontImpl as the IPMFont of kPMFontBoss;
    // another implementation there would break it.
    if (font) static_cast<PMFontImpl*>(font)->Bind(*face);
    return font;
}

// The face of a font object of the font manager, or of a font instance.
const FontFace* FaceOf(const IPMUnknown* font)
{
    InterfacePtr<IPMFont> face(font, UseDefaultIID());
    // The face lies inside the font object, so the pointer lasts only while the caller holds that
    // object.
    if (const auto* impl = dynamic_cast<const PMFontImpl*>(face.get())) return &impl->Face();
    InterfacePtr<IFontInstance> instance(font, UseDefaultIID());
    // A font instance is matched by PostScript name among the installed fonts, so it has no face
    // once its font is uninstalled, and the pointer holds until the next SetFolder.
    return instance ? Fonts().FindPostScriptName(instance->GetPostScriptName().GetUTF8String()) : nullptr;
}

uint16 GlyphIn(const FontFace* face, char32_t c) { return face ? NominalGlyph(*face, c) : 0; }

char32_t CharacterIn(const FontFace* face, uint16 glyph) { return face ? fonts::CharacterOfGlyph(*face, glyph) : 0; }

class GlyphUtilsImpl final : public CPMUnknown<IGlyphUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UTF32TextChar GetUnicodeForGlyphID(const IPMFont* font, uint16 glyph) const override { return CharacterIn(FaceOf(font), glyph); }
};
HOST_IMPLEMENTATION(GlyphUtilsImpl, kGlyphUtilsImpl);

class DocFontListImpl final : public host::doc::DocImpl<IDocFontList> {
public:
    using DocImpl::DocImpl;
    UID GetFontFamilyUID(const PMString& family, bool16 add) override
    {
        host::doc::Document* doc = Doc();
        const std::string name = family.GetUTF8String();
        if (!doc || name.empty()) return kInvalidUID;
        // A known family is returned whatever `add` says; without `add`, an unknown one gives the
        // invalid UID and the document stays unchanged.
        if (const UID known = FindFontFamily(*doc, name); known.IsValid() || !add) return known;
        if (!host::doc::DocumentsArea::Get().IsOpen(doc)) return kInvalidUID;
        UID made;
        // The addition is made inside a command, which fails if no valid UID comes out. `made` is
        // filled through the capture and stays as constructed if the body does not run.
        host::doc::ProcessHostCommand(kAddFontFamilyCmdBoss, "Add Font Family", [&](ICommand&) {
            made = FindOrAddFontFamily(*doc, name);
            return made.IsValid() ? kSuccess : kInvalidParameterError;
        });
        return made;
    }
};
HOST_IMPLEMENTATION(DocFontListImpl, kDocFontListImpl);

class FontMgrImpl final : public CPMUnknown<IFontMgr> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetNumFamilies() const override { return static_cast<int32>(Fonts().Families().size()); }
    PMString GetFamilyName(int32 index) const override
    {
        const auto& families = Fonts().Families();
        if (index < 0 || static_cast<std::size_t>(index) >= families.size()) return PMString();
        return PMString(families[static_cast<std::size_t>(index)]);
    }
    bool16 HasFamily(const PMString& family) const override { return Fonts().HasFamily(family.GetUTF8String()) ? kTrue : kFalse; }
    K2Vector<PMString> GetStyleNames(const PMString& family) const override
    {
        K2Vector<PMString> styles;
        for (const auto& face : Fonts().Faces()) {
            if (face.family == family.GetUTF8String()) styles.push_back(PMString(face.style));
        }
        return styles;
    }
    // With a style, the pair goes through Find and its substitutions. Without one, `family` is
    // taken as a full or PostScript name, and the first face bearing it is used, with no
    // substitution.
    IPMFont* QueryFont(const PMString& family, const PMString& style) const override
    {
        if (!style.empty()) return MakeFont(Fonts().Find(family.GetUTF8String(), style.GetUTF8String()));
        const std::string& name = family.GetUTF8String();
        for (const auto& face : Fonts().Faces()) {
            // Either name of a face may be empty, so an empty request must not be compared with
            // them.
            if (!name.empty() && (face.fullName == name || face.postScriptName == name)) return MakeFont(&face);
        }
        return nullptr;
    }
    IPMFont* QueryDefaultFont() const override
    {
        const auto& faces = Fonts().Faces();
        if (faces.empty()) return nullptr;
        // The first family's Regular, else its first style.
        const FontFace* regular = Fonts().Find(faces.front().family, "Regular");
        return MakeFont(regular ? regular : &faces.front());
    }
    IPMFont* QueryFontByPostScriptName(const PMString& postScriptName) const override
    {
        return MakeFont(Fonts().FindPostScriptName(postScriptName.GetUTF8String()));
    }
};
HOST_IMPLEMENTATION(FontMgrImpl, kFontMgrImpl);

// The constant exists so that the registration runs while the program's static objects are set up.
// Fonts get a boss of their own; the other interfaces are added to the utilities, document and
// session bosses.
const bool gFontClasses = [] {
    AddHostClass({kPMFontBoss, kInvalidClass, "kPMFontBoss", {{IID_IPMFONT, kPMFontImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IGLYPHUTILS, kGlyphUtilsImpl}}});
    AddHostAddIn({kDocBoss, {{IID_IDOCFONTLIST, kDocFontListImpl}}});
    AddHostAddIn({kSessionBoss, {{IID_IFONTMGR, kFontMgrImpl}}});
    return true;
}();

}  // namespace
// Follows substitutions as Find does, so the font may be of another family than the one asked for;
// null when there is none.
IPMUnknown* QueryInstalledFont(const std::string& family, const std::string& style)
{
    return MakeFont(Fonts().Find(family, style));
}

IPMUnknown* QueryDefaultInstalledFont()
{
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
    return fonts ? fonts->QueryDefaultFont() : nullptr;
}

std::string PostScriptNameOf(const IPMUnknown* font)
{
    const FontFace* face = FaceOf(font);
    return face ? face->postScriptName : std::string();
}

std::string FamilyNameOf(const IPMUnknown* font)
{
    const FontFace* face = FaceOf(font);
    return face ? face->family : std::string();
}

const FontFace* FaceOfFont(const IPMUnknown* font) { return font ? FaceOf(font) : nullptr; }

uint16 GlyphOfCharacter(const IPMUnknown* font, char32_t c) { return GlyphIn(FaceOf(font), c); }

char32_t CharacterOfGlyph(const IPMUnknown* font, uint16 glyph) { return CharacterIn(FaceOf(font), glyph); }

std::optional<std::string> GlyphPathOf(const IPMUnknown* font, uint16 glyph)
{
    const FontFace* face = FaceOf(font);
    return face ? GlyphPath(*face, glyph) : std::nullopt;
}

double GlyphAdvanceOf(const IPMUnknown* font, uint16 glyph)
{
    const FontFace* face = FaceOf(font);
    return face ? GlyphAdvance(*face, glyph) : 0.0;
}

std::pair<double, double> GlyphInkHeightOf(const IPMUnknown* font, uint16 glyph)
{
    const FontFace* face = FaceOf(font);
    return face ? GlyphInkHeight(*face, glyph) : std::pair<double, double>{0, 0};
}

std::vector<ShapedCharacter> ShapeText(const IPMUnknown* font, std::u32string_view text, bool vertical)
{
    const FontFace* face = FaceOf(font);
    // Without a face there is still one zeroed entry per character, so results can be matched to
    // the text by position. No language is passed, which means Simplified Chinese.
    return face ? Shape(*face, text, vertical) : std::vector<ShapedCharacter>(text.size());
}

double GlyphVerticalOriginOf(const IPMUnknown* font, uint16 glyph)
{
    const FontFace* face = FaceOf(font);
    // Matches the ascender that AscenderAndDescenderOf gives without a face.
    return face ? VerticalOrigin(*face, glyph) : 0.88;
}

std::pair<double, double> AscenderAndDescenderOf(const IPMUnknown* font)
{
    const FontFace* face = FaceOf(font);
    // Without a face the em box is taken as 0.88 above and 0.12 below the baseline, one unit in
    // all.
    return face ? AscenderAndDescender(*face) : std::pair<double, double>{0.88, -0.12};
}

std::string FontKeyOf(const IPMUnknown* font)
{
    const FontFace* face = FaceOf(font);
    return face ? FontKeyOf(*face) : std::string();
}

// The place in the collection keeps fonts of one file apart, as in "a.ttc#0" and "a.ttc#1". It is
// the place in the file, not in the bytes, so it does not depend on how the face was read.
std::string FontKeyOf(const FontFace& face) { return face.file.string() + "#" + std::to_string(face.indexInFile); }

// Either output may be null, and neither is written when the result is false.
bool FontFileOf(const IPMUnknown* font, std::filesystem::path* file, int* indexInFile)
{
    const FontFace* face = FaceOf(font);
    if (!face || face->file.empty()) return false;
    if (file) *file = face->file;
    if (indexInFile) *indexInFile = face->indexInFile;
    return true;
}

std::shared_ptr<const std::string> FontBytesOf(const IPMUnknown* font, int* indexInBytes)
{
    const FontFace* face = FaceOf(font);
    if (!face || !face->bytes) return nullptr;
    // This place goes with the returned bytes, not with the file: the third font of a collection
    // read alone has 0 here and 2 as its place in the file.
    if (indexInBytes) *indexInBytes = face->indexInBytes;
    return face->bytes;
}

}  // namespace host::fonts
