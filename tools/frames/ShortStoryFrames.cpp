/*
 * Deletes the page items of short stories in the front document. DeleteShortStoryFrames turns the
 * dialog's text into a whole-number limit and passes it to DeleteFramesOfShortStories, which walks
 * the stories and processes one delete command per frame. An error ends the walk at once; undoing
 * the deletions made until then is left to the command sequence that the caller has open.
 */
#include "tools/frames/ShortStoryFrames.h"

#include <algorithm>

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ISubject.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"

int32 DeleteFramesOfShortStories(int32 limit)
{
    IPMUnknown* document = GetFrontDocument();
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!db || !stories) return 1;
    const int32 n = stories->GetUserAccessibleStoryCount();
    RangeProgressBar bar(PMString("chuli"), 0, n, kTrue);
    if (n < 1) return 0;
    // Deleting a story's frames can take the story off the list. Going from the end down keeps the
    // indices still to be visited valid; n - i makes the bar count up, for three stories 1, 2, 3.
    for (int32 i = n - 1; i >= 0; --i) {
        bar.SetPosition(n - i);
        if (bar.WasCancelled()) return 1;
        const UIDRef storyRef = stories->GetNthUserAccessibleStoryUID(i);
        InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
        if (!story) continue;
        // The story's final return counts in TotalLength, so an empty story has length 1 and a
        // limit of 0 deletes nothing. With limit 10, a story of 10 goes and one of 11 stays.
        if (IsStoryOnMasterSpread(storyRef) || story->TotalLength() > limit) continue;
        InterfacePtr<IFrameList> frames(story.get(), UseDefaultIID());
        if (!frames) continue;
        for (int32 f = frames->GetFrameCount() - 1; f >= 0; --f) {
            InterfacePtr<IHierarchy> hierarchy(db, frames->GetNthFrameUID(f), UseDefaultIID());
            if (!hierarchy) continue;
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
            if (!cmd) return 1;
            // The command is given the frame's parent in the hierarchy, not the UID from the frame
            // list.
            cmd->SetItemList(UIDList(UIDRef(db, hierarchy->GetParentUID())));
            const ErrorCode deleted = CmdUtils::ProcessCommand(cmd.get());
            if (deleted != kSuccess) return deleted;
        }
    }
    return 0;
}

int32 DeleteShortStoryFrames(IPanelControlData* dialogPanel)
{
    IControlView* box = dialogPanel ? dialogPanel->FindWidget(kRemoveFramesLimitWidgetID, 9999) : nullptr;
    InterfacePtr<ITextValue> value(box, UseDefaultIID());
    if (!value) return 1;
    // Toward zero, kept within int32 (a limit beyond it takes every story, or none); a box that holds no
    // number is refused.
    bool16 valid = kFalse;
    // For example, 2.9 becomes 2 and -2.9 becomes -2.
    const std::optional<int32> limit = TruncateToInt32(value->GetTextAsValue(nullptr, &valid).Value());
    if (!valid || !limit) {
        ShowInformationAlert(UntranslatedText("Invalid value"));
        return 1;
    }
    return DeleteFramesOfShortStories(*limit);
}
