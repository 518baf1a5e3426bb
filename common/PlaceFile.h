#pragma once
// Replacing a frame's content by a file: the old content goes, the file is placed into the frame's bounds
// (linked) and fitted by the mode: 0 content to frame, 1 content proportionally, 2 frame to content,
// 3 content centred; any other mode fits nothing.
#include "host/base/IDFile.h"
#include "host/base/UIDRef.h"

int32 PlaceFileInFrame(const UIDRef& frame, const IDFile& file, UIDRef* placed, int16 fitMode);
