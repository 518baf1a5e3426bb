/*
 * Works the host's windows as a person would: it finds a widget by ID or shown text, checks that
 * it can be reached and used, acts through its control interfaces, and reports what is seen as
 * text lines. An action locates its widget first and then opens a Settler, whose destructor lets
 * the host finish pending work before control returns. Windows, queued answers and logs are shared
 * state in the application's UIArea. Two checks at the end work from a plug-in's resource tables
 * instead and try to build what it declares.
 */
#include "UIDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "core/Application.h"
#include "document/DocumentsArea.h"
#include "host/core/CreateObject.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "output/RecordingGraphicsPort.h"
#include "host/ui/AbstractTip.h"
#include "host/ui/Actions.h"
#include "host/ui/ControlData.h"
#include "host/ui/Events.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ListData.h"
#include "host/ui/SelectableDialog.h"
#include "host/ui/UIIDs.h"
#include "host/ui/TreeView.h"
#include "ui/UIArea.h"

namespace host::driver {

namespace {

using host::ui::UIArea;

UIArea& AreaOf(Driver& driver) { return driver.App().Area<UIArea>(); }

// Upper case without padding, so 255 gives "0xFF". The longest result, ten characters and the
// terminator, fits the buffer.
std::string Hex(std::uint32_t id)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", id);
    return buffer;
}

// Six significant digits with trailing zeros dropped: 12.50 gives "12.5", and 1234567 gives
// "1.23457e+06".
std::string Num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

// Finishes what the host left pending after an action.
struct Settler {
    explicit Settler(Driver& d) : driver(d) {}
    // Runs on each way out of the scope, also when the action throws. In "return
    // button->Select(...)" the call comes first and the settling after it.
    ~Settler() { AreaOf(driver).Settle(); }
    Driver& driver;
};

// An open modal dialog shuts off the other windows, so it is then the sole result. Searches that
// go through here cannot act behind it.
std::vector<host::ui::Window*> ReachableWindows(UIArea& area)
{
    if (host::ui::Window* modal = area.ModalDialog()) return {modal};
    return area.ShownWindows();
}

// A widget without the text interface yields an empty string instead of an error, so callers can
// compare or print the result directly.
PMString ShownText(IControlView* view)
{
    InterfacePtr<ITextControlData> text(view, UseDefaultIID());
    return text ? text->GetDisplayString() : PMString();
}

// Which widgets a step can act on (a click: buttons, check boxes and radio buttons); empty for any widget.
using Takes = std::function<bool(IControlView*)>;

// A valid ID decides alone and the text is then ignored. Otherwise the shown text must equal the
// wanted one exactly, case included.
bool Matches(IControlView* view, const WidgetRef& ref)
{
    if (ref.id.IsValid()) return view->GetWidgetID() == ref.id;
    return ShownText(view).GetUTF8String() == ref.text;
}

// Breadth-first over a window, the window itself first; only a widget the step takes, when it says.
IControlView* FindIn(IControlView* root, const WidgetRef& ref, const Takes& takes = {})
{
    std::vector<IControlView*> level{root};
    while (!level.empty()) {
        std::vector<IControlView*> next;
        for (IControlView* view : level) {
            // A widget that matches but is not taken does not end the search; its children still
            // go into the next level.
            if (Matches(view, ref) && (!takes || takes(view))) return view;
            InterfacePtr<IPanelControlData> panel(view, UseDefaultIID());
            if (!panel) continue;
            for (int32 i = 0; i < panel->Length(); ++i) next.push_back(panel->GetWidget(i));
        }
        // A whole level is checked before the next one starts, so the match nearest the root wins,
        // and among equals the earlier child.
        level = std::move(next);
    }
    return nullptr;
}

IControlView* RootView(host::ui::Window* w)
{
    InterfacePtr<IControlView> view(w->boss, UseDefaultIID());
    return view.get();  // the window keeps its view
}

std::string WindowName(host::ui::Window* w) { return Hex(RootView(w)->GetWidgetID().Get()); }

// Compares window roots: the widget is reachable when the root above it belongs to one of the
// reachable windows.
bool Reachable(UIArea& area, IControlView* view)
{
    IControlView* root = UIArea::WindowRootOf(view);
    for (host::ui::Window* w : ReachableWindows(area)) {
        if (RootView(w) == root) return true;
    }
    return false;
}

// A widget of the reachable windows, front first. An ID that more than one of them holds names none.
IControlView* FindReachable(UIArea& area, const WidgetRef& ref)
{
    // Keeps the front match while the loop goes on to count the holders. The count can pass 1 for
    // an ID alone, because a text stops at its first window.
    IControlView* found = nullptr;
    std::string holders;
    int count = 0;
    for (host::ui::Window* w : ReachableWindows(area)) {
        IControlView* view = FindIn(RootView(w), ref);
        if (!view) continue;
        if (!found) found = view;
        // The counter is still 0 for the first holder, so the separator starts with the second:
        // "0x10, 0x20".
        holders += (count++ ? ", " : "") + WindowName(w);
        if (!ref.id.IsValid()) break;  // a text: the front window that shows it
    }
    if (count > 1) {
        throw UIError("widget " + ref.Describe() + " is in more than one window (" + holders + "): write WINDOW::" +
                      ref.Describe());
    }
    if (found) return found;
    // This second pass over the shown windows just picks the clearer error: the widget exists but
    // a modal dialog blocks it, or it is nowhere.
    for (host::ui::Window* w : area.ShownWindows()) {
        if (FindIn(RootView(w), ref)) throw UIError("widget " + ref.Describe() + " is behind a modal dialog");
    }
    throw UIError("no shown window has a widget " + ref.Describe());
}

// Row `row` of a list widget.
IControlView* RowOf(IControlView* view, const WidgetRef& list, int32 row)
{
    // The row is zero-based and must not be negative, as just the upper end is checked here.
    // LocateScope calls this for rows of 0 or more.
    InterfacePtr<ITreeViewMgr> rows(view, UseDefaultIID());
    if (!rows) throw UIError("widget " + list.Describe() + " is no list");
    if (row >= rows->GetRowCount()) throw UIError("the list " + list.Describe() + " has no row " + std::to_string(row));
    return rows->GetRowWidget(row);
}

// The container a chain of scopes names.
IControlView* LocateScope(UIArea& area, const std::vector<WidgetScope>& scopes)
{
    // Null until the first scope is resolved. After that each scope is searched inside the one
    // before it, so "A::B#2" means row 2 of the list B within A.
    IControlView* container = nullptr;
    for (std::size_t i = 0; i < scopes.size(); ++i) {
        const WidgetScope& scope = scopes[i];
        const WidgetRef named{scope.id, scope.text};
        IControlView* view = nullptr;
        if (container) {
            view = FindIn(container, named);
            if (!view) {
                // Rebuilds the path up to the previous scope for the message. A container exists
                // from the second scope on, so i - 1 is a valid index. The row is appended by
                // hand, since a reference holds rows in its scopes and not for its last part.
                WidgetRef outer{scopes[i - 1].id, scopes[i - 1].text};
                outer.scopes.assign(scopes.begin(), scopes.begin() + static_cast<std::ptrdiff_t>(i - 1));
                throw UIError(named.Describe() + " is not in " + outer.Describe() +
                              (scopes[i - 1].row >= 0 ? "#" + std::to_string(scopes[i - 1].row) : std::string()));
            }
        } else if (scope.row < 0) {
            // A first scope without a row has to be a window itself, not a widget in one. The
            // search covers the shown windows, not just the reachable ones, so that a blocked
            // window gets its own message below.
            for (host::ui::Window* w : area.ShownWindows()) {
                if (Matches(RootView(w), named)) view = RootView(w);
                if (view) break;
            }
            if (!view) throw UIError("no shown window is " + named.Describe());
            if (!Reachable(area, view)) throw UIError("window " + named.Describe() + " is behind a modal dialog");
        } else {
            // A first scope with a row names a list, which may sit anywhere in a reachable window.
            view = FindReachable(area, named);
        }
        // With a row the next scope is searched inside that row's widget and not in the whole
        // list.
        container = scope.row < 0 ? view : RowOf(view, named, scope.row);
    }
    return container;
}

// A widget a person can see, in a window they can reach. A text that several widgets show names the first that
// the step takes (the button "Cosine", not the title or the list row of that text), else the first of them.
IControlView* Locate(Driver& driver, const WidgetRef& ref, const Takes& takes = {})
{
    UIArea& area = AreaOf(driver);
    // The reference without its scopes: they are resolved to a container first, and the search
    // then needs just the last part.
    const WidgetRef widget{ref.id, ref.text};
    IControlView* container = ref.scopes.empty() ? nullptr : LocateScope(area, ref.scopes);
    // The filter applies to texts alone. An ID already names a widget, so it goes straight to the
    // plain search, and the caller has to check the kind of what it gets.
    if (takes && !ref.id.IsValid()) {
        IControlView* taken = nullptr;
        if (container) {
            taken = FindIn(container, widget, takes);
        } else {
            for (host::ui::Window* w : ReachableWindows(area)) {
                if ((taken = FindIn(RootView(w), widget, takes))) break;
            }
        }
        // If no widget of that text is taken, the search runs again without the filter. The caller
        // then gets a widget it can name in its error, or the usual "not found" message.
        if (taken) return taken;
    }
    if (!container) return FindReachable(area, widget);
    IControlView* view = FindIn(container, widget);
    if (!view) throw UIError("no widget " + ref.Describe());
    return view;
}

// Walks from the widget to the top of its window, because a visible, enabled button on a hidden or
// disabled panel cannot be used either. The message names the widget that was asked for, not the
// ancestor that blocks it.
void RequireUsable(IControlView* view, const WidgetRef& ref)
{
    for (IControlView* v = view; v;) {
        if (!v->IsVisible()) throw UIError("widget " + ref.Describe() + " is hidden");
        if (!v->IsEnabled()) throw UIError("widget " + ref.Describe() + " is disabled");
        // No parent means the root has been passed and the whole chain is usable.
        IPMUnknown* parent = v->GetParentBoss();
        if (!parent) break;
        InterfacePtr<IControlView> parentView(parent, UseDefaultIID());
        v = parentView.get();
    }
}

// For steps that act. Functions that just look use Locate, so they can also report on hidden and
// disabled widgets.
IControlView* LocateUsable(Driver& driver, const WidgetRef& ref, const Takes& takes = {})
{
    IControlView* view = Locate(driver, ref, takes);
    RequireUsable(view, ref);
    return view;
}

// One widget can answer several of these interfaces, and the first match names it, so the order is
// part of the result. Text comes near the end because buttons and number fields can carry text
// too.
std::string Kind(IControlView* view)
{
    if (InterfacePtr<IBooleanControlData>(view, UseDefaultIID())) return "button";
    if (InterfacePtr<ITriStateControlData>(view, UseDefaultIID())) return "toggle";
    if (InterfacePtr<IDropDownListController>(view, UseDefaultIID())) return "drop-down";
    if (InterfacePtr<ITextValue>(view, UseDefaultIID())) return "number";
    if (InterfacePtr<ITreeViewMgr>(view, UseDefaultIID())) return "list";
    if (InterfacePtr<ICounterControlData>(view, UseDefaultIID())) return "scroll-bar";
    if (InterfacePtr<IPanelControlData>(view, UseDefaultIID())) return "panel";
    if (InterfacePtr<ITextControlData>(view, UseDefaultIID())) return "text";
    return "widget";
}

// Gives one line per widget, with parts added for the interfaces it answers, for example: 0x1A
// button "OK" disabled [0 0 80 20]. The numbers in brackets are left, top, right and bottom.
std::string Describe(IControlView* view)
{
    std::string line = Hex(view->GetWidgetID().Get()) + " " + Kind(view);
    if (InterfacePtr<ITextControlData> text(view, UseDefaultIID()); text) line += " \"" + text->GetDisplayString().GetUTF8String() + "\"";
    if (InterfacePtr<ITriStateControlData> state(view, UseDefaultIID()); state) line += state->IsSelected() ? " on" : " off";
    if (InterfacePtr<ICounterControlData> counter(view, UseDefaultIID()); counter) {
        line += " " + std::to_string(counter->GetValue()) + " in " + std::to_string(counter->GetMinimum()) + ".." +
                std::to_string(counter->GetMaximum());
    }
    if (InterfacePtr<ITreeViewMgr> list(view, UseDefaultIID()); list) line += " rows " + std::to_string(list->GetRowCount());
    if (!view->IsEnabled()) line += " disabled";
    if (!view->IsVisible()) line += " hidden";
    const PMRect f = view->GetFrame();
    line += " [" + Num(f.Left().Value()) + " " + Num(f.Top().Value()) + " " + Num(f.Right().Value()) + " " +
            Num(f.Bottom().Value()) + "]";
    return line;
}

// Carries just the values that Wheel and KeyPress fill in. It lives on their stack, so a handler
// may use it during the call but must not keep the pointer.
class DriverEvent final : public IEvent {
public:
    DriverEvent(bool modifier, PMPoint wheel, VirtualKey key) : fModifier(modifier), fWheel(wheel), fKey(key) {}
    bool16 CmdKeyHeld() const override { return fModifier ? kTrue : kFalse; }
    PMPoint GetMouseWheelDelta(int32) const override { return fWheel; }
    VirtualKey GetVirtualKey() const override { return fKey; }

private:
    bool fModifier;
    PMPoint fWheel;
    VirtualKey fKey;
};

// Gives the event to the nearest event handler from the widget up.
bool Dispatch(IControlView* view, const std::function<bool16(IEventHandler*)>& send)
{
    for (IControlView* v = view; v;) {
        InterfacePtr<IEventHandler> handler(v, UseDefaultIID());
        // A handler that returns false has not used the event, so the walk goes on to the parent.
        // The first one that returns true ends it.
        if (handler && send(handler.get())) return true;
        IPMUnknown* parent = v->GetParentBoss();
        if (!parent) break;
        InterfacePtr<IControlView> parentView(parent, UseDefaultIID());
        v = parentView.get();
    }
    // The top was reached and no handler used the event; Wheel and KeyPress return this to their
    // caller.
    return false;
}

// Masks the values of query parameters that carry access codes or tokens.
std::string MaskSecrets(const std::string& text)
{
    std::string out = text;
    for (const char* key : {"pwd=", "token=", "access_token=", "code="}) {
        std::size_t at = 0;
        while ((at = out.find(key, at)) != std::string::npos) {
            // The key counts just after '?' or '&'. This keeps "token=" from matching inside
            // "access_token=", which has its own entry, and leaves ordinary words such as
            // "barcode=" alone.
            const bool startsParameter = at > 0 && (out[at - 1] == '?' || out[at - 1] == '&');
            // Steps past the key before anything else, so the next search starts further on and
            // the loop ends.
            at += std::char_traits<char>::length(key);
            if (!startsParameter) continue;
            // The value runs to the next separator, quote, space or backslash, so the rest of the
            // query stays readable: "?code=abc&x=1" becomes "?code=****&x=1".
            std::size_t end = at;
            while (end < out.size() && out[end] != '&' && out[end] != '#' && out[end] != '"' && out[end] != ' ' &&
                   out[end] != '\'' && out[end] != '\\') {
                ++end;
            }
            // An empty value is left as it is, so the log still shows that there was none.
            if (end > at) out.replace(at, end - at, "****");
        }
    }
    return out;
}

}  // namespace

// ---- WidgetRef ----

WidgetRef WidgetRef::Parse(const std::string& word)
{
    WidgetRef ref;
    std::string last = word;
    // Splits at the leftmost "::" and needs text on both sides of it; a leading or trailing "::"
    // stays part of the word. "0x10::0x20#3::OK" gives the scopes 0x10 and 0x20 with row 3, and
    // the text OK.
    for (std::size_t split = last.find("::"); split != std::string::npos && split > 0 && split + 2 < last.size();
         split = last.find("::")) {
        std::string scope = last.substr(0, split);
        last = last.substr(split + 2);
        WidgetScope s;
        const std::size_t hash = scope.rfind('#');
        // A row is '#' with one to eight digits after a name. The limit of 9 counts the '#'
        // itself, so the largest value, 99999999, fits an int and stoi cannot overflow. Anything
        // else, such as "Item #a", stays part of the name.
        if (hash != std::string::npos && hash > 0 && hash + 1 < scope.size() && scope.size() - hash <= 9 &&
            scope.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
            s.row = std::stoi(scope.substr(hash + 1));
            scope = scope.substr(0, hash);
        }
        // The scope was cut at the first "::" and holds none itself, so this recursion goes one
        // level deep and just decides between ID and text.
        const WidgetRef named = Parse(scope);
        s.id = named.id;
        s.text = named.text;
        ref.scopes.push_back(s);
    }
    try {
        std::size_t used = 0;
        // Base 0 reads the prefix: "0x2A" and "42" are the same ID, while a leading zero means
        // octal, so "010" is 8.
        const unsigned long value = std::stoul(last, &used, 0);
        // The number has to fill the whole word, so "12 pt" is a text. Zero and values above 32
        // bits are texts as well.
        if (used == last.size() && value > 0 && value <= 0xFFFFFFFFul) {
            ref.id = WidgetID(static_cast<std::uint32_t>(value));
            return ref;
        }
    } catch (const std::exception&) {
    }
    // Reached too when stoul throws, which it does for words that do not start with a number; that
    // is the normal path for a shown text.
    ref.text = last;
    return ref;
}

// Writes IDs in hex and texts in quotes, with the scopes in order, as in 0x10::"Styles"#2::"OK".
// Used for error messages.
std::string WidgetRef::Describe() const
{
    std::string out;
    for (const WidgetScope& s : scopes) {
        out += s.id.IsValid() ? Hex(s.id.Get()) : "\"" + s.text + "\"";
        if (s.row >= 0) out += "#" + std::to_string(s.row);
        out += "::";
    }
    return out + (id.IsValid() ? Hex(id.Get()) : "\"" + text + "\"");
}

// ---- settings ----

void SetModifierKeys(Driver& driver, bool alt, bool shift, bool ctrl)
{
    // The keys are state of the area and not of one step: they stay set after this call, so a
    // later step needs a call with false to let go of them.
    UIArea& area = AreaOf(driver);
    area.altKey = alt;
    area.shiftKey = shift;
    area.ctrlKey = ctrl;
}

// Takes two codes; another one throws and leaves the locale as it was.
void SetInterfaceLanguage(Driver& driver, const std::string& language)
{
    if (language == "zh") {
        AreaOf(driver).locale = kChineseSimplifiedLocale;
    } else if (language == "en") {
        AreaOf(driver).locale = kEnglishUSLocale;
    } else {
        throw UIError("unknown interface language \"" + language + "\" (en or zh)");
    }
}

void SetApplicationFlags(Driver& driver, std::uint32_t flags)
{
    // Declared before the change so that its destructor settles after the new flags are in place.
    Settler settle(driver);
    AreaOf(driver).SetAppFlags(flags);
}

void SetSessionFlag(Driver& driver, PMIID flag, bool value)
{
    // The flag is an interface ID on the session object, so an unknown flag shows up as a missing
    // interface.
    InterfacePtr<IPersistBoolData> data(driver.Session(), flag);
    if (!data) throw UIError("the session has no flag " + Hex(flag.Get()));
    data->Set(value ? kTrue : kFalse);
}

bool GetSessionFlag(Driver& driver, PMIID flag)
{
    InterfacePtr<IPersistBoolData> data(driver.Session(), flag);
    if (!data) throw UIError("the session has no flag " + Hex(flag.Get()));
    return data->Get() != 0;
}

// ---- answers ----

void QueueAlertAnswer(Driver& driver, int button, bool dontShowAgain)
{
    // Buttons count from 1, and AlertLog relies on that when it looks up the label. The check also
    // keeps the cast to int16 within range.
    if (button < 1 || button > 3) throw UIError("a question has buttons 1 to 3");
    AreaOf(driver).alertAnswers.push_back({static_cast<int16>(button), dontShowAgain});
}

void QueueAlertAnswer(Driver& driver, const std::string& buttonLabel, bool dontShowAgain)
{
    // Labels are matched when the question comes; the common ones are known now.
    if (buttonLabel == "Yes" || buttonLabel == "OK" || buttonLabel == "1") return QueueAlertAnswer(driver, 1, dontShowAgain);
    // "No" and "Cancel" both stand for the second button, whatever label the question itself has
    // there. The third button has no common label and is given by number.
    if (buttonLabel == "No" || buttonLabel == "Cancel" || buttonLabel == "2") return QueueAlertAnswer(driver, 2, dontShowAgain);
    if (buttonLabel == "3") return QueueAlertAnswer(driver, 3, dontShowAgain);
    throw UIError("unknown answer \"" + buttonLabel + "\" (Yes, No, OK, Cancel or a button number)");
}

void QueueChooserAnswer(Driver& driver, const std::vector<std::filesystem::path>& paths)
{
    if (paths.empty()) throw UIError("a chooser answer names at least one path");
    // The first member says whether the chooser is cancelled, so a real answer carries false and
    // its paths.
    AreaOf(driver).chooserAnswers.push_back({false, paths});
}

void QueueChooserCancel(Driver& driver) { AreaOf(driver).chooserAnswers.push_back({true, {}}); }

void CancelProgressAt(Driver& driver, int position, const std::string& title)
{
    // The entry holds the title first and then the position, the reverse of the parameter order.
    AreaOf(driver).progressCancels.push_back({title, position});
}

// ---- acting ----

void ChooseAction(Driver& driver, ActionID action)
{
    UIArea& area = AreaOf(driver);
    // Actions are out of reach while a modal dialog is open. This is tested before the Settler
    // exists, so a refused action does not make the host settle.
    if (host::ui::Window* modal = area.ModalDialog()) {
        InterfacePtr<IControlView> view(modal->boss, UseDefaultIID());
        throw UIError("a modal dialog (" + Hex(view ? view->GetWidgetID().Get() : 0) + ") is open");
    }
    Settler settle(driver);
    InterfacePtr<IApplication> app(driver.Session()->QueryApplication());
    InterfacePtr<IActionManager> actions(app.get(), UseDefaultIID());
    // An action that the manager does not know is an error here, so a wrong ID cannot pass as an
    // action that did nothing.
    if (!actions || !actions->IsValidAction(action)) throw UIError("no loaded plug-in has the action " + Hex(action.Get()));
    actions->PerformAction(action);
}

void CloseWindow(Driver& driver, const WidgetRef& widget)
{
    // Any widget can stand for its window, since the root above it is what gets closed. Locate is
    // enough: the widget may be hidden or disabled, but its window has to be reachable.
    IControlView* root = UIArea::WindowRootOf(Locate(driver, widget));
    // Opened after the search, so hiding the window is followed by a settle, and a widget that is
    // not found causes none.
    Settler settle(driver);
    host::ui::Window* window = AreaOf(driver).FindWindow(root);
    if (!window) throw UIError("widget " + widget.Describe() + " is in no window");
    AreaOf(driver).HideWindow(*window);
}

void ChooseMenu(Driver& driver, const std::string& menu, const std::string& entryText)
{
    InterfacePtr<IApplication> app(driver.Session()->QueryApplication());
    InterfacePtr<IActionManager> actions(app.get(), UseDefaultIID());
    InterfacePtr<IMenuManager> menus(app.get(), UseDefaultIID());
    if (!actions || !menus) throw UIError("the host has no menus");
    for (const MenuEntry& e : menus->GetMenuEntries(PMString(menu))) {
        // Entries are compared by the name of their action, exactly, and the first match wins.
        // Separators are passed over before a name is asked for. Handing on to ChooseAction keeps
        // the modal dialog rule in one place.
        if (!e.separator && actions->GetActionName(e.action).GetUTF8String() == entryText) return ChooseAction(driver, e.action);
    }
    throw UIError("the menu \"" + menu + "\" has no entry \"" + entryText + "\"");
}

namespace {

bool IsCheckable(IControlView* view) { return InterfacePtr<ITriStateControlData>(view, UseDefaultIID()) != nullptr; }

// With IsCheckable, a filter for Locate: it lets a text pick the button or check box and pass over
// a title with the same words.
bool IsClickable(IControlView* view) { return InterfacePtr<IBooleanControlData>(view, UseDefaultIID()) || IsCheckable(view); }

}  // namespace

void Click(Driver& driver, const WidgetRef& widget)
{
    // For a text the filter prefers a clickable widget. An ID, or a text that no clickable widget
    // shows, can still give another kind, which ends in the error at the bottom.
    IControlView* view = LocateUsable(driver, widget, IsClickable);
    Settler settle(driver);
    if (InterfacePtr<IBooleanControlData> button(view, UseDefaultIID()); button) return button->Select(kTrue, kTrue);
    if (InterfacePtr<ITriStateControlData> state(view, UseDefaultIID()); state) {
        // The boss is the host's own object: interface 306 answers it.
        InterfacePtr<IPMUnknown> boss(view, IID_IUNKNOWN);
        // The class tells the two kinds of toggle apart, since both answer the same interface: a
        // click on a radio button that is on leaves it on, while a click on a check box that is on
        // turns it off.
        const bool radio = driver.App().Model().IsKindOf(static_cast<host::Boss*>(boss.get())->GetClass(), kRadioButtonWidgetBoss);
        if (radio || !state->IsSelected()) return state->Select(kTrue, kTrue);
        return state->Deselect(kTrue, kTrue);
    }
    throw UIError("widget " + widget.Describe() + " is a " + Kind(view) + ", which cannot be clicked");
}

// Sets a state instead of switching it, so the result does not depend on the state before. The
// call is made even if the widget is already in that state.
void SetChecked(Driver& driver, const WidgetRef& widget, bool on)
{
    IControlView* view = LocateUsable(driver, widget, IsCheckable);
    InterfacePtr<ITriStateControlData> state(view, UseDefaultIID());
    if (!state) throw UIError("widget " + widget.Describe() + " is not a check box or radio button");
    Settler settle(driver);
    if (on) {
        state->Select(kTrue, kTrue);
    } else {
        state->Deselect(kTrue, kTrue);
    }
}

void TypeText(Driver& driver, const WidgetRef& widget, const std::string& text)
{
    IControlView* view = LocateUsable(driver, widget);
    InterfacePtr<ITextControlData> data(view, UseDefaultIID());
    // Buttons and drop-downs can answer the text interface as well, but a person cannot type into
    // them, so they are refused by their other interfaces.
    if (!data || InterfacePtr<IBooleanControlData>(view, UseDefaultIID()) ||
        InterfacePtr<IDropDownListController>(view, UseDefaultIID())) {
        throw UIError("widget " + widget.Describe() + " does not take typing");
    }
    // For a number field the text is checked before it is set, so bad input throws and leaves the
    // field as it was.
    if (InterfacePtr<ITextValue> number(view, UseDefaultIID()); number) {
        bool16 error = kFalse;
        const double value = PMString(text).GetAsDouble(&error);
        if (error || !std::isfinite(value)) throw UIError("\"" + text + "\" is not a number");
        InterfacePtr<IRangeData> range(view, UseDefaultIID());
        // The limits belong to the range: with 0..100, "100" is accepted and "100.5" throws. A
        // field without range data, or with the check turned off, takes any finite number.
        if (range && range->GetRangeCheck() &&
            (value < range->GetLowerLimit().Value() || value > range->GetUpperLimit().Value())) {
            throw UIError(text + " is outside " + Num(range->GetLowerLimit().Value()) + ".." +
                          Num(range->GetUpperLimit().Value()));
        }
    }
    Settler settle(driver);
    PMString typed(text);
    // Typed text is to be kept literally; marked translatable, it could be looked up as a string
    // key and shown as something else.
    typed.SetTranslatable(kFalse);
    data->SetString(typed, kTrue, kTrue);
}

void ChooseEntry(Driver& driver, const WidgetRef& dropDown, const std::string& entry)
{
    IControlView* view = LocateUsable(driver, dropDown);
    InterfacePtr<IStringListControlData> list(view, UseDefaultIID());
    InterfacePtr<IDropDownListController> controller(view, UseDefaultIID());
    if (!list || !controller) throw UIError("widget " + dropDown.Describe() + " is not a drop-down");
    int32 index = -1;
    // "#2" picks by index, counted from 0, so it is the third entry. A lone "#" is treated as a
    // text.
    if (entry.size() > 1 && entry[0] == '#') {
        index = PMString(entry.substr(1)).GetAsNumber();
        if (index < 0 || index >= list->Length()) throw UIError("the drop-down has no entry " + entry);
    } else {
        // A drop-down that holds a widget per entry (a style-group list) shows the widget's text.
        InterfacePtr<IPanelControlData> rows(view, UseDefaultIID());
        // The loop ends as soon as an index is set, so of several entries with the same text the
        // first is chosen.
        for (int32 i = 0; i < list->Length() && index < 0; ++i) {
            PMString shown = list->GetString(i);
            // There may be fewer row widgets than strings, or a row without text; the list's own
            // string is used then.
            if (rows && i < rows->Length()) {
                if (InterfacePtr<ITextControlData> row(rows->GetWidget(i), UseDefaultIID()); row) shown = row->GetString();
            }
            // Taken before Translate changes the string in place, so an entry can be named by its
            // untranslated string or by what the current language shows.
            const std::string raw = shown.GetUTF8String();
            shown.Translate();
            if (shown.GetUTF8String() == entry || raw == entry) index = i;
        }
        if (index < 0) throw UIError("the drop-down has no entry \"" + entry + "\"");
    }
    // A disabled entry is an error, as a person could not pick it. The Settler comes after this
    // last check.
    if (!list->IsStringEnabled(index)) throw UIError("the drop-down's entry " + entry + " is disabled");
    Settler settle(driver);
    controller->Select(index, kTrue, kTrue);
}

void SelectRow(Driver& driver, const WidgetRef& listRef, const std::string& row)
{
    IControlView* view = LocateUsable(driver, listRef);
    InterfacePtr<ITreeViewMgr> list(view, UseDefaultIID());
    InterfacePtr<ITreeViewController> selection(view, UseDefaultIID());
    if (!list || !selection) throw UIError("widget " + listRef.Describe() + " is not a list");
    int32 index = -1;
    if (row.size() > 1 && row[0] == '#') {
        // The number is checked against the row count further down, together with the result of
        // the text search.
        index = PMString(row.substr(1)).GetAsNumber();
    } else {
        for (int32 i = 0; i < list->GetRowCount() && index < 0; ++i) {
            // A row matches when any widget inside it shows the text, not just its main label. The
            // first such row is chosen.
            if (FindIn(list->GetRowWidget(i), WidgetRef{WidgetID(), row})) index = i;
        }
    }
    if (index < 0 || index >= list->GetRowCount()) throw UIError("the list has no row " + row);
    Settler settle(driver);
    // The selection works with the tree's nodes, so the row index is turned into its node first.
    selection->Select(list->GetRowNode(index), kTrue);
}

// Returns whether a handler from the widget upwards used the wheel event; false is no error.
bool Wheel(Driver& driver, const WidgetRef& widget, double dy, bool modifier)
{
    IControlView* view = LocateUsable(driver, widget);
    Settler settle(driver);
    // The distance goes into y, with x at 0. The modifier travels in the event and is separate
    // from the keys that SetModifierKeys sets.
    DriverEvent event(modifier, PMPoint(0, dy), {});
    return Dispatch(view, [&](IEventHandler* h) { return h->MouseWheel(&event); });
}

bool KeyPress(Driver& driver, const WidgetRef& widget, int keyCode)
{
    IControlView* view = LocateUsable(driver, widget);
    Settler settle(driver);
    // The key code is the second member of the virtual key, and the first stays 0. No modifier is
    // reported as held.
    DriverEvent event(false, PMPoint(), {0, keyCode});
    return Dispatch(view, [&](IEventHandler* h) { return h->KeyDown(&event); });
}

void PumpIdle(Driver& driver, std::uint64_t ms)
{
    Settler settle(driver);
    AreaOf(driver).PumpIdle(ms);
}

// ---- seeing ----

std::vector<std::string> Windows(Driver& driver)
{
    // Lists the shown windows, also those that a modal dialog blocks, so the list can hold windows
    // that a step cannot reach.
    std::vector<std::string> lines;
    UIArea& area = AreaOf(driver);
    for (host::ui::Window* w : area.ShownWindows()) {
        IControlView* view = RootView(w);
        std::string line = std::string(w->isPanel ? "panel " : (w->modal ? "modal dialog " : "modeless dialog ")) +
                           Hex(view->GetWidgetID().Get()) + " \"" + ShownText(view).GetUTF8String() + "\"";
        // Panels leave out the view number; dialogs end in, for example, "from view 1200".
        if (!w->isPanel) line += " from view " + std::to_string(w->resource.Get());
        lines.push_back(line);
    }
    // Says so in a line of its own, so that the result is not empty.
    if (lines.empty()) lines.push_back("no window is shown");
    return lines;
}

// The pointer is borrowed from the window's widget tree and must not be used once that window is
// gone.
IControlView* ShownWidget(Driver& driver, const WidgetRef& widget) { return Locate(driver, widget); }

std::string DescribeWidget(Driver& driver, const WidgetRef& widget) { return Describe(Locate(driver, widget)); }

// With a widget, the whole window around it is dumped and not just the part below it. A null
// pointer means the front reachable window.
std::vector<std::string> DumpWindow(Driver& driver, const WidgetRef* widget)
{
    IControlView* root = nullptr;
    if (widget) {
        root = UIArea::WindowRootOf(Locate(driver, *widget));
    } else {
        auto windows = ReachableWindows(AreaOf(driver));
        if (windows.empty()) throw UIError("no window is shown");
        root = RootView(windows.front());
    }
    std::vector<std::string> lines;
    // A std::function and not a plain lambda, because it calls itself. Each level indents by two
    // spaces, and a parent comes before its children.
    std::function<void(IControlView*, int)> dump = [&](IControlView* view, int depth) {
        lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + Describe(view));
        InterfacePtr<IPanelControlData> panel(view, UseDefaultIID());
        if (!panel) return;
        for (int32 i = 0; i < panel->Length(); ++i) dump(panel->GetWidget(i), depth + 1);
    };
    dump(root, 0);
    return lines;
}

std::string TipText(Driver& driver, const WidgetRef& widget)
{
    IControlView* view = Locate(driver, widget);
    InterfacePtr<ITip> tip(view, UseDefaultIID());
    // A widget without a tip gives an empty string, not an error.
    return tip ? tip->GetTipText(PMPoint()).GetUTF8String() : std::string();
}

// Draws into a port that just records, so the result is the list of calls made. A hidden or
// disabled widget can be drawn this way too.
std::vector<std::string> DrawWidget(Driver& driver, const WidgetRef& widget)
{
    IControlView* view = Locate(driver, widget);
    RecordingGraphicsPort port;
    view->Draw(&port);
    return port.Describe();
}

std::vector<std::string> MenuEntries(Driver& driver, const std::string& menu)
{
    InterfacePtr<IApplication> app(driver.Session()->QueryApplication());
    InterfacePtr<IActionManager> actions(app.get(), UseDefaultIID());
    InterfacePtr<IMenuManager> menus(app.get(), UseDefaultIID());
    std::vector<std::string> lines;
    // No managers means no entries, whereas ChooseMenu treats the same case as an error.
    if (!actions || !menus) return lines;
    for (const MenuEntry& e : menus->GetMenuEntries(PMString(menu))) {
        // An entry reads like "10 Export [0x1F01]"; a separator shows "----" in place of the name.
        lines.push_back(Num(e.position.Value()) + " " +
                        (e.separator ? std::string("----") : actions->GetActionName(e.action).GetUTF8String()) + " [" +
                        Hex(e.action.Get()) + "]");
    }
    return lines;
}

std::vector<std::string> MenuNames(Driver& driver)
{
    InterfacePtr<IApplication> app(driver.Session()->QueryApplication());
    InterfacePtr<IMenuManager> menus(app.get(), UseDefaultIID());
    std::vector<std::string> names;
    if (menus) {
        for (const PMString& n : menus->GetMenuNames()) names.push_back(n.GetUTF8String());
    }
    return names;
}

std::vector<std::string> AlertLog(Driver& driver)
{
    std::vector<std::string> lines;
    for (const auto& a : AreaOf(driver).alerts) {
        std::string line = a.kind + ": " + a.text;
        // Alerts without buttons asked nothing, so their line ends after the text.
        if (!a.buttons.empty()) {
            line += " [";
            for (std::size_t i = 0; i < a.buttons.size(); ++i) line += (i ? "/" : "") + a.buttons[i];
            // Answers count from 1 and the labels from 0: answer 2 of Yes/No reads buttons[1],
            // which gives "[Yes/No] -> No". "(default)" marks an answer that was not queued
            // beforehand.
            line += "] -> " + a.buttons[static_cast<std::size_t>(a.answer - 1)] + (a.queued ? "" : " (default)");
            if (a.dontShowAgain) line += ", don't show again";
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ScriptLog(Driver& driver)
{
    std::vector<std::string> lines;
    for (const auto& s : AreaOf(driver).scripts) {
        // The script and its answer are both masked, as either may hold a link with an access code
        // in it.
        lines.push_back("script [" + s.engine + "] " + MaskSecrets(s.text) + " -> " + MaskSecrets(s.answer));
    }
    return lines;
}

std::vector<std::string> ProgressLog(Driver& driver)
{
    std::vector<std::string> lines;
    for (const auto& p : AreaOf(driver).progress) {
        std::string line("progress \"");
        line.append(p.title).append("\" ").append(std::to_string(p.minimum)).append("..").append(std::to_string(p.maximum)).append(":");
        // Positions follow in the order they are stored, as in: progress "Export" 0..100: 10 50
        // (cancelled).
        for (int32 pos : p.positions) line.append(" ").append(std::to_string(pos));
        if (p.cancelled) line += " (cancelled)";
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ChooserLog(Driver& driver)
{
    std::vector<std::string> lines;
    for (const auto& c : AreaOf(driver).choosers) {
        // The proposed name and the start folder appear when they are set, and the outcome closes
        // the line after "->".
        std::string line("chooser ");
        line.append(c.kind).append(" \"").append(c.title).append("\"");
        for (const auto& f : c.filters) line += " [" + f + "]";
        if (!c.proposed.empty()) line.append(" proposing \"").append(c.proposed).append("\"");
        if (!c.initialFolder.empty()) line.append(" in ").append(c.initialFolder);
        lines.push_back(line + " -> " + c.outcome);
    }
    return lines;
}

// Returned by value, so the caller's list survives ClearLogs. The same holds for BrowserUrls.
std::vector<std::string> IdleLog(Driver& driver) { return AreaOf(driver).idleLog; }

std::vector<std::string> BrowserUrls(Driver& driver) { return AreaOf(driver).browserUrls; }

// Empties what has been recorded. Answers and cancels that are still queued stay, as do the
// modifier keys and the locale.
void ClearLogs(Driver& driver)
{
    UIArea& area = AreaOf(driver);
    area.alerts.clear();
    area.scripts.clear();
    area.progress.clear();
    area.choosers.clear();
    area.idleLog.clear();
    area.browserUrls.clear();
    // The command sequence log belongs to the documents area and not to the UI area, so it needs a
    // call of its own.
    host::doc::DocumentsArea::Get().Commands().ClearSequenceLog();
}

std::vector<std::string> VerifyUIResources(Driver& driver, PluginID plugin)
{
    std::vector<std::string> problems;
    const host::LoadedPlugin* loaded = driver.App().FindPlugin(plugin);
    // Nothing has been built yet, so this exit needs no settling.
    if (!loaded) return {"plug-in " + Hex(plugin.Get()) + " is not loaded"};
    const host::rsrc::ResourceTable& resources = loaded->plugin->GetResourceAccess();
    for (const auto& view : resources.views) {
        // Widget IDs are unique within a window (other windows may use the same numbers).
        std::set<std::uint32_t> ids;
        std::function<void(const host::rsrc::WidgetDef&)> collect = [&](const host::rsrc::WidgetDef& w) {
            // insert reports false for an ID already seen in this view, so an ID used three times
            // gives two problems. Widgets without a valid ID are not compared.
            if (w.id.IsValid() && !ids.insert(w.id.Get()).second) {
                problems.push_back("view " + std::to_string(view.id.Get()) + " declares widget " + Hex(w.id.Get()) + " twice");
            }
            for (const auto& child : w.children) collect(child);
        };
        collect(view.root);
        try {
            // The view is built for the test alone and released at the end of the block. An
            // exception becomes a problem line, so the remaining views are still checked.
            InterfacePtr<IControlView> built(host::ui::BuildView(plugin, view.id));
            if (!built) problems.push_back("view " + std::to_string(view.id.Get()) + " builds nothing");
        } catch (const std::exception& e) {
            problems.push_back("view " + std::to_string(view.id.Get()) + ": " + e.what());
        }
    }
    for (const auto& action : resources.actions) {
        InterfacePtr<IActionComponent> component(CreateObject2<IActionComponent>(action.component));
        if (!component) problems.push_back("action " + Hex(action.id.Get()) + " has no action component");
    }
    for (const auto& panel : resources.panels) {
        const auto view = std::find_if(resources.views.begin(), resources.views.end(), [&](const auto& v) { return v.id == panel.view; });
        // The end test has to come first, as it keeps a missing view from being dereferenced. A
        // panel passes when its view exists and has the panel's ID at the root.
        if (view == resources.views.end() || view->root.id != panel.panel) {
            problems.push_back("listed panel " + Hex(panel.panel.Get()) + " is not the root of view " + std::to_string(panel.view.Get()));
        }
    }
    for (const auto& menu : resources.menus) {
        if (!AreaOf(driver).FindAction(menu.action)) problems.push_back("menu " + menu.path + " names an undeclared action");
    }
    // One settle after the checks is enough, because no check depends on the settled state of the
    // one before.
    AreaOf(driver).Settle();
    return problems;
}

WindowsBuilt BuildEveryWindow(Driver& driver, PluginID plugin)
{
    WindowsBuilt built;
    const host::LoadedPlugin* loaded = driver.App().FindPlugin(plugin);
    if (!loaded) {
        built.problems.push_back("plug-in " + Hex(plugin.Get()) + " is not loaded");
        return built;
    }
    const host::rsrc::ResourceTable& resources = loaded->plugin->GetResourceAccess();
    const host::ObjectModel& model = driver.App().Model();
    // Views that the first pass covers, as a dialog or as one of its pages. The second pass skips
    // them, so that a page is not built by itself as well.
    std::set<RsrcID> inWindows;
    // Runs one build and files it under windows or problems, so a failure does not stop the rest.
    // The name comes by reference and is read after the build, so a build that changes it also
    // changes the entry recorded.
    auto note = [&](const std::string& what, const std::function<void()>& build) {
        try {
            build();
            built.windows.push_back(what);
        } catch (const std::exception& e) {
            built.problems.push_back(what + ": " + e.what());
        }
    };

    // Selectable dialogs, through their creators: the dialog, then its pages in the group panel.
    for (const auto& cls : resources.classes) {
        // Asks the model by class, so objects are created just for classes that answer the dialog
        // creator interface.
        if (!model.Answers(cls.id, IID_IDIALOGCREATOR)) continue;
        InterfacePtr<IDialogCreator> creator(CreateObject2<IDialogCreator>(cls.id));
        if (!creator) continue;
        const host::rsrc::OrderedPanelsDef* pages = AreaOf(driver).FindOrderedPanels(plugin, creator->GetOrderedPanelsRsrcID());
        std::string what = "dialog of " + cls.name;
        note(what, [&] {
            IDialog* dialog = creator->CreateDialog();
            if (!dialog) throw UIError("no dialog");
            if (const host::ui::Window* window = AreaOf(driver).FindWindow(dialog)) {
                inWindows.insert(window->resource);
                // Replaces the class name with the view number once the window is known. If
                // CreateDialog throws, the entry keeps "dialog of" and the class name.
                what = "dialog " + std::to_string(window->resource.Get());
            }
            // A dialog without pages is finished here and counts as built.
            if (!pages || pages->panelCreators.empty()) return;
            IControlView* switcherView = nullptr;
            InterfacePtr<IControlView> root(dialog, UseDefaultIID());
            host::ui::ForEachWidget(root.get(), [&](IControlView* view) {
                // Keeps the first widget that answers the switcher interface; later ones are
                // ignored.
                if (!switcherView && InterfacePtr<ISelectableDialogSwitcher>(view, UseDefaultIID())) switcherView = view;
            });
            InterfacePtr<ISelectableDialogSwitcher> switcher(switcherView, UseDefaultIID());
            // The service is taken from the first page's class and used for the whole set, so the
            // pages are expected to share it.
            const std::vector<ServiceID> services = model.DeclaredServices(pages->panelCreators.front());
            if (!switcher || services.empty()) throw UIError("its pages have no switcher or no service");
            for (ClassID page : pages->panelCreators) {
                InterfacePtr<IPanelCreator> pageCreator(CreateObject2<IPanelCreator>(page));
                // Marked before the switcher is called, so the pages stay out of the second pass
                // even if that call throws.
                if (pageCreator) inWindows.insert(pageCreator->GetPanelRsrcID());
            }
            switcher->SetDialogServiceID(services.front(), kGroupPanelWidgetID, kSelectionListWidgetID, kTitleTextWidgetID);
            // Added last, so the entry names the pages only when the switcher call came through,
            // for example "dialog 1200 with 3 pages".
            what += " with " + std::to_string(pages->panelCreators.size()) + " pages";
        });
    }
    // The other dialogs and the floating panels, one view each.
    InterfacePtr<IApplication> app(driver.Session()->QueryApplication());
    InterfacePtr<IDialogMgr> dialogs(app.get(), UseDefaultIID());
    for (const auto& view : resources.views) {
        if (inWindows.count(view.id)) continue;
        if (model.IsKindOf(view.root.cls, kDialogBoss)) {
            note("dialog " + std::to_string(view.id.Get()), [&] {
                // A null result is turned into an exception, which note records as a problem.
                if (!dialogs->CreateNewDialog({kEnglishUSLocale, plugin, kViewRsrcType, view.id, kTrue}, IDialog::kMovableModal)) {
                    throw UIError("no dialog");
                }
            });
        } else if (model.IsKindOf(view.root.cls, kPaletteBoss) ||
                   std::any_of(resources.panels.begin(), resources.panels.end(), [&](const auto& p) { return p.view == view.id; })) {
            note("panel " + std::to_string(view.id.Get()), [&] {
                InterfacePtr<IControlView> panel(host::ui::BuildView(plugin, view.id));
                // Checked while the panel is still held; it is released when this build ends. An
                // exception from the check lands in the problems.
                UIArea::CheckWidgetIDs(panel.get());
            });
        } else {
            // Neither dialog nor panel: the view is reported by number and not built.
            built.others.push_back(view.id);
            continue;
        }
        // Marked even if the build failed, so another entry with the same number is not tried
        // again.
        inWindows.insert(view.id);
    }
    AreaOf(driver).Settle();
    return built;
}

}  // namespace host::driver
