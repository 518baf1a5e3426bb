#pragma once
// Linking text frames: the stories of the selected frames, from the top of the page down, or of every frame
// named "ALL_LINK", threaded into one; and the lookups of a story's first and last frame.
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"

class IDataBase;

inline constexpr const char* kLinkAllLabel = "ALL_LINK";

// The text container of the first frame of the item's story; 0 without text.
UID FirstFrameOfStory(const UIDRef& item);
// The text container of the last frame of the story that `frame` (a text container) shows; 0 when missing.
UID LastFrameOfStory(IDataBase* db, UID frame);
// The text container inside the item; 0 when none.
UID GetMultiColumnFrameUID(const UIDRef& item);

int32 LinkSelectedTextFrames();
// Threads the items' stories in list order (1 for an empty list or fewer than two stories).
int32 ThreadStoriesInOrder(const UIDList& items);
// The items (with descendants) named `label` on each page of the front document, one list per page.
K2Vector<UIDList> CollectLabelledFrames(const PMString& label);
int32 LinkAllLabelledFrames();
