#include "CommandFaults.h"

#include "document/DocumentsArea.h"

namespace host::driver {

void FailCommandAt(Driver&, ClassID commandClass, int32_t n)
{
    if (n < 1) throw host::doc::HostDocError("a command fault strikes at the first processing or later");
    host::doc::DocumentsArea::Get().Commands().FailCommandAt(commandClass, n);
}

}  // namespace host::driver
