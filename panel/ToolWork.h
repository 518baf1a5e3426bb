#pragma once
// The work of a tool that the tool list or a menu action runs in a named command sequence.
#include "common/ToolRegistry.h"

// Runs `work` in an abortable command sequence named `name`: RunInCommandSequence, or with `identityFirst`
// RunInSequenceAfterIdentityTransform. A tool that is not part of the toolbox cannot do its work: its
// sequence is ended and rolled back, and nothing changes.
void RunToolInSequence(ToolWork work, const char* name, bool identityFirst);
