#include "Signals.h"

#include <stdexcept>

#include "core/Application.h"
#include "document/DocumentsArea.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/responders/ResponderIDs.h"
#include "host/ui/IObserver.h"
#include "host/ui/ISubject.h"
#include "responders/Signals.h"

namespace host::driver {
namespace {

inline constexpr ClassID kChangeRecorderBoss{kHostPrefix + 0x3F3};
inline constexpr ImplementationID kChangeRecorderImpl{kHostPrefix + 0x3F3};

class ChangeRecorderImpl final : public CObserver {
public:
    using CObserver::CObserver;
    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void* changedBy) override
    {
        if (fSink && protocol == fProtocol) fSink->push_back({change, changedBy});
    }
    std::vector<DocumentChangeRecorder::Change>* fSink = nullptr;
    PMIID fProtocol;
};
HOST_IMPLEMENTATION(ChangeRecorderImpl, kChangeRecorderImpl);

const bool gChangeRecorderClass = [] {
    host::AddHostClass({kChangeRecorderBoss, kInvalidClass, "kChangeRecorderBoss", {{IID_IOBSERVER, kChangeRecorderImpl}}});
    return true;
}();

}  // namespace

DocumentChangeRecorder::DocumentChangeRecorder(IDataBase* db, PMIID protocol) : fDb(db), fProtocol(protocol)
{
    InterfacePtr<ISubject> subject(db, db ? db->GetRootUID() : UID(), UseDefaultIID());
    if (!subject) throw std::runtime_error("the document has no subject to observe");
    fObserver = static_cast<IObserver*>(CreateObject(kChangeRecorderBoss, IID_IOBSERVER));
    auto* impl = static_cast<ChangeRecorderImpl*>(fObserver);
    impl->fSink = &fChanges;
    impl->fProtocol = protocol;
    subject->AttachObserver(fObserver, protocol);
}

DocumentChangeRecorder::~DocumentChangeRecorder()
{
    InterfacePtr<ISubject> subject(fDb, fDb->GetRootUID(), UseDefaultIID());
    if (subject && host::doc::DocumentsArea::Get().IsOpen(host::doc::AsDocument(fDb))) subject->DetachObserver(fObserver, fProtocol);
    fObserver->Release();
}

int32_t SendPageItemSignal(Driver&, UID item)
{
    host::doc::Document* doc = host::doc::DocumentsArea::Get().Front();
    if (!doc) throw std::runtime_error("no document is open");
    if (!doc->IsPageItem(item)) throw std::runtime_error("UID " + std::to_string(item.Get()) + " is not a page item");
    return host::responders::SendSignal(kPageItemSignal, UIDRef(doc, item));
}

}  // namespace host::driver
