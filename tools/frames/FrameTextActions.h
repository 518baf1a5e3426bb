#pragma once
// Clear Space and Fit TextFrame Width as the toolbox's actions and tool list run them: each picks its
// stories or frames from the selection and calls the frame tools' text edits. 0 success, 1 failure; they
// run inside the caller's sequence and show nothing.
#include "host/base/UIDRef.h"

// The action component's Clear Space.
int32 ClearParagraphSpace();
// The tool list's Clear Space: the same work.
int32 ClearSpaceInSelection();
// Appends the stories of the text frames among the items and inside them, each once.
void CollectStoriesOfFrames(const UIDList& items, UIDList& stories);
// Fits the width of every selected text frame; other items are skipped.
int32 FitFramesWidth();
// The tool list's PDF export (it runs outside any sequence): always 0.
int32 ExportDocumentPdfFromToolList();
