// Reading a document file as it streams in: the JSON is parsed event by event (JsonReader.h), nesting is limited
// while it is read, each object of the document is built as a small value of the reader's own (freed without
// taking memory), turned into its record and dropped, and the runs of a story's strands are read from the events
// straight into the strand, building no value. The whole file is never held as one value. What was read is
// then checked as strictly as the entry steps check what they make; a refused file makes nothing.
#include <nlohmann/json.hpp>

#include <istream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "Document.h"
#include "DocumentChecks.h"
#include "Index.h"
#include "JsonReader.h"
#include "Limits.h"
#include "PersistFormat.h"
#include "core/Application.h"
#include "host/document/DocumentIDs.h"
#include "host/document/FootnoteIDs.h"
#include "host/document/IGuideData.h"
#include "host/base/WideString.h"
#include "StyleModel.h"

namespace host::doc {

namespace {

using jsonread::FileBytes;
using jsonread::JsonQuoted;
using jsonread::Node;
using jsonread::Quoted;
using jsonread::RunFields;
using jsonread::StreamedJson;

// ---- Typed values, refused by name ----

// The fields of one JSON object, each read as the type it must have (a list of UIDs is an array of whole
// numbers: `{}` or `true` in its place is refused, not read as nothing or as 1).
class Fields {
public:
    // Keeps a reference to the node, not a copy, so the node has to outlive the Fields; `where` is
    // copied and stands at the front of each refusal made through Fail.
    Fields(const Node& object, std::string where) : fObject(object), fWhere(std::move(where))
    {
        if (!object.IsObject()) throw HostDocError(fWhere + " is not a JSON object");
    }
    const std::string& Where() const { return fWhere; }

    // Throws in every case and is marked noreturn, so callers use the checked value right after it
    // without a branch of their own. With fWhere "object 12" and field "\"uid\"" the text becomes:
    // object 12: "uid" is missing.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const
    {
        throw HostDocError(fWhere + ": " + field + " " + problem);
    }
    const Node* Find(const char* key) const { return fObject.Find(key); }
    const Node& Need(const char* key) const
    {
        const Node* v = Find(key);
        if (!v) Fail(Quoted(key), "is missing");
        return *v;
    }

    // Takes a number only when it lies in [lo, hi], so callers can narrow the result to their own
    // type. `hi` must not be negative, because it is compared as unsigned in the first branch.
    std::int64_t WholeOf(const Node& v, std::int64_t lo, std::int64_t hi, const std::string& field) const
    {
        // An unsigned value is compared as unsigned, so one above INT64_MAX is refused instead of
        // turning negative in the cast. A negative `lo` is never cast: INT32_MIN would become
        // 18446744071562067968 and refuse each small number.
        if (v.IsUnsigned() && v.Unsigned() <= static_cast<std::uint64_t>(hi) && (lo <= 0 || v.Unsigned() >= static_cast<std::uint64_t>(lo))) {
            return static_cast<std::int64_t>(v.Unsigned());
        }
        // Signed values, such as -5, come here. An unsigned value that failed the test above is
        // kept out, so it goes on to the refusal.
        if (v.IsWhole() && !v.IsUnsigned() && v.Integer() >= lo && v.Integer() <= hi) return v.Integer();
        Fail(field, "is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    // The range is that of uint32, so the cast loses nothing. Zero is accepted, and whether an
    // object with this UID exists is not looked at here.
    UID UidOf(const Node& v, const std::string& field) const { return UID(static_cast<uint32>(WholeOf(v, 0, UINT32_MAX, field))); }
    double RealOf(const Node& v, const NumberRange& range, const std::string& field) const
    {
        if (!v.IsNumber()) Fail(field, "is not a number");
        const double x = v.Real();
        // Refusal gives the reason as text, empty when the number is accepted; that text becomes
        // the end of the message.
        if (const std::string refusal = range.Refusal(x); !refusal.empty()) Fail(field, refusal);
        return x;
    }
    std::string TextOf(const Node& v, const std::string& field) const
    {
        if (!v.IsString()) Fail(field, "is not a string");
        return v.Text();
    }
    // An attribute value in its text form ("i:12", "r:10.5", "s:text", "u:42"), the entry `key` of the object
    // `list` (the field is named only when it is refused).
    styles::AttrValue ValueOf(const Node& v, const char* list, const std::string& key) const
    {
        if (!v.IsString()) Fail(Quoted(list) + "." + key, "is not a string");
        auto value = styles::DecodeValue(v.Text());
        if (!value) Fail(Quoted(list) + "." + key, "is " + JsonQuoted(v.Text()) + ", which is no value");
        return std::move(*value);
    }
    // Returns the node it was given once its type is checked, so it can be wrapped around Need or
    // an index; ObjectOf works the same way.
    const Node& ArrayOf(const Node& v, const std::string& field) const
    {
        if (!v.IsArray()) Fail(field, "is not a list");
        return v;
    }
    const Node& ObjectOf(const Node& v, const std::string& field) const
    {
        if (!v.IsObject()) Fail(field, "is not a JSON object");
        return v;
    }

    // The getters from here on treat a missing key as the default, but a key that is there with
    // the wrong type is refused, not defaulted.
    UID Uid(const char* key) const
    {
        const Node* v = Find(key);
        return v ? UidOf(*v, Quoted(key)) : UID();
    }
    std::vector<UID> Uids(const char* key) const
    {
        std::vector<UID> out;
        const Node* v = Find(key);
        if (!v) return out;
        ArrayOf(*v, Quoted(key));
        out.reserve(v->Size());
        // The position is part of the field name, so a bad third entry of "children" is reported
        // as "children"[2].
        for (std::size_t i = 0; i < v->Size(); ++i) out.push_back(UidOf((*v)[i], Quoted(key) + "[" + std::to_string(i) + "]"));
        return out;
    }
    // The default bounds match int32; a caller that passes wider ones would lose bits in the cast.
    // The fallback is returned as it is, without a range check.
    int32 Int(const char* key, int32 fallback, std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) const
    {
        const Node* v = Find(key);
        return v ? static_cast<int32>(WholeOf(*v, lo, hi, Quoted(key))) : fallback;
    }
    // The range applies to a number from the file alone; the fallback is not held against it.
    double Real(const char* key, double fallback, const NumberRange& range = kFiniteRange) const
    {
        const Node* v = Find(key);
        return v ? RealOf(*v, range, Quoted(key)) : fallback;
    }
    bool Bool(const char* key, bool fallback) const
    {
        const Node* v = Find(key);
        if (!v) return fallback;
        if (!v->IsBoolean()) Fail(Quoted(key), "is not true or false");
        return v->Boolean();
    }
    std::string Text(const char* key, const std::string& fallback = "") const
    {
        const Node* v = Find(key);
        return v ? TextOf(*v, Quoted(key)) : fallback;
    }
    // Null means that the key is missing and nothing else, since a value of another type throws.
    // The pointer goes into the object that the Fields refers to and lives as long as that object.
    const Node* Array(const char* key) const
    {
        const Node* v = Find(key);
        return v ? &ArrayOf(*v, Quoted(key)) : nullptr;
    }
    const Node* Object(const char* key) const
    {
        const Node* v = Find(key);
        return v ? &ObjectOf(*v, Quoted(key)) : nullptr;
    }
    std::vector<double> Reals(const char* key, const NumberRange& range) const
    {
        std::vector<double> out;
        const Node* v = Array(key);
        if (!v) return out;
        out.reserve(v->Size());
        for (std::size_t i = 0; i < v->Size(); ++i) out.push_back(RealOf((*v)[i], range, Quoted(key) + "[" + std::to_string(i) + "]"));
        return out;
    }
    // A list of exactly `n` finite numbers.
    std::vector<double> Numbers(const Node& v, std::size_t n, const std::string& field) const
    {
        ArrayOf(v, field);
        // The count is checked before any number is read, so callers may index the result up to n
        // - 1 without a test: a "matrix" of five numbers stops here.
        if (v.Size() != n) Fail(field, "does not have " + std::to_string(n) + " numbers");
        std::vector<double> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back(RealOf(v[i], kFiniteRange, field + "[" + std::to_string(i) + "]"));
        return out;
    }

private:
    const Node& fObject;
    std::string fWhere;
};

// Turns a hex text into bytes. Unhex is handed the text alone, so what it refuses is thrown again
// with the object and the field in front.
std::vector<uint8> UnhexField(const Fields& f, const Node& v, const std::string& field)
{
    try {
        return Unhex(f.TextOf(v, field));
    } catch (const HostDocError& e) {
        f.Fail(field, e.what());
    }
}

// A whole number written whole in the given base and lying in [lo, hi]; nothing otherwise.
std::optional<long long> WholeIn(const std::string& text, int base, long long lo, long long hi)
{
    std::size_t used = 0;
    long long value = 0;
    try {
        // stoll stops at the first character it can't use and reports where: "12ab" in base 10
        // gives 12 with `used` 2, which is not the size 4, so it is refused below. Text with no
        // number, or one too large for long long, throws and gives nothing. In base 16 a leading
        // 0x and either letter case are accepted, so one number can have several spellings.
        value = std::stoll(text, &used, base);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used == 0 || used != text.size() || value < lo || value > hi) return std::nullopt;
    return value;
}

// The upper bound is the largest uint32, so the cast keeps the number whole, and "-1" is refused
// rather than wrapped. The message names no object; callers add the place.
ClassID ParseClass(const std::string& text)
{
    const std::optional<long long> value = WholeIn(text, 16, 0, 0xFFFFFFFFll);
    if (!value) throw HostDocError("bad class ID \"" + text + "\"");
    return ClassID(static_cast<uint32>(*value));
}

// Gives the class as a plain uint32, the key type of the maps for strands, overrides, persist and
// attributes.
uint32 ReadHexKey(const std::string& text) { return ParseClass(text).Get(); }

// A decimal key of the "keyed" table: an int32 written whole.
int32 ReadDecimalKey(const std::string& text)
{
    const std::optional<long long> value = WholeIn(text, 10, INT32_MIN, INT32_MAX);
    if (!value) throw HostDocError("bad key \"" + text + "\" (a whole number is expected)");
    return static_cast<int32>(*value);
}

// The keys of an object that name classes (or, in "keyed", numbers) are read as numbers: a key read as the number
// of another key of the same object ("0x2e4d3a" beside "0x2E4D3A") is that key given twice. `seen` holds what was
// read before, `members` the (key, value) pairs of the object in the order they are read; the problem names both
// spellings of the key, empty when the key is the first of its number.
template <class Map, class Members, class Read>
std::string RepeatedKey(const Map& seen, typename Map::key_type number, const Members& members, const std::string& key, const Read& read)
{
    // The usual case ends here with one lookup. The other spelling is searched for only once a
    // repeat is certain, by reading the earlier keys again; they were read before without a
    // refusal, so `read` does not throw on them now.
    if (!seen.contains(number)) return {};
    std::string other;
    for (const auto& member : members) {
        // Members from the refused key onward are not looked at, so the spelling named is one that
        // was read before it.
        if (member.first == key) break;
        if (static_cast<typename Map::key_type>(read(member.first)) == number) other = member.first;
    }
    return "has the key " + JsonQuoted(key) + " twice (also as " + JsonQuoted(other) + ")";
}

// A key of the object `field` of `f` read as a number by `read` (ReadHexKey, ReadDecimalKey): refused naming the
// object and the field when it is none, or when it repeats a key read before it (`seen` holds their numbers).
template <class Map, class Read>
typename Map::key_type NumberedKey(const Fields& f, const std::string& field, const Node& object, const std::string& key, const Map& seen,
                                   const Read& read)
{
    typename Map::key_type number{};
    try {
        // The refusal of `read` starts with "bad", so "has a " makes a sentence of it, such as:
        // object 12: "keyed" has a bad key "x" (a whole number is expected).
        number = static_cast<typename Map::key_type>(read(key));
    } catch (const HostDocError& e) {
        f.Fail(field, std::string("has a ") + e.what());
    }
    // Only looks the number up and does not record it: the caller has to add it to `seen` before
    // it reads the next key, or a repeat would go unnoticed.
    if (const std::string repeat = RepeatedKey(seen, number, object.MembersOf(), key, read); !repeat.empty()) f.Fail(field, repeat);
    return number;
}

Kind ReadKind(const std::string& name)
{
    // A kind is recognised by comparing the text with KindName of each kind listed here. A kind
    // left out of this list is refused as unknown, even if KindName has a name for it.
    for (Kind k : {Kind::Document, Kind::Spread, Kind::MasterSpread, Kind::Page, Kind::Layer, Kind::SpreadLayer,
                   Kind::PageItem, Kind::Story, Kind::Style, Kind::StyleGroup, Kind::Swatch, Kind::ColorGroup, Kind::Index,
                   Kind::Topic, Kind::PageEntry, Kind::FontFamily, Kind::Table, Kind::Footnote}) {
        if (name == KindName(k)) return k;
    }
    throw HostDocError("unknown kind \"" + name + "\"");
}

PMMatrix ReadMatrix(const Fields& f, const Node& v)
{
    // Exactly six numbers are required, and they fill the matrix in the order of the file.
    const auto n = f.Numbers(v, 6, "\"matrix\"");
    return {n[0], n[1], n[2], n[3], n[4], n[5]};
}

PMRect ReadRect(const Fields& f, const Node& v, const char* key)
{
    const auto n = f.Numbers(v, 4, Quoted(key));
    return {n[0], n[1], n[2], n[3]};
}

// A run of a strand: {"length", "style", "overrides"} (overrides left out when there are none), read by the
// reader's RunReader from the parser's events; a run that is not an object is refused by name.
void RefuseRun(const Node& v)
{
    // The message starts with a space because Take puts the name of the run directly in front of
    // it.
    if (!v.IsObject()) throw HostDocError(" is not a JSON object");
}

}  // namespace

// Builds the document from the streamed file; a friend of Document through its static reader.
class DocumentFileReader {
public:
    explicit DocumentFileReader(const std::string& name) : fDoc(new Document(name, PMRect()))
    {
        // Replaces what the constructor of Document set up with a default state, so that the
        // records of the file go in at their own UIDs.
        fDoc->fState = State{};
        // May be null: ReadObject then skips the check that a class is known to the application's
        // model.
        fApp = Application::Current();
    }

    // Records are made while the parser runs, and Finish adds the root and the selection and
    // checks the whole. The document is moved out at the end, so a reader serves for one file; if
    // anything throws, the document is still owned by the reader and goes with it.
    std::unique_ptr<Document> Read(FileBytes& bytes)
    {
        // The parser calls back for four things: an array element that is complete (Take), whether
        // a key's value is wanted (Keep), whether the current array holds runs (InRuns), and a run
        // that is complete (TakeRun).
        StreamedJson sax([this](const auto& levels, Node& element) { return Take(levels, element); },
                         [](const auto& levels, const std::string& key) { return Keep(levels, key); },
                         [](const auto& levels) { return InRuns(levels); },
                         [this](const auto& levels, RunFields& run) { TakeRun(levels, run); });
        try {
            sax.Parse(bytes);
        } catch (const HostDocError&) {
            // These refusals already name their place and pass unchanged; only errors of the JSON
            // library below get the parser's position put in front.
            throw;
        } catch (const nlohmann::json::exception& e) {
            throw HostDocError(sax.Where() + ": " + e.what());
        }
        // Comes after the parse because JSON keys have no fixed order: "version" or "nextUID" may
        // stand after "document", so objects are read before the format is known to be right.
        Finish(sax.Result());
        return std::move(fDoc);
    }

private:
    using Levels = StreamedJson::Levels;

    // The file's top level and the document object hold only what a document file holds; anything else is
    // skipped unread (a huge value there costs no memory).
    static bool Keep(const Levels& levels, const std::string& key)
    {
        static const std::set<std::string> top = {"format", "version", "nextUID", "document"};
        static const std::set<std::string> document = {"objects", "root", "selection"};
        // With one level open the key belongs to the file itself; with two, under "document", to
        // the document object. Deeper keys are kept, so a new key at one of these two levels must
        // be added to its set or it will not reach Finish.
        if (levels.size() == 1) return top.contains(key);
        if (levels.size() == 2 && levels[0].key == "document") return document.contains(key);
        return true;
    }

    // Level 0 is the file, level 1 the document object and level 2 the array of objects; `key` at
    // a level is the member being read there. Deeper positions inside an object match too, so
    // callers test the depth themselves.
    static bool InObjects(const Levels& levels)
    {
        return levels.size() >= 3 && levels[0].key == "document" && levels[1].value.IsObject() && levels[1].key == "objects" &&
               levels[2].value.IsArray();
    }

    // The array being read holds the runs of a strand of the object being read: objects[i].Lists().strands.<class>.
    static bool InRuns(const Levels& levels)
    {
        // Level 3 is the object, level 4 its "strands" and level 5 the array, whose class key is
        // levels[4].key. The depth must be exactly six, so an array nested inside a run does not
        // count as a list of runs.
        return levels.size() == 6 && InObjects(levels) && levels[3].value.IsObject() && levels[3].key == "strands" &&
               levels[4].value.IsObject() && levels[5].value.IsArray();
    }

    // Returns true when the element has been used up here, and false when it is to stay part of
    // its parent, as the points of a path do until their object is complete.
    bool Take(const Levels& levels, Node& element)
    {
        if (levels.size() == 3 && InObjects(levels)) {
            ReadObject(element);
            // ReadObject has to run first because it takes the strands from fRuns. Without the
            // clearing, a strand of the next object under the same class key would go on where
            // this one ended.
            fRuns.clear();
            // Points into fRuns, whose entries are gone after the clearing.
            fStrand = nullptr;
            return true;
        }
        // An element of a strand that is no object (objects are read as runs).
        if (InRuns(levels)) {
            try {
                RefuseRun(element);
            } catch (const HostDocError& e) {
                throw HostDocError(RunName(levels) + e.what());
            }
        }
        return false;
    }

    // Where a run lies, named only when it is refused: a book holds a million runs.
    static std::string RunName(const Levels& levels)
    {
        // Gives, for example: object 12: "strands".1A[3], for the run at index 3 of the strand
        // under the key 1A.
        return ObjectName(levels) + ": \"strands\"." + levels[4].key + "[" + std::to_string(levels[5].count) + "]";
    }

    // Checks one run and appends it to its strand. The overrides come in one of two forms: as
    // pairs of texts, which OverridesOf can look up as a set, or as a JSON value, which is checked
    // member by member here.
    void TakeRun(const Levels& levels, RunFields& run)
    {
        // Throws whenever it is called; the helpers that are given it rely on that and go on as if
        // the value were good.
        const auto refuse = [&](const std::string& field, const std::string& problem) {
            throw HostDocError(RunName(levels) + ": " + field + " " + problem);
        };
        Overrides overrides;
        if (run.pairsRead) {
            overrides = OverridesOf(run, refuse);
        } else if (run.hasOverrides) {
            if (!run.overrides.IsObject()) refuse("\"overrides\"", "is not a JSON object");
            OverrideMap map;
            for (const auto& [key, value] : run.overrides.MembersOf()) {
                if (!value.IsString()) refuse("\"overrides\"." + key, "is not a string");
                const uint32 cls = RunOverrideClass(key, refuse);
                // Must come before the emplace, which would keep the first value and drop the
                // second without a word.
                if (const std::string repeat = RepeatedKey(map, cls, run.overrides.MembersOf(), key, ReadHexKey); !repeat.empty()) refuse("\"overrides\"", repeat);
                map.emplace(cls, RunOverrideValue(key, value.Text(), refuse));
            }
            overrides = Overrides::Intern(map);
        }
        const auto whole = [&](const Node& v, std::int64_t lo, std::int64_t hi, const char* field) {
            // The short way for the usual number, without a test against `lo`: right only because
            // both calls below pass a lower bound of zero or less. A positive `lo` would need its
            // own test here.
            if (v.IsUnsigned() && v.Unsigned() <= static_cast<std::uint64_t>(hi)) return static_cast<std::int64_t>(v.Unsigned());
            try {
                // Borrows WholeOf with an empty place, so its message starts with ": " and the
                // field, and the name of the run fits directly in front. The name is built only on
                // refusal.
                return Fields(fRunFields, std::string()).WholeOf(v, lo, hi, field);
            } catch (const HostDocError& e) {
                throw HostDocError(RunName(levels) + e.what());
            }
        };
        // A missing length is read as 0 and a missing style as a default UID. The bounds here are
        // those of the types alone.
        const int32 length = run.hasLength ? static_cast<int32>(whole(run.length, INT32_MIN, INT32_MAX, "\"length\"")) : 0;
        const UID style = run.hasStyle ? UID(static_cast<uint32>(whole(run.style, 0, UINT32_MAX, "\"style\""))) : UID();
        // The runs go straight into the strand's list, leaf by leaf; the strand of the run before is the usual one.
        const std::string& cls = levels[4].key;
        // Runs arrive strand by strand, so comparing the key usually saves the map lookup. The
        // pointer stays good while other strands are added, since entries of a std::map do not
        // move; Take resets it when the object ends.
        if (!fStrand || fStrandKey != cls) {
            fStrand = &fRuns.try_emplace(cls).first->second;
            fStrandKey = cls;
        }
        // Runs are appended in the order of the file, which becomes their order in the strand.
        fStrand->Append(Run{length, style, overrides});
    }

    // Reads the key of an override as a class and reports a bad one through `refuse`, so the
    // message names the run.
    template <class Refuse>
    static uint32 RunOverrideClass(const std::string& key, const Refuse& refuse)
    {
        try {
            return ReadHexKey(key);
        } catch (const HostDocError& e) {
            refuse("\"overrides\"", std::string("has a ") + e.what());
        }
        // Not reached with a `refuse` that throws, as TakeRun's does; a return is still needed
        // because nothing tells the compiler so.
        return 0;
    }

    // `refuse` must not return: the line after it takes the value out of an optional that would be
    // empty.
    template <class Refuse>
    static styles::AttrValue RunOverrideValue(const std::string& key, const std::string& text, const Refuse& refuse)
    {
        auto value = styles::DecodeValue(text);
        if (!value) refuse("\"overrides\"." + key, "is " + JsonQuoted(text) + ", which is no value");
        return std::move(*value);
    }

    // A run's overrides read as texts: runs share a few sets, each made once from its text (the classes in the
    // order of their keys as text, as a JSON object reads; two spellings of one class are refused).
    template <class Refuse>
    Overrides OverridesOf(const RunFields& run, const Refuse& refuse)
    {
        // One buffer is used again for each run, so building the lookup text seldom needs new
        // memory.
        fOverridesText.clear();
        for (std::size_t i = 0; i < run.pairCount; ++i) {
            fOverridesText += run.pairs[i].first;
            // The zero characters keep the parts apart: key "1" with value "23" would otherwise
            // give the same text as key "12" with value "3".
            fOverridesText.push_back('\0');
            fOverridesText += run.pairs[i].second;
            fOverridesText.push_back('\0');
        }
        // Only sets that passed the checks below are stored, so a hit needs none of them again.
        // The text follows the order of the file: the same overrides in another order miss here
        // and are worked out once more.
        if (const auto known = fOverrideSets.find(fOverridesText); known != fOverrideSets.end()) return known->second;
        std::vector<const std::pair<std::string, std::string>*> sorted;
        // Only the first pairCount entries of `pairs` belong to this run. Pointers are sorted, so
        // no text is copied.
        for (std::size_t i = 0; i < run.pairCount; ++i) sorted.push_back(&run.pairs[i]);
        std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        OverrideMap map;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const uint32 cls = RunOverrideClass(sorted[i]->first, refuse);
            if (map.contains(cls)) {
                std::vector<std::pair<std::string, std::string>> before;
                // RepeatedKey looks for the other spelling among the keys it is given, so it gets
                // just those already in the map; the copies are made only for a run that is
                // refused.
                for (std::size_t k = 0; k < i; ++k) before.push_back(*sorted[k]);
                refuse("\"overrides\"", RepeatedKey(map, cls, before, sorted[i]->first, ReadHexKey));
            }
            map.emplace(cls, RunOverrideValue(sorted[i]->first, sorted[i]->second, refuse));
        }
        const Overrides set = Overrides::Intern(map);
        // Emptied before the insertion, so the newest set stays. This store only saves work: a set
        // dropped from it is made again from its text when a run next brings it.
        if (fOverrideSets.size() >= kOverrideSetsKept) fOverrideSets.clear();
        // The text is copied as the key, which leaves the buffer free for the next run.
        fOverrideSets.emplace(fOverridesText, set);
        return set;
    }

    // The runs may stand before "uid" in the file, and the object then has no number yet; its
    // position in the array is used, as in: object [3]. Needs an object open at level 3.
    static std::string ObjectName(const Levels& levels)
    {
        const Node* uid = levels[3].value.Find("uid");
        return uid && uid->IsUnsigned() ? "object " + std::to_string(uid->Unsigned()) : "object [" + std::to_string(levels[2].count) + "]";
    }

    void ReadObject(const Node& o)
    {
        // Names the object by position until its UID is read; the count goes up with each element
        // of "objects", so it matches the position in the array.
        const std::string index = "object [" + std::to_string(fObjects++) + "]";
        if (!o.IsObject()) throw HostDocError(index + " is not a JSON object");
        const Fields first(o, index);
        // Zero is refused, and the upper bound also limits how far the table of records can grow
        // below: one large UID cannot ask for more than kMaxDocumentUIDs slots.
        const uint32 raw = static_cast<uint32>(first.WholeOf(first.Need("uid"), 1, kMaxDocumentUIDs - 1, "\"uid\""));
        const Fields f(o, "object " + std::to_string(raw));
        auto& records = fDoc->fState.records;
        // Objects may come in any order of UID. If UID 7 comes first, slots up to 7 are made and
        // those before it stay empty until their own object arrives; a slot already filled means a
        // repeated UID.
        if (raw >= records.size()) records.resize(std::size_t{raw} + 1);
        if (records[raw]) throw HostDocError("UID " + std::to_string(raw) + " used twice");
        // Finish holds this against nextUID, which may stand later in the file.
        fHighest = std::max(fHighest, raw);

        auto r = MakeRecord();
        // The fields are read first: what they refuse names the object already.
        const std::string kind = f.TextOf(f.Need("kind"), "\"kind\"");
        const std::string cls = f.TextOf(f.Need("class"), "\"class\"");
        // ReadKind and ParseClass know only the text, so the name of the object is added to what
        // they refuse.
        try {
            r->kind = ReadKind(kind);
            r->cls = ParseClass(cls);
        } catch (const HostDocError& e) {
            throw HostDocError(f.Where() + ": " + e.what());
        }
        if (fApp && !fApp->Model().IsValidClass(r->cls)) throw HostDocError(f.Where() + " has unknown class " + HexID(r->cls.Get()));
        // UIDs are stored as plain numbers here. The object named may come later in the file, so
        // links cannot be followed until all objects are read.
        r->parent = f.Uid("parent");
        r->children = f.Uids("children");
        r->name = f.Text("name");
        r->locked = f.Bool("locked", false);
        r->visible = f.Bool("visible", true);
        if (const Node* m = f.Find("matrix")) r->EditGeometry().matrix = ReadMatrix(f, *m);
        if (const Node* paths = f.Array("paths")) {
            for (std::size_t i = 0; i < paths->Size(); ++i) {
                const std::string at = "\"paths\"[" + std::to_string(i) + "]";
                const Fields p(f.ObjectOf((*paths)[i], at), f.Where() + ": " + at);
                Path path;
                path.closed = p.Bool("closed", true);
                // A path must have "points", though the list may be empty, while "closed" may be
                // left out and then counts as true.
                const Node& points = p.ArrayOf(p.Need("points"), "\"points\"");
                for (std::size_t k = 0; k < points.Size(); ++k) {
                    const std::string field = "\"points\"[" + std::to_string(k) + "]";
                    const Node& pt = p.ArrayOf(points[k], field);
                    // Two numbers give a point made from one position, six give one made from
                    // three positions in the order of the file. A list of any other length, say
                    // three, is refused by the call for six, whose field text mentions both forms.
                    if (pt.Size() == 2) {
                        const auto n = p.Numbers(pt, 2, field);
                        path.points.emplace_back(PMPoint(n[0], n[1]));
                    } else {
                        const auto n = p.Numbers(pt, 6, field + " (two or six numbers)");
                        path.points.emplace_back(PMPoint(n[0], n[1]), PMPoint(n[2], n[3]), PMPoint(n[4], n[5]));
                    }
                }
                r->EditGeometry().paths.push_back(std::move(path));
            }
        }
        if (const Node* b = f.Find("bounds")) r->EditGeometry().bounds = ReadRect(f, *b, "bounds");
        r->EditGeometry().fill = f.Text("fill", "none");
        r->EditGeometry().stroke = f.Text("stroke", "none");
        r->EditGeometry().strokeWeight = f.Real("strokeWeight", 0.0, kStrokeWeightRange);
        r->story = f.Uid("story");
        r->columns = static_cast<int32>(f.Real("columns", 1.0, kFrameColumnsRange));
        r->gutter = f.Real("gutter", 12.0, kGutterRange);
        r->vertical = f.Bool("vertical", false);
        if (const Node* text = f.Find("text")) r->EditLists().text = host::unicode::DecodeUTF8(f.TextOf(*text, "\"text\""));
        if (const Node* threads = f.Array("threads")) {
            for (std::size_t i = 0; i < threads->Size(); ++i) {
                const std::string at = "\"threads\"[" + std::to_string(i) + "]";
                const Fields t(f.ObjectOf((*threads)[i], at), f.Where() + ": " + at);
                // The owner is required; a missing length is read as 0.
                r->EditLists().threads.push_back(Thread{t.UidOf(t.Need("owner"), "\"owner\""), t.Int("length", 0)});
            }
        }
        if (const Node* strands = f.Object("strands")) {
            for (const auto& [key, runs] : strands->MembersOf()) {
                // The runs themselves went to fRuns while the file was parsed; the value here
                // serves to show that the member was a list and which keys there were.
                f.ArrayOf(runs, "\"strands\"." + key);
                const uint32 cls = NumberedKey(f, "\"strands\"", *strands, key, r->Lists().strands, ReadHexKey);
                // Looked up by the key as it is spelled, because TakeRun filed the runs before the
                // key was read as a number. A strand with an empty list never reached TakeRun, so
                // it has no entry and becomes an empty RunList.
                const auto taken = fRuns.find(key);
                r->EditLists().strands[cls] = taken == fRuns.end() ? RunList() : taken->second.Finish();
            }
        }
        r->EditLists().frames = f.Uids("frames");
        r->EditLists().tables = f.Uids("tables");
        r->EditLists().notes = MarkerList(f.Uids("notes"));
        r->EditLists().anchors = MarkerList(f.Uids("anchors"));
        r->objectStyle = f.Uid("objectStyle");
        if (const Node* adornments = f.Array("adornments")) {
            for (std::size_t i = 0; i < adornments->Size(); ++i) {
                const std::string at = "\"adornments\"[" + std::to_string(i) + "]";
                const Node& a = f.ArrayOf((*adornments)[i], at);
                if (a.Size() != 2) f.Fail(at, "is not a class and an order");
                try {
                    // Each entry is a pair such as ["1A", 3]: the class as hex text, then the
                    // order.
                    r->EditData().adornments.emplace_back(ReadHexKey(f.TextOf(a[0], at)), static_cast<int32>(f.WholeOf(a[1], INT32_MIN, INT32_MAX, at)));
                } catch (const HostDocError& e) {
                    // TextOf and WholeOf already put the object in front of their message, and
                    // such a refusal passes unchanged. One from ReadHexKey starts with "bad class
                    // ID" and gets its place in the line below.
                    if (std::string(e.what()).rfind(f.Where(), 0) == 0) throw;
                    f.Fail(at, e.what());
                }
            }
        }
        if (const Node* keyed = f.Object("keyed")) {
            for (const auto& [key, hex] : keyed->MembersOf()) {
                // The keys of this table are decimal and may be negative, while those of "persist"
                // below are hex class IDs; both tables hold their bytes as hex text.
                const int32 number = NumberedKey(f, "\"keyed\"", *keyed, key, r->Data().keyed, ReadDecimalKey);
                r->EditData().keyed[number] = UnhexField(f, hex, "\"keyed\"." + key);
            }
        }
        if (const Node* persist = f.Object("persist")) {
            for (const auto& [key, hex] : persist->MembersOf()) {
                const uint32 cls = NumberedKey(f, "\"persist\"", *persist, key, r->Data().persist, ReadHexKey);
                r->EditData().persist[cls] = UnhexField(f, hex, "\"persist\"." + key);
            }
        }
        // Must come before the comparison of footnotes below, which needs the record complete.
        ReadExtra(f, *r);
        // A footnote with nothing of its own shares its record with the others of its story, as when it is made.
        if (r->kind == Kind::Footnote && r->cls == kFootnoteBoss) {
            // Uses the parent read above. If the records are equal, this slot holds the same
            // record as other footnotes rather than a copy, so many footnotes cost the memory of
            // one.
            std::shared_ptr<Record> shared = fDoc->FootnoteRecord(r->parent);
            if (*shared == *r) r = std::move(shared);
        }
        // The slot is filled last, when nothing can be refused any more.
        fDoc->fState.records.Slot(raw) = std::move(r);
    }

    // The fields of the kinds made by the few (documents, spreads, tables, swatches, styles, the index), and those
    // of a topic or a page entry, each read for its kind alone: a record gets its part only when the file gives
    // one of them.
    void ReadExtra(const Fields& f, Record& r)
    {
        // These lists decide whether a record gets its part at all. A new field must be added to
        // its list as well as read below: otherwise an object that gives only that field would
        // have it ignored.
        static const std::vector<const char*> kExtraKeys = {
            "guideColor", "spreads", "masters", "layers", "stories", "pageSize", "pages", "master", "docLayer", "table",
            "footnoteSeparator", "basedOn", "attributes", "categories", "styleGroups", "rootStyles", "swatches", "colorSpace",
            "components", "fixed", "tintBase", "tint", "index", "pageNumbering", "shuffle", "link", "data"};
        static const std::vector<const char*> kTopicKeys = {"sortText", "entries"};
        static const std::vector<const char*> kPageEntryKeys = {"rangeKind", "rangeCount", "pageNumbers", "pageNumberStyle", "rangeStyle"};
        // Finds the first key of the list, in the order of the list, that the object has; the end
        // of the list means none.
        const auto given = [&](const std::vector<const char*>& keys) {
            return std::find_if(keys.begin(), keys.end(), [&](const char* k) { return f.Find(k) != nullptr; });
        };
        const auto onlyFor = [&](const std::vector<const char*>& keys, Kind kind, const char* what) {
            // Fails on a field of a topic or a page entry in an object of another kind, naming the
            // field found.
            if (const auto k = given(keys); k != keys.end() && r.kind != kind) f.Fail(std::string("\"") + *k + "\"", std::string("is a field of ") + what);
        };
        onlyFor(kTopicKeys, Kind::Topic, "a topic");
        onlyFor(kPageEntryKeys, Kind::PageEntry, "a page entry");
        if (r.kind == Kind::Topic && given(kTopicKeys) != kTopicKeys.end()) {
            TopicPart& t = r.EditTopic();
            t.sortText = f.Text("sortText");
            t.entries = f.Uids("entries");
        }
        if (r.kind == Kind::PageEntry && given(kPageEntryKeys) != kPageEntryKeys.end()) {
            PageEntryPart& e = r.EditPageEntry();
            e.rangeKind = f.Int("rangeKind", 1);
            e.rangeCount = f.Int("rangeCount", 0);
            e.pageNumbers = f.Text("pageNumbers");
            e.pageNumberStyle = f.Uid("pageNumberStyle");
            e.rangeStyle = f.Uid("rangeStyle");
        }
        const auto extra = given(kExtraKeys);
        // An object with none of these fields keeps no such part, so the defaults below are not
        // stored for it.
        if (extra == kExtraKeys.end()) return;
        if (r.kind == Kind::Topic || r.kind == Kind::PageEntry) f.Fail(std::string("\"") + *extra + "\"", "is no field of a topic or a page entry");
        // From here on each field is set, from the file or to its default, even if the file gives
        // just one of them.
        RecordPart& x = r.EditExtra();
        x.guideColor = f.Int("guideColor", 0);
        // The default 0 goes through this check too, so it has to be one of the colours that
        // GuideColor names.
        if (GuideColor(x.guideColor).empty()) f.Fail("\"guideColor\"", "is not one of the guide colours");
        x.spreads = f.Uids("spreads");
        x.masters = f.Uids("masters");
        x.layers = f.Uids("layers");
        x.stories = f.Uids("stories");
        if (const Node* size = f.Find("pageSize")) x.pageSize = ReadRect(f, *size, "pageSize");
        x.pages = f.Uids("pages");
        x.master = f.Uid("master");
        x.docLayer = f.Uid("docLayer");
        if (const Node* table = f.Object("table")) {
            const Fields t(*table, f.Where() + ": \"table\"");
            TableData& d = x.table;
            d.headerRows = t.Int("headerRows", 0);
            d.footerRows = t.Int("footerRows", 0);
            d.rowHeights = t.Reals("rowHeights", kTableTrackRange);
            d.columnWidths = t.Reals("columnWidths", kTableTrackRange);
            if (const Node* attributes = t.Array("rowAttributes")) {
                for (std::size_t i = 0; i < attributes->Size(); ++i) {
                    const std::string at = "\"rowAttributes\"[" + std::to_string(i) + "]";
                    std::map<uint32, double> row;
                    const Node& object = t.ObjectOf((*attributes)[i], at);
                    // NumberedKey looks in `row` before the new entry is made, so a key does not
                    // meet itself. The map starts empty for each row: the same class in two rows
                    // is no repeat.
                    for (const auto& [k, v] : object.MembersOf()) row[NumberedKey(t, at, object, k, row, ReadHexKey)] = t.RealOf(v, kFiniteRange, at + "." + k);
                    d.rowAttributes.push_back(std::move(row));
                }
            }
            if (const Node* cells = t.Array("cells")) {
                d.cells.reserve(cells->Size());
                for (std::size_t i = 0; i < cells->Size(); ++i) {
                    const std::string at = "\"cells\"[" + std::to_string(i) + "]";
                    const Fields c(t.ObjectOf((*cells)[i], at), t.Where() + ": " + at);
                    // The order of the values is that of TableCell's members. A cell that leaves
                    // out its span covers one row and one column.
                    d.cells.push_back(TableCell{c.Int("row", 0), c.Int("col", 0), c.Int("rows", 1), c.Int("cols", 1), c.Uid("style"),
                                                c.Bool("graphic", false)});
                }
            }
            d.style = t.Uid("style");
        }
        if (const Node* separator = f.Find("footnoteSeparator")) x.footnoteSeparator = host::unicode::DecodeUTF8(f.TextOf(*separator, "\"footnoteSeparator\""));
        x.basedOn = f.Uid("basedOn");
        if (const Node* attributes = f.Object("attributes")) {
            for (const auto& [key, value] : attributes->MembersOf()) {
                const uint32 cls = NumberedKey(f, "\"attributes\"", *attributes, key, x.attributes, ReadHexKey);
                const auto [at, made] = x.attributes.emplace(cls, f.ValueOf(value, "attributes", key));
                // An attribute can name another object by UID. The document is told of each valid
                // one here, while the value is at hand; the object itself may not have been read
                // yet.
                if (const auto uid = at->second.AsUID(); uid && uid->IsValid()) fDoc->NoteNamedByAttribute(*uid);
            }
        }
        if (const Node* categories = f.Array("categories")) {
            for (std::size_t i = 0; i < categories->Size(); ++i) {
                x.categories.push_back(static_cast<int32>(f.WholeOf((*categories)[i], INT32_MIN, INT32_MAX, "\"categories\"[" + std::to_string(i) + "]")));
            }
        }
        x.styleGroups = f.Uids("styleGroups");
        x.rootStyles = f.Uids("rootStyles");
        x.swatches = f.Uids("swatches");
        x.colorSpace = f.Text("colorSpace");
        x.components = f.Reals("components", kColorComponentRange);
        x.fixed = f.Bool("fixed", false);
        x.tintBase = f.Uid("tintBase");
        // Depends on tintBase, read in the line before: with a base the tint must lie in
        // kTintRange, without one any finite number is accepted. The default is 100 in both cases.
        x.tint = x.tintBase.IsValid() ? f.Real("tint", 100.0, kTintRange) : f.Real("tint", 100.0);
        x.index = f.Uid("index");
        x.pageNumbering = f.Text("pageNumbering");
        x.shuffle = f.Bool("shuffle", true);
        x.link = f.Text("link");
        if (const Node* data = f.Find("data")) x.data = UnhexField(f, *data, "\"data\"");
    }

    // Checks the outer fields, fills in what is not part of an object and has the whole document
    // checked. The objects are already in the records by now.
    void Finish(const Node& file)
    {
        if (!file.IsObject()) throw HostDocError("not a document file");
        const Fields top(file, "the file");
        const Node* format = top.Find("format");
        // Tested before the version, so JSON of another sort is called no document file instead of
        // one with a bad version.
        if (!format || !format->IsString() || format->Text() != kDocumentFormat) throw HostDocError("not a document file");
        const Node* version = top.Find("version");
        // The test for a whole number comes first, so Integer is not asked of a text or a
        // fraction. Versions 1 and 2 are accepted.
        if (!version || !version->IsWhole() || version->Integer() < kOldestDocumentVersion || version->Integer() > kDocumentVersion) {
            throw HostDocError("unsupported document version");
        }
        const std::int64_t next = top.WholeOf(top.Need("nextUID"), 0, UINT32_MAX, "\"nextUID\"");
        // nextUID may equal kMaxDocumentUIDs, one more than the largest UID an object may have,
        // because it has to lie above those in use: with 41 as the highest UID, 42 is the least
        // that passes here.
        if (next < 1 || next > kMaxDocumentUIDs) {
            throw HostDocError("nextUID " + std::to_string(next) + " is outside 1 to " + std::to_string(kMaxDocumentUIDs));
        }
        if (fHighest >= next) throw HostDocError("UID " + std::to_string(fHighest) + " out of range");
        const Fields d(top.ObjectOf(top.Need("document"), "\"document\""), "the document");
        // The parser took the elements as they came, so this is where an "objects" that was no
        // list, and so gave no records, is refused.
        d.ArrayOf(d.Need("objects"), "\"objects\"");
        fDoc->fState.nextUID = static_cast<uint32>(next);
        fDoc->fRoot = d.UidOf(d.Need("root"), "\"root\"");
        ReadSelection(Fields(d.ObjectOf(d.Need("selection"), "\"selection\""), "the selection"));
        // Comes after the records, nextUID, the root and the selection are in place, since it is
        // given the whole document; a throw here means that the caller gets none.
        CheckDocument(*fDoc);
        fDoc->Touch();
    }

    void ReadSelection(const Fields& sel);

    std::unique_ptr<Document> fDoc;
    Application* fApp = nullptr;
    std::map<std::string, RunList::Builder, std::less<>> fRuns;  // the strands of the object being read, by class key
    // Not owned: it points at an entry of fRuns and has to be null again whenever that map is
    // cleared.
    RunList::Builder* fStrand = nullptr;  // the one the last run went to, under fStrandKey
    std::string fStrandKey;
    // The sets of overrides met, by their text in the file (at most so many kept).
    static constexpr std::size_t kOverrideSetsKept = 1 << 16;
    std::unordered_map<std::string, Overrides> fOverrideSets;
    std::string fOverridesText;
    // An empty object that lives as long as the reader, because Fields keeps a reference to its
    // node.
    const Node fRunFields{Node::Type::Object};  // what a run's numbers are read against
    std::size_t fObjects = 0;
    uint32 fHighest = 0;
};

// Reads only the fields that belong to the kind given. "none" leaves the selection as the default
// state has it, while a missing "kind" reads as an empty text and is refused as unknown.
void DocumentFileReader::ReadSelection(const Fields& sel)
{
    Document& doc = *fDoc;
    const std::string kind = sel.Text("kind");
    Selection& s = doc.fState.selection;
    if (kind == "layout") {
        s.kind = SelectionKind::Layout;
        s.items = sel.Uids("items");
        s.keyObject = sel.Uid("keyObject");
        if (const Node* points = sel.Array("points")) {
            for (std::size_t i = 0; i < points->Size(); ++i) {
                const std::string at = "\"points\"[" + std::to_string(i) + "]";
                const Node& p = sel.ArrayOf((*points)[i], at);
                // A point is three numbers: [12, 0, 3] is point 3 of path 0 of item 12. Whether
                // they exist is not looked at here.
                if (p.Size() != 3) sel.Fail(at, "is not an item, a path and a point");
                s.points.push_back({sel.UidOf(p[0], at), static_cast<int32>(sel.WholeOf(p[1], INT32_MIN, INT32_MAX, at)),
                                    static_cast<int32>(sel.WholeOf(p[2], INT32_MIN, INT32_MAX, at))});
            }
        }
    } else if (kind == "text") {
        s.kind = SelectionKind::Text;
        // A text selection must name its story; a start or an end left out is read as 0.
        s.story = sel.UidOf(sel.Need("story"), "\"story\"");
        s.start = sel.Int("start", 0);
        s.end = sel.Int("end", 0);
    } else if (kind == "table") {
        s.kind = SelectionKind::Table;
        s.table = sel.UidOf(sel.Need("table"), "\"table\"");
        const Node& cells = sel.ArrayOf(sel.Need("cells"), "\"cells\"");
        if (cells.Size() != 4) throw HostDocError("the table selection names four cell bounds");
        int32 bounds[4];
        // Read in the order top, left, bottom, right: [0, 1, 2, 3] covers from row 0, column 1 to
        // row 2, column 3.
        for (std::size_t i = 0; i < 4; ++i) bounds[i] = static_cast<int32>(sel.WholeOf(cells[i], INT32_MIN, INT32_MAX, "\"cells\""));
        s.topRow = bounds[0];
        s.leftCol = bounds[1];
        s.bottomRow = bounds[2];
        s.rightCol = bounds[3];
    } else if (kind != "none") {
        throw HostDocError("unknown selection kind \"" + kind + "\"");
    }
}

// Reads through the stream's buffer, not with the stream's own operations. `bytes` stays alive for
// the whole call, since the reader draws on it while it parses.
std::unique_ptr<Document> Document::ReadFile(std::istream& in, const std::string& name)
{
    FileBytes bytes(in.rdbuf());
    return DocumentFileReader(name).Read(bytes);
}

// The same reader over text already in memory: both forms differ only in where FileBytes gets its
// bytes, so the same checks apply. `text` must stay valid during the call.
std::unique_ptr<Document> Document::ReadFile(std::string_view text, const std::string& name)
{
    FileBytes bytes(text);
    return DocumentFileReader(name).Read(bytes);
}

}  // namespace host::doc
