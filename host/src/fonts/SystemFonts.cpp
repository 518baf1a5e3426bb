#include "SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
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
    // `config`: null for fontconfig's current configuration; `language`: fontconfig's name of the text's language.
    PreferredFonts(FcConfig* config, const std::string& language)
    {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return;
        if (FcLangSet* languages = language.empty() ? nullptr : FcLangSetCreate()) {
            FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(language.c_str()));
            FcPatternAddLangSet(pattern, FC_LANG, languages);
            FcLangSetDestroy(languages);
        }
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
    std::map<std::string, PreferredFonts> preferred;  // per language of text, by fontconfig's name of it
    std::map<SystemFontFile, std::optional<FontFace>> faces;
    // Per language and character: its face in `faces` (or in `replaced`) with the low bit set (the bit alone:
    // none); a language's table made when first asked for. The first kLanguagesAtHand languages' tables are read
    // without the lock, any other's under it.
    static constexpr Language kLanguagesAtHand = 256;
    std::array<std::atomic<CharacterTable*>, kLanguagesAtHand> faceOf{};
    std::map<Language, std::unique_ptr<CharacterTable>> faceOfOther;
    // Faces read under a configuration since replaced: kept, since whoever was handed one may still hold it.
    std::list<std::map<SystemFontFile, std::optional<FontFace>>> replaced;
};

Known& KnownFonts()
{
    static Known known;
    return known;
}

// The file of the system font chosen for the character in text of the language; null when none has it.
const SystemFontFile* FileFor(Known& known, char32_t c, Language language)
{
    std::string name = FontconfigLanguage(language);
    auto it = known.preferred.find(name);
    if (it == known.preferred.end()) {
        it = known.preferred.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(known.config, name)).first;
    }
    return it->second.For(c);
}

// The language's table of the faces chosen per character, made when first asked for (under the lock).
CharacterTable& FacesOf(Known& known, Language language)
{
    if (language >= Known::kLanguagesAtHand) {
        std::unique_ptr<CharacterTable>& other = known.faceOfOther[language];
        if (!other) other = std::make_unique<CharacterTable>();
        return *other;
    }
    std::atomic<CharacterTable*>& table = known.faceOf[language];
    if (CharacterTable* made = table.load(std::memory_order_acquire)) return *made;
    auto* made = new CharacterTable;  // kept for as long as the program runs: a reader may hold it
    table.store(made, std::memory_order_release);
    return *made;
}

const FontFace* FaceOfWord(std::uint64_t word) { return reinterpret_cast<const FontFace*>(static_cast<std::uintptr_t>(word & ~std::uint64_t(1))); }

// Whether the face of a character is the one for the text's language: an East Asian wide character, or one of the
// Chinese and Japanese scripts.
bool TakesTextLanguage(char32_t c)
{
    const auto width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) return true;
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
    return script == USCRIPT_HAN || script == USCRIPT_BOPOMOFO || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
}

// The face chosen for a character not looked up yet in text of the language, kept for it.
[[gnu::noinline]] const FontFace* LookUpSystemFace(Known& known, char32_t c, Language language)
{
    const std::lock_guard<std::mutex> lock(known.lock);
    CharacterTable& faces = FacesOf(known, language);
    if (const std::uint64_t kept = faces.Find(c)) return FaceOfWord(kept);
    const FontFace* found = nullptr;
    if (const SystemFontFile* file = FileFor(known, c, TakesTextLanguage(c) ? language : kAnyLanguage)) {
        auto it = known.faces.find(*file);
        if (it == known.faces.end()) {
            std::optional<FontFace> face;
            FontFileContents read = ReadFontFaceOnDemand(file->file, file->index);
            if (!read.faces.empty()) face = std::move(read.faces.front());
            it = known.faces.emplace(*file, std::move(face)).first;
        }
        if (it->second) found = &*it->second;
    }
    static_assert(alignof(FontFace) > 1);
    faces.Keep(c, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(found)) | 1);
    return found;
}

// The faces numbered by StandInNumber: each number's copy of its face, read without a lock once given, and the
// number of each face (by what its copies share).
struct StandIns {
    std::mutex lock;
    std::array<std::atomic<const FontFace*>, 0x10000> faces{};
    std::map<const GlyphSource*, std::uint16_t> numbers;
    std::uint16_t count = 0;
};

StandIns& KnownStandIns()
{
    static StandIns known;
    return known;
}

}  // namespace

const FontFace* SystemFaceFor(char32_t c, Language language)
{
    Known& known = KnownFonts();
    if (const CharacterTable* faces = language < Known::kLanguagesAtHand ? known.faceOf[language].load(std::memory_order_acquire) : nullptr) {
        if (const std::uint64_t kept = faces->Find(c)) return FaceOfWord(kept);
    }
    return LookUpSystemFace(known, c, language);
}

std::string FontconfigLanguage(Language language)
{
    if (language == kAnyLanguage) return {};
    std::string tag = LanguageTag(language);
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return c == '_' ? '-' : char(std::tolower(c)); });
    // Chinese by its script or region, as fontconfig names its orthographies.
    const auto has = [&tag](const char* part) { return tag.find(part) != std::string::npos; };
    if (tag == "zh" || tag.rfind("zh-", 0) == 0) {
        if (has("-hk")) return "zh-hk";
        if (has("-mo")) return "zh-mo";
        if (has("-hant") || has("-tw")) return "zh-tw";
        if (has("-sg")) return "zh-sg";
        return "zh-cn";
    }
    // Else the language and its region, as in "en-us" (a script subtag dropped).
    std::string name, part;
    std::istringstream parts(tag);
    for (bool first = true; std::getline(parts, part, '-'); first = false) {
        if (first) name = part;
        else if (part.size() == 2) return name + "-" + part;
    }
    return name;
}

std::uint16_t StandInNumber(const FontFace* face)
{
    if (!face || !face->glyphs) return 0;
    StandIns& known = KnownStandIns();
    const std::lock_guard<std::mutex> lock(known.lock);
    auto it = known.numbers.find(face->glyphs.get());
    if (it == known.numbers.end()) {
        if (known.count == 0xFFFF) return 0;
        const std::uint16_t number = ++known.count;
        known.faces[number].store(new FontFace(*face), std::memory_order_release);  // kept for as long as the program runs
        it = known.numbers.emplace(face->glyphs.get(), number).first;
    }
    return it->second;
}

const FontFace* StandInFace(std::uint16_t number) { return number ? KnownStandIns().faces[number].load(std::memory_order_acquire) : nullptr; }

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
        known.preferred.clear();
        if (known.config) FcConfigDestroy(known.config);
        known.config = config;
        for (auto& table : known.faceOf) {
            if (CharacterTable* faces = table.load(std::memory_order_acquire)) faces->Clear();
        }
        for (auto& [language, faces] : known.faceOfOther) faces->Clear();
        known.replaced.push_back(std::move(known.faces));
        known.faces.clear();
    }
    CountInstalledFontsChange();
}

}  // namespace host::fonts
