/*
 * Deletes unwanted characters from story text and finds the stories to work on. White-space
 * trimming gathers its ranges over the untouched text, deletes them from the last to the first,
 * and then hands the story to the removal of empty paragraphs, which can also be called by itself.
 * Working from the end keeps earlier positions valid; the single-character delete runs forward
 * instead and corrects its end bound as the text shrinks. A failure part way leaves the edits
 * already made in the story.
 */
#include "tools/frames/ClearSpace.h"

#include <set>
#include <vector>

#include "common/PageItemCommands.h"
#include "common/TableHelpers.h"
#include "common/TextHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"

bool IsClearSpaceWhiteSpace(UTF32TextChar ch)
{
    // The carriage return 0x000D is not in the set, so a scan over white space stops at a
    // paragraph's closing return.
    const std::uint32_t c = ch.GetValue();
    switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x0020:
    case 0x00A0:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2001 && c <= 0x200B;
    }
}

void CollectParagraphTrimRanges(const ITextModel* story, const TextRangeRecord& paragraph, TextRangeList& deletions)
{
    const int32 a = paragraph.start, b = paragraph.end;
    // A paragraph of one character or none has nothing to trim in front of its last character.
    if (!story || b <= a + 1) return;
    int32 i = 0;
    while (a + i < b && IsClearSpaceWhiteSpace(story->GetChar(a + i))) ++i;
    // Only the last character is not white space, so everything before it goes in one range. With
    // a = 10 and two spaces before the return, b is 13, i is 2 and the range is [10, 12).
    if (a + i == b - 1) {
        deletions.push_back(TextRangeRecord(a, b - 1));
        return;
    }
    if (i > 0) deletions.push_back(TextRangeRecord(a, a + i));
    if (a + i >= b) return;  // every character, the last one too, is white space: deleted whole above
    // The backward scan starts at b - 2, so the last character stays whatever it is. For two
    // spaces, "ab", a space and a return from a = 10, b is 16: the leading range is [10, 12), j
    // becomes 1 and the trailing range is [14, 15).
    int32 j = 0;
    while (b - 2 - j >= a + i && IsClearSpaceWhiteSpace(story->GetChar(b - 2 - j))) ++j;
    if (j > 0) deletions.push_back(TextRangeRecord(b - 1 - j, b - 1));
}

int32 ClearParagraphWhiteSpace(ITextModel* story)
{
    if (!story) return 1;
    TextRangeList paragraphs;
    const TextRangeRecord whole(0, std::max<int32>(0, story->TotalLength()));
    CollectParagraphRanges(story, &whole, paragraphs);
    TextRangeList deletions;
    for (const TextRangeRecord& p : paragraphs) CollectParagraphTrimRanges(story, p, deletions);
    // The ranges are in text order and were measured before any edit. Deleting the last one first
    // keeps the start positions of the others right.
    for (auto it = deletions.rbegin(); it != deletions.rend(); ++it) {
        if (it->IsEmpty()) continue;
        if (story->Delete(it->start, it->Length()) != kSuccess) return 1;
    }
    // This has to follow the trimming, because a paragraph that held only white space becomes
    // empty through it.
    return RemoveEmptyParagraphs(story);
}

int32 RemoveEmptyParagraphs(ITextModel* story)
{
    if (!story) return 1;
    InterfacePtr<ITextParagraphs> paragraphs(story, UseDefaultIID());
    if (!paragraphs) return 0;
    int32 threadStart = 0, threadEnd = 0;
    // The walk begins with the thread that holds the story's last character and moves back one
    // thread at a time.
    if (!story->GetStoryThreadRange(story->TotalLength() - 1, &threadStart, &threadEnd)) return 0;
    while (true) {
        const int32 first = threadStart;
        // A thread of one character holds just its closing return, which has to stay.
        if (threadEnd - threadStart >= 2) {
            for (int32 i = threadEnd - 1; i >= first; --i) {
                if (story->GetChar(i) != kTextChar_CR) continue;
                int32 length = 0;
                // A return that is itself the start of its paragraph has no text before it, so
                // that paragraph is empty.
                if (paragraphs->GetParagraphStart(i, &length, kFalse, kTrue) != i) continue;
                int32 s = 0, e = 0;
                // Earlier deletions have shortened the thread, so its range is read again. Once a
                // single character is left, nothing more is removed.
                story->GetStoryThreadRange(i, &s, &e);
                if (e - s < 2) continue;
                // The thread's closing return cannot go; when it ends an empty paragraph, the return before it
                // goes in its place, which leaves the same text.
                const int32 at = i == e - 1 && i > s && story->GetChar(i - 1) == kTextChar_CR ? i - 1 : i;
                // In a thread "a", return, return at 0 to 2, i = 2 is the closing return, so
                // position 1 is deleted. The next step finds the closing return at 1, whose
                // paragraph starts at 0, and keeps it.
                if (story->Delete(at, 1) != kSuccess) return 1;
            }
        }
        if (first <= 0) break;
        // The position just before this thread belongs to the previous one. Deletions at or after
        // `first` have not moved it.
        if (!story->GetStoryThreadRange(first - 1, &threadStart, &threadEnd)) break;
    }
    return 0;
}

int32 IsolateStoryTables(ITextModel* story)
{
    if (!story) return 1;
    InterfacePtr<ITableList> list(story, UseDefaultIID());
    if (!list) return 1;
    IDataBase* db = story->GetStoryRef().GetDataBase();
    // From the last table to the first: the returns given to a table leave the anchors before it in place.
    for (int32 i = list->GetModelCount() - 1; i >= 0; --i) {
        InterfacePtr<ITableModel> table(db, list->GetNthModelUID(i), UseDefaultIID());
        if (!table || IsolateTableParagraph(story, table.get()) != 0) return 1;
    }
    return 0;
}

int32 DeleteCharInRange(ITextModel* story, int32 start, int32 end, UTF32TextChar c)
{
    if (!story) return 1;
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (!commands) return 1;
    // A negative start is raised to 0; the end is used as given.
    for (int32 i = std::max<int32>(start, 0); i < end;) {
        if (story->GetChar(i) != c) {
            ++i;
            continue;
        }
        InterfacePtr<ICommand> cmd(commands->DeleteCmd(i, 1));
        if (!cmd || CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
        // The next character has moved into position i, so i stays and the end drops by one.
        // Removing "-" from "a--b" over [0, 4) deletes twice at i = 1, with the end going to 3 and
        // then 2.
        --end;
    }
    return 0;
}

void CollectSelectedStories(const UIDList& items, UIDList& stories)
{
    IDataBase* db = items.GetDataBase();
    Utils<IPageItemTypeUtils> types;
    if (!db || !types) return;
    std::set<uint32> seen;
    // Stories already in the caller's list count as seen, so repeated calls can add to one list
    // without duplicates.
    for (UID s : stories) seen.insert(s.Get());
    std::vector<UID> stack;
    auto examine = [&](UID uid) {
        const UIDRef item(db, uid);
        if (types->IsTextFrame(item)) {
            const UIDRef story = GetFrameStoryRange(item, nullptr, nullptr);
            if (story.GetUID().IsValid() && seen.insert(story.GetUID().Get()).second) stories.Append(story.GetUID());
        }
        // This test is separate from the text frame test, so an item that passes both gives its
        // story and is searched inside too. The explicit stack replaces recursion for nested
        // groups.
        if (types->IsGroup(item) || types->IsGraphicFrameWithContent(item)) stack.push_back(uid);
    };
    for (UID uid : items) examine(uid);
    while (!stack.empty()) {
        const UID uid = stack.back();
        stack.pop_back();
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        if (!hierarchy) continue;
        for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) examine(hierarchy->GetChildUID(i));
    }
}
