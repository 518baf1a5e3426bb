#include "SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace host::fonts {
namespace {

std::optional<SystemFontFile> MatchFont(char32_t c)
{
    FcCharSet* wanted = FcCharSetCreate();
    FcPattern* pattern = FcPatternCreate();
    std::optional<SystemFontFile> found;
    if (wanted && pattern && FcCharSetAddChar(wanted, c) && FcPatternAddCharSet(pattern, FC_CHARSET, wanted) &&
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, c)) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            found = SystemFontFile{reinterpret_cast<const char*>(file), index};
        }
        if (match) FcPatternDestroy(match);
    }
    if (pattern) FcPatternDestroy(pattern);
    if (wanted) FcCharSetDestroy(wanted);
    return found;
}

struct Known {
    std::mutex lock;
    std::unordered_map<char32_t, std::optional<SystemFontFile>> files;
    std::map<std::pair<std::string, int>, std::optional<FontFace>> faces;
};

Known& KnownFonts()
{
    static Known known;
    return known;
}

std::optional<SystemFontFile> FileFor(Known& known, char32_t c)
{
    auto it = known.files.find(c);
    if (it == known.files.end()) it = known.files.emplace(c, MatchFont(c)).first;
    return it->second;
}

}  // namespace

std::optional<SystemFontFile> SystemFontFileFor(char32_t c)
{
    Known& known = KnownFonts();
    const std::lock_guard<std::mutex> lock(known.lock);
    return FileFor(known, c);
}

const FontFace* SystemFaceFor(char32_t c)
{
    Known& known = KnownFonts();
    const std::lock_guard<std::mutex> lock(known.lock);
    const std::optional<SystemFontFile> file = FileFor(known, c);
    if (!file) return nullptr;
    auto it = known.faces.find({file->file.string(), file->index});
    if (it == known.faces.end()) {
        std::optional<FontFace> face;
        FontFileContents read = ReadFontFile(file->file);
        for (FontFace& f : read.faces) {
            if (f.indexInFile == file->index) face = std::move(f);
        }
        it = known.faces.emplace(std::make_pair(file->file.string(), file->index), std::move(face)).first;
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace host::fonts
