// Alerts, progress bars, choosers, scripting, the locale, actions and menus, idle tasks.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/core/CreateObject.h"
#include "host/core/IApplication.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/Actions.h"
#include "host/ui/CAlert.h"
#include "host/ui/FileChoosers.h"
#include "host/ui/IdleTask.h"
#include "host/ui/RangeProgressBar.h"
#include "host/ui/Scripting.h"
#include "document/WorkbookImport.h"
#include "ui/UIArea.h"

using host::ui::Area;

// ---- alerts ----

namespace {
// Plays the user's side of the interface without showing anything: alerts, progress bars, choosers
// and scripts leave records in the shared UIArea, and answers come from queues held there. A
// question takes the front answer of its queue, or falls back to a default or a cancel when the
// queue is empty, so the order of calls decides which answer goes where. The script, action, menu
// and idle-task classes are thin interfaces over the same area, registered on the application and
// utils bosses by a static initialiser. Texts for display are translated first, on a copy, so the
// caller's string stays as it was.
std::string Shown(const PMString& text)
{
    PMString shown = text;
    shown.Translate();
    return shown.GetUTF8String();
}
}  // namespace

void CAlert::InformationAlert(const PMString& message) { Area().alerts.push_back({"information", Shown(message), {}, 0}); }

void CAlert::WarningAlert(const PMString& message) { Area().alerts.push_back({"warning", Shown(message), {}, 0}); }

int16 CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                         const PMString& button3, int16 defaultButton, int16)
{
    // Starts with no buttons and answer 0; both are filled in below, before the record is stored.
    host::ui::AlertRecord record{"question", Shown(message), {}, 0};
    for (const PMString* b : {&button1, &button2, &button3}) {
        // Empty labels are left out, so the valid answers run from 1 to the number of labels kept.
        if (!b->empty()) record.buttons.push_back(Shown(*b));
    }
    const int16 count = static_cast<int16>(record.buttons.size());
    // Used when no valid answer is queued. With two buttons, a defaultButton of 2 gives 2, while 0
    // or 3 gives 1.
    int16 answer = defaultButton >= 1 && defaultButton <= count ? defaultButton : 1;
    auto& queue = Area().alertAnswers;
    if (!queue.empty()) {
        const int16 queued = queue.front().button;
        // Removed before it is checked, so an unusable answer is spent on this question and cannot
        // slip through to the next one.
        queue.pop_front();
        // An answer naming a button the question does not have is taken as its default.
        if (queued >= 1 && queued <= count) {
            answer = queued;
            record.queued = true;
        }
    }
    record.answer = answer;
    Area().alerts.push_back(std::move(record));
    return answer;
}

int16 CAlert::WarningAlertWithDontShowAgain(const PMString& message, int32 alertID, int16, int16, const PMString&,
                                            const PMString& button1, const PMString& button2, int16)
{
    host::ui::UIArea& area = Area();
    // An alert already put away returns its kept answer at once: nothing is recorded and no queued
    // answer is used.
    if (auto kept = area.alertsNotShown.find(alertID); kept != area.alertsNotShown.end()) return kept->second;
    // The box is read from the answer before the question takes it from the queue.
    const bool ticked = !area.alertAnswers.empty() && area.alertAnswers.front().dontShowAgain;
    const int16 button = ModalAlert(message, button1, button2, PMString(), 1, 2);
    // Packs button and tick box into one number: first button 1, or 2 when ticked; other button 3,
    // or 4 when ticked.
    const int16 answer = static_cast<int16>((button == 1 ? 1 : 3) + (ticked ? 1 : 0));
    // ModalAlert has just appended its record, so the last one is this question. Another alert
    // raised in between would make this the wrong record.
    host::ui::AlertRecord& shown = area.alerts.back();
    shown.kind = "warning";
    shown.dontShowAgain = ticked;
    // The packed number is kept whole, so a ticked second button returns 4 now and 4 on later
    // calls with this alertID.
    if (ticked) area.alertsNotShown[alertID] = answer;
    return answer;
}

// ---- progress bars ----

RangeProgressBar::RangeProgressBar(const PMString& title, int32 minimum, int32 maximum, bool16)
{
    auto& bars = Area().progress;
    // The size before the push is the index of the new record. The bar finds its record by this
    // index from here on, so records must not be removed from in front of it.
    fBar = static_cast<int32>(bars.size());
    bars.push_back({Shown(title), minimum, maximum, {}, {}, false, false});
}

// Closes the record when the bar goes out of scope. After an explicit Abort this merely sets the
// same flag again.
RangeProgressBar::~RangeProgressBar() { Abort(); }

void RangeProgressBar::SetPosition(int32 position)
{
    host::ui::ProgressRecord& bar = Area().progress[static_cast<std::size_t>(fBar)];
    if (bar.closed) return;
    // Stored before the cancel check, so the position that triggers a cancel is in the record, as
    // are those reported after it.
    bar.positions.push_back(position);
    // A bar already cancelled must not use up a second cancel that is waiting for another bar.
    if (bar.cancelled) return;
    auto& cancels = Area().progressCancels;
    auto it = std::find_if(cancels.begin(), cancels.end(), [&](const host::ui::ProgressCancel& c) {
        // An empty title matches whichever bar gets there first, and other titles are compared
        // with the translated one. The test is "at or past": a cancel set for 50 fires at 60 if
        // the bar steps from 40 to 60.
        return (c.title.empty() || c.title == bar.title) && position >= c.position;
    });
    if (it == cancels.end()) return;
    bar.cancelled = true;
    // Each cancel works once; left in the list, it would also stop the next matching bar.
    cancels.erase(it);
}

void RangeProgressBar::SetTaskText(const PMString& text)
{
    host::ui::ProgressRecord& bar = Area().progress[static_cast<std::size_t>(fBar)];
    if (!bar.closed) bar.texts.push_back(Shown(text));
}

bool16 RangeProgressBar::WasCancelled() const
{
    // Set by SetPosition alone, so the caller has to report a position and then ask; closing the
    // bar does not clear it.
    return Area().progress[static_cast<std::size_t>(fBar)].cancelled ? kTrue : kFalse;
}

void RangeProgressBar::Abort()
{
    // A bar can be destroyed after the application has gone, so the application is looked up and
    // tested here, and the index is checked against the present list.
    host::Application* app = host::Application::Current();
    if (!app) return;
    auto& bars = app->Area<host::ui::UIArea>().progress;
    if (fBar >= 0 && static_cast<std::size_t>(fBar) < bars.size()) bars[static_cast<std::size_t>(fBar)].closed = true;
}

// ---- choosers ----

void SDKFileChooserBase::AddFilter(uint32, const PMString& extension, const PMString& description)
{
    // Description "Text" with extension "txt" becomes "Text (*.txt)".
    fFilters.push_back(PMString(Shown(description) + " (*." + extension.GetUTF8String() + ")"));
}

PMString SDKFileChooserBase::GetPath() const { return fFiles.empty() ? PMString() : PMString(fFiles.front().GetPath().string()); }

namespace {

// A save chooser asks before it hands out a file that is there already: true when there is none, or the user
// answers to replace it (the default is not to).
bool ReplaceIfThere(const std::filesystem::path& file)
{
    std::error_code ec;
    // The error_code overloads report failure without throwing. A missing file or a directory
    // needs no question and gives true.
    if (!std::filesystem::exists(file, ec) || std::filesystem::is_directory(file, ec)) return true;
    PMString question("\u201C" + file.filename().string() + "\u201D already exists. Do you want to replace it?");
    // The text holds a file name, which must not be looked up as a translation key when ModalAlert
    // prepares the message.
    question.SetTranslatable(kFalse);
    // This is an ordinary alert, so it takes the next queued alert answer. With none queued, the
    // default 2 is "No" and the file is not replaced.
    return CAlert::ModalAlert(question, PMString("Yes"), PMString("No"), PMString(), 2, 2) == 1;
}

}  // namespace

void SDKFileChooserBase::Run(const char* kind)
{
    // The earlier choice is dropped first, so a chooser run again and then cancelled does not
    // still offer its old files.
    fChosen = kFalse;
    fFiles.clear();
    host::ui::ChooserRecord record{kind, Shown(fTitle), {}, fFilename.GetUTF8String(), "", false,
                                   fInitialFolder.GetPath().string()};
    for (const auto& f : fFilters) record.filters.push_back(f.GetUTF8String());
    auto& queue = Area().chooserAnswers;
    if (queue.empty()) {
        record.outcome = "cancelled (no answer queued)";
    } else {
        host::ui::ChooserAnswer answer = std::move(queue.front());
        // Taken off whatever comes of it: a refused answer is used up and the next chooser gets
        // the one behind it.
        queue.pop_front();
        const std::string what = kind;
        std::error_code ec;
        if (answer.cancel || answer.paths.empty()) {
            record.outcome = "cancelled";
        } else if (answer.paths.size() > 1 && (what != "open" || !fMultiple)) {
            record.outcome = "cancelled (several files given to a one-file chooser)";
        } else {
            // Only what a person could pick: existing files to open, an existing folder, a file in an existing folder.
            std::string refused;
            for (const auto& p : answer.paths) {
                // For kinds other than "open" and "folder" the file need not exist, only its
                // folder. A bare name such as "out.txt" has an empty parent path, so the current
                // folder is tested instead.
                const bool ok = what == "open"     ? std::filesystem::is_regular_file(p, ec)
                                : what == "folder" ? std::filesystem::is_directory(p, ec)
                                                   : std::filesystem::is_directory(p.parent_path().empty() ? "." : p.parent_path(), ec);
                // One bad path refuses the whole answer; with several bad ones, the last is named
                // in the record.
                if (!ok) refused = p.string();
            }
            // The path check comes before the replace question, so a save path in a missing folder
            // raises no alert and uses up no alert answer.
            if (!refused.empty()) {
                record.outcome = "cancelled (cannot choose " + refused + ")";
            } else if (what == "save" && !ReplaceIfThere(answer.paths.front())) {
                record.outcome = "cancelled (not replacing " + answer.paths.front().string() + ")";
            } else {
                for (const auto& p : answer.paths) fFiles.push_back(IDFile(p));
                fChosen = kTrue;
                record.chosen = true;
                for (const auto& p : answer.paths) record.outcome += (record.outcome.empty() ? "" : ", ") + p.string();
            }
        }
    }
    Area().choosers.push_back(std::move(record));
}

// ---- locale ----

PMLocaleId MLocaleSetting::GetLocale() { return Area().locale; }

// ---- scripting ----

ErrorCode ScriptData::GetPMString(PMString& out) const
{
    // The held type must match exactly, with no conversion between types; on failure the caller's
    // variable is left untouched.
    if (const auto* v = std::get_if<PMString>(&fValue)) {
        out = *v;
        return kSuccess;
    }
    return kFailure;
}

ErrorCode ScriptData::GetBoolean(bool16* out) const
{
    // A null out is allowed and turns the call into a plain test of the type.
    if (const auto* v = std::get_if<bool>(&fValue)) {
        if (out) *out = *v ? kTrue : kFalse;
        return kSuccess;
    }
    return kFailure;
}

ErrorCode ScriptData::GetInt32(int32* out) const
{
    if (const auto* v = std::get_if<int32>(&fValue)) {
        if (out) *out = *v;
        return kSuccess;
    }
    return kFailure;
}

namespace host::ui {
namespace {

constexpr const char* kBrowserScriptHead = "app.doScript('";
constexpr const char* kBrowserScriptTail = "',ScriptLanguage.APPLESCRIPT_LANGUAGE);";

// The address of a browser script (an AppleScript run through app.doScript) or an error. The script must be
// exactly: tell application "<browser>" \r open location "<url>" \rend tell\r, and the address must not be
// able to leave its string: no quotes, backslashes, blanks or control characters.
bool ParseBrowserScript(const std::string& text, std::string& url, std::string& error)
{
    const std::string head = kBrowserScriptHead;
    const std::string tail = kBrowserScriptTail;
    // The length test comes first: it keeps head and tail from overlapping and the subtraction
    // below from wrapping round.
    if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        error = "not a script this host runs";
        return false;
    }
    const std::string apple = text.substr(head.size(), text.size() - head.size() - tail.size());
    // The double backslash matters: the script text carries a backslash and the letter r, not a
    // carriage return.
    const std::string open = " \\r open location \"";
    const std::string close = "\" \\rend tell\\r";
    const std::string tell = "tell application \"";
    if (apple.rfind(tell, 0) != 0) {
        error = "the AppleScript does not tell an application";
        return false;
    }
    // The search starts just after the opening quote, so the first quote found ends the
    // application's name.
    const std::size_t appEnd = apple.find('"', tell.size());
    if (appEnd == std::string::npos || apple.compare(appEnd + 1, open.size(), open) != 0 || apple.size() < close.size() ||
        apple.compare(apple.size() - close.size(), close.size(), close) != 0) {
        error = "the AppleScript is not an open-location script";
        return false;
    }
    const std::size_t urlStart = appEnd + 1 + open.size();
    // The opening part ends with a quote and the closing part begins with one, so a text with a
    // single quote there matches both. The start then lies one past the end, and the length below
    // would wrap.
    if (urlStart > apple.size() - close.size()) {
        error = "the AppleScript is not an open-location script";
        return false;
    }
    url = apple.substr(urlStart, apple.size() - close.size() - urlStart);
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 text, do not turn negative and fail the
    // test for control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '\\') {
            error = "the address holds a character that breaks the script";
            return false;
        }
    }
    return true;
}

// Runs no script engine: it recognises a few exact texts and acts on them directly. Each call
// leaves one record, whether it succeeds or fails.
class ScriptUtilsImpl final : public CPMUnknown<IScriptUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode RunScript(const PMString& engine, const ScriptData& script, ScriptListData&, ScriptData& result,
                        PMString& errorString, int32, int32, const uint32&, PMString&) override
    {
        PMString source;
        // Starts out as a failure, so only the branches that recognise the script need to set the
        // result.
        ScriptRecord record{engine.GetUTF8String(), "", kFailure, ""};
        if (script.GetPMString(source) != kSuccess) {
            record.answer = "error: the script has no text";
            errorString = PMString(record.answer);
            Area().scripts.push_back(std::move(record));
            return kFailure;
        }
        record.text = source.GetUTF8String();
        UIArea& area = Area();
        // Refers into the record, so it must not be used once the record has been moved into the
        // list.
        const std::string& text = record.text;
        std::string url;
        std::string error;
        if (text == "ScriptUI.environment.keyboardState.altKey" || text == "ScriptUI.environment.keyboardState.shiftKey" ||
            text == "ScriptUI.environment.keyboardState.ctrlKey") {
            const bool held = text.ends_with("altKey") ? area.altKey : text.ends_with("shiftKey") ? area.shiftKey : area.ctrlKey;
            result.SetBoolean(held ? kTrue : kFalse);
            record.result = kSuccess;
            record.answer = held ? "true" : "false";
        } else if (std::string sheet; host::doc::ParseExcelSheetNameScript(text, &sheet)) {
            host::doc::SetExcelImportSheetName(sheet);
            record.result = kSuccess;
            record.answer = "sheet name " + sheet;
        } else if (ParseBrowserScript(text, url, error)) {
            area.browserUrls.push_back(url);
            record.result = kSuccess;
            record.answer = "opened " + url;
        } else {
            // The browser form is tried last, so a text that fits no form is reported with that
            // parser's error.
            record.answer = "error: " + error;
            errorString = PMString(error);
        }
        const ErrorCode outcome = record.result;
        area.scripts.push_back(std::move(record));
        return outcome;
    }
};
HOST_IMPLEMENTATION(ScriptUtilsImpl, kScriptUtilsImpl);

class DontShowAgainUtilsImpl final : public CPMUnknown<IDontShowAgainUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void SetShowAgain(int32 alertID, bool16 show) override
    {
        // Uses the same table as WarningAlertWithDontShowAgain. The 2 stands for the first button
        // with the box ticked, so an alert switched off here answers as if that had been chosen.
        if (show) Area().alertsNotShown.erase(alertID);
        else Area().alertsNotShown[alertID] = 2;
    }
    bool16 GetShowAgain(int32 alertID) const override { return Area().alertsNotShown.count(alertID) == 0; }
};
HOST_IMPLEMENTATION(DontShowAgainUtilsImpl, kDontShowAgainUtilsImpl);

// ---- actions and menus ----

class ActionManagerImpl final : public CPMUnknown<IActionManager> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 PerformAction(ActionID actionID) override
    {
        // False means the action is undeclared or its component could not be created; true says
        // only that DoAction was called, not how it went.
        const rsrc::ActionDef* action = Area().FindAction(actionID);
        if (!action) return kFalse;
        // The component's boss lives for the call: components keep no state between actions.
        InterfacePtr<IActionComponent> component(CreateObject2<IActionComponent>(action->component));
        if (!component) return kFalse;
        component->DoAction(nullptr, actionID, PMPoint(), nullptr);
        return kTrue;
    }
    bool16 IsValidAction(ActionID actionID) const override { return Area().FindAction(actionID) ? kTrue : kFalse; }
    PMString GetActionName(ActionID actionID) const override
    {
        const rsrc::ActionDef* action = Area().FindAction(actionID);
        return action ? PMString(Shown(PMString(action->name))) : PMString();
    }
};
HOST_IMPLEMENTATION(ActionManagerImpl, kActionManagerImpl);

// Menu entries are keyed by path, and a path ending in ":-" marks a separator in the menu named
// before it.
class MenuManagerImpl final : public CPMUnknown<IMenuManager> {
public:
    using CPMUnknown::CPMUnknown;
    void AddMenuItem(ActionID actionID, const PMString& path, bool16, bool16, int32, PMReal position, int32) override
    {
        Area().Menus();  // the plug-ins' own entries first
        if (!Area().FindAction(actionID)) return;  // only actions a loaded plug-in declares
        Area().AddMenuEntry(actionID, path.GetUTF8String(), position);
    }
    void RemoveMenuItem(const PMString& path, ActionID actionID) override
    {
        // Menus() is called first here too, so that the plug-ins' entries are in place before one
        // is removed.
        Area().Menus();
        Area().RemoveMenuEntry(path.GetUTF8String(), actionID);
    }
    std::vector<MenuEntry> GetMenuEntries(const PMString& menu) const override
    {
        std::vector<UIArea::MenuRecord> records;
        for (const auto& m : Area().Menus()) {
            // For "Main:Edit" this takes "Main:Edit" and "Main:Edit:-", but not entries of a
            // submenu such as "Main:Edit:More".
            if (m.path == menu.GetUTF8String() || m.path == menu.GetUTF8String() + ":-") records.push_back(m);
        }
        std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
            // Equal positions fall back to order: (position 20, order 1), (10, 5), (10, 2) come
            // out as (10, 2), (10, 5), (20, 1).
            return a.position < b.position || (a.position == b.position && a.order < b.order);
        });
        std::vector<MenuEntry> entries;
        for (const auto& r : records) entries.push_back({r.action, PMString(r.path), r.position, r.path.ends_with(":-")});
        return entries;
    }
    std::vector<PMString> GetMenuNames() const override
    {
        std::vector<std::string> names;
        for (const auto& m : Area().Menus()) {
            // The separator mark is cut off, so a menu is listed once under its plain name, even
            // if a separator is all it has.
            std::string name = m.path.ends_with(":-") ? m.path.substr(0, m.path.size() - 2) : m.path;
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return {names.begin(), names.end()};
    }
};
HOST_IMPLEMENTATION(MenuManagerImpl, kMenuManagerImpl);

// ---- idle tasks ----

class IdleTaskMgrImpl final : public CPMUnknown<IIdleTaskMgr> {
public:
    using CPMUnknown::CPMUnknown;
    void AddTask(IIdleTask* task, uint32 delay) override { Area().InstallIdleTask(task, delay); }
    void RemoveTask(IIdleTask* task) override { Area().UninstallIdleTask(task); }
    bool16 IsInstalled(IIdleTask* task) const override { return Area().IsIdleTaskInstalled(task) ? kTrue : kFalse; }
};
HOST_IMPLEMENTATION(IdleTaskMgrImpl, kIdleTaskMgrImpl);

// Evaluated during static initialisation, for its effect: it ties the implementations above to the
// bosses through which they are queried.
const bool gServiceInterfaces = [] {
    AddHostAddIn({kApplicationBoss,
                  {{IID_ISUBJECT, kSubjectImpl},
                   {IID_IACTIONMANAGER, kActionManagerImpl},
                   {IID_IMENUMANAGER, kMenuManagerImpl},
                   {IID_IIDLETASKMGR, kIdleTaskMgrImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_ISCRIPTUTILS, kScriptUtilsImpl}, {IID_IDONTSHOWAGAINUTILS, kDontShowAgainUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::ui

void CIdleTask::InstallTask(uint32 delay)
{
    // Goes to the same list as IdleTaskMgrImpl, so a task installed here is also seen, and can be
    // removed, through the manager.
    Area().InstallIdleTask(this, delay);
}

void CIdleTask::UninstallTask() { Area().UninstallIdleTask(this); }
