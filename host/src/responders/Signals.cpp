#include "Signals.h"

#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/responders/IResponder.h"
#include "host/ui/IObserver.h"
#include "host/ui/UIIDs.h"

namespace host::responders {
namespace {

class SignalMgrImpl final : public CPMUnknown<ISignalMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return fService; }
    ServiceID fService;
};
HOST_IMPLEMENTATION(SignalMgrImpl, kSignalMgrImpl);

class DocumentSignalDataImpl final : public CPMUnknown<IDocumentSignalData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetDocument() const override { return fDocument; }
    IDFile GetFile() const override { return fFile; }
    UIDRef fDocument;
    IDFile fFile;
};
HOST_IMPLEMENTATION(DocumentSignalDataImpl, kDocumentSignalDataImpl);

class PageItemSignalDataImpl final : public CPMUnknown<IPageItemSignalData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetPageItem() const override { return fItem; }
    UIDRef fItem;
};
HOST_IMPLEMENTATION(PageItemSignalDataImpl, kPageItemSignalDataImpl);

const bool gSignalClasses = [] {
    AddHostClass({kSignalMgrBoss, kInvalidClass, "kSignalMgrBoss",
                  {{IID_ISIGNALMGR, kSignalMgrImpl},
                   {IID_IDOCUMENTSIGNALDATA, kDocumentSignalDataImpl},
                   {IID_IPAGEITEMSIGNALDATA, kPageItemSignalDataImpl}}});
    // Observers of the whole session (a responder's, for one) attach to the session's subject.
    AddHostAddIn({kSessionBoss, {{IID_ISUBJECT, kSubjectImpl}}});
    return true;
}();

}  // namespace

ResponderArea::~ResponderArea()
{
    for (auto& [cls, responder] : fResponders) Let(responder);
    fResponders.clear();
}

void ResponderArea::Let(IResponder* responder)
{
    InterfacePtr<IObserver> observer(responder, IID_IOBSERVER);
    if (observer) observer->AutoDetach();
    responder->Release();
}

void ResponderArea::PluginUnloading(PluginID plugin)
{
    for (auto it = fResponders.begin(); it != fResponders.end();) {
        if (fApp.Model().ClassOwner(it->first) == plugin) {
            Let(it->second);
            it = fResponders.erase(it);
        } else {
            ++it;
        }
    }
}

IResponder* ResponderArea::ResponderOf(ClassID provider)
{
    auto it = fResponders.find(provider);
    if (it != fResponders.end()) return it->second;
    IResponder* responder = CreateObject2<IResponder>(provider);
    if (responder) fResponders.emplace(provider, responder);
    return responder;
}

int32 ResponderArea::Signal(ServiceID service, const UIDRef& target, const IDFile& file)
{
    const std::vector<ClassID> providers = fApp.Services().Providers(service);
    if (providers.empty()) return 0;
    InterfacePtr<ISignalMgr> manager(CreateObject2<ISignalMgr>(kSignalMgrBoss));
    if (!manager) return 0;
    static_cast<SignalMgrImpl*>(manager.get())->fService = service;
    InterfacePtr<IDocumentSignalData> documentData(manager.get(), UseDefaultIID());
    InterfacePtr<IPageItemSignalData> itemData(manager.get(), UseDefaultIID());
    if (service == kPageItemSignal) {
        static_cast<PageItemSignalDataImpl*>(itemData.get())->fItem = target;
    } else {
        auto* data = static_cast<DocumentSignalDataImpl*>(documentData.get());
        data->fDocument = target;
        data->fFile = file;
    }
    int32 asked = 0;
    for (ClassID provider : providers) {
        if (IResponder* responder = ResponderOf(provider)) {
            responder->Respond(manager.get());
            ++asked;
        }
    }
    return asked;
}

bool HasResponders(ServiceID service)
{
    Application* app = Application::Current();
    return app && !app->Services().Providers(service).empty();
}

int32 SendSignal(ServiceID service, const UIDRef& target, const IDFile& file)
{
    Application* app = Application::Current();
    return app ? app->Area<ResponderArea>().Signal(service, target, file) : 0;
}

}  // namespace host::responders
