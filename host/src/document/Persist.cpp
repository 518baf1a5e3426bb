// The document's JSON: the canonical dump (sorted keys, UIDs, no addresses) and the file form, written as a
// stream: one object's JSON at a time, the runs of strands one by one, compactly, with what a reload needs (the
// next UID, so that UIDs stay unused after a reload).
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "Document.h"
#include "PersistFormat.h"
#include "core/Application.h"
#include "host/document/IGuideData.h"

namespace host::doc {

using nlohmann::json;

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

std::string ClassHex(ClassID cls) { return HexID(cls.Get()); }

json UIDs(const std::vector<UID>& uids)
{
    json a = json::array();
    for (UID u : uids) a.push_back(u.Get());
    return a;
}

json Matrix(const PMMatrix& m)
{
    return json::array({m.A().Value(), m.B().Value(), m.C().Value(), m.D().Value(), m.Tx().Value(), m.Ty().Value()});
}

json Rect(const PMRect& r) { return json::array({r.Left().Value(), r.Top().Value(), r.Right().Value(), r.Bottom().Value()}); }

json PathJson(const Path& p)
{
    json points = json::array();
    for (const PMPathPoint& pt : p.points) {
        if (pt.IsCorner()) {
            points.push_back({pt.anchor.X().Value(), pt.anchor.Y().Value()});
        } else {
            points.push_back({pt.left.X().Value(), pt.left.Y().Value(), pt.anchor.X().Value(), pt.anchor.Y().Value(),
                              pt.right.X().Value(), pt.right.Y().Value()});
        }
    }
    json o = json::object();
    o["closed"] = p.closed;
    o["points"] = std::move(points);
    return o;
}

json RunsJson(const RunList& runs)
{
    json a = json::array();
    for (const Run& r : runs) {
        json overrides = json::object();
        for (const auto& [cls, value] : r.overrides) overrides[HexID(cls)] = styles::EncodeValue(value);
        json run = json::object();
        run["length"] = r.length;
        run["style"] = r.style.Get();
        run["overrides"] = std::move(overrides);
        a.push_back(std::move(run));
    }
    return a;
}

json TableJson(const TableData& d)
{
    json cells = json::array();
    for (const TableCell& c : d.cells) {
        json cell = {{"row", c.row}, {"col", c.col}, {"rows", c.rows}, {"cols", c.cols}};
        if (c.style.IsValid()) cell["style"] = c.style.Get();
        if (c.graphic) cell["graphic"] = true;
        cells.push_back(std::move(cell));
    }
    json attributes = json::array();
    for (const auto& row : d.rowAttributes) {
        json a = json::object();
        for (const auto& [cls, v] : row) a[HexID(cls)] = v;
        attributes.push_back(std::move(a));
    }
    json o = {{"headerRows", d.headerRows}, {"footerRows", d.footerRows}, {"rowHeights", d.rowHeights},
              {"columnWidths", d.columnWidths}};
    o["rowAttributes"] = std::move(attributes);
    o["cells"] = std::move(cells);
    if (d.style.IsValid()) o["style"] = d.style.Get();
    return o;
}

std::string Utf8(const std::u32string& text) { return host::unicode::EncodeUTF8(text); }

}  // namespace

// One object's JSON. `lines` (story -> frame -> lines) is given for the dump, which shows what the composer
// made of stories and frames; `withStrands` leaves the strands to a caller that streams them.
json Document::ObjectJson(UID uid, const Record* r, LinesPerFrame* linesPerFrame, bool withStrands) const
{
    json o = {{"uid", uid.Get()}, {"kind", KindName(r->kind)}, {"class", ClassHex(r->cls)}};
    if (r->parent.IsValid()) o["parent"] = r->parent.Get();
    if (!r->children.empty()) o["children"] = UIDs(r->children);
    if (!r->name.empty()) o["name"] = r->name;
    if (r->locked) o["locked"] = true;
    if (!r->visible) o["visible"] = false;
    if (!r->matrix.IsIdentity()) o["matrix"] = Matrix(r->matrix);
    if (!r->paths.empty()) {
        json paths = json::array();
        for (const Path& p : r->paths) paths.push_back(PathJson(p));
        o["paths"] = std::move(paths);
    }
    if (!(r->bounds == PMRect())) o["bounds"] = Rect(r->bounds);
    if (r->fill != "none") o["fill"] = r->fill;
    if (r->stroke != "none") o["stroke"] = r->stroke;
    if (r->strokeWeight != 0.0) o["strokeWeight"] = r->strokeWeight;
    if (r->Extra().guideColor != 0) o["guideColor"] = r->Extra().guideColor;
    if (!r->Extra().spreads.empty()) o["spreads"] = UIDs(r->Extra().spreads);
    if (!r->Extra().masters.empty()) o["masters"] = UIDs(r->Extra().masters);
    if (!r->Extra().layers.empty()) o["layers"] = UIDs(r->Extra().layers);
    if (!r->Extra().stories.empty()) o["stories"] = UIDs(r->Extra().stories);
    if (!(r->Extra().pageSize == PMRect())) o["pageSize"] = Rect(r->Extra().pageSize);
    if (!r->Extra().pages.empty()) o["pages"] = UIDs(r->Extra().pages);
    if (r->Extra().master.IsValid()) o["master"] = r->Extra().master.Get();
    if (r->Extra().docLayer.IsValid()) o["docLayer"] = r->Extra().docLayer.Get();
    if (r->story.IsValid()) o["story"] = r->story.Get();
    if (r->columns != 1) o["columns"] = r->columns;
    if (r->gutter != 12.0) o["gutter"] = r->gutter;
    if (r->kind == Kind::Story) {
        std::string text;
        AppendUtf8(text, r->text);
        o["text"] = std::move(text);
    }
    if (r->vertical) o["vertical"] = true;
    if (!r->threads.empty()) {
        json threads = json::array();
        for (const Thread& t : r->threads) threads.push_back({{"owner", t.owner.Get()}, {"length", t.length}});
        o["threads"] = std::move(threads);
    }
    if (withStrands && !r->strands.empty()) {
        json strands = json::object();
        for (const auto& [cls, runs] : r->strands) strands[HexID(cls)] = RunsJson(runs);
        o["strands"] = std::move(strands);
    }
    if (!r->frames.empty()) o["frames"] = UIDs(r->frames);
    if (!r->tables.empty()) o["tables"] = UIDs(r->tables);
    if (r->kind == Kind::Table) o["table"] = TableJson(r->Extra().table);
    if (std::any_of(r->notes.begin(), r->notes.end(), [](UID u) { return u.IsValid(); })) o["notes"] = UIDs(r->notes.ToVector());
    if (!r->Extra().footnoteSeparator.empty()) o["footnoteSeparator"] = Utf8(r->Extra().footnoteSeparator);
    if (r->Extra().basedOn.IsValid()) o["basedOn"] = r->Extra().basedOn.Get();
    if (!r->Extra().attributes.empty()) {
        json attributes = json::object();
        for (const auto& [cls, value] : r->Extra().attributes) attributes[HexID(cls)] = styles::EncodeValue(value);
        o["attributes"] = std::move(attributes);
    }
    if (!r->Extra().categories.empty()) o["categories"] = r->Extra().categories;
    if (!r->Extra().styleGroups.empty()) o["styleGroups"] = UIDs(r->Extra().styleGroups);
    if (!r->Extra().rootStyles.empty()) o["rootStyles"] = UIDs(r->Extra().rootStyles);
    if (!r->Extra().swatches.empty()) o["swatches"] = UIDs(r->Extra().swatches);
    if (!r->Extra().colorSpace.empty()) o["colorSpace"] = r->Extra().colorSpace;
    if (!r->Extra().components.empty()) o["components"] = r->Extra().components;
    if (r->Extra().fixed) o["fixed"] = true;
    if (r->Extra().tintBase.IsValid()) {
        o["tintBase"] = r->Extra().tintBase.Get();
        o["tint"] = r->Extra().tint;
    }
    if (r->objectStyle.IsValid()) o["objectStyle"] = r->objectStyle.Get();
    if (r->Extra().index.IsValid()) o["index"] = r->Extra().index.Get();
    if (!r->Extra().pageNumbering.empty()) o["pageNumbering"] = r->Extra().pageNumbering;
    if (!r->Topic().sortText.empty()) o["sortText"] = r->Topic().sortText;
    if (!r->Topic().entries.empty()) o["entries"] = UIDs(r->Topic().entries);
    if (r->kind == Kind::PageEntry) {
        o["rangeKind"] = r->PageEntry().rangeKind;
        o["rangeCount"] = r->PageEntry().rangeCount;
        o["pageNumbers"] = r->PageEntry().pageNumbers;
        if (r->PageEntry().pageNumberStyle.IsValid()) o["pageNumberStyle"] = r->PageEntry().pageNumberStyle.Get();
        if (r->PageEntry().rangeStyle.IsValid()) o["rangeStyle"] = r->PageEntry().rangeStyle.Get();
    }
    if (std::any_of(r->anchors.begin(), r->anchors.end(), [](UID u) { return u.IsValid(); })) o["anchors"] = UIDs(r->anchors.ToVector());
    if (!r->Extra().shuffle) o["shuffle"] = false;
    if (!r->Extra().link.empty()) o["link"] = r->Extra().link;
    if (!r->Extra().data.empty()) o["data"] = Hex(r->Extra().data);
    if (!r->Data().adornments.empty()) {
        json adornments = json::array();
        for (const auto& [cls, order] : r->Data().adornments) adornments.push_back({HexID(cls), order});
        o["adornments"] = std::move(adornments);
    }
    if (!r->Data().keyed.empty()) {
        json keyed = json::object();
        for (const auto& [key, bytes] : r->Data().keyed) keyed[std::to_string(key)] = Hex(bytes);
        o["keyed"] = std::move(keyed);
    }
    if (!r->Data().persist.empty()) {
        json persist = json::object();
        for (const auto& [impl, bytes] : r->Data().persist) persist[HexID(impl)] = Hex(bytes);
        o["persist"] = std::move(persist);
    }
    // What the composer made of it (not read back).
    if (!linesPerFrame) return o;
    if (r->kind == Kind::Story) {
        const Composition& c = Compose(uid);
        o["composed"] = {{"lines", c.lines.size()}, {"overset", c.overset}, {"composedSpan", c.composedSpan}};
    } else if (r->cls == kMultiColumnItemBoss && Get(r->story)) {
        const Composition& c = Compose(r->story);
        auto it = c.frames.find(uid);
        const auto span = it == c.frames.end() ? std::pair<int32, int32>(0, 0) : it->second;
        // The lines of every frame of the story counted once, not once per frame.
        auto counted = linesPerFrame->find(r->story.Get());
        if (counted == linesPerFrame->end()) {
            counted = linesPerFrame->emplace(r->story.Get(), std::unordered_map<uint32, int32>()).first;
            for (const auto& line : c.lines) ++counted->second[line.frame.Get()];
        }
        const auto found = counted->second.find(uid.Get());
        const int32 lines = found == counted->second.end() ? 0 : found->second;
        o["composed"] = {{"textStart", span.first}, {"textSpan", span.second}, {"lines", lines}};
    }
    return o;
}

bool Document::Holds(const State& before)
{
    FlushPersistent();
    if (!(fState.selection == before.selection)) return false;
    bool same = true;
    const auto& now = fState.records;
    PersistentVector<std::shared_ptr<Record>>::Diff(now, before.records, [&](std::size_t i) {
        if (!same) return;
        const Record* a = i < now.size() ? now[i].get() : nullptr;
        const Record* b = i < before.records.size() ? before.records[i].get() : nullptr;
        if (!a || !b) {
            same = a == b;
            return;
        }
        same = SameContent(*a, *b);
    });
    return same;
}

json Document::SelectionJson() const
{
    const Selection& s = fState.selection;
    json sel = json::object();
    switch (s.kind) {
    case SelectionKind::None: sel["kind"] = "none"; break;
    case SelectionKind::Layout:
        sel = {{"kind", "layout"}, {"items", UIDs(s.items)}, {"keyObject", s.keyObject.Get()}};
        if (!s.points.empty()) {
            json points = json::array();
            for (const SelectedPathPoint& p : s.points) points.push_back({p.item.Get(), p.path, p.point});
            sel["points"] = std::move(points);
        }
        break;
    case SelectionKind::Text:
        sel = {{"kind", "text"}, {"story", s.story.Get()}, {"start", s.start}, {"end", s.end}};
        break;
    case SelectionKind::Table:
        sel = {{"kind", "table"}, {"table", s.table.Get()}, {"cells", {s.topRow, s.leftCol, s.bottomRow, s.rightCol}}};
        break;
    }
    return sel;
}

json Document::ToJson() const
{
    json objects = json::array();
    LinesPerFrame linesPerFrame;
    for (std::size_t i = 1; i < fState.records.size(); ++i) {
        const Record* r = fState.records[i].get();
        if (r) objects.push_back(ObjectJson(UID(static_cast<uint32>(i)), r, &linesPerFrame, true));
    }
    // Built in place: a braced list would copy the whole tree.
    json out = json::object();
    out["root"] = fRoot.Get();
    out["objects"] = std::move(objects);
    out["selection"] = SelectionJson();
    return out;
}


json Document::ToFileJson()
{
    std::ostringstream out;
    WriteFile(out);
    return json::parse(out.str());
}

namespace {

// Writes JSON pieces to a stream through a buffer of its own (a stream's operator<< per number costs more than
// the number).
class JsonOut {
public:
    explicit JsonOut(std::ostream& out) : fOut(out) { fBuffer.reserve(kChunk + 256); }
    ~JsonOut() = default;
    JsonOut& operator<<(std::string_view text)
    {
        fBuffer.append(text);
        if (fBuffer.size() >= kChunk) Flush();
        return *this;
    }
    JsonOut& operator<<(char c)
    {
        fBuffer.push_back(c);
        return *this;
    }
    JsonOut& Number(std::int64_t v)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    void Flush()
    {
        fOut.write(fBuffer.data(), static_cast<std::streamsize>(fBuffer.size()));
        fBuffer.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& fOut;
    std::string fBuffer;
};

// The JSON text of a value, or an error naming the object and the field whose text is not UTF-8.
std::string Dumped(const json& value, const std::string& where)
{
    try {
        return value.dump();
    } catch (const json::type_error&) {
        if (value.is_object()) {
            for (const auto& [key, v] : value.items()) Dumped(v, where + ": \"" + key + "\"");
        }
        throw HostDocError(where + " holds text that is not valid UTF-8");
    }
}

}  // namespace

void Document::WriteFile(std::ostream& stream)
{
    FlushPersistent();
    JsonOut out(stream);
    out << "{\"format\":\"" << kDocumentFormat << "\",\"version\":";
    out.Number(kDocumentVersion) << ",\"nextUID\":";
    out.Number(fState.nextUID) << ",\"document\":{\"objects\":[";
    bool first = true;
    for (std::size_t i = 1; i < fState.records.size(); ++i) {
        const Record* r = fState.records[i].get();
        if (!r) continue;
        if (!first) out << ',';
        first = false;
        const std::string where = "object " + std::to_string(i);
        std::string text = Dumped(ObjectJson(UID(static_cast<uint32>(i)), r, nullptr, false), where);
        if (r->strands.empty()) {
            out << text;
            continue;
        }
        // The strands streamed run by run: a story of a million runs is never one JSON value.
        text.pop_back();
        out << text << ",\"strands\":{";
        bool firstStrand = true;
        for (const auto& [cls, runs] : r->strands) {
            if (!firstStrand) out << ',';
            firstStrand = false;
            out << '"' << HexID(cls) << "\":[";
            const std::string strandWhere = where + ": a run of strand " + HexID(cls);
            bool firstRun = true;
            for (const Run& run : runs) {
                if (!firstRun) out << ',';
                firstRun = false;
                out << "{\"length\":";
                out.Number(run.length) << ",\"style\":";
                out.Number(run.style.Get());
                if (!run.overrides.empty()) {
                    out << ",\"overrides\":{";
                    bool firstOverride = true;
                    for (const auto& [key, value] : run.overrides) {
                        if (!firstOverride) out << ',';
                        firstOverride = false;
                        out << '"' << HexID(key) << "\":" << Dumped(json(styles::EncodeValue(value)), strandWhere);
                    }
                    out << '}';
                }
                out << '}';
            }
            out << ']';
        }
        out << "}}";
    }
    out << "],\"root\":";
    out.Number(fRoot.Get()) << ",\"selection\":" << SelectionJson().dump() << "}}\n";
    out.Flush();
}

}  // namespace host::doc
