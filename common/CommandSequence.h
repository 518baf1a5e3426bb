#pragma once
// Running a work function inside one abortable, named command sequence: the sequence's name is the undo
// step's; a non-zero result (failure) ends the sequence and rolls everything it did back.
#include <functional>

#include "host/base/PMString.h"

// A work function: 0 for success, anything else for failure.
using WorkFunction = std::function<int()>;

// Begins the sequence, sets its mark, names it, runs `work`; on a non-zero result ends it and rolls it back
// to the mark, on 0 only ends it. When `work` throws, the sequence is ended and rolled back all the same and
// the exception goes on to the caller. Without a host to begin a sequence, `work` is not run.
void RunInCommandSequence(const WorkFunction& work, const PMString& name);
// The same with ApplyIdentityTransformToFirstSpread after the mark, before `work`.
void RunInSequenceAfterIdentityTransform(const WorkFunction& work, const PMString& name);
// Transforms the front document's first spread by the identity (nothing moves); nothing without a document.
void ApplyIdentityTransformToFirstSpread();
