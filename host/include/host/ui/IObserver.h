#pragma once
#include "host/core/CPMUnknown.h"
#include "host/ui/UIIDs.h"

class ISubject;

// An observer (interface 282 as a rule). The host calls AutoAttach when the widget tree holding its boss is
// shown and AutoDetach when it is hidden or closed; Update with each change of a subject it attached to.
class IObserver : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBSERVER;

    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
    virtual void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) = 0;
    virtual void SetAttachIID(const PMIID& iid) = 0;
    virtual PMIID GetAttachIID() const = 0;
    virtual void SetEnabled(bool16 enabled) = 0;
    virtual bool16 IsEnabled() const = 0;
    virtual void LazyUpdate(ISubject* theSubject, const PMIID& protocol) = 0;
};

// Base of observers: keeps the interface ID it sits under and its enabled state; the hooks do nothing.
class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(IPMUnknown* boss, PMIID attachIID = IID_IOBSERVER) : CPMUnknown<IObserver>(boss), fAttachIID(attachIID) {}
    virtual ~CObserver() = default;

    void AutoAttach() override {}
    void AutoDetach() override {}
    void Update(const ClassID&, ISubject*, const PMIID&, void*) override {}
    void SetAttachIID(const PMIID& iid) override { fAttachIID = iid; }
    PMIID GetAttachIID() const override { return fAttachIID; }
    void SetEnabled(bool16 enabled) override { fEnabled = enabled; }
    bool16 IsEnabled() const override { return fEnabled; }
    void LazyUpdate(ISubject*, const PMIID&) override {}

private:
    PMIID fAttachIID;
    bool16 fEnabled = kTrue;
};
