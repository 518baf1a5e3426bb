#pragma once
// Separate text by paragraph: each selected paragraph (or non-empty selected cell) copied into a new text
// frame of its own near the centre of the view; the new frames are selected.
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"

class ITextModel;
class ISelectionManager;

int32 SplitParagraphsToFrames();
// The composed line holding the index: left = its origin x, right = left + its width, bottom = its baseline,
// top = bottom - its height; pasteboard coordinates. Empty when the line is not composed.
PMRect GetTextLineRect(const ITextModel* story, int32 index);
// The document layer of the frame showing the index; the invalid reference when any step is missing.
UIDRef GetTextIndexDocumentLayer(const ITextModel* story, int32 index);
// The layout selection's own action on its items; 0 when the selection offers none.
int32 ApplyLayoutSelectionAction(ISelectionManager* selection, const UIDRef& item);
