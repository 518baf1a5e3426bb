#pragma once
// The toolbox's responder service: one boss that offers the document and page-item signals, answers them and
// keeps an observer of the session.
#include "host/plugin/IK2ServiceProvider.h"
#include "host/responders/IResponder.h"
#include "host/ui/IObserver.h"

class HBQServiceProvider : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override;
    ServiceID GetServiceID() override;
    bool16 IsDefaultServiceProvider() override { return kFalse; }
    bool16 HasMultipleIDs() const override { return kTrue; }
    // Appends the four signals in order: document opened, document created, document saved, page item.
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) override;
};

class HBQDefaultResponder : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signalMgr) override;
};

// Watches the session (its updates do nothing); attached once, on the first document opened or made.
class GlobleObserver : public CObserver {
public:
    explicit GlobleObserver(IPMUnknown* boss) : CObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override;
    void AutoDetach() override;
};
