// Damaged and hostile input at the host's entries: document files whose numbers overflow or name what the file
// does not hold, non-finite numbers, files that are devices or too large, and a save that must never lose the
// old file or report a file that cannot be read back.
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "DocumentFixture.h"
#include "FrontDocument.h"
#include "Tables.h"
#include "host/base/IDFile.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::int64_t kMax = std::numeric_limits<int32>::max();

fs::path Folder(const std::string& name)
{
    const auto dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "hostile" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "before");
        host::driver::Tables(driver).Insert(docs.StoryOf(frame), 0, 2, 2);
        const auto file = folder / "good.doc";
        docs.Save(file);
        return json::parse(Read(file));
    }
};

TEST_F(HostileInputTest, DamagedCountsAndLengthsAreRefusedByNameWithoutOverflow)
{
    const auto folder = Folder("damaged");
    const json good = SavedDocument(folder);
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        const char* message;
    };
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
             for (json& t : (*ObjectOfKind(f, "story"))["threads"]) t["length"] = kMax;
         },
         "threads longer than the text"},
        {"a run of 2147483647 characters",
         [](json& f) {
             json& story = *ObjectOfKind(f, "story");
             story["strands"]["0x423E"] = json::array({{{"length", 3}, {"style", 0}, {"overrides", json::object()}},
                                                       {{"length", kMax}, {"style", 0}, {"overrides", json::object()}}});
         },
         "does not cover the text"},
        {"a length beyond int32", [](json& f) { (*ObjectOfKind(f, "story"))["threads"][0]["length"] = 4294967296ll; },
         "is not a whole number from"},
        {"a UID written as a huge real", [](json& f) { (*ObjectOfKind(f, "story"))["frames"][0] = 1e300; },
         "is not a whole number from"},
        {"a huge nextUID", [](json& f) { f["nextUID"] = 4294967295u; }, "nextUID 4294967295 is outside"},
        {"a keyed entry with a key that is no number",
         [](json& f) { (*ObjectOfKind(f, "story"))["keyed"] = {{"abc", "00"}}; }, "bad key \"abc\""},
        {"a text selection past the story",
         [](json& f) {
             f["document"]["selection"] = {{"kind", "text"}, {"story", (*ObjectOfKind(f, "story"))["uid"]}, {"start", 0}, {"end", kMax}};
         },
         "text range lies outside its story"},
        {"a table selection past the table",
         [](json& f) {
             f["document"]["selection"] = {{"kind", "table"}, {"table", (*ObjectOfKind(f, "table"))["uid"]}, {"cells", {0, 0, 9, 9}}};
         },
         "table selection lies outside"},
        {"a value of the wrong type", [](json& f) { (*ObjectOfKind(f, "story"))["text"] = 5; }, "object "},
        {"nesting deeper than a document", [](json& f) {
             json deep = json::array();
             for (int i = 0; i < 40; ++i) deep = json::array({deep});
             f["document"]["extra"] = deep;
         },
         "nested too deeply"},
    };
    const int32 open = docs.OpenCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json damaged = good;
        c.damage(damaged);
        const auto file = folder / "damaged.doc";
        std::ofstream(file, std::ios::binary) << damaged.dump(1);
        try {
            docs.Load(file);
            ADD_FAILURE() << "loaded";
        } catch (const host::doc::HostDocError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
        }
        EXPECT_EQ(docs.OpenCount(), open);
    }
}

TEST_F(HostileInputTest, NonFiniteNumbersAreRefusedAtTheEntries)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const int32 open = docs.OpenCount();
    EXPECT_THROW(docs.New("E", inf, 1e308), host::doc::HostDocError);
    EXPECT_THROW(docs.New("E", 100, nan), host::doc::HostDocError);
    EXPECT_EQ(docs.OpenCount(), open);
    const std::string before = docs.Dump();
    EXPECT_THROW(docs.AddGuide(1, PMPoint(nan, 0), PMPoint(inf, 0)), host::doc::HostDocError);
    EXPECT_THROW(docs.AddPolygon(1, {PMPoint(0, 0), PMPoint(1e308 * 10, 5)}), host::doc::HostDocError);
    EXPECT_THROW(docs.SetVisibleArea(PMRect(nan, 0, 100, 100)), host::doc::HostDocError);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(HostileInputTest, TablesLargerThanTheLimitAreRefusedBeforeAnyWork)
{
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "x"));
    const std::string before = docs.Dump();
    host::driver::Tables tables(driver);
    for (const auto& [rows, cols] : {std::pair(1001, 1000), std::pair(2147483647, 2147483647), std::pair(65536, 65536)}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        try {
            tables.Insert(story, 0, rows, cols);
            ADD_FAILURE() << "inserted";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_NE(std::string(e.what()).find("is larger than 1000000 cells"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(HostileInputTest, SpreadsOfMorePagesThanTheLimitAreRefusedBeforeAnyWork)
{
    const std::string before = docs.Dump();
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
    ASSERT_FALSE(saved.empty());
    // Written as a new file is written (not with the temporary file's private permissions).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(file).permissions()), 0666 & ~mask);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A number the file cannot hold (JSON has no NaN): the save fails and the old file stays as it was.
    host::driver::FrontDocument().Edit(rect).strokeWeight = std::nan("");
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
    host::driver::FrontDocument().Edit(rect).strokeWeight = 1;
    EXPECT_THROW(docs.Save(folder / "missing" / "x.doc"), host::doc::HostDocError);
    docs.Save(file);
    EXPECT_NE(Read(file), saved);
    EXPECT_FALSE(docs.IsModified());
}

TEST_F(HostileInputTest, DevicesAndOversizedFilesAreRefusedBeforeTheyAreRead)
{
    const auto folder = Folder("sizes");
    // A sparse file larger than a document file may be: refused by its size, not read.
    const auto huge = folder / "huge.doc";
    std::ofstream(huge).put('{');
    fs::resize_file(huge, (std::uintmax_t{1} << 30) + 1);
    const int32 open = docs.OpenCount();
    for (const fs::path& file : {fs::path("/dev/zero"), huge, folder}) {
        SCOPED_TRACE(file.string());
        try {
            docs.Load(file);
            ADD_FAILURE() << "loaded";
        } catch (const host::doc::HostDocError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(docs.OpenCount(), open);

    // The host's file stream knows the size before anything is read and refuses what is not a regular file.
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(huge)));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Size(), (std::uint64_t{1} << 30) + 1);
    uint8 first[2] = {0, 0};
    EXPECT_EQ(stream->XferByte(first, 1), 1u);
    EXPECT_EQ(first[0], '{');
    stream->Seek(stream->Size() - 1);
    EXPECT_EQ(stream->XferByte(first, 2), 1u);
    EXPECT_EQ(stream->GetStreamState(), kStreamStateEOF);
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(fs::path("/dev/zero"))), nullptr);
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(folder)), nullptr);
    fs::remove(huge);
}

}  // namespace
