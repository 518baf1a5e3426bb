// The checks a document passes, of its objects' references and values: made by the loader once it has read a
// file, and by a save before it writes one, so that what a save writes is what a load accepts.
#include "DocumentChecks.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "Document.h"
#include "Index.h"
#include "Limits.h"
#include "PersistFormat.h"
#include "StyleModel.h"
#include "core/Application.h"
#include "host/document/DocumentIDs.h"
#include "host/document/FootnoteIDs.h"
#include "host/document/IGuideData.h"

namespace host::doc {

namespace {

// The threads of each owner in a story and the tables it lists, gathered once per story: a book of many tables
// or footnotes is checked in one pass over its threads, not one per table or note.
struct StoryOwners {
    // Counts the threads per owner UID, not their lengths. CheckTable compares a table's count
    // with its number of cells; for a footnote only the presence of an entry matters.
    std::unordered_map<uint32, int32> threads;
    std::unordered_set<uint32> tables;
};
using OwnersCache = std::unordered_map<uint32, StoryOwners>;

// The first call for a story gathers its owners and later calls return the same entry, so the
// story's threads and tables must not change while the cache is in use. Both parameters must mean
// the same story, as `uid` alone is the key. The reference stays valid when more stories are
// added, because an unordered_map does not move its elements when it grows.
const StoryOwners& OwnersOf(OwnersCache& cache, UID uid, const Record& story)
{
    // `made` is true only when the key was not there yet, so the lists are read once per story,
    // even if they turn out to be empty.
    auto [it, made] = cache.try_emplace(uid.Get());
    if (made) {
        for (const Thread& t : story.Lists().threads) ++it->second.threads[t.owner.Get()];
        for (UID table : story.Lists().tables) it->second.tables.insert(table.Get());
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
    // At least one body row must remain between header and footer: with 3 rows, 1 header and 1
    // footer row pass, while 1 and 2 are refused because 1 + 2 >= 3. The sum is taken in 64 bits
    // so that two large counts from a file cannot overflow.
    if (d.Rows() < 1 || d.Cols() < 1 || static_cast<int32>(d.rowAttributes.size()) != d.Rows() || d.headerRows < 0 ||
        d.footerRows < 0 || std::int64_t{d.headerRows} + d.footerRows >= d.Rows()) {
        throw HostDocError(where + ": table rows do not add up");
    }
    // Must come before the grid below is allocated, since the row and column counts alone decide
    // its size. The product is taken in 64 bits, where two int32 values cannot overflow.
    if (std::int64_t{d.Rows()} * d.Cols() > kMaxTableCells) {
        throw HostDocError(where + ": a table of " + std::to_string(d.Rows()) + " x " + std::to_string(d.Cols()) +
                           " cells is larger than " + std::to_string(kMaxTableCells) + " cells");
    }
    // One counter per grid square, row after row: in a table of 3 columns the square at row 1,
    // column 2 has index 1 * 3 + 2 = 5.
    std::vector<int32> covered(static_cast<std::size_t>(d.Rows()) * static_cast<std::size_t>(d.Cols()), 0);
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const TableCell& c = d.cells[i];
        // The loops below index the grid without a test of their own, so each cell has to lie
        // inside it first. The pair comparison is strict: (0, 2) followed by (1, 0) is in order,
        // while a second cell at the same row and column is refused as well as an earlier one.
        if (c.rows < 1 || c.cols < 1 || c.row < 0 || c.col < 0 || std::int64_t{c.row} + c.rows > d.Rows() ||
            std::int64_t{c.col} + c.cols > d.Cols() ||
            (i > 0 && std::pair(d.cells[i - 1].row, d.cells[i - 1].col) >= std::pair(c.row, c.col))) {
            throw HostDocError(where + ": table cells out of order or outside the table");
        }
        for (int32 y = c.row; y < c.row + c.rows; ++y) {
            for (int32 x = c.col; x < c.col + c.cols; ++x) {
                // Throwing at the first square covered twice also bounds the work: however many
                // cells the file claims, no more squares are visited than the grid has, plus one.
                if (++covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.Cols()) + static_cast<std::size_t>(x)] > 1) {
                    throw HostDocError(where + ": table cells do not tile the table");
                }
            }
        }
    }
    // Overlaps have been refused above, so a count other than 1 is a 0 here: a square that no cell
    // covers.
    if (std::any_of(covered.begin(), covered.end(), [](int32 n) { return n != 1; })) throw HostDocError(where + ": table cells do not tile the table");
    // A table that gets this far has at least one cell, as its grid is not empty and is fully
    // covered. A missing entry therefore means that its cells have no threads.
    const auto threads = owners->threads.find(uid.Get());
    if (threads == owners->threads.end() || static_cast<std::size_t>(threads->second) != d.cells.size()) {
        throw HostDocError(where + ": a table has one thread per cell");
    }
}

// A value per UID of a file's objects, for its checks: a vector indexed by UID while the UIDs are dense, hashed
// when a few objects have high UIDs, so that checking a file costs what its objects hold, not its highest UID.
template <class T>
class PerObject {
public:
    // The vector is used while there are at most four UIDs per object, plus 4096. With 100 objects
    // that is up to 4496 UIDs; 100 objects among a million UIDs are hashed instead.
    PerObject(std::size_t uids, std::size_t objects) : fDense(uids <= 4 * objects + 4096)
    {
        // Both forms give T{} for a UID not written yet, here by filling the vector, in the map
        // because operator[] inserts such a value. The callers rely on it when they read 0 as
        // "nobody" or "not seen".
        if (fDense) fValues.assign(uids, T{});
        else fSparse.reserve(objects);
    }
    // The dense form does not test the range, so `uid` must be below the `uids` given to the
    // constructor. The callers pass UIDs only after finding a record for them. T cannot be bool,
    // since a vector<bool> has no bool& to return.
    T& operator[](std::size_t uid) { return fDense ? fValues[uid] : fSparse[uid]; }

private:
    bool fDense;
    std::vector<T> fValues;
    std::unordered_map<std::size_t, T> fSparse;
};

// Keeps a reference to the document, which must outlive the checker. Each check reports by
// throwing HostDocError at the first thing it refuses, so a normal return from Check means that
// everything passed.
class DocumentChecker {
public:
    explicit DocumentChecker(const Document& doc) : fDoc(doc) {}

    // The order decides which refusal is reported when a document has several: structure comes
    // before values, and values before the selection.
    void Check() const
    {
        CheckStructure();
        CheckValues();
        CheckSelection();
    }

private:
    // Once this returns, the object exists and has one of the given kinds, which is why callers go
    // on to use doc.Get(uid) without a null test. `what` opens the message and says who holds the
    // reference.
    void Require(UID uid, std::initializer_list<Kind> kinds, const std::string& what) const
    {
        const Record* r = fDoc.Get(uid);
        if (!r || std::find(kinds.begin(), kinds.end(), r->kind) == kinds.end()) {
            throw HostDocError(what + " names object " + std::to_string(uid.Get()) + ", which is missing or of the wrong kind");
        }
    }

    void CheckStructure() const;
    void CheckDocumentLists(const Record& root) const;
    void CheckStory(UID uid, const Record& r, const std::string& where, OwnersCache& owners) const;
    void CheckReachesSpread(UID uid, PerObject<uint8>& state) const;
    void CheckValues() const;
    void CheckSelection() const;
    // The UIDs of the document's objects, in order.
    std::vector<uint32> ObjectUids() const
    {
        std::vector<uint32> uids;
        fDoc.CurrentState().records.ForEachWritten([&](std::size_t i, const std::shared_ptr<Record>& r) {
            // A written slot may still hold no record. Leaving those out lets callers take each
            // UID in the result as that of an existing object.
            if (r) uids.push_back(static_cast<uint32>(i));
        });
        return uids;
    }

    const Document& fDoc;
};

// Links are tested from both ends. The first pass follows each list to the objects it names and
// notes who listed them; the second asks each object whether its parent or story was the one that
// did. The second needs the notes of the whole first pass, as an owner may come after what it
// owns. Last, the parent chains of page items are walked.
void DocumentChecker::CheckStructure() const
{
    const Document& doc = fDoc;
    const Record* root = doc.Get(doc.GetRootUID());
    if (!root || root->kind != Kind::Document) throw HostDocError("the root is not a document object");
    if (root->Extra().layers.empty()) throw HostDocError("the document has no layer");
    CheckDocumentLists(*root);

    const auto& records = doc.CurrentState().records;
    const std::size_t n = records.size();
    const std::vector<uint32> objects = ObjectUids();
    // Who lists each object as a child or a page, and which story lists it as a frame (0: nobody).
    PerObject<uint32> listedBy(n, objects.size()), framedBy(n, objects.size());
    // Refuses a second listing whether it comes from the same owner or another: if 3 and 5 both
    // list object 7, the first sets by[7] to 3 and the second finds it nonzero and throws. The UID
    // must have passed Require before it is used as an index.
    auto list = [&](PerObject<uint32>& by, UID listed, std::size_t owner, const std::string& where, const char* what) {
        if (by[listed.Get()] != 0) {
            throw HostDocError(where + " lists " + what + " " + std::to_string(listed.Get()) + ", which is listed already");
        }
        by[listed.Get()] = static_cast<uint32>(owner);
    };
    // Shared by the table, footnote and story checks of this pass, so that each story's threads
    // are gathered once for all of them.
    OwnersCache storyOwners;
    for (const std::size_t i : objects) {
        const Record* r = records[i].get();
        if (!r) continue;
        const UID uid(static_cast<uint32>(i));
        const std::string where = "object " + std::to_string(i);
        // Which kinds may be children depends on the kind of the holder. The last branch serves
        // all holders not named before it, spreads, spread layers and groups of page items among
        // them.
        for (UID c : r->children) {
            if (r->kind == Kind::StyleGroup) {
                Require(c, {Kind::Style, Kind::StyleGroup}, where);
            } else if (r->kind == Kind::ColorGroup) {
                Require(c, {Kind::Swatch}, where);
            } else if (r->kind == Kind::Index || r->kind == Kind::Topic) {
                Require(c, {Kind::Topic}, where);
            } else if (r->kind == Kind::Story) {
                Require(c, {Kind::PageItem}, where);
            } else {
                Require(c, {Kind::SpreadLayer, Kind::PageItem}, where);
            }
            // Require has shown that the child exists, so its record can be read here. The child
            // must name this object as its parent, or the two directions of the tree would
            // disagree.
            if (doc.Get(c)->parent != uid) throw HostDocError(where + ": child " + std::to_string(c.Get()) + " has another parent");
            list(listedBy, c, i, where, "child");
        }
        // These lists are tested on whichever object carries them. That the root's lists are
        // complete and free of repeats is settled separately in CheckDocumentLists.
        for (UID s : r->Extra().spreads) Require(s, {Kind::Spread}, where);
        for (UID s : r->Extra().masters) Require(s, {Kind::MasterSpread}, where);
        for (UID s : r->Extra().layers) Require(s, {Kind::Layer}, where);
        for (UID s : r->Extra().stories) Require(s, {Kind::Story}, where);
        for (UID s : r->Extra().pages) {
            Require(s, {Kind::Page}, where);
            if (doc.Get(s)->parent != uid) throw HostDocError(where + ": page " + std::to_string(s.Get()) + " has another parent");
            list(listedBy, s, i, where, "page");
        }
        if ((r->kind == Kind::Spread || r->kind == Kind::MasterSpread) && r->Extra().pages.empty()) {
            throw HostDocError(where + ": a spread has at least one page");
        }
        // Frames are noted in `framedBy` rather than `listedBy`, because a text frame is listed
        // twice by right: once as a child of its parent and once as a frame of its story.
        for (UID s : r->Lists().frames) {
            Require(s, {Kind::PageItem}, where);
            if (doc.Get(s)->story != uid) throw HostDocError(where + ": frame " + std::to_string(s.Get()) + " shows another story");
            list(framedBy, s, i, where, "frame");
        }
        if (r->Extra().docLayer.IsValid()) Require(r->Extra().docLayer, {Kind::Layer}, where);
        if (r->kind == Kind::SpreadLayer && !r->Extra().docLayer.IsValid()) throw HostDocError(where + ": a spread layer names its layer");
        if (r->story.IsValid()) Require(r->story, {Kind::Story}, where);
        for (UID t : r->Lists().tables) {
            Require(t, {Kind::Table}, where);
            if (doc.Get(t)->story != uid) throw HostDocError(where + ": table " + std::to_string(t.Get()) + " lies in another story");
        }
        if (r->kind == Kind::Table) CheckTable(doc, uid, *r, where, storyOwners);
        if (r->kind == Kind::Footnote) {
            // A footnote has its thread in its story (and, checked with the story, a reference there).
            Require(r->parent, {Kind::Story}, where);
            // The parent was required to be a story just above, so dereferencing its record is
            // sound.
            if (!OwnersOf(storyOwners, r->parent, *doc.Get(r->parent)).threads.contains(uid.Get())) {
                throw HostDocError(where + ": footnote " + std::to_string(i) + " has no thread in its story " +
                                   std::to_string(r->parent.Get()));
            }
        }
        // Page items of these three classes may come without a path; those of any other class need
        // at least one.
        if (r->kind == Kind::PageItem && r->cls != kGroupItemBoss && r->cls != kMultiColumnItemBoss && r->cls != kInlineBoss &&
            r->Geometry().paths.empty()) {
            throw HostDocError(where + ": a frame has a path");
        }
        host::styles::CheckStyleReferences(doc, uid, *r);
        CheckIndexReferences(doc, uid, *r);
        if (r->kind == Kind::Story) CheckStory(uid, *r, where, storyOwners);
    }
    // Every object listed by its parent, once; text containers by their story.
    for (const std::size_t i : objects) {
        const Record* r = records[i].get();
        if (!r) continue;
        const std::string where = "object " + std::to_string(i);
        // Page items, spread layers and pages must always be listed. Styles, style groups,
        // swatches and topics count only if they have a parent, as those at the top level are not
        // in any object's children.
        const bool listedAsChild = r->kind == Kind::PageItem || r->kind == Kind::SpreadLayer || r->kind == Kind::Page ||
                                   (r->parent.IsValid() && (r->kind == Kind::Style || r->kind == Kind::StyleGroup ||
                                                            r->kind == Kind::Swatch || r->kind == Kind::Topic));
        // Example: a swatch that names group 12 as its parent while 12 does not list it has
        // listedBy 0, which differs from 12. Page items are left to the next test, which does not
        // first ask whether the parent is valid.
        if (listedAsChild && r->kind != Kind::PageItem && r->parent.IsValid() && listedBy[i] != r->parent.Get()) {
            throw HostDocError(where + ": its parent " + std::to_string(r->parent.Get()) + " does not list it");
        }
        if (r->kind == Kind::PageItem && listedBy[i] != r->parent.Get()) {
            throw HostDocError(where + ": its parent " + std::to_string(r->parent.Get()) + " does not list it");
        }
        // The reverse of the frame test in the first pass: there a story's frames had to name the
        // story, here an item that names a story must be among its frames.
        if (r->kind == Kind::PageItem && r->story.IsValid() && framedBy[i] != r->story.Get()) {
            throw HostDocError(where + ": its story " + std::to_string(r->story.Get()) + " does not list it as a frame");
        }
        // The parent test above passes over an object without a valid parent, so spread layers and
        // pages that have none are caught here.
        if ((r->kind == Kind::SpreadLayer || r->kind == Kind::Page) && !r->parent.IsValid()) {
            throw HostDocError(where + ": no spread holds it");
        }
    }
    // Every page item reaches a spread layer (or the story it is anchored in) through its parents, no object twice.
    PerObject<uint8> state(n, objects.size());
    for (const std::size_t i : objects) {
        const Record* r = records[i].get();
        // `state` is kept from one walk to the next, so an object already shown to reach its end
        // is not walked again and the cost stays in line with the number of objects.
        if (r && r->kind == Kind::PageItem) CheckReachesSpread(UID(static_cast<uint32>(i)), state);
    }
}

// The document's own lists, as a document keeps them: every spread, master spread, layer and story of the file
// is listed exactly once, in the document's list of its kind, and nothing else is listed there; every colour
// group and every swatch outside a colour group is listed exactly once in its swatch list, and nothing else; the
// page size and every page's bounds have a size a new document may have (bounds that are inverted have none).
void DocumentChecker::CheckDocumentLists(const Record& root) const
{
    const Document& doc = fDoc;
    const RecordPart& x = root.Extra();
    // Holds a reference to the root's own vector, so the table of lists below is only good while
    // the root record is unchanged.
    struct List {
        const std::vector<UID>& uids;
        Kind kind;
        const char* key;
    };
    const List lists[] = {{x.spreads, Kind::Spread, "spreads"},
                          {x.masters, Kind::MasterSpread, "masters"},
                          {x.layers, Kind::Layer, "layers"},
                          {x.stories, Kind::Story, "stories"}};
    const auto& records = doc.CurrentState().records;
    const std::vector<uint32> objects = ObjectUids();
    // One counter per object serves all the lists, since each list admits kinds that no other list
    // does and an object can therefore be counted by one of them only.
    PerObject<uint8> listed(records.size(), objects.size());
    for (const List& list : lists) {
        const std::string where = std::string("the document's \"") + list.key + "\"";
        for (UID u : list.uids) {
            Require(u, {list.kind}, where);
            // The increment comes after the read: the first listing sees 0 and passes, the second
            // sees 1 and throws.
            if (listed[u.Get()]++) throw HostDocError(where + " lists object " + std::to_string(u.Get()) + " twice");
        }
    }
    const std::string swatchList = "the document's \"swatches\"";
    for (UID u : x.swatches) {
        Require(u, {Kind::Swatch, Kind::ColorGroup}, swatchList);
        // A swatch in a colour group is reached through the group's children, so listing it here
        // too would give it two places.
        if (const UID group = doc.Get(u)->parent; group.IsValid()) {
            throw HostDocError(swatchList + " lists object " + std::to_string(u.Get()) + ", which lies in colour group " + std::to_string(group.Get()));
        }
        if (listed[u.Get()]++) throw HostDocError(swatchList + " lists object " + std::to_string(u.Get()) + " twice");
    }
    // The reverse direction: what no list has counted must not be of a kind that belongs in one.
    for (const std::size_t i : objects) {
        const Record* r = records[i].get();
        if (!r || listed[i]) continue;
        for (const List& list : lists) {
            if (r->kind == list.kind) {
                throw HostDocError("object " + std::to_string(i) + ": the document's \"" + list.key + "\" does not list it");
            }
        }
        // A colour group has to be listed in any case, a swatch only when it has no parent.
        if (r->kind == Kind::ColorGroup || (r->kind == Kind::Swatch && !r->parent.IsValid())) {
            throw HostDocError("object " + std::to_string(i) + ": " + swatchList + " does not list it");
        }
    }
    const auto checkSize = [](const PMRect& bounds, const std::string& whose) {
        // Refusal gives an empty string for an allowed value and otherwise the end of the
        // sentence, which is put after the name of the page and the side.
        if (const std::string refusal = kPageSideRange.Refusal(bounds.Width().Value()); !refusal.empty()) {
            throw HostDocError(whose + " width " + refusal);
        }
        if (const std::string refusal = kPageSideRange.Refusal(bounds.Height().Value()); !refusal.empty()) {
            throw HostDocError(whose + " height " + refusal);
        }
    };
    checkSize(x.pageSize, "the document's page");
    for (const std::size_t i : objects) {
        const Record* r = records[i].get();
        if (r && r->kind == Kind::Page) checkSize(r->Geometry().bounds, "object " + std::to_string(i) + ": the page's");
    }
}

// 0: not seen, 1: on the walk now, 2: reaches a spread layer.
void DocumentChecker::CheckReachesSpread(UID start, PerObject<uint8>& state) const
{
    // Collects the objects passed on the way up, to be marked as done together at the end. With
    // item 9 in group 8 in spread layer 4 it holds 9 and 8; a later walk from another item in
    // group 8 stops at 8.
    std::vector<uint32> walk;
    UID uid = start;
    // Ends for any input: each round either leaves the loop or marks an object not marked before.
    // If 5 and 6 name each other as parents, the walk from 5 comes back to it, finds state 1 and
    // throws.
    for (;;) {
        const Record* r = fDoc.Get(uid);
        if (!r) throw HostDocError("object " + std::to_string(start.Get()) + " does not reach a spread through its parents");
        if (state[uid.Get()] == 2 || r->kind == Kind::SpreadLayer || r->kind == Kind::Story) break;
        if (state[uid.Get()] == 1) {
            throw HostDocError("object " + std::to_string(uid.Get()) + " is its own ancestor");
        }
        if (r->kind != Kind::PageItem) throw HostDocError("object " + std::to_string(start.Get()) + " does not reach a spread through its parents");
        state[uid.Get()] = 1;
        walk.push_back(uid.Get());
        uid = r->parent;
    }
    // `uid` is now the object at which the walk stopped, and its record was found in the loop. A
    // stop at an item in state 2 needs no further test, as the walk that marked it has tested its
    // layer.
    if (const Record* layer = fDoc.Get(uid); layer->kind == Kind::SpreadLayer) {
        const Record* spread = fDoc.Get(layer->parent);
        if (!spread || (spread->kind != Kind::Spread && spread->kind != Kind::MasterSpread)) {
            throw HostDocError("object " + std::to_string(uid.Get()) + ": a spread layer lies in a spread");
        }
    }
    // Only done once the layer has been accepted, so that state 2 vouches for the whole chain up
    // to the spread.
    for (uint32 u : walk) state[u] = 2;
}

void DocumentChecker::CheckStory(UID uid, const Record& r, const std::string& where, OwnersCache& storyOwners) const
{
    const Document& doc = fDoc;
    // The text holds the main thread first and then the listed threads one after another. The list
    // has no entry for the main thread, whose length is what the others leave over.
    const auto total = static_cast<int32>(r.Lists().text.size());
    // The length is tested first, because back() needs at least one character.
    if (total < 1 || r.Lists().text.back() != U'\r') throw HostDocError(where + ": a story ends with a return");
    // These two strands are mandatory. Any others are optional, but the coverage test further down
    // applies to each strand present.
    for (ClassID needed : {kCharAttrStrandBoss, kParaAttrStrandBoss}) {
        if (!r.Lists().strands.contains(needed.Get())) throw HostDocError(where + ": a story has strand " + HexID(needed.Get()));
    }
    std::int64_t threads = 0;
    for (const auto& t : r.Lists().threads) {
        if (t.length < 1) throw HostDocError(where + ": empty thread");
        threads += t.length;
        // Equality is refused too, since it would leave no character for the main thread. Testing
        // inside the loop stops the sum soon after it reaches the text length, and keeps the
        // positions computed below inside the text.
        if (threads >= total) throw HostDocError(where + ": threads longer than the text");
    }
    // Cell threads come table by table in the order of the story's tables, each ending with a return; the main
    // thread holds one anchor per table.
    std::vector<UID> owners;
    // Starts at the end of the main thread. With 20 characters and threads of 5 and 3 it is 12,
    // then 17 and 20, so the characters at 16 and 19 must be returns.
    std::int64_t at = total - threads;
    bool notes = false;
    for (const auto& t : r.Lists().threads) {
        const Record* owner = doc.Get(t.owner);
        if (!owner) throw HostDocError(where + ": a thread of object " + std::to_string(t.owner.Get()) + ", which is missing");
        const bool note = owner->kind == Kind::Footnote;
        if (notes && !note) throw HostDocError(where + ": footnote threads follow the cell threads");
        notes = notes || note;
        // Neighbouring threads of one owner become one entry: 30, 30, 31 gives 30, 31. If a
        // table's threads are split, as in 30, 31, 30, it appears twice and the comparison with
        // the story's tables fails.
        if (!note && (owners.empty() || owners.back() != t.owner)) owners.push_back(t.owner);
        at += t.length;
        if (r.Lists().text[static_cast<std::size_t>(at - 1)] != U'\r') throw HostDocError(where + ": a cell ends with a return");
    }
    // Also refuses a listed table without any thread, and a thread whose owner is neither a
    // footnote nor one of the listed tables.
    if (owners != r.Lists().tables.ToVector()) throw HostDocError(where + ": cell threads do not follow the story's tables");
    // Only the main thread is counted, so table markers inside cells or footnotes do not enter the
    // comparison.
    const auto anchors = r.Lists().text.Count(kTableMarker, 0, static_cast<std::size_t>(total - threads));
    if (static_cast<std::size_t>(anchors) != r.Lists().tables.size()) throw HostDocError(where + ": one anchor per table");
    for (const auto& [cls, runs] : r.Lists().strands) {
        std::int64_t sum = 0;
        // Runs are read in chunks, and the callback returns false once the sum has passed the text
        // length, as no later run could bring it back. The lengths of a strand must add up to the
        // text exactly: runs of 6 and 4 cover 10 characters.
        runs.ForEachChunkWhile(0, runs.size(), [&](const Run* chunk, std::size_t n, std::size_t) {
            for (std::size_t k = 0; k < n; ++k) {
                if (chunk[k].length < 1) throw HostDocError(where + ": empty run");
                sum += chunk[k].length;
            }
            return sum <= total;
        });
        if (sum != total) throw HostDocError(where + ": strand " + HexID(cls) + " does not cover the text");
    }
    // Footnote references: as many entries as U+0004 characters; each footnote of the story once, with a
    // thread of its own.
    if (!r.Lists().notes.empty() && static_cast<int32>(r.Lists().notes.size()) != MarkerCount(r.Lists().text, 0, total, kFootnoteMarker)) {
        throw HostDocError(where + ": footnote references do not match the text");
    }
    std::set<uint32> seen;
    for (UID note : r.Lists().notes) {
        // An entry may be invalid, standing for a marker with no footnote. It still counts towards
        // the number of entries compared above.
        if (!note.IsValid()) continue;
        Require(note, {Kind::Footnote}, where);
        // The footnote must have this story as its parent, must not have come up before (insert
        // reports false for a repeat) and must own a thread here.
        if (doc.Get(note)->parent != uid || !seen.insert(note.Get()).second || !OwnersOf(storyOwners, uid, r).threads.contains(note.Get())) {
            throw HostDocError(where + ": footnote " + std::to_string(note.Get()) + " is not one of its own");
        }
    }
    // The reverse of the loop above: each footnote that owns a thread must have been met among the
    // references.
    for (const auto& t : r.Lists().threads) {
        const Record* owner = doc.Get(t.owner);
        if (owner && owner->kind == Kind::Footnote && !seen.contains(t.owner.Get())) {
            throw HostDocError(where + ": footnote " + std::to_string(t.owner.Get()) + " has no reference in the text");
        }
    }
    // Up to here the set held footnotes; from here on it finds anchored items named twice.
    seen.clear();
    for (UID item : r.Lists().anchors) {
        if (!item.IsValid()) continue;
        Require(item, {Kind::PageItem}, where);
        if (doc.Get(item)->parent != uid || !seen.insert(item.Get()).second) {
            throw HostDocError(where + ": anchored item " + std::to_string(item.Get()) + " is not one of its own");
        }
    }
}

// The values a file could hold outside their ranges, refused in the words the loader uses for the field.
void DocumentChecker::CheckValues() const
{
    // There may be no current application, in which case the class test is skipped and the
    // remaining values are still checked.
    Application* app = Application::Current();
    for (const std::size_t i : ObjectUids()) {
        const Record& r = *fDoc.Get(UID(static_cast<uint32>(i)));
        const std::string where = "object " + std::to_string(i);
        if (app && !app->Model().IsValidClass(r.cls)) throw HostDocError(where + " has unknown class " + HexID(r.cls.Get()));
        const auto range = [&](double v, const NumberRange& allowed, const std::string& field) {
            if (const std::string refusal = allowed.Refusal(v); !refusal.empty()) throw HostDocError(where + ": " + field + " " + refusal);
        };
        // Names the element in the message, so a bad third value reads as "components"[2].
        const auto ranges = [&](const std::vector<double>& values, const NumberRange& allowed, const std::string& field) {
            for (std::size_t k = 0; k < values.size(); ++k) range(values[k], allowed, field + "[" + std::to_string(k) + "]");
        };
        range(r.Geometry().strokeWeight, kStrokeWeightRange, "\"strokeWeight\"");
        range(r.columns, kFrameColumnsRange, "\"columns\"");
        range(r.gutter, kGutterRange, "\"gutter\"");
        // For topics and page entries the checks end here; the values below are tested on the
        // other kinds.
        if (r.kind == Kind::Topic || r.kind == Kind::PageEntry) continue;
        const RecordPart& x = r.Extra();
        // An empty result from GuideColor means that the name is not known.
        if (GuideColor(x.guideColor).empty()) throw HostDocError(where + ": \"guideColor\" is not one of the guide colours");
        ranges(x.components, kColorComponentRange, "\"components\"");
        // The tint is only held to its range when the object names a base for it.
        if (x.tintBase.IsValid()) range(x.tint, kTintRange, "\"tint\"");
        ranges(x.table.rowHeights, kTableTrackRange, "\"table\": \"rowHeights\"");
        ranges(x.table.columnWidths, kTableTrackRange, "\"table\": \"columnWidths\"");
    }
}

// What the selection names lies in the document.
void DocumentChecker::CheckSelection() const
{
    const Document& doc = fDoc;
    const Selection& s = doc.CurrentState().selection;
    // Only the fields that belong to the selection's kind are tested; what the others hold is not
    // looked at.
    switch (s.kind) {
    case SelectionKind::Layout:
        for (UID u : s.items) Require(u, {Kind::PageItem}, "the selection");
        for (const SelectedPathPoint& point : s.points) {
            Require(point.item, {Kind::PageItem}, "the selection");
            const auto& paths = doc.Get(point.item)->Geometry().paths;
            // The order counts: negative values are refused before the casts to an unsigned type,
            // and the path index is proved before it is used to look up the path's points.
            if (point.path < 0 || static_cast<std::size_t>(point.path) >= paths.size() || point.point < 0 ||
                static_cast<std::size_t>(point.point) >= paths[static_cast<std::size_t>(point.path)].points.size()) {
                throw HostDocError("the selection names a path point that item " + std::to_string(point.item.Get()) + " lacks");
            }
        }
        break;
    case SelectionKind::Text:
        Require(s.story, {Kind::Story}, "the selection");
        // The end may equal the text length: in a text of 10 characters the range 10 to 10 passes,
        // while an end of 11 is refused.
        if (s.start < 0 || s.start > s.end || static_cast<std::size_t>(s.end) > doc.Get(s.story)->Lists().text.size()) {
            throw HostDocError("the selection's text range lies outside its story");
        }
        break;
    case SelectionKind::Table: {
        Require(s.table, {Kind::Table}, "the selection");
        const TableData& t = doc.Get(s.table)->Extra().table;
        // The bottom and right edges may equal the row and column counts: in a table of 3 rows and
        // 4 columns, rows 0 to 3 and columns 0 to 4 pass, but a bottom row of 4 does not.
        if (s.topRow < 0 || s.leftCol < 0 || s.topRow > s.bottomRow || s.leftCol > s.rightCol || s.bottomRow > t.Rows() || s.rightCol > t.Cols()) {
            throw HostDocError("the table selection lies outside its table");
        }
        break;
    }
    case SelectionKind::None: break;
    }
}

}  // namespace

// Returns nothing on success and throws HostDocError otherwise. The document is only read, so a
// refusal leaves it as it was.
void CheckDocument(const Document& doc) { DocumentChecker(doc).Check(); }

}  // namespace host::doc
