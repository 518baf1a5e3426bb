// Saving, loading and the dump; persistent implementations of plug-ins on document objects.
#include <filesystem>
#include <fstream>

#include "DocumentFixture.h"
#include "core/Application.h"
#include "document/HostCommands.h"
#include "document/Limits.h"
#include "host/base/IPMStream.h"
#include "host/core/CPMUnknown.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IGeometry.h"
#include "host/document/ITextModel.h"

namespace {

// A persistent implementation on page items, as a plug-in adds one.
inline constexpr PMIID IID_ITESTNOTE{kHostPrefix + 0x3F0};
inline constexpr ImplementationID kTestNoteImpl{kHostPrefix + 0x3F0};

class ITestNote : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTNOTE;
    virtual void Set(int32 value) = 0;
    virtual int32 Get() const = 0;
};

class TestNote final : public CPMUnknown<ITestNote> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 value) override { fValue = value; }
    int32 Get() const override { return fValue; }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(fValue); }

private:
    int32 fValue = -1;
};
HOST_PERSIST_IMPLEMENTATION(TestNote, kTestNoteImpl);

const bool gTestNoteOnPageItems = [] {
    host::AddHostAddIn({kPageItemBoss, {{IID_ITESTNOTE, kTestNoteImpl}}});
    return true;
}();

std::filesystem::path TempFile(const std::string& name)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "host";
    std::filesystem::create_directories(dir);
    return dir / name;
}

class PersistenceTest : public DocumentFixture {};

TEST_F(PersistenceTest, SaveAndLoadKeepEveryKindOfObject)
{
    docs.AddMasterSpread("A-Master", 2);
    docs.AddLayer("Art");
    const UID rect = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID oval = docs.AddEllipse(1, PMRect(10, 50, 60, 90));
    docs.AddRectangle(1, PMRect(100, 50, 160, 90), "Art");
    const UID poly = docs.AddPolygon(2, {PMPoint(0, 0), PMPoint(30, 10), PMPoint(10, 40)});
    docs.AddGuide(3, PMPoint(0, 100), PMPoint(300, 100));
    const UID a = docs.AddTextFrame(2, PMRect(20, 20, 120, 60), "第一段\rsecond paragraph 第二", 2);
    const UID b = docs.AddTextFrame(3, PMRect(20, 20, 120, 60), "");
    docs.Link(a, b);
    const UID group = docs.Group({rect, oval});
    docs.SetFill(rect, "#FF0000");
    docs.SetStroke(oval, "#0000FF", 1.5);
    docs.SetName(poly, "ALL_LINK");
    docs.SetLocked(poly, true);
    docs.SetKeyedInt16(group, 0x2E4D4A, 1);
    InterfacePtr<ITextModel> text(Ref(docs.StoryOf(a)), UseDefaultIID());
    ASSERT_EQ(text->ApplyStyle(0, 2, styles.Create(kCharacterStyle, "Emphasis"), kCharAttrStrandBoss, kTrue, kTrue), kSuccess);
    {
        InterfacePtr<ITestNote> note(Ref(poly), UseDefaultIID());
        note->Set(1234);
    }
    docs.SelectItems({group, poly}, poly);
    const std::string dump = docs.Dump();
    ASSERT_NE(dump.find("\"d2040000\""), std::string::npos) << "the note is saved through its read/write callback";

    const auto file = TempFile("everything.doc");
    docs.Save(file);
    docs.Close();
    IDataBase* loaded = docs.Load(file);
    EXPECT_EQ(docs.Dump(), dump);
    InterfacePtr<ITestNote> note(UIDRef(loaded, poly), UseDefaultIID());
    EXPECT_EQ(note->Get(), 1234);
    // UIDs stay unused after a reload.
    const UID made = docs.AddRectangle(1, PMRect(0, 0, 5, 5));
    EXPECT_GT(made.Get(), group.Get());
}

TEST_F(PersistenceTest, DamagedFilesAreRefusedWithAReasonAndOpenNothing)
{
    docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const auto good = TempFile("good.doc");
    docs.Save(good);
    std::ifstream in(good);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = text;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"format\": "},
        {"another format", replace("galleyhost-document", "spreadsheet")},
        {"unknown version", replace("\"version\":2", "\"version\":7")},
        {"UID beyond the next UID", [&] {
             std::string s = text;
             const auto at = s.find("\"nextUID\":") + 10;
             s.replace(at, s.find_first_not_of("0123456789", at) - at, "3");
             return s;
         }()},
        {"unknown class", replace("\"class\":\"0xF0107\"", "\"class\":\"0xABCDEF\"")},
        {"child of the wrong kind", replace("\"children\":[", "\"children\":[1,")},
        {"truncated", text.substr(0, text.size() / 2)},
    };
    const int32 open = docs.OpenCount();
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const auto file = TempFile("damaged.doc");
        std::ofstream(file, std::ios::binary) << content;
        try {
            docs.Load(file);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        EXPECT_EQ(docs.OpenCount(), open);
    }
    EXPECT_THROW(docs.Load(TempFile("missing.doc")), std::exception);
}

// A file whose last objects have UIDs near the highest a document may hand out loads, is checked as strictly as a
// dense one and saves again as it was; its next object takes the file's next UID.
TEST_F(PersistenceTest, AFileOfFewObjectsUnderHighUIDsLoadsAndIsCheckedAsADenseOne)
{
    const UID rect = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID oval = docs.AddEllipse(1, PMRect(10, 50, 60, 90));
    const auto file = TempFile("high-uids.doc");
    docs.Save(file);
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The two items move to the top of the UIDs (their layer lists them as its last children).
    const uint32 top = host::doc::kMaxDocumentUIDs - 1;
    const auto moved = [&](std::string s, uint32 rectUid) {
        const auto renumber = [&](const std::string& from, const std::string& to) {
            const auto at = s.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            s.replace(at, from.size(), to);
        };
        renumber("\"uid\":" + std::to_string(rect.Get()) + "}", "\"uid\":" + std::to_string(rectUid) + "}");
        renumber("\"uid\":" + std::to_string(oval.Get()) + "}", "\"uid\":" + std::to_string(top) + "}");
        renumber(std::to_string(rect.Get()) + "," + std::to_string(oval.Get()) + "]",
                 std::to_string(rectUid) + "," + std::to_string(top) + "]");
        const auto next = s.find("\"nextUID\":") + 10;
        s.replace(next, s.find_first_not_of("0123456789", next) - next, std::to_string(top + 1));
        return s;
    };
    const auto write = [&](const std::string& content) {
        const auto high = TempFile("high-uids-moved.doc");
        std::ofstream(high, std::ios::binary) << content;
        return high;
    };
    const auto high = write(moved(text, top - 1000));
    docs.Close();
    IDataBase* loaded = docs.Load(high);
    EXPECT_EQ(loaded->GetUIDCount(), top + 1);
    InterfacePtr<IGeometry> geometry(UIDRef(loaded, UID(top)), UseDefaultIID());
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->GetPathBoundingBox(), PMRect(10, 50, 60, 90));
    const std::string dump = docs.Dump();
    const auto again = TempFile("high-uids-again.doc");
    docs.Save(again);
    docs.Close();
    docs.Load(again);
    EXPECT_EQ(docs.Dump(), dump);

    // The same file with its layer listing one item twice is refused as a dense one would be.
    docs.Close();
    const int32 open = docs.OpenCount();
    std::string twice = moved(text, top - 1000);
    const std::string children = std::to_string(top - 1000) + "," + std::to_string(top) + "]";
    twice.replace(twice.find(children), children.size(), std::to_string(top) + "," + std::to_string(top) + "]");
    try {
        docs.Load(write(twice));
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("lists child " + std::to_string(top) + ", which is listed already"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(docs.OpenCount(), open);
}

TEST_F(PersistenceTest, RollbackRestoresPersistentImplementationsOfPlugins)
{
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    InterfacePtr<ITestNote> note(Ref(item), UseDefaultIID());
    note->Set(5);
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    note->Set(6);
    // An object whose note is first made after the mark goes back to the note's initial state.
    const UID other = docs.AddRectangle(1, PMRect(70, 10, 90, 40));
    InterfacePtr<ITestNote> later(Ref(other), UseDefaultIID());
    later->Set(7);
    CmdUtils::EndCommandSequence(seq);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(note->Get(), 5);
    EXPECT_EQ(later->Get(), -1);
}

// A failing command that changed no record still drops what it told persistent implementations.
TEST_F(PersistenceTest, AFailingCommandDropsWhatItToldPersistentImplementations)
{
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    InterfacePtr<ITestNote> note(Ref(item), UseDefaultIID());
    note->Set(5);
    const std::string before = docs.Dump();
    EXPECT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Tell", [&](ICommand&) {
                  note->Set(9);
                  return kFailure;
              }),
              kFailure);
    EXPECT_EQ(note->Get(), 5);
    EXPECT_EQ(docs.Dump(), before);
}

}  // namespace
