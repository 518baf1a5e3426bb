// Change-all: every match changed by one command, with the result of replacing the matches one by one from
// the last to the first, each replacement taking the attributes of the first character it replaces.
#include "DocumentFixture.h"
#include "FindChange.h"
#include "Tables.h"
#include "document/Document.h"
#include "host/find/TextSearch.h"

namespace {

using host::doc::Document;
using host::find::MatchGroups;
using host::find::SearchPattern;

class ChangeAllTest : public DocumentFixture {
protected:
    Document& Doc() const { return *host::doc::AsDocument(db); }

    // A story of mixed text with point sizes and a character style over pieces of it, and a table whose cells
    // hold text too.
    UID MakeStory(int32 page)
    {
        std::string text;
        for (int i = 0; i < 6; ++i) text += "汉字abc 汉字 de汉字fg word汉字\rsome words 汉字汉字 abc\r";
        const UID story = docs.StoryOf(docs.AddTextFrame(page, PMRect(0, 0, 200, 300), text));
        styles.SetLocal(story, 3, 40, "point-size", "18");
        styles.SetLocal(story, 60, 61, "point-size", "9");
        styles.Apply(story, 20, 90, styles.Find(kCharacterStyle, "Em"), false);
        host::driver::Tables tables(driver);
        const UID table = tables.Insert(story, 50, 1, 2);
        tables.SetCellText(table, 0, 0, "abc 汉字 words");
        tables.SetCellText(table, 0, 1, "word");
        return story;
    }

    // The same change made one match at a time through the document's own edits, last to first.
    void ChangeOneByOne(UID story, const host::find::SearchOptions& options, const std::u32string& find,
                        const std::u32string& change, UID charStyle)
    {
        std::string error;
        auto pattern = SearchPattern::Compile(find, options, error);
        ASSERT_TRUE(pattern) << error;
        const std::u32string text = Doc().FlatText(story);
        std::vector<MatchGroups> matches;
        for (int32 at = 0; at < static_cast<int32>(text.size());) {
            int32 ts = 0, te = 0;
            UID owner;
            ASSERT_TRUE(Doc().ThreadRange(*Doc().Get(story), at, &ts, &te, &owner));
            std::vector<MatchGroups> found;
            ASSERT_TRUE(pattern->FindAllGroups(std::u32string_view(text).substr(ts, te - ts), 0, te - 1 - ts, found, error));
            for (MatchGroups& m : found) {
                for (auto& g : m) {
                    if (g.start >= 0) g.start += ts, g.end += ts;
                }
                matches.push_back(m);
            }
            at = te;
        }
        ASSERT_FALSE(matches.empty());
        for (std::size_t i = matches.size(); i-- > 0;) {
            const std::u32string with = pattern->Replacement(text, matches[i], change);
            const int32 ms = matches[i][0].start, me = matches[i][0].end;
            const auto length = static_cast<int32>(with.size());
            if (with.empty()) {
                ASSERT_EQ(Doc().DeleteText(story, ms, me - ms), kSuccess);
                continue;
            }
            ASSERT_EQ(Doc().InsertText(story, ms + 1, with), kSuccess);
            ASSERT_EQ(Doc().DeleteText(story, ms, 1), kSuccess);
            ASSERT_EQ(Doc().DeleteText(story, ms + length, me - ms - 1), kSuccess);
            if (charStyle.IsValid()) {
                ASSERT_EQ(Doc().ApplyStyle(story, ms, length, charStyle, kCharAttrStrandBoss, false), kSuccess);
            }
        }
    }
};

TEST_F(ChangeAllTest, ChangingAllAtOnceGivesWhatChangingOneByOneGives)
{
    styles.Create(kCharacterStyle, "Em");
    styles.Create(kCharacterStyle, "Changed");
    struct Case {
        int32 mode;
        const char* find;
        const char* change;
        const char* charStyle;
    };
    const Case cases[] = {
        {0, "汉字", "中文字", ""},          // longer, across attribute runs and in a cell
        {1, "(\\w+) (\\w+)", "$2 $1", ""},  // groups
        {1, "[a-z]+", "", ""},              // deletions
        {0, "abc", "X", "Changed"},         // shorter, with a character style
        {1, "字\\r", "~e\\r", ""},           // across paragraph ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        const UID changed = MakeStory(1);
        const UID reference = MakeStory(2);
        host::driver::FindRequest request;
        request.mode = c.mode;
        request.find = c.find;
        request.change = c.change;
        request.changeCharacterStyle = c.charStyle;
        const std::string before = docs.Text(changed);
        EXPECT_GT(host::driver::ChangeAll(driver, changed, request), 0);

        host::find::SearchOptions options;
        options.mode = c.mode == 1 ? host::find::SearchMode::kGrep : host::find::SearchMode::kText;
        ChangeOneByOne(reference, options, host::unicode::DecodeUTF8(c.find), host::unicode::DecodeUTF8(c.change),
                       *c.charStyle ? styles.Find(kCharacterStyle, c.charStyle) : kInvalidUID);
        const auto& a = *Doc().Get(changed);
        const auto& b = *Doc().Get(reference);
        EXPECT_EQ(host::unicode::EncodeUTF8(a.Lists().text.View()), host::unicode::EncodeUTF8(b.Lists().text.View()));
        EXPECT_TRUE(a.Lists().strands == b.Lists().strands);
        EXPECT_EQ(a.Lists().threads.size(), b.Lists().threads.size());
        for (std::size_t t = 0; t < a.Lists().threads.size() && t < b.Lists().threads.size(); ++t) EXPECT_EQ(a.Lists().threads[t].length, b.Lists().threads[t].length);

        // One undo step puts the text back.
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Text(changed), before);
    }
}

TEST_F(ChangeAllTest, SparseMatchesInALongStoryWithManyRuns)
{
    // Matches further apart than the text's leaves, between many attribute runs (a point size every few
    // lines, and runs of their own inside some matches), one in a table cell, changed where they stand: the
    // result is that of changing one by one, and one undo restores the whole document. A replacement as long as
    // its match takes the run of the match's first character over the whole match.
    styles.Create(kCharacterStyle, "Em");
    styles.Create(kCharacterStyle, "Changed");
    auto make = [&](int32 page) {
        std::string text;
        for (int line = 0; line < 400; ++line) {
            text += "line " + std::to_string(line) + (line % 37 == 5 ? " with the needle in it" : " of plain words") + " 汉字\r";
        }
        const UID story = docs.StoryOf(docs.AddTextFrame(page, PMRect(0, 0, 200, 300), text));
        for (int32 at = 0; at + 20 < static_cast<int32>(docs.Text(story).size()) / 2; at += 45) {
            styles.SetLocal(story, at, at + 20, "point-size", std::to_string(8 + at % 7));
        }
        const std::u32string flat = Doc().FlatText(story);
        int k = 0;
        for (std::size_t at = flat.find(U"needle"); at != std::u32string::npos; at = flat.find(U"needle", at + 1)) {
            if (k++ % 2) styles.SetLocal(story, static_cast<int32>(at + 2), static_cast<int32>(at + 4), "point-size", "21");
        }
        styles.Apply(story, 1000, 3000, styles.Find(kCharacterStyle, "Em"), false);
        host::driver::Tables tables(driver);
        const UID table = tables.Insert(story, 500, 1, 2);
        tables.SetCellText(table, 0, 1, "a needle in a cell");
        return story;
    };
    struct Case {
        const char* change;
        const char* charStyle;
    };
    const Case cases[] = {{"pin and thread", "Changed"}, {"thread", "Changed"}, {"thread", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change) + " / " + c.charStyle);
        const UID changed = make(1);
        const UID reference = make(2);
        ASSERT_GT(Doc().Get(changed)->Lists().text.size(), 10000u);
        host::driver::FindRequest request;
        request.find = "needle";
        request.change = c.change;
        request.changeCharacterStyle = c.charStyle;
        const std::string before = docs.Dump();
        EXPECT_EQ(host::driver::ChangeAll(driver, changed, request), 12);
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);

        EXPECT_EQ(host::driver::ChangeAll(driver, changed, request), 12);
        host::find::SearchOptions options;
        ChangeOneByOne(reference, options, U"needle", host::unicode::DecodeUTF8(c.change),
                       *c.charStyle ? styles.Find(kCharacterStyle, c.charStyle) : kInvalidUID);
        const auto& a = *Doc().Get(changed);
        const auto& b = *Doc().Get(reference);
        EXPECT_TRUE(a.Lists().text == b.Lists().text);
        ASSERT_EQ(a.Lists().threads.size(), b.Lists().threads.size());
        for (std::size_t t = 0; t < a.Lists().threads.size(); ++t) EXPECT_EQ(a.Lists().threads[t].length, b.Lists().threads[t].length);
        EXPECT_TRUE(a.Lists().text.Tree().CheckInvariants());
        EXPECT_TRUE(a.Lists().strands == b.Lists().strands);
        for (const auto& [cls, runs] : a.Lists().strands) EXPECT_TRUE(runs.CheckInvariants());
    }
}

TEST_F(ChangeAllTest, SameLengthChangesUndoAndRedoThroughAHistoryLongerThanItKeeps)
{
    // Change-alls as long as their matches (spread over a story of many leaves, and dense in a second story)
    // with changes of other lengths and of character styles between them, more than the history keeps: each undo
    // and redo gives back the whole document as it was at that point, down to the oldest step kept.
    auto make = [&](int32 page, int lines) {
        std::string text;
        for (int line = 0; line < lines; ++line) text += "line " + std::to_string(line) + (line % 9 == 4 ? " 汉字 in it" : " of words") + "\r";
        const UID story = docs.StoryOf(docs.AddTextFrame(page, PMRect(0, 0, 200, 300), text));
        styles.SetLocal(story, 30, 300, "point-size", "15");
        return story;
    };
    styles.Create(kCharacterStyle, "Em");
    styles.Create(kCharacterStyle, "Strong");
    const UID spread = make(1, 600);
    const UID dense = make(1, 20);
    ASSERT_GT(Doc().Get(spread)->Lists().text.size(), 9000u);
    const auto change = [](const char* find, const char* with) {
        host::driver::FindRequest r;
        r.find = find;
        r.change = with;
        return r;
    };
    std::vector<std::string> dumps{docs.Dump()};
    bool simplified = true, lower = true;
    for (int step = 0; step < 64; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step % 9 == 8) {
            // One character longer.
            EXPECT_GT(host::driver::ChangeAll(driver, spread, change((std::to_string(step) + " of").c_str(), (std::to_string(step) + " off").c_str())), 0);
        } else if (step % 13 == 12) {
            // The text changed into itself, in another character style.
            auto styled = change("line 1", "line 1");
            styled.changeCharacterStyle = step % 2 ? "Em" : "Strong";
            EXPECT_GT(host::driver::ChangeAll(driver, spread, styled), 0);
        } else if (step % 2) {
            EXPECT_GT(host::driver::ChangeAll(driver, dense, change(lower ? "of" : "at", lower ? "at" : "of")), 0);
            lower = !lower;
        } else {
            EXPECT_GT(host::driver::ChangeAll(driver, spread, change(simplified ? "汉字" : "漢字", simplified ? "漢字" : "汉字")), 0);
            simplified = !simplified;
        }
        dumps.push_back(docs.Dump());
        ASSERT_TRUE(dumps.back() != dumps[dumps.size() - 2]) << "the step changed nothing";
    }
    constexpr std::size_t kKept = 50;
    ASSERT_EQ(docs.History().size(), kKept);
    std::size_t at = dumps.size() - 1;
    // Back ten, forward four, back to the oldest kept step.
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(docs.Undo());
        ASSERT_TRUE(docs.Dump() == dumps[--at]) << "undo to " << at;
    }
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(docs.Redo());
        ASSERT_TRUE(docs.Dump() == dumps[++at]) << "redo to " << at;
    }
    while (docs.Undo()) ASSERT_TRUE(docs.Dump() == dumps[--at]) << "undo to " << at;
    EXPECT_EQ(at, dumps.size() - 1 - kKept);
    // Forward again to the end, then a new change in the middle of the history after undoing some.
    while (docs.Redo()) ASSERT_TRUE(docs.Dump() == dumps[++at]) << "redo to " << at;
    EXPECT_EQ(at, dumps.size() - 1);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(docs.Undo());
        --at;
    }
    dumps.resize(at + 1);
    EXPECT_GT(host::driver::ChangeAll(driver, spread, change("line", "LINE")), 0);
    dumps.push_back(docs.Dump());
    ++at;
    EXPECT_FALSE(docs.Redo());
    ASSERT_EQ(docs.History().size(), kKept - 2);
    while (docs.Undo()) ASSERT_TRUE(docs.Dump() == dumps[--at]) << "undo to " << at;
    EXPECT_EQ(at, dumps.size() - 1 - (kKept - 2));
}

TEST_F(ChangeAllTest, MatchesAcrossLeavesAndLongReplacements)
{
    // Texts longer than a leaf of the story's text: matches so dense that every leaf holds some and many
    // meet a leaf's end, a match longer than a leaf, and replacements longer than a leaf.
    const std::string dense = [] {
        std::string text;
        for (int i = 0; i < 900; ++i) text += i % 3 ? "ab汉" : "汉ab ";
        return text;
    }();
    const std::string longMatch = "start " + std::string(700, 'k') + " end then more words\r" + std::string(300, 'w');
    const std::string longChange(1500, 'z');
    const auto request = [](int32 mode, std::string find, std::string change) {
        host::driver::FindRequest r;
        r.mode = mode;
        r.find = std::move(find);
        r.change = std::move(change);
        return r;
    };
    struct Case {
        const char* name;
        std::string text;
        host::driver::FindRequest request;
    };
    const Case cases[] = {
        {"dense", dense, request(0, "ab", "xyz")},
        {"dense deletions", dense, request(0, "汉", "")},
        {"longer than a leaf", longMatch, request(1, "t k+ e", "-")},
        {"long replacements", dense + longMatch, request(0, "start", longChange)},
        {"long replacements, dense", dense, request(1, "b汉a", longChange.substr(0, 300))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto make = [&](int32 page) {
            const UID story = docs.StoryOf(docs.AddTextFrame(page, PMRect(0, 0, 200, 300), c.text));
            styles.SetLocal(story, 100, 900, "point-size", "18");
            return story;
        };
        const UID changed = make(1);
        const UID reference = make(2);
        const std::string before = docs.Dump();
        const int32 count = host::driver::ChangeAll(driver, changed, c.request);
        EXPECT_GT(count, 0);
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);

        EXPECT_EQ(host::driver::ChangeAll(driver, changed, c.request), count);
        host::find::SearchOptions options;
        if (c.request.mode == 1) options.mode = host::find::SearchMode::kGrep;
        ChangeOneByOne(reference, options, host::unicode::DecodeUTF8(c.request.find), host::unicode::DecodeUTF8(c.request.change),
                       kInvalidUID);
        const auto& a = *Doc().Get(changed);
        const auto& b = *Doc().Get(reference);
        EXPECT_TRUE(a.Lists().text == b.Lists().text);
        EXPECT_TRUE(a.Lists().text.Tree().CheckInvariants());
        EXPECT_TRUE(a.Lists().strands == b.Lists().strands);
    }
}

TEST_F(ChangeAllTest, PatternsReadInWindowsOverALongStory)
{
    // A story many times longer than the pieces a search reads at a time, with matches all along it (and so
    // across the pieces' ends), more of them than are gathered in one go: GREP patterns with groups and
    // look-behind, and literals matched with kana or width folded, give what changing one by one gives, and one
    // undo restores the document.
    const std::string text = [] {
        std::string t;
        for (int i = 0; i < 4500; ++i) {
            t += "w" + std::to_string(i) + (i % 4 ? " 汉字ひら " : " カナ汉 ") + (i % 9 ? "ＡＢ" : "ab") + (i % 50 ? "" : "\r");
        }
        return t;
    }();
    struct Case {
        const char* name;
        int32 mode;
        const char* find;
        const char* change;
        bool kanaSensitive, widthSensitive;
    };
    const Case cases[] = {
        {"groups", 1, "w(\\d+) (\\S+)", "$2<$1>", true, true},
        {"look-behind", 1, "(?<=\\d )汉(.)", "[$1$0]", true, true},
        {"constant change", 1, "\\d+", "~e", true, true},
        {"kana folded", 0, "かな", "kana", false, true},
        {"width folded", 0, "ab", "xy", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto make = [&](int32 page) {
            const UID story = docs.StoryOf(docs.AddTextFrame(page, PMRect(0, 0, 200, 300), text));
            styles.SetLocal(story, 5000, 30000, "point-size", "18");
            return story;
        };
        const UID changed = make(1);
        const UID reference = make(2);
        ASSERT_GT(Doc().Get(changed)->Lists().text.size(), 40000u);
        host::driver::FindRequest request;
        request.mode = c.mode;
        request.find = c.find;
        request.change = c.change;
        request.flags[8] = c.kanaSensitive;
        request.flags[9] = c.widthSensitive;
        const std::string before = docs.Dump();
        const int32 count = host::driver::ChangeAll(driver, changed, request);
        EXPECT_GT(count, 1000);
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);

        EXPECT_EQ(host::driver::ChangeAll(driver, changed, request), count);
        host::find::SearchOptions options;
        options.mode = c.mode == 1 ? host::find::SearchMode::kGrep : host::find::SearchMode::kText;
        options.kanaSensitive = c.kanaSensitive;
        options.widthSensitive = c.widthSensitive;
        ChangeOneByOne(reference, options, host::unicode::DecodeUTF8(c.find), host::unicode::DecodeUTF8(c.change), kInvalidUID);
        const auto& a = *Doc().Get(changed);
        const auto& b = *Doc().Get(reference);
        EXPECT_EQ(host::unicode::EncodeUTF8(a.Lists().text.View()), host::unicode::EncodeUTF8(b.Lists().text.View()));
        EXPECT_TRUE(a.Lists().strands == b.Lists().strands);
    }
}

}  // namespace
