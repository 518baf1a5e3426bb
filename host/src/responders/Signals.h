#pragma once
// Sending signals to the responders of the loaded plug-ins.
#include <map>
#include <vector>

#include "core/Application.h"
#include "host/base/IDFile.h"
#include "host/base/UIDRef.h"

class IResponder;

namespace host::responders {

// Keeps the responder bosses of the loaded plug-ins (made on first signal, one per provider class).
class ResponderArea final : public ApplicationArea {
public:
    explicit ResponderArea(Application& app) : fApp(app) {}
    ~ResponderArea() override;

    // Sends a signal; returns how many responders were asked.
    int32 Signal(ServiceID service, const UIDRef& target, const IDFile& file);
    void PluginUnloading(PluginID plugin) override;
    // Responder bosses kept: each holds one reference for the host.
    std::size_t KeptResponderCount() const { return fResponders.size(); }

private:
    IResponder* ResponderOf(ClassID provider);
    static void Let(IResponder* responder);

    Application& fApp;
    std::map<ClassID, IResponder*> fResponders;  // one reference each
};

// True when a loaded plug-in (or the host) offers to respond to the signal.
bool HasResponders(ServiceID service);
// Sends a signal from the running host; 0 when no host runs.
int32 SendSignal(ServiceID service, const UIDRef& target, const IDFile& file = IDFile());

}  // namespace host::responders
