#pragma once
// The tables of a scope and a table's place in its story. The collectors only append (a caller may run
// several on one list) and report nothing: what they cannot reach adds nothing. The range accessors return
// normalised ranges, {0, 0} when the table's story cannot be reached.
#include "common/TextRangeRecord.h"
#include "host/base/UIDRef.h"

class ITextModel;
class ITableModel;

// Every table of every story of the document, stories in story-list order, each story's in text order.
void CollectDocumentTables(UIDList* tables, const UIDRef& document);
void CollectStoryTables(UIDList* tables, const UIDRef& story);
// The table of the table selection; else the table whose cell holds the start of the text selection; else
// the tables anchored in the text selection, in text order.
void CollectSelectedTables(UIDList* tables);
// The range of the table's cell text, or of its anchor; `story` (if given) gets the story holding it.
TextRangeRecord GetTableTextRange(const UIDRef& table, UIDRef* story);
TextRangeRecord GetTableAnchorRange(const UIDRef& table, UIDRef* story);
// Inserts a U+FFFC at the text index and makes the page item the anchored object of that character; the new
// inline object (the item's parent) goes to `inlineObject`. 0, else 1 (the caller's sequence decides what
// stays).
int32 AnchorItemAtTextIndex(ITextModel* story, int32 at, const UIDRef& item, UIDRef* inlineObject);
// Deletes the inline object's anchor character where it is now, and the anchored item with it: the deletion's
// error code, 1 when the object has no anchor character or story.
int32 DeleteAnchoredItem(const UIDRef& inlineObject);
// Writes the value's 4 bytes under the key of the object's keyed data; an object without any is left alone.
void SetItemKeyedInt32(const UIDRef& object, int32 key, int32 value);
// Gives the table a paragraph of its own: a return after its anchor unless one is there, a return before it
// unless it starts the story or follows a return. 0, 1 for a missing table, or the insertion's error code.
int32 IsolateTableParagraph(ITextModel* story, ITableModel* table);
int32 IsolateTable(const UIDRef& table);
