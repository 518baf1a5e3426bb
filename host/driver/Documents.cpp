/*
 * Carries out the driver's calls on the front document: making items, editing them, selecting,
 * saving, loading and undoing. A call that needs a document gets it from FrontDocument, checks its
 * arguments and throws HostDocError on a bad one, then edits the records directly or runs a host
 * command. Positions come in page coordinates and are moved to spread coordinates before an item
 * is made. Calls that change the document list or the selection hold a SettleUI, so the user
 * interface has caught up when they return.
 */
#include "Documents.h"
#include "FrontDocument.h"


#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "document/DocumentsArea.h"
#include "document/Limits.h"
#include "output/Svg.h"
#include "base/SafeWrite.h"
#include "host/files/UserFile.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/IHierarchy.h"
#include "ui/UIArea.h"

namespace host::driver {

using host::doc::Document;
using host::doc::DocumentsArea;
using host::doc::HostDocError;
using host::doc::Path;

namespace {

// The spread and the page's origin (spread coordinates) of page `page` (1-based).
std::pair<UID, PMPoint> Page(const Document& doc, int32 page)
{
    // Pages are counted through the spreads in order: with spreads of 1 and 2 pages, page 3 is the
    // second page of the second spread. The count is raised before it is compared, so page 0 or a
    // negative page matches nothing and ends in the throw.
    int32 n = 0;
    for (UID spread : doc.Root().Extra().spreads) {
        for (UID p : doc.Get(spread)->Extra().pages) {
            if (++n == page) return {spread, doc.Get(p)->Geometry().bounds.LeftTop()};
        }
    }
    throw HostDocError("there is no page " + std::to_string(page));
}

UID LayerNamed(const Document& doc, const std::string& name)
{
    const auto& layers = doc.Root().Extra().layers;
    // This test must come first, because an empty name stands for the first layer and front()
    // needs one to exist.
    if (layers.empty()) throw HostDocError("the document has no layer");
    if (name.empty()) return layers.front();
    for (UID l : doc.Root().Extra().layers) {
        if (doc.Get(l)->name == name) return l;
    }
    throw HostDocError("there is no layer \"" + name + "\"");
}

UID PlaceItem(ClassID cls, int32 page, host::doc::PathList paths, const std::string& layer)
{
    Document& doc = FrontDocument();
    // A page or layer that does not exist throws here or in LayerNamed, before NewItem, so no item
    // is left behind.
    const auto [spread, origin] = Page(doc, page);
    for (Path& p : paths) {
        for (PMPathPoint& pt : p.points) {
            // The anchor and both control points move by the same amount, which keeps the curve's
            // shape. With a page origin of (200, 0), a point at (10, 10) becomes (210, 10).
            pt = PMPathPoint(pt.left + origin, pt.anchor + origin, pt.right + origin);
        }
    }
    return doc.NewItem(cls, doc.SpreadLayerFor(spread, LayerNamed(doc, layer)), std::move(paths), PMMatrix());
}

void RequireItem(const Document& doc, UID item)
{
    if (!doc.IsPageItem(item)) throw HostDocError("object " + std::to_string(item.Get()) + " is not a page item");
}

Path RectPath(const PMRect& b)
{
    Path p;
    // The corners must follow the outline in order, or the sides would cross; whether the path is
    // closed is left to Path's default.
    p.points = {PMPathPoint(b.LeftTop()), PMPathPoint(b.RightTop()), PMPathPoint(b.RightBottom()), PMPathPoint(b.LeftBottom())};
    return p;
}

// Calls that tell the user interface of a change (the document list, a selection) finish what it left
// pending when they return, as the user interface's own driver calls do.
struct SettleUI {
    // Being a destructor, this also runs when the code after the declaration throws, and it runs
    // after the return value is worked out. Declare the object before the change it is to settle.
    ~SettleUI() { host::ui::Area().Settle(); }
};

void CheckBounds(const PMRect& b)
{
    // Each side is tested by itself because an infinite side would still give a positive width or
    // height.
    if (!std::isfinite(b.Left().Value()) || !std::isfinite(b.Top().Value()) || !std::isfinite(b.Right().Value()) ||
        !std::isfinite(b.Bottom().Value()) || b.IsEmpty()) {
        throw HostDocError("bounds must have a positive width and height");
    }
}

void CheckFinite(const PMPoint& p)
{
    // Refuses NaN and infinity in either coordinate. It looks at one point alone, so points that
    // coincide pass.
    if (!std::isfinite(p.X().Value()) || !std::isfinite(p.Y().Value())) throw HostDocError("a point's coordinates must be finite");
}

}  // namespace

Document& FrontDocument()
{
    // The front document is looked up afresh at each call, so a call acts on whichever document is
    // in front at that moment. Having none is an exception here, whereas Documents::Front hands
    // back null.
    Document* doc = DocumentsArea::Get().Front();
    if (!doc) throw HostDocError("no document is open");
    return *doc;
}

IDataBase* Documents::New(const std::string& name, double pageWidth, double pageHeight)
{
    // Both sides are checked before anything is made. Refusal gives an empty string for an
    // accepted value, otherwise the words that complete the sentence "the page width ...".
    for (const auto& [side, value] : {std::pair("width", pageWidth), std::pair("height", pageHeight)}) {
        if (const std::string refusal = host::doc::kPageSideRange.Refusal(value); !refusal.empty()) {
            throw HostDocError(std::string("the page ") + side + " " + refusal);
        }
    }
    SettleUI settle;
    return &DocumentsArea::Get().NewDocument(name, PMRect(0, 0, pageWidth, pageHeight));
}

IDataBase* Documents::Front() const { return DocumentsArea::Get().Front(); }

void Documents::Close()
{
    // With no document open this throws before the settle object exists, so the user interface is
    // not touched.
    Document& doc = FrontDocument();
    SettleUI settle;
    DocumentsArea::Get().Close(&doc);
}

int32 Documents::OpenCount() const { return static_cast<int32>(DocumentsArea::Get().Documents().size()); }

namespace {

void CheckSpreadPages(int32 pages)
{
    // Shared by ordinary and master spreads; both limits are inclusive, so 1 and kMaxSpreadPages
    // pass.
    if (pages < 1) throw HostDocError("a spread has at least one page");
    if (pages > host::doc::kMaxSpreadPages) {
        throw HostDocError("a spread of " + std::to_string(pages) + " pages is more than " +
                           std::to_string(host::doc::kMaxSpreadPages) + " pages");
    }
}

}  // namespace

UID Documents::AddSpread(int32 pages)
{
    CheckSpreadPages(pages);
    return FrontDocument().AddSpread(pages);
}

UID Documents::AddMasterSpread(const std::string& name, int32 pages)
{
    CheckSpreadPages(pages);
    return FrontDocument().AddMasterSpread(name, pages);
}

UID Documents::AddLayer(const std::string& name)
{
    // Checked before the layer exists; LayerNamed later finds layers by comparing names exactly.
    if (host::unicode::InvalidUTF8At(name) != std::string::npos) throw HostDocError("a layer's name is not valid UTF-8");
    return FrontDocument().AddLayer(name);
}

void Documents::SetLayerVisible(const std::string& name, bool visible)
{
    Document& doc = FrontDocument();
    // An empty name changes the first layer, as LayerNamed reads it.
    doc.Edit(LayerNamed(doc, name)).visible = visible;
}

UID Documents::AddRectangle(int32 page, const PMRect& bounds, const std::string& layer)
{
    CheckBounds(bounds);
    return PlaceItem(kSplineItemBoss, page, {RectPath(bounds)}, layer);
}

UID Documents::AddEllipse(int32 page, const PMRect& b, const std::string& layer)
{
    CheckBounds(b);
    // Four cubic arcs; the control distance k = 0.5523 of the half axes.
    const double k = 0.5522847498;
    // Bounds of (0, 0, 200, 100) give the centre (100, 50) and half axes 100 and 50.
    const double cx = b.GetCenter().X().Value(), cy = b.GetCenter().Y().Value();
    const double rx = b.Width().Value() / 2, ry = b.Height().Value() / 2;
    Path p;
    // The anchors run top, right, bottom, left, each with its incoming control point first and its
    // outgoing one last; swapping the two would twist the arcs. For bounds (0, 0, 200, 100) the
    // top anchor is (100, 0), with controls at about x = 44.77 and x = 155.23.
    p.points = {
        PMPathPoint(PMPoint(cx - k * rx, cy - ry), PMPoint(cx, cy - ry), PMPoint(cx + k * rx, cy - ry)),
        PMPathPoint(PMPoint(cx + rx, cy - k * ry), PMPoint(cx + rx, cy), PMPoint(cx + rx, cy + k * ry)),
        PMPathPoint(PMPoint(cx + k * rx, cy + ry), PMPoint(cx, cy + ry), PMPoint(cx - k * rx, cy + ry)),
        PMPathPoint(PMPoint(cx - rx, cy + k * ry), PMPoint(cx - rx, cy), PMPoint(cx - rx, cy - k * ry)),
    };
    return PlaceItem(kSplineItemBoss, page, {p}, layer);
}

UID Documents::AddPolygon(int32 page, const std::vector<PMPoint>& points, bool closed, const std::string& layer)
{
    // Two points are enough even for a closed path, and no area is asked for. All points are
    // checked before the path is built.
    if (points.size() < 2) throw HostDocError("a polygon has at least two points");
    for (const PMPoint& pt : points) CheckFinite(pt);
    Path p;
    p.closed = closed;
    for (const PMPoint& pt : points) p.points.emplace_back(pt);
    return PlaceItem(kSplineItemBoss, page, {p}, layer);
}

UID Documents::AddGuide(int32 page, const PMPoint& from, const PMPoint& to, const std::string& layer)
{
    CheckFinite(from);
    CheckFinite(to);
    Path p;
    // A guide is a line with two ends, so the path is explicitly left open.
    p.closed = false;
    p.points = {PMPathPoint(from), PMPathPoint(to)};
    return PlaceItem(kGuideItemBoss, page, {p}, layer);
}

UID Documents::AddTextFrame(int32 page, const PMRect& bounds, const std::string& utf8, int32 columns, const std::string& layer)
{
    CheckBounds(bounds);
    if (const std::string refusal = host::doc::kFrameColumnsRange.Refusal(columns); !refusal.empty()) {
        throw HostDocError("\"columns\" " + refusal);
    }
    Document& doc = FrontDocument();
    const auto [spread, origin] = Page(doc, page);
    PMRect b = bounds;
    // The frame's bounds get the same shift from page to spread coordinates that PlaceItem gives
    // to path points.
    b.MoveRel(origin.X(), origin.Y());
    const UID frame = doc.NewTextFrame(doc.SpreadLayerFor(spread, LayerNamed(doc, layer)), b, columns, 12.0, kInvalidUID);
    // The frame has to be made first: its story is found through it, and the text then goes in at
    // index 0.
    const UID story = StoryOf(frame);
    if (doc.InsertText(story, 0, host::unicode::DecodeUTF8(utf8)) != kSuccess) throw HostDocError("the text cannot be stored");
    return frame;
}

UID Documents::StoryOf(UID frame) const
{
    const Document& doc = FrontDocument();
    const host::doc::Record* r = doc.Get(frame);
    // Takes either the multi-column item itself or a frame that has one as a direct child. Deeper
    // levels are not searched, so a group of text frames is refused.
    if (r && r->cls == kMultiColumnItemBoss) return r->story;
    if (r) {
        for (UID c : r->children) {
            if (doc.GetClass(c) == kMultiColumnItemBoss) return doc.Get(c)->story;
        }
    }
    throw HostDocError("object " + std::to_string(frame.Get()) + " is not a text frame");
}

std::string Documents::Text(UID story) const
{
    const host::doc::Record* r = FrontDocument().Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(story.Get()) + " is not a story");
    std::string text;
    // The result is UTF-8 bytes, so offsets in it are not story indexes: in "中a" the letter a has
    // index 1 in the story but starts at byte 3 here.
    host::doc::AppendUtf8(text, r->Lists().text);
    return text;
}

void Documents::Link(UID frame, UID next)
{
    Document& doc = FrontDocument();
    const UID a = StoryOf(frame), b = StoryOf(next);
    // Frames that are already linked show one story, so linking them again is refused here; a
    // story must not be joined to itself.
    if (a == b) throw HostDocError("the frames show the same story");
    if (doc.JoinStories(a, b) != kSuccess) throw HostDocError("the stories cannot be joined");
}

UID Documents::Anchor(UID story, int32 at, UID item)
{
    Document& doc = FrontDocument();
    RequireItem(doc, item);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAnchorObjectCmdBoss));
    // Start and end are equal, which makes the range an insertion point. The story goes in as the
    // command's item list, while the item to anchor travels in the IUIDData.
    InterfacePtr<ITextRangeData>(cmd.get(), UseDefaultIID())->Set(at, at);
    InterfacePtr<IUIDData>(cmd.get(), UseDefaultIID())->Set(UIDRef(&doc, item));
    cmd->SetItemList(UIDList(UIDRef(&doc, story)));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) throw HostDocError("the item cannot be anchored there");
    // The parent is read after the command has run, because anchoring is what gives the item its
    // new one. An item without a hierarchy interface gives kInvalidUID.
    InterfacePtr<IHierarchy> h(UIDRef(&doc, item), UseDefaultIID());
    return h ? h->GetParentUID() : kInvalidUID;
}

UID Documents::Group(const std::vector<UID>& items)
{
    Document& doc = FrontDocument();
    if (items.empty()) throw HostDocError("nothing to group");
    UIDList list(&doc);
    // Every item is checked before the command is created, so one wrong UID means nothing is
    // grouped.
    for (UID u : items) {
        RequireItem(doc, u);
        list.Append(u);
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kGroupCmdBoss));
    InterfacePtr<IGroupCmdData> data(cmd.get(), UseDefaultIID());
    // The command data is handed a list on the heap, allocated through K2Memory, rather than the
    // address of the local one, which ends with this function.
    data->Set(new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(list));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) throw HostDocError("the items cannot be grouped (one parent needed)");
    // Read only after the command has succeeded; the first entry of its item list is returned as
    // the group.
    return cmd->GetItemList()->At(0);
}

void Documents::SetFill(UID item, const std::string& color)
{
    Document& doc = FrontDocument();
    RequireItem(doc, item);
    // The record is edited directly, not through a command as in Group.
    doc.Edit(item).EditGeometry().fill = color;
}

void Documents::SetStroke(UID item, const std::string& color, double weight)
{
    Document& doc = FrontDocument();
    RequireItem(doc, item);
    // The weight is checked before either field is written, so a refused weight leaves the old
    // colour in place too.
    if (const std::string refusal = host::doc::kStrokeWeightRange.Refusal(weight); !refusal.empty()) {
        throw HostDocError("\"strokeWeight\" " + refusal);
    }
    auto& r = doc.Edit(item);
    r.EditGeometry().stroke = color;
    r.EditGeometry().strokeWeight = weight;
}

std::vector<UID> Documents::PathItemsMadeAfter(UID item) const
{
    const Document& doc = FrontDocument();
    RequireItem(doc, item);
    std::vector<UID> items;
    // This relies on UIDs rising in the order objects are made, which also puts the result in that
    // order. NextUID is not in use yet: for item 40 and a next UID of 44, the UIDs 41, 42 and 43
    // are looked at. Items whose geometry has no path are left out.
    for (uint32 uid = item.Get() + 1; uid < doc.NextUID(); ++uid) {
        const host::doc::Record* r = doc.IsPageItem(UID(uid)) ? doc.Get(UID(uid)) : nullptr;
        if (r && !r->Geometry().paths.empty()) items.push_back(UID(uid));
    }
    return items;
}

UID Documents::NewestItem() const
{
    const Document& doc = FrontDocument();
    // The comparison uses the value before it is lowered, so a next UID of 5 visits 4, 3, 2 and 1
    // and stops before 0, without the unsigned counter wrapping round.
    for (uint32 uid = doc.NextUID(); uid-- > 1;) {
        const host::doc::Record* r = doc.IsPageItem(UID(uid)) ? doc.Get(UID(uid)) : nullptr;
        const host::doc::Record* parent = r ? doc.Get(r->parent) : nullptr;
        // Only an item lying directly on a spread layer counts; a newer one nested inside another
        // item is passed over.
        if (parent && parent->kind == host::doc::Kind::SpreadLayer) return UID(uid);
    }
    return kInvalidUID;
}

void Documents::SetName(UID item, const std::string& name)
{
    Document& doc = FrontDocument();
    RequireItem(doc, item);
    // The position found counts from 0 and the message from 1, so a bad first byte is reported as
    // byte 1.
    if (const std::size_t bad = host::unicode::InvalidUTF8At(name); bad != std::string::npos) {
        throw HostDocError("the name is not valid UTF-8 (byte " + std::to_string(bad + 1) + ")");
    }
    doc.Edit(item).name = name;
}

void Documents::SetLocked(UID item, bool locked)
{
    Document& doc = FrontDocument();
    RequireItem(doc, item);
    doc.Edit(item).locked = locked;
}

void Documents::SetKeyedInt16(UID item, int32 key, int16 value)
{
    Document& doc = FrontDocument();
    // Any existing object will do here, not only a page item.
    if (!doc.IsValidUID(item)) throw HostDocError("object " + std::to_string(item.Get()) + " does not exist");
    // The value is kept as its two bytes in the machine's own order: on a little-endian machine
    // 258 becomes 02 01. Whoever reads the key must take the same size and order. A value already
    // under the key is replaced.
    const auto* b = reinterpret_cast<const uint8*>(&value);
    doc.Edit(item).EditData().keyed[key] = std::vector<uint8>(b, b + sizeof value);
}

void Documents::SetVertical(UID frame, bool vertical)
{
    Document& doc = FrontDocument();
    const UID story = StoryOf(frame);
    // The direction belongs to the story, so it holds for all frames that show the same story.
    doc.Edit(story).vertical = vertical;
}

void Documents::SelectItems(const std::vector<UID>& items, UID keyObject)
{
    Document& doc = FrontDocument();
    for (UID u : items) RequireItem(doc, u);
    // An invalid key object means none was asked for. A valid one with an empty item list is
    // refused, as it cannot be in the list.
    if (keyObject.IsValid() && std::find(items.begin(), items.end(), keyObject) == items.end()) {
        throw HostDocError("the key object must be one of the selected items");
    }
    host::doc::Selection s;
    // With no items the selection keeps its default value, which is the same as Deselect.
    if (!items.empty()) {
        s.kind = host::doc::SelectionKind::Layout;
        s.items = items;
        s.keyObject = keyObject;
    }
    // The new selection is stored before the area is told, so that those who react to the change
    // find it already in place.
    doc.EditSelection() = s;
    SettleUI settle;
    DocumentsArea::Get().SelectionChanged(doc);
}

void Documents::SelectText(UID story, int32 start, int32 end)
{
    Document& doc = FrontDocument();
    const host::doc::Record* r = doc.Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(story.Get()) + " is not a story");
    // The end is exclusive and start may equal end, which gives an insertion point. In a story of
    // 5 characters, 5 to 5 passes and 3 to 6 is refused.
    if (start < 0 || end < start || end > static_cast<int32>(r->Lists().text.size())) throw HostDocError("the range is outside the story");
    host::doc::Selection s;
    s.kind = host::doc::SelectionKind::Text;
    s.story = story;
    s.start = start;
    s.end = end;
    doc.EditSelection() = s;
    SettleUI settle;
    DocumentsArea::Get().SelectionChanged(doc);
}

// A negative top row is the sign SelectCells takes for the whole table.
void Documents::SelectTable(UID table) { SelectCells(table, -1, -1, -1, -1); }

void Documents::SelectCells(UID table, int32 topRow, int32 leftCol, int32 bottomRow, int32 rightCol)
{
    Document& doc = FrontDocument();
    const host::doc::Record* r = doc.Get(table);
    if (!r || r->kind != host::doc::Kind::Table) throw HostDocError("object " + std::to_string(table.Get()) + " is not a table");
    // Only the top row is tested; the other three values are then replaced, whatever they were.
    if (topRow < 0) {
        topRow = 0;
        leftCol = 0;
        bottomRow = r->Extra().table.Rows();
        rightCol = r->Extra().table.Cols();
    }
    // Bottom row and right column are exclusive: in a table of 3 rows and 4 columns, (0, 0, 3, 4)
    // is every cell and (1, 1, 2, 2) a single one. Equal values would select nothing and are
    // refused.
    if (topRow >= bottomRow || leftCol >= rightCol || bottomRow > r->Extra().table.Rows() || rightCol > r->Extra().table.Cols() || leftCol < 0) {
        throw HostDocError("the cells lie outside table " + std::to_string(table.Get()));
    }
    host::doc::Selection s;
    s.kind = host::doc::SelectionKind::Table;
    s.table = table;
    s.topRow = topRow;
    s.leftCol = leftCol;
    s.bottomRow = bottomRow;
    s.rightCol = rightCol;
    doc.EditSelection() = s;
    SettleUI settle;
    DocumentsArea::Get().SelectionChanged(doc);
}

void Documents::Deselect()
{
    Document& doc = FrontDocument();
    doc.EditSelection() = host::doc::Selection{};
    SettleUI settle;
    DocumentsArea::Get().SelectionChanged(doc);
}

void Documents::SetVisibleArea(const PMRect& area)
{
    // Called only for its exception when no document is open.
    FrontDocument();
    // Unlike CheckBounds, this lets an empty area pass.
    if (!std::isfinite(area.Left().Value()) || !std::isfinite(area.Top().Value()) || !std::isfinite(area.Right().Value()) ||
        !std::isfinite(area.Bottom().Value())) {
        throw HostDocError("the visible area's coordinates must be finite");
    }
    DocumentsArea::Get().SetVisibleArea(area);
}

std::string Documents::Dump() const
{
    Document& doc = FrontDocument();
    // Objects may hold changes not yet written back to their records; without this the dump would
    // show the older values.
    doc.FlushPersistent();
    // Text that is not UTF-8 (refused at every entry) would show as U+FFFD rather than stop the dump.
    return doc.Dump();
}

namespace {

// Hands a document file to the parser as it is read.
class UserFileBuffer final : public std::streambuf {
public:
    explicit UserFileBuffer(host::files::UserFile& file) : fFile(file) {}

protected:
    int_type underflow() override
    {
        // Called once the buffered bytes are used up, so the whole buffer may be overwritten.
        const std::size_t got = fFile.Read(fBuffer, sizeof fBuffer);
        if (got == 0) return traits_type::eof();
        setg(fBuffer, fBuffer, fBuffer + got);
        // The conversion keeps a byte of 0xFF from being mistaken for the end-of-file value. The
        // byte stays unread, as underflow requires.
        return traits_type::to_int_type(fBuffer[0]);
    }
    // A reader that reads in blocks of its own takes them straight from the file (after what is buffered here).
    std::streamsize xsgetn(char* into, std::streamsize count) override
    {
        // With 100 bytes buffered and 70000 wanted, 100 are copied from the buffer and 69900 asked
        // of the file. A total below the count is what istream::read takes as the end of the
        // input.
        const std::streamsize buffered = std::min<std::streamsize>(egptr() - gptr(), count);
        if (buffered > 0) {
            std::memcpy(into, gptr(), static_cast<std::size_t>(buffered));
            // Moves past the copied bytes so that they are not handed out twice; at most 65536 are
            // buffered, which fits the int that gbump takes.
            gbump(static_cast<int>(buffered));
        }
        return buffered + static_cast<std::streamsize>(fFile.Read(into + buffered, static_cast<std::size_t>(count - buffered)));
    }

private:
    host::files::UserFile& fFile;
    char fBuffer[1 << 16];
};

// A document file read as it streams in: a regular file no larger than a document may be, checked before
// anything is read.
std::unique_ptr<Document> ReadDocumentFile(const std::filesystem::path& file)
{
    std::unique_ptr<host::files::UserFile> opened;
    try {
        opened = std::make_unique<host::files::UserFile>(file, host::doc::kMaxDocumentFileBytes);
    } catch (const host::files::ReadError& e) {
        throw HostDocError("cannot read " + file.string() + ": " + e.what());
    }
    // On the heap, as the object carries a 64 KiB block. The file, the buffer and the stream are
    // declared in this order so that each is destroyed before the one it uses.
    auto buffer = std::make_unique<UserFileBuffer>(*opened);
    std::istream in(buffer.get());
    // A stream swallows exceptions from its buffer and only sets badbit. With badbit in the mask
    // it rethrows them, so a ReadError reaches the handler below instead of looking like a file
    // cut short.
    in.exceptions(std::ios::badbit);
    try {
        // The document is named after the file without its last extension: "Report.v2.xml" gives
        // "Report.v2".
        return Document::ReadFile(in, file.stem().string());
    } catch (const HostDocError& e) {
        throw HostDocError(file.string() + ": " + e.what());
    } catch (const host::files::ReadError& e) {
        throw HostDocError("cannot read " + file.string() + ": " + e.what());
    } catch (const std::ios::failure&) {
        // A bare stream failure brings no cause along, so it is reported as a general input/output
        // error.
        throw HostDocError("cannot read " + file.string() + ": " + std::strerror(EIO));
    }
}

}  // namespace

// The pointer does not keep the document alive, so it must not be followed before checking that
// the document is still open.
struct DocumentCheckpoint::Taken {
    Document* doc = nullptr;
    host::doc::State state;
};

DocumentCheckpoint::DocumentCheckpoint()
{
    // The state as it stands: objects not written back yet read their records again if it is put back.
    if (Document* doc = DocumentsArea::Get().Front()) fTaken.reset(new Taken{doc, doc->Unchanged()});
}

// Defaulted here, where Taken is a complete type and can be deleted.
DocumentCheckpoint::~DocumentCheckpoint() = default;

bool DocumentCheckpoint::Restore()
{
    // False when no document was open at the checkpoint or when that one has been closed since.
    if (!fTaken || !DocumentsArea::Get().IsOpen(fTaken->doc)) return false;
    fTaken->doc->Restore(fTaken->state);
    return true;
}

void WriteUserFile(const std::filesystem::path& file, std::string_view bytes)
{
    try {
        host::files::WriteFileSafely(file, bytes);
    } catch (const std::runtime_error& e) {
        throw HostDocError("cannot write " + file.string() + ": " + e.what());
    }
}

void Documents::Save(const std::filesystem::path& file) const
{
    Document& doc = FrontDocument();
    // Written once, beside the old file, and read back before it replaces it: a failure on the way leaves the
    // old file as it was and no temporary file behind.
    try {
        host::files::WriteFileSafely(file, [&](std::ostream& out) { doc.WriteFile(out); });
    } catch (const std::runtime_error& e) {
        throw HostDocError("cannot save " + file.string() + ": " + e.what());
    }
    // Reached only after the write has succeeded, so a failed save is not reported to the area as
    // saved.
    DocumentsArea::Get().Saved(doc, file);
}

IDataBase* Documents::Load(const std::filesystem::path& file)
{
    // The file is read completely before the area is touched, so one that cannot be read leaves
    // the open documents as they were.
    auto doc = ReadDocumentFile(file);
    SettleUI settle;
    return &DocumentsArea::Get().Open(std::move(doc), file);
}

std::string Documents::RenderSvg() const { return host::doc::RenderSvg(FrontDocument()); }

bool Documents::IsModified() const { return FrontDocument().IsModified() != 0; }

void Documents::BringToFront(IDataBase* db)
{
    Document* doc = DocumentsArea::Get().FindOpen(db);
    if (!doc) throw HostDocError("the document is not open");
    SettleUI settle;
    DocumentsArea::Get().SetFront(doc);
}

IDataBase* Documents::Named(const std::string& name) const
{
    IDataBase* found = nullptr;
    for (const auto& doc : DocumentsArea::Get().Documents()) {
        // The search does not stop at the first match: of several documents with the same name,
        // the last in the list is returned, and null when there is none.
        if (doc->GetName().GetUTF8String() == name) found = doc.get();
    }
    return found;
}

std::vector<std::string> Documents::History() const
{
    // Asks the area directly instead of FrontDocument, so having no document gives an empty list,
    // not an exception.
    const Document* front = DocumentsArea::Get().Front();
    return front ? DocumentsArea::Get().Commands().History(*front) : std::vector<std::string>();
}

std::vector<std::string> Documents::RedoHistory() const
{
    const Document* front = DocumentsArea::Get().Front();
    return front ? DocumentsArea::Get().Commands().RedoHistory(*front) : std::vector<std::string>();
}

bool Documents::Undo()
{
    IDataBase* front = Front();
    SettleUI settle;
    // The null test comes first, so the command is not called without a document. False covers
    // both that case and an undo that did not succeed.
    return front && CmdUtils::UndoCommand(front) == kSuccess;
}

bool Documents::Redo()
{
    IDataBase* front = Front();
    SettleUI settle;
    return front && CmdUtils::RedoCommand(front) == kSuccess;
}

// Unlike History, this is not asked for one document and needs none in front.
std::vector<std::string> Documents::SequenceLog() const { return DocumentsArea::Get().Commands().SequenceLog(); }

int32 Documents::OpenSequences() const { return DocumentsArea::Get().Commands().OpenSequences(); }

}  // namespace host::driver
