#include "plugin/DocumentResponder.h"

#include "common/ToolRegistry.h"
#include "common/WidgetHelpers.h"
#include "host/core/CreateObject.h"
#include "host/document/IDataBase.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "plugin/RootStyleAttributes.h"
#include "host/styles/StyleIDs.h"

namespace {

// The signals the responder offers, in the order it lists them.
constexpr ServiceID kRespondedSignals[] = {kDocumentOpenedSignal, kDocumentCreatedSignal, kDocumentSavedSignal,
                                           kPageItemSignal};

void AttachSessionObserver(IPMUnknown* responder)
{
    InterfacePtr<IObserver> observer(responder, IID_IOBSERVER);
    if (observer) observer->AutoAttach();
}

// Hands a signal on to the work a tool registers under `name`; nothing when no tool answers it.
void HandOn(const char* name, ISignalMgr* signalMgr)
{
    if (const SignalWork work = FindSignalWork(name)) work(signalMgr);
}

}  // namespace

void HBQServiceProvider::GetName(PMString* name)
{
    if (name) *name = PMString("Responder Service");
}

ServiceID HBQServiceProvider::GetServiceID() { return kRespondedSignals[0]; }

void HBQServiceProvider::GetServiceIDs(K2Vector<ServiceID>& serviceIDs)
{
    for (ServiceID id : kRespondedSignals) serviceIDs.push_back(id);
}

void HBQDefaultResponder::Respond(ISignalMgr* signalMgr)
{
    if (!signalMgr) return;
    const ServiceID service = signalMgr->GetServiceID();
    if (service == kDocumentOpenedSignal || service == kDocumentCreatedSignal) {
        AttachSessionObserver(this);
        for (ClassID attrClass : kRootStyleAttributeClasses) EnsureRootStyleAttribute(attrClass, signalMgr, kParaStyleGroupIID);
    } else if (service == kDocumentSavedSignal) {
        HandOn("DocumentSaved", signalMgr);
    } else if (service == kPageItemSignal) {
        HandOn("PageItemsChanged", signalMgr);
    }
}

void GlobleObserver::AutoAttach()
{
    InterfacePtr<ISubject> session(GetExecutionContextSession(), IID_ISUBJECT);
    AttachToSubject(this, session.get(), IID_ISESSIONCHANGES);
}

void GlobleObserver::AutoDetach()
{
    InterfacePtr<ISubject> session(GetExecutionContextSession(), IID_ISUBJECT);
    DetachFromSubject(this, session.get(), IID_ISESSIONCHANGES);
}

CREATE_PMINTERFACE(HBQServiceProvider, kHBQServiceProviderImpl);
CREATE_PMINTERFACE(HBQDefaultResponder, kHBQDefaultResponderImpl);
CREATE_PMINTERFACE(GlobleObserver, kGlobleObserverImpl);
