#pragma once
// The driver API of the host's user interface: what a person does (choose a menu action, click, check, type,
// choose, select a row, hold keys, scroll, answer questions and choosers, cancel a progress bar, wait) and
// what a person sees (windows, widgets, tips, drawings, and the logs of alerts, scripts, progress bars,
// choosers and idle tasks). Every call that acts finishes the host's pending work before it returns.
//
// Widgets are named by a WidgetRef: "0x2E4D02" (an ID) or a text the widget shows (its label, cell text or
// selected entry). They are looked for in the shown windows, front first; while a modal dialog is shown,
// only in it. Widget IDs are unique within a window, not across windows: an ID that more than one window a
// person can reach holds must be named within its window, "WINDOW::WIDGET" (the window by its root widget's
// ID or its title). A row of a list is a scope too: "LIST#N::WIDGET" is the widget in row N (counted from 0,
// as the list counts its rows), and scopes nest ("WINDOW::LIST#N::WIDGET"). A widget that a person could not
// reach (hidden, disabled, behind a modal dialog) is refused with UIError, and nothing changes.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Driver.h"
#include "host/core/IDs.h"

class IControlView;

namespace host::driver {

struct UIError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a widget is looked for: a window (the first scope, unless it names a row) or a row of a list.
struct WidgetScope {
    WidgetID id;
    std::string text;
    int32_t row = -1;  // a row of the list this names; -1: the widget (window) itself
};

// "0x2E4D02", "3034370" (IDs) or any other text (matched against what widgets show), after any scopes
// ("SCOPE::").
struct WidgetRef {
    WidgetID id;
    std::string text;
    std::vector<WidgetScope> scopes{};  // outermost first
    static WidgetRef Parse(const std::string& word);
    std::string Describe() const;
};

// ---- settings ----
void SetModifierKeys(Driver& driver, bool alt, bool shift, bool ctrl);
void SetInterfaceLanguage(Driver& driver, const std::string& language);  // "en" or "zh"
void SetApplicationFlags(Driver& driver, std::uint32_t flags);
// Sets a persistent boolean the plug-ins keep on the session (for example the update-available flag).
void SetSessionFlag(Driver& driver, PMIID flag, bool value);
bool GetSessionFlag(Driver& driver, PMIID flag);

// ---- answers given in advance ----
// The next question is answered with this button (1-based) or with the button of this label; a warning with
// a don't-show-again box gets the box ticked when `dontShowAgain` is set (other questions have no box).
void QueueAlertAnswer(Driver& driver, int button, bool dontShowAgain = false);
void QueueAlertAnswer(Driver& driver, const std::string& buttonLabel, bool dontShowAgain = false);
void QueueChooserAnswer(Driver& driver, const std::vector<std::filesystem::path>& paths);
void QueueChooserCancel(Driver& driver);
// The next progress bar (with this title, if given) is cancelled once it reaches `position`.
void CancelProgressAt(Driver& driver, int position, const std::string& title = "");

// ---- acting ----
void ChooseAction(Driver& driver, ActionID action);
// Closes the window that holds the widget, as its close box does (a dialog closes, a panel hides).
void CloseWindow(Driver& driver, const WidgetRef& widget);
// Chooses the entry of a menu whose action shows `entryText`.
void ChooseMenu(Driver& driver, const std::string& menu, const std::string& entryText);
void Click(Driver& driver, const WidgetRef& widget);
void SetChecked(Driver& driver, const WidgetRef& widget, bool on);
void TypeText(Driver& driver, const WidgetRef& widget, const std::string& text);
void ChooseEntry(Driver& driver, const WidgetRef& dropDown, const std::string& entry);
// Selects a row of a list: by its number ("#3") or by a text one of its widgets shows.
void SelectRow(Driver& driver, const WidgetRef& list, const std::string& row);
// Scrolls the wheel over a widget; true when an event handler took it.
bool Wheel(Driver& driver, const WidgetRef& widget, double dy, bool modifier);
bool KeyPress(Driver& driver, const WidgetRef& widget, int keyCode);
// Advances the host clock, running the idle tasks that fall due.
void PumpIdle(Driver& driver, std::uint64_t ms);

// ---- seeing ----
// The widget's view (not counted: it lives while its window is shown). UIError when no shown window has it.
IControlView* ShownWidget(Driver& driver, const WidgetRef& widget);
std::vector<std::string> Windows(Driver& driver);
std::string DescribeWidget(Driver& driver, const WidgetRef& widget);
// Every widget of the window that holds `widget` (or of the front window), one line each, indented by depth.
std::vector<std::string> DumpWindow(Driver& driver, const WidgetRef* widget = nullptr);
std::string TipText(Driver& driver, const WidgetRef& widget);
// The calls a widget's view makes when it paints, one per line.
std::vector<std::string> DrawWidget(Driver& driver, const WidgetRef& widget);
// The entries of a menu: "<position> <action name> [0x...]" or "<position> ----".
std::vector<std::string> MenuEntries(Driver& driver, const std::string& menu);
std::vector<std::string> MenuNames(Driver& driver);

std::vector<std::string> AlertLog(Driver& driver);
std::vector<std::string> ScriptLog(Driver& driver);  // query values of access codes and tokens are masked
std::vector<std::string> ProgressLog(Driver& driver);
std::vector<std::string> ChooserLog(Driver& driver);
std::vector<std::string> IdleLog(Driver& driver);
// The addresses the browser was asked to open, as given.
std::vector<std::string> BrowserUrls(Driver& driver);
// Empties the alert, script, progress, chooser, idle and browser logs and the documents' sequence log.
void ClearLogs(Driver& driver);

// Builds every view a plug-in declares and makes every action component it names, and checks that no view
// declares a widget ID twice; one line per problem, empty when every declaration holds.
std::vector<std::string> VerifyUIResources(Driver& driver, PluginID plugin);

// Builds every window a plug-in declares the way the host builds it, so that the host's check that widget IDs are
// unique within a window runs on each: every dialog (a selectable one through its creator, with the pages of its
// ordered-panel list) and every floating panel. `windows` names each window built ("dialog 9800", "dialog 6250 with
// 12 pages", "panel 5500"), `problems` what the host refused, `others` the views that are part of no window (list
// rows and the like, each made from its row template).
struct WindowsBuilt {
    std::vector<std::string> windows, problems;
    std::vector<RsrcID> others;
};
WindowsBuilt BuildEveryWindow(Driver& driver, PluginID plugin);

}  // namespace host::driver
