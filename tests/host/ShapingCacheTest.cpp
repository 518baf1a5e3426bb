// The shapings a face keeps: the text used longest ago goes first, across and down are kept apart, and a kept
// shaping is the one a fresh shaping of the text gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fonts/CharacterTable.h"
#include "fonts/FontFile.h"
#include "fonts/ShapingCache.h"

namespace {

using host::fonts::ShapedCharacter;
using host::fonts::ShapingCache;

std::vector<ShapedCharacter> Marked(std::uint16_t glyph) { return {ShapedCharacter{glyph, 0.5}}; }

// The texts kept, each by the glyph it was kept with (0: not kept).
std::vector<std::uint16_t> Kept(ShapingCache& cache, const std::vector<std::u32string>& texts, bool vertical = false)
{
    std::vector<std::uint16_t> out;
    for (const std::u32string& t : texts) {
        const auto* shaped = cache.Find(t, vertical);
        out.push_back(shaped ? shaped->front().glyph : 0);
    }
    return out;
}

TEST(ShapingCacheTest, TheTextUsedLongestAgoGoesFirst)
{
    ShapingCache cache(3);
    cache.Keep(U"a", false, Marked(1));
    cache.Keep(U"b", false, Marked(2));
    cache.Keep(U"c", false, Marked(3));
    ASSERT_NE(cache.Find(U"a", false), nullptr);  // a is now the one used last: b goes first
    cache.Keep(U"d", false, Marked(4));
    EXPECT_EQ(Kept(cache, {U"a", U"b", U"c", U"d"}), (std::vector<std::uint16_t>{1, 0, 3, 4}));
    // Those finds used a, c, d in that order: a is the oldest now.
    cache.Keep(U"e", false, Marked(5));
    EXPECT_EQ(Kept(cache, {U"a", U"c", U"d", U"e"}), (std::vector<std::uint16_t>{0, 3, 4, 5}));
    EXPECT_EQ(cache.Size(), 3u);
}

TEST(ShapingCacheTest, AcrossAndDownAreKeptApart)
{
    ShapingCache cache(2);
    cache.Keep(U"（", false, Marked(1));
    cache.Keep(U"（", true, Marked(2));
    EXPECT_EQ(Kept(cache, {U"（"}, false), std::vector<std::uint16_t>{1});
    EXPECT_EQ(Kept(cache, {U"（"}, true), std::vector<std::uint16_t>{2});
    cache.Keep(U"（", false, Marked(9));  // already kept: stays as it was
    EXPECT_EQ(Kept(cache, {U"（"}, false), std::vector<std::uint16_t>{1});
    cache.Keep(U"x", false, Marked(3));  // the down one was used longest ago
    EXPECT_EQ(Kept(cache, {U"（"}, true), std::vector<std::uint16_t>{0});
    EXPECT_EQ(Kept(cache, {U"（", U"x"}, false), (std::vector<std::uint16_t>{1, 3}));
}

TEST(ShapingCacheTest, ThePoliciesItIsMeasuredBeside)
{
    struct Case {
        ShapingCache::Policy policy;
        std::size_t capacity;
        std::vector<std::uint16_t> kept;  // of a, b, c after a, b kept, a found, c kept
    };
    for (const Case& c : {Case{ShapingCache::Policy::LeastRecent, 2, {1, 0, 3}}, Case{ShapingCache::Policy::EmptiedWhole, 2, {0, 0, 3}},
                          Case{ShapingCache::Policy::None, 2, {0, 0, 0}}, Case{ShapingCache::Policy::LeastRecent, 0, {0, 0, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        ShapingCache cache(c.capacity, c.policy);
        cache.Keep(U"a", false, Marked(1));
        cache.Keep(U"b", false, Marked(2));
        cache.Find(U"a", false);
        cache.Keep(U"c", false, Marked(3));
        EXPECT_EQ(Kept(cache, {U"a", U"b", U"c"}), c.kept);
        EXPECT_LE(cache.Size(), c.capacity);
    }
}

// A shaping taken from what the face keeps, before and after the texts around it pushed it out, is the one a
// face that never shaped anything gives.
TEST(ShapingCacheTest, AKeptShapingIsAFreshOne)
{
    const auto file = std::filesystem::path(GALLEY_SOURCE_DIR) / "tests/fixtures/text-font/GalleyText-Regular.ttf";
    const host::fonts::FontFileContents used = host::fonts::ReadFontFile(file);
    ASSERT_EQ(used.error, "");
    ASSERT_EQ(used.faces.size(), 1u);
    const std::u32string texts[] = {U"AVA 1,2", U"，（）、「", U"WAVE"};
    auto same = [&](const std::u32string& text, bool vertical) {
        const host::fonts::FontFileContents fresh = host::fonts::ReadFontFile(file);
        const auto expected = host::fonts::Shape(fresh.faces.front(), text, vertical);
        const auto got = host::fonts::Shape(used.faces.front(), text, vertical);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].glyph, expected[i].glyph) << i;
            EXPECT_EQ(got[i].advance, expected[i].advance) << i;
        }
    };
    for (int round = 0; round < 2; ++round) {  // the first shapes, the second finds
        for (const auto& t : texts) {
            same(t, false);
            same(t, true);
        }
    }
    // The kerning is in what is kept: A V closer than A alone and V alone.
    const auto av = host::fonts::Shape(used.faces.front(), U"AV", false);
    EXPECT_LT(av[0].advance, host::fonts::Shape(used.faces.front(), U"A", false)[0].advance);
    for (std::size_t i = 0; i < 2 * ShapingCache::HostCapacity(); ++i) {
        host::fonts::Shape(used.faces.front(), U"A" + std::u32string(1, char32_t(0x4E00 + i)), false);
    }
    for (const auto& t : texts) same(t, false);
}

// What a face keeps of a character shaped alone (read without shaping it where no lookup the face applies to
// Chinese text takes its glyph in) is what shaping a text of that one character gives, across and down, for every
// character of fonts with lookups of their own: the text font's forms for Chinese (a full-em dash), its kerning and
// vertical forms; the CJK font of the system (its ideographs sampled), where it is installed.
TEST(ShapingCacheTest, ACharacterShapedAloneIsATextOfItsOwnShaped)
{
    struct Font {
        std::filesystem::path file;
        std::string family;
        bool all;  // every character, else the ideographs one in 97
    };
    const std::filesystem::path fixtures = std::filesystem::path(GALLEY_SOURCE_DIR) / "tests/fixtures";
    const Font fonts[] = {{fixtures / "text-font/GalleyText-Regular.ttf", "Galley Text", true},
                          {fixtures / "fixed-font/GalleyFixed-Regular.ttf", "Galley Fixed", true},
                          {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC", false}};
    int checked = 0;
    for (const Font& font : fonts) {
        if (!std::filesystem::exists(font.file)) continue;
        SCOPED_TRACE(font.family);
        const host::fonts::FontFileContents read = host::fonts::ReadFontFile(font.file);
        ASSERT_EQ(read.error, "");
        const auto face = std::find_if(read.faces.begin(), read.faces.end(), [&](const auto& f) { return f.family == font.family; });
        ASSERT_NE(face, read.faces.end());
        ++checked;
        for (const auto& [c, glyph] : *host::fonts::CharactersOf(*face)) {
            const bool ideograph = (c >= 0x3400 && c <= 0x9FFF) || c >= 0x20000;
            if (!font.all && ideograph && c % 97 != 0) continue;
            for (const bool vertical : {false, true}) {
                const host::fonts::ShapedCharacter alone = host::fonts::ShapeAlone(*face, c, vertical);
                const host::fonts::ShapedCharacter shaped = host::fonts::Shape(*face, std::u32string(1, c), vertical).front();
                EXPECT_EQ(alone.glyph, shaped.glyph) << std::hex << "U+" << std::uint32_t(c) << (vertical ? " down" : " across");
                EXPECT_EQ(alone.advance, shaped.advance) << std::hex << "U+" << std::uint32_t(c) << (vertical ? " down" : " across");
            }
        }
    }
    EXPECT_GE(checked, 2);
}

// A table kept into from several threads at once keeps every word: threads that make the same page (or the
// directory) at once lose none of what the others keep there.
TEST(ShapingCacheTest, ACharacterTableKeptFromThreadsAtOnceKeepsEveryWord)
{
    constexpr int kThreads = 4;
    constexpr char32_t kCharacters = 4096;  // four pages, each made by whichever thread comes first
    for (int round = 0; round < 20; ++round) {
        host::fonts::CharacterTable table;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&table, t] {
                for (char32_t c = 0x4E00 + char32_t(t); c < 0x4E00 + kCharacters; c += kThreads) table.Keep(c, std::uint64_t(c) << 1 | 1);
            });
        }
        for (std::thread& thread : threads) thread.join();
        int lost = 0;
        for (char32_t c = 0x4E00; c < 0x4E00 + kCharacters; ++c) lost += table.Find(c) != (std::uint64_t(c) << 1 | 1);
        ASSERT_EQ(lost, 0) << "round " << round;
    }
}

// A face shared by threads that shape characters alone in it at once (those read without shaping and the others)
// gives each the shaping a face used by one thread gives.
TEST(ShapingCacheTest, CharactersShapedAloneFromThreadsAtOnceAreShapedAsByOne)
{
    const std::filesystem::path file = std::filesystem::path(GALLEY_SOURCE_DIR) / "tests/fixtures/text-font/GalleyText-Regular.ttf";
    std::vector<char32_t> characters;
    {
        const host::fonts::FontFileContents read = host::fonts::ReadFontFile(file);
        ASSERT_FALSE(read.faces.empty());
        for (const auto& [c, glyph] : *host::fonts::CharactersOf(read.faces.front())) characters.push_back(c);
    }
    ASSERT_GE(characters.size(), 20u);
    const host::fonts::FontFileContents alone = host::fonts::ReadFontFile(file);
    std::vector<ShapedCharacter> expected;
    for (const char32_t c : characters) expected.push_back(host::fonts::ShapeAlone(alone.faces.front(), c, false));
    for (int round = 0; round < 5; ++round) {
        const host::fonts::FontFileContents shared = host::fonts::ReadFontFile(file);
        constexpr int kThreads = 4;
        std::vector<std::vector<ShapedCharacter>> got(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Each thread from another place, so that they meet each character at other times.
                for (std::size_t k = 0; k < characters.size(); ++k) {
                    const std::size_t at = (k + std::size_t(t) * characters.size() / kThreads) % characters.size();
                    got[std::size_t(t)].push_back(host::fonts::ShapeAlone(shared.faces.front(), characters[at], false));
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < kThreads; ++t) {
            for (std::size_t k = 0; k < characters.size(); ++k) {
                const std::size_t at = (k + std::size_t(t) * characters.size() / kThreads) % characters.size();
                const ShapedCharacter& g = got[std::size_t(t)][k];
                EXPECT_EQ(g.glyph, expected[at].glyph) << std::hex << "U+" << std::uint32_t(characters[at]);
                EXPECT_EQ(g.advance, expected[at].advance) << std::hex << "U+" << std::uint32_t(characters[at]);
            }
        }
    }
}

}  // namespace
