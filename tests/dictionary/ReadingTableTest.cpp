// The whole reading table as clients see it, through IGlossbankData on the session of a host that loaded the
// dictionary: every stated value, the record rules over all 20,902 records, the complete lists and the edge
// cases of the record format. The rules are checked against an oracle of their own written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Driver.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/InterfacePtr.h"
#include "tests/dictionary/StatedReadings.h"

namespace {

using Record = std::array<std::u32string, 6>;

// Every record, read once through the six lookups in field order.
const std::vector<Record>& Table()
{
    // A static local, so the host is started and the table read once for all tests in the process.
    // If the read throws, the static stays uninitialised and the next call tries again.
    static const std::vector<Record> table = [] {
        using Lookup = WideString (IGlossbankData::*)(const UTF32TextChar&) const;
        // The position in this array becomes the field number used by Field and by the stated
        // values.
        const Lookup lookups[6] = {&IGlossbankData::GetPinyin,      &IGlossbankData::GetPinyinCapitalized,
                                   &IGlossbankData::GetPinyinUpper, &IGlossbankData::GetZhuyin,
                                   &IGlossbankData::GetStrokeCount, &IGlossbankData::GetSortCode};
        std::vector<Record> records;
        host::driver::Driver driver;
        driver.Load("Glossbank2020");
        {
            // The block ends before UnloadAll, so the interface is released while the plug-in is
            // still loaded.
            InterfacePtr<IGlossbankData> data(driver.Session(), UseDefaultIID());
            // An exception, because GoogleTest's ASSERT macros cannot be used in a function that
            // returns a value.
            if (!data) throw std::runtime_error("the dictionary is not on the session");
            for (std::uint32_t cp = kGlossbankFirstChar; cp <= kGlossbankLastChar; ++cp) {
                Record record;
                // Stored as UTF-32 so that one element is one code point and the rules can go
                // letter by letter. The strings are the record's own and outlive the driver.
                for (int k = 0; k < 6; ++k) record[k] = ((*data).*lookups[k])(cp).GetUTF32();
                records.push_back(std::move(record));
            }
        }
        driver.UnloadAll();
        return records;
    }();
    return table;
}

// The index is not checked, so cp must lie between the first and the last character and k between
// 0 and 5. U+4E01 gives record 1.
const std::u32string& Field(std::uint32_t cp, int k) { return Table()[cp - kGlossbankFirstChar][k]; }

const stated::Statements& Statements()
{
    // Loaded once from the source tree, which must therefore be present when the tests run.
    static const stated::Statements statements =
        stated::Load(std::filesystem::path(GALLEY_SOURCE_DIR) / "dictionary" / "data" / "explicit");
    return statements;
}

std::string Utf8(const std::u32string& text) { return WideString(std::u32string_view(text)).GetUTF8String(); }
std::u32string Utf32(const std::string& text) { return WideString(std::string_view(text)).GetUTF32(); }

// Collects the records that break a rule and shows the first of them.
class Faults {
public:
    void Add(std::uint32_t cp, const std::string& what) { fList.push_back(stated::CodePointName(cp) + " " + what); }
    bool Empty() const { return fList.empty(); }
    std::string Report() const
    {
        std::string text = std::to_string(fList.size()) + " faults:\n";
        // The heading counts all faults but only the first 25 are listed, since one broken rule
        // can touch thousands of records.
        for (std::size_t i = 0; i < fList.size() && i < 25; ++i) text += "  " + fList[i] + "\n";
        return text;
    }

private:
    std::vector<std::string> fList;
};

// ---- the record rules, from first principles

struct MarkedLetter {
    char32_t letter;
    char32_t plain;
    int tone;
    char32_t capital;
};

// A marked letter without a row here makes SplitPinyin reject its syllable and gets no answer from
// Capital.
constexpr MarkedLetter kMarkedLetters[] = {
    {U'ā', U'a', 1, U'Ā'}, {U'á', U'a', 2, U'Á'}, {U'ǎ', U'a', 3, U'Ǎ'}, {U'à', U'a', 4, U'À'},
    {U'ē', U'e', 1, U'Ē'}, {U'é', U'e', 2, U'É'}, {U'ě', U'e', 3, U'Ě'}, {U'è', U'e', 4, U'È'},
    {U'ī', U'i', 1, U'Ī'}, {U'í', U'i', 2, U'Í'}, {U'ǐ', U'i', 3, U'Ǐ'}, {U'ì', U'i', 4, U'Ì'},
    {U'ō', U'o', 1, U'Ō'}, {U'ó', U'o', 2, U'Ó'}, {U'ǒ', U'o', 3, U'Ǒ'}, {U'ò', U'o', 4, U'Ò'},
    {U'ū', U'u', 1, U'Ū'}, {U'ú', U'u', 2, U'Ú'}, {U'ǔ', U'u', 3, U'Ǔ'}, {U'ù', U'u', 4, U'Ù'},
    {U'ǘ', U'ü', 2, U'Ǘ'}, {U'ǚ', U'ü', 3, U'Ǚ'}, {U'ǜ', U'ü', 4, U'Ǜ'}, {U'ň', U'n', 3, U'Ň'},
};

const MarkedLetter* FindMarked(char32_t c)
{
    for (const auto& m : kMarkedLetters) {
        if (m.letter == c) return &m;
    }
    return nullptr;
}

// "v" is left out because the pinyin field writes ü itself; V stands for it only in the sort code.
bool IsPlainLetter(char32_t c) { return (c >= U'a' && c <= U'z' && c != U'v') || c == U'ü'; }

// Covers plain and marked letters and gives nothing for any other character. The case functions
// then keep the character, while SortCode dereferences the result and so needs letters that came
// through SplitPinyin.
std::optional<char32_t> Capital(char32_t c)
{
    if (c >= U'a' && c <= U'z') return static_cast<char32_t>(c - U'a' + U'A');
    if (c == U'ü') return U'Ü';
    if (const MarkedLetter* m = FindMarked(c)) return m->capital;
    return std::nullopt;
}

struct Syllable {
    std::u32string letters;  // unmarked, ü kept
    int tone;                // 1-4, 5 without a mark
};

// Field 0 split into its unmarked syllable and tone; nothing for a text that is not one pinyin syllable.
std::optional<Syllable> SplitPinyin(const std::u32string& pinyin)
{
    // Tone 5 also means "no mark seen yet", so a second marked letter fails the test below and the
    // text is rejected. "lǚ" gives the letters "lü" and tone 3; "ne" gives "ne" and tone 5.
    Syllable s{U"", 5};
    for (char32_t c : pinyin) {
        if (IsPlainLetter(c)) {
            s.letters += c;
        } else if (const MarkedLetter* m = FindMarked(c); m && s.tone == 5) {
            s.letters += m->plain;
            s.tone = m->tone;
        } else {
            return std::nullopt;
        }
    }
    if (s.letters.empty()) return std::nullopt;
    return s;
}

// Only the first letter changes, and its tone mark is kept: "yī" becomes "Yī". An empty text stays
// empty.
std::u32string CapitalizedFirst(const std::u32string& pinyin)
{
    std::u32string out = pinyin;
    if (!out.empty()) out[0] = Capital(out[0]).value_or(out[0]);
    return out;
}

std::u32string AllCapitals(const std::u32string& pinyin)
{
    std::u32string out;
    for (char32_t c : pinyin) out += Capital(c).value_or(c);
    return out;
}

// Letters in capitals with ü as V, the tone digit, a comma, the stroke count in two digits and a
// semicolon. "lü" with tone 3 and "8" strokes gives "LV3,08;".
std::u32string SortCode(const Syllable& s, const std::u32string& strokes)
{
    std::u32string code;
    for (char32_t c : s.letters) code += c == U'ü' ? U'V' : *Capital(c);
    code += static_cast<char32_t>(U'0' + s.tone);
    code += U',';
    // Only a single digit is padded: "1" becomes "01" and "26" stays as it is. An empty count is
    // not padded, so callers check it with IsStrokeCount first.
    if (strokes.size() == 1) code += U'0';
    return code + strokes + U";";
}

// The standard zhuyin letters of an unmarked syllable, by the Hanyu Pinyin to Zhuyin correspondence.
std::optional<std::u32string> ZhuyinLetters(const std::u32string& syllable)
{
    // Looked up before any splitting, for syllables that the initial and final rule would miss or
    // get wrong: "shi" would split into "sh" and "i" and gain a ㄧ, and "yi" starts with no listed
    // initial.
    static const std::map<std::u32string, std::u32string> kWhole = {
        {U"yi", U"ㄧ"},    {U"ya", U"ㄧㄚ"},   {U"yo", U"ㄧㄛ"},   {U"ye", U"ㄧㄝ"},   {U"yai", U"ㄧㄞ"},
        {U"yao", U"ㄧㄠ"}, {U"you", U"ㄧㄡ"},  {U"yan", U"ㄧㄢ"},  {U"yin", U"ㄧㄣ"},  {U"yang", U"ㄧㄤ"},
        {U"ying", U"ㄧㄥ"}, {U"yong", U"ㄩㄥ"}, {U"yu", U"ㄩ"},     {U"yue", U"ㄩㄝ"},  {U"yuan", U"ㄩㄢ"},
        {U"yun", U"ㄩㄣ"}, {U"wu", U"ㄨ"},     {U"wa", U"ㄨㄚ"},   {U"wo", U"ㄨㄛ"},   {U"wai", U"ㄨㄞ"},
        {U"wei", U"ㄨㄟ"}, {U"wan", U"ㄨㄢ"},  {U"wen", U"ㄨㄣ"},  {U"wang", U"ㄨㄤ"}, {U"weng", U"ㄨㄥ"},
        {U"zhi", U"ㄓ"},   {U"chi", U"ㄔ"},    {U"shi", U"ㄕ"},    {U"ri", U"ㄖ"},     {U"zi", U"ㄗ"},
        {U"ci", U"ㄘ"},    {U"si", U"ㄙ"},     {U"er", U"ㄦ"},     {U"m", U"ㄇ"},      {U"n", U"ㄫ"},
        {U"ng", U"ㄫ"},    {U"hm", U"ㄏㄇ"},   {U"hng", U"ㄏㄫ"},
    };
    // An array rather than a map because the order matters: "zh", "ch" and "sh" must be tried
    // before "z", "c" and "s". Otherwise "zhang" would be cut into "z" and "hang", which is no
    // final.
    static const std::pair<std::u32string, std::u32string> kInitials[] = {
        {U"zh", U"ㄓ"}, {U"ch", U"ㄔ"}, {U"sh", U"ㄕ"}, {U"b", U"ㄅ"}, {U"p", U"ㄆ"}, {U"m", U"ㄇ"},
        {U"f", U"ㄈ"},  {U"d", U"ㄉ"},  {U"t", U"ㄊ"},  {U"n", U"ㄋ"}, {U"l", U"ㄌ"}, {U"g", U"ㄍ"},
        {U"k", U"ㄎ"},  {U"h", U"ㄏ"},  {U"j", U"ㄐ"},  {U"q", U"ㄑ"}, {U"x", U"ㄒ"}, {U"r", U"ㄖ"},
        {U"z", U"ㄗ"},  {U"c", U"ㄘ"},  {U"s", U"ㄙ"},
    };
    static const std::map<std::u32string, std::u32string> kFinals = {
        {U"a", U"ㄚ"},     {U"o", U"ㄛ"},     {U"e", U"ㄜ"},     {U"ai", U"ㄞ"},    {U"ei", U"ㄟ"},
        {U"ao", U"ㄠ"},    {U"ou", U"ㄡ"},    {U"an", U"ㄢ"},    {U"en", U"ㄣ"},    {U"ang", U"ㄤ"},
        {U"eng", U"ㄥ"},   {U"ong", U"ㄨㄥ"}, {U"i", U"ㄧ"},     {U"ia", U"ㄧㄚ"},  {U"ie", U"ㄧㄝ"},
        {U"iao", U"ㄧㄠ"}, {U"iu", U"ㄧㄡ"},  {U"ian", U"ㄧㄢ"}, {U"in", U"ㄧㄣ"},  {U"iang", U"ㄧㄤ"},
        {U"ing", U"ㄧㄥ"}, {U"iong", U"ㄩㄥ"}, {U"u", U"ㄨ"},    {U"ua", U"ㄨㄚ"},  {U"uo", U"ㄨㄛ"},
        {U"uai", U"ㄨㄞ"}, {U"ui", U"ㄨㄟ"},  {U"uan", U"ㄨㄢ"}, {U"un", U"ㄨㄣ"},  {U"uang", U"ㄨㄤ"},
        {U"ü", U"ㄩ"},     {U"üe", U"ㄩㄝ"},
    };
    if (auto it = kWhole.find(syllable); it != kWhole.end()) return it->second;
    for (const auto& [initial, letter] : kInitials) {
        // The syllable must be longer than the initial, so the final is never empty and final[0]
        // below exists.
        if (syllable.size() <= initial.size() || syllable.compare(0, initial.size(), initial) != 0) continue;
        std::u32string final = syllable.substr(initial.size());
        const bool palatal = initial == U"j" || initial == U"q" || initial == U"x";
        // After j, q and x a written u is sounded ü. "juan" becomes "j" and "üan" and gives ㄐㄩㄢ,
        // while "jiu" starts its final with i and is left alone.
        if (palatal && final[0] == U'u') final[0] = U'ü';
        // "üan" and "ün" are not in kFinals, so they are answered here, before that lookup.
        if (final == U"üan") return letter + U"ㄩㄢ";
        if (final == U"ün") return letter + U"ㄩㄣ";
        auto it = kFinals.find(final);
        // The first initial that matches decides; no shorter one is tried after an unknown final.
        if (it == kFinals.end()) return std::nullopt;
        return letter + it->second;
    }
    // A syllable without an initial: a, o, e and their finals.
    if (auto it = kFinals.find(syllable); it != kFinals.end() && std::u32string(U"aoe").find(syllable[0]) != std::u32string::npos &&
                                          syllable != U"ong") {
        // Reached by syllables such as "ai" or "en". Finals starting with i, u or ü are turned
        // away because without an initial they are spelled with y or w and stand in kWhole; "ong"
        // needs an initial.
        return it->second;
    }
    return std::nullopt;
}

std::optional<std::u32string> StandardZhuyin(const std::u32string& pinyin)
{
    // This has to come first: "none" splits as a syllable of tone 5, but "one" is no final, so it
    // would end without an answer.
    if (pinyin == U"none") return U".ㄋㄨㄥ";
    const auto s = SplitPinyin(pinyin);
    if (!s) return std::nullopt;
    const auto letters = ZhuyinLetters(s->letters);
    if (!letters) return std::nullopt;
    // Indexed by tone. Slot 0 only fills the place, and slot 1 is empty because the first tone is
    // written without a sign.
    static const std::u32string kSigns[] = {U"", U"", U"ˊ", U"ˇ", U"ˋ"};
    // The neutral dot goes before the letters and the other signs after them: "le" gives ·ㄌㄜ and
    // "yù" gives ㄩˋ.
    return s->tone == 5 ? U"·" + *letters : *letters + kSigns[s->tone];
}

// Accepts 1 to 99 without a leading zero, which is the form the padding in SortCode counts on.
bool IsStrokeCount(const std::u32string& text)
{
    return !text.empty() && text.size() <= 2 && text[0] != U'0' &&
           std::all_of(text.begin(), text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// std::stoi throws when the text does not start with a number, so a malformed count ends the
// calling test with an exception rather than a listed fault.
int Strokes(std::uint32_t cp) { return std::stoi(Utf8(Field(cp, 4))); }

// ---- the tests

TEST(ReadingTable, HoldsEveryStatedValueExactly)
{
    const auto& values = Statements().values;
    // With no statements loaded the loop would check nothing and the test would pass.
    ASSERT_FALSE(values.empty());
    Faults faults;
    for (const auto& v : values) {
        if (Field(v.cp, v.field) != Utf32(v.text)) {
            faults.Add(v.cp, "field " + std::to_string(v.field) + " is \"" + Utf8(Field(v.cp, v.field)) + "\", stated \"" +
                                 v.text + "\" at " + v.where.Describe());
        }
    }
    EXPECT_TRUE(faults.Empty()) << faults.Report();
}

TEST(ReadingTable, CapitalsAndSortCodeFollowFromPinyinAndStrokeCount)
{
    Faults faults;
    for (std::uint32_t cp = kGlossbankFirstChar; cp <= kGlossbankLastChar; ++cp) {
        const Record& r = Table()[cp - kGlossbankFirstChar];
        const auto syllable = SplitPinyin(r[0]);
        if (!syllable) {
            faults.Add(cp, "pinyin \"" + Utf8(r[0]) + "\" is not one syllable with at most one tone mark");
            // The remaining rules are derived from the syllable, so this record is reported once
            // and left.
            continue;
        }
        // A malformed count is reported here alone; the sort code comparison below is skipped for
        // it, as its expected value is built from the count.
        if (!IsStrokeCount(r[4])) faults.Add(cp, "stroke count \"" + Utf8(r[4]) + "\"");
        if (r[1] != CapitalizedFirst(r[0])) faults.Add(cp, "capitalised \"" + Utf8(r[1]) + "\" for \"" + Utf8(r[0]) + "\"");
        if (r[2] != AllCapitals(r[0])) faults.Add(cp, "capitals \"" + Utf8(r[2]) + "\" for \"" + Utf8(r[0]) + "\"");
        // U+5462 is the one record whose sort code does not follow from its pinyin.
        if (cp != 0x5462 && IsStrokeCount(r[4]) && r[5] != SortCode(*syllable, r[4])) {
            faults.Add(cp, "sort code \"" + Utf8(r[5]) + "\" for \"" + Utf8(r[0]) + "\" and " + Utf8(r[4]));
        }
    }
    EXPECT_TRUE(faults.Empty()) << faults.Report();
}

TEST(ReadingTable, ZhuyinIsTheStandardTranscriptionUnlessStatedOtherwise)
{
    // Records stated to depart, and records whose zhuyin is stated outright (held exactly, as checked above).
    std::set<std::uint32_t> exempt = Statements().departing;
    for (const auto& v : Statements().values) {
        if (v.field == 3) exempt.insert(v.cp);
    }
    // Outside the ranges whose departures are all listed, the required departure counts decide (checked with the
    // other figures by reading_figures_hold).
    auto listedCompletely = [](std::uint32_t cp) {
        const auto& complete = Statements().departuresComplete;
        return std::any_of(complete.begin(), complete.end(),
                           [cp](const stated::Ranges& ranges) { return stated::Contains(ranges, cp); });
    };
    Faults faults;
    for (std::uint32_t cp = kGlossbankFirstChar; cp <= kGlossbankLastChar; ++cp) {
        // A record is checked only if it is not exempt and lies in a range with a complete list of
        // departures, since only there does an unlisted departure count as a fault.
        if (exempt.count(cp) || !listedCompletely(cp)) continue;
        const auto standard = StandardZhuyin(Field(cp, 0));
        // A pinyin for which the oracle finds no transcription is a fault too, not a record to
        // pass over.
        if (!standard || Field(cp, 3) != *standard) {
            faults.Add(cp, "zhuyin \"" + Utf8(Field(cp, 3)) + "\" for \"" + Utf8(Field(cp, 0)) + "\", standard \"" +
                               (standard ? Utf8(*standard) : std::string("(none)")) + "\"");
        }
    }
    EXPECT_TRUE(faults.Empty()) << faults.Report();
}

// A one-syllable zhuyin split into its letters and its tone (1 to 5, 5 for the neutral dot before the letters).
std::pair<std::u32string, int> ZhuyinTone(const std::u32string& zhuyin)
{
    // The dot is looked for first because it stands in front, whereas the other signs are looked
    // for at the end.
    if (!zhuyin.empty() && zhuyin[0] == U'·') return {zhuyin.substr(1), 5};
    // The position in this string plus 2 is the tone: ㄩˋ ends in the sign at position 2, which
    // gives ㄩ and tone 4. Text without a sign counts as tone 1, as StandardZhuyin writes it.
    static const std::u32string kSigns = U"ˊˇˋ";
    if (!zhuyin.empty()) {
        if (const auto at = kSigns.find(zhuyin.back()); at != std::u32string::npos) {
            return {zhuyin.substr(0, zhuyin.size() - 1), static_cast<int>(at) + 2};
        }
    }
    return {zhuyin, 1};
}

TEST(ReadingTable, RecordsStatedToDepartDepartAsStated)
{
    Faults faults;
    for (const auto& [cp, how] : Statements().departures) {
        // The two flags record which parts are stated to differ, and "syllable+tone" sets both.
        const bool syllable = how == "syllable" || how == "syllable+tone";
        const bool tone = how == "tone" || how == "syllable+tone";
        if (!syllable && !tone) continue;  // two syllables or other text: held exactly as stated
        const auto standard = StandardZhuyin(Field(cp, 0));
        if (!standard) {
            faults.Add(cp, "pinyin \"" + Utf8(Field(cp, 0)) + "\" has no standard zhuyin");
            continue;
        }
        const auto [letters, toneOf] = ZhuyinTone(Field(cp, 3));
        const auto [standardLetters, standardTone] = ZhuyinTone(*standard);
        // Checks both directions: the stated part must differ and the other must agree. For
        // U+55EF, "ň" has the standard ㄫˇ and the record holds ㄫˊ, so the letters match and tone 2
        // stands against 3, a departure in tone only.
        if ((letters != standardLetters) != syllable || (toneOf != standardTone) != tone) {
            faults.Add(cp, "zhuyin \"" + Utf8(Field(cp, 3)) + "\" for \"" + Utf8(Field(cp, 0)) + "\" does not depart in " +
                               how + " from \"" + Utf8(*standard) + "\"");
        }
    }
    EXPECT_TRUE(faults.Empty()) << faults.Report();
}

TEST(ReadingTable, CompleteListsAndStrokeBoundsHold)
{
    Faults faults;
    for (const auto& list : Statements().lists) {
        for (const auto& [low, high] : list.ranges) {
            // Both ends of a range are included.
            for (std::uint32_t cp = low; cp <= high; ++cp) {
                const std::u32string& pinyin = Field(cp, 0);
                const auto s = SplitPinyin(pinyin);
                bool has = false;
                if (list.kind == "none") has = pinyin == U"none";
                // "none" has to be excluded by name, because SplitPinyin takes it for an unmarked
                // syllable of tone 5.
                if (list.kind == "neutral") has = pinyin != U"none" && s && s->tone == 5;
                if (list.kind == "umlaut") has = s && s->letters.find(U'ü') != std::u32string::npos;
                if (list.kind == "strokes") has = Strokes(cp) == list.strokes;
                // The list must match in full: a member without the property is a fault, and so is
                // a character in the ranges that has it but is not listed.
                if (has != (list.members.count(cp) > 0)) {
                    faults.Add(cp, "\"" + Utf8(pinyin) + "\", " + Utf8(Field(cp, 4)) + " strokes, against the " + list.kind +
                                       " list at " + list.where.Describe());
                }
            }
        }
    }
    for (const auto& bound : Statements().bounds) {
        // The starting values lie outside the counts from 1 to 99, so the first record read
        // replaces them.
        int extreme = bound.smallest ? 1000 : 0;
        for (const auto& [low, high] : bound.ranges) {
            for (std::uint32_t cp = low; cp <= high; ++cp) {
                extreme = bound.smallest ? std::min(extreme, Strokes(cp)) : std::max(extreme, Strokes(cp));
            }
        }
        if (extreme != bound.strokes) {
            // The extreme belongs to the whole set of ranges, so the fault is filed under the
            // first code point of the first range, which must exist.
            faults.Add(bound.ranges.front().first, std::string(bound.smallest ? "smallest" : "largest") + " stroke count " +
                                                       std::to_string(extreme) + ", stated " + std::to_string(bound.strokes) +
                                                       " at " + bound.where.Describe());
        }
    }
    EXPECT_TRUE(faults.Empty()) << faults.Report();
}

TEST(ReadingTable, RecordsStatedEqualAreEqual)
{
    Faults faults;
    for (const auto& same : Statements().same) {
        // Only the fields named in the statement are compared; the two records may differ in the
        // others.
        for (int k : same.fields) {
            if (Field(same.first, k) != Field(same.second, k)) {
                faults.Add(same.first, "field " + std::to_string(k) + " differs from " + stated::CodePointName(same.second) +
                                           ", stated equal at " + same.where.Describe());
            }
        }
    }
    EXPECT_TRUE(faults.Empty()) << faults.Report();
}

TEST(ReadingTable, EdgeCasesOfTheRecordFormat)
{
    struct Case {
        std::uint32_t cp;
        std::array<const char*, 6> fields;  // nullptr: not part of the case
    };
    // The U+5462 row holds the value that the rule check leaves out: by SortCode, "ne" with 8
    // strokes would give "NE5,08;" instead of "NI2,08;".
    const Case cases[] = {
        {0x4E00, {"yī", "Yī", "YĪ", "ㄧ", "1", "YI1,01;"}},                 // the first record
        {0x9FA5, {"yù", "Yù", "YÙ", "ㄩˋ", "26", "YU4,26;"}},               // the last record
        {0x4E86, {nullptr, nullptr, nullptr, "·ㄌㄜ", nullptr, "LE5,02;"}},  // neutral tone, digit 5
        {0x4FA3, {"lǚ", "Lǚ", "LǙ", nullptr, nullptr, "LV3,08;"}},           // ü written V
        {0x55EF, {"ň", "Ň", "Ň", "ㄫˊ", nullptr, "N3,13;"}},                 // the one ň
        {0x4E6C, {"none", "None", "NONE", ".ㄋㄨㄥ", "5", "NONE5,05;"}},     // no reading
        {0x5462, {"ne", "Ne", "NE", nullptr, nullptr, "NI2,08;"}},           // the sort code that breaks the rule
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 6; ++k) {
            if (c.fields[k]) {
                EXPECT_EQ(Utf8(Field(c.cp, k)), c.fields[k]) << stated::CodePointName(c.cp) << " field " << k;
            }
        }
    }
}

}  // namespace
