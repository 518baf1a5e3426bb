// The host's user interface, driven through a small test plug-in: widgets from resources, notification,
// the widget helpers, selectable dialogs, alerts, progress bars, choosers, idle tasks, scripts and menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>

#include "Documents.h"
#include "UIDriver.h"
#include "common/DialogOpeners.h"
#include "common/WidgetHelpers.h"
#include "host/core/CreateObject.h"
#include "host/core/IApplication.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/Utils.h"
#include "host/ui/Actions.h"
#include "host/ui/CAlert.h"
#include "host/ui/ControlData.h"
#include "host/ui/FileChoosers.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/IdleTask.h"
#include "host/ui/Panels.h"
#include "host/ui/RangeProgressBar.h"
#include "host/ui/Scripting.h"
#include "host/ui/SelectableDialog.h"
#include "host/ui/TreeView.h"
#include "tests/host/ui/UIFixtureIDs.h"

namespace d = host::driver;

namespace {

class UIHostTest : public testing::Test {
protected:
    void SetUp() override { driver.Load(UI_FIXTURE_PLUGIN); }
    void TearDown() override
    {
        // Every window, task and interface the test made is let go: nothing of the plug-in stays behind.
        panel.reset();
        app.reset();
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }

    IApplication* App()
    {
        app.reset(driver.Session()->QueryApplication());
        return app.get();
    }
    // Opens the form dialog and answers its panel.
    IPanelControlData* OpenForm()
    {
        InterfacePtr<IDialogMgr> dialogs(App(), UseDefaultIID());
        IDialog* dialog = dialogs->CreateNewDialog({kEnglishUSLocale, kFixturePluginID, kViewRsrcType, kFormDialogRsrc, kTrue},
                                                   IDialog::kModeless);
        EXPECT_NE(dialog, nullptr);
        dialog->Open();
        return Panel(kFormWidget);
    }
    IPanelControlData* Panel(WidgetID window)
    {
        panel = InterfacePtr<IPanelControlData>(d::ShownWidget(driver, {window, ""}), UseDefaultIID());
        return panel.get();
    }
    std::string Log() { return GetWidgetText(panel.get(), kLog).GetUTF8String(); }

    d::Driver driver;
    InterfacePtr<IApplication> app;
    InterfacePtr<IPanelControlData> panel;
};

std::string Line(ClassID change, WidgetID widget, PMIID protocol)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "0x%X 0x%X 0x%X\n", change.Get(), widget.Get(), protocol.Get());
    return buffer;
}

TEST_F(UIHostTest, WidgetHelpersGiveNeutralValuesForMissingWidgets)
{
    IPanelControlData* form = OpenForm();
    const WidgetID missing{kFix + 0x999};
    for (IPanelControlData* p : {form, static_cast<IPanelControlData*>(nullptr)}) {
        EXPECT_EQ(GetWidgetText(p, missing), PMString());
        EXPECT_EQ(GetDropDownIndex(p, missing), -1);
        EXPECT_EQ(GetEditBoxValue(p, missing), PMReal(0.0));
        EXPECT_EQ(IsWidgetChecked(p, missing), kFalse);
        // A widget of the wrong kind counts as missing for the data it lacks.
        EXPECT_EQ(GetDropDownIndex(p, kCheck), -1);
        CheckWidget(p, missing, kTrue);
        SetWidgetText(p, missing, "x");
        SelectDropDownIndex(p, missing, 1);
        SetEditBoxValue(p, missing, 3.0, kTrue);
        DisableWidget(p, missing);
        RebuildTreeView(p, missing);
    }
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(GetDropDownIndex(form, kChoice), 1);
    EXPECT_EQ(GetEditBoxValue(form, kNumber), PMReal(12.5));
    EXPECT_EQ(GetWidgetText(form, kText), PMString("hello"));
}

TEST_F(UIHostTest, ChangesFromCodeNotifyOnlyWhenAsked)
{
    IPanelControlData* form = OpenForm();
    CheckWidget(form, kCheck, kFalse);
    SelectDropDownIndex(form, kChoice, 2);
    SetWidgetText(form, kText, "quiet");
    SetEditBoxValue(form, kNumber, 40.0, kFalse);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(IsWidgetChecked(form, kCheck), kTrue);
    EXPECT_EQ(GetDropDownIndex(form, kChoice), 2);

    UncheckWidget(form, kCheck, kTrue);
    SetEditBoxValue(form, kNumber, 41.0, kTrue);
    EXPECT_EQ(Log(), Line(kFalseStateMessage, kCheck, IID_ITRISTATECONTROLDATA) +
                         Line(kTextChangedMessage, kNumber, IID_ITEXTCONTROLDATA));
}

TEST_F(UIHostTest, PersonActionsReachObserversWithTheirMessages)
{
    OpenForm();
    d::Click(driver, {kCheck, ""});
    d::Click(driver, {WidgetID(), "Push"});
    d::Click(driver, {kDeepButton, ""});
    d::TypeText(driver, {kText, ""}, "typed");
    d::ChooseEntry(driver, {kChoice, ""}, "gamma");
    d::Click(driver, {kRadioB, ""});
    EXPECT_EQ(Log(), Line(kTrueStateMessage, kCheck, IID_ITRISTATECONTROLDATA) +
                         Line(kTrueStateMessage, kPush, IID_IBOOLEANCONTROLDATA) +
                         Line(kTrueStateMessage, kDeepButton, IID_IBOOLEANCONTROLDATA) +
                         Line(kTextChangedMessage, kText, IID_ITEXTCONTROLDATA) +
                         Line(kPopupChangedMessage, kChoice, IID_ISTRINGLISTCONTROLDATA) +
                         Line(kTrueStateMessage, kRadioB, IID_ITRISTATECONTROLDATA));
}

TEST_F(UIHostTest, AClickByTextTakesTheButtonThatShowsItNotALabelOfTheSameText)
{
    OpenForm();
    // The label "Deep" stands nearer the window's top than the button "Deep" inside two groups.
    d::Click(driver, {WidgetID(), "Deep"});
    d::SetChecked(driver, {WidgetID(), "Keep"}, true);
    EXPECT_EQ(Log(), Line(kTrueStateMessage, kDeepButton, IID_IBOOLEANCONTROLDATA) +
                         Line(kTrueStateMessage, kCheck, IID_ITRISTATECONTROLDATA));
    // A text only a widget of another kind shows is still refused as that widget.
    try {
        d::Click(driver, {WidgetID(), "hello"});
        ADD_FAILURE() << "a text edit was clicked";
    } catch (const d::UIError& e) {
        EXPECT_STREQ(e.what(), "widget \"hello\" is a text, which cannot be clicked");
    }
}

TEST_F(UIHostTest, WhatAPersonCannotDoIsRefusedAndChangesNothing)
{
    IPanelControlData* form = OpenForm();
    DisableWidget(form, kPush);
    EXPECT_THROW(d::Click(driver, {kPush, ""}), d::UIError);
    EXPECT_THROW(d::TypeText(driver, {kNumber, ""}, "twelve"), d::UIError);
    EXPECT_THROW(d::TypeText(driver, {kNumber, ""}, "101"), d::UIError);
    for (const char* word : {"nan", "-nan", "inf", "-infinity"}) EXPECT_THROW(d::TypeText(driver, {kNumber, ""}, word), d::UIError) << word;
    EXPECT_THROW(d::ChooseEntry(driver, {kChoice, ""}, "delta"), d::UIError);
    EXPECT_THROW(d::Click(driver, {kText, ""}), d::UIError);
    EXPECT_THROW(d::Click(driver, {kFix + 0x999, ""}), d::UIError);
    EXPECT_EQ(GetWidgetText(form, kNumber), PMString("12.5"));
    EXPECT_EQ(GetDropDownIndex(form, kChoice), 1);
    EXPECT_EQ(Log(), "");
    d::TypeText(driver, {kNumber, ""}, "100");
    EXPECT_EQ(GetEditBoxValue(form, kNumber), PMReal(100.0));
    // Set from code, such text is no number either.
    InterfacePtr<ITextValue> number(form->FindWidget(kNumber, 9999), UseDefaultIID());
    for (const char* word : {"nan", "inf"}) {
        SetWidgetText(form, kNumber, PMString(word));
        bool16 valid = kTrue;
        EXPECT_EQ(number->GetTextAsValue(nullptr, &valid), PMReal(0.0)) << word;
        EXPECT_FALSE(valid) << word;
    }
}

TEST(TypedNumbers, BecomeIntegersTowardZeroWithinTheRangeOfAnInteger)
{
    constexpr int32 kMost = std::numeric_limits<int32>::max(), kLeast = std::numeric_limits<int32>::min();
    const struct {
        double typed;
        std::optional<int32> integer;
    } cases[] = {
        {2.9, 2}, {-2.9, -2}, {1e12, kMost}, {-1e12, kLeast}, {2147483647.5, kMost},
        {std::numeric_limits<double>::infinity(), kMost}, {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToInt32(c.typed), c.integer) << c.typed;
}

TEST_F(UIHostTest, AnIDTwoWindowsShareIsAddressedWithinItsWindow)
{
    d::Documents docs(driver);
    docs.New("Doc");
    OpenForm();
    OpenPanelByRsrc(kFixturePluginID, static_cast<int32>(kSelectionPanelRsrc.Get()), kSelectionPanel);
    // Both windows have kPush: an ID alone names neither, and nothing happens.
    EXPECT_THROW(d::Click(driver, {kPush, ""}), d::UIError);
    EXPECT_EQ(Log(), "");
    auto windowOf = [&](const d::WidgetRef& ref) {
        const std::string root = d::DumpWindow(driver, &ref).front();
        return root.substr(0, root.find(' '));
    };
    const std::pair<const char*, const char*> cases[] = {
        {"0x7E0001::0x7E0014", "0x7E0001"}, {"Form::Push", "0x7E0001"}, {"Selection::0x7E0014", "0x7E0003"}};
    for (const auto& [word, window] : cases) EXPECT_EQ(windowOf(d::WidgetRef::Parse(word)), window) << word;
    EXPECT_EQ(d::WidgetRef::Parse("Form::0x7E0014").Describe(), "\"Form\"::0x7E0014");
    d::Click(driver, d::WidgetRef::Parse("Form::0x7E0014"));
    EXPECT_EQ(Log(), Line(kTrueStateMessage, kPush, IID_IBOOLEANCONTROLDATA));
    // A window that is not shown, or that lacks the widget, is named in the error.
    EXPECT_THROW(d::ShownWidget(driver, d::WidgetRef::Parse("Paged::Push")), d::UIError);
    EXPECT_THROW(d::ShownWidget(driver, d::WidgetRef::Parse("Selection::0x7E0010")), d::UIError);
    // A text is still found in the front window that shows it.
    EXPECT_EQ(windowOf({WidgetID(), "Push"}), "0x7E0003");
    d::CloseWindow(driver, {kSelectionPanel, ""});
    d::Click(driver, {kPush, ""});
    EXPECT_EQ(Log(), Line(kTrueStateMessage, kPush, IID_IBOOLEANCONTROLDATA) + Line(kTrueStateMessage, kPush, IID_IBOOLEANCONTROLDATA));
    docs.Close();
}

TEST_F(UIHostTest, ThePanelsAPlugInListsAreShownFromTheWindowMenu)
{
    d::Documents docs(driver);
    docs.New("Doc");
    const auto entries = d::MenuEntries(driver, "Main:Window");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().rfind("2 Selection [", 0), 0u) << entries.front();
    d::ChooseMenu(driver, "Main:Window", "Selection");
    OpenForm();
    d::ChooseMenu(driver, "Main:Window", "Selection");  // once more: the same panel, in front
    const auto windows = d::Windows(driver);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows.front(), "panel 0x7E0003 \"Selection\"");
    // Shown from the menu, the panel's observer follows the selection as it does when opened by code.
    InterfacePtr<IPanelMgr> panels(App(), UseDefaultIID());
    docs.AddSpread(1);
    docs.SelectItems({docs.AddRectangle(1, PMRect(10, 10, 60, 60))});
    InterfacePtr<IPanelControlData> shown(panels->GetPanelFromWidgetID(kSelectionPanel), UseDefaultIID());
    EXPECT_EQ(GetWidgetText(shown.get(), kSelectionLog).GetUTF8String(), "selection\n");
    shown.reset();
    docs.Close();
}

TEST_F(UIHostTest, TheSessionFileKeepsTheSessionsPersistentDataOverARestart)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(GALLEY_TEST_OUTPUT_DIR) / ("session-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto flags = [&] {
        return std::make_pair(d::GetSessionFlag(driver, IID_FIXTUREFLAGA), d::GetSessionFlag(driver, IID_FIXTUREFLAGB));
    };
    // Without a session file the data lasts as long as the application.
    d::SetSessionFlag(driver, IID_FIXTUREFLAGA, true);
    EXPECT_EQ(driver.Restart(), std::vector<std::string>());
    EXPECT_EQ(flags(), std::make_pair(false, false));

    // With one it comes back, each interface with its own value.
    driver.SetSessionFile(folder / "session.json");
    d::SetSessionFlag(driver, IID_FIXTUREFLAGB, true);
    EXPECT_EQ(driver.Restart(), std::vector<std::string>());
    EXPECT_EQ(flags(), std::make_pair(false, true));
    d::SetSessionFlag(driver, IID_FIXTUREFLAGA, true);
    d::SetSessionFlag(driver, IID_FIXTUREFLAGB, false);
    driver.Restart();
    EXPECT_EQ(flags(), std::make_pair(true, false));

    // Unloading the plug-in keeps its data in the session; loaded again, its objects read it.
    ASSERT_EQ(driver.Unload(kFixturePluginID), std::vector<std::string>());
    driver.Load(UI_FIXTURE_PLUGIN);
    EXPECT_EQ(flags(), std::make_pair(true, false));

    // A file that is no session file is refused, and the data and the file named stay as they were.
    std::ofstream(folder / "other.json") << "{\"format\": \"something else\"}";
    EXPECT_THROW(driver.SetSessionFile(folder / "other.json"), std::exception);
    EXPECT_EQ(driver.SessionFile(), folder / "session.json");
    EXPECT_EQ(flags(), std::make_pair(true, false));
    // A session file that cannot be written stops the restart before anything changes.
    driver.SetSessionFile(folder / "missing" / "session.json");
    EXPECT_THROW(driver.Restart(), std::exception);
    EXPECT_EQ(flags(), std::make_pair(true, false));
    driver.SetSessionFile({});  // none
    fs::remove_all(folder);
}

TEST_F(UIHostTest, AViewThatDeclaresAWidgetIDTwiceIsFound)
{
    const auto problems = d::VerifyUIResources(driver, kFixturePluginID);
    EXPECT_EQ(std::count(problems.begin(), problems.end(), "view 400 declares widget 0x7E0091 twice"), 1)
        << ::testing::PrintToString(problems);
    for (const auto& p : problems) EXPECT_EQ(p.find("view 300"), std::string::npos) << p;
}

// Where the host makes a window of views, it holds each widget ID once: a panel that holds one twice is refused,
// and the host keeps no panel of it.
TEST_F(UIHostTest, AWindowHoldingAWidgetIDTwiceIsRefused)
{
    InterfacePtr<IPanelMgr> panels(App(), UseDefaultIID());
    const RsrcSpec spec{kEnglishUSLocale, kFixturePluginID, kViewRsrcType, kDuplicateRsrc, kTrue};
    InterfacePtr<IControlView> view(static_cast<IControlView*>(CreateViewFromResource(spec, IID_ICONTROLVIEW)));
    ASSERT_TRUE(view);
    try {
        panels->RegisterPanel(8, view.get(), 0, PMString(), 0, PMString(), 0, kFixturePluginID, 0, 0.0);
        FAIL() << "the panel was kept";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "window 0x7E0090: two widgets have the ID 0x7E0091");
    }
    EXPECT_FALSE(panels->DoesPanelExist(kDuplicatePanel));
    // Every window the fixture declares passes: the selectable dialog with its two pages, the form and the panel.
    const d::WindowsBuilt built = d::BuildEveryWindow(driver, kFixturePluginID);
    EXPECT_EQ(built.problems, std::vector<std::string>());
    EXPECT_NE(std::find(built.windows.begin(), built.windows.end(), "dialog 200 with 2 pages"), built.windows.end())
        << ::testing::PrintToString(built.windows);
}

TEST_F(UIHostTest, FindsWidgetsAtAnyDepthButNotBeyondTheDepthAsked)
{
    IPanelControlData* form = OpenForm();
    EXPECT_EQ(form->FindWidget(kDeepButton, 2), nullptr);
    ASSERT_NE(form->FindWidget(kDeepButton, 3), nullptr);
    EXPECT_EQ(form->FindWidget(kDeepButton)->GetWidgetID(), kDeepButton);
}

TEST_F(UIHostTest, RadioGroupHelpers)
{
    IPanelControlData* form = OpenForm();
    const WidgetID group[] = {kRadioA, kRadioB, kRadioC};
    struct Case {
        const char* what;
        void (*act)(IPanelControlData*, const WidgetID*);
        bool a, b, c, check;
    };
    const Case cases[] = {
        {"chosen outside the group: all off, it on",
         [](IPanelControlData* p, const WidgetID* g) { SelectRadioInGroup(p, kCheck, g, 3); }, false, false, false, true},
        {"empty group: only the chosen on",
         [](IPanelControlData* p, const WidgetID*) { SelectRadioInGroup(p, kRadioC, nullptr, 0); }, true, false, true, false},
        {"a switch-off message changes nothing",
         [](IPanelControlData* p, const WidgetID* g) { HandleRadioGroupClick(p, kRadioB, kFalseStateMessage, g, 3); }, true, false, false, false},
        {"a click outside the group changes nothing",
         [](IPanelControlData* p, const WidgetID* g) { HandleRadioGroupClick(p, kCheck, kTrueStateMessage, g, 3); }, true, false, false, false},
        {"a click in the group: it on, the others off",
         [](IPanelControlData* p, const WidgetID* g) { HandleRadioGroupClick(p, kRadioC, kTrueStateMessage, g, 3); }, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectRadioInGroup(form, kRadioA, group, 3);
        UncheckWidget(form, kCheck, kFalse);
        c.act(form, group);
        EXPECT_EQ(IsWidgetChecked(form, kRadioA) != 0, c.a);
        EXPECT_EQ(IsWidgetChecked(form, kRadioB) != 0, c.b);
        EXPECT_EQ(IsWidgetChecked(form, kRadioC) != 0, c.c);
        EXPECT_EQ(IsWidgetChecked(form, kCheck) != 0, c.check);
    }
    EXPECT_EQ(Log(), "");  // no helper told anyone
}

TEST_F(UIHostTest, AttachingTwiceKeepsOneAttachment)
{
    IPanelControlData* form = OpenForm();
    InterfacePtr<IObserver> observer(form, IID_IOBSERVER);
    InterfacePtr<ISubject> subject(form->FindWidget(kPush), UseDefaultIID());
    const int32 before = subject->CountObservers();
    AttachWidgetObserver(form, kPush, observer.get(), IID_IBOOLEANCONTROLDATA);
    AttachWidgetObserver(form, kPush, observer.get(), IID_IBOOLEANCONTROLDATA);
    EXPECT_EQ(subject->CountObservers(), before);
    DetachWidgetObserver(form, kPush, observer.get(), IID_IBOOLEANCONTROLDATA);
    DetachWidgetObserver(form, kPush, observer.get(), IID_IBOOLEANCONTROLDATA);
    EXPECT_EQ(subject->CountObservers(), before - 1);
    d::Click(driver, {kPush, ""});
    EXPECT_EQ(Log(), "");
}

TEST_F(UIHostTest, TextsAreTranslatedUnlessSetAsTheyStand)
{
    d::SetInterfaceLanguage(driver, "zh");
    IPanelControlData* form = OpenForm();
    EXPECT_NE(d::DescribeWidget(driver, {kCheck, ""}).find("\"保留\""), std::string::npos);
    SetWidgetText(form, kPush, "Keep");
    EXPECT_NE(d::DescribeWidget(driver, {kPush, ""}).find("\"Keep\""), std::string::npos);
    CAlert::InformationAlert("Keep");
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: 保留"});
}

TEST_F(UIHostTest, OkAndCancelCloseTheDialogAndItsObserversDetach)
{
    for (const char* button : {"OK", "Cancel"}) {
        OpenForm();
        InterfacePtr<IControlView> check(d::ShownWidget(driver, {kCheck, ""}), IID_ICONTROLVIEW);
        d::Click(driver, {WidgetID(), button});
        EXPECT_EQ(d::Windows(driver), std::vector<std::string>{"no window is shown"});
        // The widget outlives its window only through the reference held here; nobody listens to it now.
        InterfacePtr<ISubject> subject(check.get(), UseDefaultIID());
        EXPECT_EQ(subject->CountObservers(), 0);
    }
}

TEST_F(UIHostTest, ModalDialogKeepsOtherWindowsAndActionsOut)
{
    OpenForm();
    InterfacePtr<IDialogMgr> dialogs(App(), UseDefaultIID());
    dialogs->CreateNewDialog({kEnglishUSLocale, kFixturePluginID, kViewRsrcType, kPagedDialogRsrc, kTrue}, IDialog::kMovableModal)->Open();
    EXPECT_THROW(d::Click(driver, {kPush, ""}), d::UIError);
    EXPECT_THROW(d::ChooseAction(driver, ActionID(kFix)), d::UIError);
    d::Click(driver, {kOKButtonWidgetID, ""});
    d::Click(driver, {kPush, ""});
}

TEST_F(UIHostTest, SelectableDialogSwitchesPagesByItsPageList)
{
    OpenSelectableDialog(kPagedPanelService, kPagedCreatorBoss, kSwitcherWidget, kFirstPage);
    ASSERT_EQ(d::Windows(driver).front(), "modal dialog 0x7E0002 \"Paged\" from view 200");
    EXPECT_NE(d::DescribeWidget(driver, {kSelectionListWidgetID, ""}).find("rows 2"), std::string::npos);
    EXPECT_NO_THROW(d::DescribeWidget(driver, {WidgetID(), "Second page"}));  // the second row's name
    EXPECT_NE(d::DescribeWidget(driver, {kTitleTextWidgetID, ""}).find("\"First page\""), std::string::npos);
    EXPECT_THROW(d::Click(driver, {kSecondPageCheck, ""}), d::UIError);  // on the hidden page

    d::SelectRow(driver, {kSelectionListWidgetID, ""}, "#1");
    EXPECT_NE(d::DescribeWidget(driver, {kTitleTextWidgetID, ""}).find("\"Second page\""), std::string::npos);
    EXPECT_NE(d::DescribeWidget(driver, {kFirstPage, ""}).find("hidden"), std::string::npos);
    d::Click(driver, {kSecondPageCheck, ""});
    Panel(kPagedWidget);
    InterfacePtr<IObserver> observer(panel.get(), IID_IOBSERVER);
    EXPECT_EQ(static_cast<CSelectableDialogObserver*>(observer.get())->GetSelectedPanelIndex(), 1);

    d::SelectRow(driver, {kSelectionListWidgetID, ""}, "First page");
    EXPECT_NE(d::DescribeWidget(driver, {kTitleTextWidgetID, ""}).find("\"First page\""), std::string::npos);
    d::Click(driver, {kOKButtonWidgetID, ""});
}

TEST_F(UIHostTest, ASwitcherThatTellsOfItsOwnListSelectionSwitchesOncePerChoice)
{
    // The fixture's switcher selects the row of each page it switches to with notifying on: the observer must
    // not take those changes (a cleared selection first, then the row) for the user's and switch again.
    OpenSelectableDialog(kPagedPanelService, kPagedCreatorBoss, kSwitcherWidget, kFirstPage);
    auto log = [&] {
        InterfacePtr<ITextControlData> text(d::ShownWidget(driver, {kSwitchLog, ""}), UseDefaultIID());
        return text ? text->GetString().GetUTF8String() : std::string("no log");
    };
    EXPECT_EQ(log(), "0\n");
    d::SelectRow(driver, {kSelectionListWidgetID, ""}, "#1");
    EXPECT_EQ(log(), "0\n1\n");
    EXPECT_NE(d::DescribeWidget(driver, {kTitleTextWidgetID, ""}).find("\"Second page\""), std::string::npos);
    // A switch made by code: the list follows (its selection cleared, then the row selected, both told).
    InterfacePtr<ISelectableDialogSwitcher> switcher(d::ShownWidget(driver, {kSwitcherWidget, ""}), UseDefaultIID());
    ASSERT_TRUE(switcher);
    switcher->SwitchDialogPanelByIndex(0);
    EXPECT_EQ(log(), "0\n1\n0\n");
    EXPECT_NE(d::DescribeWidget(driver, {kTitleTextWidgetID, ""}).find("\"First page\""), std::string::npos);
    InterfacePtr<ITreeViewController> rows(d::ShownWidget(driver, {kSelectionListWidgetID, ""}), UseDefaultIID());
    NodeIDList selected;
    rows->GetSelectedItems(selected);
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(switcher->GetListCounter(), 0) << "lowered again after each change";
    d::Click(driver, {kOKButtonWidgetID, ""});
}

TEST_F(UIHostTest, SelectableDialogWithoutCreatorOpensNothing)
{
    OpenSelectableDialog(kPagedPanelService, ClassID(kFix + 0x777), kSwitcherWidget, kFirstPage);
    OpenSelectableDialog(kPagedPanelService, kPagedCreatorBoss, WidgetID(kFix + 0x777), kFirstPage);
    EXPECT_EQ(d::Windows(driver), std::vector<std::string>{"no window is shown"});
}

TEST_F(UIHostTest, QuestionsTakeQueuedAnswersElseTheDefault)
{
    d::QueueAlertAnswer(driver, "No");
    d::QueueAlertAnswer(driver, 3);  // the next question has two buttons: its default is taken
    EXPECT_EQ(CAlert::ModalAlert("Go on?", kYesString, kNoString, "", 1, 2), 2);
    EXPECT_EQ(CAlert::ModalAlert("Really?", kYesString, kNoString, "", 2, 2), 2);
    EXPECT_EQ(CAlert::ModalAlert("Sure?", kYesString, kNoString, "", 1, 2), 1);
    EXPECT_EQ(d::AlertLog(driver), (std::vector<std::string>{"question: Go on? [Yes/No] -> No",
                                                             "question: Really? [Yes/No] -> No (default)",
                                                             "question: Sure? [Yes/No] -> Yes (default)"}));
}

TEST_F(UIHostTest, DontShowAgainWarningsRememberTheTickedAnswerUntilReArmed)
{
    const auto ask = [](int32 id) {
        return CAlert::WarningAlertWithDontShowAgain("Bad file", id, 1, 2, "Warning", "Run", "Break", 1);
    };
    Utils<IDontShowAgainUtils> utils;
    ASSERT_TRUE(utils);
    // Without the box ticked the warning keeps coming: 1 and 3 for the two buttons.
    d::QueueAlertAnswer(driver, 2);
    EXPECT_EQ(ask(7), 3);
    EXPECT_EQ(ask(7), 1);
    EXPECT_TRUE(utils->GetShowAgain(7));
    // Ticked, the answer is one more and comes back without the warning being shown; other IDs still ask.
    struct Case {
        int button;
        int16 answer;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 4}}) {
        SCOPED_TRACE(c.button);
        d::ClearLogs(driver);
        d::QueueAlertAnswer(driver, c.button, true);
        EXPECT_EQ(ask(7), c.answer);
        EXPECT_FALSE(utils->GetShowAgain(7));
        d::QueueAlertAnswer(driver, c.button == 1 ? 2 : 1);
        EXPECT_EQ(ask(7), c.answer);
        EXPECT_EQ(ask(7), c.answer);
        EXPECT_EQ(d::AlertLog(driver).size(), 1u);
        EXPECT_EQ(ask(8), c.button == 1 ? 3 : 1) << "the queued answer went to the next warning shown";
        // Re-armed, the warning is shown again and asks afresh.
        utils->SetShowAgain(7, kTrue);
        EXPECT_TRUE(utils->GetShowAgain(7));
        EXPECT_EQ(ask(7), 1);
        EXPECT_EQ(d::AlertLog(driver).size(), 3u);
    }
    d::ClearLogs(driver);
    d::QueueAlertAnswer(driver, "2", true);
    ask(9);
    EXPECT_EQ(d::AlertLog(driver), (std::vector<std::string>{"warning: Bad file [Run/Break] -> Break, don't show again"}));
    utils->SetShowAgain(10, kFalse);
    EXPECT_EQ(ask(10), 2) << "kept from being shown: the first button, box ticked";
    EXPECT_EQ(d::AlertLog(driver).size(), 1u);
}

TEST_F(UIHostTest, ProgressBarIsCancelledAtTheChosenPosition)
{
    d::CancelProgressAt(driver, 3, "Table");
    {
        RangeProgressBar other("Ruby", 0, 5);
        for (int32 i = 0; i < 5; ++i) other.SetPosition(i);
        EXPECT_FALSE(other.WasCancelled());
        RangeProgressBar bar("Table", 0, 10);
        int32 i = 0;
        for (; i < 10 && !bar.WasCancelled(); ++i) bar.SetPosition(i);
        EXPECT_EQ(i, 4);
    }
    EXPECT_EQ(d::ProgressLog(driver), (std::vector<std::string>{"progress \"Ruby\" 0..5: 0 1 2 3 4",
                                                                "progress \"Table\" 0..10: 0 1 2 3 (cancelled)"}));
}

TEST_F(UIHostTest, ChoosersAreAnsweredFromTheQueue)
{
    const std::filesystem::path dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "choosers";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "list.txt") << "x\n";
    d::QueueChooserAnswer(driver, {dir / "list.txt"});
    d::QueueChooserAnswer(driver, {dir / "missing.txt"});
    d::QueueChooserCancel(driver);
    d::QueueChooserAnswer(driver, {dir});
    struct Case {
        bool folder;
        bool chosen;
    };
    for (const Case c : {Case{false, true}, Case{false, false}, Case{false, false}, Case{true, true}, Case{false, false}}) {
        if (c.folder) {
            SDKFolderChooser chooser;
            chooser.ShowDialog();
            EXPECT_EQ(chooser.IsChosen() != 0, c.chosen);
        } else {
            SDKFileOpenChooser chooser;
            chooser.AddFilter(0, "txt", "Text files(txt)");
            chooser.ShowDialog();
            EXPECT_EQ(chooser.IsChosen() != 0, c.chosen);
            if (c.chosen) {
                EXPECT_EQ(chooser.GetIDFile().GetPath(), dir / "list.txt");
            }
        }
    }
    const auto log = d::ChooserLog(driver);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[0].find("[Text files(txt) (*.txt)]"), std::string::npos);
    EXPECT_NE(log[1].find("cannot choose"), std::string::npos);
    EXPECT_NE(log[4].find("no answer queued"), std::string::npos);
}

TEST_F(UIHostTest, IdleTasksRunOnTheHostClock)
{
    InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kCountingTaskBoss));
    InterfacePtr<IIntData> runs(task.get(), UseDefaultIID());
    task->InstallTask(1000);
    d::PumpIdle(driver, 999);
    EXPECT_EQ(runs->Get(), 0);
    d::PumpIdle(driver, 1);
    EXPECT_EQ(runs->Get(), 1);
    d::PumpIdle(driver, 1000);  // at 1500 and 2000
    EXPECT_EQ(runs->Get(), 3);
    d::SetApplicationFlags(driver, 0x1);  // the task waits for the flags to change
    d::PumpIdle(driver, 5000);
    EXPECT_EQ(runs->Get(), 3);
    d::SetApplicationFlags(driver, 0);
    d::PumpIdle(driver, 0);
    EXPECT_EQ(runs->Get(), 4);
    task->UninstallTask();
    d::PumpIdle(driver, 5000);
    EXPECT_EQ(runs->Get(), 4);
}

TEST_F(UIHostTest, ScriptServiceRunsOnlyWhatItUnderstands)
{
    InterfacePtr<IScriptUtils> scripts(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(IID_ISCRIPTUTILS)));
    auto run = [&](const std::string& text, ScriptData& result) {
        ScriptListData args;
        PMString error, detail;
        return scripts->RunScript("GalleyScript", ScriptData(PMString(text)), args, result, error, 0, 0, kScriptRunEventID, detail);
    };
    d::SetModifierKeys(driver, false, true, false);
    ScriptData shift, alt, other;
    EXPECT_EQ(run("ScriptUI.environment.keyboardState.shiftKey", shift), kSuccess);
    EXPECT_EQ(run("ScriptUI.environment.keyboardState.altKey", alt), kSuccess);
    bool16 held = kFalse;
    shift.GetBoolean(&held);
    EXPECT_EQ(held, kTrue);
    alt.GetBoolean(&held);
    EXPECT_EQ(held, kFalse);
    EXPECT_NE(run("app.quit();", other), kSuccess);
    const std::string head = "app.doScript('tell application \"Safari\" \\r open location \"";
    const std::string tail = "\" \\rend tell\\r',ScriptLanguage.APPLESCRIPT_LANGUAGE);";
    EXPECT_EQ(run(head + "https://a.example/x?y=1" + tail, other), kSuccess);
    EXPECT_NE(run(head + "https://a.example/x'+evil()+'" + tail, other), kSuccess);
    EXPECT_EQ(d::BrowserUrls(driver), std::vector<std::string>{"https://a.example/x?y=1"});
    EXPECT_EQ(d::ScriptLog(driver).size(), 5u);
}

TEST_F(UIHostTest, MenuEntriesAreAddedAndRemovedByExactPath)
{
    InterfacePtr<IMenuManager> menus(App(), UseDefaultIID());
    const ActionID a{kFix + 1};
    const ActionID b{kFix + 2};
    menus->AddMenuItem(b, "RtMouseText", 0, 0, 0, 0.5, 0);
    menus->AddMenuItem(a, "RtMouseText", 0, 0, 0, 0.2, 0);
    menus->AddMenuItem(a, "RtMouseText", 0, 0, 0, 0.7, 0);  // replaces the entry of a
    menus->AddMenuItem(a, "RtMouseText:-", 0, 0, 0, 0.9, 0);
    menus->AddMenuItem(ActionID(kFix + 3), "RtMouseText", 0, 0, 0, 0.1, 0);  // undeclared: refused
    auto entries = menus->GetMenuEntries("RtMouseText");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].action, b);
    EXPECT_EQ(entries[1].position, PMReal(0.7));
    EXPECT_TRUE(entries[2].separator);
    menus->RemoveMenuItem("RtMouseText", a);
    EXPECT_EQ(menus->GetMenuEntries("RtMouseText").size(), 2u);  // the separator stays: its path differs
    menus->RemoveMenuItem("RtMouseText:-", a);
    menus->RemoveMenuItem("RtMouseText", b);
    EXPECT_TRUE(menus->GetMenuEntries("RtMouseText").empty());
}

TEST_F(UIHostTest, SelectionObserverFollowsTheFrontDocumentsSelectionWhileShown)
{
    d::Documents docs(driver);
    IDataBase* first = docs.New("First");
    docs.AddSpread(1);
    const UID rect = docs.AddRectangle(1, PMRect(10, 10, 60, 60));
    const UID oval = docs.AddEllipse(1, PMRect(10, 80, 60, 120));
    OpenPanelByRsrc(kFixturePluginID, static_cast<int32>(kSelectionPanelRsrc.Get()), kSelectionPanel);
    InterfacePtr<IPanelMgr> panels(App(), UseDefaultIID());
    auto lines = [&] {
        InterfacePtr<IPanelControlData> shown(panels->GetPanelFromWidgetID(kSelectionPanel), UseDefaultIID());
        const std::string log = GetWidgetText(shown.get(), kSelectionLog).GetUTF8String();
        return std::count(log.begin(), log.end(), '\n');
    };
    auto deleteItem = [&](UID item) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
        cmd->SetItemList(UIDList(UIDRef(first, item)));
        return CmdUtils::ProcessCommand(cmd.get());
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        long lines;
    };
    const Step steps[] = {
        {"select", [&] { docs.SelectItems({rect, oval}); }, 1},
        {"a command drops a selected item", [&] { ASSERT_EQ(deleteItem(rect), kSuccess); }, 2},
        {"another document in front", [&] { docs.New("Second"); }, 3},
        {"a change behind the front document", [&] { ASSERT_EQ(deleteItem(oval), kSuccess); }, 3},
        {"the first document in front again", [&] { docs.Close(); }, 4},
        {"hidden: nobody listens", [&] { panels->HidePanelByWidgetID(kSelectionPanel); docs.Deselect(); }, 4},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(lines(), step.lines) << step.what;
    }
    InterfacePtr<ISubject> appSubject(App(), UseDefaultIID());
    EXPECT_EQ(appSubject->CountObservers(), 0);
}

}  // namespace
