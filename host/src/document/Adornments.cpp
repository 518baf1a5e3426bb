// Page-item adornments: the list on each item, the command that adds one, the refresh of an item by its
// parent, and the draw pass that lets every adornment paint.
#include <algorithm>
#include <map>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/IDocument.h"
#include "host/ui/ISubject.h"
#include "host/ui/UIIDs.h"

namespace host::doc {
namespace {

// Reads the list straight from the item's record, where each entry pairs a class ID number with a
// draw order. Entries stand in the order they were added, which is also the order they are drawn
// in. Without a record the list counts as empty.
class PageItemAdornmentListImpl final : public DocImpl<IPageItemAdornmentList> {
public:
    using DocImpl::DocImpl;
    int32 GetCount() const override { return Rec() ? static_cast<int32>(Rec()->Data().adornments.size()) : 0; }
    ClassID GetNthAdornmentClass(int32 n) const override
    {
        // The test for a negative index comes before the cast, which would turn -1 into a huge
        // position.
        return n >= 0 && n < GetCount() ? ClassID(Rec()->Data().adornments[static_cast<std::size_t>(n)].first) : kInvalidClass;
    }
    int32 GetNthDrawOrder(int32 n) const override
    {
        return n >= 0 && n < GetCount() ? Rec()->Data().adornments[static_cast<std::size_t>(n)].second : 0;
    }
    bool16 HasAdornment(ClassID adornment, int32 drawOrder) const override
    {
        const Record* r = Rec();
        // Class and draw order must both match: the same class stored with another order is a
        // different entry.
        return r && std::find(r->Data().adornments.begin(), r->Data().adornments.end(), std::make_pair(adornment.Get(), drawOrder)) !=
                        r->Data().adornments.end();
    }
};
HOST_IMPLEMENTATION(PageItemAdornmentListImpl, kPageItemAdornmentListImpl);

// Holds the class ID a command works on; it sits on the command's own boss, where Do queries for
// it.
class ClassIDData final : public CPMUnknown<IClassIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(ClassID cls) override { fClass = cls; }
    ClassID GetClassID() const override { return fClass; }

private:
    ClassID fClass;
};
HOST_IMPLEMENTATION(ClassIDData, kClassIDDataImpl);

class AddPageItemAdornmentCmd final : public CCommand {
public:
    explicit AddPageItemAdornmentCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Add Adornment"; }

protected:
    // Tests everything before the first edit, so a refused command leaves the document's adornment
    // lists as they were.
    ErrorCode Do() override
    {
        InterfacePtr<IClassIDData> data(this, UseDefaultIID());
        Document* doc = AsDocument(fItems.GetDataBase());
        if (!data || !doc || fItems.IsEmpty() || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        // This object is never drawn: it proves that the class can be made and answers the
        // interface, and it tells the draw order to store with the entry.
        InterfacePtr<IAdornmentShape> adornment(static_cast<IAdornmentShape*>(CreateObject(data->GetClassID(), IID_IADORNMENTSHAPE)));
        if (!adornment) return kInvalidParameterError;
        const int32 order = adornment->GetDrawOrderBits();
        // A pass of its own, since testing inside the editing loop would leave earlier items
        // changed when a later UID is no page item.
        for (UID u : fItems) {
            if (!doc->IsPageItem(u)) return kInvalidParameterError;
        }
        const auto entry = std::make_pair(data->GetClassID().Get(), order);
        for (UID u : fItems) {
            const auto& list = doc->Get(u)->Data().adornments;
            // Edit is called only for items that lack the entry. Adding the same adornment again
            // changes nothing and still succeeds, and a UID listed twice gets one entry, because
            // the second turn reads the list anew and finds it.
            if (std::find(list.begin(), list.end(), entry) == list.end()) doc->Edit(u).EditData().adornments.push_back(entry);
        }
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(AddPageItemAdornmentCmd, kAddPageItemAdornmentCmdImpl);

class PageItemRefreshImpl final : public DocImpl<IPageItemRefresh> {
public:
    using DocImpl::DocImpl;
    void RefreshItem(const UIDRef& item) override
    {
        const Record* r = Doc() ? Doc()->Get(item.GetUID()) : nullptr;
        // Counts only direct children of the item this object belongs to; a grandchild or an
        // unknown UID is ignored.
        if (r && r->parent == Self()) ++fRefreshes;
    }
    int32 GetRefreshCount() const override { return fRefreshes; }

private:
    // Held in the object and not in the document's record, so a newly made object starts from
    // zero.
    int32 fRefreshes = 0;
};
HOST_IMPLEMENTATION(PageItemRefreshImpl, kPageItemRefreshImpl);

class PageItemNotifyUtilsImpl final : public CPMUnknown<IPageItemNotifyUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Sends the change through the subject on the document's root boss, passing the caller's
    // arguments on unaltered. The subject is there because of the add-in for kDocBoss registered
    // below.
    ErrorCode NotifyDocumentObservers(IDataBase* db, const ClassID& theChange, const PMIID& protocol, void* changedBy) const override
    {
        Document* doc = AsDocument(db);
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        InterfacePtr<ISubject> subject(db, db->GetRootUID(), UseDefaultIID());
        if (!subject) return kInvalidParameterError;
        subject->Change(theChange, protocol, changedBy);
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(PageItemNotifyUtilsImpl, kPageItemNotifyUtilsImpl);

class AdornmentRefreshUtilsImpl final : public CPMUnknown<IAdornmentRefreshUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void RefreshDocument(const IDocument* document) override
    {
        // Views are drawn on demand (render): counting the call is all there is to do.
        if (const host::Boss* boss = BossOf(document)) ++fCounts[boss->Serial()];
    }
    // Gives 0 alike for null, for a document not backed by a host boss and for one never
    // refreshed.
    int32 GetRefreshCount(const IDocument* document) const override
    {
        const host::Boss* boss = BossOf(document);
        auto it = boss ? fCounts.find(boss->Serial()) : fCounts.end();
        return it == fCounts.end() ? 0 : it->second;
    }

private:
    // Bosses are numbered once in a run, so a count never passes to a later document.
    static const host::Boss* BossOf(const IDocument* document)
    {
        if (!document) return nullptr;
        // The reference taken here is dropped on return, so the result is borrowed: callers read
        // its serial at once, while the document still holds the boss.
        InterfacePtr<IPMUnknown> boss(document->QueryInterface(IID_IUNKNOWN));
        return dynamic_cast<const host::Boss*>(boss.get());
    }
    std::map<uint64, int32> fCounts;
};
HOST_IMPLEMENTATION(AdornmentRefreshUtilsImpl, kAdornmentRefreshUtilsImpl);

// Draws depth first, an item before its children: for an item 10 with children 11 and 12 the order
// is 10, 11, 12, so a child's adornments paint over its parent's.
void DrawItem(Document& doc, UID item, IGraphicsPort* port)
{
    const Record* r = doc.Get(item);
    if (!r) return;
    DrawItemAdornments(doc, item, port);
    // Walks a copy because adornments run their own code between steps, and a change to the child
    // list would invalidate iterators into the record. A child gone by its turn is skipped by the
    // null test above.
    for (UID child : std::vector<UID>(r->children)) DrawItem(doc, child, port);
}

// The constant exists for its initialiser, which registers the classes and add-ins during static
// initialisation.
const bool gAdornmentClasses = [] {
    // Command and class ID data share one boss, which is what lets Do reach its parameter by
    // querying itself.
    AddHostClass({kAddPageItemAdornmentCmdBoss, kInvalidClass, "kAddPageItemAdornmentCmdBoss",
                  {{IID_ICOMMAND, kAddPageItemAdornmentCmdImpl}, {IID_ICLASSIDDATA, kClassIDDataImpl}}});
    AddHostAddIn({kPageItemBoss, {{IID_IPAGEITEMADORNMENTLIST, kPageItemAdornmentListImpl}, {IID_IPAGEITEMREFRESH, kPageItemRefreshImpl}}});
    // Page items may lie directly on a layer as well as inside another item, so both kinds of
    // parent count refreshes.
    AddHostAddIn({kSpreadLayerBoss, {{IID_IPAGEITEMREFRESH, kPageItemRefreshImpl}}});
    // Observers of a document attach to its subject.
    AddHostAddIn({kDocBoss, {{IID_ISUBJECT, kSubjectImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IPAGEITEMNOTIFYUTILS, kPageItemNotifyUtilsImpl},
                               {IID_IADORNMENTREFRESHUTILS, kAdornmentRefreshUtilsImpl}}});
    return true;
}();

}  // namespace

void DrawItemAdornments(const Document& doc, UID item, IGraphicsPort* port)
{
    const Record* r = doc.Get(item);
    if (!r || r->Data().adornments.empty() || !port) return;
    // A copy, as DrawAdornment may run code that alters the item's list during the loop.
    const auto adornments = r->Data().adornments;
    // Made after the early return, so items without adornments cost no boss look-up.
    InterfacePtr<IPMUnknown> shape(doc.Instantiate(item, IID_IUNKNOWN));
    GraphicsData gd{port};
    for (const auto& [cls, order] : adornments) {
        // Each entry gets a new object on each pass, so nothing kept in the object carries over to
        // the next draw. A class that can no longer be made is passed over and its entry stays in
        // the record.
        InterfacePtr<IAdornmentShape> adornment(static_cast<IAdornmentShape*>(CreateObject(ClassID(cls), IID_IADORNMENTSHAPE)));
        // Passes the order stored when the adornment was added, without asking the new object for
        // its own.
        if (adornment && shape) adornment->DrawAdornment(shape.get(), order, &gd, 0);
    }
}

// Goes from spreads to their children, the layers, and starts DrawItem at the layers' children;
// spreads and layers draw no adornments themselves. Each level is copied and each UID looked up
// again, so a record that vanishes during drawing is skipped.
void DrawPageItemAdornments(IDataBase* database, IGraphicsPort* port)
{
    Document* doc = AsDocument(database);
    if (!doc || !port) return;
    for (UID spread : std::vector<UID>(doc->Root().Extra().spreads)) {
        const Record* s = doc->Get(spread);
        if (!s) continue;
        for (UID layer : std::vector<UID>(s->children)) {
            const Record* l = doc->Get(layer);
            if (!l) continue;
            for (UID item : std::vector<UID>(l->children)) DrawItem(*doc, item, port);
        }
    }
}

}  // namespace host::doc
