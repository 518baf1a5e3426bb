/*
 * Narrows or widens a text frame to its lines by holding the line ends in place with temporary
 * line feeds. FitTextFrameWidth takes the ends from CollectFrameLineEnds, inserts the line feeds,
 * runs the host's fit command twice and then deletes what it inserted. The fit has to run between
 * the insertion and the deletion, or the text could recompose to other breaks.
 */
#include "tools/frames/FrameWidth.h"

#include "common/PageItemCommands.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/ControlData.h"

K2Vector<int32> CollectFrameLineEnds(const UIDRef& item)
{
    K2Vector<int32> ends;
    if (!item.GetDataBase()) return ends;
    InterfacePtr<IGraphicFrameData> graphic(item, UseDefaultIID());
    InterfacePtr<ITextFrameColumn> frame(graphic ? graphic->QueryTextFrame() : nullptr);
    if (!frame) return ends;
    InterfacePtr<ITextModel> story(frame->QueryTextModel());
    InterfacePtr<IComposedLines> lines(story.get(), UseDefaultIID());
    if (!lines) return ends;
    const int32 first = lines->FindLine(frame->TextStart());
    if (first < 0) return ends;
    for (int32 n = first; n < lines->GetLineCount(); ++n) {
        const ComposedLine line = lines->GetLine(n);
        ends.push_back(line.textStart + line.span);
    }
    return ends;
}

int32 RunFrameFitCommand(const UIDList& items, int32 option)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFitFrameSizeCmdBoss));
    if (!cmd) return 1;
    InterfacePtr<IIntData> data(cmd.get(), UseDefaultIID());
    if (!data) return 1;
    cmd->SetItemList(items);
    data->Set(option);
    return CmdUtils::ProcessCommand(cmd.get());
}

int32 FitTextFrameWidth(const UIDRef& item)
{
    Utils<IPageItemTypeUtils> types;
    if (!types || !types->IsTextFrame(item)) return 0;
    const UIDRef storyRef = GetFrameStoryRange(item, nullptr, nullptr);
    if (!storyRef.GetDataBase()) return 1;
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!story) return 1;
    const K2Vector<int32> ends = CollectFrameLineEnds(item);
    const int32 total = story->TotalLength();
    const int32 main = story->GetPrimaryStoryThreadSpan();
    // Freeze the soft line ends, the last line first, so that the earlier indices stay valid.
    K2Vector<int32> inserted;
    const WideString lineBreak(std::u32string(1, kTextChar_LF));
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        const int32 e = *it;
        // Leaves out an end equal to main, the boundary after the primary thread, and any end at
        // or past total. With main 50 and total 80, ends 49 and 60 pass while 50 and 80 do not.
        if (!(e < main || (main < e && e < total))) continue;
        const UTF32TextChar before = story->GetChar(e - 1);
        // A line that already closes with a return or line feed holds its break by itself.
        if (before == kTextChar_CR || before == kTextChar_LF) continue;
        if (story->Insert(e, &lineBreak) != kSuccess) return 1;
        inserted.push_back(e);
    }
    const UIDList items(item);
    if (RunFrameFitCommand(items, 2) != 0) return 1;
    if (RunFrameFitCommand(items, 8) != 0) return 1;
    // Lowest position first, so each deletion undoes one shift. Ends 10, 20 and 30 put the breaks
    // at 10, 21 and 32; deleting at 10 moves the others to 20 and 31, and deleting at 20 brings
    // the last to 30.
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
        if (story->Delete(*it, 1) != kSuccess) return 1;
    }
    return 0;
}
