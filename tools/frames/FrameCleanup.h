#pragma once
// Removing the frames of the selected stories that show no text, and fitting the last frame of every
// overset story to its content.
#include "host/base/Types.h"

int32 RemoveEmptyFrames();
int32 FitOversetFrames();
