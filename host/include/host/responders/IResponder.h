#pragma once
// Signals and responders. When something happens to a document or a page item the host sends a signal:
// every boss that offers the signal's service ID (through its service provider) and answers IResponder is
// asked to respond, in the order the plug-ins were loaded. A signal manager carries the signal's service ID
// and its data. Responder bosses are made once and kept while their plug-in is loaded, so that what they
// attach (an observer) lives as long as they do; the host detaches a responder boss's observer before it
// lets the boss go.
#include "host/base/IDFile.h"
#include "host/base/UIDRef.h"
#include "host/core/CPMUnknown.h"
#include "host/responders/ResponderIDs.h"

class ISignalMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISIGNALMGR;
    virtual ServiceID GetServiceID() const = 0;
};

// On the signal manager of a document signal.
class IDocumentSignalData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTSIGNALDATA;
    // The document: its database and root UID.
    virtual UIDRef GetDocument() const = 0;
    // The document's file; empty for a document that has none.
    virtual IDFile GetFile() const = 0;
};

// On the signal manager of a page-item signal.
class IPageItemSignalData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMSIGNALDATA;
    virtual UIDRef GetPageItem() const = 0;
};

class IResponder : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRESPONDER;
    virtual void Respond(ISignalMgr* signalMgr) = 0;
    // Told when a responder before this one failed the signal (nothing in this host fails one).
    virtual void SignalFailed(ISignalMgr* signalMgr) = 0;
};

class CResponder : public CPMUnknown<IResponder> {
public:
    explicit CResponder(IPMUnknown* boss) : CPMUnknown<IResponder>(boss) {}
    virtual ~CResponder() = default;
    void Respond(ISignalMgr*) override {}
    void SignalFailed(ISignalMgr*) override {}
};
