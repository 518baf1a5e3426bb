/*
 * Keeps the state of the user interface in one object per application: windows front first,
 * attached observers, menu entries, idle tasks and references waiting to be released. Showing a
 * window builds its lists and then attaches its observers; hiding it detaches them and, for a
 * dialog, defers the release of its boss. Settle carries out deferred releases, so it belongs
 * after calls whose objects may still be running. Idle tasks run when PumpIdle moves the simulated
 * clock forward. Views, actions, panels and strings are looked up in the loaded plug-ins in turn,
 * and the first match wins.
 */
#include "ui/UIArea.h"

#include <algorithm>
#include <set>

#include "document/DocumentsArea.h"
#include "document/StyleModel.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IObserver.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/TreeView.h"

namespace host::ui {

namespace {

bool TranslateKey(const std::string& key, std::string& translated)
{
    // The translator is installed during static initialization, before an application need exist.
    // Without one the key counts as untranslated and the output is left alone.
    Application* app = Application::Current();
    return app && app->Area<UIArea>().Translate(key, translated);
}

const bool gTranslatorInstalled = [] {
    host::SetStringTranslator(&TranslateKey);
    return true;
}();

// A timer that gives each run of an idle task one pass.
class OnePassTimer final : public IdleTimer {
public:
    uint32 operator()(int32) const override { return 0; }
};

}  // namespace

// Needs a current Application, so code that may run without one, such as TranslateKey, has to test
// for it first.
UIArea& Area() { return Application::Current()->Area<UIArea>(); }

UIArea::UIArea(Application& app) : fApp(app)
{
    // The documents' area is made first, so that it outlives this one.
    doc::DocumentsArea::Get().AddSelectionListener(&TellSelectionChanged);
}

UIArea::~UIArea()
{
    // Hide every window (observers detach), then let go of everything the host kept.
    for (Window& w : fWindows) {
        if (w.shown) {
            InterfacePtr<IControlView> view(w.boss, UseDefaultIID());
            DetachTree(view.get());
            w.shown = false;
        }
    }
    // The entry leaves the list before its reference is given up, so anything the release triggers
    // no longer finds the task installed.
    while (!fIdle.empty()) {
        IIdleTask* task = fIdle.back().task;
        fIdle.pop_back();
        task->Release();
    }
    // The windows move to a local list first, so lookups made while a boss is released find no
    // window that is already gone.
    std::vector<Window> windows = std::move(fWindows);
    fWindows.clear();
    for (Window& w : windows) w.boss->Release();
    // Comes last, since detaching observers and releasing bosses can defer further references.
    Settle();
}

void UIArea::SetAppFlags(uint32 flags)
{
    if (flags == fAppFlags) return;
    fAppFlags = flags;
    // Tasks that asked to wait for a flag change become due now. They do not run here but in the
    // next PumpIdle, even one of 0 ms.
    for (IdleEntry& e : fIdle) {
        if (e.waitFlags) {
            e.waitFlags = false;
            e.due = clock;
        }
    }
}

// ---- windows ----

void UIArea::AddDialog(IPMUnknown* boss, bool modal, PluginID plugin, RsrcID resource)
{
    fWindows.push_back({boss, false, false, modal, plugin, resource});
}

// Like AddDialog, this takes over one reference and adds the window hidden at the back; ShowWindow
// brings it to the front.
void UIArea::AddPanel(IPMUnknown* boss, PluginID plugin) { fWindows.push_back({boss, true, false, false, plugin, {}}); }

Window* UIArea::FindWindow(const IPMUnknown* boss)
{
    // Compares the boss's IUnknown, so any interface of the boss can be passed. The result points
    // into fWindows and must not be kept across adding, removing or reordering windows.
    InterfacePtr<IPMUnknown> root(boss, IID_IUNKNOWN);
    for (Window& w : fWindows) {
        if (w.boss == root.get()) return &w;
    }
    return nullptr;
}

Window* UIArea::FindPanel(const WidgetID& panelWidget)
{
    for (Window& w : fWindows) {
        if (!w.isPanel) continue;
        InterfacePtr<IControlView> view(w.boss, UseDefaultIID());
        if (view && view->GetWidgetID() == panelWidget) return &w;
    }
    return nullptr;
}

bool UIArea::IsShown(const IPMUnknown* rootBoss) const
{
    for (const Window& w : fWindows) {
        // Unlike FindWindow, this compares the pointer as given, so the caller has to pass the
        // boss's IUnknown.
        if (w.boss == rootBoss) return w.shown;
    }
    return false;
}

void UIArea::ShowWindow(Window& window)
{
    if (window.shown) return;
    window.shown = true;
    // The boss is copied out because BringToFront reorders the records under the reference. With
    // A, B, C in the list, showing C gives C, A, B, and `window` then refers to B. The shown flag
    // is set earlier so that it moves along with the record.
    IPMUnknown* boss = window.boss;
    BringToFront(boss);
    InterfacePtr<IControlView> view(boss, UseDefaultIID());
    if (view) view->Show(kTrue);
    BuildListsOfTree(view.get());
    AttachTree(view.get());
}

void UIArea::HideWindow(Window& window)
{
    if (!window.shown) return;
    // Cleared before detaching, so that an observer that rebuilds a list meanwhile does not get
    // the new rows attached: ChangeRoot asks IsShown.
    window.shown = false;
    IPMUnknown* boss = window.boss;
    InterfacePtr<IControlView> view(boss, UseDefaultIID());
    DetachTree(view.get());
    if (view) view->Hide();
    // A panel stays in the list, hidden, and can be shown again.
    if (window.isPanel) return;
    // A closed dialog goes once nobody uses it any more.
    auto it = std::find_if(fWindows.begin(), fWindows.end(), [&](const Window& w) { return w.boss == boss; });
    if (it != fWindows.end()) fWindows.erase(it);
    DeferRelease(boss);
}

void UIArea::PluginUnloading(PluginID plugin)
{
    // An idle task the plug-in implements goes with it, also where it sits on a boss of the host (the session).
    for (auto it = fIdle.begin(); it != fIdle.end();) {
        // The owner is found from the class of the task's boss and its idle task implementation,
        // not from whoever installed the task. A task whose boss cannot be identified stays
        // installed.
        InterfacePtr<IPMUnknown> unknown(it->task->QueryInterface(IID_IUNKNOWN));
        const auto* boss = dynamic_cast<const Boss*>(unknown.get());
        if (!boss || fApp.Model().ImplementationOwner(boss->GetClass(), IID_IIDLETASK) != plugin) {
            ++it;
            continue;
        }
        IIdleTask* task = it->task;
        it = fIdle.erase(it);
        task->Release();
    }
    // The bosses are collected first, because HideWindow erases dialogs from fWindows and would
    // upset a loop over it.
    std::vector<IPMUnknown*> bosses;
    for (const Window& w : fWindows) {
        if (w.plugin == plugin) bosses.push_back(w.boss);
    }
    for (IPMUnknown* boss : bosses) {
        auto it = std::find_if(fWindows.begin(), fWindows.end(), [&](const Window& w) { return w.boss == boss; });
        if (it == fWindows.end()) continue;
        HideWindow(*it);  // a shown dialog goes from the list here
        // Panels and dialogs that were already hidden are still listed and are let go here. A
        // shown dialog was erased and deferred by HideWindow, so searching again keeps its
        // reference from being released twice.
        it = std::find_if(fWindows.begin(), fWindows.end(), [&](const Window& w) { return w.boss == boss; });
        if (it != fWindows.end()) {
            fWindows.erase(it);
            DeferRelease(boss);
        }
    }
    Settle();
}

// Moves the record, not the reference: the copy stands for the same single reference, so no
// counting is needed. An unknown boss or one already in front changes nothing.
void UIArea::BringToFront(const IPMUnknown* boss)
{
    auto it = std::find_if(fWindows.begin(), fWindows.end(), [&](const Window& w) { return w.boss == boss; });
    if (it == fWindows.end() || it == fWindows.begin()) return;
    Window w = *it;
    fWindows.erase(it);
    fWindows.insert(fWindows.begin(), w);
}

std::vector<Window*> UIArea::ShownWindows()
{
    // The pointers refer into fWindows, so showing or hiding a window while going through them can
    // leave them on another record.
    std::vector<Window*> shown;
    for (Window& w : fWindows) {
        if (w.shown) shown.push_back(&w);
    }
    return shown;
}

Window* UIArea::ModalDialog()
{
    for (Window& w : fWindows) {
        if (w.shown && w.modal) return &w;
    }
    return nullptr;
}

IControlView* UIArea::WindowRootOf(IControlView* view)
{
    IControlView* current = view;
    // The limit ends the walk if the parent chain loops. A parent boss without a control view
    // gives null rather than the last view reached.
    for (int depth = 0; current && depth < 10000; ++depth) {
        IPMUnknown* parent = current->GetParentBoss();
        if (!parent) return current;
        InterfacePtr<IControlView> parentView(parent, UseDefaultIID());
        current = parentView.get();  // the parent's boss keeps its view alive
    }
    return current;
}

void UIArea::CheckWidgetIDs(IControlView* root)
{
    if (!root) return;
    std::set<WidgetID> seen;
    auto visit = [&](auto&& self, IControlView* view) -> void {
        const WidgetID id = view->GetWidgetID();
        // kInvalidWidgetID marks a widget without an ID and may occur any number of times.
        if (id != kInvalidWidgetID && !seen.insert(id).second) {
            throw HostError("window " + HexID(root->GetWidgetID().Get()) + ": two widgets have the ID " + HexID(id.Get()));
        }
        // The list's own ID has been counted by now; only what lies below it is left out.
        if (InterfacePtr<ITreeViewMgr> list(view, UseDefaultIID()); list) return;
        InterfacePtr<IPanelControlData> panel(view, UseDefaultIID());
        if (!panel) return;
        for (int32 i = 0; i < panel->Length(); ++i) {
            if (IControlView* child = panel->GetWidget(i)) self(self, child);
        }
    };
    visit(visit, root);
}

void UIArea::AttachTree(IControlView* root)
{
    ForEachWidget(root, [&](IControlView* view) {
        InterfacePtr<IPMUnknown> boss(view, IID_IUNKNOWN);
        // Makes repeated calls harmless: a boss attached earlier, such as a row attached by
        // ChangeRoot, does not get AutoAttach twice.
        if (fAttached.count(boss.get())) return;
        InterfacePtr<IObserver> observer(view, IID_IOBSERVER);
        if (!observer) return;
        // Recorded before AutoAttach, so a nested AttachTree started by the observer skips this
        // boss.
        fAttached.insert(boss.get());
        observer->AutoAttach();
    });
}

void UIArea::DetachTree(IControlView* root)
{
    // The views are collected first so that they can be taken in reverse: a panel P with children
    // A and B is visited as P, A, B and detached as B, A, P.
    std::vector<IControlView*> views;
    ForEachWidget(root, [&](IControlView* view) { views.push_back(view); });
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        InterfacePtr<IPMUnknown> boss(*it, IID_IUNKNOWN);
        if (!fAttached.erase(boss.get())) continue;
        InterfacePtr<IObserver> observer(*it, IID_IOBSERVER);
        if (observer) observer->AutoDetach();
    }
}

void UIArea::BuildListsOfTree(IControlView* root)
{
    // ChangeRoot adds widgets to the tree, so the lists are gathered before any is built and the
    // visit never walks a panel that is growing.
    std::vector<IControlView*> lists;
    ForEachWidget(root, [&](IControlView* view) {
        InterfacePtr<ITreeViewMgr> mgr(view, UseDefaultIID());
        if (mgr) lists.push_back(view);
    });
    for (IControlView* list : lists) {
        InterfacePtr<ITreeViewMgr> mgr(list, UseDefaultIID());
        // A list that has rows keeps them when its window is shown again; an empty one is asked
        // again each time.
        if (mgr && mgr->GetRowCount() == 0) mgr->ChangeRoot(kTrue);
    }
}

void UIArea::Settle()
{
    // Releasing an object can defer more references. They go into the emptied fDeferred while the
    // batch is walked, and the loop runs until none are left.
    while (!fDeferred.empty()) {
        std::vector<IPMUnknown*> batch = std::move(fDeferred);
        fDeferred.clear();
        for (IPMUnknown* face : batch) face->Release();
    }
}

// ---- menus ----

void UIArea::SyncResourceMenus()
{
    std::set<PluginID> loaded;
    for (const auto& p : fApp.Plugins()) loaded.insert(p.id);
    // Entries of actions whose plug-in went away go with it.
    std::erase_if(fMenus, [&](const MenuRecord& m) { return FindAction(m.action) == nullptr; });
    // Forgetting an unloaded plug-in lets its entries be added again if it is loaded later.
    std::erase_if(fMenusOf, [&](PluginID id) { return !loaded.count(id); });
    for (const auto& p : fApp.Plugins()) {
        // Each plug-in's entries are added once. Adding them on every call would bring back
        // entries taken out with RemoveMenuEntry and change the order numbers.
        if (fMenusOf.count(p.id)) continue;
        fMenusOf.insert(p.id);
        for (const auto& m : p.plugin->GetResourceAccess().menus) AddMenuEntry(m.action, m.path, m.position);
        for (const auto& panel : p.plugin->GetResourceAccess().panels) AddMenuEntry(panel.action, panel.menuPath, panel.position);
    }
}

std::vector<UIArea::MenuRecord>& UIArea::Menus()
{
    // Syncing on each access means loading or unloading a plug-in needs no menu update of its own.
    SyncResourceMenus();
    return fMenus;
}

void UIArea::AddMenuEntry(ActionID action, const std::string& path, PMReal position)
{
    // The same action at the same path is replaced and gets a new order number; the action's
    // entries at other paths stay.
    RemoveMenuEntry(path, action);
    fMenus.push_back({action, path, position, fMenuOrder++});
}

void UIArea::RemoveMenuEntry(const std::string& path, ActionID action)
{
    std::erase_if(fMenus, [&](const MenuRecord& m) { return m.action == action && m.path == path; });
}

// ---- idle tasks ----

void UIArea::InstallIdleTask(IIdleTask* task, uint32 delay)
{
    if (!task) return;
    // Installing a task again only restarts its delay and takes no second reference. At clock 500
    // with a delay of 200 it becomes due at 700.
    for (IdleEntry& e : fIdle) {
        if (e.task == task) {
            e.due = clock + delay;
            e.waitFlags = false;
            return;
        }
    }
    task->AddRef();
    fIdle.push_back({task, clock + delay, fIdleOrder++, false});
}

void UIArea::UninstallIdleTask(IIdleTask* task)
{
    auto it = std::find_if(fIdle.begin(), fIdle.end(), [&](const IdleEntry& e) { return e.task == task; });
    if (it == fIdle.end()) return;
    IIdleTask* held = it->task;
    fIdle.erase(it);
    // Deferred because a task may uninstall itself from within RunTask.
    DeferRelease(held);
}

bool UIArea::IsIdleTaskInstalled(IIdleTask* task) const
{
    return std::any_of(fIdle.begin(), fIdle.end(), [&](const IdleEntry& e) { return e.task == task; });
}

// Repeatedly runs the earliest task due by the target time. From clock 0, PumpIdle(10) with a task
// due at 0 that returns 4 each time runs it at 0, 4 and 8; it is then due at 12 and the clock ends
// at 10.
void UIArea::PumpIdle(std::uint64_t ms)
{
    const std::uint64_t target = clock + ms;
    OnePassTimer timer;
    for (;;) {
        IdleEntry* next = nullptr;
        for (IdleEntry& e : fIdle) {
            if (e.waitFlags || e.due > target) continue;
            // Tasks due at the same time run in the order they were installed.
            if (!next || e.due < next->due || (e.due == next->due && e.order < next->order)) next = &e;
        }
        if (!next) break;
        // A task that is overdue runs at the current time; the clock never goes back to its due
        // time.
        clock = std::max(clock, next->due);
        IIdleTask* task = next->task;
        // Keeps the task alive until its name is logged, even if RunTask uninstalls it.
        task->AddRef();
        const uint32 delay = task->RunTask(fAppFlags, &timer);
        idleLog.push_back(std::string(task->TaskName()) + " at " + std::to_string(clock) + " ms: " +
                          (delay == IIdleTask::kOnFlagChange ? std::string("waits for a flag change")
                                                             : "next in " + std::to_string(delay) + " ms"));
        // Looked up again because RunTask may have changed fIdle, leaving `next` dangling. A task
        // that uninstalled itself is not found and gets no new time; one that installed itself
        // again has that delay replaced by the returned one.
        for (IdleEntry& e : fIdle) {
            if (e.task != task) continue;
            if (delay == IIdleTask::kOnFlagChange) {
                e.waitFlags = true;
            } else {
                // At least 1 ms passes between runs, since a task returning 0 would otherwise be
                // due at the same time forever.
                e.due = clock + std::max<uint32>(delay, 1);
            }
        }
        task->Release();
        Settle();
    }
    clock = target;
}

// ---- resources ----

const rsrc::ViewDef* UIArea::FindView(PluginID plugin, RsrcID id) const
{
    const LoadedPlugin* p = fApp.FindPlugin(plugin);
    if (!p) return nullptr;
    for (const auto& v : p->plugin->GetResourceAccess().views) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

// Declared actions of all plug-ins come before listed panels. `owner` is written only when
// something is found.
const rsrc::ActionDef* UIArea::FindAction(ActionID id, PluginID* owner) const
{
    for (const auto& p : fApp.Plugins()) {
        for (const auto& a : p.plugin->GetResourceAccess().actions) {
            if (a.id != id) continue;
            if (owner) *owner = p.id;
            return &a;
        }
    }
    const rsrc::PanelListDef* panel = FindListedPanel(id, owner);
    if (!panel) return nullptr;
    // The action of a listed panel is built from the panel and kept in a map, whose nodes do not
    // move, so the returned pointer stays valid as other panels are looked up. Its contents are
    // refreshed on each call.
    auto [it, made] = fPanelActions.try_emplace(id);
    it->second = {id, kPanelListActionBoss, panel->name};
    return &it->second;
}

const rsrc::PanelListDef* UIArea::FindListedPanel(ActionID action, PluginID* owner) const
{
    for (const auto& p : fApp.Plugins()) {
        for (const auto& panel : p.plugin->GetResourceAccess().panels) {
            if (panel.action != action) continue;
            if (owner) *owner = p.id;
            return &panel;
        }
    }
    return nullptr;
}

const rsrc::OrderedPanelsDef* UIArea::FindOrderedPanels(PluginID plugin, RsrcID id) const
{
    const LoadedPlugin* p = fApp.FindPlugin(plugin);
    if (!p) return nullptr;
    for (const auto& o : p->plugin->GetResourceAccess().orderedPanels) {
        if (o.id == id) return &o;
    }
    return nullptr;
}

bool UIArea::Translate(const std::string& key, std::string& translated) const
{
    // Every language other than Chinese uses the English tables.
    const bool chinese = locale.GetLanguage() == kLanguageChinese;
    const std::string language = chinese ? "zh" : "en";
    for (const auto& p : fApp.Plugins()) {
        for (const auto& table : p.plugin->GetResourceAccess().stringTables) {
            if (table.language != language) continue;
            for (const auto& [k, v] : table.entries) {
                if (k == key) {
                    translated = v;
                    return true;
                }
            }
        }
    }
    // Reached only when no plug-in has the key, so a plug-in's string takes precedence over a
    // built-in style name.
    return styles::TranslateBuiltInStyleName(key, chinese, translated);
}

}  // namespace host::ui
