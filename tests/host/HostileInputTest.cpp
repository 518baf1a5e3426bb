// Damaged and hostile input at the host's entries: document files whose numbers overflow or name what the file
// does not hold, non-finite numbers, files that are devices or too large, and a save that must never lose the
// old file or report a file that cannot be read back: that replaces only a regular file, is reported past the
// process's file size limit, and keeps the old file whichever call that puts the file in place fails.
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include "DocumentFixture.h"
#include "Footnotes.h"
#include "FrontDocument.h"
#include "Tables.h"
#include "base/SafeWrite.h"
#include "document/Limits.h"
#include "fonts/FontFile.h"
#include "host/base/IDFile.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/styles/StyleIDs.h"
#include "tests/support/HostileFiles.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Held in 64 bits although it is the int32 maximum, so the JSON gets it as an ordinary whole
// number and arithmetic on it in a test cannot overflow.
const std::int64_t kMax = std::numeric_limits<int32>::max();

// Wipes the folder before making it, so what an earlier run left cannot upset the tests that count
// directory entries or compare sets of names. Two tests that passed the same name would delete
// each other's files; each test here passes its own.
fs::path Folder(const std::string& name)
{
    const auto dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "hostile" / name;
    // Removing a folder that is not there is no error, so the first run needs no special case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Returns the file's bytes unchanged. A file that is missing or cannot be opened gives an empty
// string rather than an error, so a test that compares two reads has to know that the first one
// was not empty.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Finds the first object of the kind in file order and points into the caller's JSON, so a case
// can edit it in place. The pointer lasts until the object list changes size. The cases
// dereference it unchecked, which rests on SavedDocument having put a story and a table into the
// file.
json* ObjectOfKind(json& file, const std::string& kind)
{
    for (json& o : file["document"]["objects"]) {
        if (o["kind"] == kind) return &o;
    }
    return nullptr;
}

class HostileInputTest : public DocumentFixture {
protected:
    // A document with a text frame holding a 2 x 2 table (cells are threads of the story), saved.
    json SavedDocument(const fs::path& folder)
    {
        // The table goes in at position 0, ahead of the text, and gives the story further threads.
        // The cases rely on the 2 x 2 size: they index cells[0] and cells[3], the last of four,
        // and select up to row and column 9 to be outside it.
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "before");
        host::driver::Tables(driver).Insert(docs.StoryOf(frame), 0, 2, 2);
        const auto file = folder / "good.doc";
        docs.Save(file);
        return json::parse(Read(file));
    }
    // Loading `text` fails with a message naming the file and holding `expected`, and opens nothing.
    void ExpectRefused(const fs::path& file, const std::string& text, const std::string& expected)
    {
        // The stream is a temporary that dies at the end of this statement, which flushes and
        // closes the file. With a named stream still open, Load could read a partly written file
        // and refuse it for the wrong reason.
        std::ofstream(file, std::ios::binary) << text;
        // Taken before the load and compared after it, so a load that registers a document and
        // then throws is caught as well.
        const int32 open = docs.OpenCount();
        try {
            docs.Load(file);
            ADD_FAILURE() << "loaded";
        } catch (const host::doc::HostDocError& e) {
            // Three checks on the wording: the path tells the user which file, the fragment shows
            // that the intended rule refused it rather than an earlier one, and the absence of
            // "json.exception", which starts the JSON library's own messages, shows that the host
            // worded the error. An exception of another type is not caught here and fails the
            // test.
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
            EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
        }
        EXPECT_EQ(docs.OpenCount(), open);
    }
};

TEST_F(HostileInputTest, DamagedCountsAndLengthsAreRefusedByNameWithoutOverflow)
{
    const auto folder = Folder("damaged");
    const json good = SavedDocument(folder);
    // One way to damage a good file. The function edits a fresh copy in place, and the message is
    // a fragment that must occur in the refusal, so a case also fails when its file is refused by
    // some other rule.
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        const char* message;
    };
    // Several values are picked for what a careless narrowing would make of them. 4294967296 is
    // 2^32 and becomes 0 in 32 bits, which would pass as a length; 4294967295 becomes -1 as a
    // signed number; 1e300 fits no integer type, so converting it before checking its range is
    // undefined.
    const std::vector<Case> cases = {
        {"a cell spanning 2147483647 rows", [](json& f) { (*ObjectOfKind(f, "table"))["table"]["cells"][0]["rows"] = kMax; },
         "outside the table"},
        {"a cell spanning 2147483647 columns", [](json& f) { (*ObjectOfKind(f, "table"))["table"]["cells"][3]["cols"] = kMax; },
         "outside the table"},
        {"header and footer rows adding past int32",
         [](json& f) {
             (*ObjectOfKind(f, "table"))["table"]["headerRows"] = kMax;
             (*ObjectOfKind(f, "table"))["table"]["footerRows"] = kMax;
         },
         "table rows do not add up"},
        {"a thread of 2147483647 characters", [](json& f) { (*ObjectOfKind(f, "story"))["threads"][0]["length"] = kMax; },
         "threads longer than the text"},
        {"threads adding past int32",
         [](json& f) {
             // Each thread alone is within int32, but the sum is not: two of them make 4294967294,
             // which wraps to -2 in 32 bits and would look shorter than the text. The lengths have
             // to be added in a wider type or checked one by one.
             for (json& t : (*ObjectOfKind(f, "story"))["threads"]) t["length"] = kMax;
         },
         "threads longer than the text"},
        {"a run of 2147483647 characters",
         [](json& f) {
             // The first run is an ordinary one of 3, so the trouble shows only in the running
             // total: 3 + 2147483647 = 2147483650, which in 32 bits would wrap to -2147483646.
             json& story = *ObjectOfKind(f, "story");
             story["strands"]["0x423E"] = json::array({{{"length", 3}, {"style", 0}, {"overrides", json::object()}},
                                                       {{"length", kMax}, {"style", 0}, {"overrides", json::object()}}});
         },
         "does not cover the text"},
        {"a run's override that is no attribute value",
         [](json& f) {
             // Length and style are plausible here, so the override's value is what gets refused.
             // The expected message quotes both the key and the value, which lets a user find the
             // spot in the file.
             json& story = *ObjectOfKind(f, "story");
             story["strands"]["0x423E"] = json::array({{{"length", 1}, {"style", 0}, {"overrides", {{"0x1", "twelve"}}}}});
         },
         "\"overrides\".0x1 is \"twelve\", which is no value"},
        {"a length beyond int32", [](json& f) { (*ObjectOfKind(f, "story"))["threads"][0]["length"] = 4294967296ll; },
         "is not a whole number from"},
        {"a UID written as a huge real", [](json& f) { (*ObjectOfKind(f, "story"))["frames"][0] = 1e300; },
         "is not a whole number from"},
        {"a huge nextUID", [](json& f) { f["nextUID"] = 4294967295u; }, "nextUID 4294967295 is outside"},
        {"a keyed entry with a key that is no number",
         [](json& f) { (*ObjectOfKind(f, "story"))["keyed"] = {{"abc", "00"}}; }, "bad key \"abc\""},
        {"a text selection past the story",
         [](json& f) {
             // The story's UID is read from the file itself, so the selection names a real story
             // and the end of the range is the one thing wrong with it.
             f["document"]["selection"] = {{"kind", "text"}, {"story", (*ObjectOfKind(f, "story"))["uid"]}, {"start", 0}, {"end", kMax}};
         },
         "text range lies outside its story"},
        {"a table selection past the table",
         [](json& f) {
             // The four numbers are cell coordinates that reach 9, well past a table of two rows
             // and two columns, while the table they refer to exists.
             f["document"]["selection"] = {{"kind", "table"}, {"table", (*ObjectOfKind(f, "table"))["uid"]}, {"cells", {0, 0, 9, 9}}};
         },
         "table selection lies outside"},
        {"a value of the wrong type", [](json& f) { (*ObjectOfKind(f, "story"))["text"] = 5; }, "object "},
        {"a topic's field on a story", [](json& f) { (*ObjectOfKind(f, "story"))["sortText"] = "key"; }, "\"sortText\" is a field of a topic"},
        {"a page entry's field on a table", [](json& f) { (*ObjectOfKind(f, "table"))["pageNumbers"] = "3"; },
         "\"pageNumbers\" is a field of a page entry"},
        {"nesting deeper than a document", [](json& f) {
             // Starts as an empty array and is wrapped 40 times, giving 41 levels. The explicit
             // json::array matters: with bare braces around a single JSON value the library may
             // copy the value instead of nesting it, and the depth would not grow.
             json deep = json::array();
             for (int i = 0; i < 40; ++i) deep = json::array({deep});
             f["document"]["extra"] = deep;
         },
         "nested too deeply"},
    };
    // Each round damages its own copy of the good file, so the cases cannot influence one another
    // and each refusal has a single cause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json damaged = good;
        c.damage(damaged);
        ExpectRefused(folder / "damaged.doc", damaged.dump(1), c.message);
    }
}

TEST_F(HostileInputTest, NonFiniteNumbersAreRefusedAtTheEntries)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const int32 open = docs.OpenCount();
    // Width and height are tried separately, an infinity in one call and a NaN in the other. A NaN
    // compares false with everything, so a check written as "too small or too large" would let it
    // through.
    EXPECT_THROW(docs.New("E", inf, 1e308), host::doc::HostDocError);
    EXPECT_THROW(docs.New("E", 100, nan), host::doc::HostDocError);
    EXPECT_EQ(docs.OpenCount(), open);
    // The dump is taken after the refused New calls and compared at the end, so the three edits
    // that follow must be refused before they change anything in the document.
    const std::string before = docs.Dump();
    EXPECT_THROW(docs.AddGuide(1, PMPoint(nan, 0), PMPoint(inf, 0)), host::doc::HostDocError);
    // 1e308 * 10 exceeds the largest double and becomes infinity. The first point is a good one,
    // so the polygon is refused only if its later points are checked too.
    EXPECT_THROW(docs.AddPolygon(1, {PMPoint(0, 0), PMPoint(1e308 * 10, 5)}), host::doc::HostDocError);
    EXPECT_THROW(docs.SetVisibleArea(PMRect(nan, 0, 100, 100)), host::doc::HostDocError);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(HostileInputTest, TablesLargerThanTheLimitAreRefusedBeforeAnyWork)
{
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "x"));
    const std::string before = docs.Dump();
    host::driver::Tables tables(driver);
    // The first pair is just over the limit: 1001 x 1000 = 1001000 cells. The others are a trap
    // for a product taken in 32 bits: 65536 x 65536 = 2^32 wraps to 0, and 2147483647 squared
    // wraps to 1, both of which would seem small enough.
    for (const auto& [rows, cols] : {std::pair(1001, 1000), std::pair(2147483647, 2147483647), std::pair(65536, 65536)}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        try {
            tables.Insert(story, 0, rows, cols);
            ADD_FAILURE() << "inserted";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_NE(std::string(e.what()).find("is larger than 1000000 cells"), std::string::npos) << e.what();
        }
    }
    // One comparison covers all three attempts, since any of them that left rows, cells or text
    // behind would still show here.
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(HostileInputTest, SpreadsOfMorePagesThanTheLimitAreRefusedBeforeAnyWork)
{
    const std::string before = docs.Dump();
    // One page above the limit of 100000, and the largest int32, with which adding even 1 to the
    // count would overflow. For the master spread just the type of the error is checked.
    for (int32 pages : {100001, 2147483647}) {
        SCOPED_TRACE(pages);
        try {
            docs.AddSpread(pages);
            ADD_FAILURE() << "added";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_NE(std::string(e.what()).find("pages is more than 100000 pages"), std::string::npos) << e.what();
        }
        EXPECT_THROW(docs.AddMasterSpread("M", pages), host::doc::HostDocError);
    }
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(HostileInputTest, SaveReplacesTheFileOnlyWithOneThatReadsBack)
{
    const auto folder = Folder("save");
    const UID rect = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const auto file = folder / "kept.doc";
    docs.Save(file);
    const std::string saved = Read(file);
    // Stops the test if nothing was written. Otherwise the later comparison with the old content
    // would hold between two empty strings and prove nothing.
    ASSERT_FALSE(saved.empty());
    // Written as a new file is written (not with the temporary file's private permissions).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The process's mask can be read only by setting it, hence the two calls above that put it
    // straight back. With a mask of 022 the expected permissions are 0666 & ~022 = 0644.
    EXPECT_EQ(static_cast<mode_t>(fs::status(file).permissions()), 0666 & ~mask);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A number the file cannot hold (JSON has no NaN): the save fails and the old file stays as it was.
    host::driver::FrontDocument().Edit(rect).EditGeometry().strokeWeight = std::nan("");
    // The NaN was put in through the document's own Edit, past the checks of the driver's entries,
    // so it is the save that has to notice it.
    try {
        docs.Save(file);
        ADD_FAILURE() << "saved";
    } catch (const host::doc::HostDocError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot save " + file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read(file), saved);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A folder that does not exist: an error, nothing written.
    host::driver::FrontDocument().Edit(rect).EditGeometry().strokeWeight = 1;
    // The stroke weight is a plain number again by now, so the missing folder is the one reason
    // left for this save to fail.
    EXPECT_THROW(docs.Save(folder / "missing" / "x.doc"), host::doc::HostDocError);
    docs.Save(file);
    // The same path that refused the NaN now takes the document: the content differs from the
    // first save, and a completed save clears the modified state.
    EXPECT_NE(Read(file), saved);
    EXPECT_FALSE(docs.IsModified());
}

TEST_F(HostileInputTest, ASaveKilledHalfWayLeavesNothingTheNextSaveOfTheFileKeeps)
{
    const auto folder = Folder("killed");
    const auto file = folder / "kept.doc";
    docs.Save(file);
    const std::string saved = Read(file);
    // A process killed while its save is checked (the last moment before the rename).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The third argument is called to check the written file before it replaces the old one,
        // and here it ends the process at that point. _exit skips destructors and exit handlers,
        // so no cleanup code of the writer runs, much as in a kill. The exit with 1 below is
        // reached only if the check was not called.
        host::files::WriteFileSafely(file, [](std::ostream& out) { out << "partial"; }, [](const fs::path&) { ::_exit(0); });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 can come only from inside the check, so it proves that the child got as far as a
    // written but not yet committed file. Without this, an unchanged old file could just mean that
    // the child failed early.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(file), saved);
    // What such a save left where the file system has no nameless files; and another file's, which stays.
    std::ofstream(folder / ".kept.doc.saving-Ab12Cd") << "left";
    // The two leftovers differ only in the file they belong to. The next save of kept.doc has to
    // remove its own and leave this one, since another process might be saving that other file at
    // the time.
    std::ofstream(folder / ".other.doc.saving-Ab12Cd") << "another file's";
    docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    docs.Save(file);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    // The whole folder is compared as a set, so a fresh temporary of the second save would show up
    // here as well as the old leftover.
    EXPECT_EQ(names, (std::set<std::string>{"kept.doc", ".other.doc.saving-Ab12Cd"}));
    EXPECT_NE(Read(file), saved);
}

// A file is read back before it replaces the old one: what was written in order, and what a writer put in place
// by seeking back (a stream's header written last) or past its end, is what the file holds.
TEST_F(HostileInputTest, AFileWrittenOutOfOrderIsCommittedAsWritten)
{
    const auto folder = Folder("seek");
    const auto file = folder / "out.bin";
    // The writer is used directly so that its stream can be moved about between writes. The file
    // at the path appears with Commit; a writer destroyed without it leaves the path alone.
    host::files::SafeFileWriter writer(file);
    std::ostream& out = writer.Stream();
    out << "0000body";
    out.seekp(0);
    out << "HEAD";
    // The body ends at byte 8, so moving to 12 leaves a gap of four bytes that the file system
    // fills with zeros. The result is 16 bytes: HEAD over the first four, then body, four zeros
    // and tail.
    out.seekp(12);
    out << "tail";
    writer.Commit();
    // The length of 16 is given because a string built from the literal alone would end at the
    // first zero byte, after "HEADbody".
    EXPECT_EQ(Read(file), std::string("HEADbody\0\0\0\0tail", 16));
    // The form that takes the whole content replaces the 16 bytes by 8, so the old tail must not
    // survive behind the shorter text.
    host::files::WriteFileSafely(file, "in order");
    EXPECT_EQ(Read(file), "in order");
}

TEST_F(HostileInputTest, EveryNameTheFileSystemTakesCanBeSavedAndSavedAgain)
{
    const auto folder = Folder("long names");
    // Asks the file system of this folder for its limit in bytes, since it can differ from one to
    // another. The names below reach 255 bytes, so with a lower limit the test could not make its
    // files.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GE(limit, 255);
    std::string han;
    for (int i = 0; i < 84; ++i) han += "\u6c49";  // 252 bytes, three to a character
    // Names up to the longest a file may have, one cut inside a character were the temporary's name cut blindly.
    for (const std::string& name : {std::string(240, 'a') + ".doc", std::string(241, 'b') + ".doc", std::string(251, 'c') + ".doc",
                                    han + ".do"}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const auto file = folder / name;
        docs.AddRectangle(1, PMRect(10, 10, 60, 40));
        docs.Save(file);
        const std::string first = Read(file);
        // A second rectangle makes the second save's content differ, so the comparison below shows
        // that the existing long-named file was really replaced.
        docs.AddRectangle(1, PMRect(10, 50, 60, 90));
        docs.Save(file);
        EXPECT_NE(Read(file), first);
        EXPECT_NO_THROW(docs.Load(file));
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{name}) << "no temporary is left";
        // Removed so that the next name starts in an empty folder; the set comparison above
        // expects exactly one entry.
        fs::remove(file);
    }
}

TEST_F(HostileInputTest, DevicesPipesFoldersAndOversizedFilesAreRefusedBeforeTheyAreRead)
{
    // Larger than any reader's cap (a document's is the largest); sparse, so it takes no disk.
    const std::uintmax_t huge = (std::uintmax_t{1} << 30) + 1;
    // The size is 2^30 + 1 = 1073741825 bytes, above both the 512 MiB a document may have and the
    // 256 MiB of a font. The file starts with a brace, so its beginning looks like a document and
    // the refusal has to come from the size.
    const auto hostile = galley::test::MakeHostileFiles(Folder("sizes"), huge, "{");
    const int32 open = docs.OpenCount();
    for (const auto& [what, file] : hostile) {
        SCOPED_TRACE(what);
        const std::string reason = what == "a file over the cap" ? "larger than 512 MiB" : "not a file";
        try {
            docs.Load(file);
            ADD_FAILURE() << "loaded";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot read " + file.string() + ": " + reason), std::string::npos) << e.what();
        }
        // The oversized file is left out because this stream accepts it: its cap is higher, and
        // the end of the test reads that same file through it.
        if (what != "a file over the cap") {
            EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(file)), nullptr);
        }
        // The font reader reports through its result instead of throwing. It is asked once without
        // a face and once for face 1, and both ways have to refuse the file and return no faces.
        for (const std::optional<int> onlyFace : {std::optional<int>(), std::optional<int>(1)}) {
            const host::fonts::FontFileContents font = host::fonts::ReadFontFile(file, onlyFace);
            EXPECT_TRUE(font.faces.empty());
            EXPECT_NE(font.error.find(what == "a file over the cap" ? "larger than 256 MiB" : "not a file"), std::string::npos) << font.error;
        }
        // A session file fails with a plain runtime_error, and the check here is for the path
        // only, since the reason differs between the kinds of file.
        try {
            driver.SetSessionFile(file);
            ADD_FAILURE() << "taken as a session file";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("cannot read the session file " + file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(docs.OpenCount(), open);

    // Within the cap, the host's file stream knows the size before anything is read.
    const fs::path large = hostile.back().path;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(large)));
    ASSERT_TRUE(stream);
    // The size comes back in full although it is over 2^30, and the file's first byte can be read
    // without reading the rest.
    EXPECT_EQ(stream->Size(), huge);
    uint8 first[2] = {0, 0};
    EXPECT_EQ(stream->XferByte(first, 1), 1u);
    EXPECT_EQ(first[0], '{');
    // Placed on the last byte and asked for two, the stream delivers one and then reports the end.
    // A short count is therefore how a reader learns that the file ran out.
    stream->Seek(stream->Size() - 1);
    EXPECT_EQ(stream->XferByte(first, 2), 1u);
    EXPECT_EQ(stream->GetStreamState(), kStreamStateEOF);
    fs::remove(large);
}

}  // namespace

namespace {

// Throws when the UID is missing, so a case that names an object the file lacks fails loudly
// instead of damaging nothing. The reference points into the caller's JSON and holds until the
// object list is changed.
json& ObjectWithUid(json& file, UID uid)
{
    for (json& o : file["document"]["objects"]) {
        if (o["uid"] == uid.Get()) return o;
    }
    throw std::runtime_error("no object " + std::to_string(uid.Get()));
}

// Removes the first match and returns at once, because erasing invalidates the iterator the loop
// runs on. A list without the UID stays as it is, and the case then fails since the file still
// loads.
void EraseUid(json& list, UID uid)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == uid.Get()) {
            list.erase(it);
            return;
        }
    }
}

using DamagedDocumentTest = HostileInputTest;

TEST_F(DamagedDocumentTest, EveryKindOfDamageIsRefusedByName)
{
    const auto folder = Folder("structure");
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID b = docs.AddRectangle(1, PMRect(70, 10, 90, 40));
    const UID c = docs.AddRectangle(1, PMRect(10, 50, 60, 90));
    // Groups a and b, then that group with c, so the file holds a group within a group. The cases
    // need both levels: one to list a child twice, and two to close a circle of parents.
    const UID inner = docs.Group({a, b});
    const UID outer = docs.Group({inner, c});
    const UID frame = docs.AddTextFrame(2, PMRect(10, 10, 290, 390), "text");
    const UID story = docs.StoryOf(frame);
    host::driver::Tables(driver).Insert(story, 0, 2, 2);
    const auto saved = folder / "good.doc";
    docs.Save(saved);
    const json good = json::parse(Read(saved));
    // The cases keep this reference and ask the open document for UIDs while damaged files are
    // being refused. That works because a refused load opens nothing and so leaves the same
    // document in front.
    const host::doc::Document& doc = host::driver::FrontDocument();
    const UID layer = doc.SpreadLayerOf(outer);
    // The frame's first child, which stands between the frame and its story: the story's "frames"
    // and the column count refer to this item and not to the frame the user drew.
    const UID container = doc.Get(frame)->children[0];
    const UID spread = doc.SpreadOf(frame);
    UID swatch;
    // Picks any swatch with colour components, in effect the last one in the file. The assertion
    // after the loop guards the cases that change its first component.
    for (const json& o : good["document"]["objects"]) {
        if (o.contains("components")) swatch = UID(o["uid"].get<uint32>());
    }
    ASSERT_TRUE(swatch.IsValid());

    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        const char* message;
    };
    // Each case breaks one rule and expects words that belong to that rule. Where two objects
    // refer to each other, as parent and child do, a case changes either one side to show the
    // mismatch or both sides to get past that check.
    const std::vector<Case> cases = {
        {"no layers", [&](json& f) { ObjectWithUid(f, doc.GetRootUID())["layers"] = json::array(); }, "has no layer"},
        {"a spread without pages", [&](json& f) { ObjectWithUid(f, spread)["pages"] = json::array(); }, "at least one page"},
        {"a frame without a path", [&](json& f) { ObjectWithUid(f, c).erase("paths"); }, "a frame has a path"},
        {"an item its parent does not list", [&](json& f) { EraseUid(ObjectWithUid(f, layer)["children"], outer); }, "does not list it"},
        {"a frame threaded to itself", [&](json& f) { ObjectWithUid(f, story)["frames"] = {container.Get(), container.Get()}; }, "listed already"},
        {"a group listing a child twice", [&](json& f) { ObjectWithUid(f, inner)["children"].push_back(a.Get()); }, "listed already"},
        {"a story without strands", [&](json& f) { ObjectWithUid(f, story).erase("strands"); }, "a story has strand"},
        {"a colour component of -1", [&](json& f) { ObjectWithUid(f, swatch)["components"][0] = -1; }, "a colour component lies between 0 and 1"},
        {"a colour component of 1e308", [&](json& f) { ObjectWithUid(f, swatch)["components"][0] = 1e308; }, "a colour component lies between 0 and 1"},
        {"a negative column width",
         [&](json& f) { (*ObjectOfKind(f, "table"))["table"]["columnWidths"][0] = -20.0; }, "a row height or column width"},
        {"a negative stroke weight", [&](json& f) { ObjectWithUid(f, a)["strokeWeight"] = -1.0; }, "a stroke weight"},
        {"a frame of no columns", [&](json& f) { ObjectWithUid(f, container)["columns"] = 0; }, "\"columns\" is 0, but a column count is a whole number from 1 to 1000"},
        {"{} for a UID list", [&](json& f) { ObjectWithUid(f, inner)["children"] = json::object(); }, "\"children\" is not a list"},
        {"true for a UID", [&](json& f) { ObjectWithUid(f, a)["parent"] = true; }, "\"parent\" is not a whole number"},
        {"text for a number", [&](json& f) { ObjectWithUid(f, a)["strokeWeight"] = "1"; }, "\"strokeWeight\" is not a number"},
        {"a group that is its own ancestor",
         [&](json& f) {
             // Three edits make the circle consistent: the layer no longer lists the outer group,
             // the outer group's parent is the inner one, and the inner one lists it. Changing the
             // parent alone would be refused as a child its parent does not list, before the
             // circle itself was tested.
             EraseUid(ObjectWithUid(f, layer)["children"], outer);
             ObjectWithUid(f, outer)["parent"] = inner.Get();
             ObjectWithUid(f, inner)["children"].push_back(outer.Get());
         },
         "its own ancestor"},
        {"a spread layer its spread does not list", [&](json& f) { EraseUid(ObjectWithUid(f, doc.SpreadOf(layer))["children"], layer); }, "does not list it"},
        {"a run of a strand that is no object",
         [&](json& f) { ObjectWithUid(f, story)["strands"]["0x235"][0] = 7; }, "is not a JSON object"},
    };
    const auto file = folder / "damaged.doc";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        json damaged = good;
        k.damage(damaged);
        ExpectRefused(file, damaged.dump(), k.message);
    }

    // Damage only the text shows: a key given twice (the last would win) and a file nested past what a document
    // needs, refused as soon as the parser gets that deep (the rest of the file, truncated here, is never read).
    const std::string text = Read(saved);
    const std::string uidKey = "\"uid\":" + std::to_string(a.Get());
    // Makes sure that the text was found, since the insertion below works out its place from this
    // position and would throw if there were none.
    ASSERT_NE(text.find(uidKey), std::string::npos);
    std::string twice = text;
    // Works on the text because a parsed JSON object cannot hold a key twice. The two names are
    // put right behind the UID's value, so both land in the object of that rectangle.
    twice.insert(twice.find(uidKey) + uidKey.size(), ",\"name\":\"x\",\"name\":\"y\"");
    ExpectRefused(file, twice, "object " + std::to_string(a.Get()) + ": the key \"name\" appears twice");
    // A million open brackets and no closing one. A parser that recursed for each level could
    // exhaust the stack, and one that read to the end would complain about the truncation instead
    // of the depth.
    ExpectRefused(file, "{\"document\":" + std::string(1'000'000, '['), "nested too deeply");
    ExpectRefused(file, "{\"document\":{\"objects\":[{\"uid\":5,\"kind\":[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]}]}}", "nested too deeply");
}

TEST_F(DamagedDocumentTest, TheDocumentsOwnListsNameEachOfItsSpreadsStoriesAndLayersOnce)
{
    const auto folder = Folder("lists");
    docs.AddLayer("Second");
    docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "text");
    const UID group = styles.CreateColorGroup("Sea");
    // Teal is created inside the colour group, so the group and not the document lists it. The
    // last case adds it to the document's list as well to have it listed in two places.
    const UID teal = styles.CreateSwatch("Teal", "rgb", {0, 0.5, 0.5}, "Sea");
    const auto saved = folder / "good.doc";
    docs.Save(saved);
    json good = json::parse(Read(saved));
    const host::doc::Document& doc = host::driver::FrontDocument();
    const json& root = ObjectWithUid(good, doc.GetRootUID());
    // These assertions cover every index used below, such as spreads[1] and swatches[3]. Without
    // them a change in what a new document contains would read past the end of an array.
    ASSERT_GE(root["spreads"].size(), 2u);
    ASSERT_EQ(root["layers"].size(), 2u);
    ASSERT_EQ(root["stories"].size(), 1u);
    // Copies of the listed UIDs as JSON numbers. A case can push one back into a list as it is,
    // and dump() gives the bare number that the messages contain.
    const json firstSpread = root["spreads"][0], secondSpread = root["spreads"][1], story = root["stories"][0];
    const json layer = root["layers"][0];
    ASSERT_GE(root["swatches"].size(), 4u);
    const json none = root["swatches"][0], black = root["swatches"][3];
    const UID rootUid = doc.GetRootUID();

    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        std::string message;
    };
    // Leaving an object out of a list and listing it twice are worded differently: the first
    // message starts from the object that nobody lists, the second from the list. The expected
    // texts include the UIDs, so naming the wrong object fails the case.
    const std::vector<Case> cases = {
        {"no spreads listed", [&](json& r) { r["spreads"] = json::array(); },
         "object " + firstSpread.dump() + ": the document's \"spreads\" does not list it"},
        {"a spread listed twice", [&](json& r) { r["spreads"].push_back(firstSpread); },
         "the document's \"spreads\" lists object " + firstSpread.dump() + " twice"},
        {"a spread left out", [&](json& r) { r["spreads"].erase(1); },
         "object " + secondSpread.dump() + ": the document's \"spreads\" does not list it"},
        {"no stories listed", [&](json& r) { r["stories"] = json::array(); },
         "object " + story.dump() + ": the document's \"stories\" does not list it"},
        {"a story listed twice", [&](json& r) { r["stories"].push_back(story); },
         "the document's \"stories\" lists object " + story.dump() + " twice"},
        {"a layer listed twice", [&](json& r) { r["layers"].push_back(layer); },
         "the document's \"layers\" lists object " + layer.dump() + " twice"},
        {"a spread listed as a story", [&](json& r) { r["stories"].push_back(firstSpread); },
         "the document's \"stories\" names object " + firstSpread.dump() + ", which is missing or of the wrong kind"},
        {"a negative page width", [&](json& r) { r["pageSize"] = {0, 0, -300, 400}; },
         "the document's page width is -300, but a page width or height lies between 1 and 100000 pt"},
        {"a page height past new-document's bound", [&](json& r) { r["pageSize"] = {0, 0, 300, 4294967296.0}; },
         "the document's page height is 4294967296, but a page width or height lies between 1 and 100000 pt"},
        {"no swatches listed", [&](json& r) { r["swatches"] = json::array(); },
         "object " + none.dump() + ": the document's \"swatches\" does not list it"},
        {"a swatch listed twice", [&](json& r) { r["swatches"].push_back(black); },
         "the document's \"swatches\" lists object " + black.dump() + " twice"},
        {"a swatch left out", [&](json& r) { r["swatches"].erase(3); },
         "object " + black.dump() + ": the document's \"swatches\" does not list it"},
        {"a story listed as a swatch", [&](json& r) { r["swatches"].push_back(story); },
         "the document's \"swatches\" names object " + story.dump() + ", which is missing or of the wrong kind"},
        {"a colour group left out", [&](json& r) { EraseUid(r["swatches"], group); },
         "object " + std::to_string(group.Get()) + ": the document's \"swatches\" does not list it"},
        {"a swatch of a colour group listed by the document too", [&](json& r) { r["swatches"].push_back(teal.Get()); },
         "the document's \"swatches\" lists object " + std::to_string(teal.Get()) + ", which lies in colour group " +
             std::to_string(group.Get())},
    };
    const auto file = folder / "damaged.doc";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        json damaged = good;
        // Here the damage function gets the document's root object and not the whole file, unlike
        // in the other tests, because each case edits one of the root's lists or its page size.
        k.damage(ObjectWithUid(damaged, rootUid));
        ExpectRefused(file, damaged.dump(), k.message);
    }
    // Each page's bounds have a page's size too: inverted bounds have none.
    const UID page = doc.Get(UID(firstSpread.get<uint32>()))->Extra().pages.front();
    // The four numbers are left, top, right and bottom. In the first pair the width is 0 - 300 =
    // -300, and in the second the height is 0 - 400 = -400; the other dimension is a proper one,
    // so the message has to name the right one.
    for (const auto& [bounds, message] : std::vector<std::pair<json, std::string>>{
             {{300, 0, 0, 400}, ": the page's width is -300, but a page width or height lies between 1 and 100000 pt"},
             {{0, 400, 300, 0}, ": the page's height is -400, but a page width or height lies between 1 and 100000 pt"}}) {
        SCOPED_TRACE(bounds.dump());
        json damaged = good;
        ObjectWithUid(damaged, page)["bounds"] = bounds;
        ExpectRefused(file, damaged.dump(), "object " + std::to_string(page.Get()) + message);
    }
    // The bound is new-document's own.
    EXPECT_THROW(docs.New("Wide", 4294967296.0, 400), host::doc::HostDocError);
    EXPECT_THROW(docs.New("Narrow", -300, 400), host::doc::HostDocError);
}

TEST_F(DamagedDocumentTest, DamagedStateInMemoryNeitherCrashesNorLoops)
{
    // A document without layers: placing an item is an error, not a crash.
    host::doc::Document& doc = host::driver::FrontDocument();
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID b = docs.AddRectangle(1, PMRect(70, 10, 90, 40));
    const UID group = docs.Group({a, b});
    // A copy, because the list in the document is cleared on the next line and has to be put back
    // afterwards.
    const std::vector<UID> layers = doc.Root().Extra().layers;
    doc.Edit(doc.GetRootUID()).EditExtra().layers.clear();
    EXPECT_THROW(docs.AddRectangle(1, PMRect(10, 10, 20, 20)), host::doc::HostDocError);
    // Put back before the second half, which asks for an item's layer again and would otherwise
    // fail for the wrong reason.
    doc.Edit(doc.GetRootUID()).EditExtra().layers = layers;

    // A group that is its own ancestor: walks up the parents end.
    const UID layer = doc.SpreadLayerOf(group);
    // Group had made the group the parent of a; these two lines make a the parent of the group.
    // From a the way up is now a, group, a and so on, and from b it enters the same circle through
    // the group. A walk that stops only at a spread would not end.
    doc.Edit(group).parent = a;
    doc.Edit(a).children.push_back(group);
    // With no spread or layer to be reached, the answer is an invalid UID and not an exception, so
    // callers have to test it. For the two matrix calls that follow it is enough that they return.
    EXPECT_FALSE(doc.SpreadOf(a).IsValid());
    EXPECT_FALSE(doc.SpreadLayerOf(a).IsValid());
    (void)doc.InnerToPasteboard(a);
    (void)doc.InnerToSpread(b);
    doc.Edit(a).children.Erase(group);
    doc.Edit(group).parent = layer;
    // Once both links are restored, the same query finds the layer again, so the failed walks left
    // nothing wrong behind.
    EXPECT_EQ(doc.SpreadLayerOf(a), layer);
}

TEST_F(DamagedDocumentTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink)
{
    const auto folder = Folder("link");
    fs::create_directories(folder / "real");
    const auto target = folder / "real" / "doc.json";
    std::ofstream(target) << "old";
    const auto link = folder / "saved doc.json";
    // The target is relative and is meant from the folder the link is in. A save that resolved it
    // from the working directory would write somewhere else or fail.
    fs::create_symlink(fs::path("real") / "doc.json", link);
    docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    docs.Save(link);
    // symlink_status looks at the link itself. The ordinary status would follow it and report a
    // regular file even if the save had replaced the link with one.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_NE(Read(target), "old");
    EXPECT_EQ(Read(target).find("{\"format\":\"galleyhost-document\""), 0u);
    const std::string dump = docs.Dump();
    // Closed first, so the dump compared below comes from the document that was read back through
    // the link and not from the one still in memory.
    docs.Close();
    docs.Load(link);
    EXPECT_EQ(docs.Dump(), dump);
    // Nothing but the file and the link beside it: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1);

    // A path that cannot be written: named with the reason, nothing written.
    std::ofstream(folder / "plain") << "x";
    // "plain" is a file, so a path through it fails with ENOTDIR. The message has to carry the
    // system's own words for that beside the path, so that the user can tell it from a missing
    // folder.
    const auto bad = folder / "plain" / "x.doc";
    try {
        docs.Save(bad);
        ADD_FAILURE() << "saved";
    } catch (const host::doc::HostDocError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("cannot save " + bad.string()), std::string::npos) << message;
        EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
    }
}

TEST_F(DamagedDocumentTest, TextThatIsNotUtf8IsRefusedAtEntryAndNeverStopsASave)
{
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const std::string before = docs.Dump();
    // The samples break UTF-8 in different ways, among them a first byte whose continuation is
    // missing at the end of the text. Looking at single bytes is not enough to find them all; the
    // sequences have to be checked as a whole.
    for (const std::string bad : {"\xff", "ab\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
        EXPECT_THROW(docs.SetName(item, bad), host::doc::HostDocError);
        EXPECT_THROW(docs.AddLayer(bad), host::doc::HostDocError);
    }
    EXPECT_EQ(docs.Dump(), before);
    // Text outside ASCII is still accepted, so the entry refuses malformed bytes and not simply
    // anything above 127.
    docs.SetName(item, "名前 ok");

    // Should such text get in all the same, the save names the object instead of failing with the library's
    // bare message, and the old file stays.
    const auto folder = Folder("utf8");
    const auto file = folder / "doc.json";
    docs.Save(file);
    const std::string saved = Read(file);
    // Sets the name on the item directly, past the check that SetName makes, to get the bad byte
    // into the document.
    host::driver::FrontDocument().Edit(item).name = "bad \xff";
    try {
        docs.Save(file);
        ADD_FAILURE() << "saved";
    } catch (const host::doc::HostDocError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("object " + std::to_string(item.Get()) + ": \"name\""), std::string::npos) << message;
        EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    }
    EXPECT_EQ(Read(file), saved);
    // Dump does not fail on such text as Save does: it shows the bad byte as U+FFFD, the
    // replacement character, whose UTF-8 form is the three bytes looked for here. A damaged
    // document can therefore still be inspected.
    EXPECT_NE(docs.Dump().find("bad \xef\xbf\xbd"), std::string::npos);
}

TEST_F(DamagedDocumentTest, EntryAndLoadRefuseANumberOutOfItsRangeInTheSameWords)
{
    const auto folder = Folder("limits");
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID frame = docs.AddTextFrame(2, PMRect(10, 10, 290, 390), "text");
    const UID story = docs.StoryOf(frame);
    host::driver::Tables tables(driver);
    const UID table = tables.Insert(story, 0, 2, 2);
    const UID swatch = styles.CreateSwatch("Sea", "rgb", {0.1, 0.5, 0.9});
    const UID tint = styles.CreateTint(swatch, 40);
    const UID style = styles.Create(kParagraphStyle, "Body");
    styles.SetAttribute(style, "point-size", "12");
    const UID container = host::driver::FrontDocument().Get(frame)->children[0];
    const auto saved = folder / "good.doc";
    docs.Save(saved);
    const json good = json::parse(Read(saved));
    // Taken after all the setup, so each refused entry below is compared with a document that
    // holds the table, swatch, tint and style it tried to change.
    const std::string before = docs.Dump();
    char pointSize[16];
    std::snprintf(pointSize, sizeof pointSize, "0x%X", kTextAttrPointSizeBoss.Get());
    // Finds the point size by its stored form, "r:12" for the 12 set above, and not by its key. If
    // no attribute had that value nothing would change, which the loop below catches by asserting
    // that the damaged file differs.
    auto setStyleValue = [&](json& f, const std::string& value) {
        for (auto& [key, v] : ObjectWithUid(f, style)["attributes"].items()) {
            if (v == "r:12") v = value;
        }
    };

    // One bad value, given twice: typed in through the driver and written into the file. The
    // object and field say where the load has to place it, and the refusal is the part that both
    // messages share.
    struct Case {
        const char* name;
        std::function<void()> enter;
        std::function<void(json&)> damage;
        UID object;
        std::string field;  // as the file names it, after the object
        std::string refusal;
        std::string entryField = {};  // where the entry names the field otherwise
    };
    // The ranges are written once and used for both ways in, so the test fails as soon as one side
    // changes a limit or its wording without the other.
    const std::string weight = "a stroke weight lies between 0 and 1000";
    const std::string component = "a colour component lies between 0 and 1";
    const std::string tintRange = "a tint lies between 0 and 100 percent, neither included";
    const std::string track = "a row height or column width is a finite number of at least 3 pt";
    const std::string columns = "a column count is a whole number from 1 to 1000";
    const std::vector<Case> cases = {
        {"negative stroke weight", [&] { docs.SetStroke(item, "Black", -1); },
         [&](json& f) { ObjectWithUid(f, item)["strokeWeight"] = -1; }, item, "\"strokeWeight\"", "is -1, but " + weight},
        {"huge stroke weight", [&] { docs.SetStroke(item, "Black", 1e308); },
         [&](json& f) { ObjectWithUid(f, item)["strokeWeight"] = 1e308; }, item, "\"strokeWeight\"", "is 1e+308, but " + weight},
        {"negative colour component", [&] { styles.CreateSwatch("Bad", "rgb", {0.1, -1, 0}); },
         [&](json& f) { ObjectWithUid(f, swatch)["components"][1] = -1; }, swatch, "\"components\"[1]", "is -1, but " + component},
        {"huge colour component", [&] { styles.CreateSwatch("Bad", "rgb", {1e308, 0, 0}); },
         [&](json& f) { ObjectWithUid(f, swatch)["components"][0] = 1e308; }, swatch, "\"components\"[0]", "is 1e+308, but " + component},
        {"tint of 100", [&] { styles.CreateTint(swatch, 100); }, [&](json& f) { ObjectWithUid(f, tint)["tint"] = 100; }, tint,
         "\"tint\"", "is 100, but " + tintRange},
        {"tint of 0", [&] { styles.CreateTint(swatch, 0); }, [&](json& f) { ObjectWithUid(f, tint)["tint"] = 0; }, tint,
         "\"tint\"", "is 0, but " + tintRange},
        {"row height of 2", [&] { tables.SetRowHeight(table, 1, 2); },
         [&](json& f) { ObjectWithUid(f, table)["table"]["rowHeights"][1] = 2; }, table, "\"table\": \"rowHeights\"[1]",
         "is 2, but " + track, "\"rowHeights\"[1]"},
        {"negative column width", [&] { tables.Insert(story, 0, 2, 2, -20); },
         [&](json& f) { ObjectWithUid(f, table)["table"]["columnWidths"][0] = -20; }, table,
         "\"table\": \"columnWidths\"[0]", "is -20, but " + track, "\"columnWidths\""},
        {"no columns", [&] { docs.AddTextFrame(1, PMRect(10, 10, 90, 90), "x", 0); },
         [&](json& f) { ObjectWithUid(f, container)["columns"] = 0; }, container, "\"columns\"", "is 0, but " + columns},
        {"too many columns", [&] { docs.AddTextFrame(1, PMRect(10, 10, 90, 90), "x", 1001); },
         [&](json& f) { ObjectWithUid(f, container)["columns"] = 1001; }, container, "\"columns\"", "is 1001, but " + columns},
        {"point size of 0", [&] { styles.SetAttribute(style, "point-size", "0"); }, [&](json& f) { setStyleValue(f, "r:0"); },
         style, "attribute " + std::string(pointSize), "is 0, but a point size lies between 0.1 and 1296"},
        {"point size of 2000", [&] { styles.SetAttribute(style, "point-size", "2000"); },
         [&](json& f) { setStyleValue(f, "r:2000"); }, style, "attribute " + std::string(pointSize),
         "is 2000, but a point size lies between 0.1 and 1296"},
    };
    const auto file = folder / "damaged.doc";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.enter();
            ADD_FAILURE() << "entered";
        } catch (const host::doc::HostDocError& e) {
            // The whole message is compared and not a fragment. For a row height the entry says
            // "rowHeights"[1], while the file's message has the "table" key in front of it, which
            // is why some cases give the entry's name for the field separately.
            EXPECT_EQ(std::string(e.what()), (k.entryField.empty() ? k.field : k.entryField) + " " + k.refusal);
        }
        EXPECT_EQ(docs.Dump(), before);
        json damaged = good;
        k.damage(damaged);
        // A damage function that missed its target would leave a good file, and this says so
        // plainly instead of reporting a load that should have been refused.
        ASSERT_NE(damaged, good);
        ExpectRefused(file, damaged.dump(), "object " + std::to_string(k.object.Get()) + ": " + k.field + " " + k.refusal);
    }
}

TEST_F(DamagedDocumentTest, FootnotesWithoutTheirReferenceAndReferencesWithoutTheirFootnoteAreRefusedByName)
{
    const auto folder = Folder("footnotes");
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "main text");
    const UID story = docs.StoryOf(frame);
    const UID note = host::driver::Footnotes(driver).Add(story, 4, "the note");
    // A second story, in a frame of its own, that a case makes the footnote's parent although none
    // of its text refers to the footnote.
    const UID other = docs.StoryOf(docs.AddTextFrame(2, PMRect(10, 10, 290, 390), "other"));
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const auto saved = folder / "good.doc";
    docs.Save(saved);
    const json good = json::parse(Read(saved));
    // A copy, because ObjectWithUid hands out a reference that can be written through and the good
    // file has to stay constant. The assertion ensures that the story has the list the cases edit.
    json probe = good;
    ASSERT_TRUE(ObjectWithUid(probe, story).contains("notes"));
    // Changes the UID inside the list and keeps the entry, so the list has its old length. What
    // the story refers to is then another object, or none when the UID is the invalid one.
    auto replaceNote = [&](json& f, UID by) {
        for (json& u : ObjectWithUid(f, story)["notes"]) {
            if (u == note.Get()) u = by.Get();
        }
    };
    // Takes the footnote's object out of the file and leaves the reference in the story. It
    // returns right after erasing, since the iterator is no longer valid then.
    auto removeNote = [&](json& f) {
        json& objects = f["document"]["objects"];
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            if ((*it)["uid"] == note.Get()) {
                objects.erase(it);
                return;
            }
        }
    };
    const std::string s = "object " + std::to_string(story.Get()) + ": ";
    const std::string n = std::to_string(note.Get());
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        std::string message;
    };
    // The link between a story and a footnote runs both ways: the story's list names the footnote
    // and the footnote's parent is the story. The cases break one side, the other side, or both,
    // and each message has to name the object at fault.
    const std::vector<Case> cases = {
        {"a footnote whose reference is gone", [&](json& f) { replaceNote(f, kInvalidUID); },
         s + "footnote " + n + " has no reference in the text"},
        {"a reference to a footnote that is gone", removeNote, s + "a thread of object " + n + ", which is missing"},
        {"a reference to an object that is no footnote", [&](json& f) { replaceNote(f, item); },
         "object " + std::to_string(story.Get()) + " names object " + std::to_string(item.Get()) + ", which is missing or of the wrong kind"},
        {"a footnote of a story that has no thread of it",
         [&](json& f) {
             replaceNote(f, kInvalidUID);
             ObjectWithUid(f, note)["parent"] = other.Get();
         },
         "footnote " + n},
    };
    const auto file = folder / "damaged.doc";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        json damaged = good;
        k.damage(damaged);
        ASSERT_NE(damaged, good);
        ExpectRefused(file, damaged.dump(), k.message);
    }
    // The undamaged file loads, which shows that the refusals came from the damage and not from
    // footnotes as such, and the footnote is found once in its story.
    docs.Load(saved);
    EXPECT_EQ(host::driver::Footnotes(driver).Of(story).size(), 1u);
}

TEST_F(DamagedDocumentTest, BoundsOfADamagedGroupEndAndCountEachChildOnce)
{
    host::doc::Document& doc = host::driver::FrontDocument();
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const UID b = docs.AddRectangle(1, PMRect(70, 10, 90, 40));
    const UID group = docs.Group({a, b});
    // The union of the two rectangles: from 10 to 90 across and from 10 to 40 down. The damaged
    // forms below have to give this same answer.
    const PMRect bounds = doc.InnerBounds(group);
    ASSERT_EQ(bounds, PMRect(10, 10, 90, 40));

    // Listed twice, and the group inside itself: the walk over the children still ends with the same answer.
    doc.Edit(group).children.push_back(a);
    doc.Edit(group).children.push_back(group);
    EXPECT_EQ(doc.InnerBounds(group), bounds);
    EXPECT_EQ(doc.PasteboardBounds(group), doc.PasteboardBounds(a).Union(doc.PasteboardBounds(b)));
    // A nest of groups each listing the next twice would take 2^40 steps if a child were measured each time listed.
    doc.Edit(group).children = host::doc::ChildList{a, b};
    // The new groups get the same parent as the first one, and their matrices are default ones, so
    // the nesting should not change the size.
    const UID layer = doc.Get(group)->parent;
    UID inner = group;
    // Each round puts the current group twice into a new one and then takes the new one as
    // current. After 40 rounds a walk that measured every listing would visit the two rectangles
    // about 2^40 times, so returning at all is the main result here.
    for (int depth = 0; depth < 40; ++depth) {
        const UID outer = doc.NewItem(kGroupItemBoss, layer, {}, PMMatrix());
        doc.Edit(outer).children = host::doc::ChildList{inner, inner};
        doc.Edit(inner).parent = outer;
        inner = outer;
    }
    // The width is still 90 - 10 = 80 through all forty levels.
    EXPECT_EQ(doc.InnerBounds(inner).Width(), bounds.Width());
}

// A frame item measures as its frame; one that is its own frame, or whose frame is another frame item, measures as
// nothing and the walk ends.
TEST_F(DamagedDocumentTest, AFrameItemMeasuresAsItsFrameAndADamagedOneEnds)
{
    host::doc::Document& doc = host::driver::FrontDocument();
    docs.AddSpread(1);  // a spread placed below the first on the pasteboard
    const UID frame = docs.AddTextFrame(2, PMRect(10, 20, 110, 70), "a");
    // The frame's first child is the item under test. The assertion on its class makes sure that
    // the rest is about such an item and not about some other child.
    const UID item = doc.Get(frame)->children.front();
    ASSERT_EQ(doc.Get(item)->cls, kMultiColumnItemBoss);
    EXPECT_EQ(doc.InnerBounds(item), PMRect(10, 20, 110, 70));
    const PMRect onPasteboard = doc.InnerToPasteboard(frame).TransformRect(PMRect(10, 20, 110, 70));
    // Makes sure that the frame's place on the pasteboard differs from its own coordinates. On a
    // spread where the two are equal, code that forgot the conversion would pass the next check.
    ASSERT_NE(onPasteboard, PMRect(10, 20, 110, 70));
    EXPECT_EQ(doc.PasteboardBounds(item), onPasteboard);

    const UID other = docs.AddTextFrame(2, PMRect(0, 0, 30, 30), "b");
    const UID otherItem = doc.Get(other)->children.front();
    // The two items become each other's parent, so asking either for its frame leads to the other.
    // The result has to be an empty rectangle, and so it is below, where an item is its own
    // parent.
    doc.Edit(otherItem).parent = item;
    doc.Edit(item).parent = otherItem;
    EXPECT_EQ(doc.InnerBounds(item), PMRect());
    doc.Edit(item).parent = item;
    EXPECT_EQ(doc.InnerBounds(item), PMRect());
}

}  // namespace

namespace {

// The names of all entries directly in the folder, hidden ones included, so a temporary that
// starts with a dot is seen too. As a set it does not depend on the order in which the file system
// lists them.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

using SafeWriteTest = HostileInputTest;

TEST_F(SafeWriteTest, OnlyARegularFileIsReplacedAndAnythingElseIsRefusedByWhatItIs)
{
    const auto folder = Folder("kinds");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    fs::create_directory(folder / "folder");
    fs::create_symlink("pipe", folder / "link to pipe");
    fs::create_symlink("/dev/null", folder / "link to null");
    // Binding a socket to a path creates an entry for it in the folder, and the entry stays when
    // the socket is closed. The length is asserted before the copy because sun_path is a short
    // fixed array and strcpy does not check.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
    const std::set<std::string> before = Names(folder);

    // Each reason says what the path is, and for a link both what it leads to and where. The link
    // to the pipe was made with a relative target, yet the message gives the full path, so the
    // user need not work it out.
    const struct {
        const char* name;
        fs::file_type type;  // of what the path names, followed through a link
        std::string reason;
    } cases[] = {
        {"pipe", fs::file_type::fifo, "it is a pipe, not a file"},
        {"link to pipe", fs::file_type::fifo, "it is a link to a pipe, not a file (the link's target " + (folder / "pipe").string() + ")"},
        {"link to null", fs::file_type::character, "it is a link to a device, not a file (the link's target /dev/null)"},
        {"folder", fs::file_type::directory, "it is a folder, not a file"},
        {"socket", fs::file_type::socket, "it is a socket, not a file"},
    };
    docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        // Refused as the writer is made, before anything is written: a writer made all the same is dropped
        // uncommitted, so that even a writer that failed to refuse a device never replaces it.
        try {
            host::files::SafeFileWriter writer(path);
            ADD_FAILURE() << "a writer was made";
        } catch (const host::files::WriteError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
        // A user's save of what the test made itself.
        if (c.type != fs::file_type::character) {
            // The same refusal seen from the document's side: the writer's reason is kept word for
            // word behind "cannot save" and the path. The link to the device is tried with the
            // bare writer only.
            try {
                docs.Save(path);
                ADD_FAILURE() << "saved";
            } catch (const host::doc::HostDocError& e) {
                EXPECT_EQ(std::string(e.what()), "cannot save " + path.string() + ": " + c.reason);
            }
        }
        // The status follows a link, so this shows that the pipe, folder, socket or device is
        // still what it was. The set of names shows that nothing was added or removed on the way.
        EXPECT_EQ(fs::status(path).type(), c.type);
        EXPECT_EQ(Names(folder), before);
    }
    EXPECT_EQ(fs::read_symlink(folder / "link to null"), "/dev/null");

    // A file beside them is saved and saved again.
    docs.Save(folder / "doc.json");
    // The first save creates the file and the second replaces it, so refusing other kinds of entry
    // does not get in the way of either.
    docs.Save(folder / "doc.json");
    EXPECT_EQ(Read(folder / "doc.json").find("{\"format\":\"galleyhost-document\""), 0u);
}

// A write past RLIMIT_FSIZE (as "ulimit -f" sets it) would send the process SIGXFSZ, which kills it: in a child
// process with such a limit, the save is refused as "file too large", the old file stays and the process goes on.
TEST_F(SafeWriteTest, ASavePastTheFileSizeLimitIsFileTooLargeAndTheProcessGoesOn)
{
    const auto folder = Folder("file size");
    const auto file = folder / "doc.json";
    std::ofstream(file) << "old";
    // 3000 characters of text make the saved document larger than the limit of 2048 bytes set in
    // the child.
    docs.AddTextFrame(1, PMRect(10, 10, 290, 390), std::string(3000, 'x'));
    // What the child finds out would be lost with its own copy of the test's state, so it sends
    // its message through this pipe and the parent checks it.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        // Sets the soft and the hard limit together. It is done in the child because a hard limit
        // cannot be raised again without privileges and would hold for every test that follows.
        const rlimit limit{2048, 2048};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        std::string said;
        try {
            docs.Save(file);
            said = "saved";
        } catch (const host::doc::HostDocError& e) {
            said = e.what();
        }
        // The process goes on: a small file is still written.
        try {
            host::files::WriteFileSafely(folder / "small.txt", "small");
        } catch (const host::files::WriteError& e) {
            said += std::string(" / ") + e.what();
        }
        // Exit codes 2 and 3 tell a failed setup from a failed report, and 0 means that the
        // message was sent in full.
        if (::write(pipe[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) ::_exit(3);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[512];
    // Reads until the pipe is at its end, which comes only when no process holds the writing end.
    // That is why the parent closed its own copy first; otherwise this loop would wait for ever.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Compared in full, so it also shows that the small file was written without an error: a
    // failure there would have added " / " and a reason to the message.
    EXPECT_EQ(said, "cannot save " + file.string() + ": file too large (this process may write files of at most 2048 bytes)");
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(Read(folder / "small.txt"), "small");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"doc.json", "small.txt"}));
}

// Which call fails, with which error, and how often each was made.
struct Failing {
    // The values also serve as indexes into gMade, which has four places. A further call needs a
    // larger array, a replacement function and its place in the list that FailingCalls installs.
    enum Call { Write, Sync, Link, Rename } call;
    int error;
};
Failing gFailing{Failing::Write, 0};
int gMade[4] = {};
// The real calls, kept while the replacements are in place. It is filled when a FailingCalls is
// made, and the functions below must not be called before that because the pointers are null until
// then.
host::files::WriteCalls gSystem{};

// Counts the call in any case, then returns 0 to let it go ahead or sets errno and returns -1 as a
// system call would. The caller under test reads errno afterwards, so nothing may come between
// that could change it.
int Fail(Failing::Call call)
{
    ++gMade[call];
    if (gFailing.call != call) return 0;
    errno = gFailing.error;
    return -1;
}
ssize_t FailingWrite(int fd, const void* bytes, std::size_t count)
{
    return Fail(Failing::Write) != 0 ? -1 : gSystem.write(fd, bytes, count);
}
int FailingSync(int fd) { return Fail(Failing::Sync) != 0 ? -1 : gSystem.fsync(fd); }
int FailingLink(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    return Fail(Failing::Link) != 0 ? -1 : gSystem.linkat(fromFolder, from, toFolder, to, flags);
}
int FailingRename(const char* from, const char* to) { return Fail(Failing::Rename) != 0 ? -1 : gSystem.rename(from, to); }

// Puts the failing calls in place while it lives.
struct FailingCalls {
    // Replacing hands back the calls that were in force, and these are what the replacements pass
    // on to. Two of these objects must not live at once: the second would store the failing
    // functions as the real ones, and each would then call itself without end.
    FailingCalls() { gSystem = host::files::ReplaceWriteCalls({FailingWrite, FailingSync, FailingLink, FailingRename}); }
    ~FailingCalls() { host::files::ReplaceWriteCalls(gSystem); }
};

TEST_F(SafeWriteTest, EachCallThatPutsTheFileInPlaceCanFailAndTheOldFileStaysWithNothingBesideIt)
{
    const auto folder = Folder("failing calls");
    const auto file = folder / "doc.json";
    docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    docs.Save(file);
    const std::string saved = Read(file);
    docs.AddRectangle(1, PMRect(10, 50, 60, 90));
    // For three of the calls the message goes straight to the system's words. A failed link adds
    // that the file could not be named in its folder, since the content was already written by
    // then.
    const struct {
        Failing::Call call;
        const char* name;
        std::string reason;  // after "cannot save FILE: ", with the error's own words after it
    } calls[] = {
        {Failing::Write, "write", ""},
        {Failing::Sync, "fsync", ""},
        {Failing::Link, "link", "cannot name the file in " + folder.string() + ": "},
        {Failing::Rename, "rename", ""},
    };
    for (const auto& c : calls) {
        // Each call fails once with a full disk and once with an input or output error, eight
        // saves in all, so the message has to follow errno and cannot be a fixed text.
        for (const int error : {ENOSPC, EIO}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::strerror(error));
            // Cleared for each save, so the count of 1 checked below belongs to this save alone.
            std::fill(std::begin(gMade), std::end(gMade), 0);
            gFailing = {c.call, error};
            {
                // Lives just for the save. The block ends before the checks, so the real calls are
                // back by then even if the save threw.
                const FailingCalls failing;
                try {
                    docs.Save(file);
                    ADD_FAILURE() << "saved";
                } catch (const host::doc::HostDocError& e) {
                    EXPECT_EQ(std::string(e.what()), "cannot save " + file.string() + ": " + c.reason + std::strerror(error));
                }
            }
            EXPECT_EQ(gMade[c.call], 1) << "the call failed once and was not made again";
            EXPECT_EQ(Read(file), saved);
            // A failure at any stage has to remove the temporary as well, whether it had a name
            // already or not.
            EXPECT_EQ(Names(folder), std::set<std::string>{"doc.json"});
        }
    }
    // With the system's calls back, the same save goes through.
    docs.Save(file);
    // The rectangle added before the loop is in the file at last, so eight failed saves neither
    // lost the change nor left the document unable to be saved.
    EXPECT_NE(Read(file), saved);
}

}  // namespace
