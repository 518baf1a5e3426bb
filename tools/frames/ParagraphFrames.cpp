/*
 * Copies selected text into new frames, one for each paragraph of a text selection, or one for
 * each filled cell when the text selection is empty and table cells are selected. Both paths work
 * out a single Placement from their first piece of text, then call MakeFrame for each piece, which
 * adds the finished frame to a shared UIDList. That list is selected at the end, so a failure on
 * the way returns 1 before the selection changes. The source story is only read, and each piece is
 * copied without its last character, the return or cell end.
 */
#include "tools/frames/ParagraphFrames.h"

#include <algorithm>
#include <vector>

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/TextHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/ITable.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"

PMRect GetTextLineRect(const ITextModel* story, int32 index)
{
    InterfacePtr<IComposedLines> lines(story, UseDefaultIID());
    if (!lines) return PMRect();
    const int32 n = lines->FindLine(index);
    if (n < 0) return PMRect();
    const ComposedLine line = lines->GetLine(n);
    // The line's coordinates are those of its frame; the frame's matrix takes them to the pasteboard.
    IDataBase* db = ::GetDataBase(story);
    InterfacePtr<ITextFrameColumn> column(db, line.frame, UseDefaultIID());
    // Without a column or its frame there is no matrix, and the line's origin is then returned as
    // it stands. Width and height never pass through the matrix; only the position does.
    InterfacePtr<IGeometry> frame(db, column ? column->GetGraphicFrameUID() : kInvalidUID, UseDefaultIID());
    const PMPoint origin = frame ? frame->GetInnerToPasteboardMatrix().Transform(line.origin) : line.origin;
    // Y grows downwards, so the top is the smaller value. An origin of (100, 200) with width 150
    // and height 12 gives left 100, top 188, right 250 and bottom 200.
    return PMRect(origin.X(), origin.Y() - line.height, origin.X() + line.width, origin.Y());
}

UIDRef GetTextIndexDocumentLayer(const ITextModel* story, int32 index)
{
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames) return kInvalidUIDRef;
    // A negative result means that no frame shows the index; the column then stays null and the
    // invalid reference is returned.
    const int32 n = frames->GetFrameIndexContaining(index, kFalse);
    InterfacePtr<ITextFrameColumn> column(n >= 0 ? frames->QueryNthFrame(n) : nullptr);
    if (!column) return kInvalidUIDRef;
    IDataBase* db = ::GetDataBase(column.get());
    // The way goes from text column to graphic frame to spread layer to document layer. A spread
    // layer belongs to one spread, while the document layer is shared by the spreads, so
    // MakePlacement can look up its counterpart on another spread.
    InterfacePtr<IHierarchy> frame(db, column->GetGraphicFrameUID(), UseDefaultIID());
    InterfacePtr<ISpreadLayer> layer(db, frame ? frame->GetSpreadLayerUID() : kInvalidUID, UseDefaultIID());
    if (!layer || !layer->GetDocLayerUID().IsValid()) return kInvalidUIDRef;
    return UIDRef(db, layer->GetDocLayerUID());
}

int32 ApplyLayoutSelectionAction(ISelectionManager* selection, const UIDRef&)
{
    // The host's layout selection offers no action of its own on new frames.
    (void)selection;
    return 0;
}

namespace {

// Where new frames go and how large they start.
struct Placement {
    // The spread layer that new frames are created under, on the spread in view and not
    // necessarily on the one holding the source text.
    UIDRef parent;
    PMMatrix pasteboardToParent;
    // Centre of the visible area in pasteboard coordinates; pasteboardToParent is applied only
    // once the whole rectangle is known.
    PMPoint centre;
    PMReal width;
    PMReal height;
};

// Combines three sources: the size of the composed line holding the index, the centre of the view,
// and the source text's document layer as found on the viewed spread. On false, out may be partly
// filled and must not be used.
bool MakePlacement(const ITextModel* story, int32 index, Placement& out)
{
    const PMRect line = GetTextLineRect(story, index);
    out.width = line.Width();
    out.height = line.Height();
    out.centre = GetVisibleAreaBounds().GetCenter();
    InterfacePtr<ISpread> spread(GetSpreadAtViewCenter());
    const UIDRef docLayer = GetTextIndexDocumentLayer(story, index);
    if (!spread || !docLayer.GetDataBase()) return false;
    const UID layer = spread->QuerySpreadLayerUID(docLayer.GetUID());
    if (!layer.IsValid()) return false;
    out.parent = UIDRef(docLayer.GetDataBase(), layer);
    InterfacePtr<IGeometry> spreadGeometry(spread.get(), UseDefaultIID());
    // Frames are laid out in pasteboard coordinates but created in those of the spread, hence the
    // inverse. For a spread whose origin lies at pasteboard y 1000, a pasteboard y of 1200 becomes
    // 200. Without geometry the identity matrix leaves the values unchanged.
    out.pasteboardToParent = spreadGeometry ? spreadGeometry->GetInnerToPasteboardMatrix().Inverse() : PMMatrix();
    return true;
}

// A new frame, offset by n points down and right, holding the text; fitted to it and listed.
int32 MakeFrame(const Placement& at, int32 n, const WideString& text, UIDList& made)
{
    // With centre (300, 400), width 100, height 20 and n = 2, the rectangle is left 252, top 392,
    // right 352, bottom 412. The shift keeps successive frames from covering each other
    // completely.
    const PMRect pasteboard(at.centre.X() - at.width / 2 + n, at.centre.Y() - at.height / 2 + n, at.centre.X() + at.width / 2 + n,
                            at.centre.Y() + at.height / 2 + n);
    UIDRef frame;
    if (CreateTextFrame(at.parent, &frame, at.pasteboardToParent.TransformRect(pasteboard), 0, 1, 0, 1) != 0) return 1;
    const UIDRef storyRef = GetFrameStoryRange(frame, nullptr, nullptr);
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    // The new story already has its own final return and the text goes in before it. That is why
    // callers leave off the last character; with it, an empty paragraph would follow.
    if (!story || story->Insert(0, &text) != kSuccess) return 1;
    // Fitting needs the text in place, so it comes after the insertion. The frame is listed only
    // when every step has worked, so the list holds finished frames only.
    if (FitFrameToContent(frame, 1) != 0) return 1;
    made.Append(frame.GetUID());
    return 0;
}

int32 SelectNewFrames(const UIDList& made)
{
    Utils<ISelectionUtils> utils;
    InterfacePtr<ISelectionManager> selection(utils ? utils->QueryActiveSelection() : nullptr);
    if (!selection) return 0;
    // The old selection is dropped even when no frame was made.
    selection->DeselectAll(0);
    if (!made.IsEmpty()) selection->SelectPageItems(made);
    return made.Length() >= 2 ? ApplyLayoutSelectionAction(selection.get(), made.GetRef(0)) : 0;
}

// The cells of the table selection's area, rows top to bottom and each row left to right (a merged cell once,
// where it is first met).
std::vector<GridID> CellsOfArea(const ITableModel* table, const GridArea& area)
{
    std::vector<GridID> cells;
    for (int32 row = area.topRow; row < area.bottomRow; ++row) {
        for (int32 col = area.leftCol; col < area.rightCol; ++col) {
            // The area's bottom row and right column are exclusive: topRow 1 and bottomRow 3 cover
            // rows 1 and 2. The linear search keeps the order of first meeting, which a sorted set
            // of ids would lose.
            const GridID cell = table->GetGridID(GridAddress{row, col});
            if (cell != kInvalidGridID && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
        }
    }
    return cells;
}

// Each non-empty cell of the selected cells copied into a frame of its own; only frames made move the next one.
int32 SplitCellsToFrames()
{
    Utils<ISelectionUtils> selection;
    InterfacePtr<ITableTarget> target(selection ? selection->QueryActiveTableSelection() : nullptr);
    if (!target || !target->GetTable().IsValid()) return 1;
    const UIDRef tableRef = target->GetTable();
    InterfacePtr<ITableModel> table(tableRef, UseDefaultIID());
    InterfacePtr<ITableTextContainer> container(tableRef, UseDefaultIID());
    InterfacePtr<ITextModel> story(container ? container->QueryTextModel() : nullptr);
    if (!table || !story) return 1;
    const std::vector<GridID> cells = CellsOfArea(table.get(), target->GetSelectedArea());
    // The text of the whole area: from the start of its first cell to the end of its last.
    int32 areaStart = -1, areaEnd = -1;
    for (GridID cell : cells) {
        int32 start = -1;
        const int32 length = container->GetCellTextSpan(cell, &start);
        // A negative start means the cell has no text position and must not pull the area's start
        // down.
        if (start < 0) continue;
        areaStart = areaStart < 0 ? start : std::min(areaStart, start);
        areaEnd = std::max(areaEnd, start + length);
    }
    // An area without text counts as done, not as an error, and leaves the selection as it is.
    if (areaStart < 0 || areaEnd <= areaStart) return 0;
    Placement at;
    if (!MakePlacement(story.get(), areaStart, at)) return 1;
    UIDList made(tableRef.GetDataBase());
    for (GridID cell : cells) {
        int32 start = -1;
        const int32 length = container->GetCellTextSpan(cell, &start);
        // A length of 1 is just the cell's closing character, so the cell is empty. The same
        // character is left off by length - 1 below.
        if (length <= 1) continue;
        const WideString text = GetTextOfRange(story.get(), start, length - 1);
        if (MakeFrame(at, made.Length(), text, made) != 0) return 1;
    }
    return SelectNewFrames(made);
}

}  // namespace

int32 SplitParagraphsToFrames()
{
    UIDRef storyRef;
    // An empty range, with no text selected, sends control to the table path at the end.
    const TextRangeRecord selected = GetSelectedTextRange(&storyRef);
    if (!selected.IsEmpty()) {
        InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
        if (!story) return 1;
        TextRangeList paragraphs;
        CollectParagraphRanges(story.get(), &selected, paragraphs);
        if (paragraphs.empty()) return 1;
        Placement at;
        // The first paragraph sets size and layer for all the frames, even when it is itself empty
        // and gets none.
        if (!MakePlacement(story.get(), paragraphs[0].start, at)) return 1;
        UIDList made(storyRef.GetDataBase());
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            const TextRangeRecord& p = paragraphs[i];
            if (p.Length() < 2) continue;
            const WideString text = GetTextOfRange(story.get(), p.start, p.Length() - 1);
            // The offset is the paragraph's index, unlike in SplitCellsToFrames: if the second of
            // three paragraphs is empty, the two frames made are shifted by 0 and 2 points.
            if (MakeFrame(at, static_cast<int32>(i), text, made) != 0) return 1;
        }
        return SelectNewFrames(made);
    }
    return SplitCellsToFrames();
}
