// The commands and services the frame tools rely on: thread break, spread split, shuffle flag, lock, frame
// width fitting, page resize, anchoring on U+FFFC, placing files, embedded graphics and the selection manager.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "DocumentFixture.h"
#include "Graphics.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/IKeyValueData.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/IStoredData.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"
#include "host/files/UserFile.h"
#include "host/place/Place.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/ui/ControlData.h"
#include "host/ui/SelectableDialog.h"
#include "tests/support/HostileFiles.h"

namespace {

namespace fs = std::filesystem;

// A PNG header naming a 40 × 20 image.
const std::vector<uint8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 40, 0, 0, 0, 20, 8, 2, 0, 0, 0};

fs::path WriteFile(const std::string& name, const std::vector<uint8>& bytes)
{
    const fs::path dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "frame-commands";
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return dir / name;
}

void ExpectNear(const PMRect& actual, const PMRect& expected)
{
    EXPECT_NEAR(actual.Left().Value(), expected.Left().Value(), 1e-9);
    EXPECT_NEAR(actual.Top().Value(), expected.Top().Value(), 1e-9);
    EXPECT_NEAR(actual.Right().Value(), expected.Right().Value(), 1e-9);
    EXPECT_NEAR(actual.Bottom().Value(), expected.Bottom().Value(), 1e-9);
}

class FrameCommandsTest : public DocumentFixture {
protected:
    ErrorCode Process(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& setUp = {})
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd) return kFailure;
        cmd->SetItemList(items);
        if (setUp) setUp(cmd.get());
        const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
        if (code == kSuccess) lastItems = *cmd->GetItemList();
        return code;
    }
    PMRect Bounds(UID item) const
    {
        InterfacePtr<IGeometry> g(Ref(item), UseDefaultIID());
        return g->GetPathBoundingBox(g->GetInnerToPasteboardMatrix());
    }
    // Places the file into the frame, as the place command is asked to.
    ErrorCode Place(UID frame, const fs::path& file)
    {
        return Process(kImportAndPlaceCmdBoss, UIDList(), [&](ICommand* cmd) {
            InterfacePtr<IPlaceData> where(cmd, UseDefaultIID());
            InterfacePtr<IImportResourceCmdData> what(cmd, UseDefaultIID());
            Utils<IURIUtils> uris;
            URI uri;
            uris->IDFileToURI(IDFile(file), uri);
            where->Set(Ref(frame), {Bounds(frame).LeftTop(), Bounds(frame).RightBottom()}, 0, 1);
            what->Set(db, uri, 0, 0, 0, 0, 0);
        });
    }
    UIDList lastItems;
};

TEST_F(FrameCommandsTest, ATextFrameWithoutAParentGoesOnTheFirstSpreadsFirstLayer)
{
    Utils<ITextFrameUtils> frames;
    UIDRef made;
    ASSERT_EQ(frames->CreateTextFrame(UIDRef(db, kInvalidUID), &made, PMRect(0, 0, 100, 100), 1, 1, 0, 1, kFrameClass), kSuccess);
    InterfacePtr<IHierarchy> h(made, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(Ref(db->GetRootUID()), UseDefaultIID());
    EXPECT_EQ(h->GetSpreadUID(), spreads->GetNthSpreadUID(0));
    ExpectNear(Bounds(made.GetUID()), PMRect(0, 0, 100, 100));
    // A document without spreads has nowhere to put it.
    docs.New("Empty", 300, 400);
    const std::string before = docs.Dump();
    EXPECT_NE(frames->CreateTextFrame(UIDRef(docs.Front(), kInvalidUID), &made, PMRect(0, 0, 100, 100), 1, 1, 0, 1, kFrameClass), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(FrameCommandsTest, ThreadBreakGivesTheLaterFramesANewEmptyStory)
{
    const UID a = docs.AddTextFrame(1, PMRect(10, 10, 60, 40), "one two three four five six seven eight nine ten");
    const UID b = docs.AddTextFrame(2, PMRect(10, 10, 60, 40), "");
    const UID c = docs.AddTextFrame(3, PMRect(10, 10, 60, 40), "");
    docs.Link(a, b);
    docs.Link(a, c);
    const std::string before = docs.Dump();
    EXPECT_NE(Process(kThreadBreakCmdBoss, UIDList(Ref(c))), kSuccess) << "nothing follows the last frame";
    EXPECT_EQ(docs.Dump(), before);

    ASSERT_EQ(Process(kThreadBreakCmdBoss, UIDList(Ref(a))), kSuccess);
    // The linked empty stories left their returns in the text, which stays where it is.
    EXPECT_EQ(docs.Text(docs.StoryOf(a)), "one two three four five six seven eight nine ten\r\r\r");
    EXPECT_EQ(docs.StoryOf(b), docs.StoryOf(c));
    EXPECT_EQ(docs.Text(docs.StoryOf(b)), "\r");
}

TEST_F(FrameCommandsTest, SplitSpreadMovesPagesWithTheirItemsAndReportsTheNewSpread)
{
    // Spread 2 holds pages 2 and 3 (300 wide each); a rectangle sits on page 3.
    const UID box = docs.AddRectangle(3, PMRect(10, 20, 50, 60));
    const PMRect onPage = Bounds(box);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    const UIDRef spread = spreads->GetNthSpreadRef(1);
    const std::string before = docs.Dump();
    auto split = [&](int32 count, int32 first) {
        return Process(kSplitSpreadCmdBoss, UIDList(), [&](ICommand* cmd) {
            InterfacePtr<ISpreadPageCmdData> data(cmd, UseDefaultIID());
            data->Set(spread, count, first, 0, 0, kPMPageSizeNeighbor);
        });
    };
    EXPECT_NE(split(2, 0), kSuccess) << "the first page stays";
    EXPECT_NE(split(3, 1), kSuccess) << "the spread has two pages";
    EXPECT_EQ(docs.Dump(), before);

    ASSERT_EQ(split(2, 1), kSuccess);
    ASSERT_EQ(spreads->GetSpreadCount(), 3);
    EXPECT_EQ(lastItems.At(0), spreads->GetNthSpreadUID(2));
    InterfacePtr<IHierarchy> h(Ref(box), UseDefaultIID());
    EXPECT_EQ(h->GetSpreadUID(), spreads->GetNthSpreadUID(2));
    // The item keeps its place on its page, which now starts the new spread below.
    const PMRect moved = Bounds(box);
    EXPECT_DOUBLE_EQ(moved.Left().Value(), onPage.Left().Value() - 300);
    EXPECT_DOUBLE_EQ(moved.Width().Value(), onPage.Width().Value());

    ASSERT_EQ(Process(kSetSpreadShuffleCmdBoss, lastItems, [](ICommand* cmd) {
                  InterfacePtr<IBoolData> flag(cmd, UseDefaultIID());
                  flag->Set(kFalse);
              }),
              kSuccess);
    EXPECT_NE(docs.Dump().find("\"shuffle\": false"), std::string::npos);
    EXPECT_NE(Process(kSetSpreadShuffleCmdBoss, UIDList(Ref(box))), kSuccess) << "only spreads";
}

TEST_F(FrameCommandsTest, LockCommandSetsAndClearsTheLockAndRefusesOtherFlags)
{
    const UID box = docs.AddRectangle(1, PMRect(10, 10, 50, 50));
    auto lock = [&](int32 flag) {
        return Process(kSetLockPositionCmdBoss, UIDList(Ref(box)), [&](ICommand* cmd) {
            InterfacePtr<IIntData> data(cmd, UseDefaultIID());
            data->Set(flag);
        });
    };
    InterfacePtr<ILockPosition> state(Ref(box), UseDefaultIID());
    ASSERT_EQ(lock(1), kSuccess);
    EXPECT_TRUE(state->IsLocked());
    EXPECT_NE(lock(2), kSuccess);
    EXPECT_TRUE(state->IsLocked());
    ASSERT_EQ(lock(0), kSuccess);
    EXPECT_FALSE(state->IsLocked());
}

TEST_F(FrameCommandsTest, FrameSizeCommandFitsWidthToTheWidestLineAndHeightToTheText)
{
    InstallFixedFont();
    // Half-em characters of 12 pt: "aaaa" is 24 wide; a 100-wide frame holds both lines of the text.
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 110, 200), "aaaa\naa");
    auto fit = [&](int32 option) {
        return Process(kFitFrameSizeCmdBoss, UIDList(Ref(frame)), [&](ICommand* cmd) {
            InterfacePtr<IIntData> data(cmd, UseDefaultIID());
            data->Set(option);
        });
    };
    EXPECT_NE(fit(3), kSuccess);
    ASSERT_EQ(fit(2), kSuccess);
    EXPECT_DOUBLE_EQ(Bounds(frame).Width().Value(), 24.0);
    EXPECT_DOUBLE_EQ(Bounds(frame).Left().Value(), 10.0);
    ASSERT_EQ(fit(8), kSuccess);
    EXPECT_NEAR(Bounds(frame).Height().Value(), 2 * 14.4, 1e-9);
}

TEST_F(FrameCommandsTest, PageResizeKeepsTheTopLeftAndCarriesLaterPagesItems)
{
    const UID onSecond = docs.AddRectangle(3, PMRect(10, 10, 50, 50));
    const PMRect before = Bounds(onSecond);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(1), UseDefaultIID());
    const UID page = spread->GetNthPageUID(0);
    auto resize = [&](double w, double h) {
        return Process(kResizePageCmdBoss, UIDList(Ref(page)), [&](ICommand* cmd) {
            InterfacePtr<IResizeCmdData> data(cmd, UseDefaultIID());
            data->Set(w, h, Bounds(page).LeftTop());
        });
    };
    const PMRect pageBefore = Bounds(page);
    EXPECT_NE(resize(0, 10), kSuccess);
    ASSERT_EQ(resize(200, 100), kSuccess);
    EXPECT_EQ(Bounds(page), PMRect(pageBefore.Left(), pageBefore.Top(), pageBefore.Left() + 200, pageBefore.Top() + 100));
    EXPECT_DOUBLE_EQ(Bounds(onSecond).Left().Value(), before.Left().Value() - 100);
}

TEST_F(FrameCommandsTest, AnchoringMovesTheItemIntoTheStoryAndItGoesWithItsCharacter)
{
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "ab\xEF\xBF\xBC" "cd");
    const UID box = docs.AddRectangle(1, PMRect(20, 150, 40, 170));
    const UID story = docs.StoryOf(frame);
    auto anchor = [&](int32 at) {
        return Process(kAnchorObjectCmdBoss, UIDList(Ref(story)), [&](ICommand* cmd) {
            InterfacePtr<ITextRangeData> range(cmd, UseDefaultIID());
            InterfacePtr<IUIDData> item(cmd, UseDefaultIID());
            range->Set(at, at);
            item->Set(Ref(box));
        });
    };
    const std::string before = docs.Dump();
    EXPECT_NE(anchor(1), kSuccess) << "no U+FFFC there";
    EXPECT_EQ(docs.Dump(), before);
    ASSERT_EQ(anchor(2), kSuccess);
    // The box is the one child of an inline object that the story holds.
    InterfacePtr<IHierarchy> h(Ref(box), UseDefaultIID());
    EXPECT_EQ(db->GetClass(h->GetParentUID()), kInlineBoss);
    InterfacePtr<IHierarchy> inlineItem(Ref(h->GetParentUID()), UseDefaultIID());
    EXPECT_EQ(inlineItem->GetParentUID(), story);
    EXPECT_EQ(inlineItem->GetChildUID(0), box);
    EXPECT_NE(docs.Dump().find("\"anchors\""), std::string::npos);
    EXPECT_NE(anchor(2), kSuccess) << "anchored already";
    // The inline object keeps keyed data.
    const UID inlineUID = h->GetParentUID();
    const int16 tag = 7;
    InterfacePtr<IKeyValueData> keyed(Ref(inlineUID), UseDefaultIID());
    ASSERT_EQ(keyed->SetValue(99, &tag, 2), kSuccess);

    // Saved and loaded, the anchor and the keyed value hold; the inline object follows its character as text is
    // inserted and deleted before it.
    const fs::path file = fs::path(GALLEY_TEST_OUTPUT_DIR) / "anchored.doc";
    fs::create_directories(file.parent_path());
    docs.Save(file);
    docs.Load(file);
    IDataBase* loaded = docs.Front();
    InterfacePtr<ITextModel> text(loaded, story, UseDefaultIID());
    InterfacePtr<IInlineObject> anchored(loaded, inlineUID, UseDefaultIID());
    ASSERT_TRUE(anchored);
    EXPECT_EQ(anchored->GetTextIndex(), 2);
    int16 read = 0;
    InterfacePtr<IKeyValueData> loadedKeyed(loaded, inlineUID, UseDefaultIID());
    EXPECT_EQ(loadedKeyed->GetValue(99, &read, 2), kSuccess);
    EXPECT_EQ(read, tag);
    const WideString x("x");
    ASSERT_EQ(text->Insert(0, &x), kSuccess);
    EXPECT_EQ(anchored->GetTextIndex(), 3);
    ASSERT_EQ(text->Delete(1, 2), kSuccess);
    EXPECT_EQ(anchored->GetTextIndex(), 1);
    InterfacePtr<ITextModel> itsStory(anchored->QueryTextModel());
    ASSERT_TRUE(itsStory);
    EXPECT_EQ(itsStory->GetStoryRef(), UIDRef(loaded, story));
    EXPECT_TRUE(loaded->IsValidUID(box));
    ASSERT_EQ(text->Delete(1, 1), kSuccess);
    EXPECT_FALSE(loaded->IsValidUID(box)) << "deleting its character deletes the anchored item";
    EXPECT_EQ(anchored->GetTextIndex(), -1);
    EXPECT_EQ(InterfacePtr<ITextModel>(anchored->QueryTextModel()).get(), nullptr);
    EXPECT_TRUE(docs.Undo());
    EXPECT_TRUE(loaded->IsValidUID(box));
}

TEST_F(FrameCommandsTest, PlacingAFileLinksItAndFitsByMode)
{
    const fs::path png = WriteFile("placed.png", kPng);
    const fs::path junk = WriteFile("junk.bin", {1, 2, 3, 4, 5, 6, 7, 8});
    host::driver::Graphics graphics(driver);
    const UID first = docs.AddRectangle(1, PMRect(10, 10, 110, 80));
    const std::string before = docs.Dump();
    EXPECT_NE(Place(first, junk), kSuccess);
    EXPECT_NE(Place(first, png.string() + ".missing"), kSuccess);
    EXPECT_EQ(docs.Dump(), before);

    ASSERT_EQ(Place(first, png), kSuccess);
    EXPECT_EQ(lastItems.At(0), first) << "the command names the frame";
    const auto inside = graphics.GraphicsIn(first);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(db->GetClass(inside[0]), kImageItemBoss);
    EXPECT_EQ(fs::path(graphics.LinkOf(inside[0])), fs::absolute(png).lexically_normal());
    EXPECT_EQ(Bounds(inside[0]), PMRect(10, 10, 50, 30)) << "natural size at the frame's corner";

    // Each fit on a fresh 100 x 70 frame holding the 40 x 20 image.
    Utils<IFrameContentUtils> fitting;
    struct Case {
        ErrorCode (IFrameContentUtils::*fit)(const UIDList&) const;
        PMRect content;
        PMRect frame;
    };
    for (const Case& c : {Case{&IFrameContentUtils::FitContentToFrame, PMRect(10, 10, 110, 80), PMRect(10, 10, 110, 80)},
                          Case{&IFrameContentUtils::FitContentProportionally, PMRect(10, 10, 110, 60), PMRect(10, 10, 110, 80)},
                          Case{&IFrameContentUtils::CenterContentInFrame, PMRect(40, 35, 80, 55), PMRect(10, 10, 110, 80)},
                          Case{&IFrameContentUtils::FitFrameToContent, PMRect(10, 10, 50, 30), PMRect(10, 10, 50, 30)}}) {
        const UID frame = docs.AddRectangle(1, PMRect(10, 10, 110, 80));
        ASSERT_EQ(Place(frame, png), kSuccess);
        ASSERT_EQ((fitting.get()->*c.fit)(UIDList(Ref(frame))), kSuccess);
        ExpectNear(Bounds(graphics.GraphicsIn(frame).at(0)), c.content);
        ExpectNear(Bounds(frame), c.frame);
    }
}

TEST_F(FrameCommandsTest, EmbeddedGraphicsHandTheirBytesToAStream)
{
    const UID frame = docs.AddRectangle(1, PMRect(10, 10, 110, 60));
    host::driver::Graphics graphics(driver);
    const UID image = graphics.Embed(frame, kPng);
    const UID linkedLike = graphics.Embed(frame, {'%', 'P', 'D', 'F', '-', '1'});
    EXPECT_EQ(db->GetClass(linkedLike), kPDFItemBoss);
    InterfacePtr<IEmbeddedData> embedded(Ref(image), UseDefaultIID());
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->GetDataUID(), image);
    InterfacePtr<IPMStream> in(StreamUtil::CreateDBStreamRead(db, image));
    ASSERT_TRUE(in);
    std::vector<uint8> read(kPng.size());
    in->XferByte(read.data(), read.size());
    EXPECT_EQ(read, kPng);
    EXPECT_EQ(StreamUtil::CreateDBStreamRead(db, frame), nullptr);
}

TEST_F(FrameCommandsTest, PicturesAreRenderedInTheirBoxAndOtherGraphicsAreNot)
{
    host::driver::Graphics graphics(driver);
    const UID frame = docs.AddRectangle(1, PMRect(10, 10, 110, 60));
    graphics.Embed(frame, kPng);
    const std::string svg = docs.RenderSvg();
    EXPECT_NE(svg.find("x=\"0\" y=\"0\" width=\"40\" height=\"20\" preserveAspectRatio=\"none\" "
                       "href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAAA=\""),
              std::string::npos)
        << svg;

    // A picture known only by its link is read from the file; a PDF graphic shows no picture.
    const UID linked = docs.AddRectangle(1, PMRect(10, 100, 110, 160));
    ASSERT_EQ(Place(linked, WriteFile("linked.png", kPng)), kSuccess);
    const UID pdf = docs.AddRectangle(1, PMRect(10, 200, 110, 260));
    graphics.Embed(pdf, {'%', 'P', 'D', 'F', '-', '1'});
    const std::string all = docs.RenderSvg();
    std::size_t pictures = 0;
    for (std::size_t at = all.find("<image "); at != std::string::npos; at = all.find("<image ", at + 1)) ++pictures;
    EXPECT_EQ(pictures, 2u) << all;
}

TEST_F(FrameCommandsTest, PlacingRefusesWhatIsNoRegularFileOrTooLargeAndDrawingSkipsIt)
{
    const fs::path dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "frame-commands" / "hostile";
    const auto hostile = galley::test::MakeHostileFiles(dir, host::files::kMaxPlacedFileBytes + 1, std::string(kPng.begin(), kPng.end()));
    const UID frame = docs.AddRectangle(1, PMRect(10, 10, 110, 80));
    const std::string before = docs.Dump();
    for (const auto& file : hostile) {
        SCOPED_TRACE(file.what);
        EXPECT_EQ(Place(frame, file.path), kFailure);
        EXPECT_EQ(docs.Dump(), before);
    }

    // A linked picture whose file became a pipe or a device is drawn as missing, not waited for.
    const fs::path png = WriteFile("relinked.png", kPng);
    ASSERT_EQ(Place(frame, png), kSuccess);
    auto pictures = [&] {
        const std::string svg = docs.RenderSvg();
        std::size_t n = 0;
        for (std::size_t at = svg.find("<image "); at != std::string::npos; at = svg.find("<image ", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(pictures(), 1u);
    fs::remove(png);
    ASSERT_EQ(::mkfifo(png.c_str(), 0600), 0);
    EXPECT_EQ(pictures(), 0u);
    fs::remove(png);
}

TEST_F(FrameCommandsTest, SelectionManagerSelectsOnlyPageItems)
{
    const UID box = docs.AddRectangle(1, PMRect(10, 10, 50, 50));
    Utils<ISelectionUtils> utils;
    InterfacePtr<ISelectionManager> selection(utils->QueryActiveSelection());
    ASSERT_TRUE(selection);
    EXPECT_NE(selection->SelectPageItems(UIDList(Ref(db->GetRootUID()))), kSuccess);
    ASSERT_EQ(selection->SelectPageItems(UIDList(Ref(box))), kSuccess);
    EXPECT_NE(docs.Dump().find("\"kind\": \"layout\""), std::string::npos);
    selection->DeselectAll(0);
    EXPECT_NE(docs.Dump().find("\"kind\": \"none\""), std::string::npos);
}

}  // namespace
