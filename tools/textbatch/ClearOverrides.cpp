/*
 * Removes local formatting by applying the style an element already carries once more, or for
 * tables by a dedicated clearing command. RunClearOverrideGroups takes the switched-on groups
 * through abortable command sequences and hands each to ClearGroupOverrides, which picks the
 * group's operation. The text and table groups go through EachStory and a per-story function,
 * while the object group first gathers page items into one flat list. A 1 from a helper passes
 * straight up and makes the run roll its sequence back.
 */
#include "tools/textbatch/ClearOverrides.h"

#include <functional>
#include <set>

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/StyleLists.h"
#include "common/TextHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ISpread.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"
#include "host/styles/IStyles.h"
#include "host/ui/RangeProgressBar.h"

namespace {

// The front document (borrowed) from the layout utilities; null without one.
IDocument* FrontDocument()
{
    Utils<ILayoutUtils> layout;
    return layout ? layout->GetFrontDocument() : nullptr;
}

// The text and table groups: the per-story call over every story of the front document.
int32 EachStory(const UIDList& styles, const char* title, const std::function<int32(ITextModel*)>& perStory)
{
    // An empty list ends here with success, before a document is looked for, so a group switched
    // on without ticked styles does not fail the run.
    if (styles.IsEmpty()) return 0;
    IDocument* document = FrontDocument();
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!stories) return 1;
    RangeProgressBar bar(PMString(title), 0, stories->GetAllTextModelCount(), kTrue);
    for (int32 i = 0; i < stories->GetAllTextModelCount(); ++i) {
        bar.SetPosition(i);
        // A cancel gives the same 1 as a failure, so the run undoes the stories already done along
        // with the rest of the sequence.
        if (bar.WasCancelled()) return 1;
        const UIDRef story = stories->GetNthTextModelUID(i);
        InterfacePtr<ITextModel> model(story.GetDataBase() ? InterfacePtr<ITextModel>(story, UseDefaultIID()) : InterfacePtr<ITextModel>());
        if (model && perStory(model.get()) != 0) return 1;
    }
    return 0;
}

// The items of the front document's spreads (or master spreads) into the list.
void CollectSpreadsInto(IDataBase* db, const std::vector<UID>& spreads, UIDList* items)
{
    for (UID uid : spreads) {
        InterfacePtr<ISpread> spread(db, uid, UseDefaultIID());
        if (spread) CollectSpreadItems(spread.get(), items);
    }
}

}  // namespace

// Steps from run to run instead of character to character: GetStyleUID names the style at p and
// sets count to how many characters from p on share it. In a story of 10 characters with runs of 4
// and 6, p goes 0, 4, 10 and the loop ends after two lookups.
int32 ClearTextOverrides(ITextModel* story, const UIDList& styles, ClassID strand)
{
    if (!story || styles.IsEmpty()) return 0;
    InterfacePtr<IAttributeStrand> runs(static_cast<IAttributeStrand*>(story->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
    if (!runs) return 1;
    const int32 length = story->TotalLength();
    for (int32 p = 0; p < length;) {
        int32 count = 0;
        const UID style = runs->GetStyleUID(p, &count);
        // A count of 0 would leave p where it is and loop for ever, so it ends the story as a
        // failure.
        if (count <= 0) return 1;
        if (styles.Contains(style)) {
            const TextRangeRecord run(p, p + count);
            if (ApplyStyleToRange(story, &style, &run, strand) != kSuccess) return 1;
        }
        p += count;
    }
    return 0;
}

// Sends one command per matching table, with a range spanning the whole grid: a table of 3 rows
// and 4 columns gets the area 0, 0, 3, 4, whose last two numbers lie one past the last row 2 and
// the last column 3.
int32 ClearTableStyleOverrides(ITextModel* story, const UIDList& styles)
{
    if (!story || styles.IsEmpty()) return 0;
    InterfacePtr<ITableList> tables(story, UseDefaultIID());
    if (!tables) return 1;
    IDataBase* db = story->GetStoryRef().GetDataBase();
    for (int32 i = 0; i < tables->GetModelCount(); ++i) {
        InterfacePtr<ITableModel> model(db, tables->GetNthModelUID(i), UseDefaultIID());
        InterfacePtr<ITableStyleAccess> access(model.get(), UseDefaultIID());
        if (!model || !access || !styles.Contains(access->GetTableStyle())) continue;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kClearTableOverridesCmdBoss));
        InterfacePtr<ITableCellRangeData> range(cmd.get(), UseDefaultIID());
        if (!cmd || !range) continue;
        cmd->SetItemList(UIDList(GetUIDRef(model.get())));
        range->Set(GridArea{0, 0, model->GetTotalRows().count, model->GetTotalCols().count});
        if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
    }
    return 0;
}

int32 ClearCellStyleOverrides(ITextModel* story, const UIDList& styles)
{
    if (!story || styles.IsEmpty()) return 0;
    InterfacePtr<ITableList> tables(story, UseDefaultIID());
    if (!tables) return 1;
    IDataBase* db = story->GetStoryRef().GetDataBase();
    for (int32 i = 0; i < tables->GetModelCount(); ++i) {
        InterfacePtr<ITableModel> model(db, tables->GetNthModelUID(i), UseDefaultIID());
        InterfacePtr<ITableStyleAccess> access(model.get(), UseDefaultIID());
        if (!model || !access) continue;
        // Each cell once, however many grid positions it covers.
        std::set<std::pair<int32, int32>> handled;
        for (int32 row = 0; row < model->GetTotalRows().count; ++row) {
            for (int32 col = 0; col < model->GetTotalCols().count; ++col) {
                const UID style = access->GetCellStyle({row, col});
                const GridArea area = model->GetCellArea({row, col});
                // A merged cell reports the same area from each position it covers, so its
                // top-left corner serves as the key: for one over rows 0 to 1 and columns 0 to 1,
                // position 0,0 inserts the key 0,0 and the other three find it taken. The style is
                // tested first, so positions of other styles do not enter the set.
                if (!styles.Contains(style) || !handled.insert({area.topRow, area.leftCol}).second) continue;
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyCellStyleCmdBoss));
                InterfacePtr<IBoolData> clear(cmd.get(), UseDefaultIID());
                InterfacePtr<ITableCellRangeData> range(cmd.get(), UseDefaultIID());
                InterfacePtr<IUIDData> uid(cmd.get(), UseDefaultIID());
                if (!cmd || !clear || !range || !uid) continue;
                cmd->SetItemList(UIDList(GetUIDRef(model.get())));
                clear->Set(kTrue);
                range->Set(area);
                uid->Set(UIDRef(db, style));
                if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
            }
        }
    }
    return 0;
}

int32 ClearParagraphOverrides(const UIDList& styles)
{
    return EachStory(styles, "Paragraphy Style", [&](ITextModel* story) { return ClearTextOverrides(story, styles, kParaAttrStrandBoss); });
}

int32 ClearCharacterOverrides(const UIDList& styles)
{
    return EachStory(styles, "Char Style", [&](ITextModel* story) { return ClearTextOverrides(story, styles, kCharAttrStrandBoss); });
}

int32 ClearTableOverrides(const UIDList& styles)
{
    return EachStory(styles, "Table Style", [&](ITextModel* story) { return ClearTableStyleOverrides(story, styles); });
}

int32 ClearCellOverrides(const UIDList& styles)
{
    return EachStory(styles, "Cell Style", [&](ITextModel* story) { return ClearCellStyleOverrides(story, styles); });
}

void CollectSpreadItems(ISpread* spread, UIDList* items)
{
    if (!spread || !items) return;
    IDataBase* db = GetDataBase(spread);
    for (int32 page = 0; page < spread->GetNumPages(); ++page) {
        UIDList onPage(db);
        spread->GetItemsOnPage(page, &onPage, kFalse, kTrue, kTrue);
        items->Append(onPage);
    }
}

// Reads the owned-item strand of each story over its whole length, which is where anchored objects
// are recorded. Stories without a model or strand are passed over, and the caller learns of no
// failure.
void CollectStoryItems(UIDList* items)
{
    InterfacePtr<IStoryList> stories(FrontDocument(), UseDefaultIID());
    if (!stories || !items) return;
    IDataBase* db = GetDataBaseOrFront(nullptr);
    for (int32 i = 0; i < stories->GetAllTextModelCount(); ++i) {
        InterfacePtr<ITextModel> story(stories->GetNthTextModelUID(i), UseDefaultIID());
        if (!story) continue;
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        if (!owned) continue;
        UIDList anchored(db);
        owned->GetOwnedUIDs(0, story->TotalLength(), &anchored, 0);
        items->Append(anchored);
    }
}

// Gathers first and applies afterwards, so that the progress bar knows its total and the spreads
// are not walked while their items change. Without a front document, workspace or spread lists it
// gives 1 even for an empty style list, where the other groups give 0.
int32 ClearObjectStyleOverrides(const UIDList& styles)
{
    IDocument* document = FrontDocument();
    if (!document) return 1;
    InterfacePtr<IWorkspace> workspace(document->GetDocWorkSpace(), UseDefaultIID());
    if (!workspace) return 1;
    IDataBase* db = document->GetDocDataBase();
    UIDList items(db);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    if (!spreads || !masters) return 1;
    std::vector<UID> spreadUIDs, masterUIDs;
    for (int32 i = 0; i < spreads->GetSpreadCount(); ++i) spreadUIDs.push_back(spreads->GetNthSpreadUID(i));
    for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i) masterUIDs.push_back(masters->GetNthMasterSpreadUID(i));
    CollectSpreadsInto(db, spreadUIDs, &items);
    CollectSpreadsInto(db, masterUIDs, &items);
    CollectStoryItems(&items);
    UIDList all(db);
    CollectItemsWithDescendants(items, &all);
    RangeProgressBar bar(PMString("Object Style"), 0, all.Length(), kTrue);
    for (int32 i = 0; i < all.Length(); ++i) {
        bar.SetPosition(i);
        if (bar.WasCancelled()) return 1;
        InterfacePtr<IObjectStyleRef> applied(all.GetRef(i), UseDefaultIID());
        if (!applied) continue;
        const UID style = applied->GetObjectStyleUID();
        // One item per call, because each is given back its own style rather than a common one.
        if (styles.Contains(style) && ApplyObjectStyle(UIDList(all.GetRef(i)), style) != 0) return 1;
    }
    return 0;
}

int32 ClearGroupOverrides(OverrideGroup group, const UIDList& styles)
{
    switch (group) {
    case OverrideGroup::kParagraph: return ClearParagraphOverrides(styles);
    case OverrideGroup::kCharacter: return ClearCharacterOverrides(styles);
    case OverrideGroup::kTable: return ClearTableOverrides(styles);
    case OverrideGroup::kCell: return ClearCellOverrides(styles);
    case OverrideGroup::kObject: return ClearObjectStyleOverrides(styles);
    }
    // Reached by a value outside the enumeration, which then counts as a failed group.
    return 1;
}

// Index and enumeration value must agree, since g is cast straight to OverrideGroup. With
// paragraph, character and table switched on and character failing, paragraph's work is undone too
// and table runs alone in the second sequence. An entry that holds no list is skipped, while one
// with an empty list is still run.
void RunClearOverrideGroups(const std::optional<UIDList> (&groups)[kOverrideGroupCount])
{
    // The mark is taken right after the sequence opens and before the identity transform, so a
    // rollback to it takes the transform back as well; that is why a new sequence applies it
    // again.
    auto begin = [](SequenceMark& mark) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        mark = CmdUtils::SetSequenceMark(seq);
        if (seq) seq->SetName(PMString(kClearOverrideSequence));
        ApplyIdentityTransformToFirstSpread();
        return seq;
    };
    SequenceMark mark;
    IAbortableCmdSeq* seq = begin(mark);
    if (!seq) return;
    for (int32 g = 0; g < kOverrideGroupCount; ++g) {
        if (!groups[g]) continue;
        if (ClearGroupOverrides(static_cast<OverrideGroup>(g), *groups[g]) == 0) continue;
        // The failed group and those run before it in this sequence are undone; the rest run in a new one.
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::RollBackCommandSequence(seq, mark);
        seq = begin(mark);
        if (!seq) return;
    }
    CmdUtils::EndCommandSequence(seq);
}
