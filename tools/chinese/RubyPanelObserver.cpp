/*
 * Runs the ruby panel: sets up its widgets, follows the document list and the text selection, and
 * turns button clicks into ruby operations and dictionary imports. AutoAttach subscribes to the
 * application and the widgets in kWatched; changes then arrive in Update, which sorts them by
 * protocol and then by widget. The dictionaries live in the observer, so an import feeds later add
 * clicks until they are cleared. Adding and removing each run inside one command sequence.
 */
#include "tools/chinese/RubyPanelObserver.h"

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/TextFiles.h"
#include "common/WidgetHelpers.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/Utils.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/FileChoosers.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/Panels.h"
#include "common/ids/GalleywareID.h"
#include "tools/chinese/RubyAddRemove.h"

namespace {

// Attach and detach walk the same table of these, so a widget is detached on the protocol it was
// attached with. A new control needs a row there before Update hears of it.
struct WatchedWidget {
    WidgetID id;
    PMIID protocol;
};

// The 19 widgets the observer listens to, in the order it attaches.
const WatchedWidget kWatched[] = {
    {kRubyRefreshCharStylesWidgetID, IID_IPANELCONTROLDATA}, {kRubyRefreshParaStylesWidgetID, IID_IPANELCONTROLDATA},
    {kRubyAddPerRunWidgetID, IID_IBOOLEANCONTROLDATA},       {kRubyAddPerCharacterWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRubyRemoveWidgetID, IID_IBOOLEANCONTROLDATA},          {kRubyClearButtonWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRubyImportButtonWidgetID, IID_IBOOLEANCONTROLDATA},    {kRubyParaFilterWidgetID, IID_ITRISTATECONTROLDATA},
    {kRubyCharFilterWidgetID, IID_ITRISTATECONTROLDATA},     {kRubyPinyinWidgetID, IID_ITRISTATECONTROLDATA},
    {kRubyPinyinCapitalizedWidgetID, IID_ITRISTATECONTROLDATA}, {kRubyPinyinUpperWidgetID, IID_ITRISTATECONTROLDATA},
    {kRubyZhuyinWidgetID, IID_ITRISTATECONTROLDATA},         {kRubyKeepLettersWidgetID, IID_ITRISTATECONTROLDATA},
    {kRubyKeepNumbersWidgetID, IID_ITRISTATECONTROLDATA},    {kRubyKeepPunctuationWidgetID, IID_ITRISTATECONTROLDATA},
    {kRubyScopeDocumentWidgetID, IID_ITRISTATECONTROLDATA},  {kRubyScopeStoryWidgetID, IID_ITRISTATECONTROLDATA},
    {kRubyScopeSelectionWidgetID, IID_ITRISTATECONTROLDATA},
};

// The calls pass the group sizes as literal 4 and 3, so adding a radio to either array means
// changing them in UpdateRubyScopeWidgets and Update too.
const WidgetID kFormRadios[] = {kRubyPinyinWidgetID, kRubyPinyinCapitalizedWidgetID, kRubyPinyinUpperWidgetID, kRubyZhuyinWidgetID};
const WidgetID kScopeRadios[] = {kRubyScopeDocumentWidgetID, kRubyScopeStoryWidgetID, kRubyScopeSelectionWidgetID};

// Returns a reference the caller must release, which AutoAttach and AutoDetach do by holding it in
// an InterfacePtr; null without a session or application.
ISubject* QueryApplicationSubject()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return app ? static_cast<ISubject*>(app->QueryInterface(IID_ISUBJECT)) : nullptr;
}

// The panel's add and remove buttons: one named sequence; a failure shows "WRONG!" and rolls it back.
void RunRubyOperation(const char* name, const std::function<int32()>& operation)
{
    RunInCommandSequence(
        [&] {
            const int32 result = operation();
            // A cancelled progress bar also returns 1 and so brings up the same alert.
            if (result != 0) ShowInformationAlert(UntranslatedText("WRONG!"));
            return static_cast<int>(result);
        },
        UntranslatedText(name));
}

// The scope enabling rule: a text selection enables the story and selection radios, an insertion point the
// story radio, no text target disables both. Which radio is on does not change.
void UpdateScopeEnabling(IPanelControlData* panel)
{
    UIDRef story = kInvalidUIDRef;
    // An insertion point has start equal to end, just like no text target at all; only the story
    // reference tells the two apart.
    const TextRangeRecord selection = GetSelectedTextRange(&story);
    if (selection.start < selection.end) {
        EnableWidget(panel, kRubyScopeSelectionWidgetID);
        EnableWidget(panel, kRubyScopeStoryWidgetID);
    } else if (story == kInvalidUIDRef) {
        DisableWidget(panel, kRubyScopeSelectionWidgetID);
        DisableWidget(panel, kRubyScopeStoryWidgetID);
    } else {
        EnableWidget(panel, kRubyScopeStoryWidgetID);
    }
}

}  // namespace

void RubyPanelObserver::AutoAttach()
{
    ActiveSelectionObserver::AutoAttach();
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) return;
    RefreshPanelView(view.get());
    InterfacePtr<ISubject> application(QueryApplicationSubject());
    if (!application) return;
    AttachToSubject(this, application.get(), IID_IDOCUMENTLIST);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    // The defaults are set while the widgets are not yet attached, so these changes do not come
    // back through Update.
    UpdateRubyScopeWidgets(panel.get());
    for (const WatchedWidget& w : kWatched) AttachWidgetObserver(panel.get(), w.id, this, w.protocol);
}

void RubyPanelObserver::AutoDetach()
{
    ActiveSelectionObserver::AutoDetach();
    InterfacePtr<ISubject> application(QueryApplicationSubject());
    if (!application) return;
    DetachFromSubject(this, application.get(), IID_IDOCUMENTLIST);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    for (const WatchedWidget& w : kWatched) DetachWidgetObserver(panel.get(), w.id, this, w.protocol);
}

// The defaults are applied once, while fFirstUpdate is set. Later attaches keep the user's choices
// and only bring the scope radios in line with the selection.
void RubyPanelObserver::UpdateRubyScopeWidgets(IPanelControlData* panel)
{
    if (fFirstUpdate) {
        UncheckWidget(panel, kRubyParaFilterWidgetID, kFalse);
        UncheckWidget(panel, kRubyCharFilterWidgetID, kFalse);
        // The style lists start disabled to match their unchecked filter boxes; Update switches
        // each along with its box.
        DisableWidget(panel, kRubyCharStyleWidgetID);
        DisableWidget(panel, kRubyParaStyleWidgetID);
        FillStyleDropDown(panel, kRubyCharStyleWidgetID, kCharStyleGroupIID, UID(0));
        FillStyleDropDown(panel, kRubyParaStyleWidgetID, kParaStyleGroupIID, UID(0));
        SelectRadioInGroup(panel, kRubyPinyinWidgetID, kFormRadios, 4);
        for (const WidgetID keep : {kRubyKeepLettersWidgetID, kRubyKeepNumbersWidgetID, kRubyKeepPunctuationWidgetID}) {
            UncheckWidget(panel, keep, kFalse);
        }
        SelectRadioInGroup(panel, kRubyScopeDocumentWidgetID, kScopeRadios, 3);
        // Both start disabled, and UpdateScopeEnabling below turns on what the current selection
        // allows, so it has to come after this block.
        DisableWidget(panel, kRubyScopeSelectionWidgetID);
        DisableWidget(panel, kRubyScopeStoryWidgetID);
        fFirstUpdate = 0;
    }
    UpdateScopeEnabling(panel);
}

void RubyPanelObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    if (protocol == IID_IDOCUMENTLIST) {
        // changedBy is read as a ClassID for this protocol only, and may be null. The close
        // message closes the panel whichever document it comes from.
        if (changedBy && *static_cast<const ClassID*>(changedBy) == kCloseDocumentMessage) {
            InterfacePtr<IPalettePanelUtils> panels(static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(IID_IPALETTEPANELUTILS)));
            if (panels) panels->ClosePanel(this);
        }
        return;
    }
    if (protocol == IID_IACTIVESELECTION) {
        UpdateScopeEnabling(panel.get());
        return;
    }
    InterfacePtr<IControlView> view(theSubject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID widget = view->GetWidgetID();
    const bool on = theChange == kTrueStateMessage;
    if (widget == kRubyRefreshCharStylesWidgetID) {
        // The selected style has to be read before the list is filled again; it is kept in the
        // field and passed to the fill.
        fCharacterFilterStyle = static_cast<int32>(GetSelectedStyle(panel.get(), kRubyCharStyleWidgetID).Get());
        FillStyleDropDown(panel.get(), kRubyCharStyleWidgetID, kCharStyleGroupIID, UID(static_cast<uint32>(fCharacterFilterStyle)));
    } else if (widget == kRubyRefreshParaStylesWidgetID) {
        fParagraphFilterStyle = static_cast<int32>(GetSelectedStyle(panel.get(), kRubyParaStyleWidgetID).Get());
        FillStyleDropDown(panel.get(), kRubyParaStyleWidgetID, kParaStyleGroupIID, UID(static_cast<uint32>(fParagraphFilterStyle)));
    } else if (widget == kRubyParaFilterWidgetID) {
        on ? EnableWidget(panel.get(), kRubyParaStyleWidgetID) : DisableWidget(panel.get(), kRubyParaStyleWidgetID);
    } else if (widget == kRubyCharFilterWidgetID) {
        on ? EnableWidget(panel.get(), kRubyCharStyleWidgetID) : DisableWidget(panel.get(), kRubyCharStyleWidgetID);
    } else if (!on) {
        // The filter boxes above react to on and off alike. Everything below acts only on
        // switching on, so an off message does not start an operation or count as a radio click.
        return;
    } else if (widget == kRubyImportButtonWidgetID) {
        ImportRubyDictionary(panel.get());
    } else if (widget == kRubyClearButtonWidgetID) {
        ClearRubyDictionary(panel.get());
    } else if (widget == kRubyAddPerRunWidgetID) {
        RunRubyOperation("AddRuby", [&] { return AddRubyPerRun(fDictionaries, panel.get()); });
    } else if (widget == kRubyAddPerCharacterWidgetID) {
        RunRubyOperation("AddRuby", [&] { return AddRubyPerCharacter(fDictionaries, panel.get()); });
    } else if (widget == kRubyRemoveWidgetID) {
        RunRubyOperation("removeRuby", [&] { return RemoveRubyInScope(panel.get()); });
    } else {
        // What is left are the radios and the keep boxes. A radio is in just one of the two
        // groups, and a keep box is in neither.
        HandleRadioGroupClick(panel.get(), widget, theChange, kScopeRadios, 3);
        HandleRadioGroupClick(panel.get(), widget, theChange, kFormRadios, 4);
    }
}

void RubyPanelObserver::ImportRubyDictionary(IPanelControlData* panel)
{
    // Made before the dialog, so the maps exist even after a cancelled import, empty if nothing
    // was imported before.
    fDictionaries.EnsureCreated();
    IControlView* display = panel ? panel->FindWidget(kRubyDictionaryTextWidgetID, 9999) : nullptr;
    InterfacePtr<ITextControlData> text(display, IID_ITEXTCONTROLDATA);
    if (!text) return;
    SDKFileOpenChooser chooser;
    constexpr uint32 kTextFileType = 0x54455854;  // 'TEXT'
    chooser.AddFilter(kTextFileType, "csv", "CSV files(csv)");
    chooser.AddFilter(kTextFileType, "CSV", "CSV files(csv)");
    chooser.AddFilter(kTextFileType, "txt", "Text files(txt)");
    chooser.AddFilter(kTextFileType, "TXT", "Text files(txt)");
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    K2Vector<WideString> lines;
    ReadTextFileLines(chooser.GetIDFile(), lines);
    if (lines.empty()) return;
    // Lines that make no entry are passed over. New entries join those of earlier imports, and the
    // text shown is the whole of both maps, not just this file.
    for (const WideString& line : lines) fDictionaries.AddLine(line);
    PMString shown(fDictionaries.DisplayText());
    // Dictionary text is data; this keeps the host from treating it as a string key to translate.
    shown.SetTranslatable(kFalse);
    text->SetString(shown, kTrue, kTrue);
}

void RubyPanelObserver::ClearRubyDictionary(IPanelControlData* panel)
{
    // EnsureCreated makes both maps together, so one test covers both. It has to come before
    // Clear, after which CharMap() is null.
    if (fDictionaries.CharMap()) SetWidgetText(panel, kRubyDictionaryTextWidgetID, UntranslatedText(""));
    fDictionaries.Clear();
}

// Ties the class to the implementation ID by which the host creates it.
CREATE_PMINTERFACE(RubyPanelObserver, kRubyPanelObserverImpl);
