#include "Signals.h"

#include <stdexcept>

#include "document/DocumentsArea.h"
#include "host/responders/ResponderIDs.h"
#include "responders/Signals.h"

namespace host::driver {

int32_t SendPageItemSignal(Driver&, UID item)
{
    host::doc::Document* doc = host::doc::DocumentsArea::Get().Front();
    if (!doc) throw std::runtime_error("no document is open");
    if (!doc->IsPageItem(item)) throw std::runtime_error("UID " + std::to_string(item.Get()) + " is not a page item");
    return host::responders::SendSignal(kPageItemSignal, UIDRef(doc, item));
}

}  // namespace host::driver
