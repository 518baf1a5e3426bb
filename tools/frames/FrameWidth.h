#pragma once
// Fit TextFrame Width: a text frame takes the width of its lines while every line keeps its break.
#include "host/base/K2Vector.h"
#include "host/base/UIDRef.h"

// 0 success (also for an item that is not a text frame, which is left alone), 1 failure.
int32 FitTextFrameWidth(const UIDRef& item);
// The index after each composed line from the frame's first line to the story's last (later frames of the
// thread included); empty for an item without text.
K2Vector<int32> CollectFrameLineEnds(const UIDRef& item);
// The host's frame-sizing command over the items with the option; 1 when it cannot be made.
int32 RunFrameFitCommand(const UIDList& items, int32 option);
