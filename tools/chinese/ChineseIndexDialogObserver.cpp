/*
 * Turns the dialog's widget messages into widget states and index commands. AutoAttach puts the
 * widgets in their start state and then subscribes to a fixed list of them; AutoDetach
 * unsubscribes by the same list. Update receives the messages: a style or range choice enables or
 * disables its dependent widgets, a level check box carries its change along the chain of levels,
 * and OK and Delete start their work inside a command sequence. No state is kept between messages
 * here: what is on comes from the widgets or the message.
 */
#include "tools/chinese/ChineseIndexDialogObserver.h"

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/WidgetHelpers.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IIndex.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/RangeProgressBar.h"
#include "tools/chinese/ChineseIndexBuild.h"
#include "tools/chinese/ChineseIndexWidgets.h"

namespace {

using W = IndexLevelWidget;

// The protocol names the data interface whose changes are listened to; attaching and detaching
// must pass the same pair.
struct Watched {
    WidgetID id;
    PMIID protocol;
};

// The 17 widgets the observer listens to, in the order it attaches.
std::vector<Watched> WatchedWidgets()
{
    // The page list, three widgets for each of the four levels, three level check boxes and the
    // delete button: 1 + 12 + 3 + 1 = 17.
    std::vector<Watched> w{{kSelectionListWidgetID, IID_ITREEVIEWCONTROLLER}};
    for (int32 level = 1; level <= kChineseIndexLevels; ++level) {
        w.push_back({ChineseIndexWidget(level, W::kRangeType), IID_ISTRINGLISTCONTROLDATA});
        w.push_back({ChineseIndexWidget(level, W::kCharacterCheck), IID_ITRISTATECONTROLDATA});
        w.push_back({ChineseIndexWidget(level, W::kParagraphCheck), IID_ITRISTATECONTROLDATA});
        if (level > 1) w.push_back({ChineseIndexWidget(level, W::kLevelCheck), IID_ITRISTATECONTROLDATA});
    }
    w.push_back({kChineseIndexDeleteWidgetID, IID_IBOOLEANCONTROLDATA});
    return w;
}

void EnableIf(IPanelControlData* panel, const WidgetID& widget, bool on)
{
    on ? EnableWidget(panel, widget) : DisableWidget(panel, widget);
}

// The range-style pair for type entry 2, the count pair for entries 6 and 7, nothing for the others.
void UpdateRangeWidgets(IPanelControlData* panel, int32 level)
{
    const int32 entry = GetDropDownIndex(panel, ChineseIndexWidget(level, W::kRangeType));
    // All four go off first, so that a change from entry 2 to entry 6 leaves only the count pair
    // enabled.
    for (W role : {W::kRangeCompanion, W::kRangeStyle, W::kCountCompanion, W::kCount}) DisableWidget(panel, ChineseIndexWidget(level, role));
    if (entry == 2) {
        EnableWidget(panel, ChineseIndexWidget(level, W::kRangeCompanion));
        EnableWidget(panel, ChineseIndexWidget(level, W::kRangeStyle));
    } else if (entry == 6 || entry == 7) {
        EnableWidget(panel, ChineseIndexWidget(level, W::kCountCompanion));
        EnableWidget(panel, ChineseIndexWidget(level, W::kCount));
    }
}

// The level check boxes chain, so that the levels that are on are always 1 to k. The chained changes notify
// and so come back through Update.
void UpdateLevelChain(IPanelControlData* panel, int32 level, bool on)
{
    // A chained level comes back here through Update, which is how its own group gets enabled or
    // disabled.
    EnableIf(panel, ChineseIndexWidget(level, W::kGroup), on);
    auto check = [&](int32 l, bool state) {
        state ? CheckWidget(panel, ChineseIndexWidget(l, W::kLevelCheck), kTrue)
              : UncheckWidget(panel, ChineseIndexWidget(l, W::kLevelCheck), kTrue);
    };
    if (on) {
        // Turning level 4 on checks 2 and 3; level 1 has no check box, so the loop starts at 2.
        // Switching on reaches only lower levels and switching off only higher ones, so the nested
        // Update calls come to an end.
        for (int32 below = 2; below < level; ++below) check(below, true);
    } else {
        // Turning level 2 off clears 3 and 4, since no level may be on above one that is off.
        for (int32 above = level + 1; above <= kChineseIndexLevels; ++above) check(above, false);
    }
}

}  // namespace

// The enabled states are set by hand to match the check boxes and the range entry, because
// AutoAttach calls this before the watched widgets are attached.
void InitChineseIndexDialog(IPanelControlData* panel)
{
    for (int32 level = 1; level <= kChineseIndexLevels; ++level) {
        CheckWidget(panel, ChineseIndexWidget(level, W::kCharacterCheck), kFalse);
        UncheckWidget(panel, ChineseIndexWidget(level, W::kParagraphCheck), kFalse);
        if (level > 1) UncheckWidget(panel, ChineseIndexWidget(level, W::kLevelCheck), kFalse);
        FillStyleDropDown(panel, ChineseIndexWidget(level, W::kParagraphStyle), kParaStyleGroupIID, UID(0));
        FillStyleDropDown(panel, ChineseIndexWidget(level, W::kRangeStyle), kParaStyleGroupIID, UID(0));
        FillStyleDropDown(panel, ChineseIndexWidget(level, W::kCharacterStyle), kCharStyleGroupIID, UID(0));
        FillStyleDropDown(panel, ChineseIndexWidget(level, W::kPageNumberStyle), kCharStyleGroupIID, UID(0));
        // Entry 0 takes neither a range style nor a count, so both pairs are disabled below, as
        // UpdateRangeWidgets would do.
        SelectDropDownIndex(panel, ChineseIndexWidget(level, W::kRangeType), 0);
        DisableWidget(panel, ChineseIndexWidget(level, W::kRangeStyle));
        if (level > 1) DisableWidget(panel, ChineseIndexWidget(level, W::kGroup));
        DisableWidget(panel, ChineseIndexWidget(level, W::kParagraphStyle));
        EnableWidget(panel, ChineseIndexWidget(level, W::kCharacterStyle));
        DisableWidget(panel, ChineseIndexWidget(level, W::kRangeCompanion));
        DisableWidget(panel, ChineseIndexWidget(level, W::kCountCompanion));
        DisableWidget(panel, ChineseIndexWidget(level, W::kCount));
        SetWidgetText(panel, ChineseIndexWidget(level, W::kCount), UntranslatedText("0"));
    }
}

// Empties the sections one after another by deleting the first topic of each until none is left,
// and repeats the pass while the list still counts topics.
int32 DeleteAllIndexTopics()
{
    InterfacePtr<IDocument> document(GetFrontDocument(), IID_IDOCUMENT);
    if (!document) return 1;
    InterfacePtr<IIndexPresence> presence(document->GetDocWorkSpace(), IID_IINDEXPRESENCE);
    if (!presence) return 1;
    if (!presence->HasIndex()) return 0;
    InterfacePtr<IIndexUtils> utils(GetExecutionContextSession(), IID_IINDEXUTILS);
    if (!utils) return 1;
    const UIDRef index = utils->GetIndexOf(::GetUIDRef(document.get()));
    InterfacePtr<ITopicList> topics(index, IID_ITOPICLIST);
    if (!index.IsValid() || !topics) return 1;
    const int32 total = topics->GetTopicCount();
    RangeProgressBar bar(UntranslatedText("正在删除索引主题"), 0, total, kFalse);
    while (topics->GetTopicCount() > 0) {
        bool deleted = false;
        for (int32 g = 0; g < topics->GetSectionCount(); ++g) {
            for (;;) {
                // Topic 0 is asked for each time, because a deletion moves the next topic to the
                // front. A level count of 0 after the call is taken as an empty section.
                IndexTopicKey key;
                InitIndexTopicKey(&key);
                topics->GetTopicKey(g, 0, &key);
                if (key.levelCount == 0) break;
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteTopicCmdBoss));
                InterfacePtr<IIndexTopicCmdData> data(cmd.get(), IID_IDELETETOPICCMDDATA);
                if (!cmd || !data) return 1;
                data->Set(index, key);
                if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
                deleted = true;
                // Taken from the topics that remain, not from the number of commands: with 10 at
                // the start and 7 left the bar stands at 3.
                bar.SetPosition(total - topics->GetTopicCount());
            }
        }
        // Topics the sections do not reach cannot be deleted this way: fail rather than loop for ever.
        if (!deleted) return 1;
    }
    return 0;
}

// The start state is set before attaching, so that setting it does not run Update for the watched
// widgets.
void ChineseIndexDialogObserver::AutoAttach()
{
    MultiPageDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    InitChineseIndexDialog(panel.get());
    for (const Watched& w : WatchedWidgets()) AttachToWidget(w.id, w.protocol, panel.get());
}

void ChineseIndexDialogObserver::AutoDetach()
{
    MultiPageDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    for (const Watched& w : WatchedWidgets()) DetachFromWidget(w.id, w.protocol, panel.get());
}

void ChineseIndexDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    MultiPageDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    InterfacePtr<IControlView> view(theSubject, IID_ICONTROLVIEW);
    if (!panel || !view) return;
    const WidgetID widget = view->GetWidgetID();
    // Any message but the true-state one counts as off. The range-type drop-down does not use this
    // and has its index read instead.
    const bool on = theChange == kTrueStateMessage;
    if (widget == kOKButtonWidgetID) {
        if (on) RunInCommandSequence([&] { return static_cast<int>(BuildChineseIndex(panel.get())); }, UntranslatedText("Chinese Index"));
        return;
    }
    if (widget == kChineseIndexDeleteWidgetID) {
        if (!on) return;
        RunInSequenceAfterIdentityTransform([] { return static_cast<int>(DeleteAllIndexTopics()); }, UntranslatedText("Delete Index"));
        CloseDialog(kFalse);
        return;
    }
    for (int32 level = 1; level <= kChineseIndexLevels; ++level) {
        if (widget == ChineseIndexWidget(level, W::kCharacterCheck)) {
            EnableIf(panel.get(), ChineseIndexWidget(level, W::kCharacterStyle), on);
        } else if (widget == ChineseIndexWidget(level, W::kParagraphCheck)) {
            EnableIf(panel.get(), ChineseIndexWidget(level, W::kParagraphStyle), on);
        } else if (widget == ChineseIndexWidget(level, W::kRangeType)) {
            UpdateRangeWidgets(panel.get(), level);
        } else if (level > 1 && widget == ChineseIndexWidget(level, W::kLevelCheck)) {
            UpdateLevelChain(panel.get(), level, on);
        }
    }
}

CREATE_PMINTERFACE(ChineseIndexDialogObserver, kChineseIndexDialogObserverImpl);
