#pragma once
// Taking threaded stories apart: every frame of a story becomes a story of its own (split; the last one keeps
// the text left overset, as it was), or the story is cut before a frame and the text from there on moves into
// the story that frame then starts (break).
#include "host/base/UIDRef.h"

int32 SplitStoryFrames();
// Appends the page item holding each frame of the thread from `frame` (a text container) on.
void CollectStoryFrameChain(const UIDRef& frame, UIDList& chain);
bool16 IsLastFrameInChain(const UIDRef& frame);
UID GetFrameParentUID(const UIDRef& frame);
int32 BreakStoryAtFrame();
int32 BreakStoryBeforeFrame(const UIDRef& item);
// The host's thread break after the frame before the item's frame; 1 without one.
int32 UnlinkPreviousFrame(const UIDRef& item);
