// The host's text search: GREP dialect, literal text, ranges, empty matches, folding and change text.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

#include "host/find/TextSearch.h"

namespace {

using host::find::MatchGroups;
using host::find::SearchMode;
using host::find::SearchOptions;
using host::find::SearchPattern;
using host::find::TextMatch;
using Ranges = std::vector<TextMatch>;

SearchOptions Grep()
{
    SearchOptions options;
    options.mode = SearchMode::kGrep;
    return options;
}

Ranges FindAll(std::u32string_view find, std::u32string_view text, const SearchOptions& options, int32 start = 0,
               int32 end = -1)
{
    std::string error;
    auto pattern = SearchPattern::Compile(find, options, error);
    EXPECT_TRUE(pattern) << error;
    Ranges out;
    if (!pattern) return out;
    EXPECT_TRUE(pattern->FindAll(text, start, end < 0 ? static_cast<int32>(text.size()) : end, out, error)) << error;
    return out;
}

struct GrepCase {
    const char* name;
    std::u32string_view pattern;
    std::u32string_view text;
    Ranges expected;
};

TEST(GrepSearch, FindsWhatTheDialectSays)
{
    const GrepCase cases[] = {
        {"dot stops at paragraph ends", U".+", U"ab\rcd\r", {{0, 2}, {3, 5}}},
        {"CJK ideographs", U"~K+", U"abc中文def漢字\r", {{3, 5}, {8, 10}}},
        {"ideograph outside the BMP is one index", U"~K", U"a\U00020000b", {{1, 2}}},
        {"digits", U"\\d+", U"a12b3", {{1, 3}, {4, 5}}},
        {"letters of either case in a class", U"[\\l\\u]+", U"ab中CD1e", {{0, 2}, {3, 5}, {6, 7}}},
        {"upper then lower", U"\\u\\l+", U"Abc aBC Xy", {{0, 3}, {8, 10}}},
        {"token inside a class", U"[~K\\d]+", U"a中1b", {{1, 3}}},
        {"marker pair, shortest", U"##.+?%%", U"x##a%%y##b%%", {{1, 6}, {7, 12}}},
        {"open marker to paragraph end", U"##.+", U"x##ab\rc", {{1, 5}}},
        {"paragraph start", U"^\\d", U"1a\r2b", {{0, 1}, {3, 4}}},
        {"space tokens", U"~m|~>|~S", U"a\u2003b\u2002c\u00A0", {{1, 2}, {3, 4}, {5, 6}}},
        {"escaped tilde", U"a\\~", U"a~a", {{0, 2}}},
        {"quoted run is literal", U"\\Q~K.\\E", U"中~K.", {{1, 4}}},
        {"empty matches are stepped past", U"x*", U"axxbx", {{1, 3}, {4, 5}}},
        {"only empty matches find nothing", U"^|(?=a)", U"aa\ra", {}},
        {"empty alternative", U"a|", U"bab", {{1, 2}}},
        {"broken text never matches", U".+", std::u32string_view(U"a\xD800" U"b", 3), {{0, 1}, {2, 3}}},
    };
    for (const GrepCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindAll(c.pattern, c.text, Grep()), c.expected);
    }
}

TEST(GrepSearch, RangeLimitsMatchesButKeepsContext)
{
    EXPECT_EQ(FindAll(U".+", U"abcdef", Grep(), 1, 3), (Ranges{{1, 3}}));
    EXPECT_EQ(FindAll(U"(?<=a)b", U"ab", Grep(), 1, 2), (Ranges{{1, 2}}));  // look-behind sees index 0
    EXPECT_EQ(FindAll(U"^b", U"ab", Grep(), 1, 2), Ranges{});                 // index 1 starts no paragraph
    EXPECT_EQ(FindAll(U"c$", U"abcd", Grep(), 0, 3), Ranges{});               // a cut is no paragraph end
    EXPECT_EQ(FindAll(U"c$", U"abc\rd", Grep(), 0, 3), (Ranges{{2, 3}}));
    EXPECT_EQ(FindAll(U"b", U"abc", Grep(), 2, 9), Ranges{});
    EXPECT_EQ(FindAll(U"a", U"aaa", Grep(), 2, 1), Ranges{});
}

TEST(TextSearch, MatchesLiterallyWithCaseAndWordOptions)
{
    SearchOptions text;
    EXPECT_EQ(FindAll(U"A.b", U"a.b axb A.B", text), (Ranges{{0, 3}, {8, 11}}));
    text.caseSensitive = true;
    EXPECT_EQ(FindAll(U"A.B", U"a.b axb A.B", text), (Ranges{{8, 11}}));
    text.caseSensitive = false;
    text.wholeWord = true;
    EXPECT_EQ(FindAll(U"cat", U"cat concat cat_ cat.", text), (Ranges{{0, 3}, {16, 19}}));
    EXPECT_EQ(FindAll(U"~K(", U"x~K(y", SearchOptions()), (Ranges{{1, 4}}));  // no tokens in text mode
}

// A find text that matches exactly its own characters is found by scanning for them; what it finds must be what
// the matcher finds for the same characters as a GREP pattern, at every length, range and place in the text.
TEST(TextSearch, PlainLiteralsFindWhatTheMatcherFinds)
{
    const char32_t alphabet[] = {U'a', U'b', U'中', U'文', U'\r', U'.', U'\U00020000'};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 400; ++round) {
        std::u32string text(next(120), U'a');  // long enough for every width of scan
        for (char32_t& c : text) c = alphabet[next(std::size(alphabet))];
        if (!text.empty() && next(4) == 0) text[next(static_cast<std::uint32_t>(text.size()))] = 0xD800;  // broken
        std::u32string find(1 + next(5), U'a');
        for (char32_t& c : find) c = alphabet[next(next(3) == 0 ? std::size(alphabet) : 3)];
        std::u32string grep;
        for (char32_t c : find) {
            if (c == U'.') grep += U'\\';
            grep += c == U'\r' ? std::u32string(U"\\r") : std::u32string(1, c);
        }
        const auto size = static_cast<int32>(text.size());
        const int32 start = size ? static_cast<int32>(next(static_cast<std::uint32_t>(size))) : 0;
        const int32 end = start + static_cast<int32>(next(static_cast<std::uint32_t>(size - start + 1)));
        SearchOptions exact;
        exact.caseSensitive = next(2) == 0;  // the text has one case only: caseless finds the same
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const Ranges expected = FindAll(grep, text, Grep(), start, end);
        EXPECT_EQ(FindAll(find, text, exact, start, end), expected);

        std::string error;
        auto pattern = SearchPattern::Compile(find, exact, error);
        ASSERT_TRUE(pattern) << error;
        std::vector<TextMatch> successive;
        std::size_t found = 0;
        const std::size_t limit = 1 + next(4);
        ASSERT_TRUE(pattern->FindSuccessive(text, start, end, limit, successive, found, error));
        EXPECT_EQ(successive, Ranges(expected.begin(), expected.begin() + std::min(limit, expected.size())));
        MatchGroups first;
        bool any = false;
        ASSERT_TRUE(pattern->FindFirst(text, start, end, first, any, error));
        EXPECT_EQ(any, !expected.empty());
        if (any) {
            EXPECT_EQ(first, MatchGroups{expected.front()});
        }
    }
    SearchOptions text;
    text.caseSensitive = true;
    EXPECT_EQ(FindAll(U"aa", U"aaaaa", text), (Ranges{{0, 2}, {2, 4}}));  // hits do not overlap
    EXPECT_EQ(FindAll(U"aba", U"xxxxxxxxaba", text), (Ranges{{8, 11}}));   // at the very end
    EXPECT_EQ(FindAll(U"aba", U"xxxxxxxxaba", text, 0, 10), Ranges{});    // cut by the range
    // A start whose ends agree but whose middle does not, then a hit just past the starts scanned with it.
    for (const std::size_t hit : {4, 16, 32}) {
        const std::u32string hay = U"aYb" + std::u32string(hit - 3, U'.') + U"aXb" + std::u32string(60, U'.');
        EXPECT_EQ(FindAll(U"aXb", hay, text), (Ranges{{int32(hit), int32(hit + 3)}})) << hit;
    }
    text.caseSensitive = false;  // cased characters stay with the matcher's caseless rules
    EXPECT_EQ(FindAll(U"中a", U"中A 中a", text), (Ranges{{0, 2}, {3, 5}}));
}

TEST(TextSearch, FoldsKanaAndWidthWhenAsked)
{
    SearchOptions text;
    EXPECT_EQ(FindAll(U"カナ", U"かな カナ", text), (Ranges{{3, 5}}));
    text.kanaSensitive = false;
    EXPECT_EQ(FindAll(U"カナ", U"かな カナ", text), (Ranges{{0, 2}, {3, 5}}));
    text.widthSensitive = false;
    EXPECT_EQ(FindAll(U"か", U"ｶ", text), (Ranges{{0, 1}}));
    EXPECT_EQ(FindAll(U"ＡＢ", U"ab AB ＡＢ", text), (Ranges{{0, 2}, {3, 5}, {6, 8}}));

    SearchOptions grep = Grep();
    grep.widthSensitive = false;
    // Full-width parentheses fold to ASCII ones and stay literal.
    EXPECT_EQ(FindAll(U"（\\d）", U"(1) （２）", grep), (Ranges{{0, 3}, {4, 7}}));
}

TEST(GrepSearch, BadPatternsGiveClearErrors)
{
    struct BadCase {
        std::u32string_view pattern;
        const char* mentions;
    };
    const BadCase cases[] = {
        {U"a~Q", "~Q"},
        {U"ab~", "tilde"},
        {U"ab\\", "end of the pattern"},
        {U"ab(c", "character 5"},
        {U"\\L", "bad pattern"},
        {U"", "empty"},
    };
    for (const BadCase& c : cases) {
        std::string error;
        EXPECT_FALSE(SearchPattern::Compile(c.pattern, Grep(), error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(GrepSearch, RunawayPatternStopsWithAnError)
{
    std::string error;
    auto pattern = SearchPattern::Compile(U"(a+)+$", Grep(), error);
    ASSERT_TRUE(pattern) << error;
    const std::u32string text = std::u32string(40, U'a') + U"b";
    Ranges out;
    EXPECT_FALSE(pattern->FindAll(text, 0, static_cast<int32>(text.size()), out, error));
    EXPECT_NE(error.find("search stopped"), std::string::npos) << error;
}

TEST(GrepSearch, FindFirstAndGroups)
{
    std::string error;
    auto pattern = SearchPattern::Compile(U"(\\d+)-(\\d+)(x)?", Grep(), error);
    ASSERT_TRUE(pattern) << error;
    const std::u32string_view text = U"a 12-345 6-7x";
    MatchGroups first;
    bool found = false;
    ASSERT_TRUE(pattern->FindFirst(text, 3, static_cast<int32>(text.size()), first, found, error));
    ASSERT_TRUE(found);
    EXPECT_EQ(first, (MatchGroups{{3, 8}, {3, 4}, {5, 8}, {-1, -1}}));  // starts inside 12: finds 2-345

    EXPECT_EQ(pattern->Replacement(text, first, U"[$2~m$1$3\\t\\$$9]"), U"[345\u20032\t$]");
    ASSERT_TRUE(pattern->FindFirst(text, 0, 2, first, found, error));
    EXPECT_FALSE(found);

    auto literal = SearchPattern::Compile(U"12", SearchOptions(), error);
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->Replacement(text, {{2, 4}}, U"$1~m\\t"), U"$1~m\\t");  // text mode: as it stands
}

// Paragraphs of Latin words, digits and runs of ideographs, one run far longer than a window of the search.
std::u32string LongText()
{
    const std::u32string pieces[] = {U"word ", U"Abc-def ", U"12 345 ", U"汉字", U"\r", U"文", U"x_y "};
    std::u32string text;
    std::uint32_t seed = 7;
    while (text.size() < 150000) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % 7];
        if (text.size() > 60000 && text.size() < 61000) text += std::u32string(70000, U'漢');
    }
    return text + U"\r";
}

TEST(GrepSearch, ReadingTheTextInWindowsFindsWhatTheWholeTextGives)
{
    const std::u32string text = LongText();
    const auto size = static_cast<int32>(text.size());
    SearchOptions folding = Grep();
    folding.kanaSensitive = false;
    struct Case {
        std::u32string_view pattern;
        SearchOptions options;
        int32 start, end;
        bool inWindows = true;  // false: the pattern sees the whole text in one window
    };
    const Case cases[] = {
        {U"~K+", Grep(), 0, size},                     // runs across windows, one longer than any window
        {U"(?<=[a-z]-)\\w+", Grep(), 0, size},         // looks back across a window's start
        {U"\\b\\d+\\b", Grep(), 3, size - 5},            // judges the characters on both sides
        {U"^\\w+|\\w+$", Grep(), 11, 100001},           // paragraph starts and ends; a range ending mid-line
        {U"(\\d+) (\\d+)?", Grep(), 0, size},            // groups, one optional
        {U"[^\\r]{50,}", Grep(), 0, size},                // long lines, one longer than any window
        {U"字\\r文", folding, 0, size},                   // over folded text
        {U"\\A\\w+|汉字", Grep(), 0, size},            // the text's start, not a window's
        {U"\\G\\w|汉字", Grep(), 0, size, false},       // where each search goes on, not a window's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        std::string error;
        auto pattern = SearchPattern::Compile(c.pattern, c.options, error);
        ASSERT_TRUE(pattern) << error;
        Ranges whole;
        std::size_t count = 0;
        ASSERT_TRUE(pattern->FindSuccessive(text, c.start, c.end, std::size_t(-1), whole, count, error)) << error;
        EXPECT_GT(count, 1u);

        // Read in windows, a few hits a call, each call going on from the last hit as the find command does.
        SearchPattern::TextSource source;
        int reads = 0;
        source.read = [&](int32 from, int32 to, std::u32string& out) {
            ++reads;
            out.append(text, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        };
        source.size = size;
        source.key = &text;
        Ranges windowed;
        for (int32 at = c.start;;) {
            std::size_t found = 0;
            ASSERT_TRUE(pattern->FindSuccessiveIn(source, at, c.end, 7, windowed, found, error)) << error;
            if (found < 7) break;
            at = windowed[windowed.size() - static_cast<std::size_t>(pattern->GroupCount())].end;
        }
        EXPECT_EQ(windowed, whole);
        if (c.inWindows) EXPECT_GT(reads, 2);
        else EXPECT_EQ(reads, 1);
    }
}

TEST(GrepSearch, ChangeTextIsChecked)
{
    std::string error;
    EXPECT_TRUE(SearchPattern::CheckChangeText(U"$1 ~m \\( \\t $", error));
    for (std::u32string_view bad : {U"~K", U"a~", U"\\q", U"x\\"}) {
        error.clear();
        EXPECT_FALSE(SearchPattern::CheckChangeText(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
