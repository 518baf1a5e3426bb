/*
 * Passes the driver's requests for command faults on to the command processor of the documents
 * area, which keeps the waiting ones; the Driver argument is not used.
 */
#include "CommandFaults.h"

#include "document/DocumentsArea.h"

namespace host::driver {

namespace {
void AddFault(ClassID commandClass, int32_t n, bool outOfMemory)
{
    // Processings count from 1, so zero or less is refused before a fault is added.
    if (n < 1) throw host::doc::HostDocError("a command fault strikes at the first processing or later");
    host::doc::DocumentsArea::Get().Commands().FailCommandAt(commandClass, n, outOfMemory);
}
}  // namespace

void FailCommandAt(Driver&, ClassID commandClass, int32_t n) { AddFault(commandClass, n, false); }

void RunOutOfMemoryAt(Driver&, ClassID commandClass, int32_t n) { AddFault(commandClass, n, true); }

int32_t PendingCommandFaults(Driver&) { return static_cast<int32_t>(host::doc::DocumentsArea::Get().Commands().PendingCommandFaults()); }

void ClearCommandFaults(Driver&) { host::doc::DocumentsArea::Get().Commands().ClearCommandFaults(); }

}  // namespace host::driver
