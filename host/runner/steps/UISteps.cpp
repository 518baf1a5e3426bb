// Steps of the user interface: what a person does and sees.
#include <cstdio>

#include "Scenario.h"
#include "steps/StepArgs.h"
#include "UIDriver.h"

namespace host::runner {
namespace {

namespace d = host::driver;

// Drives the host's user interface from scenario commands: each registered step checks its
// argument count, converts the words, makes a call or two into the UI driver and prints what
// happened. This helper does the count check, with both limits inclusive and the command word
// itself not counted; it has to run before a step indexes its arguments. Some steps act at once,
// such as clicking or typing. Others queue an answer for a question, chooser or progress bar that
// comes later, so they must stand before the step that brings it up. The remaining steps print
// state or logs.
void Need(const std::vector<std::string>& a, std::size_t min, std::size_t max, const char* usage)
{
    if (a.size() < min || a.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

// Reads an unsigned 32-bit number for IDs, and also for milliseconds, flags, key codes and
// progress positions. Base 0 lets the prefix decide: "0x10" is 16, "16" is 16 and "010" is octal,
// so 8.
std::uint32_t ParseID(const std::string& text)
{
    try {
        std::size_t used = 0;
        const unsigned long v = std::stoul(text, &used, 0);
        // stoul stops at the first character it can't use, so comparing the used length rejects
        // "12ab". The range check matters where unsigned long has 64 bits; without it the cast
        // would silently drop the high bits.
        if (used == text.size() && v <= 0xFFFFFFFFul) return static_cast<std::uint32_t>(v);
    } catch (const std::exception&) {
    }
    // Both ways of failing end here: an exception from stoul, as for empty or non-numeric text,
    // and a number refused by the check above.
    throw ScenarioError("not an ID: \"" + text + "\" (write 0x2E4D04)");
}

// The comparison is exact and case-sensitive, so "On" or "1" is an error and is not taken as off.
bool ParseOnOff(const std::string& text)
{
    if (text == "on" || text == "true") return true;
    if (text == "off" || text == "false") return false;
    throw ScenarioError("write on or off, not \"" + text + "\"");
}

// The fallback text is printed only for an empty list, so a scenario's output shows that the query
// ran and found nothing.
void PrintAll(StepContext& c, const std::vector<std::string>& lines, const char* none)
{
    for (const auto& l : lines) c.Print(l);
    if (lines.empty()) c.Print(none);
}

// Builds a reference from the word alone, without the driver. Steps call it once to act and again
// for the message, so both come from the same word.
d::WidgetRef Ref(const std::string& word) { return d::WidgetRef::Parse(word); }

// The ID may be decimal or hexadecimal; the message repeats it as it was written.
const StepRegistration gChooseAction("choose-action", "choose-action ID  -- choose a menu action by its action ID",
                                     [](StepContext& c, const std::vector<std::string>& a) {
                                         Need(a, 1, 1, "choose-action ID");
                                         d::ChooseAction(c.driver, ActionID(ParseID(a[0])));
                                         c.Print("chose action " + a[0]);
                                     });

const StepRegistration gChooseMenu("choose-menu", "choose-menu MENU ENTRY  -- choose the entry of a menu by its text",
                                   [](StepContext& c, const std::vector<std::string>& a) {
                                       Need(a, 2, 2, "choose-menu MENU ENTRY");
                                       d::ChooseMenu(c.driver, a[0], a[1]);
                                       c.Print("chose " + a[0] + " > " + a[1]);
                                   });

const StepRegistration gClose("close-window", "close-window WIDGET  -- close the window that holds WIDGET, as its close box does",
                              [](StepContext& c, const std::vector<std::string>& a) {
                                  Need(a, 1, 1, "close-window WIDGET");
                                  d::CloseWindow(c.driver, Ref(a[0]));
                                  // Describe takes no driver and works on a reference parsed anew
                                  // from the word, so the message can be made after the window has
                                  // closed.
                                  c.Print("closed the window of " + Ref(a[0]).Describe());
                              });

const StepRegistration gClick("click", "click WIDGET  -- click a button, check box, radio button or list cell (ID or text; WINDOW::WIDGET within a window)",
                              [](StepContext& c, const std::vector<std::string>& a) {
                                  Need(a, 1, 1, "click WIDGET");
                                  d::Click(c.driver, Ref(a[0]));
                                  c.Print("clicked " + Ref(a[0]).Describe());
                              });

const StepRegistration gCheck("check", "check WIDGET [on|off]  -- switch a check box or radio button on (or off)",
                              [](StepContext& c, const std::vector<std::string>& a) {
                                  Need(a, 1, 2, "check WIDGET [on|off]");
                                  // Without a second word the box is switched on, and the short
                                  // circuit keeps a[1] from being read when it isn't there. "check
                                  // X off" gives false, and the message then says "unchecked".
                                  const bool on = a.size() == 1 || ParseOnOff(a[1]);
                                  d::SetChecked(c.driver, Ref(a[0]), on);
                                  c.Print(std::string(on ? "checked " : "unchecked ") + Ref(a[0]).Describe());
                              });

const StepRegistration gType("type", "type WIDGET TEXT  -- type a text into an edit box (replacing its text)",
                             [](StepContext& c, const std::vector<std::string>& a) {
                                 Need(a, 2, 2, "type WIDGET TEXT");
                                 d::TypeText(c.driver, Ref(a[0]), a[1]);
                                 c.Print("typed into " + Ref(a[0]).Describe());
                             });

const StepRegistration gChoose("choose", "choose WIDGET ENTRY  -- choose a drop-down's entry by its text or #index",
                               [](StepContext& c, const std::vector<std::string>& a) {
                                   Need(a, 2, 2, "choose WIDGET ENTRY");
                                   d::ChooseEntry(c.driver, Ref(a[0]), a[1]);
                                   c.Print("chose " + a[1] + " in " + Ref(a[0]).Describe());
                               });

const StepRegistration gSelectRow("select-row", "select-row LIST ROW  -- select a list row by #index or by a text it shows",
                                  [](StepContext& c, const std::vector<std::string>& a) {
                                      Need(a, 2, 2, "select-row LIST ROW");
                                      d::SelectRow(c.driver, Ref(a[0]), a[1]);
                                      c.Print("selected row " + a[1] + " of " + Ref(a[0]).Describe());
                                  });

// Sets the whole state of the three keys on each call and adds nothing to what was held: "keys
// alt" followed by "keys shift" leaves only shift down. There is no count check, so "keys" without
// words releases all three, just as "keys none" does.
const StepRegistration gKeys("keys", "keys [alt] [shift] [ctrl] | keys none  -- the modifier keys held from now on",
                             [](StepContext& c, const std::vector<std::string>& a) {
                                 bool alt = false, shift = false, ctrl = false;
                                 // All words are checked before the driver is called, so an
                                 // unknown key leaves the held keys unchanged. The word "none" is
                                 // accepted but clears nothing: "keys none alt" holds alt.
                                 for (const auto& k : a) {
                                     if (k == "alt") alt = true;
                                     else if (k == "shift") shift = true;
                                     else if (k == "ctrl") ctrl = true;
                                     else if (k != "none") throw ScenarioError("unknown key \"" + k + "\" (alt, shift, ctrl, none)");
                                 }
                                 d::SetModifierKeys(c.driver, alt, shift, ctrl);
                                 c.Print(std::string("keys held:") + (alt ? " alt" : "") + (shift ? " shift" : "") +
                                         (ctrl ? " ctrl" : "") + (!alt && !shift && !ctrl ? " none" : ""));
                             });

const StepRegistration gLanguage("language", "language en|zh  -- the host's interface language",
                                 [](StepContext& c, const std::vector<std::string>& a) {
                                     Need(a, 1, 1, "language en|zh");
                                     // The language word is handed on unchecked; en and zh are
                                     // named only in the usage text.
                                     d::SetInterfaceLanguage(c.driver, a[0]);
                                     c.Print("interface language " + a[0]);
                                 });

// Queues the answer and raises no question itself, so it has to come before the step that does.
const StepRegistration gAnswer("answer",
                               "answer BUTTON [dont-show-again]  -- answer the next question with Yes/No/OK/Cancel or a "
                               "button number (ticking a warning's don't-show-again box)",
                               [](StepContext& c, const std::vector<std::string>& a) {
                                   Need(a, 1, 2, "answer BUTTON [dont-show-again]");
                                   // The spelling is checked first because the call below looks
                                   // only at the count: two words mean that the box is ticked.
                                   if (a.size() == 2 && a[1] != "dont-show-again") {
                                       throw d::UIError("answer: the second word may only be dont-show-again");
                                   }
                                   d::QueueAlertAnswer(c.driver, a[0], a.size() == 2);
                                   c.Print("next question answered " + a[0] + (a.size() == 2 ? ", don't show again" : ""));
                               });

// All the paths together answer one chooser, so two files for two choosers need two steps. Each
// path goes through the context's Resolve before it is queued.
const StepRegistration gChooseFile("choose-file", "choose-file PATH...  -- answer the next file or folder chooser",
                                   [](StepContext& c, const std::vector<std::string>& a) {
                                       Need(a, 1, 64, "choose-file PATH...");
                                       std::vector<std::filesystem::path> paths;
                                       for (const auto& p : a) paths.push_back(c.Resolve(p));
                                       d::QueueChooserAnswer(c.driver, paths);
                                       c.Print("next chooser answered");
                                   });

// Answers a chooser with a path below the context's output folder, where choose-file takes paths
// that go through Resolve.
const StepRegistration gChooseOutputFile("choose-output-file",
                                         "choose-output-file FILE  -- answer the next file chooser with a file in the output folder",
                                         [](StepContext& c, const std::vector<std::string>& a) {
                                             Need(a, 1, 1, "choose-output-file FILE");
                                             const std::filesystem::path name(a[0]);
                                             // Only a bare name may be joined to the folder.
                                             // Joining an absolute path with the / operator would
                                             // discard outputDir, and an empty name would give the
                                             // folder itself. So "out.txt" becomes
                                             // outputDir/out.txt, while "sub/out.txt" is refused
                                             // for its parent part.
                                             if (name.empty() || name.is_absolute() || name.has_parent_path()) {
                                                 throw ScenarioError("choose-output-file takes a plain file name, not \"" + a[0] + "\"");
                                             }
                                             d::QueueChooserAnswer(c.driver, {c.outputDir / name});
                                             c.Print("next chooser answered with " + a[0] + " in the output folder");
                                         });

// Queues a cancellation in place of an answer, so it too has to precede the step that opens the
// chooser.
const StepRegistration gCancelChooser("cancel-chooser", "cancel-chooser  -- cancel the next file or folder chooser",
                                      [](StepContext& c, const std::vector<std::string>& a) {
                                          Need(a, 0, 0, "cancel-chooser");
                                          d::QueueChooserCancel(c.driver);
                                          c.Print("next chooser cancelled");
                                      });

// Sets the cancellation up in advance; the progress bar has to start in a later step. POSITION is
// read by ParseID, so it may be decimal or hexadecimal, and an absent TITLE is passed as an empty
// string.
const StepRegistration gCancelProgress(
    "cancel-progress", "cancel-progress POSITION [TITLE]  -- cancel the next progress bar (so titled) at POSITION",
    [](StepContext& c, const std::vector<std::string>& a) {
        Need(a, 1, 2, "cancel-progress POSITION [TITLE]");
        d::CancelProgressAt(c.driver, static_cast<int>(ParseID(a[0])), a.size() == 2 ? a[1] : "");
        c.Print("next progress bar cancelled at " + a[0]);
    });

const StepRegistration gIdle("idle", "idle MS  -- let MS milliseconds of host time pass, running the idle tasks due",
                             [](StepContext& c, const std::vector<std::string>& a) {
                                 Need(a, 1, 1, "idle MS");
                                 // The idle log keeps entries from earlier steps, so its length is
                                 // noted before time passes. With 5 entries before and 7 after,
                                 // only those at index 5 and 6 are printed. The log has to be
                                 // fetched again after PumpIdle to include the new ones.
                                 const auto before = d::IdleLog(c.driver).size();
                                 d::PumpIdle(c.driver, ParseID(a[0]));
                                 const auto log = d::IdleLog(c.driver);
                                 for (std::size_t i = before; i < log.size(); ++i) c.Print(log[i]);
                                 c.Print("idle " + a[0] + " ms");
                             });

// The value is passed as one 32-bit number that replaces no single bits here, so write all the
// wanted flags together, for instance 0x5 for bits 0 and 2.
const StepRegistration gFlags("app-flags", "app-flags VALUE  -- the application flags idle tasks are given",
                              [](StepContext& c, const std::vector<std::string>& a) {
                                  Need(a, 1, 1, "app-flags VALUE");
                                  d::SetApplicationFlags(c.driver, ParseID(a[0]));
                                  c.Print("application flags " + a[0]);
                              });

const StepRegistration gSessionFlag("session-flag", "session-flag IID on|off  -- set a boolean the plug-ins keep on the session",
                                    [](StepContext& c, const std::vector<std::string>& a) {
                                        Need(a, 2, 2, "session-flag IID on|off");
                                        // Both words are converted before the call is made, so a
                                        // bad IID or a word other than on, off, true or false
                                        // leaves the flag untouched.
                                        d::SetSessionFlag(c.driver, PMIID(ParseID(a[0])), ParseOnOff(a[1]));
                                        c.Print("session flag " + a[0] + " " + a[1]);
                                    });

const StepRegistration gWheel("wheel", "wheel WIDGET DY [modifier]  -- turn the mouse wheel over a widget",
                              [](StepContext& c, const std::vector<std::string>& a) {
                                  Need(a, 2, 3, "wheel WIDGET DY [modifier]");
                                  // The third word is compared exactly, after which its presence
                                  // alone is passed on as the modifier argument. It is given with
                                  // this one call, apart from the keys that the keys step sets.
                                  if (a.size() == 3 && a[2] != "modifier") throw ScenarioError("write modifier or nothing");
                                  const bool handled = d::Wheel(c.driver, Ref(a[0]), ParseNumber(a[1]), a.size() == 3);
                                  // An unhandled wheel turn is an ordinary result that gets
                                  // printed, not an error, so a scenario can also show that a
                                  // widget ignores the wheel. The key step reports in the same
                                  // way.
                                  c.Print(handled ? "wheel handled" : "wheel not handled");
                              });

const StepRegistration gKey("key", "key WIDGET CODE  -- press a key over a widget",
                            [](StepContext& c, const std::vector<std::string>& a) {
                                Need(a, 2, 2, "key WIDGET CODE");
                                // The code is a number and not a character: 0x41 and 65 mean the
                                // same key code, while "A" is refused by ParseID.
                                const bool handled = d::KeyPress(c.driver, Ref(a[0]), static_cast<int>(ParseID(a[1])));
                                c.Print(handled ? "key handled" : "key not handled");
                            });

const StepRegistration gWindows("windows", "windows  -- the shown windows, front first",
                                [](StepContext& c, const std::vector<std::string>& a) {
                                    Need(a, 0, 0, "windows");
                                    PrintAll(c, d::Windows(c.driver), "no window is shown");
                                });

const StepRegistration gWidget("widget", "widget WIDGET  -- one widget: ID, kind, text, state (WINDOW::WIDGET within a window)",
                               [](StepContext& c, const std::vector<std::string>& a) {
                                   Need(a, 1, 1, "widget WIDGET");
                                   c.Print(d::DescribeWidget(c.driver, Ref(a[0])));
                               });

const StepRegistration gWindow("window", "window [WIDGET]  -- every widget of the front window (or of the one holding WIDGET)",
                               [](StepContext& c, const std::vector<std::string>& a) {
                                   Need(a, 0, 1, "window [WIDGET]");
                                   // The reference is a local variable because DumpWindow takes a
                                   // pointer, which has to stay valid during the call. Without an
                                   // argument the default-made reference is not used: a null
                                   // pointer is passed, which asks for the front window.
                                   d::WidgetRef ref = a.empty() ? d::WidgetRef() : Ref(a[0]);
                                   PrintAll(c, d::DumpWindow(c.driver, a.empty() ? nullptr : &ref), "");
                               });

const StepRegistration gTip("tip", "tip WIDGET  -- the tooltip of a widget",
                            [](StepContext& c, const std::vector<std::string>& a) {
                                Need(a, 1, 1, "tip WIDGET");
                                const std::string tip = d::TipText(c.driver, Ref(a[0]));
                                // An empty tooltip gets its own wording, so that it can be told
                                // apart from one with text.
                                c.Print(tip.empty() ? "no tip" : "tip: " + tip);
                            });

// The count is printed even when there are no calls, so such a widget gives two lines: "draws
// nothing" and "0 drawing calls".
const StepRegistration gDraw("draw", "draw WIDGET  -- the calls a widget makes when it paints",
                             [](StepContext& c, const std::vector<std::string>& a) {
                                 Need(a, 1, 1, "draw WIDGET");
                                 const auto calls = d::DrawWidget(c.driver, Ref(a[0]));
                                 PrintAll(c, calls, "draws nothing");
                                 c.Print(std::to_string(calls.size()) + " drawing calls");
                             });

const StepRegistration gMenu("menu", "menu NAME  -- the entries of a menu or context menu",
                             [](StepContext& c, const std::vector<std::string>& a) {
                                 Need(a, 1, 1, "menu NAME");
                                 PrintAll(c, d::MenuEntries(c.driver, a[0]), "the menu is empty");
                             });

const StepRegistration gMenus("menus", "menus  -- the names of the menus that have entries",
                              [](StepContext& c, const std::vector<std::string>& a) {
                                  Need(a, 0, 0, "menus");
                                  PrintAll(c, d::MenuNames(c.driver), "no menus");
                              });

const StepRegistration gAlerts("alerts", "alerts  -- the alert log",
                               [](StepContext& c, const std::vector<std::string>& a) {
                                   Need(a, 0, 0, "alerts");
                                   PrintAll(c, d::AlertLog(c.driver), "no alerts");
                               });

// No masking is done in this step; the lines are printed just as ScriptLog returns them.
const StepRegistration gScripts("scripts", "scripts  -- the script log (access codes masked)",
                                [](StepContext& c, const std::vector<std::string>& a) {
                                    Need(a, 0, 0, "scripts");
                                    PrintAll(c, d::ScriptLog(c.driver), "no scripts");
                                });

const StepRegistration gProgress("progress", "progress  -- the progress-bar log",
                                 [](StepContext& c, const std::vector<std::string>& a) {
                                     Need(a, 0, 0, "progress");
                                     PrintAll(c, d::ProgressLog(c.driver), "no progress bars");
                                 });

const StepRegistration gChoosers("choosers", "choosers  -- the file and folder chooser log",
                                 [](StepContext& c, const std::vector<std::string>& a) {
                                     Need(a, 0, 0, "choosers");
                                     PrintAll(c, d::ChooserLog(c.driver), "no choosers");
                                 });

// Use this between parts of a scenario so that the log steps show only what came afterwards. The
// idle step is not upset by it, since it takes a new starting length on each run.
const StepRegistration gClearLogs("clear-logs", "clear-logs  -- empty the alert, script, progress, chooser, idle and sequence logs",
                                  [](StepContext& c, const std::vector<std::string>& a) {
                                      Need(a, 0, 0, "clear-logs");
                                      d::ClearLogs(c.driver);
                                      c.Print("logs cleared");
                                  });

}  // namespace
}  // namespace host::runner
