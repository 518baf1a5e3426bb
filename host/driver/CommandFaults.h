#pragma once
// The driver's command faults: a command of a class that fails when it is processed, so that a test can see
// what its caller leaves behind then.
#include "Driver.h"
#include "host/core/IDs.h"

namespace host::driver {

// The n-th processing (from 1, counted from now) of a command of the class (kInvalidClass: of any class) fails
// with kFailure; the command does not run. Several faults may wait at once; each is used up when it strikes.
void FailCommandAt(Driver& driver, ClassID commandClass, int32_t n);
// The same, but the command runs and then runs out of memory: what it did is put back and it fails with
// kOutOfMemoryError, as one that memory runs out in the middle of.
void RunOutOfMemoryAt(Driver& driver, ClassID commandClass, int32_t n);
// How many faults have not struck yet; dropping them.
int32_t PendingCommandFaults(Driver& driver);
void ClearCommandFaults(Driver& driver);

}  // namespace host::driver
