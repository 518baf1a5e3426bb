#pragma once
// State of the host's user interface: windows, menus, idle tasks, the driver's settings and queues, and the
// logs of everything a user would see.
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Application.h"
#include "host/core/InterfacePtr.h"
#include "host/plugin/Resources.h"
#include "host/ui/Actions.h"
#include "host/ui/Dialogs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IdleTask.h"
#include "host/ui/LocaleSetting.h"

class IControlView;

namespace host::doc {
class Document;
}

namespace host::ui {

struct AlertRecord {
    std::string kind;  // "information", "warning", "question"
    std::string text;
    std::vector<std::string> buttons;
    int answer = 0;  // the button chosen (questions), 0 otherwise
    bool queued = false;  // the answer came from the driver's queue
    bool dontShowAgain = false;  // a warning's don't-show-again box was ticked
};

// An answer the driver queued: the button, and whether a don't-show-again box is ticked with it.
struct AlertAnswer {
    int16 button = 1;
    bool dontShowAgain = false;
};

struct ProgressRecord {
    std::string title;
    int32 minimum = 0;
    int32 maximum = 0;
    std::vector<int32> positions;
    std::vector<std::string> texts;
    bool cancelled = false;
    bool closed = false;
};

struct ChooserRecord {
    std::string kind;  // "open", "save", "folder"
    std::string title;
    std::vector<std::string> filters;
    std::string proposed;  // the file name a save chooser proposes
    std::string outcome;  // the chosen path, or why it was cancelled
    bool chosen = false;
    std::string initialFolder;  // where it opened; empty when the caller named no folder
};

struct ScriptRecord {
    std::string engine;
    std::string text;
    ErrorCode result = 0;
    std::string answer;  // the result value, or the error text
};

struct ChooserAnswer {
    bool cancel = false;
    std::vector<std::filesystem::path> paths;
};

struct ProgressCancel {
    std::string title;  // empty: any bar
    int32 position = 0;
};

// Visits a widget tree in pre-order.
template <class Visit>
void ForEachWidget(IControlView* view, Visit&& visit)
{
    if (!view) return;
    visit(view);
    InterfacePtr<IPanelControlData> panel(view, UseDefaultIID());
    if (!panel) return;
    for (int32 i = 0; i < panel->Length(); ++i) ForEachWidget(panel->GetWidget(i), visit);
}

// A window (dialog or floating panel) the host keeps.
struct Window {
    IPMUnknown* boss = nullptr;  // one reference, held while the host keeps the window
    bool isPanel = false;
    bool shown = false;
    bool modal = false;
    PluginID plugin;
    RsrcID resource;
};

class UIArea final : public ApplicationArea {
public:
    explicit UIArea(Application& app);
    ~UIArea() override;

    // ---- settings of the driver ----
    bool altKey = false;
    bool shiftKey = false;
    bool ctrlKey = false;
    PMLocaleId locale = kEnglishUSLocale;
    std::uint64_t clock = 0;  // ms
    uint32 appFlags() const { return fAppFlags; }
    void SetAppFlags(uint32 flags);

    // ---- queues the driver fills ----
    std::deque<AlertAnswer> alertAnswers;
    // Warnings whose don't-show-again box was ticked, by alert ID: the answer they give without being shown.
    std::map<int32, int16> alertsNotShown;
    std::deque<ChooserAnswer> chooserAnswers;
    std::vector<ProgressCancel> progressCancels;

    // ---- logs ----
    std::vector<AlertRecord> alerts;
    std::vector<ProgressRecord> progress;
    std::vector<ChooserRecord> choosers;
    std::vector<ScriptRecord> scripts;
    std::vector<std::string> browserUrls;
    std::vector<std::string> idleLog;

    // ---- windows ----
    // Creates a window record for a new dialog (the area takes the reference the caller passes).
    void AddDialog(IPMUnknown* boss, bool modal, PluginID plugin, RsrcID resource);
    void AddPanel(IPMUnknown* boss, PluginID plugin);
    Window* FindWindow(const IPMUnknown* boss);
    Window* FindPanel(const WidgetID& panelWidget);
    // Shows a window: list rows are built, then every observer of its tree is attached.
    void ShowWindow(Window& window);
    // Hides a window and detaches every observer of its tree; a dialog is then let go.
    void HideWindow(Window& window);
    void BringToFront(const IPMUnknown* boss);
    // Shown windows, front first.
    std::vector<Window*> ShownWindows();
    // The frontmost shown modal dialog, if any.
    Window* ModalDialog();
    bool IsShown(const IPMUnknown* rootBoss) const;

    // Attaches or detaches the observers of a widget tree (pre-order attach, reverse detach).
    void AttachTree(IControlView* root);
    void DetachTree(IControlView* root);
    // Builds the rows of every list widget of a tree.
    void BuildListsOfTree(IControlView* root);
    // The window root of a widget (not counted).
    static IControlView* WindowRootOf(IControlView* view);
    // Widget IDs are unique within a window (the widgets under `root`), so that a widget found by its ID is the one
    // meant: HostError naming the ID and the window when two widgets share one. The rows of a list are the list's,
    // each made from a row template, and are not counted.
    static void CheckWidgetIDs(IControlView* root);

    // Gives up a reference once the current host call is over (an object may still run on the stack).
    void DeferRelease(IPMUnknown* face) { fDeferred.push_back(face); }
    // Releases what was deferred. The driver calls it after each action.
    void Settle();

    // ---- menus ----
    struct MenuRecord {
        ActionID action;
        std::string path;
        PMReal position;
        std::uint64_t order = 0;
    };
    std::vector<MenuRecord>& Menus();
    void AddMenuEntry(ActionID action, const std::string& path, PMReal position);
    void RemoveMenuEntry(const std::string& path, ActionID action);

    // ---- idle tasks ----
    // Closes the plug-in's windows (their observers detach) and releases what waits to be released, while the
    // plug-in's code is still there.
    void PluginUnloading(PluginID plugin) override;
    void InstallIdleTask(IIdleTask* task, uint32 delay);
    void UninstallIdleTask(IIdleTask* task);
    bool IsIdleTaskInstalled(IIdleTask* task) const;
    // Installed tasks: each holds one reference on its boss for the host.
    std::size_t InstalledIdleTaskCount() const { return fIdle.size(); }
    // Advances the host clock by `ms`, running every task that falls due on the way, in time order.
    void PumpIdle(std::uint64_t ms);

    // ---- resources of the loaded plug-ins ----
    const rsrc::ViewDef* FindView(PluginID plugin, RsrcID id) const;
    // An action a plug-in declares, or the host's action of a panel a plug-in lists.
    const rsrc::ActionDef* FindAction(ActionID id, PluginID* owner = nullptr) const;
    const rsrc::PanelListDef* FindListedPanel(ActionID action, PluginID* owner = nullptr) const;
    const rsrc::OrderedPanelsDef* FindOrderedPanels(PluginID plugin, RsrcID id) const;
    // Translation of a string-table key of a loaded plug-in, or of one of the host's built-in names, in the
    // current interface language.
    bool Translate(const std::string& key, std::string& translated) const;

    Application& App() { return fApp; }

private:
    struct IdleEntry {
        IIdleTask* task = nullptr;  // one reference, held while installed
        std::uint64_t due = 0;
        std::uint64_t order = 0;
        bool waitFlags = false;
    };
    void SyncResourceMenus();

    Application& fApp;
    uint32 fAppFlags = 0;
    std::vector<Window> fWindows;  // front first
    std::set<const IPMUnknown*> fAttached;
    std::vector<IPMUnknown*> fDeferred;
    std::vector<MenuRecord> fMenus;
    std::set<PluginID> fMenusOf;
    std::uint64_t fMenuOrder = 0;
    std::vector<IdleEntry> fIdle;
    std::uint64_t fIdleOrder = 0;
    // The actions of listed panels, made when first asked for.
    mutable std::map<ActionID, rsrc::ActionDef> fPanelActions;
};

// The running host's user-interface state (made on first use).
UIArea& Area();

// Tells the observers of the active selection (ActiveSelectionObserver) that a document's selection changed,
// when it is the front document. The area listens to the documents with it from its making.
void TellSelectionChanged(doc::Document& document);

// Builds the widget tree of a plug-in's 'VIEW' resource; the root's view with one reference, null when the
// plug-in has no such resource. A declaration naming an unknown class fails with HostError.
IControlView* BuildView(PluginID plugin, RsrcID id);

}  // namespace host::ui
