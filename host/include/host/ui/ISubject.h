#pragma once
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class IObserver;

// A subject (interface 281): observers attach to it for a protocol and are told of its changes. The subject
// holds no reference on its observers; an observer detaches before its boss goes.
class ISubject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISUBJECT;

    // `observer` is any interface of the observer's boss; the observer answers `observerIID` (282 as a rule).
    // Attaching twice for the same protocol and interface keeps one attachment.
    virtual void AttachObserver(IPMUnknown* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;
    virtual void DetachObserver(IPMUnknown* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;
    virtual bool16 IsAttached(IPMUnknown* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;
    // Tells every observer attached for `protocol`, in the order they attached.
    virtual void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy = nullptr) = 0;
    virtual int32 CountObservers() const = 0;
};
