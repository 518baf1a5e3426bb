// The frame tools' entry points that the toolbox window and the menu actions run.
#include "common/ToolRegistry.h"
#include "tools/frames/FrameCleanup.h"
#include "tools/frames/FrameLinks.h"
#include "tools/frames/FrameTextActions.h"
#include "tools/frames/LaterSpreadFrames.h"
#include "tools/frames/PageFit.h"
#include "tools/frames/ParagraphFrames.h"
#include "tools/frames/SinglePage.h"
#include "tools/frames/StorySplitting.h"

namespace {

// These namespace-scope objects are constructed from top to bottom during static initialization.
// Each pairs a string with the address of a function, and the compiler does not check that the two
// agree: renaming a function leaves its string as it was.
const ToolRegistration gClearParagraphSpace("ClearParagraphSpace", &ClearParagraphSpace);
// A second name for the same work as the entry above, since both functions do nothing but call
// ClearSelectedStories.
const ToolRegistration gClearSpaceInSelection("ClearSpaceInSelection", &ClearSpaceInSelection);
const ToolRegistration gFitFramesWidth("FitFramesWidth", &FitFramesWidth);
// The function behind this entry returns 0 whatever the export does, so its result says nothing
// about the export.
const ToolRegistration gExportDocumentPdfFromToolList("ExportDocumentPdfFromToolList", &ExportDocumentPdfFromToolList);
const ToolRegistration gLinkSelectedTextFrames("LinkSelectedTextFrames", &LinkSelectedTextFrames);
const ToolRegistration gLinkAllLabelledFrames("LinkAllLabelledFrames", &LinkAllLabelledFrames);
const ToolRegistration gSplitStoryFrames("SplitStoryFrames", &SplitStoryFrames);
const ToolRegistration gBreakStoryAtFrame("BreakStoryAtFrame", &BreakStoryAtFrame);
const ToolRegistration gMakeSinglePageSpreads("MakeSinglePageSpreads", &MakeSinglePageSpreads);
const ToolRegistration gRemoveEmptyFrames("RemoveEmptyFrames", &RemoveEmptyFrames);
const ToolRegistration gFitOversetFrames("FitOversetFrames", &FitOversetFrames);
const ToolRegistration gCreateFramesOnLaterSpreads("CreateFramesOnLaterSpreads", &CreateFramesOnLaterSpreads);
const ToolRegistration gSplitParagraphsToFrames("SplitParagraphsToFrames", &SplitParagraphsToFrames);
const ToolRegistration gFitPageToSelectedItem("FitPageToSelectedItem", &FitPageToSelectedItem);

}  // namespace
