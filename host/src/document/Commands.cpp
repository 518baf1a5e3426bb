// The host's own commands (the page-item commands, and the commands tools make with an action of their own), the
// documents area, and CmdUtils.
#include <algorithm>
#include <memory>
#include <new>
#include <typeinfo>
#include <unordered_set>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "host/responders/ResponderIDs.h"
#include "responders/Signals.h"
#include "core/ObjectModel.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/ui/ISubject.h"

namespace host::doc {

// ---- Host commands ----

namespace {

// The names host commands are made with, each kept once: tools make host commands by the thousand under a few
// names, and a copy of a name longer than a short string's room would cost an allocation a command.
constinit std::vector<std::unique_ptr<const PMString>> gSharedNames;
// Points at one of the kept names, so comparing an incoming name with it settles a run of commands
// under one name without a search. The strings are held through unique_ptr, so the pointer stays
// good when the vector grows.
constinit const PMString* gLastSharedName = nullptr;

// Looks a name up among the kept ones, keeping it when there is room.
[[gnu::noinline]] const PMString* FindSharedName(const PMString& name)
{
    const std::string& text = name.GetUTF8String();
    for (const auto& kept : gSharedNames) {
        if (kept->GetUTF8String() == text) return gLastSharedName = kept.get();
    }
    constexpr std::size_t kMostNames = 64;  // names made up at run time are copied as usual beyond these
    // With 64 names kept, a 65th distinct one gives null and leaves the last shared name as it
    // was. The caller must then keep a copy of its own.
    if (gSharedNames.size() == kMostNames) return nullptr;
    gSharedNames.push_back(std::make_unique<const PMString>(name));
    return gLastSharedName = gSharedNames.back().get();
}

// Most often the name of the command made last.
inline const PMString* SharedName(const PMString& name)
{
    // The address test comes first because a caller may pass back the kept string itself, which
    // saves comparing the text.
    if (&name == gLastSharedName || (gLastSharedName && gLastSharedName->GetUTF8String() == name.GetUTF8String())) [[likely]] {
        return gLastSharedName;
    }
    return FindSharedName(name);
}

// A command whose work is done by a HostAction built inside it. The life of an action runs in
// order: Room gives raw memory, the caller constructs the action there, SetAction hands it over,
// and from then on the command destroys it.
class HostCommand final : public CCommand {
public:
    using CCommand::CCommand;
    ~HostCommand()
    {
        // The destructor is called by hand because the action was built in raw memory. It has to
        // run before DropRoom, which may free the memory the action lives in.
        if (fAction) fAction->~HostAction();
        DropRoom();
    }
    // Room for an action of `size` bytes: in the command when it fits, otherwise an allocation of its own.
    void* Room(std::size_t size, std::size_t align)
    {
        // A second request on the same command first ends the earlier action, because its bytes
        // are about to be reused. The heap is tested as well, since room may have been handed out
        // without an action ever being set.
        if (fAction || fHeap) [[unlikely]] {
            if (fAction) fAction->~HostAction();
            fAction = nullptr;
            DropRoom();
        }
        // An action of exactly 96 bytes still fits in the command, while one of 97 bytes, or one
        // aligned more strictly than std::max_align_t, goes to HeapRoom.
        if (size <= sizeof(fInline) && align <= alignof(std::max_align_t)) [[likely]] return fInline;
        return HeapRoom(size, align);
    }
    [[gnu::noinline]] void* HeapRoom(std::size_t size, std::size_t align)
    {
        fHeap = ::operator new(size, std::align_val_t(align));
        // Kept because the aligned operator delete in DropRoom must be given the same alignment as
        // the matching new.
        fHeapAlign = align;
        return fHeap;
    }
    void SetAction(HostAction* action) { fAction = action; }
    // As made: no action, no items, no name. The next command of the boss's class takes the object as it is.
    void Recycle()
    {
        if (fAction) {
            fAction->~HostAction();
            fAction = nullptr;
        }
        DropRoom();
        fItems = UIDList();
        fName.clear();
        fName.SetTranslatable(kTrue);
        fSharedName = nullptr;
    }
    // Frees memory without running the action's destructor, so an action living there must be
    // destroyed first. Clearing the pointer makes a second call harmless.
    void DropRoom()
    {
        if (fHeap) ::operator delete(fHeap, std::align_val_t(fHeapAlign));
        fHeap = nullptr;
    }
    // The boss of a host command is the host's: its last reference puts the command back as made, in place.
    void Release() const override
    {
        // Release is const in the interface but putting the command back as made changes it, hence
        // the const_cast. Recycle is handed over as a callback for the boss to run in place of
        // destroying the object.
        static_cast<const host::Boss*>(fBoss)->ReleaseRecycled(this, [this] { const_cast<HostCommand*>(this)->Recycle(); });
    }
    PMString GetName() const override { return fSharedName ? *fSharedName : fName; }
    void SetName(const PMString& name) override
    {
        fSharedName = SharedName(name);
        if (fSharedName) {
            // A leftover own name is cleared to keep the rule that fName is empty while a shared
            // name is set. GetName prefers the shared name, so in the other branch fSharedName has
            // to be null, which the assignment above has seen to.
            if (!fName.empty()) fName.clear();
        } else {
            fName = name;
        }
    }

    // Do with nothing to notify: the action tells what it changed itself.
    ErrorCode Execute() override { return Do(); }

protected:
    // A command that was never given an action, or was recycled since, fails instead of running.
    ErrorCode Do() override { return fAction ? fAction->Run(*this) : kFailure; }

private:
    HostAction* fAction = nullptr;  // in fInline or fHeap
    alignas(std::max_align_t) unsigned char fInline[96];
    void* fHeap = nullptr;
    std::size_t fHeapAlign = 0;
    const PMString* fSharedName = nullptr;  // the name when it is one of the shared ones (fName is empty then)
};
HOST_RECYCLED_IMPLEMENTATION(HostCommand, kGenericCmdImpl);

// Null when the list's database is not one of the host's documents, so callers test the result or
// go through CheckItems.
Document* DocOf(const UIDList& list) { return AsDocument(list.GetDataBase()); }

// Item lists of the commands: live page items of an open document.
bool CheckItems(const UIDList& items, bool allowEmpty)
{
    Document* doc = DocOf(items);
    if (items.IsEmpty()) return allowEmpty;
    if (!doc || !DocumentsArea::Get().IsOpen(doc)) return false;
    return std::all_of(items.begin(), items.end(), [&](UID u) {
        const Record* r = doc->Get(u);
        // Multi-column items are refused though they are page items: they are the text containers
        // inside frames, and CopyItemTree deals with them as part of the frame that holds them.
        return r && r->kind == Kind::PageItem && r->cls != kMultiColumnItemBoss;
    });
}

class DeleteCmd final : public CCommand {
public:
    explicit DeleteCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Delete"; }

protected:
    ErrorCode Do() override
    {
        if (!CheckItems(fItems, true)) return kInvalidParameterError;
        Document* doc = DocOf(fItems);
        doc->DeleteItems(std::vector<UID>(fItems.begin(), fItems.end()));  // one inside another is gone already
        // The emptied list keeps its database, so the command still tells which document it worked
        // on but names no deleted item.
        fItems = UIDList(fItems.GetDataBase());
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(DeleteCmd, kDeleteCmdImpl);

// Owns the item list handed to Set and frees it when another list replaces it or the boss goes
// away. The pointer from GetItems is therefore good only until the next Set.
class CopyCmdData final : public CPMUnknown<ICopyCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    ~CopyCmdData() { Free(); }
    void Set(ICommand*, UIDList* items, const UIDRef& parent, int32 options) override
    {
        Free();
        fList = items;
        fParent = parent;
        fOptions = options;
    }
    const UIDList* GetItems() const override { return fList; }
    UIDRef GetParent() const override { return fParent; }

private:
    void Free()
    {
        if (!fList) return;
        // Destructor and memory are two separate steps, because the list's memory goes back
        // through K2Memory and not through a plain delete.
        fList->~UIDList();
        K2Memory::RTLCompatibleDeleteDelegate(fList);
        fList = nullptr;
    }
    UIDList* fList = nullptr;
    UIDRef fParent;
    int32 fOptions = 0;
};
HOST_IMPLEMENTATION(CopyCmdData, kCopyCmdDataImpl);

// Holds the list for the group command under the same ownership rule as CopyCmdData: Set takes the
// list over, and GetItems only lends it.
class GroupCmdData final : public CPMUnknown<IGroupCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    ~GroupCmdData() { Free(); }
    void Set(UIDList* items) override
    {
        Free();
        fList = items;
    }
    const UIDList* GetItems() const override { return fList; }

private:
    void Free()
    {
        if (!fList) return;
        fList->~UIDList();
        K2Memory::RTLCompatibleDeleteDelegate(fList);
        fList = nullptr;
    }
    UIDList* fList = nullptr;
};
HOST_IMPLEMENTATION(GroupCmdData, kGroupCmdDataImpl);

// Copy and duplicate: the copies go under the given parent, or (UID 0) under the original's parent when
// the target is the item's own document and the first spread's first layer otherwise.
class CopyCmd final : public CCommand {
public:
    explicit CopyCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Copy"; }

protected:
    ErrorCode Do() override
    {
        // The input comes from the data interface on the command's own boss. The command's item
        // list is not read here, it is overwritten with the result at the end.
        InterfacePtr<ICopyCmdData> data(this, UseDefaultIID());
        if (!data || !data->GetItems() || !CheckItems(*data->GetItems(), false)) return kInvalidParameterError;
        const UIDList& items = *data->GetItems();
        Document* src = DocOf(items);
        Document* dst = AsDocument(data->GetParent().GetDataBase());
        // A parent without a document means copying within the source document.
        if (!dst) dst = src;
        if (!DocumentsArea::Get().IsOpen(dst)) return kInvalidParameterError;
        UID parent = data->GetParent().GetUID();
        if (parent.IsValid()) {
            const Record* p = dst->Get(parent);
            // A given parent must be able to hold page items: a spread's layer or another page
            // item, but not a text container.
            if (!p || (p->kind != Kind::SpreadLayer && p->kind != Kind::PageItem) || p->cls == kMultiColumnItemBoss) {
                return kInvalidParameterError;
            }
        }
        UIDList out(dst);
        for (UID u : items) {
            UID target = parent;
            if (!target.IsValid()) {
                if (dst == src) {
                    // Looked up for each item, so items with different parents each get their copy
                    // beside the original.
                    target = src->Get(u)->parent;
                } else {
                    // The answer does not depend on the item, so a document without spreads or
                    // layers fails on the first item, before anything has been copied.
                    if (dst->Root().Extra().spreads.empty() || dst->Root().Extra().layers.empty()) return kFailure;
                    target = dst->SpreadLayerFor(dst->Root().Extra().spreads.front(), dst->Root().Extra().layers.front());
                }
            }
            out.Append(CopyItemTree(*src, u, *dst, target));
        }
        // The copies become the command's items, in the order the originals were given, so a
        // caller can go on with them.
        fItems = out;
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(CopyCmd, kCopyCmdImpl);

class GroupCmd final : public CCommand {
public:
    explicit GroupCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Group"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IGroupCmdData> data(this, UseDefaultIID());
        const UIDList* items = data ? data->GetItems() : nullptr;
        if (!items || !CheckItems(*items, false)) return kInvalidParameterError;
        Document* doc = DocOf(*items);
        const UID parent = doc->Get(items->At(0))->parent;
        for (UID u : *items) {
            // Items of different parents cannot be grouped, since the group takes a place in one
            // list of children. This is checked before the first change, so a refused command
            // leaves the document as it was.
            if (doc->Get(u)->parent != parent) return kInvalidParameterError;
        }
        // The group takes the place of the topmost item; members keep their order.
        std::vector<UID> siblings = doc->Get(parent)->children;
        // A set makes an item listed twice count once. The members are then collected from the
        // parent's order, not from the order of the caller's list.
        std::unordered_set<uint32> chosen;
        for (UID u : *items) chosen.insert(u.Get());
        std::vector<UID> members;
        std::size_t top = 0;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (chosen.contains(siblings[i].Get())) {
                members.push_back(siblings[i]);
                // Later children lie on top, so the last match is the topmost chosen item.
                top = i;
            }
        }
        const UID group = doc->NewRecord(Kind::PageItem, kGroupItemBoss);
        std::vector<UID> rest;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (!chosen.contains(siblings[i].Get())) rest.push_back(siblings[i]);
            // With children A, B, C, D and A and C chosen, top is 2 and the members are A, C. The
            // loop leaves out A, keeps B, puts the group where C was and keeps D, which gives B,
            // group, D.
            if (i == top) rest.push_back(group);
        }
        doc->Edit(parent).children = rest;
        Record& g = doc->Edit(group);
        g.parent = parent;
        g.children = members;
        // Both directions of the link must agree: the group lists its members, and each member
        // names the group as its parent.
        for (UID m : members) doc->Edit(m).parent = group;
        fItems = UIDList(UIDRef(doc, group));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(GroupCmd, kGroupCmdImpl);

class UngroupCmd final : public CCommand {
public:
    explicit UngroupCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Ungroup"; }

protected:
    ErrorCode Do() override
    {
        if (fItems.Length() != 1 || !CheckItems(fItems, false)) return kInvalidParameterError;
        Document* doc = DocOf(fItems);
        const UID group = fItems.At(0);
        const Record* g = doc->Get(group);
        if (g->cls != kGroupItemBoss) return kInvalidParameterError;
        const UID parent = g->parent;
        const PMMatrix gm = g->Geometry().matrix;
        // Parent, matrix and members are taken as copies, because the group's record is emptied
        // and deleted further down.
        const std::vector<UID> members = g->children;
        std::vector<UID> siblings;
        for (UID s : doc->Get(parent)->children) {
            // The members go in at the group's own place, in their order. With children A, G, B
            // and members x, y the list becomes A, x, y, G, B. The group itself stays in for
            // DeleteItem to deal with.
            if (s == group) siblings.insert(siblings.end(), members.begin(), members.end());
            siblings.push_back(s);
        }
        doc->Edit(parent).children = siblings;
        for (UID m : members) {
            Record& r = doc->Edit(m);
            r.parent = parent;
            // The group's matrix is folded into each member's, so a member keeps its place on the
            // page once the group no longer stands above it.
            r.EditGeometry().matrix = r.EditGeometry().matrix.Concat(gm);
        }
        // The members now belong to the parent, so the group must let go of them before it is
        // deleted, or they would be deleted along with it.
        doc->Edit(group).children.clear();
        doc->DeleteItem(group);
        UIDList released(doc);
        for (UID m : members) released.Append(m);
        fItems = released;
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(UngroupCmd, kUngroupCmdImpl);

// The variable exists for its initializer, which registers the command classes during static
// initialization.
const bool gCommandClasses = [] {
    AddHostClass({kCommandBoss, kInvalidClass, "kCommandBoss", {{IID_ICOMMAND, kGenericCmdImpl}}});
    for (auto [cls, name] : std::initializer_list<std::pair<ClassID, const char*>>{
             {kInsertTextCmdBoss, "kInsertTextCmdBoss"},
             {kDeleteTextCmdBoss, "kDeleteTextCmdBoss"},
             {kApplyTextStyleCmdBoss, "kApplyTextStyleCmdBoss"},
             {kTransformItemsCmdBoss, "kTransformItemsCmdBoss"},
             {kResizeItemsCmdBoss, "kResizeItemsCmdBoss"},
             {kFitFrameToContentCmdBoss, "kFitFrameToContentCmdBoss"},
             {kCreateTextFrameCmdBoss, "kCreateTextFrameCmdBoss"},
             {kThreadFramesCmdBoss, "kThreadFramesCmdBoss"},
             {kMoveTextCmdBoss, "kMoveTextCmdBoss"},
             {kSetNameCmdBoss, "kSetNameCmdBoss"}}) {
        // These classes list no interfaces of their own and name kCommandBoss as parent, which is
        // where their HostCommand implementation comes from. What sets them apart at run time is
        // the action put into them.
        AddHostClass({cls, kCommandBoss, name, {}});
    }
    AddHostClass({kDeleteCmdBoss, kInvalidClass, "kDeleteCmdBoss", {{IID_ICOMMAND, kDeleteCmdImpl}}});
    AddHostClass({kCopyCmdBoss, kInvalidClass, "kCopyCmdBoss",
                  {{IID_ICOMMAND, kCopyCmdImpl}, {IID_ICOPYCMDDATA, kCopyCmdDataImpl}}});
    // Duplicate runs the same implementation as copy. The difference lies in the data: without a
    // parent given, each copy lands beside its original.
    AddHostClass({kDuplicateCmdBoss, kInvalidClass, "kDuplicateCmdBoss",
                  {{IID_ICOMMAND, kCopyCmdImpl}, {IID_ICOPYCMDDATA, kCopyCmdDataImpl}}});
    AddHostClass({kGroupCmdBoss, kInvalidClass, "kGroupCmdBoss",
                  {{IID_ICOMMAND, kGroupCmdImpl}, {IID_IGROUPCMDDATA, kGroupCmdDataImpl}}});
    AddHostClass({kUngroupCmdBoss, kInvalidClass, "kUngroupCmdBoss", {{IID_ICOMMAND, kUngroupCmdImpl}}});
    return true;
}();

RunList SubRuns(const RunList& runs, int32 start, int32 count, int32 total)
{
    RunList out = runs;
    // The tail is cut first so that the positions at the front still hold. With total 10, start 3
    // and count 4, three characters go from position 7, then three from position 0, leaving runs
    // for the four characters 3 to 6.
    RunsDelete(out, start + count, total - start - count);
    RunsDelete(out, 0, start);
    return out;
}

}  // namespace

// Makes a named command and hands back raw room for an action. The caller constructs the action in
// that room and then calls SetHostAction. Null means that no host is running or that the class
// does not give a HostCommand, and the room pointer is then not set.
ICommand* NewHostCommand(ClassID cls, const PMString& name, std::size_t size, std::size_t align, void** room)
{
    // As CmdUtils::CreateCommand makes it.
    Application* app = Application::Current();
    if (!app) return nullptr;
    ObjectModel& model = app->Model();
    IPMUnknown* face = model.TakeRecycled(cls, IID_ICOMMAND);
    if (!face) face = model.CreateObject(cls, IID_ICOMMAND);
    auto* cmd = static_cast<ICommand*>(face);
    if (!cmd) return nullptr;
    // The class's command implementation is not always the host's own (the class may come from a plug-in).
    if (typeid(*cmd) != typeid(HostCommand)) {
        cmd->Release();
        return nullptr;
    }
    auto* host = static_cast<HostCommand*>(cmd);
    host->SetName(name);
    *room = host->Room(size, align);
    return cmd;
}

// Valid only for a command made by NewHostCommand. From here on the command owns the action and
// runs its destructor.
void SetHostAction(ICommand* cmd, HostAction* action) { static_cast<HostCommand*>(cmd)->SetAction(action); }

const PMString& KeptCommandName(const PMString& name)
{
    if (const PMString* kept = SharedName(name)) return *kept;
    return *new PMString(name);  // past the names shared: kept for the program's life all the same
}

// For room whose action was never set: it frees heap room only, and neither destroys an action nor
// forgets one. Room inside the command needs no freeing.
void DropHostActionRoom(ICommand* cmd) { static_cast<HostCommand*>(cmd)->DropRoom(); }

ErrorCode ProcessMadeHostCommand(ICommand* made)
{
    // The smart pointer takes over the caller's reference, so the command is released on return
    // whether it succeeded or not.
    InterfacePtr<ICommand> cmd(made);
    if (!cmd) return kFailure;
    return CmdUtils::ProcessCommand(cmd.get());
}

// Copies an item with everything below it, adds the copy as the parent's last child, which is the
// top of the stack, and returns it. Ordinary children are copied by recursion, while text
// containers get a new story each.
UID CopyItemTree(Document& src, UID item, Document& dst, UID parent)
{
    // Taken by value, because source and target may be the same document. If the copy goes under
    // the item itself, the loop below still walks only the children the item had before.
    const Record original = *src.Get(item);
    const UID copy = dst.NewRecord(original.kind, original.cls);
    {
        Record& r = dst.Edit(copy);
        r = original;
        // The assignment brought over the original's links too. The parent is replaced and the
        // children emptied, so that the loop below can add the copied ones.
        r.parent = parent;
        r.children.clear();
    }
    dst.Edit(parent).children.push_back(copy);
    for (UID child : original.children) {
        const Record* c = src.Get(child);
        if (!c) continue;
        if (c->cls != kMultiColumnItemBoss) {
            CopyItemTree(src, child, dst, copy);
            continue;
        }
        // A text container: a new story with the text the frame shows.
        const Record& story = *src.Get(c->story);
        const Composition& comp = src.Compose(c->story);
        // The pair is a start and a count, not a start and an end. A container the composition has
        // no entry for shows nothing, and its copy starts with empty text.
        auto shown = comp.frames.count(child) ? comp.frames.at(child) : std::pair<int32, int32>(0, 0);
        const UID newStory = dst.NewStory();
        Record& ns = dst.Edit(newStory);
        const auto total = static_cast<int32>(story.Lists().text.size());
        // With a pair of 120 and 80 the new story gets characters 120 to 199. Text shown by other
        // frames of the same thread stays behind.
        ns.EditLists().text = story.Lists().text.substr(static_cast<std::size_t>(shown.first), static_cast<std::size_t>(shown.second));
        // A copy of the text carries no page references of the index.
        for (const auto& [cls, runs] : story.Lists().strands) {
            // Each strand's runs are cut to the same span as the text, so that their lengths go on
            // matching it.
            if (cls != kIndexReferenceStrandBoss.Get()) ns.EditLists().strands[cls] = SubRuns(runs, shown.first, shown.second, total);
        }
        // A story has to end in a paragraph return, and the shown span may stop in mid-paragraph
        // or be empty.
        if (ns.Lists().text.empty() || ns.Lists().text.back() != U'\r') {
            const auto at = static_cast<int32>(ns.Lists().text.size());
            ns.EditLists().text.push_back(U'\r');
            for (auto& [cls, runs] : ns.EditLists().strands) {
                // The added return needs formatting cover as well. A strand with no runs gets one
                // of length 1, and the others are lengthened by one at the old end: 80 characters
                // become 81 in text and runs alike.
                if (runs.empty()) runs.push_back(Run{1, {}, {}});
                else RunsInsert(runs, at, 1);
            }
        }
        // Here the span is given as start and end, unlike the start and count used for the text.
        Document::CopyOwnedItems(src, c->story, shown.first, shown.first + shown.second, dst, newStory);
        const UID mc = dst.NewRecord(Kind::PageItem, kMultiColumnItemBoss);
        Record& m = dst.Edit(mc);
        m = *c;
        m.parent = copy;
        m.story = newStory;
        dst.Edit(copy).children.push_back(mc);
        // The container is entered twice, as a child of the copied frame and as a frame of the new
        // story. It is the story's only frame here, so the copy is not threaded to the original's
        // other frames.
        dst.Edit(newStory).EditLists().frames.push_back(mc);
    }
    return copy;
}

// ---- Area ----

namespace {
DocumentsArea* gArea = nullptr;  // the area of the host running now, once asked for
}

DocumentsArea::DocumentsArea(Application& app) : fApp(app) {}

DocumentsArea::~DocumentsArea()
{
    if (gArea == this) gArea = nullptr;
    // Set before the documents are closed: from now on list messages, selection listeners and the
    // collecting of override sets are skipped, though each document still sends its closing
    // signal.
    fClosing = true;
    while (!fDocuments.empty()) Close(fDocuments.back().get());
    if (fView) fApp.Model().DestroyBoss(fView);
}

DocumentsArea& DocumentsArea::Get()
{
    DocumentsArea* area = Find();
    if (!area) throw HostDocError("no host is running");
    return *area;
}

DocumentsArea* DocumentsArea::Find()
{
    // Every command asks: the area is remembered with its application.
    Application* app = Application::Current();
    // The application is compared too, so an area remembered from an earlier host is not handed
    // out once another application is current.
    if (gArea && app && &gArea->fApp == app) return gArea;
    return Remember(app);
}

DocumentsArea* DocumentsArea::Remember(Application* app)
{
    if (!app) return nullptr;
    gArea = &app->Area<DocumentsArea>();
    return gArea;
}

namespace {
// Marks the span in which a new or opened document's responders run.
struct SettingUp {
    explicit SettingUp(CommandProcessor& commands) : fCommands(commands) { fCommands.SetSettingUp(true); }
    // Cleared in the destructor, so the mark is also taken off when a responder throws.
    ~SettingUp() { fCommands.SetSettingUp(false); }
    CommandProcessor& fCommands;
};
}  // namespace

Document& DocumentsArea::NewDocument(const std::string& name, const PMRect& pageSize)
{
    // Adopted before the signal goes out, so responders already find the document open and in
    // front.
    Document& doc = Adopt(std::make_unique<Document>(name, pageSize));
    const SettingUp quiet(fCommands);
    host::responders::SendSignal(kDocumentCreatedSignal, UIDRef(&doc, doc.GetRootUID()));
    return doc;
}

Document& DocumentsArea::Open(std::unique_ptr<Document> opened, const std::filesystem::path& file)
{
    opened->SetFile(file);
    const IDFile named(file);
    // The plain pointer is kept because ownership moves into Adopt, and the error path still has
    // to name the document.
    Document* doc = opened.get();
    try {
        Adopt(std::move(opened));
        const SettingUp quiet(fCommands);
        host::responders::SendSignal(kDocumentOpenedSignal, UIDRef(doc, doc->GetRootUID()), named);
    } catch (...) {
        // Remove and not Close: an opening that failed is taken back without a closing signal.
        Remove(doc);
        throw;
    }
    return *doc;
}

void DocumentsArea::Saved(Document& doc, const std::filesystem::path& file)
{
    doc.SetFile(file);
    // The modified mark is cleared before the signal, so responders to the save see the new file
    // and an unmodified document.
    doc.SetModified(kFalse);
    host::responders::SendSignal(kDocumentSavedSignal, UIDRef(&doc, doc.GetRootUID()), IDFile(file));
}

Document& DocumentsArea::Adopt(std::unique_ptr<Document> doc)
{
    // Room first: a document is in both lists or in neither.
    fDocuments.reserve(fDocuments.size() + 1);
    // With room reserved in both lists, neither push_back below has to allocate, so neither can
    // fail halfway.
    fFrontOrder.reserve(fFrontOrder.size() + 1);
    fDocuments.push_back(std::move(doc));
    Document& d = *fDocuments.back();
    d.SetArming(&fCommands, ++fOpenings);
    const Document* before = fFront;
    fFront = &d;
    fFrontOrder.push_back(&d);
    TellDocumentList(kOpenDocumentMessage);
    FrontChanged(before);
    return d;
}

void DocumentsArea::Close(Document* doc)
{
    if (!IsOpen(doc)) return;
    // Sent while the document is still whole and listed, so responders can read it one last time.
    host::responders::SendSignal(kDocumentClosingSignal, UIDRef(doc, doc->GetRootUID()), IDFile(doc->File()));
    Remove(doc);
}

void DocumentsArea::Remove(Document* doc)
{
    // Compared only: a document that never got into the list is gone already.
    auto it = std::find_if(fDocuments.begin(), fDocuments.end(), [&](const auto& d) { return d.get() == doc; });
    if (it == fDocuments.end()) return;
    // The command processor and the visible areas refer to the document by its address, so both
    // must let go of it before it is destroyed.
    fCommands.ForgetDocument(doc);
    fVisible.erase(doc);
    // Ownership is moved out first, so the document outlives its list entry and is destroyed only
    // once the lists and the front no longer point at it.
    auto owned = std::move(*it);
    fDocuments.erase(it);
    std::erase(fFrontOrder, doc);
    const Document* before = fFront;
    // The document that was in front most recently takes over, or none when the last one closes.
    if (fFront == doc) fFront = fFrontOrder.empty() ? nullptr : fFrontOrder.back();
    owned.reset();
    // Its override sets go with it (those its runs alone used), then its memory goes back, but for a few blocks
    // carried for the next document (given back at the next close if none took them).
    if (!fClosing) fCommands.CollectOverrideSets();
    pool::Trim(pool::kCarriedAcrossClose);
    TellDocumentList(kCloseDocumentMessage);
    FrontChanged(before);
}

void DocumentsArea::SetFront(Document* doc)
{
    // A document that is not open is ignored. Null is accepted and means no front document, with
    // the order of the others left as it is.
    if (doc && !IsOpen(doc)) return;
    const Document* before = fFront;
    fFront = doc;
    if (doc) {
        std::erase(fFrontOrder, doc);
        // The most recent goes to the end. From A, B, C, bringing A to the front gives B, C, A,
        // and closing A then puts C in front.
        fFrontOrder.push_back(doc);
    }
    FrontChanged(before);
}

void DocumentsArea::TellDocumentList(ClassID message)
{
    if (fClosing || !fApp.ApplicationBoss()) return;
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(fApp.ApplicationBoss()->QueryInterface(IID_ISUBJECT)));
    ClassID changedBy = message;
    if (subject) subject->Change(message, IID_IDOCUMENTLIST, &changedBy);
}

void DocumentsArea::FrontChanged(const Document* before)
{
    // `before` may be gone already: it is only compared.
    if (fFront && fFront != before) SelectionChanged(*fFront);
}

Document* DocumentsArea::FindOpen(const IDataBase* db) const
{
    for (const auto& d : fDocuments) {
        // The document is converted to its database base before comparing, since the two addresses
        // may differ. The given pointer is never followed, so null or a stale one simply finds
        // nothing.
        if (static_cast<const IDataBase*>(d.get()) == db) return d.get();
    }
    return nullptr;
}

PMRect DocumentsArea::VisibleArea() const
{
    if (!fFront) return {};
    auto it = fVisible.find(fFront);
    if (it != fVisible.end()) return it->second;
    const auto& spreads = fFront->Root().Extra().spreads;
    // Until an area has been set for the front document, its first spread's pasteboard stands in,
    // or the page size when it has no spreads.
    return spreads.empty() ? fFront->Root().Extra().pageSize : fFront->SpreadPasteboardBounds(spreads.front());
}

void DocumentsArea::SetVisibleArea(const PMRect& area)
{
    if (fFront) fVisible[fFront] = area;
}

void DocumentsArea::AddSelectionListener(std::function<void(Document&)> listener)
{
    fSelectionListeners.push_back(std::move(listener));
}

void DocumentsArea::SelectionChanged(Document& doc)
{
    if (fClosing) return;
    for (auto& l : fSelectionListeners) l(doc);
}

IPMUnknown* DocumentsArea::BorrowView(PMIID iid)
{
    // The view boss is made at the first request and shared by later ones. The area destroys it in
    // its destructor, after the documents are closed.
    if (!fView) {
        fView = fApp.Model().NewBoss(kLayoutViewBoss);
        if (!fView) return nullptr;
        fView->SetKeptByHost(true);
    }
    IPMUnknown* face = fView->QueryInterface(iid);
    // The reference from QueryInterface is given back at once, so the caller gets a borrowed
    // pointer and must not release it.
    if (face) face->Release();  // the boss is kept by the area
    return face;
}

}  // namespace host::doc

// ---- CmdUtils ----

using host::doc::DocumentsArea;

ICommand* CmdUtils::CreateCommand(ClassID commandClass)
{
    return static_cast<ICommand*>(CreateObject(commandClass, IID_ICOMMAND));
}

ErrorCode CmdUtils::ProcessCommand(ICommand* cmd)
{
    DocumentsArea* area = DocumentsArea::Find();
    // With no host running this returns failure instead of throwing, which is why Find is used
    // here and not Get.
    return area ? area->Commands().Process(cmd) : kFailure;
}

ICommandSequence* CmdUtils::BeginCommandSequence()
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().Begin(false) : nullptr;
}

IAbortableCmdSeq* CmdUtils::BeginAbortableCmdSeq()
{
    DocumentsArea* area = DocumentsArea::Find();
    // Both kinds of sequence come from the same Begin, and the flag asks for one that may be
    // aborted.
    return area ? area->Commands().Begin(true) : nullptr;
}

SequenceMark CmdUtils::SetSequenceMark(ICommandSequence* seq)
{
    DocumentsArea* area = DocumentsArea::Find();
    // Without a host the mark is a default one.
    return area ? area->Commands().Mark(seq) : SequenceMark();
}

ErrorCode CmdUtils::EndCommandSequence(ICommandSequence* seq)
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().End(seq) : kFailure;
}

ErrorCode CmdUtils::RollBackCommandSequence(ICommandSequence* seq, const SequenceMark& mark)
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().RollBack(seq, mark) : kFailure;
}

void CmdUtils::AbortCommandSequence(IAbortableCmdSeq* seq)
{
    DocumentsArea* area = DocumentsArea::Find();
    if (area) area->Commands().Abort(seq);
}

ErrorCode CmdUtils::UndoCommand(IDataBase* db)
{
    DocumentsArea* area = DocumentsArea::Find();
    // Undo works per document, and the database pointer is only looked up among the open ones. No
    // host and no such document give the same parameter error, while kFailure means that Undo
    // itself reported no success.
    host::doc::Document* doc = area ? area->FindOpen(db) : nullptr;
    if (!doc) return kInvalidParameterError;
    return area->Commands().Undo(*doc) ? kSuccess : kFailure;
}

ErrorCode CmdUtils::RedoCommand(IDataBase* db)
{
    DocumentsArea* area = DocumentsArea::Find();
    host::doc::Document* doc = area ? area->FindOpen(db) : nullptr;
    if (!doc) return kInvalidParameterError;
    return area->Commands().Redo(*doc) ? kSuccess : kFailure;
}
