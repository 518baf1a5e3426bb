// Saving, loading and the dump; persistent implementations of plug-ins on document objects.
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "DocumentFixture.h"
#include "core/Application.h"
#include "document/Document.h"
#include "document/HostCommands.h"
#include "document/JsonWriter.h"
#include "document/Limits.h"
#include "FrontDocument.h"
#include "host/base/IPMStream.h"
#include "host/core/CPMUnknown.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IGeometry.h"
#include "host/document/ITextModel.h"

namespace {

// A persistent implementation on page items, as a plug-in adds one.
inline constexpr PMIID IID_ITESTNOTE{kHostPrefix + 0x3F0};
// The interface and the implementation use the same number, 0x3F0 above the host prefix, but in
// separate ID types, so the compiler keeps one from being passed where the other is expected.
inline constexpr ImplementationID kTestNoteImpl{kHostPrefix + 0x3F0};

class ITestNote : public IPMUnknown {
public:
    // UseDefaultIID() takes the interface to ask for from this constant, so
    // InterfacePtr<ITestNote> in the tests needs no explicit ID.
    static constexpr PMIID kDefaultIID = IID_ITESTNOTE;
    virtual void Set(int32 value) = 0;
    virtual int32 Get() const = 0;
};

// Set changes the field directly, with no command and no notice to the document. Whatever the
// document saves or rolls back of a note therefore has to be obtained through ReadWrite.
class TestNote final : public CPMUnknown<ITestNote> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 value) override { fValue = value; }
    int32 Get() const override { return fValue; }
    // One function serves both directions: the stream either stores fValue or overwrites it,
    // depending on how it was opened. A field added to the class must be transferred here too, in
    // the same order both ways, or it is lost on save and on rollback.
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(fValue); }

private:
    // The value of a note that nobody has set. The rollback test expects exactly this -1 for a
    // note first made after the mark, so changing it means changing that test.
    int32 fValue = -1;
};
// Ties the class to its implementation ID, so that the add-in below can name the ID alone and the
// host can make and stream the object.
HOST_PERSIST_IMPLEMENTATION(TestNote, kTestNoteImpl);

// The variable exists for its initializer, which runs during static initialization, before any
// test body. Page items made by the tests therefore already carry the note.
const bool gTestNoteOnPageItems = [] {
    host::AddHostAddIn({kPageItemBoss, {{IID_ITESTNOTE, kTestNoteImpl}}});
    return true;
}();

// Creates the directory but not the file, which the missing-file check relies on. Names are fixed,
// so asking for the same name again gives the same path and a later write replaces the earlier
// content.
std::filesystem::path TempFile(const std::string& name)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "host";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Binary mode keeps line ends untranslated, which the byte-for-byte comparisons need. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PersistenceTest : public DocumentFixture {
protected:
    // Expects the save to `file` refused with `message` and the file to hold `saved` still.
    void ExpectSaveRefused(const std::filesystem::path& file, const std::string& message, const std::string& saved)
    {
        // A save that goes through is recorded as a non-fatal failure, so the comparison of the
        // file's bytes below still runs and shows whether the old content was replaced. Exceptions
        // of another type are not caught here and fail the test.
        try {
            docs.Save(file);
            ADD_FAILURE() << "saved";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot save " + file.string() + ": " + message);
        }
        EXPECT_EQ(ReadBytes(file), saved);
    }
};

// Builds a document with many kinds of objects, dumps it, and compares that dump with the one
// taken after a save, a close and a load. Anything the dump prints is thereby checked without
// naming it; the note is also read back through its interface.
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
        // The note is set past the commands, so the dump and the file can only hold 1234 if they
        // ask the implementation for its data.
        InterfacePtr<ITestNote> note(Ref(poly), UseDefaultIID());
        note->Set(1234);
    }
    docs.SelectItems({group, poly}, poly);
    const std::string dump = docs.Dump();
    // 1234 is 0x000004D2; written as four bytes, lowest first, it becomes d2 04 00 00, the hex
    // text searched for here.
    ASSERT_NE(dump.find("\"d2040000\""), std::string::npos) << "the note is saved through its read/write callback";

    const auto file = TempFile("everything.doc");
    docs.Save(file);
    docs.Close();
    IDataBase* loaded = docs.Load(file);
    EXPECT_EQ(docs.Dump(), dump);
    // The UID taken before the save is used with the new database: a load must keep UIDs, or this
    // would reach another object or none.
    InterfacePtr<ITestNote> note(UIDRef(loaded, poly), UseDefaultIID());
    EXPECT_EQ(note->Get(), 1234);
    // UIDs stay unused after a reload.
    const UID made = docs.AddRectangle(1, PMRect(0, 0, 5, 5));
    EXPECT_GT(made.Get(), group.Get());
}

// Each case spoils a good file in one place and loads it. A refusal must carry a non-empty reason
// and leave the number of open documents as it was.
TEST_F(PersistenceTest, DamagedFilesAreRefusedWithAReasonAndOpenNothing)
{
    docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const auto good = TempFile("good.doc");
    docs.Save(good);
    std::ifstream in(good);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named text instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Changes the first occurrence only, in a copy of the good text. The check that the pattern is
    // there keeps a case from quietly testing an undamaged file once the file's spelling changes.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = text;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    // The wrong child is object 1, the document itself, put in front of the first children list.
    // The truncated case cuts the text at half its length, which leaves the JSON unclosed.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"format\": "},
        {"another format", replace("galleyhost-document", "spreadsheet")},
        {"unknown version", replace("\"version\":2", "\"version\":7")},
        {"UID beyond the next UID", [&] {
             // The key with its quotes and colon is 10 characters long, so at points to the first
             // digit. The run of digits up to the next non-digit is replaced by 3, which is lower
             // than UIDs the file already uses.
             std::string s = text;
             const auto at = s.find("\"nextUID\":") + 10;
             s.replace(at, s.find_first_not_of("0123456789", at) - at, "3");
             return s;
         }()},
        {"unknown class", replace("\"class\":\"0xF0107\"", "\"class\":\"0xABCDEF\"")},
        {"child of the wrong kind", replace("\"children\":[", "\"children\":[1,")},
        {"truncated", text.substr(0, text.size() / 2)},
    };
    // The good document is still open, so the count to keep is the one taken here and not zero.
    const int32 open = docs.OpenCount();
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const auto file = TempFile("damaged.doc");
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before Load reads it.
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

// An object's kind and class that are refused are named with the object once.
TEST_F(PersistenceTest, AKindOrClassRefusedNamesItsObjectOnce)
{
    const auto file = TempFile("kinds.doc");
    docs.Save(file);
    const std::string text = ReadBytes(file);
    const std::string first = "\"kind\":\"document\"";
    // These checks must come before the cases are built: the helper below replaces without
    // looking, and replacing at npos throws.
    ASSERT_NE(text.find(first), std::string::npos);
    const std::string firstClass = "\"class\":\"0xF0100\"";
    ASSERT_NE(text.find(firstClass), std::string::npos);
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string s = text;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Messages are compared whole, not searched for. A reason wrapped a second time, such as
    // "object 1: object 1: ...", would therefore fail, which is how naming the object once is
    // verified.
    const std::pair<std::string, std::string> cases[] = {
        {with(first, "\"kind\":5"), "object 1: \"kind\" is not a string"},
        {with(firstClass, "\"class\":[]"), "object 1: \"class\" is not a string"},
        {with(first, "\"kind\":\"folder\""), "object 1: unknown kind \"folder\""},
    };
    for (const auto& [content, message] : cases) {
        SCOPED_TRACE(message);
        try {
            // The content goes to the reader directly, without a file or an open document. The
            // label "damaged" must not show up in the message, since the expected text does not
            // contain it.
            host::doc::Document::ReadFile(content, "damaged");
            ADD_FAILURE() << "loaded";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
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
    // Takes the text by value, so both uses start from the file as saved. The oval goes to top and
    // the rectangle to the UID given; the places changed are each item's own uid, the layer's
    // child list and the next UID.
    const auto moved = [&](std::string s, uint32 rectUid) {
        // A failed ASSERT leaves only this inner lambda, which is why it returns void; the outer
        // one goes on with the text unchanged.
        const auto renumber = [&](const std::string& from, const std::string& to) {
            const auto at = s.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            s.replace(at, from.size(), to);
        };
        // The closing brace makes the whole number match: a search for "uid":12} cannot hit
        // "uid":123}.
        renumber("\"uid\":" + std::to_string(rect.Get()) + "}", "\"uid\":" + std::to_string(rectUid) + "}");
        renumber("\"uid\":" + std::to_string(oval.Get()) + "}", "\"uid\":" + std::to_string(top) + "}");
        renumber(std::to_string(rect.Get()) + "," + std::to_string(oval.Get()) + "]",
                 std::to_string(rectUid) + "," + std::to_string(top) + "]");
        // The next UID becomes top + 1, which equals kMaxDocumentUIDs, just past the oval's UID
        // and so the lowest value that still covers it.
        const auto next = s.find("\"nextUID\":") + 10;
        s.replace(next, s.find_first_not_of("0123456789", next) - next, std::to_string(top + 1));
        return s;
    };
    const auto write = [&](const std::string& content) {
        const auto high = TempFile("high-uids-moved.doc");
        std::ofstream(high, std::ios::binary) << content;
        return high;
    };
    // With the rectangle at top - 1000 and the oval at top, there is a gap between the two items
    // as well as below them.
    const auto high = write(moved(text, top - 1000));
    docs.Close();
    IDataBase* loaded = docs.Load(high);
    // The count follows the file's next UID and not the number of objects, so the unused UIDs in
    // the gaps are included.
    EXPECT_EQ(loaded->GetUIDCount(), top + 1);
    InterfacePtr<IGeometry> geometry(UIDRef(loaded, UID(top)), UseDefaultIID());
    ASSERT_TRUE(geometry);
    // This is the box the oval was drawn with, so the object found under the new UID is the oval
    // and not the rectangle.
    EXPECT_EQ(geometry->GetPathBoundingBox(), PMRect(10, 50, 60, 90));
    const std::string dump = docs.Dump();
    const auto again = TempFile("high-uids-again.doc");
    docs.Save(again);
    docs.Close();
    docs.Load(again);
    EXPECT_EQ(docs.Dump(), dump);

    // The same file with its layer listing one item twice is refused as a dense one would be.
    docs.Close();
    // Counted after the close, so the refused load below must add nothing to it.
    const int32 open = docs.OpenCount();
    std::string twice = moved(text, top - 1000);
    const std::string children = std::to_string(top - 1000) + "," + std::to_string(top) + "]";
    // The list ending in top - 1000 and top now ends in top twice. The rectangle is then listed
    // nowhere, but the message expected is the one about the repeated child.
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

// Notes are changed without commands, so a rollback has to bring back their streamed data along
// with the records. One note was set before the mark and changed after it; the other was first
// made after it.
TEST_F(PersistenceTest, RollbackRestoresPersistentImplementationsOfPlugins)
{
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    InterfacePtr<ITestNote> note(Ref(item), UseDefaultIID());
    note->Set(5);
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    // The mark is taken while the note holds 5. Setting 6 has to come later, or there would be
    // nothing to undo.
    SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    note->Set(6);
    // An object whose note is first made after the mark goes back to the note's initial state.
    const UID other = docs.AddRectangle(1, PMRect(70, 10, 90, 40));
    InterfacePtr<ITestNote> later(Ref(other), UseDefaultIID());
    later->Set(7);
    // The sequence is ended first and then rolled back to the mark, so the changes must still be
    // undoable after the end.
    CmdUtils::EndCommandSequence(seq);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(note->Get(), 5);
    // The pointer was taken before the rollback and is asked again after it. It must give the
    // initial -1 and not the 7 it was told.
    EXPECT_EQ(later->Get(), -1);
}

// A failing command that changed no record still drops what it told persistent implementations.
TEST_F(PersistenceTest, AFailingCommandDropsWhatItToldPersistentImplementations)
{
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    InterfacePtr<ITestNote> note(Ref(item), UseDefaultIID());
    note->Set(5);
    const std::string before = docs.Dump();
    // Telling the note 9 is all this command does; no record is touched. Undoing only when records
    // changed would leave the 9 in place.
    EXPECT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Tell", [&](ICommand&) {
                  note->Set(9);
                  return kFailure;
              }),
              kFailure);
    EXPECT_EQ(note->Get(), 5);
    EXPECT_EQ(docs.Dump(), before);
}

// The file form is kept byte for byte: a file an earlier host saved (tests/fixtures/documents/every-kind.scn
// made it) loads and saves again as the same bytes, and its dump is what the JSON library prints for the same
// values, sorted and indented.
TEST_F(PersistenceTest, AFileSavedByAnEarlierHostLoadsAndSavesAgainByteForByte)
{
    const auto fixture = std::filesystem::path(GALLEY_SOURCE_DIR) / "tests/fixtures/documents/every-kind.doc";
    const std::string bytes = ReadBytes(fixture);
    // ReadBytes gives an empty string for a file it cannot open, so this stops the test at once if
    // the fixture cannot be read.
    ASSERT_FALSE(bytes.empty());
    docs.Load(fixture);
    const auto file = TempFile("every-kind.doc");
    docs.Save(file);
    EXPECT_EQ(ReadBytes(file), bytes);
    const std::string dump = docs.Dump();
    // The library keeps object keys sorted, so parsing the dump and printing it with an indent of
    // one space gives the same text only if the dump was already sorted and laid out that way. The
    // newline is added because the dump ends with one.
    EXPECT_EQ(nlohmann::json::parse(dump).dump(1, ' ', false) + "\n", dump);
    EXPECT_NE(dump.find("\"composed\""), std::string::npos);
}

// Text in files and dumps is written as the JSON library writes it: escapes, multi-byte characters as they
// are, and nothing that is not UTF-8 (overlong forms, surrogates, past U+10FFFF, cut short).
TEST_F(PersistenceTest, TextIsWrittenAsTheJsonLibraryWritesIt)
{
    // The length 13 keeps the text beyond its NUL, which would otherwise end it after four
    // characters. The literal \x80 is split from abc because a, b and c are hex digits and would
    // join the escape. The last entry is U+10FFFF, the highest valid code point; f4 90 80 80, one
    // past it, must be refused.
    std::vector<std::string> texts = {"", "plain", "quote \" and \\ back", std::string("nul \0 and \x01\x1f\x7f", 13), "\b\f\n\r\t",
                                      "汉字 ü 😀", "\xc3\xa9", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                      "\xf0\x9f\x98", "ab\xc3", "\xff", "\x80" "abc", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf"};
    // And pseudo-random bytes, mostly of the ranges multi-byte forms are made of.
    std::uint32_t seed = 12345;
    // Lengths run from 1 to 7 bytes. The fixed seed gives the same texts on every run, so a
    // failure can be repeated.
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = 0; n < 1 + i % 7; ++n) {
            seed = seed * 1103515245u + 12345u;
            const unsigned pick = seed >> 16;
            // About one byte in four is ASCII; the others lie between 0x80 and 0xF7. The first
            // step makes pick 54236, which is divisible by 4, and 54236 % 128 is 92, so the first
            // text is a single backslash.
            text.push_back(static_cast<char>(pick % 4 == 0 ? pick % 128 : 0x80 + pick % 0x78));
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // The trace escapes all non-ASCII and replaces invalid bytes, so it can print texts for
        // which the strict dump below throws.
        SCOPED_TRACE(nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        std::string written;
        const bool valid = host::doc::JsonWriter::AppendQuoted(written, text);
        std::string expected;
        try {
            // The library decides what is valid: its strict dump throws type_error for text that
            // is not UTF-8. No list of expected outcomes has to be kept by hand.
            expected = nlohmann::json(text).dump(-1, ' ', false);
        } catch (const nlohmann::json::type_error&) {
            EXPECT_FALSE(valid);
            // A refused text must leave the output untouched, with not even the opening quote
            // written.
            EXPECT_TRUE(written.empty());
            continue;
        }
        EXPECT_TRUE(valid);
        EXPECT_EQ(written, expected);
    }
}

// A value a file cannot hold, and so could not be read back from, stops the save with the object and the
// field named, and the old file stays.
TEST_F(PersistenceTest, ValuesAFileCannotHoldStopTheSaveByNameAndTheOldFileStays)
{
    host::doc::Document& doc = host::driver::FrontDocument();
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 50, 200, 90), "text"));
    const UID style = styles.Create(kCharacterStyle, "Emphasis");
    const auto file = TempFile("refused.doc");
    docs.Save(file);
    const std::string saved = ReadBytes(file);
    const double inf = std::numeric_limits<double>::infinity();
    const uint32 pointSize = kTextAttrPointSizeBoss.Get();
    const std::string size = host::HexID(pointSize);
    struct Case {
        const char* name;
        UID uid;
        std::function<void(host::doc::Record&)> damage;
        std::string message;
    };
    // JSON has no form for NaN or infinity. The messages cover three places such a number can sit:
    // a geometry field, an override in a run and an attribute of a style. The last two show the
    // value as encoded, r:inf or r:-inf.
    const std::vector<Case> cases = {
        {"a matrix that is no number", item, [](host::doc::Record& r) { r.EditGeometry().matrix = PMMatrix(1, 0, 0, std::nan(""), 0, 0); },
         "object " + std::to_string(item.Get()) + ": \"matrix\" is not a finite number"},
        {"a run's real that is no number", story,
         [&](host::doc::Record& r) {
             // Replaces the first position of the strand with a run of length 1 carrying the
             // infinite point size; the rest of the text keeps its runs.
             host::doc::RunsReplaceRange(r.EditLists().strands.find(kCharAttrStrandBoss.Get())->second, 0, 1,
                                         host::doc::Run{1, UID(), host::doc::Overrides::Intern({{pointSize, host::styles::AttrValue::Real(inf)}})});
         },
         "object " + std::to_string(story.Get()) + ": a run of strand " + host::HexID(kCharAttrStrandBoss.Get()) + ": \"overrides\"." + size +
             " is \"r:inf\", which is no value"},
        {"a style's real that is no number", style,
         [&](host::doc::Record& r) { r.EditExtra().attributes.insert_or_assign(pointSize, host::styles::AttrValue::Real(-inf)); },
         "object " + std::to_string(style.Get()) + ": \"attributes\"." + size + " is \"r:-inf\", which is no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, not a reference: the damage edits the record in place, and this copy is what
        // puts it back.
        const host::doc::Record before = *doc.Get(c.uid);
        c.damage(doc.Edit(c.uid));
        ExpectSaveRefused(file, c.message, saved);
        doc.Edit(c.uid) = before;
    }
    // Saving succeeds again and gives the first bytes, which shows that every case was fully
    // undone and the refusals came from the planted values alone.
    docs.Save(file);
    EXPECT_EQ(ReadBytes(file), saved);
}

// What the loader refuses of a document is what a save refuses, in the same words: each state below is planted
// behind the commands' backs; the save names it and leaves the old file as it was, and the bytes written on the
// way, read back, are refused by the loader with the same message.
TEST_F(PersistenceTest, ASaveRefusesWhatTheLoaderRefusesInItsWords)
{
    host::doc::Document& doc = host::driver::FrontDocument();
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 50, 200, 90), "text"));
    const auto file = TempFile("refused-as-loaded.doc");
    docs.Save(file);
    const std::string saved = ReadBytes(file);
    const uint32 family = kTextAttrFontFamilyBoss.Get();
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string message;
    };
    // The messages are put together here, before any damage is done, so the parent's UID in the
    // third one is read from the intact document. UID 900 stands for an object this small document
    // does not have.
    const std::vector<Case> cases = {
        {"an attribute naming an object that is gone",
         [&] {
             host::doc::RunsReplaceRange(doc.Edit(story).EditLists().strands.find(kCharAttrStrandBoss.Get())->second, 0, 1,
                                         host::doc::Run{1, UID(), host::doc::Overrides::Intern({{family, host::styles::AttrValue::Uid(UID(900))}})});
         },
         "object " + std::to_string(story.Get()) + ": attribute " + host::HexID(family) + " names object 900, which does not exist"},
        {"a value out of its range", [&] { doc.Edit(item).EditGeometry().strokeWeight = 2000; },
         "object " + std::to_string(item.Get()) + ": \"strokeWeight\" is 2000, but a stroke weight lies between 0 and 1000"},
        {"a child its parent does not list", [&] { doc.Edit(doc.Get(item)->parent).children.Erase(item); },
         "object " + std::to_string(item.Get()) + ": its parent " + std::to_string(doc.Get(item)->parent.Get()) + " does not list it"},
        {"a selection in a story that is gone",
         [&] {
             // The selection is cleared first, so that only the kind and the missing story are set
             // and no leftover of an earlier selection can change the reason given.
             host::doc::Selection& selection = doc.EditSelection();
             selection = host::doc::Selection{};
             selection.kind = host::doc::SelectionKind::Text;
             selection.story = UID(900);
         },
         "the selection names object 900, which is missing or of the wrong kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole state is kept, not one record, because the cases touch different objects and
        // one of them changes the selection.
        const host::doc::State before = doc.Snapshot();
        c.damage();
        ExpectSaveRefused(file, c.message, saved);
        std::ostringstream written;
        // WriteFile throws, yet what it put into the stream stays there. It has to be complete
        // enough to parse, because the loader is given it next and must reach the same message.
        EXPECT_THROW(doc.WriteFile(written), host::doc::HostDocError);
        try {
            host::doc::Document::ReadFile(written.str(), "written");
            ADD_FAILURE() << "loaded";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        doc.Restore(before);
    }
    docs.Save(file);
    EXPECT_EQ(ReadBytes(file), saved);
}

// A strand's runs are read from the parser's events as they come, building no value: what they hold means what
// it would mean read as values (later keys of one class win, keys besides a run's own are read and dropped), and
// what is wrong with them is refused in the same words.
TEST_F(PersistenceTest, RunsAreReadAsTheirValuesWouldBeRead)
{
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 200, 90), "abcd"));
    const auto file = TempFile("runs.doc");
    docs.Save(file);
    const std::string text = ReadBytes(file);
    const std::string strand = "\"" + host::HexID(kCharAttrStrandBoss.Get()) + "\":[";
    const auto at = text.find(strand, text.find("\"uid\":" + std::to_string(story.Get())));
    ASSERT_NE(at, std::string::npos);
    // The first closing bracket after the strand ends its runs, as the saved runs hold no list of
    // their own. withRuns keeps that bracket and swaps only what stands between the two.
    const auto runsEnd = text.find(']', at);
    const auto withRuns = [&](const std::string& runs) {
        return text.substr(0, at + strand.size()) + runs + text.substr(runsEnd);
    };
    // Nine overrides of the host's text attributes, more than the reader takes as a few.
    const std::pair<ClassID, const char*> values[] = {
        {kTextAttrPointSizeBoss, "r:12"}, {kTextAttrXScaleBoss, "r:1.5"}, {kTextAttrYScaleBoss, "r:2"},
        {kTextAttrSkewBoss, "r:10"},      {kTextAttrRubySizeBoss, "r:6"}, {kTextAttrRubyFlagBoss, "i:1"},
        {kTextAttrRubyStringBoss, "s:ü"}, {kTextAttrFontStyleBoss, "s:Bold"}, {kTextAttrRubyTypeBoss, "i:1"}};
    const auto key = [](ClassID cls) { return "\"" + host::HexID(cls.Get()) + "\""; };
    std::string nine;
    std::map<uint32, std::string> described;
    // Builds the JSON for nine overrides and, beside it, what each should read as. The expectation
    // goes through the host's own decoding, so r:12 is expected as 12, the same form the loaded
    // runs are turned into below.
    for (const auto& [cls, value] : values) {
        nine += (nine.empty() ? "" : ",") + key(cls) + ":\"" + value + "\"";
        described[cls.Get()] = host::styles::DescribeValue(*host::styles::DecodeValue(value));
    }
    const std::string size = key(kTextAttrPointSizeBoss), scale = key(kTextAttrXScaleBoss);
    // The same class written with a leading zero: another spelling of one key, refused as the key given twice.
    const std::string sizeAgain = "\"0x0" + host::HexID(kTextAttrPointSizeBoss.Get()).substr(2) + "\"";
    struct Case {
        const char* name;
        std::string runs;
        std::string refusal;                      // empty: loads
        std::map<uint32, std::string> overrides;  // of the one run, when it loads
    };
    // Runs that load have length 5 for the text abcd, one more than its four characters. Both
    // kinds of repeated override are tried with few overrides and with more than nine, so that the
    // reader is checked on either side of its limit. Substr strips the quotes from a key where a
    // message shows it bare.
    const std::vector<Case> cases = {
        {"a few overrides", "{\"length\":5,\"style\":0,\"overrides\":{" + size + ":\"r:12\"," + scale + ":\"r:1.5\"}}", "",
         {{kTextAttrPointSizeBoss.Get(), "12"}, {kTextAttrXScaleBoss.Get(), "1.5"}}},
        {"many overrides", "{\"length\":5,\"style\":0,\"overrides\":{" + nine + "}}", "", described},
        {"one class written two ways", "{\"overrides\":{" + size + ":\"r:12\"," + sizeAgain + ":\"r:14\"},\"length\":5}",
         "\"overrides\" has the key " + size + " twice (also as " + sizeAgain + ")", {}},
        {"one class written two ways among many", "{\"length\":5,\"overrides\":{" + nine + "," + sizeAgain + ":\"r:14\"}}",
         "\"overrides\" has the key " + size + " twice (also as " + sizeAgain + ")", {}},
        {"keys besides a run's own", R"({"note":{"a":[1,{"b":2}]},"length":5,"style":0,"more":"x"})", "", {}},
        {"an override given twice", "{\"length\":5,\"overrides\":{" + size + ":\"r:12\"," + scale + ":\"r:1\"," + size + ":\"r:14\"}}",
         "the key " + size + " appears twice", {}},
        {"an override given twice among many", "{\"length\":5,\"overrides\":{" + nine + "," + scale + ":\"r:1\"}}",
         "the key " + scale + " appears twice", {}},
        {"a run's key given twice", R"({"length":5,"style":0,"length":5})", "the key \"length\" appears twice", {}},
        {"an override that is no text", "{\"length\":5,\"overrides\":{" + size + ":\"r:12\"," + scale + ":5}}",
         "\"overrides\"." + scale.substr(1, scale.size() - 2) + " is not a string", {}},
        {"an override that is a list", "{\"length\":5,\"overrides\":{" + size + ":\"r:12\"," + scale + ":[\"r:1\"]}}",
         "\"overrides\"." + scale.substr(1, scale.size() - 2) + " is not a string", {}},
        {"an override that is no value", "{\"length\":5,\"overrides\":{" + size + ":\"twelve\"}}", "is \"twelve\", which is no value", {}},
        {"overrides that are no object", R"({"length":5,"overrides":null})", "\"overrides\" is not a JSON object", {}},
        {"a length that is a list", R"({"length":[5]})", "\"length\" is not a whole number", {}},
        {"a negative style", R"({"length":5,"style":-1})", "\"style\" is not a whole number", {}},
        {"a class that is no number", R"({"length":5,"overrides":{"0xZZ":"i:1"}})", "bad class ID \"0xZZ\"", {}},
        {"nesting too deep under a key of no use", R"({"length":5,"x":[[[[[[[[[[[[1]]]]]]]]]]]]})", "nested too deeply", {}},
    };
    const auto damaged = TempFile("runs-damaged.doc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(damaged, std::ios::binary) << withRuns(c.runs);
        if (!c.refusal.empty()) {
            try {
                docs.Load(damaged);
                ADD_FAILURE() << "loaded";
            } catch (const host::doc::HostDocError& e) {
                // Only a part of the message is required, since the object and the strand may be
                // named in front of the reason.
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
            continue;
        }
        docs.Load(damaged);
        // Looks up the story by its old UID in the document just loaded, now the front one. The
        // result is a reference into that document and must not be used once it is closed below.
        const auto& runs = host::doc::FindStrand(host::driver::FrontDocument().Get(story)->Lists().strands, kCharAttrStrandBoss.Get())->second;
        // Stops here if there is not exactly one run, since the next lines read the first without
        // checking.
        ASSERT_EQ(runs.size(), 1u);
        std::map<uint32, std::string> overrides;
        for (const auto& [cls, value] : runs.begin()->overrides) overrides[cls] = host::styles::DescribeValue(value);
        EXPECT_EQ(overrides, c.overrides);
        // Only loaded cases reach this; a refused one opened nothing and must not close a
        // document.
        docs.Close();
    }
}

}  // namespace

