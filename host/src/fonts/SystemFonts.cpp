#include "SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CharacterTable.h"
#include "GlyphLookup.h"
#include "core/ObjectModel.h"

namespace host::fonts {
namespace {

struct SystemFontFile {
    std::string file;
    int index = 0;  // the face's place in the file
    bool operator<(const SystemFontFile& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

// The system's fonts in fontconfig's order of preference, each with the characters it adds over those before it
// (sorted once: matching every character afresh scores every font again, which costs more than setting the text).
class PreferredFonts {
public:
    // `config`: null for fontconfig's current configuration.
    explicit PreferredFonts(FcConfig* config)
    {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return;
        if (FcConfigSubstitute(config, pattern, FcMatchPattern)) {
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            fSet = FcFontSort(config, pattern, FcTrue, nullptr, &result);
        }
        FcPatternDestroy(pattern);
        // Each font's characters and file, taken out of its pattern once rather than for every character.
        for (int i = 0; fSet && i < fSet->nfont; ++i) {
            FcPattern* font = fSet->fonts[i];
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch) continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            int index = 0;
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            fFonts.push_back({has, SystemFontFile{reinterpret_cast<const char*>(file), index}});
        }
    }
    ~PreferredFonts()
    {
        if (fSet) FcFontSetDestroy(fSet);
    }
    PreferredFonts(const PreferredFonts&) = delete;
    PreferredFonts& operator=(const PreferredFonts&) = delete;

    // The file of the most preferred font that has the character; null when none has it.
    const SystemFontFile* For(char32_t c) const
    {
        for (const Font& font : fFonts) {
            if (FcCharSetHasChar(font.has, c)) return &font.file;
        }
        return nullptr;
    }

private:
    struct Font {
        FcCharSet* has;  // held by the font's pattern in fSet
        SystemFontFile file;
    };
    FcFontSet* fSet = nullptr;
    std::vector<Font> fFonts;
};

struct Known {
    std::mutex lock;
    FcConfig* config = nullptr;  // null: fontconfig's own
    std::optional<PreferredFonts> preferred;
    std::map<SystemFontFile, std::optional<FontFace>> faces;
    // Per character: its face in `faces` (or in `replaced`) with the low bit set (the bit alone: none), read
    // without the lock.
    CharacterTable faceOf;
    // Faces read under a configuration since replaced: kept, since whoever was handed one may still hold it.
    std::list<std::map<SystemFontFile, std::optional<FontFace>>> replaced;
};

Known& KnownFonts()
{
    static Known known;
    return known;
}

// The file of the system font chosen for the character; null when none has it.
const SystemFontFile* FileFor(Known& known, char32_t c)
{
    if (!known.preferred) known.preferred.emplace(known.config);
    return known.preferred->For(c);
}

const FontFace* FaceOfWord(std::uint64_t word) { return reinterpret_cast<const FontFace*>(static_cast<std::uintptr_t>(word & ~std::uint64_t(1))); }

// The face chosen for a character not looked up yet, kept for it.
[[gnu::noinline]] const FontFace* LookUpSystemFace(Known& known, char32_t c)
{
    const std::lock_guard<std::mutex> lock(known.lock);
    if (const std::uint64_t kept = known.faceOf.Find(c)) return FaceOfWord(kept);
    const FontFace* found = nullptr;
    if (const SystemFontFile* file = FileFor(known, c)) {
        auto it = known.faces.find(*file);
        if (it == known.faces.end()) {
            std::optional<FontFace> face;
            FontFileContents read = ReadFontFile(file->file, file->index);
            for (FontFace& f : read.faces) {
                if (f.indexInFile == file->index) face = std::move(f);
            }
            it = known.faces.emplace(*file, std::move(face)).first;
        }
        if (it->second) found = &*it->second;
    }
    static_assert(alignof(FontFace) > 1);
    known.faceOf.Keep(c, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(found)) | 1);
    return found;
}

}  // namespace

const FontFace* SystemFaceFor(char32_t c)
{
    Known& known = KnownFonts();
    if (const std::uint64_t kept = known.faceOf.Find(c)) return FaceOfWord(kept);
    return LookUpSystemFace(known, c);
}

void SetSystemFontConfiguration(const std::filesystem::path& file)
{
    FcConfig* config = nullptr;
    if (!file.empty()) {
        config = FcConfigCreate();
        if (!config || !FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
            !FcConfigBuildFonts(config)) {
            if (config) FcConfigDestroy(config);
            throw HostError("font configuration " + file.string() + " cannot be read");
        }
    }
    {
        Known& known = KnownFonts();
        const std::lock_guard<std::mutex> lock(known.lock);
        known.preferred.reset();
        if (known.config) FcConfigDestroy(known.config);
        known.config = config;
        known.faceOf.Clear();
        known.replaced.push_back(std::move(known.faces));
        known.faces.clear();
    }
    CountInstalledFontsChange();
}

}  // namespace host::fonts
