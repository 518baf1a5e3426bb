#pragma once
// Building the index of the front document from the text that the Chinese index dialog's styles mark: one
// topic per marked text, nested up to four levels, with a sort key made of the reading dictionary's sort codes
// and a page reference at the text. The deepest level that is on is built first over every story, then each
// level above it down to level 1. Results: 0 for success, 1 for failure; the caller's command sequence
// ("Chinese Index") is rolled back on 1.
#include "common/TextRangeRecord.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/document/IIndex.h"

class IGlossbankData;
class IPanelControlData;
class IPageEntryOptions;
class ITextModel;

struct IndexLevelStyles {
    UID paragraphStyle;  // 0 when the level's paragraph-style check box is off
    UID characterStyle;  // 0 when its character-style check box is off
};

struct IndexLevelRecord {
    int16 level = 1;
    TextRangeRecord range;
};

// A level's page-reference options, from its widgets.
struct IndexLevelOptions {
    int32 typeEntry = 0;
    UID pageNumberStyle;
    UID rangeStyle;
    int32 count = 0;  // the count box's value truncated toward zero
};

int32 BuildChineseIndex(IPanelControlData* panel);
int32 BuildIndexLevel1(const IGlossbankData* dictionary, IPanelControlData* panel);
// The pass of level n (2 to 4), then the passes of the levels above it.
int32 BuildIndexLevels(int32 n, const IGlossbankData* dictionary, IPanelControlData* panel);
// Appends the story's records of each level, level by level, in the finders' order.
void CollectLevelRanges(ITextModel* story, const K2Vector<IndexLevelStyles>& levels, K2Vector<IndexLevelRecord>& records);
// The nearest record before `index` one level up; -1 when a record further up comes first or none does.
int32 FindParentLevelEntry(const K2Vector<IndexLevelRecord>& records, int32 index);
// The sort codes of a text's Chinese characters joined, other characters kept as they are and closed with ";"
// where a Chinese character follows; the last ";" dropped; empty for a text without Chinese characters.
void PinyinSortKey(const IGlossbankData* dictionary, const WideString& text, WideString* key);
// A topic of n levels with a new page entry; the page entry, or kInvalidUIDRef.
UIDRef CreateIndexTopic(const UIDRef& index, int16 n, const WideString* texts, const WideString* sortTexts);
// Type entries 1 to 8 set the host's page-range kinds 2, 3, 4, 5, 6, 7, 8, 0 with the style and count;
// any other entry leaves the page entry's default. The options' error code.
ErrorCode SetPageRangeType(IPageEntryOptions* options, int32 typeEntry, UID paragraphStyle, int32 count);
int32 InsertIndexPageReference(const UIDRef& pageEntry, const UIDRef& story, const TextRangeRecord& range);
int32 RunIndexEntryCommand(const UIDRef& pageEntry);
int32 CreateDocumentIndex(const UIDRef& workspace);
void InitIndexTopicKey(IndexTopicKey* key);
