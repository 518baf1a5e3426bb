#include "SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace host::fonts {
namespace {

// The system's fonts in fontconfig's order of preference, each with the characters it adds over those before it
// (sorted once: matching every character afresh scores every font again, which costs more than setting the text).
class PreferredFonts {
public:
    PreferredFonts()
    {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return;
        if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            fSet = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        }
        FcPatternDestroy(pattern);
    }
    ~PreferredFonts()
    {
        if (fSet) FcFontSetDestroy(fSet);
    }
    PreferredFonts(const PreferredFonts&) = delete;
    PreferredFonts& operator=(const PreferredFonts&) = delete;

    // The most preferred font that has the character.
    std::optional<SystemFontFile> For(char32_t c) const
    {
        if (!fSet) return std::nullopt;
        for (int i = 0; i < fSet->nfont; ++i) {
            FcPattern* font = fSet->fonts[i];
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c)) continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            int index = 0;
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            return SystemFontFile{reinterpret_cast<const char*>(file), index};
        }
        return std::nullopt;
    }

private:
    FcFontSet* fSet = nullptr;
};

struct Known {
    std::mutex lock;
    std::optional<PreferredFonts> preferred;
    std::unordered_map<char32_t, std::optional<SystemFontFile>> files;
    std::map<std::pair<std::string, int>, std::optional<FontFace>> faces;
    std::unordered_map<char32_t, const FontFace*> faceOf;  // per character: its face in `faces` (null: none)
};

Known& KnownFonts()
{
    static Known known;
    return known;
}

std::optional<SystemFontFile> FileFor(Known& known, char32_t c)
{
    auto it = known.files.find(c);
    if (it == known.files.end()) {
        if (!known.preferred) known.preferred.emplace();
        it = known.files.emplace(c, known.preferred->For(c)).first;
    }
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
    if (const auto kept = known.faceOf.find(c); kept != known.faceOf.end()) return kept->second;
    const FontFace* found = nullptr;
    if (const std::optional<SystemFontFile> file = FileFor(known, c)) {
        auto it = known.faces.find({file->file.string(), file->index});
        if (it == known.faces.end()) {
            std::optional<FontFace> face;
            FontFileContents read = ReadFontFile(file->file, file->index);
            for (FontFace& f : read.faces) {
                if (f.indexInFile == file->index) face = std::move(f);
            }
            it = known.faces.emplace(std::make_pair(file->file.string(), file->index), std::move(face)).first;
        }
        if (it->second) found = &*it->second;
    }
    known.faceOf.emplace(c, found);
    return found;
}

}  // namespace host::fonts
