#include "tools/frames/AnchoredObjects.h"

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ITextModel.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/RangeProgressBar.h"
#include "plugin/GalleywareID.h"

namespace {

constexpr WidgetID kPlacements[] = {kAnchorBeforeWidgetID, kAnchorAfterWidgetID, kAnchorReplaceWidgetID};

constexpr ClassID kParagraphStrand = kParaAttrStrandBoss;
constexpr ClassID kCharacterStrand = kCharAttrStrandBoss;

bool HasStyles(const ITextModel* story, const MarkerHit& hit, const UIDRef& paragraphStyle, const UIDRef& characterStyle)
{
    if (paragraphStyle.GetUID().IsValid() && story->GetStyleAt(hit.start, kParagraphStrand) != paragraphStyle.GetUID()) return false;
    if (!characterStyle.GetUID().IsValid()) return true;
    for (int32 i = hit.start; i < hit.end; ++i) {
        if (story->GetStyleAt(i, kCharacterStrand) != characterStyle.GetUID()) return false;
    }
    return true;
}

}  // namespace

UIDList GetSelectedLayoutItems() { return GetSelectedPageItems(kSelectedPageItems); }

int32 CopyItemIntoDatabase(const UIDRef& source, IDataBase* db, UIDRef* copy)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    if (!cmd || !data) return 1;
    data->Set(cmd.get(), new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(source), UIDRef(db, kInvalidUID), 0);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess || cmd->GetItemList()->IsEmpty()) return 1;
    if (copy) *copy = cmd->GetItemList()->GetRef(0);
    return 0;
}

int32 FindMarkerRanges(const WideString& marker, const UIDRef& paragraphStyle, const UIDRef& characterStyle,
                       K2Vector<MarkerHit>& hits)
{
    IPMUnknown* document = GetFrontDocument();
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!stories) return 1;
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        const UIDRef ref = stories->GetNthUserAccessibleStoryUID(i);
        InterfacePtr<ITextModel> story(ref, UseDefaultIID());
        if (!story) continue;
        TextRangeList found;
        FindTextOccurrences(story.get(), marker, found);
        for (const TextRangeRecord& r : found) {
            const MarkerHit hit{ref.GetUID(), r.start, r.end};
            if (HasStyles(story.get(), hit, paragraphStyle, characterStyle)) hits.push_back(hit);
        }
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
        const MarkerHit& hit = hits[static_cast<std::size_t>(n - 1 - done)];
        InterfacePtr<ITextModel> story(db, hit.story, UseDefaultIID());
        InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
        if (!story || !commands || !db->IsValidUID(source.GetUID())) continue;
        UIDRef copy;
        if (CopyItemIntoDatabase(source, db, &copy) != 0) return 1;
        const int32 at = placement == AnchorPlacement::kBefore ? hit.start : hit.end;
        InterfacePtr<ICommand> insert(commands->InsertCmd(at, anchor));
        if (insert) CmdUtils::ProcessCommand(insert.get());
        InterfacePtr<ICommand> anchorCmd(CmdUtils::CreateCommand(kAnchorObjectCmdBoss));
        InterfacePtr<ITextRangeData> range(anchorCmd.get(), UseDefaultIID());
        InterfacePtr<IUIDData> object(anchorCmd.get(), UseDefaultIID());
        if (!anchorCmd || !range || !object) return 1;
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
    if (!box) return 1;
    if (selected.IsEmpty()) return 0;
    const WideString marker(GetWidgetText(panel, kAnchorMarkerWidgetID));
    // The style filters come with the document's style lists; until the drop-downs list styles, a filter
    // switched on has no style to ask for and lets every occurrence through.
    const UIDRef noStyle;
    K2Vector<MarkerHit> hits;
    FindMarkerRanges(marker, noStyle, noStyle, hits);
    AnchorPlacement placement = AnchorPlacement::kAfter;
    if (IsWidgetChecked(panel, kAnchorBeforeWidgetID)) placement = AnchorPlacement::kBefore;
    if (IsWidgetChecked(panel, kAnchorReplaceWidgetID)) placement = AnchorPlacement::kReplace;
    return AnchorCopiesAtHits(selected.GetRef(0), hits, placement);
}

void ShowAnchorSourceInfo(IPanelControlData* panel)
{
    // The information names the source's object style; object styles come with the document's style lists,
    // and without them the text stays as the dialog declares it.
    (void)panel;
}

void ResetAnchorDialog(IPanelControlData* panel)
{
    DisableWidget(panel, kAnchorParaStyleWidgetID);
    DisableWidget(panel, kAnchorCharStyleWidgetID);
    UncheckWidget(panel, kAnchorParaFilterWidgetID, kFalse);
    UncheckWidget(panel, kAnchorCharFilterWidgetID, kFalse);
    SelectRadioInGroup(panel, kAnchorBeforeWidgetID, kPlacements, 3);
}
