#include "common/TextHelpers.h"

#include <algorithm>

#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITable.h"
#include "host/document/ISpread.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"

WideString GetTextOfRange(const ITextModel* story, int32 start, int32 count)
{
    WideString text;
    if (!story) return text;
    for (int32 k = 0; k < count; ++k) {
        TextIterator it(story, start + k);
        if (!it.IsNull()) text.Append(*it);
    }
    return text;
}

WideString GetTextOfRangeData(const ITextModel* story, const TextRangeRecord* range)
{
    if (!range) return {};
    return GetTextOfRange(story, range->start, range->end - range->start);
}

void FindTextOccurrences(const ITextModel* story, const WideString& needle, TextRangeList& list)
{
    const int32 n = needle.CharCount();
    if (!story || n < 1) return;
    const int32 limit = story->TotalLength() - n;
    for (int32 i = 0; i < limit;) {
        if (GetTextOfRange(story, i, n) == needle) {
            list.push_back(TextRangeRecord(i, i + n, 0));
            i += n;
        } else {
            ++i;
        }
    }
}

void CollectParagraphRanges(const ITextModel* story, const TextRangeRecord* range, TextRangeList& list)
{
    if (!story || !range) return;
    InterfacePtr<ITextParagraphs> paragraphs(story, UseDefaultIID());
    if (!paragraphs) return;
    int32 a = range->start;
    do {
        int32 length = 0;
        const int32 start = paragraphs->GetParagraphStart(a, &length, kFalse, kTrue);
        if (start < 0 || length <= 0) break;  // outside the text: the walk ends
        list.push_back(TextRangeRecord(start, start + length, 0));
        a = start + length;
    } while (a < range->end);
}

int32 InsertTextInFrame(const UIDRef& frame, int32 offset, const WideString& text)
{
    if (!frame.GetDataBase()) return 1;
    InterfacePtr<IGraphicFrameData> graphic(frame, UseDefaultIID());
    if (!graphic) return 1;
    InterfacePtr<ITextFrameColumn> column(graphic->QueryTextFrame());
    if (!column) return 1;
    InterfacePtr<ITextModel> story(column->QueryTextModel());
    if (!story) return 1;
    const int32 start = column->TextStart();
    const int32 count = column->TextSpan();
    int32 position = start;
    if (count > 0) {
        position = offset >= 0 && offset < count ? start + offset : start + count - 1;
    } else {
        // A frame that shows nothing: where its text would begin, which is never past the final return.
        position = std::min(start, story->GetPrimaryStoryThreadSpan() - 1);
    }
    return story->Insert(position, &text, 0);
}

int32 ApplyStyleToRange(ITextModel* story, const UID* style, const TextRangeRecord* range, ClassID strand)
{
    if (!story || !style || !range) return kInvalidParameterError;
    return story->ApplyStyle(range->start, range->end - range->start, *style, strand, kTrue, kTrue);
}

bool16 IsStoryOnMasterSpread(const UIDRef& story)
{
    Utils<ITextUtils> text;
    if (!text) return kFalse;
    const UIDRef item = text->GetStoryPageItem(story);
    if (!item.GetDataBase()) return kFalse;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (!hierarchy) return kFalse;
    InterfacePtr<IMasterSpread> master(item.GetDataBase(), hierarchy->GetSpreadUID(), UseDefaultIID());
    return master ? kTrue : kFalse;
}

bool16 IsVerticalStory(const ITextModel* story)
{
    InterfacePtr<IVerticalStory> vertical(story, UseDefaultIID());
    return vertical && vertical->IsVertical() ? kTrue : kFalse;
}

WideString GetThreadTextWithoutEnd(const ITableTextContainer* container, const ITextModel* story, const GridArea& cell)
{
    if (!container || !story) return {};
    InterfacePtr<ITableModel> model(container, UseDefaultIID());
    if (!model) return {};
    int32 start = 0;
    const int32 length = container->GetCellTextSpan(model->GetGridID({cell.topRow, cell.leftCol}), &start);
    if (length < 2) return {};
    return GetTextOfRange(story, start, length - 1);
}
