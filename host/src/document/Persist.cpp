// The document's JSON, written as it is made, one value at a time, never as a tree of values: the canonical dump
// (sorted keys, indented, UIDs, no addresses, with what the composer made of stories and frames) and the file form
// (compact, with what a reload needs: the next UID, so that UIDs stay unused after a reload). The file's runs of
// strands go out one by one after each object's other keys.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "Document.h"
#include "DocumentChecks.h"
#include "JsonWriter.h"
#include "Limits.h"
#include "PersistFormat.h"
#include "core/Application.h"
#include "host/document/IGuideData.h"

namespace host::doc {

// Writes two lower-case digits per byte, the high half first: the byte 63 becomes "3f". Unhex
// turns the text back into the same bytes.
std::string Hex(const std::vector<uint8>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8 b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Takes digits of either case and throws on an odd length or on any other character instead of
// skipping it. "3f" gives 3 * 16 + 15 = 63, and empty text gives no bytes.
std::vector<uint8> Unhex(const std::string& text)
{
    if (text.size() % 2) throw HostDocError("odd number of hex digits");
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw HostDocError(std::string("not a hex digit: ") + c);
    };
    std::vector<uint8> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
    return out;
}

namespace {

using Refused = JsonWriter::Refused;

// Writes the UIDs in the order of the container and skips none, so an invalid one still takes up
// its place in the list.
template <class UIDs>
void WriteUids(JsonWriter& w, const UIDs& uids)
{
    w.BeginArray();
    for (UID u : uids) w.Unsigned(u.Get());
    w.EndArray();
}

void WriteReals(JsonWriter& w, std::initializer_list<double> values)
{
    w.BeginArray();
    for (double v : values) w.Real(v);
    w.EndArray();
}

void WriteReals(JsonWriter& w, const std::vector<double>& values)
{
    w.BeginArray();
    for (double v : values) w.Real(v);
    w.EndArray();
}

void WriteRect(JsonWriter& w, const PMRect& r) { WriteReals(w, {r.Left().Value(), r.Top().Value(), r.Right().Value(), r.Bottom().Value()}); }

// A corner point is written as two numbers, its anchor, and a curve point as six: left, anchor,
// right. The length of the inner array is what tells them apart.
void WritePath(JsonWriter& w, const Path& p)
{
    w.BeginObject();
    w.Key("closed").Bool(p.closed);
    w.Key("points").BeginArray();
    for (const PMPathPoint& pt : p.points) {
        if (pt.IsCorner()) {
            WriteReals(w, {pt.anchor.X().Value(), pt.anchor.Y().Value()});
        } else {
            WriteReals(w, {pt.left.X().Value(), pt.left.Y().Value(), pt.anchor.X().Value(), pt.anchor.Y().Value(),
                           pt.right.X().Value(), pt.right.Y().Value()});
        }
    }
    w.EndArray();
    w.EndObject();
}

// The entries of a map in the order of their keys written as text (as a JSON object's keys are sorted).
template <class Map, class KeyText>
std::vector<std::pair<std::string, const typename Map::mapped_type*>> ByKeyText(const Map& map, KeyText keyText)
{
    // The pairs point into the map, so it must outlive them and stay unchanged while they are
    // used. Sorting is by text, not by number: the integer keys 2 and 10 come out as "10", "2".
    std::vector<std::pair<std::string, const typename Map::mapped_type*>> out;
    out.reserve(map.size());
    for (const auto& [key, value] : map) out.emplace_back(keyText(key), &value);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

template <class Map>
auto ByHexKey(const Map& map)
{
    return ByKeyText(map, [](uint32 key) { return HexID(key); });
}

// An attribute value as files and dumps hold it ("i:12", "r:10.5", "s:text", "u:42"). A real that is not finite
// has no text a file could be read back from: the file refuses it (naming `field`), the dump shows it.
void WriteValue(JsonWriter& w, const styles::AttrValue& value, bool refuse, const std::string& field)
{
    const std::string text = styles::EncodeValue(value);
    if (const auto real = value.AsReal(); refuse && real && !std::isfinite(*real)) {
        throw HostDocError(field + " is \"" + text + "\", which is no value");
    }
    w.String(text);
}

// `where` and `list` serve only the message of a refusal, which then reads like: object 12:
// "attributes".0x422D is followed by the value's text. With `refuse` false they have no effect.
template <class Values>
void WriteValues(JsonWriter& w, const Values& values, bool refuse, const std::string& where, const char* list)
{
    w.BeginObject();
    for (const auto& [key, value] : ByHexKey(values)) {
        w.Key(key);
        WriteValue(w, *value, refuse, where + ": \"" + list + "\"." + key);
    }
    w.EndObject();
}

// The keys have to be written in sorted order by hand, since the writer puts them out as they
// come; a new key belongs at its sorted place. "graphic" and "style" are left out of a cell when
// unset, while its position and spans are always there.
void WriteTableData(JsonWriter& w, const TableData& d)
{
    w.BeginObject();
    w.Key("cells").BeginArray();
    for (const TableCell& c : d.cells) {
        w.BeginObject();
        w.Key("col").Int(c.col);
        w.Key("cols").Int(c.cols);
        if (c.graphic) w.Key("graphic").Bool(true);
        w.Key("row").Int(c.row);
        w.Key("rows").Int(c.rows);
        if (c.style.IsValid()) w.Key("style").Unsigned(c.style.Get());
        w.EndObject();
    }
    w.EndArray();
    w.Key("columnWidths");
    WriteReals(w, d.columnWidths);
    w.Key("footerRows").Int(d.footerRows);
    w.Key("headerRows").Int(d.headerRows);
    w.Key("rowAttributes").BeginArray();
    for (const auto& row : d.rowAttributes) {
        w.BeginObject();
        for (const auto& [key, value] : ByHexKey(row)) w.Key(key).Real(*value);
        w.EndObject();
    }
    w.EndArray();
    w.Key("rowHeights");
    WriteReals(w, d.rowHeights);
    if (d.style.IsValid()) w.Key("style").Unsigned(d.style.Get());
    w.EndObject();
}

std::string Utf8(const std::u32string& text) { return host::unicode::EncodeUTF8(text); }

// Decides whether a list of anchors or notes is written at all. One valid entry is enough, and
// then the whole list goes out with its invalid entries, so the positions of the others do not
// shift.
template <class Markers>
bool AnyValid(const Markers& markers)
{
    return std::any_of(markers.begin(), markers.end(), [](UID u) { return u.IsValid(); });
}

}  // namespace

// The keys are written in their sorted order (the dump's objects are sorted; so are the file's, but for the
// strands, which the file streams after them).
void Document::WriteObject(JsonWriter& w, UID uid, const Record& record, LinesPerFrame* linesPerFrame) const
{
    // A null `linesPerFrame` selects the file form, anything else the dump. Most keys are left out
    // when the value is the default tested here, such as 1 column, a gutter of 12 or a fill of
    // "none". An absent key therefore means that default, and changing one of these tests changes
    // what a file says.
    const Record* r = &record;
    const RecordPart& x = r->Extra();
    const TopicPart& topic = r->Topic();
    const PageEntryPart& pageEntry = r->PageEntry();
    const bool dump = linesPerFrame != nullptr;
    w.BeginObject();
    if (!r->Data().adornments.empty()) {
        w.Key("adornments").BeginArray();
        for (const auto& [cls, order] : r->Data().adornments) {
            w.BeginArray();
            w.String(HexID(cls));
            w.Int(order);
            w.EndArray();
        }
        w.EndArray();
    }
    if (AnyValid(r->Lists().anchors)) WriteUids(w.Key("anchors"), r->Lists().anchors);
    if (!x.attributes.empty()) WriteValues(w.Key("attributes"), x.attributes, !dump, "object " + std::to_string(uid.Get()), "attributes");
    if (x.basedOn.IsValid()) w.Key("basedOn").Unsigned(x.basedOn.Get());
    if (!(r->Geometry().bounds == PMRect())) WriteRect(w.Key("bounds"), r->Geometry().bounds);
    if (!x.categories.empty()) {
        w.Key("categories").BeginArray();
        for (int32 c : x.categories) w.Int(c);
        w.EndArray();
    }
    if (!r->children.empty()) WriteUids(w.Key("children"), r->children);
    w.Key("class").String(HexID(r->cls.Get()));
    if (!x.colorSpace.empty()) w.Key("colorSpace").String(x.colorSpace);
    if (r->columns != 1) w.Key("columns").Int(r->columns);
    if (!x.components.empty()) WriteReals(w.Key("components"), x.components);
    // Stands here because "composed" sorts after "components" and before "data". The file form
    // leaves it out, as it can be made again by composing.
    if (dump) WriteComposed(w, uid, *r, *linesPerFrame);
    if (!x.data.empty()) w.Key("data").String(Hex(x.data));
    if (x.docLayer.IsValid()) w.Key("docLayer").Unsigned(x.docLayer.Get());
    if (!topic.entries.empty()) WriteUids(w.Key("entries"), topic.entries);
    if (r->Geometry().fill != "none") w.Key("fill").String(r->Geometry().fill);
    if (x.fixed) w.Key("fixed").Bool(true);
    if (!x.footnoteSeparator.empty()) w.Key("footnoteSeparator").String(Utf8(x.footnoteSeparator));
    if (!r->Lists().frames.empty()) WriteUids(w.Key("frames"), r->Lists().frames);
    if (x.guideColor != 0) w.Key("guideColor").Int(x.guideColor);
    if (r->gutter != 12.0) w.Key("gutter").Real(r->gutter);
    if (x.index.IsValid()) w.Key("index").Unsigned(x.index.Get());
    if (!r->Data().keyed.empty()) {
        w.Key("keyed").BeginObject();
        for (const auto& [key, bytes] : ByKeyText(r->Data().keyed, [](int32 k) { return std::to_string(k); })) w.Key(key).String(Hex(*bytes));
        w.EndObject();
    }
    w.Key("kind").String(KindName(r->kind));
    if (!x.layers.empty()) WriteUids(w.Key("layers"), x.layers);
    if (!x.link.empty()) w.Key("link").String(x.link);
    if (r->locked) w.Key("locked").Bool(true);
    if (x.master.IsValid()) w.Key("master").Unsigned(x.master.Get());
    if (!x.masters.empty()) WriteUids(w.Key("masters"), x.masters);
    if (!r->Geometry().matrix.IsIdentity()) {
        const PMMatrix& m = r->Geometry().matrix;
        WriteReals(w.Key("matrix"), {m.A().Value(), m.B().Value(), m.C().Value(), m.D().Value(), m.Tx().Value(), m.Ty().Value()});
    }
    if (!r->name.empty()) w.Key("name").String(r->name);
    if (AnyValid(r->Lists().notes)) WriteUids(w.Key("notes"), r->Lists().notes);
    if (r->objectStyle.IsValid()) w.Key("objectStyle").Unsigned(r->objectStyle.Get());
    const bool entry = r->kind == Kind::PageEntry;
    // Sorting is by character code, where capitals come before small letters: "pageNumberStyle",
    // "pageNumbering", "pageNumbers", "pageSize". That is why the fields of a page entry are
    // spread over several places instead of standing together.
    if (entry && pageEntry.pageNumberStyle.IsValid()) w.Key("pageNumberStyle").Unsigned(pageEntry.pageNumberStyle.Get());
    if (!x.pageNumbering.empty()) w.Key("pageNumbering").String(x.pageNumbering);
    if (entry) w.Key("pageNumbers").String(pageEntry.pageNumbers);
    if (!(x.pageSize == PMRect())) WriteRect(w.Key("pageSize"), x.pageSize);
    if (!x.pages.empty()) WriteUids(w.Key("pages"), x.pages);
    if (r->parent.IsValid()) w.Key("parent").Unsigned(r->parent.Get());
    if (!r->Geometry().paths.empty()) {
        w.Key("paths").BeginArray();
        for (const Path& p : r->Geometry().paths) WritePath(w, p);
        w.EndArray();
    }
    if (!r->Data().persist.empty()) {
        w.Key("persist").BeginObject();
        for (const auto& [key, bytes] : ByHexKey(r->Data().persist)) w.Key(key).String(Hex(*bytes));
        w.EndObject();
    }
    // The count and the kind are written for each page entry even when they are 0; only the style
    // may be absent.
    if (entry) {
        w.Key("rangeCount").Int(pageEntry.rangeCount);
        w.Key("rangeKind").Int(pageEntry.rangeKind);
        if (pageEntry.rangeStyle.IsValid()) w.Key("rangeStyle").Unsigned(pageEntry.rangeStyle.Get());
    }
    if (!x.rootStyles.empty()) WriteUids(w.Key("rootStyles"), x.rootStyles);
    // True is the default here, so only false is written; "visible" below works the same way.
    if (!x.shuffle) w.Key("shuffle").Bool(false);
    if (!topic.sortText.empty()) w.Key("sortText").String(topic.sortText);
    if (!x.spreads.empty()) WriteUids(w.Key("spreads"), x.spreads);
    if (!x.stories.empty()) WriteUids(w.Key("stories"), x.stories);
    if (r->story.IsValid()) w.Key("story").Unsigned(r->story.Get());
    if (dump && !r->Lists().strands.empty()) WriteDumpStrands(w, *r);
    if (r->Geometry().stroke != "none") w.Key("stroke").String(r->Geometry().stroke);
    if (r->Geometry().strokeWeight != 0.0) w.Key("strokeWeight").Real(r->Geometry().strokeWeight);
    if (!x.styleGroups.empty()) WriteUids(w.Key("styleGroups"), x.styleGroups);
    if (!x.swatches.empty()) WriteUids(w.Key("swatches"), x.swatches);
    if (r->kind == Kind::Table) WriteTableData(w.Key("table"), x.table);
    if (!r->Lists().tables.empty()) WriteUids(w.Key("tables"), r->Lists().tables);
    // A story has its "text" key even when the text is empty, unlike the optional strings above.
    if (r->kind == Kind::Story) {
        std::string text;
        AppendUtf8(text, r->Lists().text);
        w.Key("text").String(text);
    }
    if (!r->Lists().threads.empty()) {
        w.Key("threads").BeginArray();
        for (const Thread& t : r->Lists().threads) {
            w.BeginObject();
            w.Key("length").Int(t.length);
            w.Key("owner").Unsigned(t.owner.Get());
            w.EndObject();
        }
        w.EndArray();
    }
    // A tint counts only together with the swatch it is based on, so without a valid base neither
    // key is written.
    if (x.tintBase.IsValid()) {
        w.Key("tint").Real(x.tint);
        w.Key("tintBase").Unsigned(x.tintBase.Get());
    }
    // Empty record slots are skipped in the array of objects, so an object's position there does
    // not give its UID; this key does. It is written for every object, which also means that
    // something always precedes the strands in a file.
    w.Key("uid").Unsigned(uid.Get());
    if (r->vertical) w.Key("vertical").Bool(true);
    if (!r->visible) w.Key("visible").Bool(false);
    // The file's strands follow, and then the object ends.
    if (dump) w.EndObject();
}

// What the composer made of a story or a frame (shown in the dump, not read back).
void Document::WriteComposed(JsonWriter& w, UID uid, const Record& r, LinesPerFrame& linesPerFrame) const
{
    // A story reports its own composition: the span composed, the number of lines and whether text
    // is left over. A multi-column item reports its share of its story's composition, and other
    // records get no key. The story is looked up before Compose is called, since the item may name
    // one that is not there.
    if (r.kind == Kind::Story) {
        const Composition& c = Compose(uid);
        w.Key("composed").BeginObject();
        w.Key("composedSpan").Int(c.composedSpan);
        w.Key("lines").Unsigned(c.lines.size());
        w.Key("overset").Bool(c.overset);
        w.EndObject();
    } else if (r.cls == kMultiColumnItemBoss && Get(r.story)) {
        const Composition& c = Compose(r.story);
        auto it = c.frames.find(uid);
        // The pair holds the start of the frame's text and its span, in that order. A frame the
        // composer put nothing in is absent from the map and shows as 0 and 0.
        const auto span = it == c.frames.end() ? std::pair<int32, int32>(0, 0) : it->second;
        // The lines of every frame of the story counted once, not once per frame.
        auto counted = linesPerFrame.find(r.story.Get());
        // The outer key is the story, the inner one the frame. Dump passes the same map for all
        // its objects, so for a story of 85 lines in three frames the 85 lines are walked once,
        // not three times.
        if (counted == linesPerFrame.end()) {
            counted = linesPerFrame.emplace(r.story.Get(), std::unordered_map<uint32, int32>()).first;
            for (const auto& line : c.lines) ++counted->second[line.frame.Get()];
        }
        const auto found = counted->second.find(uid.Get());
        w.Key("composed").BeginObject();
        w.Key("lines").Int(found == counted->second.end() ? 0 : found->second);
        w.Key("textSpan").Int(span.second);
        w.Key("textStart").Int(span.first);
        w.EndObject();
    }
}

// The dump's strands: every run with its overrides, empty ones included.
void Document::WriteDumpStrands(JsonWriter& w, const Record& r) const
{
    // Runs share their sets of overrides: each set is written once and put in place wherever it recurs.
    std::unordered_map<uint32, std::string> written;
    // Starts the object of strands, sorted by the text of their class. Each holds its runs in
    // order, and a run always shows length, overrides and style.
    w.Key("strands").BeginObject();
    for (const auto& [key, runs] : ByHexKey(r.Lists().strands)) {
        w.Key(key).BeginArray();
        for (const Run& run : *runs) {
            w.BeginObject();
            w.Key("length").Int(run.length);
            w.Key("overrides");
            // try_emplace adds an empty string only for an Id not met before, and `made` tells so.
            // This relies on runs with the same Id having the same overrides.
            auto [set, made] = written.try_emplace(run.overrides.Id());
            if (made) {
                // The set is rendered by a writer of its own that starts at the current depth, so
                // the indentation fits where the text is put. The text can be used again because
                // the overrides of every run sit equally deep.
                JsonWriter piece(set->second, nullptr, JsonWriter::Layout::Indented, JsonWriter::Damage::Show, w.Depth());
                WriteValues(piece, run.overrides.Map(), false, std::string(), "overrides");
            }
            w.Written(set->second);
            w.Key("style").Unsigned(run.style.Get());
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndObject();
}

// Tells whether the document's selection and records equal those of `before`. The selection is
// compared first, as it may settle the matter without looking at records. FlushPersistent comes
// before both, as in WriteFile, so the comparison is made on the state it leaves.
bool Document::Holds(const State& before)
{
    FlushPersistent();
    if (!(fState.selection == before.selection)) return false;
    bool same = true;
    const auto& now = fState.records;
    PersistentVector<std::shared_ptr<Record>>::Diff(now, before.records, [&](std::size_t i) {
        // The callback has no way to stop the walk, so after the first difference the remaining
        // calls return at once.
        if (!same) return;
        // The two states may differ in length, and a slot past the end of one reads as null. A
        // record on one side only is a difference; null on both sides is not. If one state has 10
        // slots and the other 12, empty extra slots still count as equal.
        const Record* a = i < now.size() ? now[i].get() : nullptr;
        const Record* b = i < before.records.size() ? before.records[i].get() : nullptr;
        if (!a || !b) {
            same = a == b;
            return;
        }
        // Two separate copies of a record may hold the same content, so the content decides and
        // not the pointer.
        same = SameContent(*a, *b);
    });
    return same;
}

// Serves the dump and the file alike. Each kind of selection writes only its own fields, with the
// keys sorted by hand, so "kind" is not always the first key.
void Document::WriteSelection(JsonWriter& w) const
{
    const Selection& s = fState.selection;
    w.BeginObject();
    switch (s.kind) {
    case SelectionKind::None: w.Key("kind").String("none"); break;
    case SelectionKind::Layout:
        WriteUids(w.Key("items"), s.items);
        w.Key("keyObject").Unsigned(s.keyObject.Get());
        w.Key("kind").String("layout");
        if (!s.points.empty()) {
            w.Key("points").BeginArray();
            for (const SelectedPathPoint& p : s.points) {
                // A selected point is an array of item, path and point index: [42,0,3] is point 3
                // of path 0 of item 42.
                w.BeginArray();
                w.Unsigned(p.item.Get());
                w.Int(p.path);
                w.Int(p.point);
                w.EndArray();
            }
            w.EndArray();
        }
        break;
    case SelectionKind::Text:
        w.Key("end").Int(s.end);
        w.Key("kind").String("text");
        w.Key("start").Int(s.start);
        w.Key("story").Unsigned(s.story.Get());
        break;
    case SelectionKind::Table:
        w.Key("cells").BeginArray();
        // The order is top row, left column, bottom row, right column.
        for (int32 bound : {s.topRow, s.leftCol, s.bottomRow, s.rightCol}) w.Int(bound);
        w.EndArray();
        w.Key("kind").String("table");
        w.Key("table").Unsigned(s.table.Get());
        break;
    }
    w.EndObject();
}

// Writes with Damage::Show, so values a file would refuse still appear in the dump. One
// LinesPerFrame serves the whole run, which spares counting a story's lines again for each of its
// frames.
std::string Document::Dump() const
{
    std::string out;
    JsonWriter w(out, nullptr, JsonWriter::Layout::Indented, JsonWriter::Damage::Show);
    LinesPerFrame linesPerFrame;
    w.BeginObject();
    w.Key("objects").BeginArray();
    // The index into the records is the UID itself. Slot 0 is left out, as 0 is no valid UID, and
    // null slots are passed over.
    for (std::size_t i = 1; i < fState.records.size(); ++i) {
        if (const Record* r = fState.records[i].get()) WriteObject(w, UID(static_cast<uint32>(i)), *r, &linesPerFrame);
    }
    w.EndArray();
    w.Key("root").Unsigned(fRoot.Get());
    w.Key("selection");
    WriteSelection(w);
    w.EndObject();
    out.push_back('\n');
    return out;
}

// Goes through WriteFile, so it throws on the same content, and it holds the whole text in memory.
std::string Document::FileText()
{
    std::ostringstream out;
    WriteFile(out);
    return out.str();
}

namespace {

// The text of a run's overrides in a file: `{"0x422D":"i:1",...}` in the order of their classes. A value a file
// could not be read back from is refused, naming the object and the strand.
std::string FileOverrides(const OverrideMap& overrides, const std::string& strandWhere)
{
    std::string text = "{";
    for (const auto& [cls, value] : overrides) {
        // The text already holds the opening brace, so a length above 1 means that an entry
        // precedes this one and a comma is due.
        if (text.size() > 1) text.push_back(',');
        JsonWriter::AppendQuoted(text, HexID(cls));
        text.push_back(':');
        const std::string encoded = styles::EncodeValue(value);
        if (const auto real = value.AsReal(); real && !std::isfinite(*real)) {
            throw HostDocError(strandWhere + ": \"overrides\"." + HexID(cls) + " is \"" + encoded + "\", which is no value");
        }
        // AppendQuoted answers false for text that is not valid UTF-8. That stops the file, with
        // the strand named in the message.
        if (!JsonWriter::AppendQuoted(text, encoded)) throw HostDocError(strandWhere + " holds text that is not valid UTF-8");
    }
    text.push_back('}');
    return text;
}

void AppendNumber(std::string& out, std::int64_t v)
{
    // The longest 64-bit value, the lowest negative one, takes 20 characters, so to_chars always
    // finds room in 24.
    char digits[24];
    out.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
}

}  // namespace

// Writes the file form to `stream` and throws HostDocError on whatever a file may not hold. Such
// an error can come after part of the text, or all of it, has gone to the stream, so what was
// written counts as a document only once this has returned.
void Document::WriteFile(std::ostream& stream)
{
    FlushPersistent();
    // What a reload refuses is refused here, so that a file that saves loads: UIDs past the file's range.
    if (fState.nextUID > kMaxDocumentUIDs) {
        // nextUID is one past the last UID given out, hence the subtractions. It may equal
        // kMaxDocumentUIDs, as the highest UID in use is then still one below the limit.
        throw HostDocError("the document has given out UIDs up to " + std::to_string(fState.nextUID - 1) + "; a document file holds UIDs up to " +
                           std::to_string(kMaxDocumentUIDs - 1));
    }
    std::string buffer;
    buffer.reserve((1 << 16) + 4096);
    JsonWriter w(buffer, &stream, JsonWriter::Layout::Compact, JsonWriter::Damage::Refuse);
    w.BeginObject();
    w.Key("format").String(kDocumentFormat);
    w.Key("version").Int(kDocumentVersion);
    w.Key("nextUID").Unsigned(fState.nextUID);
    w.Key("document").BeginObject();
    w.Key("objects").BeginArray();
    // Runs share their sets of overrides: each set's text is made once.
    std::unordered_map<uint32, std::string> overrideTexts;
    std::string runs;
    for (std::size_t i = 1; i < fState.records.size(); ++i) {
        const Record* r = fState.records[i].get();
        if (!r) continue;
        const auto where = [i] { return "object " + std::to_string(i); };
        // Sets the point from which the keys of a refusal are told. They are appended to "object
        // 12" below, so the message leads from the object down to the bad value.
        w.MarkPlace();
        try {
            WriteObject(w, UID(static_cast<uint32>(i)), *r, nullptr);
        } catch (const Refused& refused) {
            // The writer refuses for two reasons, and `text` tells which: a string that is not
            // UTF-8, or else a number that is not finite.
            throw HostDocError(where() + refused.keys + (refused.text ? " holds text that is not valid UTF-8" : " is not a finite number"));
        }
        // WriteObject has left the object open in this form. The strands are added as raw text
        // that starts with a comma, which fits because the object already has keys. Objects
        // without strands go straight to the EndObject below.
        if (!r->Lists().strands.empty()) {
            // The strands streamed run by run: a story of a million runs is never one value.
            w.Raw(",\"strands\":{");
            bool firstStrand = true;
            for (const auto& [cls, strand] : r->Lists().strands) {
                runs.clear();
                if (!firstStrand) runs.push_back(',');
                firstStrand = false;
                JsonWriter::AppendQuoted(runs, HexID(cls));
                runs += ":[";
                bool firstRun = true;
                for (const Run& run : strand) {
                    if (!firstRun) runs.push_back(',');
                    firstRun = false;
                    runs += "{\"length\":";
                    AppendNumber(runs, run.length);
                    runs += ",\"style\":";
                    AppendNumber(runs, run.style.Get());
                    // Empty overrides are left out of the file, while the dump writes them as an
                    // empty object.
                    if (!run.overrides.empty()) {
                        auto [text, made] = overrideTexts.try_emplace(run.overrides.Id());
                        // A set is checked for bad values only here, when it is first met. A
                        // refusal ends the writing, so later runs with the same Id can take the
                        // finished text as it is.
                        if (made) text->second = FileOverrides(run.overrides.Map(), where() + ": a run of strand " + HexID(cls));
                        runs += ",\"overrides\":";
                        runs += text->second;
                    }
                    runs.push_back('}');
                    // Passes the text on once it reaches 64 KiB, so a long strand does not pile up
                    // in memory. The buffer may thus be empty in the middle of a strand, which is
                    // why flags and not its length decide about commas.
                    if (runs.size() >= (1 << 16)) {
                        w.Raw(runs);
                        runs.clear();
                    }
                }
                runs.push_back(']');
                // Hands on what is left of the strand together with its closing bracket; the next
                // strand starts by clearing the buffer.
                w.Raw(runs);
            }
            w.Raw("}");
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("root").Unsigned(fRoot.Get());
    w.Key("selection");
    WriteSelection(w);
    // The first call closes "document", the second the outer object with the format, the version
    // and the next UID.
    w.EndObject();
    w.EndObject();
    w.Raw("\n");
    w.Flush();
    // And every check the loader makes of references and values once it has read the objects, in its order: a
    // value a file cannot hold is refused as the reader refuses it, the rest as the loader's checks do, before the
    // file written is taken for the document's.
    CheckDocument(*this);
}

}  // namespace host::doc
