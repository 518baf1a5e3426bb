// The plug-in frame linked into every plug-in: its list of implementation records, its plug-in object and
// its one export, GetPlugIn.
#include "host/core/IObjectModel.h"
#include "host/core/InterfaceFactory.h"
#include "host/plugin/PlugIn.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Head of a list chained through fNext. The pointer is constant-initialized to null, so static
// constructors in other source files can push records before this file's own dynamic
// initialization. The records stay the callers' property and must outlive the list.
InterfaceFactoryRecord* gImplementations = nullptr;

struct Contribution {
    std::string key;
    host::rsrc::ResourceContributor contributor;
};

// A function-local static is built at the first call, so a contribution made from a static
// constructor elsewhere finds a finished vector whatever the initialization order.
std::vector<Contribution>& Contributions()
{
    static std::vector<Contribution> contributions;
    return contributions;
}

class PlugInFrame final : public IPlugIn {
public:
    PluginID GetPluginID() const override { return GetPluginResources().pluginID; }
    const char* GetPluginName() const override { return GetPluginResources().pluginName.c_str(); }

    // Implementations go to the model newest first, since the list is pushed at its head: records
    // added as A, B, C are registered as C, B, A.
    void Register(IObjectModel* model) override
    {
        if (!model) return;
        const PluginID id = GetPluginID();
        model->RegisterClassRecords(id, nullptr, 0);
        for (const InterfaceFactoryRecord* record = gImplementations; record; record = record->fNext) {
            model->RegisterImplementation(id, record);
        }
    }

    const host::rsrc::ResourceTable& GetResourceAccess() const override { return GetPluginResources(); }
};

}  // namespace

void RegisterImplementation(InterfaceFactoryRecord* record, ImplementationID id, CreateImplementationProc create,
                            DestroyImplementationProc destroy, ImplementationSizeProc size,
                            ReadWriteImplementationProc readWrite, void* reserved1, void* reserved2)
{
    record->fImplementationID = id;
    record->fCreate = create;
    record->fDestroy = destroy;
    record->fSize = size;
    record->fReadWrite = readWrite;
    record->fReserved1 = reserved1;
    record->fReserved2 = reserved2;
    // The old head must be saved in the record before the head moves, or the rest of the list
    // would be lost. A record may be pushed once; pushing the head again would link it to itself
    // and the walk in Register would not end.
    record->fNext = gImplementations;
    gImplementations = record;
}

InterfaceFactoryRecord* GetImplementationList() { return gImplementations; }

host::rsrc::ResourceContribution::ResourceContribution(const char* key, ResourceContributor contributor)
{
    Contributions().push_back({key, contributor});
}

const host::rsrc::ResourceTable& GetPluginResources()
{
    // Built at the first call and kept, so a contribution added later is not seen. Sorting a copy
    // by key makes the result independent of link order, and equal keys keep their order of
    // arrival.
    static const host::rsrc::ResourceTable table = [] {
        auto contributions = Contributions();
        std::stable_sort(contributions.begin(), contributions.end(),
                         [](const Contribution& a, const Contribution& b) { return a.key < b.key; });
        host::rsrc::ResourceTable t;
        for (const auto& c : contributions) c.contributor(t);
        return t;
    }();
    return table;
}

extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn()
{
    static PlugInFrame frame;
    return &frame;
}
