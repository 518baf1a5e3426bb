/*
 * Places copies of a selected page item as anchored objects at the occurrences of a marker text.
 * InsertAnchoredCopies reads the panel, lets FindMarkerRanges gather the hits and passes them to
 * AnchorCopiesAtHits, which copies the item, inserts a placeholder character, anchors the copy
 * there and, when replacing, deletes the marker. The hits are plain positions, so the text must
 * not change between the search and the anchoring. The remaining functions fill the dialog: its
 * opening state and the description of the selected item.
 */
#include "tools/frames/AnchoredObjects.h"

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/FindEngine.h"
#include "common/StyleLists.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/ITextModel.h"
#include "host/styles/IStyles.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"

namespace {

// The radio group of the placements. ResetAnchorDialog passes its length as a literal 3, so a new
// entry has to change that call too.
constexpr WidgetID kPlacements[] = {kAnchorBeforeWidgetID, kAnchorAfterWidgetID, kAnchorReplaceWidgetID};

// The style chosen in a filter's drop-down while its check box is on; the invalid reference otherwise.
UIDRef ChosenFilterStyle(IPanelControlData* panel, const WidgetID& filter, const WidgetID& list)
{
    if (!IsWidgetChecked(panel, filter)) return UIDRef();
    const UID style = GetSelectedStyle(panel, list);
    IDataBase* db = GetDataBaseOrFront(nullptr);
    // The invalid reference means no restriction in the search, so a checked filter without a
    // valid style searches as if it were off.
    return db && style.IsValid() ? UIDRef(db, style) : UIDRef();
}

}  // namespace

UIDList GetSelectedLayoutItems() { return GetSelectedPageItems(kSelectedPageItems); }

int32 CopyItemIntoDatabase(const UIDRef& source, IDataBase* db, UIDRef* copy)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    if (!cmd || !data) return 1;
    // The target names the database alone, without an item in it. The reference of the copy is
    // known after processing, from the command's item list, which is why an empty list counts as a
    // failure.
    data->Set(cmd.get(), new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(source), UIDRef(db, kInvalidUID), 0);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess || cmd->GetItemList()->IsEmpty()) return 1;
    if (copy) *copy = cmd->GetItemList()->GetRef(0);
    return 0;
}

int32 FindMarkerRanges(const WideString& marker, const UIDRef& paragraphStyle, const UIDRef& characterStyle,
                       K2Vector<MarkerHit>& hits)
{
    if (marker.empty()) return 1;
    IPMUnknown* document = GetFrontDocument();
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!stories) return 1;
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        const UIDRef ref = stories->GetNthUserAccessibleStoryUID(i);
        InterfacePtr<ITextModel> story(ref, UseDefaultIID());
        if (!story) continue;
        // The marker as plain text, exactly as typed (case, kana and width count), in every kind of text.
        TextRangeList found;
        const TextRangeRecord whole(0, story->TotalLength());
        const int32 result = FindAllText(found, marker, story.get(), &whole, &paragraphStyle, &characterStyle, kTrue, kTrue,
                                         kTrue, kTrue, kTrue, kTrue, kFalse, kTrue, kTrue, kTrue);
        // The hits are stored before the result is tested, so those of a failed search are kept as
        // well. Their order, by story and then by position, is what AnchorCopiesAtHits relies on
        // when it walks backwards.
        for (const TextRangeRecord& r : found) hits.push_back(MarkerHit{ref.GetUID(), r.start, r.end});
        if (result != 0) return 1;
    }
    return 0;
}

int32 AnchorCopiesAtHits(const UIDRef& source, const K2Vector<MarkerHit>& hits, AnchorPlacement placement)
{
    IDataBase* db = GetDataBaseOrFront(nullptr);
    const auto n = static_cast<int32>(hits.size());
    RangeProgressBar bar(PMString("Creating"), 0, n - 1, kTrue);
    const WideString anchor(std::u32string(1, kTextChar_ObjectReplacementCharacter));
    for (int32 done = 0; done < n; ++done) {
        bar.SetPosition(done);
        if (bar.WasCancelled()) return 1;
        // Working from the last hit keeps the earlier positions valid, since each change moves
        // just the text behind it. With hits 1..3 and 4..6 in one story, the edit at 4..6 leaves
        // 1..3 where it was; the other way round, the second range would be off by the inserted
        // character.
        const MarkerHit& hit = hits[static_cast<std::size_t>(n - 1 - done)];
        InterfacePtr<ITextModel> story(db, hit.story, UseDefaultIID());
        InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
        // A hit whose story cannot be opened is passed over and the loop goes on, while a failed
        // copy or anchoring ends the run.
        if (!story || !commands || !db->IsValidUID(source.GetUID())) continue;
        UIDRef copy;
        if (CopyItemIntoDatabase(source, db, &copy) != 0) return 1;
        // Replacing inserts at the end of the marker, like placing after it, so the marker's own
        // range stays valid for the deletion below. For a hit 4..6 the anchor goes in at 6, two
        // characters are deleted from 4, and the anchor ends up at 4.
        const int32 at = placement == AnchorPlacement::kBefore ? hit.start : hit.end;
        InterfacePtr<ICommand> insert(commands->InsertCmd(at, anchor));
        if (insert) CmdUtils::ProcessCommand(insert.get());
        InterfacePtr<ICommand> anchorCmd(CmdUtils::CreateCommand(kAnchorObjectCmdBoss));
        InterfacePtr<ITextRangeData> range(anchorCmd.get(), UseDefaultIID());
        InterfacePtr<IUIDData> object(anchorCmd.get(), UseDefaultIID());
        if (!anchorCmd || !range || !object) return 1;
        // The position is that of the placeholder character just inserted. The command gets the
        // story through its item list and the copy through its UID data.
        range->Set(at, at);
        object->Set(copy);
        anchorCmd->SetItemList(UIDList(UIDRef(db, hit.story)));
        if (CmdUtils::ProcessCommand(anchorCmd.get()) != kSuccess) return 1;
        if (placement == AnchorPlacement::kReplace) {
            InterfacePtr<ICommand> remove(commands->DeleteCmd(hit.start, hit.end - hit.start));
            if (!remove || CmdUtils::ProcessCommand(remove.get()) != kSuccess) return 1;
        }
    }
    return 0;
}

int32 InsertAnchoredCopies(IPanelControlData* panel)
{
    const UIDList selected = GetSelectedLayoutItems();
    IControlView* box = panel ? panel->FindWidget(kAnchorMarkerWidgetID, 9999) : nullptr;
    // A missing marker box is an error, but an empty selection returns 0: there is nothing to do.
    // An empty marker also ends in 0, because the search then yields no hits.
    if (!box) return 1;
    if (selected.IsEmpty()) return 0;
    const WideString marker(GetWidgetText(panel, kAnchorMarkerWidgetID));
    const UIDRef paragraphStyle = ChosenFilterStyle(panel, kAnchorParaFilterWidgetID, kAnchorParaStyleWidgetID);
    const UIDRef characterStyle = ChosenFilterStyle(panel, kAnchorCharFilterWidgetID, kAnchorCharStyleWidgetID);
    // A failed search leaves the hits it found; with none nothing changes.
    K2Vector<MarkerHit> hits;
    FindMarkerRanges(marker, paragraphStyle, characterStyle, hits);
    // After is the fallback when neither of the two radios tested below is on, so the After radio
    // itself is not read.
    AnchorPlacement placement = AnchorPlacement::kAfter;
    if (IsWidgetChecked(panel, kAnchorBeforeWidgetID)) placement = AnchorPlacement::kBefore;
    if (IsWidgetChecked(panel, kAnchorReplaceWidgetID)) placement = AnchorPlacement::kReplace;
    return AnchorCopiesAtHits(selected.GetRef(0), hits, placement);
}

PMString AnchorSourceInfoText(const UIDRef& source)
{
    InterfacePtr<IObjectStyleRef> applied(source, UseDefaultIID());
    // An item without an object style reference gets kInvalidUID here; no style is found for it
    // and the text comes back empty.
    InterfacePtr<IStyleInfo> style(source.GetDataBase(), applied ? applied->GetObjectStyleUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(source, UseDefaultIID());
    if (!style || !geometry) return PMString();
    PMString text("应用样式：\r    ");
    // Whether the name is translatable is noted before it is translated, and the same answer later
    // decides whether the advice is added.
    PMString name = style->GetName();
    // Only the host's own styles have translatable names; for them a style of the user's own is advised.
    const bool builtIn = name.GetTranslatable();
    if (builtIn) name.Translate();
    text.Append(name);
    if (builtIn) text.Append(std::string_view("\r    (建议使用自定义对象样式）"));
    const PMRect bounds = geometry->GetPathBoundingBox();
    text.Append(std::string_view("\r大小："));
    // The size is a difference of edges, so the item's position does not matter: left 10 and right
    // 110.5 give a width of 100.5.
    text.AppendNumber(ToDouble(bounds.Right() - bounds.Left()), 2);
    text.Append(std::string_view("pt × "));
    text.AppendNumber(ToDouble(bounds.Bottom() - bounds.Top()), 2);
    text.Append(std::string_view("pt"));
    return text;
}

void ShowAnchorSourceInfo(IPanelControlData* panel)
{
    const UIDList selected = GetSelectedLayoutItems();
    if (selected.IsEmpty()) return;
    const PMString text = AnchorSourceInfoText(selected.GetRef(0));
    if (!text.empty()) SetWidgetText(panel, kAnchorInfoWidgetID, text);
}

void ResetAnchorDialog(IPanelControlData* panel)
{
    FillStyleDropDown(panel, kAnchorParaStyleWidgetID, kParaStyleGroupIID, kInvalidUID);
    FillStyleDropDown(panel, kAnchorCharStyleWidgetID, kCharStyleGroupIID, kInvalidUID);
    // The drop-downs are disabled to match the filters switched off below. ChosenFilterStyle looks
    // at the check box first, so a style left selected in a list has no effect while its filter is
    // off.
    DisableWidget(panel, kAnchorParaStyleWidgetID);
    DisableWidget(panel, kAnchorCharStyleWidgetID);
    UncheckWidget(panel, kAnchorParaFilterWidgetID, kFalse);
    UncheckWidget(panel, kAnchorCharFilterWidgetID, kFalse);
    SelectRadioInGroup(panel, kAnchorBeforeWidgetID, kPlacements, 3);
}
