// The ruby strand of stories: the add-strand command, runs made by the ruby attributes, text edits,
// rollback and files.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "DocumentFixture.h"
#include "FindChange.h"
#include "document/Document.h"
#include "Ruby.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/IRubyStrand.h"
#include "host/document/ITextModel.h"

namespace {

using host::driver::RubyRunInfo;

class RubyStrandTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "中国人人民");
        story = docs.StoryOf(frame);
    }

    ErrorCode AddStrand(UID target, ClassID cls)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddStrandCmdBoss));
        InterfacePtr<IUIDData> storyData(cmd.get(), UseDefaultIID());
        InterfacePtr<IClassIDData> strand(cmd.get(), UseDefaultIID());
        if (!storyData || !strand) return kFailure;
        storyData->Set(Ref(target));
        strand->Set(cls);
        return CmdUtils::ProcessCommand(cmd.get());
    }
    void Ruby(int32 start, int32 end, const std::string& text)
    {
        styles.SetLocal(story, start, end, "ruby", "1");
        styles.SetLocal(story, start, end, "ruby-string", text);
    }
    std::vector<RubyRunInfo> Runs() { return host::driver::RubyRuns(driver, story); }
    // 中国人人民 on the frame's first line, its baseline at 28: 中 opened by 3 points for the ruby over it.
    static void ExpectBaseLine(const std::string& svg)
    {
        const std::pair<const char*, const char*> base[] = {{"中", "11.5"}, {"国", "25"}, {"人", "37"}, {"人", "49"}, {"民", "61"}};
        for (const auto& [c, x] : base) EXPECT_TRUE(DrawsOutline(svg, c, std::string("matrix(12 0 0 12 ") + x + " 28)")) << c << "\n" << svg;
    }
    void SaveAndLoad(const char* name)
    {
        const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / name;
        std::filesystem::create_directories(file.parent_path());
        docs.Save(file);
        docs.Load(file);
    }

    UID frame, story;
};

TEST_F(RubyStrandTest, AddStrandCommandMakesOneRunPerStretchOfEqualRuby)
{
    // Ruby set before the story has the strand: the strand starts from the attributes.
    Ruby(0, 2, "zhōng guó");
    Ruby(2, 4, "rén");
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 2, true, "zhōng guó"}, {2, 4, true, "rén"}, {4, 6, false, ""}}));
    // A strand already there is kept as it is; other strand classes and other objects are refused.
    const std::string before = docs.Dump();
    EXPECT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    EXPECT_EQ(AddStrand(story, kCharAttrStrandBoss), kInvalidParameterError);
    EXPECT_EQ(AddStrand(frame, kRubyStrandBoss), kInvalidParameterError);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(RubyStrandTest, RubySetOverARangeMakesItOneRunOfItsOwn)
{
    ASSERT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    // Two neighbours with equal ruby stay two runs.
    Ruby(2, 3, "rén");
    Ruby(3, 4, "rén");
    Ruby(0, 2, "zhōng guó");
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 2, true, "zhōng guó"}, {2, 3, true, "rén"}, {3, 4, true, "rén"}, {4, 6, false, ""}}));
    // New ruby inside a run cuts it; switching the flag off joins the text to its plain neighbours.
    Ruby(1, 2, "guó");
    styles.SetLocal(story, 3, 4, "ruby", "0");
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 1, true, "zhōng guó"}, {1, 2, true, "guó"}, {2, 3, true, "rén"}, {3, 6, false, ""}}));
    // Taking the local ruby out leaves the text without ruby.
    styles.ClearLocal(story, 0, 3, "ruby");
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 6, false, ""}}));
}

TEST_F(RubyStrandTest, StrandAnswersRunsThroughTheTextModel)
{
    InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
    EXPECT_FALSE(InterfacePtr<IRubyStrand>(static_cast<IRubyStrand*>(model->QueryStrand(kRubyStrandBoss, IID_IRUBYSTRAND))));
    ASSERT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    Ruby(1, 4, "a b c");
    InterfacePtr<IRubyStrand> strand(static_cast<IRubyStrand*>(model->QueryStrand(kRubyStrandBoss, IID_IRUBYSTRAND)));
    ASSERT_TRUE(strand);
    struct Case {
        int32 index;
        bool16 ruby;
        int32 start, length;
    };
    for (const Case& c : {Case{0, kFalse, 0, 1}, Case{1, kTrue, 1, 3}, Case{3, kTrue, 1, 1}, Case{5, kFalse, 4, 1},
                          Case{6, kFalse, 6, 0}, Case{-1, kFalse, -1, 0}}) {
        int32 start = 99, length = 99;
        EXPECT_EQ(strand->GetRunAt(c.index, &start, &length), c.ruby) << c.index;
        EXPECT_EQ(start, c.start) << c.index;
        EXPECT_EQ(length, c.length) << c.index;
    }
    // The runs follow edits made after the strand was asked.
    const WideString one("的");
    ASSERT_EQ(model->Insert(0, &one), kSuccess);
    int32 start = 0, length = 0;
    EXPECT_TRUE(strand->GetRunAt(2, &start, &length));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);
}

TEST_F(RubyStrandTest, RunsMoveWithTheTextRollBackAndSurviveFiles)
{
    ASSERT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    Ruby(1, 3, "guó rén");
    InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    const std::string before = docs.Dump();
    const WideString two("一二");
    ASSERT_EQ(model->Insert(0, &two), kSuccess);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 3, false, ""}, {3, 5, true, "guó rén"}, {5, 8, false, ""}}));
    ASSERT_EQ(model->Delete(3, 1), kSuccess);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 3, false, ""}, {3, 4, true, "guó rén"}, {4, 7, false, ""}}));
    CmdUtils::EndCommandSequence(seq);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(docs.Dump(), before);

    SaveAndLoad("ruby-strand.doc");
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 1, false, ""}, {1, 3, true, "guó rén"}, {3, 6, false, ""}}));
}

TEST_F(RubyStrandTest, RubySetCharacterByCharacterIsOneRunOfOneCharacterGroups)
{
    ASSERT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    auto rubyRuns = [&] { return host::doc::AsDocument(db)->Get(story)->Lists().strands.at(kRubyStrandBoss.Get()).size(); };
    const char* readings[] = {"zhōng", "guó", "rén", "rén", "mín"};
    for (int32 i = 0; i < 5; ++i) Ruby(i, i + 1, readings[i]);
    // Each character is a ruby of its own (neighbours with equal ruby too), held by one run and the plain rest.
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 1, true, "zhōng"}, {1, 2, true, "guó"}, {2, 3, true, "rén"},
                                                {3, 4, true, "rén"}, {4, 5, true, "mín"}, {5, 6, false, ""}}));
    EXPECT_EQ(rubyRuns(), 2u);
    InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
    InterfacePtr<IRubyStrand> strand(static_cast<IRubyStrand*>(model->QueryStrand(kRubyStrandBoss, IID_IRUBYSTRAND)));
    ASSERT_TRUE(strand);
    int32 start = 0, length = 0;
    EXPECT_TRUE(strand->GetRunAt(3, &start, &length));
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 1);
    // Setting it again changes nothing.
    const std::string set = docs.Dump();
    Ruby(2, 3, "rén");
    EXPECT_EQ(docs.Dump(), set);

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    // Text typed after a character of the stretch joins its ruby, as it joins any ruby; at the start, the first.
    const WideString one("的");
    ASSERT_EQ(model->Insert(3, &one), kSuccess);
    ASSERT_EQ(model->Insert(0, &one), kSuccess);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 2, true, "zhōng"}, {2, 3, true, "guó"}, {3, 5, true, "rén"},
                                                {5, 6, true, "rén"}, {6, 7, true, "mín"}, {7, 8, false, ""}}));
    // A ruby over two characters of the stretch, and ruby taken off one, leave the others as they were.
    Ruby(5, 7, "rén mín");
    styles.SetLocal(story, 2, 3, "ruby", "0");
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 2, true, "zhōng"}, {2, 3, false, ""}, {3, 5, true, "rén"},
                                                {5, 7, true, "rén mín"}, {7, 8, false, ""}}));
    CmdUtils::EndCommandSequence(seq);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(docs.Dump(), set);

    SaveAndLoad("ruby-stretch.doc");
    EXPECT_EQ(docs.Dump(), set);
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 1, true, "zhōng"}, {1, 2, true, "guó"}, {2, 3, true, "rén"},
                                                {3, 4, true, "rén"}, {4, 5, true, "mín"}, {5, 6, false, ""}}));
}

TEST_F(RubyStrandTest, ARunOfOneCharacterThatIsPartOfALongerRubyStaysInIt)
{
    // A file may hold one ruby in runs that differ only in what else they carry: 中国人人 is one ruby over two
    // runs, the second of one character. Ruby set on the next character leaves that ruby whole.
    ASSERT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    Ruby(0, 4, "a b c d");
    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "ruby-split-group.doc";
    std::filesystem::create_directories(file.parent_path());
    docs.Save(file);
    nlohmann::json saved = nlohmann::json::parse(std::ifstream(file));
    char key[16];
    std::snprintf(key, sizeof key, "0x%X", kRubyStrandBoss.Get());
    bool found = false;
    for (auto& object : saved["document"]["objects"]) {
        if (!object.contains("strands") || !object["strands"].contains(key)) continue;
        const nlohmann::json group = object["strands"][key][0]["style"];
        const nlohmann::json other = {{"0x1", "i:1"}};
        object["strands"][key] = nlohmann::json::array({{{"length", 3}, {"style", group}},
                                                        {{"length", 1}, {"style", group}, {"overrides", other}},
                                                        {{"length", 2}, {"style", 0}, {"overrides", other}}});
        found = true;
    }
    ASSERT_TRUE(found);
    std::ofstream(file) << saved.dump();
    docs.Load(file);
    story = docs.StoryOf(frame);
    ASSERT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 4, true, "a b c d"}, {4, 6, false, ""}}));
    Ruby(4, 5, "e");
    EXPECT_EQ(Runs(), (std::vector<RubyRunInfo>{{0, 4, true, "a b c d"}, {4, 5, true, "e"}, {5, 6, false, ""}}));
}

TEST_F(RubyStrandTest, ChangedTextInAStretchIsOneRubyLikeAnyChangedRuby)
{
    // What replaces characters takes the ruby of the first of them: characters of one-character rubies become
    // one ruby, a single character stays a ruby of its own. The same whether the story is changed in one pass
    // (a short story) or match by match (a long one).
    for (const int32 tail : {0, 300}) {
        SCOPED_TRACE(tail);
        const UID s = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 210, 290, 390), "中国人人民" + std::string(tail, 'x')));
        ASSERT_EQ(AddStrand(s, kRubyStrandBoss), kSuccess);
        const char* readings[] = {"zhōng", "guó", "rén", "rén", "mín"};
        for (int32 i = 0; i < 5; ++i) {
            styles.SetLocal(s, i, i + 1, "ruby", "1");
            styles.SetLocal(s, i, i + 1, "ruby-string", readings[i]);
        }
        for (auto [find, change] : {std::pair{"国人", "华夏"}, std::pair{"民", "民族"}, std::pair{"中", "钟"}}) {
            host::driver::FindRequest request;
            request.find = find;
            request.change = change;
            EXPECT_EQ(host::driver::ChangeAll(driver, s, request), 1) << find;
        }
        std::vector<RubyRunInfo> runs = host::driver::RubyRuns(driver, s);
        ASSERT_FALSE(runs.empty());
        runs.pop_back();  // the plain rest
        EXPECT_EQ(runs, (std::vector<RubyRunInfo>{{0, 1, true, "zhōng"}, {1, 3, true, "guó"}, {3, 4, true, "rén"}, {4, 6, true, "mín"}}));
    }
}

}  // namespace

namespace {

TEST_F(RubyStrandTest, PictureSetsRubyOfEachCharacterOfAStretchOverItsCharacter)
{
    InstallFixedFont();
    ASSERT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    Ruby(0, 1, "zhōng");
    Ruby(1, 2, "guó");
    Ruby(2, 3, "rén");
    ASSERT_EQ(host::doc::AsDocument(db)->Get(story)->Lists().strands.at(kRubyStrandBoss.Get()).size(), 2u);
    // As with a ruby over 中国 in parts: 中 opens by 3 points for "zhōng", "guó" is centred over 国 (from x 25) and
    // "rén" over 人 (from x 37), each 9 points wide.
    const std::string svg = docs.RenderSvg();
    ExpectBaseLine(svg);
    for (const auto& [c, matrix] : std::vector<std::pair<const char*, const char*>>{
             {"z", "matrix(6 0 0 6 10 16)"}, {"g", "matrix(6 0 0 6 22 16)"}, {"g", "matrix(6 0 0 6 26.5 16)"},
             {"ó", "matrix(6 0 0 6 32.5 16)"}, {"r", "matrix(6 0 0 6 38.5 16)"}, {"n", "matrix(6 0 0 6 44.5 16)"}}) {
        EXPECT_TRUE(DrawsOutline(svg, c, matrix)) << c << " " << matrix << "\n" << svg;
    }
}

TEST_F(RubyStrandTest, PictureSetsRubyOverItsRunInRoomAboveTheLine)
{
    InstallFixedFont();
    ASSERT_EQ(AddStrand(story, kRubyStrandBoss), kSuccess);
    Ruby(0, 2, std::string("zhōng guó"));
    Ruby(2, 3, std::string("r\0n", 3));  // placeholders are not drawn
    const std::string svg = docs.RenderSvg();
    // The frame's first line keeps 6 points (half its size) above its 12-point characters for the ruby: its
    // baseline lies at 10 + 6 + 12, the ruby's on the top of its em. With a part per character, each part sits
    // over its character at its own size: "zhōng" (five half-width ruby characters, 15 points) cannot overhang
    // the line's start nor 国, which has ruby, so 中 opens by 3 points (1.5 on each side); "guó" (9 points) is
    // centred over 国 (from x 25), a quarter of a ruby em clear of "zhōng"; "rn" (6 points) centred over 人 (from
    // x 37): a word of letters stays whole. The text after the opened 中 moves on by 3 points.
    ExpectBaseLine(svg);
    EXPECT_TRUE(DrawsOutline(svg, "z", "matrix(6 0 0 6 10 16)")) << svg;
    EXPECT_TRUE(DrawsOutline(svg, "g", "matrix(6 0 0 6 26.5 16)"));
    EXPECT_TRUE(DrawsOutline(svg, "ó", "matrix(6 0 0 6 32.5 16)"));
    EXPECT_TRUE(DrawsOutline(svg, "r", "matrix(6 0 0 6 40 16)"));
    EXPECT_TRUE(DrawsOutline(svg, "n", "matrix(6 0 0 6 43 16)"));
}

}  // namespace
