// The document's JSON: the canonical dump (sorted keys, UIDs, no addresses) and the file form, which adds
// what a reload needs (the next UID, so that UIDs stay unused after a reload).
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "Document.h"
#include "Index.h"
#include "Limits.h"
#include "core/Application.h"
#include "host/document/IGuideData.h"
#include "host/styles/StyleIDs.h"
#include "styles/StyleModel.h"

namespace host::doc {

using nlohmann::json;

namespace {

constexpr const char* kFormat = "galleyhost-document";
constexpr int kVersion = 1;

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

std::string ClassHex(ClassID cls) { return HexID(cls.Get()); }

ClassID ParseClass(const std::string& text)
{
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, 16);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value > 0xFFFFFFFFul) throw HostDocError("bad class ID \"" + text + "\"");
    return ClassID(static_cast<uint32>(value));
}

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
        for (const auto& [cls, value] : r.overrides) overrides[HexID(cls)] = value;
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

json Document::ToJson() const
{
    json objects = json::array();
    std::unordered_map<uint32, std::unordered_map<uint32, int32>> linesPerFrame;  // story -> frame -> lines
    for (std::size_t i = 1; i < fState.records.size(); ++i) {
        const Record* r = fState.records[i].get();
        if (!r) continue;
        const UID uid(static_cast<uint32>(i));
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
        if (!r->strands.empty()) {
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
            for (const auto& [cls, value] : r->Extra().attributes) attributes[HexID(cls)] = value;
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
        if (!r->Extra().sortText.empty()) o["sortText"] = r->Extra().sortText;
        if (!r->Extra().entries.empty()) o["entries"] = UIDs(r->Extra().entries);
        if (r->kind == Kind::PageEntry) {
            o["rangeKind"] = r->Extra().rangeKind;
            o["rangeCount"] = r->Extra().rangeCount;
            o["pageNumbers"] = r->Extra().pageNumbers;
            if (r->Extra().pageNumberStyle.IsValid()) o["pageNumberStyle"] = r->Extra().pageNumberStyle.Get();
            if (r->Extra().rangeStyle.IsValid()) o["rangeStyle"] = r->Extra().rangeStyle.Get();
        }
        if (std::any_of(r->anchors.begin(), r->anchors.end(), [](UID u) { return u.IsValid(); })) o["anchors"] = UIDs(r->anchors.ToVector());
        if (!r->Extra().shuffle) o["shuffle"] = false;
        if (!r->Extra().link.empty()) o["link"] = r->Extra().link;
        if (!r->Extra().data.empty()) o["data"] = Hex(r->Extra().data);
        if (!r->adornments.empty()) {
            json adornments = json::array();
            for (const auto& [cls, order] : r->adornments) adornments.push_back({HexID(cls), order});
            o["adornments"] = std::move(adornments);
        }
        if (!r->keyed.empty()) {
            json keyed = json::object();
            for (const auto& [key, bytes] : r->keyed) keyed[std::to_string(key)] = Hex(bytes);
            o["keyed"] = std::move(keyed);
        }
        if (!r->persist.empty()) {
            json persist = json::object();
            for (const auto& [impl, bytes] : r->persist) persist[HexID(impl)] = Hex(bytes);
            o["persist"] = std::move(persist);
        }
        // What the composer made of it (not read back).
        if (r->kind == Kind::Story) {
            const Composition& c = Compose(uid);
            o["composed"] = {{"lines", c.lines.size()}, {"overset", c.overset}, {"composedSpan", c.composedSpan}};
        } else if (r->cls == kMultiColumnItemBoss && Get(r->story)) {
            const Composition& c = Compose(r->story);
            auto it = c.frames.find(uid);
            const auto span = it == c.frames.end() ? std::pair<int32, int32>(0, 0) : it->second;
            // The lines of every frame of the story counted once, not once per frame.
            auto counted = linesPerFrame.find(r->story.Get());
            if (counted == linesPerFrame.end()) {
                counted = linesPerFrame.emplace(r->story.Get(), std::unordered_map<uint32, int32>()).first;
                for (const auto& line : c.lines) ++counted->second[line.frame.Get()];
            }
            const auto found = counted->second.find(uid.Get());
            const int32 lines = found == counted->second.end() ? 0 : found->second;
            o["composed"] = {{"textStart", span.first}, {"textSpan", span.second}, {"lines", lines}};
        }
        objects.push_back(std::move(o));
    }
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
    // Built in place: a braced list would copy the whole tree.
    json out = json::object();
    out["root"] = fRoot.Get();
    out["objects"] = std::move(objects);
    out["selection"] = std::move(sel);
    return out;
}

json Document::ToFileJson()
{
    FlushPersistent();
    json out = {{"format", kFormat}, {"version", kVersion}, {"nextUID", fNextUID}};
    out["document"] = ToJson();
    return out;
}

namespace {

std::vector<UID> ReadUIDs(const json& o, const char* key)
{
    std::vector<UID> out;
    if (!o.contains(key)) return out;
    for (const auto& v : o.at(key)) out.emplace_back(v.get<uint32>());
    return out;
}

PMMatrix ReadMatrix(const json& a)
{
    if (!a.is_array() || a.size() != 6) throw HostDocError("a matrix has six numbers");
    return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>(), a[3].get<double>(), a[4].get<double>(),
            a[5].get<double>()};
}

PMRect ReadRect(const json& a)
{
    if (!a.is_array() || a.size() != 4) throw HostDocError("a rectangle has four numbers");
    return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>(), a[3].get<double>()};
}

Kind ReadKind(const std::string& name)
{
    for (Kind k : {Kind::Document, Kind::Spread, Kind::MasterSpread, Kind::Page, Kind::Layer, Kind::SpreadLayer,
                   Kind::PageItem, Kind::Story, Kind::Style, Kind::StyleGroup, Kind::Swatch, Kind::ColorGroup, Kind::Index,
                   Kind::Topic, Kind::PageEntry, Kind::FontFamily, Kind::Table, Kind::Footnote}) {
        if (name == KindName(k)) return k;
    }
    throw HostDocError("unknown kind \"" + name + "\"");
}

uint32 ReadHexKey(const std::string& text) { return ParseClass(text).Get(); }

// A decimal key of the "keyed" table: an int32 written whole.
int32 ReadDecimalKey(const std::string& text)
{
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < INT32_MIN || value > INT32_MAX) {
        throw HostDocError("bad key \"" + text + "\" (a whole number is expected)");
    }
    return static_cast<int32>(value);
}

// The library's message without its "[json.exception...] " prefix.
std::string JsonProblem(const json::exception& e)
{
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        const auto end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

// Keys whose numbers are UIDs (unsigned 32-bit) or int32 values wherever they occur; a key of another type
// (the object "table", say) is left to the reading.
const std::set<std::string>& UIDKeys()
{
    static const std::set<std::string> keys = {
        "uid", "parent", "children", "spreads", "masters", "layers", "stories", "pages", "master", "docLayer", "story",
        "frames", "tables", "notes", "basedOn", "styleGroups", "rootStyles", "swatches", "tintBase", "objectStyle",
        "index", "entries", "pageNumberStyle", "rangeStyle", "anchors", "owner", "style", "root", "nextUID", "items",
        "keyObject", "table"};
    return keys;
}

const std::set<std::string>& Int32Keys()
{
    static const std::set<std::string> keys = {"length", "row", "col", "rows", "cols", "headerRows", "footerRows", "columns",
                                               "guideColor", "rangeKind", "rangeCount", "categories", "start", "end",
                                               "cells", "version"};
    return keys;
}

std::string PathText(const std::vector<std::string>& path);

void RequireWhole(const json& v, std::int64_t min, std::int64_t max, const std::vector<std::string>& path)
{
    if (v.is_array()) {
        for (const json& e : v) RequireWhole(e, min, max, path);
        return;
    }
    if (!v.is_number()) return;  // not a number at all: the reading names the type
    bool good = false;
    if (v.is_number_unsigned()) {
        good = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
    } else if (v.is_number_integer()) {
        const std::int64_t x = v.get<std::int64_t>();
        good = x >= min && x <= max;
    }
    if (!good) throw HostDocError(PathText(path) + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
}

std::string PathText(const std::vector<std::string>& path)
{
    std::string out = "the file";
    for (const std::string& part : path) out += part.front() == '[' ? part : "." + part;
    return out;
}

// Before anything is read or allocated: the file is no deeper than a document file, every number is finite and
// every whole number fits what it is read into. `path` names where it is (for the message only).
void CheckNumbers(const json& v, std::vector<std::string>& path)
{
    if (path.size() > 16) throw HostDocError(PathText(path) + ": nested too deeply for a document file");
    if (v.is_number_float() && !std::isfinite(v.get<double>())) throw HostDocError(PathText(path) + ": a number is not finite");
    if (v.is_object()) {
        for (const auto& [key, value] : v.items()) {
            path.push_back(key);
            if (UIDKeys().count(key)) RequireWhole(value, 0, UINT32_MAX, path);
            if (Int32Keys().count(key)) RequireWhole(value, INT32_MIN, INT32_MAX, path);
            CheckNumbers(value, path);
            path.pop_back();
        }
    } else if (v.is_array()) {
        std::size_t i = 0;
        for (const json& e : v) {
            path.push_back("[" + std::to_string(i++) + "]");
            CheckNumbers(e, path);
            path.pop_back();
        }
    }
}

// The threads of each owner in a story and the tables it lists, gathered once per story: a book of many tables
// or footnotes is checked in one pass over its threads, not one per table or note.
struct StoryOwners {
    std::unordered_map<uint32, int32> threads;
    std::unordered_set<uint32> tables;
};
using OwnersCache = std::unordered_map<uint32, StoryOwners>;

const StoryOwners& OwnersOf(OwnersCache& cache, UID uid, const Record& story)
{
    auto [it, made] = cache.try_emplace(uid.Get());
    if (made) {
        for (const Thread& t : story.threads) ++it->second.threads[t.owner.Get()];
        for (UID table : story.tables) it->second.tables.insert(table.Get());
    }
    return it->second;
}

// A table names a story that lists it, its cells tile its grid in cell order and each has one thread.
void CheckTable(const Document& doc, UID uid, const Record& r, const std::string& where, OwnersCache& cache)
{
    const Record* story = doc.Get(r.story);
    const StoryOwners* owners = story ? &OwnersOf(cache, r.story, *story) : nullptr;
    if (!owners || !owners->tables.contains(uid.Get())) throw HostDocError(where + ": a table lies in a story that lists it");
    const TableData& d = r.Extra().table;
    if (d.Rows() < 1 || d.Cols() < 1 || static_cast<int32>(d.rowAttributes.size()) != d.Rows() || d.headerRows < 0 ||
        d.footerRows < 0 || std::int64_t{d.headerRows} + d.footerRows >= d.Rows()) {
        throw HostDocError(where + ": table rows do not add up");
    }
    if (std::int64_t{d.Rows()} * d.Cols() > kMaxTableCells) {
        throw HostDocError(where + ": a table of " + std::to_string(d.Rows()) + " x " + std::to_string(d.Cols()) +
                           " cells is larger than " + std::to_string(kMaxTableCells) + " cells");
    }
    std::vector<int32> covered(static_cast<std::size_t>(d.Rows()) * static_cast<std::size_t>(d.Cols()), 0);
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const TableCell& c = d.cells[i];
        if (c.rows < 1 || c.cols < 1 || c.row < 0 || c.col < 0 || std::int64_t{c.row} + c.rows > d.Rows() ||
            std::int64_t{c.col} + c.cols > d.Cols() ||
            (i > 0 && std::pair(d.cells[i - 1].row, d.cells[i - 1].col) >= std::pair(c.row, c.col))) {
            throw HostDocError(where + ": table cells out of order or outside the table");
        }
        for (int32 y = c.row; y < c.row + c.rows; ++y) {
            for (int32 x = c.col; x < c.col + c.cols; ++x) {
                if (++covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.Cols()) + static_cast<std::size_t>(x)] > 1) {
                    throw HostDocError(where + ": table cells do not tile the table");
                }
            }
        }
    }
    if (std::any_of(covered.begin(), covered.end(), [](int32 n) { return n != 1; })) throw HostDocError(where + ": table cells do not tile the table");
    const auto threads = owners->threads.find(uid.Get());
    if (threads == owners->threads.end() || static_cast<std::size_t>(threads->second) != d.cells.size()) {
        throw HostDocError(where + ": a table has one thread per cell");
    }
}

}  // namespace

std::unique_ptr<Document> Document::FromFileJson(const json& file, const std::string& name)
{
    std::string place = "the file";  // where a type or key error lies
    try {
        if (!file.is_object() || file.value("format", "") != kFormat) throw HostDocError("not a document file");
        std::vector<std::string> path;
        CheckNumbers(file, path);
        if (file.value("version", 0) != kVersion) throw HostDocError("unsupported document version");
        const uint32 next = file.at("nextUID").get<uint32>();
        if (next < 1 || next > kMaxDocumentUIDs) {
            throw HostDocError("nextUID " + std::to_string(next) + " is outside 1 to " + std::to_string(kMaxDocumentUIDs));
        }
        const json& d = file.at("document");
        auto doc = std::unique_ptr<Document>(new Document(name, PMRect()));
        doc->fState = State{};
        // Slots up to the highest UID the file uses, not up to nextUID: a large counter allocates nothing.
        uint32 highest = 0;
        for (const json& o : d.at("objects")) highest = std::max(highest, o.at("uid").get<uint32>());
        doc->fState.records.resize(std::min(highest, next - 1) + std::size_t{1});
        Application* app = Application::Current();
        for (const json& o : d.at("objects")) {
            const uint32 raw = o.at("uid").get<uint32>();
            place = "object " + std::to_string(raw);
            if (raw == 0 || raw >= next) throw HostDocError("UID " + std::to_string(raw) + " out of range");
            if (doc->fState.records[raw]) throw HostDocError("UID " + std::to_string(raw) + " used twice");
            auto r = MakeRecord();
            r->kind = ReadKind(o.at("kind").get<std::string>());
            r->cls = ParseClass(o.at("class").get<std::string>());
            if (app && !app->Model().IsValidClass(r->cls)) {
                throw HostDocError("object " + std::to_string(raw) + " has unknown class " + HexID(r->cls.Get()));
            }
            r->parent = UID(o.value("parent", 0u));
            r->children = ReadUIDs(o, "children");
            r->name = o.value("name", "");
            r->locked = o.value("locked", false);
            r->EditExtra().shuffle = o.value("shuffle", true);
            r->EditExtra().link = o.value("link", "");
            if (o.contains("data")) r->EditExtra().data = Unhex(o.at("data").get<std::string>());
            r->visible = o.value("visible", true);
            if (o.contains("matrix")) r->matrix = ReadMatrix(o.at("matrix"));
            if (o.contains("paths")) {
                for (const json& p : o.at("paths")) {
                    Path path;
                    path.closed = p.at("closed").get<bool>();
                    for (const json& pt : p.at("points")) {
                        if (pt.size() == 2) {
                            path.points.emplace_back(PMPoint(pt[0].get<double>(), pt[1].get<double>()));
                        } else if (pt.size() == 6) {
                            path.points.emplace_back(PMPoint(pt[0].get<double>(), pt[1].get<double>()),
                                                     PMPoint(pt[2].get<double>(), pt[3].get<double>()),
                                                     PMPoint(pt[4].get<double>(), pt[5].get<double>()));
                        } else {
                            throw HostDocError("a path point has two or six numbers");
                        }
                    }
                    r->paths.push_back(std::move(path));
                }
            }
            if (o.contains("bounds")) r->bounds = ReadRect(o.at("bounds"));
            r->fill = o.value("fill", "none");
            r->stroke = o.value("stroke", "none");
            r->strokeWeight = o.value("strokeWeight", 0.0);
            r->EditExtra().guideColor = o.value("guideColor", 0);
            if (GuideColor(r->Extra().guideColor).empty()) throw HostDocError("a guide's colour index is not one of the guide colours");
            r->EditExtra().spreads = ReadUIDs(o, "spreads");
            r->EditExtra().masters = ReadUIDs(o, "masters");
            r->EditExtra().layers = ReadUIDs(o, "layers");
            r->EditExtra().stories = ReadUIDs(o, "stories");
            if (o.contains("pageSize")) r->EditExtra().pageSize = ReadRect(o.at("pageSize"));
            r->EditExtra().pages = ReadUIDs(o, "pages");
            r->EditExtra().master = UID(o.value("master", 0u));
            r->EditExtra().docLayer = UID(o.value("docLayer", 0u));
            r->story = UID(o.value("story", 0u));
            r->columns = o.value("columns", 1);
            r->gutter = o.value("gutter", 12.0);
            r->vertical = o.value("vertical", false);
            if (o.contains("text")) {
                const std::string utf8 = o.at("text").get<std::string>();
                r->text = host::unicode::DecodeUTF8(utf8);
            }
            if (o.contains("threads")) {
                for (const json& t : o.at("threads")) {
                    r->threads.push_back(Thread{UID(t.at("owner").get<uint32>()), t.at("length").get<int32>()});
                }
            }
            if (o.contains("strands")) {
                for (const auto& [key, runs] : o.at("strands").items()) {
                    std::vector<Run> list;
                    for (const json& run : runs) {
                        OverrideMap overrides;
                        for (const auto& [k, v] : run.at("overrides").items()) overrides[ReadHexKey(k)] = v.get<std::string>();
                        list.push_back(Run{run.at("length").get<int32>(), UID(run.at("style").get<uint32>()), Overrides::Intern(overrides)});
                    }
                    r->strands[ReadHexKey(key)] = RunList(list);
                }
            }
            r->frames = ReadUIDs(o, "frames");
            r->tables = ReadUIDs(o, "tables");
            if (o.contains("table")) {
                const json& t = o.at("table");
                TableData& d = r->EditExtra().table;
                d.headerRows = t.at("headerRows").get<int32>();
                d.footerRows = t.at("footerRows").get<int32>();
                d.rowHeights = t.at("rowHeights").get<std::vector<double>>();
                d.columnWidths = t.at("columnWidths").get<std::vector<double>>();
                for (const json& a : t.at("rowAttributes")) {
                    std::map<uint32, double> row;
                    for (const auto& [k, v] : a.items()) row[ReadHexKey(k)] = v.get<double>();
                    d.rowAttributes.push_back(std::move(row));
                }
                for (const json& c : t.at("cells")) {
                    d.cells.push_back(TableCell{c.at("row").get<int32>(), c.at("col").get<int32>(), c.at("rows").get<int32>(),
                                                c.at("cols").get<int32>(), UID(c.value("style", 0u)), c.value("graphic", false)});
                }
                d.style = UID(t.value("style", 0u));
            }
            r->notes = MarkerList(ReadUIDs(o, "notes"));
            if (o.contains("footnoteSeparator")) r->EditExtra().footnoteSeparator = host::unicode::DecodeUTF8(o.at("footnoteSeparator").get<std::string>());
            r->EditExtra().basedOn = UID(o.value("basedOn", 0u));
            if (o.contains("attributes")) {
                for (const auto& [key, value] : o.at("attributes").items()) r->EditExtra().attributes[ReadHexKey(key)] = value.get<std::string>();
            }
            if (o.contains("categories")) r->EditExtra().categories = o.at("categories").get<std::vector<int32>>();
            r->EditExtra().styleGroups = ReadUIDs(o, "styleGroups");
            r->EditExtra().rootStyles = ReadUIDs(o, "rootStyles");
            r->EditExtra().swatches = ReadUIDs(o, "swatches");
            r->EditExtra().colorSpace = o.value("colorSpace", "");
            if (o.contains("components")) r->EditExtra().components = o.at("components").get<std::vector<double>>();
            r->EditExtra().fixed = o.value("fixed", false);
            r->EditExtra().tintBase = UID(o.value("tintBase", 0u));
            r->EditExtra().tint = o.value("tint", 100.0);
            r->objectStyle = UID(o.value("objectStyle", 0u));
            r->EditExtra().index = UID(o.value("index", 0u));
            r->EditExtra().pageNumbering = o.value("pageNumbering", "");
            r->EditExtra().sortText = o.value("sortText", "");
            if (r->kind == Kind::Topic) r->EditExtra().topicKey = TopicOrderKey(r->name, r->Extra().sortText);
            r->EditExtra().entries = ReadUIDs(o, "entries");
            r->EditExtra().rangeKind = o.value("rangeKind", 1);
            r->EditExtra().rangeCount = o.value("rangeCount", 0);
            r->EditExtra().pageNumbers = o.value("pageNumbers", "");
            r->EditExtra().pageNumberStyle = UID(o.value("pageNumberStyle", 0u));
            r->EditExtra().rangeStyle = UID(o.value("rangeStyle", 0u));
            r->anchors = MarkerList(ReadUIDs(o, "anchors"));
            if (o.contains("adornments")) {
                for (const json& a : o.at("adornments")) r->adornments.emplace_back(ReadHexKey(a.at(0).get<std::string>()), a.at(1).get<int32>());
            }
            if (o.contains("keyed")) {
                for (const auto& [key, hex] : o.at("keyed").items()) r->keyed[ReadDecimalKey(key)] = Unhex(hex.get<std::string>());
            }
            if (o.contains("persist")) {
                for (const auto& [key, hex] : o.at("persist").items()) r->persist[ReadHexKey(key)] = Unhex(hex.get<std::string>());
            }
            doc->fState.records.Slot(raw) = std::move(r);
        }
        place = "the document";
        doc->fNextUID = next;
        doc->fRoot = UID(d.at("root").get<uint32>());
        const Record* root = doc->Get(doc->fRoot);
        if (!root || root->kind != Kind::Document) throw HostDocError("the root is not a document object");

        // References must name live objects of the right kind.
        auto require = [&](UID uid, std::initializer_list<Kind> kinds, const std::string& what) {
            const Record* r = doc->Get(uid);
            if (!r || std::find(kinds.begin(), kinds.end(), r->kind) == kinds.end()) {
                throw HostDocError(what + " names object " + std::to_string(uid.Get()) + ", which is missing or of the wrong kind");
            }
        };
        OwnersCache storyOwners;
        for (std::size_t i = 1; i < doc->fState.records.size(); ++i) {
            const Record* r = doc->fState.records[i].get();
            if (!r) continue;
            const std::string where = "object " + std::to_string(i);
            for (UID c : r->children) {
                if (r->kind == Kind::StyleGroup) {
                    require(c, {Kind::Style, Kind::StyleGroup}, where);
                } else if (r->kind == Kind::ColorGroup) {
                    require(c, {Kind::Swatch}, where);
                } else if (r->kind == Kind::Index || r->kind == Kind::Topic) {
                    require(c, {Kind::Topic}, where);
                } else {
                    require(c, {Kind::SpreadLayer, Kind::PageItem}, where);
                }
                if (doc->Get(c)->parent != UID(static_cast<uint32>(i))) throw HostDocError(where + ": child " + std::to_string(c.Get()) + " has another parent");
            }
            for (UID s : r->Extra().spreads) require(s, {Kind::Spread}, where);
            for (UID s : r->Extra().masters) require(s, {Kind::MasterSpread}, where);
            for (UID s : r->Extra().layers) require(s, {Kind::Layer}, where);
            for (UID s : r->Extra().stories) require(s, {Kind::Story}, where);
            for (UID s : r->Extra().pages) require(s, {Kind::Page}, where);
            for (UID s : r->frames) {
                require(s, {Kind::PageItem}, where);
                if (doc->Get(s)->story != UID(static_cast<uint32>(i))) throw HostDocError(where + ": frame " + std::to_string(s.Get()) + " shows another story");
            }
            if (r->Extra().docLayer.IsValid()) require(r->Extra().docLayer, {Kind::Layer}, where);
            if (r->story.IsValid()) require(r->story, {Kind::Story}, where);
            for (UID t : r->tables) {
                require(t, {Kind::Table}, where);
                if (doc->Get(t)->story != UID(static_cast<uint32>(i))) throw HostDocError(where + ": table " + std::to_string(t.Get()) + " lies in another story");
            }
            if (r->kind == Kind::Table) CheckTable(*doc, UID(static_cast<uint32>(i)), *r, where, storyOwners);
            if (r->kind == Kind::Footnote) require(r->parent, {Kind::Story}, where);
            host::styles::CheckStyleReferences(*doc, UID(static_cast<uint32>(i)), *r);
            CheckIndexReferences(*doc, UID(static_cast<uint32>(i)), *r);
            if (r->kind == Kind::Story) {
                const auto total = static_cast<int32>(r->text.size());
                if (total < 1 || r->text.back() != U'\r') throw HostDocError(where + ": a story ends with a return");
                std::int64_t threads = 0;
                for (const auto& t : r->threads) {
                    if (t.length < 1) throw HostDocError(where + ": empty thread");
                    threads += t.length;
                    if (threads >= total) throw HostDocError(where + ": threads longer than the text");
                }
                // Cell threads come table by table in the order of the story's tables, each ending with a return;
                // the main thread holds one anchor per table.
                std::vector<UID> owners;
                std::int64_t at = total - threads;
                bool notes = false;
                for (const auto& t : r->threads) {
                    const Record* owner = doc->Get(t.owner);
                    const bool note = owner && owner->kind == Kind::Footnote;
                    if (notes && !note) throw HostDocError(where + ": footnote threads follow the cell threads");
                    notes = notes || note;
                    if (!note && (owners.empty() || owners.back() != t.owner)) owners.push_back(t.owner);
                    at += t.length;
                    if (r->text[static_cast<std::size_t>(at - 1)] != U'\r') throw HostDocError(where + ": a cell ends with a return");
                }
                if (owners != r->tables) throw HostDocError(where + ": cell threads do not follow the story's tables");
                const auto anchors = r->text.Count(kTableMarker, 0, static_cast<std::size_t>(total - threads));
                if (static_cast<std::size_t>(anchors) != r->tables.size()) throw HostDocError(where + ": one anchor per table");
                for (const auto& [cls, runs] : r->strands) {
                    std::int64_t sum = 0;
                    for (const auto& run : runs) {
                        if (run.length < 1) throw HostDocError(where + ": empty run");
                        sum += run.length;
                        if (sum > total) break;
                    }
                    if (sum != total) throw HostDocError(where + ": strand " + HexID(cls) + " does not cover the text");
                }
                // Footnote references: as many entries as U+0004 characters; each footnote of the story once,
                // with a thread of its own.
                if (!r->notes.empty() && static_cast<int32>(r->notes.size()) != MarkerCount(r->text, 0, total, kFootnoteMarker)) {
                    throw HostDocError(where + ": footnote references do not match the text");
                }
                std::set<uint32> seen;
                for (UID note : r->notes) {
                    if (!note.IsValid()) continue;
                    require(note, {Kind::Footnote}, where);
                    if (doc->Get(note)->parent != UID(static_cast<uint32>(i)) || !seen.insert(note.Get()).second ||
                        !OwnersOf(storyOwners, UID(static_cast<uint32>(i)), *r).threads.contains(note.Get())) {
                        throw HostDocError(where + ": footnote " + std::to_string(note.Get()) + " is not one of its own");
                    }
                }
            }
        }
        place = "the selection";
        const json& sel = d.at("selection");
        const std::string kind = sel.at("kind").get<std::string>();
        Selection& s = doc->fState.selection;
        if (kind == "layout") {
            s.kind = SelectionKind::Layout;
            s.items = ReadUIDs(sel, "items");
            s.keyObject = UID(sel.value("keyObject", 0u));
            for (UID u : s.items) require(u, {Kind::PageItem}, "the selection");
            if (sel.contains("points")) {
                for (const json& p : sel.at("points")) {
                    s.points.push_back({UID(p.at(0).get<uint32>()), p.at(1).get<int32>(), p.at(2).get<int32>()});
                    require(s.points.back().item, {Kind::PageItem}, "the selection");
                    const SelectedPathPoint& point = s.points.back();
                    const auto& paths = doc->Get(point.item)->paths;
                    if (point.path < 0 || static_cast<std::size_t>(point.path) >= paths.size() || point.point < 0 ||
                        static_cast<std::size_t>(point.point) >= paths[static_cast<std::size_t>(point.path)].points.size()) {
                        throw HostDocError("the selection names a path point that item " + std::to_string(point.item.Get()) + " lacks");
                    }
                }
            }
        } else if (kind == "text") {
            s.kind = SelectionKind::Text;
            s.story = UID(sel.at("story").get<uint32>());
            s.start = sel.at("start").get<int32>();
            s.end = sel.at("end").get<int32>();
            require(s.story, {Kind::Story}, "the selection");
            if (s.start < 0 || s.start > s.end || static_cast<std::size_t>(s.end) > doc->Get(s.story)->text.size()) {
                throw HostDocError("the selection's text range lies outside its story");
            }
        } else if (kind == "table") {
            s.kind = SelectionKind::Table;
            s.table = UID(sel.at("table").get<uint32>());
            require(s.table, {Kind::Table}, "the selection");
            const auto cells = sel.at("cells").get<std::vector<int32>>();
            if (cells.size() != 4) throw HostDocError("the table selection names four cell bounds");
            s.topRow = cells[0];
            s.leftCol = cells[1];
            s.bottomRow = cells[2];
            s.rightCol = cells[3];
            const TableData& t = doc->Get(s.table)->Extra().table;
            if (s.topRow < 0 || s.leftCol < 0 || s.topRow > s.bottomRow || s.leftCol > s.rightCol || s.bottomRow > t.Rows() ||
                s.rightCol > t.Cols()) {
                throw HostDocError("the table selection lies outside its table");
            }
        } else if (kind != "none") {
            throw HostDocError("unknown selection kind \"" + kind + "\"");
        }
        doc->Touch();
        return doc;
    } catch (const json::exception& e) {
        throw HostDocError("damaged document: " + place + ": " + JsonProblem(e));
    }
}

}  // namespace host::doc
