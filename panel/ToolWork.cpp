/*
 * Wraps a tool's work in a named command sequence of one of two kinds.
 */
#include "panel/ToolWork.h"

#include "common/CommandSequence.h"

void RunToolInSequence(ToolWork work, const char* name, bool identityFirst)
{
    // An empty ToolWork cannot be called, so it yields 1, the result that makes the sequence roll
    // back.
    const WorkFunction run = [work] { return work ? static_cast<int>(work()) : 1; };
    if (identityFirst) {
        RunInSequenceAfterIdentityTransform(run, PMString(name));
    } else {
        RunInCommandSequence(run, PMString(name));
    }
}
