/*
 * Finds tables in a document, a story or the selection, gives the text ranges they occupy, and
 * edits the text around anchors. The collectors append table UIDs to the caller's list without
 * clearing it or looking for duplicates. An anchored object is tied to a character of its story,
 * so anchoring starts by inserting one, deleting removes it, and isolating a table inserts returns
 * beside its anchor.
 */
#include "common/TableHelpers.h"

#include "common/DocumentHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/DocumentIDs.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/IKeyValueData.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"

void CollectDocumentTables(UIDList* tables, const UIDRef& document)
{
    if (!tables || !document.GetDataBase()) return;
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!stories) return;
    // The stories' tables are appended one story after the other, in the order of the story list.
    for (int32 i = 0; i < stories->GetAllTextModelCount(); ++i) CollectStoryTables(tables, stories->GetNthTextModelUID(i));
}

void CollectStoryTables(UIDList* tables, const UIDRef& story)
{
    if (!tables || !story.GetDataBase() || !story.GetUID().IsValid()) return;
    InterfacePtr<ITableList> list(story, UseDefaultIID());
    if (!list) return;
    for (int32 i = 0; i < list->GetModelCount(); ++i) tables->Append(list->GetNthModelUID(i));
}

// Tries three sources in turn and stops at the first that applies: tables selected as such, the
// table whose text holds the start of the selection, and the tables anchored within the selected
// text. The second goes before the third, so a selection inside a cell yields the table around it.
void CollectSelectedTables(UIDList* tables)
{
    if (!tables) return;
    const UIDList selected = GetSelectedPageItems(kSelectedTable);
    if (!selected.IsEmpty()) {
        tables->Append(selected);
        return;
    }
    UIDRef storyRef;
    const TextRangeRecord range = GetSelectedTextRange(&storyRef);
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!story) return;
    int32 threadStart = 0, threadEnd = 0;
    UID owner;
    if (story->GetStoryThreadRange(range.start, &threadStart, &threadEnd, &owner)) {
        // A thread's owner need not be a table; only one with a table model is taken, otherwise
        // the search goes on to the anchors.
        InterfacePtr<ITableModel> model(UIDRef(storyRef.GetDataBase(), owner), UseDefaultIID());
        if (model) {
            tables->Append(owner);
            return;
        }
    }
    InterfacePtr<ITableList> list(storyRef, UseDefaultIID());
    if (!list) return;
    // An insertion point has start equal to end, so this loop adds nothing for it.
    for (int32 i = range.start; i < range.end; ++i) {
        const UID table = list->GetTableAnchoredAt(i);
        if (table.IsValid()) tables->Append(table);
    }
}

// The range of the table's own text, as opposed to its anchor: a start of 120 and a span of 40
// give [120, 160). `story` is written only once the text model is found; on failure it keeps its
// value.
TextRangeRecord GetTableTextRange(const UIDRef& table, UIDRef* story)
{
    if (!table.GetDataBase()) return {};
    InterfacePtr<ITableTextContainer> container(table, UseDefaultIID());
    if (!container) return {};
    InterfacePtr<ITextModel> text(container->QueryTextModel());
    if (!text) return {};
    if (story) *story = text->GetStoryRef();
    const int32 start = container->GetTextStart();
    return TextRangeRecord(start, start + container->GetTextSpan());
}

TextRangeRecord GetTableAnchorRange(const UIDRef& table, UIDRef* story)
{
    if (!table.GetDataBase()) return {};
    InterfacePtr<ITableAnchor> anchor(table, UseDefaultIID());
    // A negative index means there is no anchor position, so the result is the empty default and
    // `story` stays as it was.
    if (!anchor || !anchor->GetStoryRef().IsValid() || anchor->GetAnchorTextIndex() < 0) return {};
    if (story) *story = anchor->GetStoryRef();
    const int32 start = anchor->GetAnchorTextIndex();
    return TextRangeRecord(start, start + anchor->GetAnchorSpan());
}

int32 AnchorItemAtTextIndex(ITextModel* story, int32 at, const UIDRef& item, UIDRef* inlineObject)
{
    if (!story) return 1;
    const WideString anchor(std::u32string(1, kTextChar_ObjectReplacementCharacter));
    // The object replacement character goes in first, since the command then anchors the item at
    // that index.
    if (story->Insert(at, &anchor) != kSuccess) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAnchorObjectCmdBoss));
    InterfacePtr<ITextRangeData> range(cmd.get(), UseDefaultIID());
    InterfacePtr<IUIDData> object(cmd.get(), UseDefaultIID());
    if (!cmd || !range || !object) return 1;
    range->Set(at, at);
    object->Set(item);
    cmd->SetItemList(UIDList(story->GetStoryRef()));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    // Read after the command, because the parent wanted is the inline object that holds the item
    // once it is anchored.
    const UID parent = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    if (!parent.IsValid()) return 1;
    if (inlineObject) *inlineObject = UIDRef(item.GetDataBase(), parent);
    return 0;
}

// Takes the inline object, such as AnchorItemAtTextIndex reports, not the item inside it. Deleting
// the single character at its text index is what removes it; the result is the story's error code.
int32 DeleteAnchoredItem(const UIDRef& inlineObject)
{
    InterfacePtr<IInlineObject> anchored(inlineObject, UseDefaultIID());
    if (!anchored) return 1;
    InterfacePtr<ITextModel> story(anchored->QueryTextModel());
    const int32 at = anchored->GetTextIndex();
    if (!story || at < 0) return 1;
    return story->Delete(at, 1);
}

void SetItemKeyedInt32(const UIDRef& object, int32 key, int32 value)
{
    InterfacePtr<IKeyValueData> keyed(object, UseDefaultIID());
    if (!keyed) return;
    // The value is handed over as raw bytes with its size, so whoever reads the key must expect an
    // int32.
    keyed->SetValue(key, &value, static_cast<int32>(sizeof value));
}

// Puts the table's anchor in a paragraph of its own, adding only the returns that are missing, so
// a second call changes nothing. With an anchor at 5 of span 1 and no returns around it, one goes
// in at 6 and one at 5, which moves the anchor to 6. Positions read before the call may therefore
// be out of date after it.
int32 IsolateTableParagraph(ITextModel* story, ITableModel* table)
{
    if (!story || !table) return 1;
    InterfacePtr<ITableAnchor> anchor(table, UseDefaultIID());
    if (!anchor) return 1;
    const int32 start = anchor->GetAnchorTextIndex();
    if (start < 0) return 1;
    const int32 end = start + anchor->GetAnchorSpan();
    const WideString cr(std::u32string(1, U'\r'));
    // The return after the anchor goes in first, so that `start` stays valid for the one before it.
    if (*TextIterator(story, end) != kTextChar_CR) {
        const ErrorCode result = story->Insert(end, &cr);
        if (result != kSuccess) return result;
    }
    // At the story's start nothing precedes the anchor, and the test below would read index -1.
    if (start == 0) return 0;
    if (*TextIterator(story, start - 1) == kTextChar_CR) return 0;
    return story->Insert(start, &cr);
}

// Gets the story from the table's text container, for callers that hold only the table's
// reference; 1 if a piece is missing.
int32 IsolateTable(const UIDRef& table)
{
    InterfacePtr<ITableTextContainer> container(table, UseDefaultIID());
    if (!container) return 1;
    InterfacePtr<ITextModel> story(container->QueryTextModel());
    if (!story) return 1;
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) return 1;
    return IsolateTableParagraph(story.get(), model.get());
}
