/*
 * Runs two passes, placing files and styling text, over page items found by name. ImportMergeTable
 * reads a table file into tableRows, the state both buttons later work from. Each pass goes
 * through ForEachPairing, which first reads the list files and collects the items of all rows,
 * asks the user if the counts differ, and then calls the pass's step for item i and entry i.
 * MDialogObserver turns the dialog's clicks into these calls and wraps each pass in one command
 * sequence. Results are 0 for a finished or cancelled pass and 1 for a refused or failed one.
 */
#include "tools/tables/PlaceFromLists.h"

#include <algorithm>
#include <functional>

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/StyleLists.h"
#include "common/TextFiles.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/ISpread.h"
#include "host/document/ITextModel.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/CAlert.h"
#include "host/ui/FileChoosers.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/RangeProgressBar.h"
#include "host/ui/UIIDs.h"
#include "common/ids/TableToolIDs.h"
#include "common/PlaceFile.h"

namespace {

// One row's list entries and its items, collected before anything changes.
struct Job {
    // Lines of the list file; entry i belongs to item i of the same job, so neither list may be
    // reordered alone.
    K2Vector<WideString> entries;
    // Holds items of one name in the order CollectItemsByName appended them.
    UIDList items;
};

// The jobs of the rows; false when the counts differ and the user answers "No".
bool CollectJobs(const K2Vector<std::pair<WideString, WideString>>& rows, std::vector<Job>& jobs, int32* itemTotal)
{
    // Running totals over the rows read so far, not counts of one row.
    int32 items = 0, entries = 0;
    bool asked = false;
    for (const auto& [name, path] : rows) {
        Job job;
        ReadTextFileLines(IDFile(std::filesystem::path(PMString(path).GetUTF8String())), job.entries);
        // The list needs its database before items are appended to it.
        job.items = UIDList(GetDataBaseOrFront(nullptr));
        CollectItemsByName(PMString(name), &job.items);
        items += job.items.Length();
        entries += job.entries.Length();
        jobs.push_back(std::move(job));
        // Compares the totals after each row and asks at the first difference. Rows with 3 items
        // and 3 lines, then 2 items and 4 lines, give 3 against 3 and then 5 against 7, so the
        // question comes at the second row. A "Yes" holds for the remaining rows.
        if (!asked && items != entries) {
            asked = true;
            // The text says that the number of resources differs from the number of objects and
            // asks whether to go on with the smaller number.
            const int16 answer = CAlert::ModalAlert(PMString("资源数量与对象数量不一致，是否按最小数量继续？"), PMString("Yes"),
                                                    PMString("No"), PMString(), 1, 2);
            // Nothing in the document has been touched yet, so leaving here needs no undoing.
            if (answer == 2) return false;
        }
    }
    *itemTotal = items;
    return true;
}

}  // namespace

// Walks spreads, then pages, then the page's items with their descendants, so that items inside
// groups or frames are found too. Found items are appended to what the list already holds. Without
// a list, a database or a front document nothing is added.
void CollectItemsByName(const PMString& name, UIDList* items)
{
    IDataBase* db = GetDataBaseOrFront(nullptr);
    if (!items || !db || !GetFrontDocument()) return;
    // The document object sits at the root UID of its database, and the spread list is asked from
    // there.
    InterfacePtr<ISpreadList> spreads(UIDRef(db, db->GetRootUID()), UseDefaultIID());
    if (!spreads) return;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(s), UseDefaultIID());
        if (!spread) continue;
        for (int32 p = 0; p < spread->GetNumPages(); ++p) {
            UIDList onPage(db);
            spread->GetItemsOnPage(p, &onPage, kFalse, kTrue, kTrue);
            UIDList all(db);
            CollectItemsWithDescendants(onPage, &all);
            std::vector<UID> named;
            for (UID u : all) {
                InterfacePtr<IPageItemName> itemName(UIDRef(db, u), UseDefaultIID());
                // The whole name has to be equal, upper and lower case included; an item without a
                // name interface never matches.
                if (itemName && itemName->GetName() == name) named.push_back(u);
            }
            // Sorting fixes the pairing order within a page and puts equal UIDs side by side,
            // which unique needs to drop them: 30, 12, 30 becomes 12, 30. Without it one item
            // could take two entries of the list.
            std::sort(named.begin(), named.end(), [](UID a, UID b) { return a.Get() < b.Get(); });
            named.erase(std::unique(named.begin(), named.end()), named.end());
            for (UID u : named) items->Append(u);
        }
    }
}

K2Vector<std::pair<WideString, WideString>> ParseMergeTable(const K2Vector<WideString>& lines)
{
    K2Vector<std::pair<WideString, WideString>> rows;
    for (const WideString& line : lines) {
        const std::u32string text = line.GetUTF32();
        const auto tab = text.find(U'\t');
        if (tab == std::u32string::npos) continue;
        const auto next = text.find(U'\t', tab + 1);
        const std::u32string name = text.substr(0, tab);
        // Takes the text between the first and second tab, or up to the line's end when there is
        // no second. For "logo", tab, "logos.txt", tab, "note" the tabs are at 4 and 14, so 14 - 4
        // - 1 = 9 characters are taken from position 5: "logos.txt".
        const std::u32string path = text.substr(tab + 1, next == std::u32string::npos ? std::u32string::npos : next - tab - 1);
        // Nothing is trimmed, so a blank before or after the name stays part of it and counts when
        // items are compared.
        if (name.empty() || path.empty()) continue;
        rows.push_back({WideString(name), WideString(path)});
    }
    return rows;
}

namespace {

// Collects the jobs, then runs `step` on item i and entry i of each job (as far as both go), under the
// progress bar "place": 0 at the end or on a cancel, 1 for "No" to the count question or a failing step.
int16 ForEachPairing(const K2Vector<std::pair<WideString, WideString>>& rows,
                     const std::function<bool(const UIDRef& item, const WideString& entry)>& step)
{
    // No rows means success without a question or a progress bar.
    if (rows.empty()) return 0;
    std::vector<Job> jobs;
    int32 total = 0;
    // All list files are read before the first step, so the user's "No" leaves the document
    // unchanged.
    if (!CollectJobs(rows, jobs, &total)) return 1;
    RangeProgressBar bar(PMString("place"), 0, total, kTrue);
    int32 handled = 0;
    for (const Job& job : jobs) {
        // The surplus on either side is left alone: 3 items and 5 entries make 3 steps, and
        // entries 4 and 5 go unused.
        const int32 n = std::min(job.items.Length(), job.entries.Length());
        for (int32 i = 0; i < n; ++i) {
            // The bar runs to the item total while `handled` counts finished pairs; with fewer
            // entries than items it ends short of its full length.
            bar.SetPosition(handled + i);
            // Asked before the step, so a cancel never leaves a pair half done; pairs already
            // handled stay changed.
            if (bar.WasCancelled()) return 0;
            if (!step(job.items.GetRef(i), job.entries[static_cast<std::size_t>(i)])) return 1;
        }
        handled += n;
    }
    return 0;
}

}  // namespace

int16 FindChangeFromRows(const K2Vector<std::pair<WideString, WideString>>& rows, UID characterStyle)
{
    return ForEachPairing(rows, [&](const UIDRef& item, const WideString& entry) {
        const UIDRef storyRef = GetFrameStoryRange(item, nullptr, nullptr);
        InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
        if (!story) return true;  // not a text frame: passed over
        TextRangeList hits;
        // The hits are gathered before any style is applied. A character style changes no
        // characters, so the later ranges still fit.
        FindTextOccurrences(story.get(), entry, hits);
        for (const TextRangeRecord& hit : hits) {
            if (ApplyStyleToRange(story.get(), &characterStyle, &hit, kCharAttrStrandBoss) != 0) {
                ShowInformationAlert(PMString("应用样式出错"));
                // Ends the whole pass, not just this item; styles applied so far are not taken
                // back here.
                return false;
            }
        }
        return true;
    });
}

int16 PlaceMediaFromRows(const K2Vector<std::pair<WideString, WideString>>& rows, int16 fitMode)
{
    return ForEachPairing(rows, [&](const UIDRef& item, const WideString& path) {
        UIDRef placed;
        // The first file that cannot be placed ends the pass after its path has been shown; files
        // placed before it remain.
        if (PlaceFileInFrame(item, IDFile(std::filesystem::path(PMString(path).GetUTF8String())), &placed, fitMode) == 0) return true;
        PMString message("Wrong File: ");
        message.Append(PMString(path));
        ShowInformationAlert(message);
        return false;
    });
}

void MDialogObserver::ImportMergeTable(IPanelControlData* panel)
{
    SetWidgetText(panel, kListsTableTextWidgetID, PMString());
    SDKFileOpenChooser chooser;
    chooser.AddFilter(0x54455854, PMString("csv"), PMString("CSV files(csv)"));
    chooser.AddFilter(0x54455854, PMString("CSV"), PMString("CSV files(csv)"));
    chooser.AddFilter(0x54455854, PMString("txt"), PMString("Text files(txt)"));
    chooser.AddFilter(0x54455854, PMString("TXT"), PMString("Text files(txt)"));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    tableLines.clear();
    ReadTextFileLines(chooser.GetIDFile(), tableLines);
    if (tableLines.empty()) return;
    // Replaces the rows of an earlier import as a whole; both passes take their input from here.
    tableRows = ParseMergeTable(tableLines);
    PMString text;
    // Shows the parsed rows instead of the file's lines, so the user sees which lines were usable.
    for (const auto& [name, path] : tableRows) {
        text.Append(PMString(name));
        text.Append(std::string_view("\t"));
        text.Append(PMString(path));
        text.Append(std::string_view("\r"));
    }
    SetWidgetText(panel, kListsTableTextWidgetID, text);
}

void MDialogObserver::AutoAttach()
{
    // The base class call comes first and looks after the standard dialog buttons, which is why OK
    // is not attached below though Update handles it.
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    AttachWidgetObserver(panel.get(), kListsImportButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
    AttachWidgetObserver(panel.get(), kListsFindChangeButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
    // The fit boxes report through the tristate protocol, the two buttons through the boolean one;
    // AutoDetach has to name the same protocols.
    for (const WidgetID& box : kListsFitModeWidgetIDs) AttachWidgetObserver(panel.get(), box, this, IID_ITRISTATECONTROLDATA);
}

void MDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    DetachWidgetObserver(panel.get(), kListsImportButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
    DetachWidgetObserver(panel.get(), kListsFindChangeButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
    for (const WidgetID& box : kListsFitModeWidgetIDs) DetachWidgetObserver(panel.get(), box, this, IID_ITRISTATECONTROLDATA);
}

void MDialogObserver::Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    InterfacePtr<IControlView> view(subject, UseDefaultIID());
    const WidgetID widget = view ? view->GetWidgetID() : WidgetID();
    if (change == kDialogOpenedMessage && panel) {
        SetWidgetText(panel.get(), kListsTableTextWidgetID, PMString());
        // The dialog opens with the first fit box on and the other three off.
        CheckWidget(panel.get(), kListsFitModeWidgetIDs[0], kFalse);
        for (int k = 1; k < 4; ++k) UncheckWidget(panel.get(), kListsFitModeWidgetIDs[k], kFalse);
        FillStyleDropDown(panel.get(), kListsStyleListWidgetID, kCharStyleGroupIID, UID());
    }
    if (!panel || !view) {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        return;
    }
    if (widget == kListsImportButtonWidgetID && change == kTrueStateMessage) {
        ImportMergeTable(panel.get());
        return;
    }
    // Makes the four check boxes act like radio buttons: switching one on switches the other three
    // off. Switching a box off is not handled here, so none may be on.
    for (int k = 0; k < 4; ++k) {
        if (widget != kListsFitModeWidgetIDs[k] || change != kTrueStateMessage) continue;
        for (int other = 0; other < 4; ++other) {
            if (other != k) UncheckWidget(panel.get(), kListsFitModeWidgetIDs[other], kFalse);
        }
        return;
    }
    if (widget == kOKButtonWidgetID && change == kTrueStateMessage) {
        // 0 stands for the first box and also for no box at all, so the loop need only look at
        // boxes 3 to 1.
        int16 fit = 0;
        for (int16 k = 3; k >= 1; --k) {
            if (IsWidgetChecked(panel.get(), kListsFitModeWidgetIDs[k])) {
                fit = k;
                break;
            }
        }
        // The pass runs on a copy, so its loops do not depend on the member staying unchanged.
        // There is no return in this branch: the base class Update at the end still has to see the
        // OK click.
        const auto rows = tableRows;
        // The sequence is ended whatever the pass answers: what it placed before a stop stays.
        RunInCommandSequence(
            [&] {
                PlaceMediaFromRows(rows, fit);
                return 0;
            },
            PMString("place media"));
    }
    if (widget == kListsFindChangeButtonWidgetID && change == kTrueStateMessage) {
        const UID style = GetSelectedStyle(panel.get(), kListsStyleListWidgetID);
        const auto rows = tableRows;
        // The sequence is ended whatever the pass answers: what it did before a stop stays.
        RunInCommandSequence(
            [&] {
                ApplyIdentityTransformToFirstSpread();
                FindChangeFromRows(rows, style);
                return 0;
            },
            PMString("findchange"));
        // This button is not a standard dialog button, so the dialog is closed here instead of by
        // the base class.
        CloseDialog(kFalse);
        return;
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// The controller adds nothing to its base class; it is registered so that the dialog has one under
// its own ID.
CREATE_PMINTERFACE(datamergeDialogController, kdatamergeDialogControllerImpl);
CREATE_PMINTERFACE(MDialogObserver, kMDialogObserverImpl);
