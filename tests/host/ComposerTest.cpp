// The composer: line breaks and metrics, columns, threads, overset, fitting frames to their text, and
// recomposition after edits agreeing with a composition from scratch.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "DocumentFixture.h"
#include "Tables.h"
#include "document/Document.h"
#include "document/HostCommands.h"
#include "document/StoryText.h"
#include "text/LineBreaks.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommandData.h"
#include "host/document/IGeometry.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"

namespace {

// Positions in ems: one em (12 pt) for wide characters, half an em for the others.
class ComposerTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        InstallFixedFont();
    }
};

std::vector<std::pair<int32, int32>> Lines(IDataBase* db, UID story)
{
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    std::vector<std::pair<int32, int32>> out;
    for (int32 i = 0; i < lines->GetLineCount(); ++i) out.emplace_back(lines->GetLine(i).textStart, lines->GetLine(i).span);
    return out;
}

TEST_F(ComposerTest, BreaksLinesBySpacesWideCharactersAndReturns)
{
    struct Case {
        const char* text;
        double width;
        std::vector<std::pair<int32, int32>> lines;
    };
    // Half an em (6 pt) for narrow characters, one em (12 pt) for wide ones.
    const std::vector<Case> cases = {
        {"abcd efgh", 24, {{0, 5}, {5, 5}}},      // the overflowing space hangs on the first line
        {"abcdefgh", 24, {{0, 4}, {4, 5}}},       // a word longer than the column breaks where it overflows
        {"ab cdef", 30, {{0, 3}, {3, 5}}},        // breaks after the space, not inside the word
        {"一二三", 24, {{0, 2}, {2, 2}}},           // wide characters break anywhere
        {"ab一", 12, {{0, 2}, {2, 2}}},            // a break before a wide character
        {"一二，三", 24, {{0, 1}, {1, 2}, {3, 2}}},  // no line starts with closing punctuation: 二 goes down with it
        {"一「二三", 24, {{0, 1}, {1, 2}, {3, 2}}},  // no line ends with an opening bracket
        {"，，，", 24, {{0, 2}, {2, 2}}},            // with no other place to break, the line breaks where it overflows
        {"well-known", 36, {{0, 5}, {5, 6}}},     // after a hyphen (the Unicode rules), not where the word overflows
        {"一二三四”五", 48, {{0, 3}, {3, 4}}},      // no line starts with a closing quote
        {"一二三“四”五", 48, {{0, 3}, {3, 5}}},     // between Chinese characters a line may end before an opening quote
        {"一二“三”四", 48, {{0, 5}, {5, 2}}},       // and after a closing one
        {"ab“一二三", 24, {{0, 3}, {3, 2}, {5, 2}}},    // but not before an opening quote after a letter
        {"一（“二三", 30, {{0, 1}, {1, 3}, {4, 2}}},    // nor after an opening bracket
        {"一二”，三四", 30, {{0, 1}, {1, 3}, {4, 3}}},  // nor after a closing quote before a closing mark
        {"一二三四五。六", 60, {{0, 4}, {4, 4}}},   // no full stop at a line's start: 五 goes down with it
        {"a\rb", 100, {{0, 2}, {2, 2}}},           // a return ends its paragraph
        {"a\nb", 100, {{0, 2}, {2, 2}}},           // so does a forced line break
        {"", 100, {{0, 1}}},                      // an empty story still has its return's line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UID frame = docs.AddTextFrame(1, PMRect(0, 0, c.width, 300), c.text);
        EXPECT_EQ(Lines(db, docs.StoryOf(frame)), c.lines);
    }
}

TEST(LineBreaksTest, WithoutTheBreakIteratorLinesBreakAfterSpacesAndBetweenIdeographs)
{
    const host::doc::StoryText text(U"ab cd一二，三 四\r");
    const auto breaksOf = [&](host::doc::LineBreaks::IteratorMaker make) {
        host::doc::LineBreaks breaks(text, make);
        std::vector<int32> at;
        for (int32 i = 1; i < static_cast<int32>(text.size()); ++i) {
            if (breaks.Before(i, static_cast<int32>(text.size()))) at.push_back(i);
        }
        return at;
    };
    const auto failing = [](UErrorCode& status) -> icu::BreakIterator* {
        status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    };
    EXPECT_EQ(breaksOf(failing), (std::vector<int32>{3, 6, 10}));
    EXPECT_EQ(breaksOf([](UErrorCode&) -> icu::BreakIterator* { return nullptr; }), (std::vector<int32>{3, 6, 10}));
    // ICU's iterator also breaks before an ideograph after a letter and after the comma.
    EXPECT_EQ(breaksOf(host::doc::LineBreaks::MakeStrictChineseIterator), (std::vector<int32>{3, 5, 6, 8, 10}));
}

// A paragraph far longer than the stretch the iterator reads at a time breaks where the iterator breaks it read
// whole: near the end of a stretch, where the rules cannot see what follows, nothing is taken from the stretch. A
// price such as "$(12)" shows it: a line may end between "$" and "(" only when no number follows the bracket. Each
// walk puts the prices elsewhere against the stretches' ends.
TEST(LineBreaksTest, AParagraphLongerThanAStretchBreaksAsOneReadWhole)
{
    const std::u32string unit = U"价$(12)元";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> whole(host::doc::LineBreaks::MakeStrictChineseIterator(status));
    ASSERT_TRUE(U_SUCCESS(status) && whole);
    for (std::size_t shift = 0; shift < unit.size(); ++shift) {
        SCOPED_TRACE(shift);
        std::u32string paragraph(shift, U'元');
        while (paragraph.size() < 13000) paragraph += unit;
        paragraph += U'\r';
        // Every character is one UTF-16 unit: the iterator's places are the characters'.
        const std::u16string units(paragraph.begin(), paragraph.end());
        const icu::UnicodeString text16(false, units.data(), static_cast<int32_t>(units.size()));
        whole->setText(text16);
        std::vector<char> expected(paragraph.size(), 0);
        for (int32_t b = whole->next(); b != icu::BreakIterator::DONE && b < text16.length(); b = whole->next()) expected[static_cast<std::size_t>(b)] = 1;

        const host::doc::StoryText text(paragraph);
        host::doc::LineBreaks breaks(text);
        const auto n = static_cast<int32>(paragraph.size());
        int32 wrong = 0;
        for (int32 i = 1; i < n && wrong < 5; ++i) {
            if (breaks.Before(i, n) != (expected[static_cast<std::size_t>(i)] != 0)) {
                ADD_FAILURE() << "a break before " << i << " is " << (expected[static_cast<std::size_t>(i)] ? "missing" : "wrong");
                ++wrong;
            }
        }
    }
}


// What the breaks found tell at once from a place on (as far as they hold) is what asking place by place tells,
// across the stretches of a paragraph longer than one, with quotes and prices whose breaks depend on their
// neighbours.
TEST(LineBreaksTest, TheBreaksFromAPlaceOnAreThoseOfEachPlace)
{
    const std::u32string unit = U"价$(12)元，一“二三”四 ab c。";
    std::u32string paragraph;
    while (paragraph.size() < 9000) paragraph += unit;
    paragraph += U'\r';
    const host::doc::StoryText text(paragraph);
    host::doc::LineBreaks spans(text), places(text);
    const auto n = static_cast<int32>(paragraph.size());
    int32 wrong = 0, read = 0;
    for (int32 i = 1; i < n && wrong < 5;) {
        const std::span<const char> from = spans.From(i, n);
        const std::vector<char> flags(from.begin(), from.end());
        ASSERT_FALSE(flags.empty()) << i;
        for (std::size_t k = 0; k < flags.size(); ++k) {
            const auto at = i + static_cast<int32>(k);
            if ((flags[k] != 0) != places.Before(at, n) && ++wrong <= 5) ADD_FAILURE() << "at " << at;
        }
        read += static_cast<int32>(flags.size());
        i += std::max<int32>(1, static_cast<int32>(flags.size()) / 3);  // the next span starts inside this one
    }
    EXPECT_GE(read, n - 1);
    EXPECT_EQ(wrong, 0);
}
// An ideograph beyond the Basic Multilingual Plane (two UTF-16 units) breaks as one of the plane does, wherever it
// stands: before or after quotes, before the return that ends a paragraph, in a later paragraph.
TEST(LineBreaksTest, IdeographsBeyondThePlaneBreakAsThoseWithin)
{
    const std::u32string texts[] = {
        U"一二“三”四*五\r",
        U"一*“三”四，五\r六七",
        U"一二“三*”四\r六“七”八",
        U"一二三*\r“四”五六",
        U"ab “c” *一“二”三\r",
    };
    for (std::size_t t = 0; t < std::size(texts); ++t) {
        const std::u32string& with = texts[t];
        std::u32string beyond = with, within = with;
        std::replace(beyond.begin(), beyond.end(), U'*', U'\U00020000');
        std::replace(within.begin(), within.end(), U'*', U'丁');
        const host::doc::StoryText a(beyond), b(within);
        host::doc::LineBreaks ba(a), bb(b);
        const auto n = static_cast<int32>(with.size());
        std::string got, expected;
        for (int32 i = 1; i < n; ++i) {
            got += ba.Before(i, n) ? '|' : '.';
            expected += bb.Before(i, n) ? '|' : '.';
        }
        EXPECT_EQ(got, expected) << "text " << t;
        EXPECT_NE(expected.find('|'), std::string::npos);
    }
}

TEST_F(ComposerTest, LinesCarryOriginWidthBaselineAndGlyphPlacements)
{
    const UID frame = docs.AddTextFrame(2, PMRect(10, 20, 70, 200), "ab一\rxyz", 2);
    docs.SetStroke(frame, "#000000", 1);
    InterfacePtr<IComposedLines> lines(db, docs.StoryOf(frame), UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 2);
    const ComposedLine first = lines->GetLine(0);
    // Two columns of (60 - 12) / 2 = 24 points; lines 14.4 high, the baseline one em below the top.
    EXPECT_EQ(first.columnWidth, 24.0);
    EXPECT_EQ(first.origin, PMPoint(10, 32));
    EXPECT_EQ(first.width, 24.0);
    EXPECT_NEAR(first.height.Value(), 14.4, 1e-9);
    ASSERT_EQ(first.glyphs.Length(), 4);
    EXPECT_EQ(first.glyphs[2].x, 12.0);
    EXPECT_EQ(first.glyphs[2].advance, 12.0);
    const ComposedLine second = lines->GetLine(1);
    EXPECT_EQ(second.origin.X(), 10.0);
    EXPECT_NEAR(second.origin.Y().Value(), 46.4, 1e-9);
    EXPECT_EQ(second.width, 18.0);
    EXPECT_EQ(lines->FindLine(5), 1);
    EXPECT_EQ(lines->FindLine(99), -1);
}

TEST_F(ComposerTest, ColumnsFillBeforeTheNextColumnAndOversetIsReported)
{
    // Each column holds two lines (28.8 of 30 points); "abcd" lines of 24 points.
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 60, 30), "aaaa bbbb cccc dddd eeee", 2);
    const UID story = docs.StoryOf(frame);
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 4);
    EXPECT_EQ(lines->GetLine(2).column, 1);
    EXPECT_EQ(lines->GetLine(2).origin, PMPoint(36, 12));
    EXPECT_TRUE(lines->IsOverset());
    EXPECT_EQ(lines->GetComposedSpan(), 20);
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    EXPECT_EQ(frames->GetFrameIndexContaining(3), 0);
    EXPECT_EQ(frames->GetFrameIndexContaining(22), -1) << "overset text is in no frame";
}

TEST_F(ComposerTest, ThreadedFramesTakeTheTextOnInThreadOrder)
{
    const UID a = docs.AddTextFrame(1, PMRect(0, 0, 24, 30), "aaaa bbbb cccc dddd");
    const UID b = docs.AddTextFrame(2, PMRect(0, 0, 24, 30), "");
    const UID c = docs.AddTextFrame(3, PMRect(0, 0, 24, 100), "");
    docs.Link(a, b);
    docs.Link(a, c);
    auto span = [&](UID frame) {
        InterfacePtr<IGraphicFrameData> g(Ref(frame), UseDefaultIID());
        InterfacePtr<ITextFrameColumn> column(g->QueryTextFrame());
        return std::pair<int32, int32>(column->TextStart(), column->TextSpan());
    };
    EXPECT_EQ(span(a), (std::pair<int32, int32>(0, 10)));
    EXPECT_EQ(span(b), (std::pair<int32, int32>(10, 10)));
    EXPECT_EQ(span(c), (std::pair<int32, int32>(20, 2)));  // the two returns of the linked empty stories
    InterfacePtr<IComposedLines> lines(db, docs.StoryOf(a), UseDefaultIID());
    EXPECT_FALSE(lines->IsOverset());

    // The dump states each frame's share of the lines.
    const std::vector<std::pair<int32, int32>> all = Lines(db, docs.StoryOf(a));
    int32 dumped = 0, containers = 0;
    const nlohmann::json dump = nlohmann::json::parse(docs.Dump());
    for (const auto& o : dump.at("objects")) {
        if (!o.contains("composed") || !o["composed"].contains("textStart")) continue;
        const int32 start = o["composed"]["textStart"], end = start + o["composed"]["textSpan"].get<int32>();
        const auto inFrame = std::count_if(all.begin(), all.end(), [&](const auto& l) { return l.first >= start && l.first < end; });
        EXPECT_EQ(o["composed"]["lines"].get<int32>(), inFrame) << "frame text " << start << ".." << end;
        dumped += o["composed"]["lines"].get<int32>();
        ++containers;
    }
    EXPECT_EQ(containers, 3);
    EXPECT_EQ(dumped, static_cast<int32>(all.size()));
}

TEST_F(ComposerTest, FitFrameToContentGivesTheFrameTheHeightOfItsLines)
{
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 24, 10), "aaaa bbbb cccc");
    ASSERT_EQ(Utils<IFrameContentUtils>()->FitFrameToContent(UIDList(Ref(frame))), kSuccess);
    InterfacePtr<IGeometry> g(Ref(frame), UseDefaultIID());
    EXPECT_NEAR(g->GetPathBoundingBox().Height().Value(), 3 * 14.4, 1e-9);
    EXPECT_EQ(g->GetPathBoundingBox().Width(), 24.0);
    InterfacePtr<IComposedLines> lines(db, docs.StoryOf(frame), UseDefaultIID());
    EXPECT_FALSE(lines->IsOverset());
}

// A frame fitted to text with ruby keeps the room the ruby takes above each line that carries it (beside it in a
// vertical story): every line and every ruby character of the fitted frame lies inside it, nothing is overset.
TEST_F(ComposerTest, FitFrameToContentLeavesRoomForRuby)
{
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // Three lines of 12 points (four characters to a line); the first and the last carry 6-point ruby.
        const UID frame = docs.AddTextFrame(1, vertical ? PMRect(100, 20, 150, 68) : PMRect(20, 20, 68, 30), "中国人民日报大家好");
        const UID story = docs.StoryOf(frame);
        if (vertical) {
            InterfacePtr<IVerticalStory> v(Ref(story), UseDefaultIID());
            ASSERT_EQ(v->SetVertical(kTrue), kSuccess);
        }
        AddRubyStrand(story);
        for (const auto& [start, end, text] : {std::tuple{0, 1, "rén"}, std::tuple{8, 9, "hǎo"}}) {
            styles.SetLocal(story, start, end, "ruby", "1");
            styles.SetLocal(story, start, end, "ruby-string", text);
        }
        ASSERT_EQ(Utils<IFrameContentUtils>()->FitFrameToContent(UIDList(Ref(frame))), kSuccess);
        InterfacePtr<IGeometry> g(Ref(frame), UseDefaultIID());
        const PMRect box = g->GetPathBoundingBox();
        EXPECT_NEAR(vertical ? box.Width().Value() : box.Height().Value(), 3 * 14.4 + 2 * 6, 1e-9);
        InterfacePtr<IComposedLines> composed(db, story, UseDefaultIID());
        EXPECT_FALSE(composed->IsOverset());
        const auto& lines = host::doc::AsDocument(db)->Compose(story).lines;
        ASSERT_EQ(lines.size(), 3u);
        const PMRect inner = host::doc::AsDocument(db)->InnerBounds(frame);
        int32 ruby = 0;
        for (const ComposedLine& line : lines) {
            for (const ComposedRuby& r : line.ruby) {
                ++ruby;
                // The ruby's em: above the line's em (horizontal), right of its em column (vertical).
                const double em = line.pointSize.Value();
                if (vertical) {
                    EXPECT_LE(line.origin.X().Value() + em + r.size.Value(), inner.Right().Value() + 1e-9) << "ruby inside the frame";
                } else {
                    EXPECT_GE(line.origin.Y().Value() - em - r.size.Value(), inner.Top().Value() - 1e-9) << "ruby inside the frame";
                }
            }
        }
        EXPECT_GT(ruby, 0);
    }
}

// ---- Recomposition ----

using host::doc::Composition;

// Where two compositions first differ, or "" when they agree in every line, glyph, table part and frame range.
std::string FirstDifference(const Composition& a, const Composition& b)
{
    std::ostringstream out;
    auto lines = [&](const char* what, const std::vector<ComposedLine>& x, const std::vector<ComposedLine>& y) {
        if (x.size() != y.size()) {
            out << what << ": " << x.size() << " lines, not " << y.size();
            return false;
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            const ComposedLine& l = x[i];
            const ComposedLine& m = y[i];
            bool same = l.frame == m.frame && l.column == m.column && l.textStart == m.textStart && l.span == m.span &&
                        l.origin == m.origin && l.width == m.width && l.columnWidth == m.columnWidth &&
                        l.height == m.height && l.pointSize == m.pointSize && l.vertical == m.vertical &&
                        l.glyphs.Length() == m.glyphs.Length();
            for (int32 g = 0; same && g < l.glyphs.Length(); ++g) {
                const auto k = static_cast<std::size_t>(g);
                same = l.glyphs[k].textIndex == m.glyphs[k].textIndex && l.glyphs[k].x == m.glyphs[k].x &&
                       l.glyphs[k].advance == m.glyphs[k].advance && l.glyphs.Across(k) == m.glyphs.Across(k) &&
                       l.glyphs.Rise(k) == m.glyphs.Rise(k);
            }
            same = same && l.ruby.Length() == m.ruby.Length();
            for (int32 r = 0; same && r < l.ruby.Length(); ++r) {
                same = l.ruby[r].textIndex == m.ruby[r].textIndex && l.ruby[r].character == m.ruby[r].character && l.ruby[r].x == m.ruby[r].x &&
                       l.ruby[r].advance == m.ruby[r].advance && l.ruby[r].size == m.ruby[r].size;
            }
            if (!same) {
                out << what << " " << i << " (text " << l.textStart << "+" << l.span << " at " << l.origin.X().Value() << ","
                    << l.origin.Y().Value() << "; afresh text " << m.textStart << "+" << m.span << " at "
                    << m.origin.X().Value() << "," << m.origin.Y().Value() << ")";
                return false;
            }
        }
        return true;
    };
    if (!lines("line", a.lines, b.lines) || !lines("cell line", a.cellLines, b.cellLines)) return out.str();
    if (a.tableParts.size() != b.tableParts.size()) return "the number of table parts";
    for (std::size_t i = 0; i < a.tableParts.size(); ++i) {
        const auto& p = a.tableParts[i];
        const auto& q = b.tableParts[i];
        if (p.table != q.table || p.frame != q.frame || p.column != q.column || !(p.bounds == q.bounds) || p.rows != q.rows) {
            return "table part " + std::to_string(i);
        }
    }
    if (a.frames != b.frames) return "the frames' text ranges";
    if (a.composedSpan != b.composedSpan || a.overset != b.overset) return "the composed span";
    return "";
}

class RecomposeTest : public ComposerTest {
protected:
    host::doc::Document& Doc() const { return *host::doc::AsDocument(db); }
    int32 MainLength(UID story) const { return Doc().MainLength(*Doc().Get(story)); }
    void Process(ICommand* cmd)
    {
        InterfacePtr<ICommand> owned(cmd);
        ASSERT_TRUE(owned);
        ASSERT_EQ(CmdUtils::ProcessCommand(owned.get()), kSuccess);
    }
    // Anchors a 20 × 10 box on the U+FFFC at `at` of the story.
    void AnchorBox(UID story, int32 at)
    {
        docs.Anchor(story, at, docs.AddRectangle(1, PMRect(150, 300, 170, 310)));
    }
    // Random edits of the story's main text (inserts, deletes, point sizes, undo), each followed most of the
    // time by a composition that must agree with one made from scratch.
    void EditAtRandom(UID story, std::uint32_t seed, int steps)
    {
        static const char* const kPieces[] = {"ab ", "cdefg ", "\xE4\xB8\x80\xE4\xBA\x8C", "\xE4\xB8\x89", " ", "\r", "\n",
                                              "hijklmnopq", "\xE3\x81\x82\xE3\x81\x84 ", "x"};
        static const char* const kSizes[] = {"8", "12", "18", "30"};
        std::mt19937 random(seed);
        auto below = [&](int32 n) { return n <= 0 ? 0 : static_cast<int32>(random() % static_cast<std::uint32_t>(n)); };
        InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
        ASSERT_TRUE(cmds);
        for (int step = 0; step < steps; ++step) {
            const int32 editable = MainLength(story) - 1;  // before the closing return
            const int32 op = below(10);
            std::string what;
            if (op < 4 || editable < 2) {
                std::string text;
                for (int32 n = below(4); n >= 0; --n) text += kPieces[below(10)];
                const int32 at = below(editable + 1);
                what = "insert at " + std::to_string(at);
                Process(cmds->InsertCmd(at, WideString(std::string_view(text))));
            } else if (op < 7) {
                const int32 at = below(editable);
                const int32 count = 1 + below(std::min(editable - at, 12));
                what = "delete " + std::to_string(at) + "+" + std::to_string(count);
                Process(cmds->DeleteCmd(at, count));
            } else if (op == 8 && ruby) {
                static const char* const kReadings[] = {"ab", "zhuangs", "a b", "x y z", "zhongguoren"};
                const int32 at = below(editable);
                const int32 end = at + 1 + below(std::min(editable - at, 4));
                what = "ruby over " + std::to_string(at) + ".." + std::to_string(end);
                styles.SetLocal(story, at, end, "ruby", "1");
                styles.SetLocal(story, at, end, "ruby-string", kReadings[below(5)]);
            } else if (op < 9) {
                const int32 at = below(editable);
                const int32 end = at + 1 + below(std::min(editable - at, 20));
                what = "point size over " + std::to_string(at) + ".." + std::to_string(end);
                styles.SetLocal(story, at, end, "point-size", kSizes[below(4)]);
            } else {
                what = "undo";
                docs.Undo();
            }
            if (::testing::Test::HasFatalFailure()) return;
            if (below(4) == 0) continue;  // several edits between two compositions now and then
            ASSERT_EQ(FirstDifference(Doc().Compose(story), Doc().ComposeAfresh(story)), "")
                << "seed " << seed << ", step " << step << ": " << what;
        }
        EXPECT_EQ(FirstDifference(Doc().Compose(story), Doc().ComposeAfresh(story)), "") << "seed " << seed;
    }
    // Ruby over stretches of the story: readings wider and narrower than their bases, per character and over
    // a run; later edits set more.
    void AddRuby(UID story)
    {
        AddRubyStrand(story);
        const struct {
            int32 start, end;
            const char* text;
        } readings[] = {{0, 2, "han zi"}, {5, 9, "zhongguoren"}, {12, 14, "a b"}, {20, 21, "zhuangs"}};
        for (const auto& r : readings) {
            styles.SetLocal(story, r.start, r.end, "ruby", "1");
            styles.SetLocal(story, r.start, r.end, "ruby-string", r.text);
        }
        ruby = true;
    }
    bool ruby = false;
    std::string Text(int32 words)
    {
        std::string text;
        for (int32 i = 0; i < words; ++i) text += i % 7 == 6 ? "\r" : i % 3 == 0 ? "\xE6\xB1\x89\xE5\xAD\x97 " : "word ";
        return text;
    }
};

TEST_F(RecomposeTest, RecomposingAfterRandomEditsAgreesWithComposingFromScratch)
{
    struct Case {
        const char* name;
        bool vertical;
        bool table;
        bool anchored;
        bool ruby;
    };
    for (const Case c : {Case{"columns and threaded frames", false, false, true, false}, Case{"vertical", true, false, true, false},
                         Case{"a table in the text", false, true, false, false}, Case{"ruby", false, false, false, true},
                         Case{"vertical ruby", true, false, false, true}}) {
        SCOPED_TRACE(c.name);
        // Two columns and a second frame: the text flows across both and is overset at the end.
        const UID first = docs.AddTextFrame(1, PMRect(10, 10, 130, 110), Text(60), 2);
        const UID second = docs.AddTextFrame(1, PMRect(150, 10, 210, 90), "");
        docs.Link(first, second);
        const UID story = docs.StoryOf(first);
        if (c.vertical) {
            InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
            ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
        }
        if (c.anchored) {
            InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
            Process(cmds->InsertCmd(40, WideString(std::string_view("\xEF\xBF\xBC"))));
            AnchorBox(story, 40);
        }
        if (c.table) {
            host::driver::Tables tables(driver);
            const UID table = tables.Insert(story, 30, 2, 2, 25);
            tables.SetCellText(table, 0, 0, "cell text that wraps");
        }
        ruby = false;
        if (c.ruby) AddRuby(story);
        ASSERT_EQ(FirstDifference(Doc().Compose(story), Doc().ComposeAfresh(story)), "");
        if (c.ruby) {
            EXPECT_FALSE(Doc().Compose(story).lines.front().ruby.empty());
        }
        EditAtRandom(story, 20261214, 150);
        db = docs.New("Next", 300, 400);
        docs.AddSpread(1);
    }
}

TEST_F(RecomposeTest, ALineThatShrinksMovesBackIntoTheFrameItNowFits)
{
    // Two threaded frames 40 points high: the second paragraph at 30 points (36 of leading) does not fit under
    // the first line and goes on to the second frame; at 12 points again it fits in the first.
    const UID first = docs.AddTextFrame(1, PMRect(10, 10, 200, 50), "ab\rcd\ref");
    const UID second = docs.AddTextFrame(1, PMRect(10, 100, 200, 200), "");
    docs.Link(first, second);
    const UID story = docs.StoryOf(first);
    styles.SetLocal(story, 3, 5, "point-size", "30");
    const Composition& big = Doc().Compose(story);
    ASSERT_GE(big.lines.size(), 2u);
    const UID secondContainer = big.lines[1].frame;
    EXPECT_NE(secondContainer, big.lines[0].frame);
    styles.SetLocal(story, 3, 5, "point-size", "12");
    const Composition& small = Doc().Compose(story);
    ASSERT_GE(small.lines.size(), 2u);
    EXPECT_EQ(small.lines[1].frame, small.lines[0].frame);
    EXPECT_EQ(FirstDifference(small, Doc().ComposeAfresh(story)), "");
}

TEST_F(RecomposeTest, ACompositionCopiedOutKeepsItsGlyphsThroughTheRecompositionsAfter)
{
    // Words inserted into the first paragraph move every line after it: the lines taken from the composition
    // before are shifted, in place where nothing else holds their glyphs, and a copy of that composition (which
    // shares them) keeps the text indices it had, and a vertical line's uprights.
    struct Placed {
        int32 textIndex;
        double across, rise;
        bool operator==(const Placed&) const = default;
    };
    const auto placed = [](const Composition& c) {
        std::vector<Placed> all;
        for (const ComposedLine& line : c.lines) {
            for (std::size_t k = 0; k < line.glyphs.size(); ++k) {
                all.push_back({line.glyphs[k].textIndex, line.glyphs.Across(k).Value(), line.glyphs.Rise(k).Value()});
            }
        }
        return all;
    };
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "across");
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 400, 400), Text(120), 1);
        const UID story = docs.StoryOf(frame);
        if (vertical) {
            InterfacePtr<IVerticalStory> v(Ref(story), UseDefaultIID());
            ASSERT_EQ(v->SetVertical(kTrue), kSuccess);
        }
        InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
        for (const bool copied : {false, true, false}) {
            SCOPED_TRACE(copied ? "a copy held" : "no copy held");
            const std::optional<Composition> before = copied ? std::optional<Composition>(Doc().Compose(story)) : std::nullopt;
            const std::vector<Placed> was = placed(Doc().Compose(story));
            ASSERT_GT(Doc().Compose(story).lines.size(), 10u);
            EXPECT_EQ(std::any_of(was.begin(), was.end(), [](const Placed& p) { return p.rise > 0; }), vertical);
            Process(cmds->InsertCmd(2, WideString(std::string_view("more "))));
            const Composition& after = Doc().Compose(story);
            EXPECT_EQ(FirstDifference(after, Doc().ComposeAfresh(story)), "");
            EXPECT_EQ(after.lines.back().glyphs.back().textIndex, was.back().textIndex + 5);
            if (before) {
                EXPECT_EQ(placed(*before), was);
                EXPECT_EQ(before->lines.back().textStart + before->lines.back().span - 1, before->lines.back().glyphs.back().textIndex);
            }
        }
        db = docs.New("Next", 300, 400);
        docs.AddSpread(1);
    }
}

TEST_F(RecomposeTest, ChangesOutsideTheStoryRecomposeIt)
{
    struct Case {
        const char* name;
        std::function<void(UID frame, UID story)> change;
    };
    const Case cases[] = {
        {"the root paragraph style's point size",
         [&](UID, UID) { styles.SetAttribute(styles.Root(kParagraphStyle), "point-size", "9"); }},
        {"a style applied to the text",
         [&](UID, UID story) {
             const UID big = styles.Create(kCharacterStyle, "Big");
             styles.Apply(story, 3, 30, big, false);
             Doc().Compose(story);
             styles.SetAttribute(big, "point-size", "20");
         }},
        {"the frame's size",
         [&](UID frame, UID) { ASSERT_EQ(Utils<IFrameContentUtils>()->FitFrameToContent(UIDList(Ref(frame))), kSuccess); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 100, 60), Text(40), 1);
        const UID story = docs.StoryOf(frame);
        const Composition before = Doc().Compose(story);
        c.change(frame, story);
        const Composition& after = Doc().Compose(story);
        EXPECT_NE(FirstDifference(after, before), "") << "the change should move the text";
        EXPECT_EQ(FirstDifference(after, Doc().ComposeAfresh(story)), "");
        db = docs.New("Next", 300, 400);
        docs.AddSpread(1);
    }
}

TEST_F(RecomposeTest, UndoAndRedoOfAChangeOutsideTheStoryRecomposeIt)
{
    // Only the frame changes: the story record stays the same through undo and redo.
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 100, 60), Text(40), 1);
    const UID story = docs.StoryOf(frame);
    const Composition before = Doc().Compose(story);
    ASSERT_EQ(Utils<IFrameContentUtils>()->FitFrameToContent(UIDList(Ref(frame))), kSuccess);
    const Composition fitted = Doc().Compose(story);
    ASSERT_NE(FirstDifference(fitted, before), "");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(FirstDifference(Doc().Compose(story), before), "") << round;
        ASSERT_TRUE(docs.Redo());
        EXPECT_EQ(FirstDifference(Doc().Compose(story), fitted), "") << round;
    }
}

// A character is set an em wide where ICU's East Asian width is wide or full-width: the ideographs told at once
// among them, and the symbols beside them (the hexagrams before them) as ICU gives them.
TEST(CharacterWidthTest, WideCharactersAreThoseIcuGivesWide)
{
    for (char32_t c = 0x3000; c <= 0xFFFF; ++c) {
        const int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
        if (host::doc::IsWideCharacter(c) != (width == U_EA_WIDE || width == U_EA_FULLWIDTH)) {
            ADD_FAILURE() << std::hex << static_cast<uint32_t>(c);
            break;
        }
    }
    EXPECT_FALSE(host::doc::IsWideCharacter(U'\u4DC0'));  // a hexagram, just before the ideographs
    EXPECT_TRUE(host::doc::IsWideCharacter(U'\u9FA5'));
}

}  // namespace
