// The document reader's own refusals, word for word: the bytes of a file (a NUL byte, bytes after the document,
// bytes that are no text), keys given twice (also as two spellings of one class), and every number it reads at
// its lower and upper bound, the bound itself loading and the value past it refused.
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <sstream>

#include "DocumentFixture.h"
#include "FrontDocument.h"
#include "Tables.h"
#include "document/Document.h"
#include "document/Limits.h"
#include "host/base/WideString.h"
#include "host/styles/StyleIDs.h"

namespace {

using nlohmann::json;

// Reads `text` as a document file, from memory and as a stream: the message of the refusal, the same both
// ways (empty when it loads).
std::string Refusal(const std::string& text)
{
    // Slot 0 takes the message from the read out of memory, slot 1 the one from the stream. Both
    // start empty, and an empty slot is how a load that succeeds is reported.
    std::string said[2];
    for (int stream = 0; stream < 2; ++stream) {
        try {
            std::istringstream in(text);
            // The document itself is dropped at the end of each pass. A test that needs to look at
            // what was loaded calls ReadFile itself.
            const auto doc = stream ? host::doc::Document::ReadFile(in, "read") : host::doc::Document::ReadFile(std::string_view(text), "read");
            said[stream].clear();
        } catch (const host::doc::HostDocError& e) {
            // HostDocError alone counts as a refusal. An exception of another type passes through
            // here and fails the test that called, so a parser's own exception cannot be taken for
            // the reader's words.
            said[stream] = e.what();
        }
    }
    // EXPECT and not ASSERT, since gtest's fatal assertions return without a value and do not
    // compile in a function that returns a string.
    EXPECT_EQ(said[0], said[1]) << "read from memory and as a stream";
    // A refusal may quote bytes of the file, so it is checked to be valid UTF-8 even when the file
    // is not: the byte FF has to come out spelled as \xFF.
    EXPECT_EQ(host::unicode::InvalidUTF8At(said[0]), std::string::npos) << "the message is text";
    return said[0];
}

// Builds one document with a rectangle, a text frame and a table, and keeps its saved form twice:
// as bytes in `text` and parsed in `good`. The tests damage a copy of one or the other and compare
// the outcome of Refusal with the exact words expected.
class DocumentReaderTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
        const UID frame = docs.AddTextFrame(2, PMRect(10, 10, 290, 390), "text");
        // The text belongs to the story and not to the frame, so the story's UID is the one kept;
        // the frame's own UID is not needed after this.
        story = docs.StoryOf(frame);
        table = host::driver::Tables(driver).Insert(story, 0, 2, 2);
        // Taken after the last object is added, so that the saved bytes hold the item, the story
        // and the table that the tests look up.
        text = host::driver::FrontDocument().FileText();
        good = json::parse(text);
        // The undamaged file has to load, or a refusal in a test would say nothing about the
        // damage. A fatal failure in SetUp makes gtest skip the test's body.
        ASSERT_EQ(Refusal(text), "");
    }

    // Returns a reference into the `file` passed in, so that an assignment through it edits that
    // copy and leaves `good` as it is. A UID that is not there throws, which stops an edit from
    // quietly adding keys to the wrong place.
    json& Object(json& file, UID uid)
    {
        for (json& o : file["document"]["objects"]) {
            if (o["uid"] == uid.Get()) return o;
        }
        throw std::runtime_error("no object " + std::to_string(uid.Get()));
    }
    // The place of the object in the file's list.
    std::size_t IndexOf(UID uid)
    {
        // Looks in the undamaged document. The place also holds for an edited copy, because the
        // edits change values within objects and do not add, remove or reorder objects.
        const json& objects = good["document"]["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]["uid"] == uid.Get()) return i;
        }
        throw std::runtime_error("no object " + std::to_string(uid.Get()));
    }
    // How messages name an object whose UID is known. Where the UID is bad or not read yet they
    // give the place in the list instead, as "object [3]".
    std::string Named(UID uid) const { return "object " + std::to_string(uid.Get()); }

    UID item, story, table;
    std::string text;
    json good;
};

// Positions in these messages count bytes from 1, whereas std::string counts from 0, so each
// expected number is an offset plus one. White space after the document is the one addition here
// that loads.
TEST_F(DocumentReaderTest, ANulByteBytesAfterTheDocumentAndBytesThatAreNoTextAreRefusedWhereTheyLie)
{
    // The first byte after the document: for a text of 100 bytes the last is byte 100 and an added
    // one is byte 101.
    const std::string at = std::to_string(text.size() + 1);
    // Offset of the opening quote of the layer's name. The offsets below are counted from it: L is
    // at +1, the space at +6 and the digit at +7.
    const auto layer = text.find("\"Layer 1\"");
    ASSERT_NE(layer, std::string::npos);
    std::string nulInText = text, notText = text;
    // Overwrites the space in the name, at offset +6, which is byte layer + 7 counted from 1. The
    // NUL replaces a byte, so the length stays the same.
    nulInText[layer + 6] = '\0';
    // Five bytes replace the five of "Layer", so nothing behind them moves. "La" stays, and the
    // first byte that is no UTF-8 lies at offset +3, hence byte and column layer + 4 in the
    // refusal.
    notText.replace(layer + 1, 5, "La\xff\xfe\x01");
    const struct {
        const char* name;
        std::string text;
        std::string refusal;
    } cases[] = {
        {"a NUL after the document and bytes after it", text + std::string(1, '\0') + "anything", "not a document file (not JSON at byte " + at + ": a NUL byte)"},
        {"a NUL after the document", text + std::string(1, '\0'), "not a document file (not JSON at byte " + at + ": a NUL byte)"},
        {"a NUL inside a text", nulInText, "not a document file (not JSON at byte " + std::to_string(layer + 7) + ": a NUL byte)"},
        {"a NUL first", std::string(1, '\0') + text, "not a document file (not JSON at byte 1: a NUL byte)"},
        {"white space after the document", text + " \n", ""},
        {"a byte after the document", text + "x",
         "not a document file (not JSON at byte " + at +
             ": parse error at line 2, column 1: syntax error while parsing value - invalid literal; last read: '\"none\"}}}<U+000A>x'; expected "
             "end of input)"},
        {"bytes that are no text", notText,
         "not a document file (not JSON at byte " + std::to_string(layer + 4) +
             ": parse error at line 1, column " + std::to_string(layer + 4) +
             ": syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"La\\xFF')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that fails does not stop the loop; the trace set above tells which one it was.
        EXPECT_EQ(Refusal(c.text), c.refusal);
    }
}

// Where two keys are spelled differently but mean one number, the message names the one read later
// as given twice and the earlier one after "also as". In the cases that go through json the keys
// are saved in sorted order, which decides which is which: "0xABC" sorts before "0xabc", and "01"
// before "1".
TEST_F(DocumentReaderTest, AKeyGivenTwiceIsNamedInTheObjectThatHoldsItAndClassKeysAreComparedAsNumbers)
{
    const std::string strand = "0x" + std::string(host::HexID(kCharAttrStrandBoss.Get())).substr(2);
    // Makes sure that the story has runs under this spelling, since the case below copies them to
    // a second key. Using operator[] on a missing key would add a null instead.
    ASSERT_TRUE(good["document"]["objects"][IndexOf(story)]["strands"].contains(strand));
    // A style's point size, the first class of attributes the file gives.
    const std::string size = "\"" + host::HexID(kTextAttrPointSizeBoss.Get()) + "\":";
    // Searched with quotes and colon, so that the match is a whole key and not part of a value.
    // The offset serves both the case with two spellings and the load in lower case at the end.
    const auto sizeAt = text.find(size);
    ASSERT_NE(sizeAt, std::string::npos);
    // Changes the case of the first hex digit alone: four characters, the quote and "0xF", are
    // replaced by the same with a small f. The length stays the same; the next line checks that
    // the digit was an F.
    const std::string sizeLower = "\"0xf" + size.substr(4);
    ASSERT_EQ(size.substr(0, 4), "\"0xF");
    std::string style;
    for (const json& o : good["document"]["objects"]) {
        // Cuts the quote in front and the quote and colon behind, three characters in all, which
        // leaves the bare key as json knows it.
        if (o.contains("attributes") && o["attributes"].contains(size.substr(1, size.size() - 3))) {
            style = "object " + std::to_string(o["uid"].get<uint32>());
            break;
        }
    }
    const struct {
        const char* name;
        // Edits take the text, because a json object holds a key once and could not carry the same
        // key twice. Two spellings of a number are different strings to json, so those cases may
        // parse, add the key and dump again.
        std::function<void(std::string&)> edit;
        std::string refusal;
    } cases[] = {
        {"a key given twice with another between",
         [&](std::string& s) {
             const std::string uid = "\"uid\":" + std::to_string(item.Get());
             // Another key stands between the two names, so a check that compares neighbouring
             // keys alone would miss the repetition.
             s.insert(s.find(uid) + uid.size(), ",\"name\":\"a\",\"locked\":false,\"name\":\"b\"");
         },
         Named(item) + ": the key \"name\" appears twice"},
        {"a key of the file given twice", [](std::string& s) { s.insert(1, "\"version\":2,"); }, "the file: the key \"version\" appears twice"},
        {"a key that is no plain text given twice",
         [](std::string& s) { s.insert(1, "\"\\u0001\\n\":1,\"\\u0001\\n\":1,"); }, "the file: the key \"\\u0001\\n\" appears twice"},
        {"two spellings of a class in attributes",
         [&](std::string& s) { s.replace(sizeAt, size.size(), size + "\"r:12\"," + sizeLower); },
         style + ": \"attributes\" has the key " + sizeLower.substr(0, sizeLower.size() - 1) + " twice (also as " + size.substr(0, size.size() - 1) + ")"},
        {"two spellings of a strand's class",
         [&](std::string& s) {
             json f = json::parse(s);
             // A leading zero gives the same number in another spelling. It sorts before the
             // original key, so the original is the one reported as given twice.
             Object(f, story)["strands"]["0x0" + strand.substr(2)] = Object(f, story)["strands"][strand];
             s = f.dump();
         },
         Named(story) + ": \"strands\" has the key \"" + strand + "\" twice (also as \"0x0" + strand.substr(2) + "\")"},
        {"two spellings of a plug-in's class",
         [&](std::string& s) {
             json f = json::parse(s);
             Object(f, item)["persist"] = {{"0xABC", "00"}, {"0xabc", "00"}};
             s = f.dump();
         },
         Named(item) + ": \"persist\" has the key \"0xabc\" twice (also as \"0xABC\")"},
        {"two spellings of a keyed number",
         [&](std::string& s) {
             json f = json::parse(s);
             Object(f, item)["keyed"] = {{"1", "00"}, {"01", "00"}};
             s = f.dump();
         },
         Named(item) + ": \"keyed\" has the key \"1\" twice (also as \"01\")"},
        {"two spellings of a row attribute's class",
         [&](std::string& s) {
             json f = json::parse(s);
             // The outer braces make a list holding one object, the attributes of the first row;
             // this is why the refusal says "rowAttributes"[0].
             Object(f, table)["table"]["rowAttributes"] = {{{"0x1", 1}, {"0x01", 2}}};
             s = f.dump();
         },
         Named(table) + ": \"table\": \"rowAttributes\"[0] has the key \"0x1\" twice (also as \"0x01\")"},
        {"a plug-in's class that is no number",
         [&](std::string& s) {
             json f = json::parse(s);
             Object(f, item)["persist"] = {{"0xZZ", "00"}};
             s = f.dump();
         },
         Named(item) + ": \"persist\" has a bad class ID \"0xZZ\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = text;
        c.edit(damaged);
        // An edit that changed nothing would leave the good document under test.
        ASSERT_NE(damaged, text);
        EXPECT_EQ(Refusal(damaged), c.refusal);
    }

    // One spelling of a class, in any case, loads as that class and is saved as the host spells it.
    std::string lower = text;
    lower.replace(sizeAt, size.size(), sizeLower);
    // Read directly and not through Refusal, because the loaded document is needed to compare what
    // it would save.
    const auto doc = host::doc::Document::ReadFile(std::string_view(lower), "lower");
    EXPECT_EQ(doc->FileText(), text);
}

// Starts from the parsed document and changes one number at a time. An empty refusal in the table
// means that the value is still within its bounds and the file loads.
TEST_F(DocumentReaderTest, EveryNumberLoadsAtItsBoundsAndIsRefusedPastThemInSoManyWords)
{
    // Held in 64 bits so that one below the minimum and one above the maximum can be formed
    // without overflow: 2147483647 + 1 gives 2147483648.
    const std::int64_t int32Min = std::numeric_limits<int32>::min(), int32Max = std::numeric_limits<int32>::max();
    const std::uint64_t uidMax = std::numeric_limits<uint32>::max();
    const uint32 uids = host::doc::kMaxDocumentUIDs;
    // The file's nextUID is its lower bound: one past its highest UID.
    const std::uint64_t next = good["nextUID"].get<std::uint64_t>();
    std::uint64_t highest = 0;
    for (const json& o : good["document"]["objects"]) highest = std::max(highest, o["uid"].get<std::uint64_t>());
    // The case that lowers nextUID by one relies on this: the value then equals the highest UID in
    // use, which is refused as out of range.
    ASSERT_EQ(next, highest + 1);
    const std::string strand = "0x" + std::string(host::HexID(kCharAttrStrandBoss.Get())).substr(2);
    const std::string int32Words = " is not a whole number from -2147483648 to 2147483647";
    const std::string uidWords = " is not a whole number from 0 to 4294967295";
    // An object whose own "uid" is bad cannot be named by it, so those refusals give its place in
    // the list.
    const std::string index = "object [" + std::to_string(IndexOf(item)) + "]";
    // A run is read before its object's "uid" (the keys come in order): it is named by the object's place.
    const std::string storyIndex = "object [" + std::to_string(IndexOf(story)) + "]";
    // Arrays nested in a key of an object the reader keeps (and does not use): `depth` of them.
    const auto nested = [](int depth) {
        json v = 1;
        // Wraps the value once per pass: a depth of 2 gives [[1]]. json::array is spelled out
        // because plain braces may be taken as a copy of the value instead of a list around it.
        for (int i = 0; i < depth; ++i) v = json::array({v});
        return v;
    };
    // The path in the refusal for 13 nested arrays. The key x is the first array and eleven steps
    // of [0] lead to the twelfth, so the message names the array that holds the one too deep.
    const std::string deepest = Named(item) + ".x" + [] {
        std::string path;
        for (int i = 0; i < 11; ++i) path += "[0]";
        return path;
    }();
    // A number can be refused at two stages. One that does not fit its type gets the words about a
    // whole number and its range, such as nextUID at 4294967296; one that fits but breaks a rule
    // of the document gets a message of its own, such as nextUID one past the limit. An object's
    // UID must lie below nextUID, so nextUID may equal the limit while a UID may reach just one
    // less.
    const struct {
        const char* name;
        std::function<void(json&)> edit;
        std::string refusal;  // empty: loads
    } cases[] = {
        {"uid 0", [&](json& f) { Object(f, item)["uid"] = 0; }, index + ": \"uid\" is not a whole number from 1 to " + std::to_string(uids - 1)},
        {"uid at the limit", [&](json& f) { Object(f, item)["uid"] = uids; },
         index + ": \"uid\" is not a whole number from 1 to " + std::to_string(uids - 1)},
        {"nextUID at the highest UID", [&](json& f) { f["nextUID"] = next - 1; }, "UID " + std::to_string(next - 1) + " out of range"},
        {"nextUID at the limit", [&](json& f) { f["nextUID"] = uids; }, ""},
        {"nextUID past the limit", [&](json& f) { f["nextUID"] = uids + 1; },
         "nextUID " + std::to_string(uids + 1) + " is outside 1 to " + std::to_string(uids)},
        {"nextUID 0", [&](json& f) { f["nextUID"] = 0; }, "nextUID 0 is outside 1 to " + std::to_string(uids)},
        {"nextUID past 32 bits", [&](json& f) { f["nextUID"] = uidMax + 1; }, "the file: \"nextUID\"" + uidWords},
        {"the oldest version", [&](json& f) { f["version"] = 1; }, ""},
        {"a version before the oldest", [&](json& f) { f["version"] = 0; }, "unsupported document version"},
        {"a version after this one", [&](json& f) { f["version"] = 3; }, "unsupported document version"},
        {"a UID of 0 (none)", [&](json& f) { Object(f, item)["objectStyle"] = 0; }, ""},
        {"a UID below 0", [&](json& f) { Object(f, item)["objectStyle"] = -1; }, Named(item) + ": \"objectStyle\"" + uidWords},
        {"a UID past 32 bits", [&](json& f) { Object(f, item)["objectStyle"] = uidMax + 1; }, Named(item) + ": \"objectStyle\"" + uidWords},
        {"a UID in a list past 32 bits", [&](json& f) { Object(f, story)["frames"][0] = uidMax + 1; },
         Named(story) + ": \"frames\"[0]" + uidWords},
        {"a thread's length below int32", [&](json& f) { Object(f, story)["threads"][0]["length"] = int32Min - 1; },
         Named(story) + ": \"threads\"[0]: \"length\"" + int32Words},
        {"a thread's length past int32", [&](json& f) { Object(f, story)["threads"][0]["length"] = int32Max + 1; },
         Named(story) + ": \"threads\"[0]: \"length\"" + int32Words},
        {"a run's length past int32", [&](json& f) { Object(f, story)["strands"][strand][0]["length"] = int32Max + 1; },
         storyIndex + ": \"strands\"." + strand + "[0]: \"length\"" + int32Words},
        {"a run's style below 0", [&](json& f) { Object(f, story)["strands"][strand][0]["style"] = -1; },
         storyIndex + ": \"strands\"." + strand + "[0]: \"style\"" + uidWords},
        {"keyed numbers at the bounds of int32",
         [&](json& f) { Object(f, item)["keyed"] = {{std::to_string(int32Min), "00"}, {std::to_string(int32Max), "0102"}}; }, ""},
        {"a keyed number past int32", [&](json& f) { Object(f, item)["keyed"] = {{std::to_string(int32Max + 1), "00"}}; },
         Named(item) + ": \"keyed\" has a bad key \"2147483648\" (a whole number is expected)"},
        {"a keyed number below int32", [&](json& f) { Object(f, item)["keyed"] = {{std::to_string(int32Min - 1), "00"}}; },
         Named(item) + ": \"keyed\" has a bad key \"-2147483649\" (a whole number is expected)"},
        {"a plug-in's classes at the bounds", [&](json& f) { Object(f, item)["persist"] = {{"0x0", "00"}, {"0xFFFFFFFF", "00"}}; }, ""},
        {"a plug-in's class past 32 bits", [&](json& f) { Object(f, item)["persist"] = {{"0x100000000", "00"}}; },
         Named(item) + ": \"persist\" has a bad class ID \"0x100000000\""},
        {"a stroke weight at its bounds", [&](json& f) { Object(f, item)["strokeWeight"] = 1000; }, ""},
        {"a stroke weight of 0", [&](json& f) { Object(f, item)["strokeWeight"] = 0; }, ""},
        {"nesting at the limit", [&](json& f) { Object(f, item)["x"] = nested(12); }, ""},
        {"nesting past the limit", [&](json& f) { Object(f, item)["x"] = nested(13); },
         deepest + ": nested too deeply for a document file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the edits do not add up.
        json damaged = good;
        c.edit(damaged);
        // Matters most for the cases expected to load: an edit without effect would pass them
        // without testing the bound.
        ASSERT_NE(damaged, good);
        EXPECT_EQ(Refusal(damaged.dump()), c.refusal);
    }
}

}  // namespace
