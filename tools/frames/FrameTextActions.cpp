/*
 * Removes paragraph white space and isolates tables in the stories the selection points at, and
 * offers the frame width fit and the PDF export as tool functions. ClearSelectedStories tries
 * selected page items, then a text selection, then a table, and takes the whole front document
 * only when all three are empty. Results travel up as 0 or 1, and the first failing edit stops the
 * pass without undoing the edits before it.
 */
#include "tools/frames/FrameTextActions.h"

#include "common/DocumentHelpers.h"
#include "common/TableHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ITextModel.h"
#include "tools/frames/ClearSpace.h"
#include "tools/frames/FrameWidth.h"
#include "tools/frames/PdfExport.h"

namespace {

int32 ClearStory(ITextModel* story)
{
    if (ClearParagraphWhiteSpace(story) != 0) return 1;
    return IsolateStoryTables(story) != 0 ? 1 : 0;
}

int32 ClearDocumentStories(IPMUnknown* document)
{
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!stories) return 1;
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> story(stories->GetNthUserAccessibleStoryUID(i), UseDefaultIID());
        if (!story) continue;
        if (ClearParagraphWhiteSpace(story.get()) != 0) return 1;
        // Measured after the white space pass, so the range covers the story as that pass left it;
        // a negative length counts as 0.
        const int32 length = std::max<int32>(0, story->TotalLength());
        if (DeleteCharInRange(story.get(), 0, length, 0xFEFF) != 0) return 1;
        if (IsolateStoryTables(story.get()) != 0) return 1;
    }
    return 0;
}

int32 ClearSelectedStories()
{
    IPMUnknown* document = GetFrontDocument();
    if (!document) return 1;
    const UIDList items = GetSelectedPageItems(kSelectedPageItems);
    // Once page items are selected the choice is final: items that yield no story give 0 and do
    // not fall through to the whole document.
    if (!items.IsEmpty()) {
        UIDList stories(items.GetDataBase());
        CollectStoriesOfFrames(items, stories);
        for (int32 i = 0; i < stories.Length(); ++i) {
            InterfacePtr<ITextModel> story(stories.GetRef(i), UseDefaultIID());
            if (!story) continue;
            if (ClearStory(story.get()) != 0) return 1;
        }
        return 0;
    }
    const UIDList text = GetSelectedPageItems(kSelectedText);
    if (!text.IsEmpty()) {
        InterfacePtr<ITextModel> story(text.GetRef(0), UseDefaultIID());
        return story ? ClearStory(story.get()) : 1;
    }
    const UIDList table = GetSelectedPageItems(kSelectedTable);
    if (!table.IsEmpty()) {
        // The table's text container names the story that holds it.
        UIDRef storyRef;
        GetTableTextRange(table.GetRef(0), &storyRef);
        InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
        return story ? ClearStory(story.get()) : 1;
    }
    return ClearDocumentStories(document);
}

}  // namespace

void CollectStoriesOfFrames(const UIDList& items, UIDList& stories) { CollectSelectedStories(items, stories); }

int32 ClearParagraphSpace() { return ClearSelectedStories(); }

int32 ClearSpaceInSelection() { return ClearSelectedStories(); }

int32 FitFramesWidth()
{
    const UIDList items = GetSelectedPageItems(kSelectedPageItems);
    // Stops at the first frame that fails; an empty selection skips the loop and gives 0.
    for (int32 i = 0; i < items.Length(); ++i) {
        if (FitTextFrameWidth(items.GetRef(i)) != 0) return 1;
    }
    return 0;
}

int32 ExportDocumentPdfFromToolList()
{
    ExportDocumentPdf();
    return 0;
}
