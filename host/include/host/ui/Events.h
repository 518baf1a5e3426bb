#pragma once
// Events a widget's event handler receives: mouse wheel and keys.
#include "host/base/PMPoint.h"
#include "host/core/CPMUnknown.h"
#include "host/ui/UIIDs.h"

struct VirtualKey {
    int32 fModifiers = 0;
    int32 fKeyCode = 0;
};

class IEvent {
public:
    virtual ~IEvent() = default;
    // Whether the modifier key (Ctrl) is held.
    virtual bool16 CmdKeyHeld() const = 0;
    // The wheel's movement (dx, dy); `axis` is 0 for both.
    virtual PMPoint GetMouseWheelDelta(int32 axis) const = 0;
    virtual VirtualKey GetVirtualKey() const = 0;
};

class IEventHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEVENTHANDLER;
    // Each answers true when it handled the event.
    virtual bool16 MouseWheel(IEvent* e) = 0;
    virtual bool16 KeyDown(IEvent* e) = 0;
    virtual bool16 KeyUp(IEvent* e) = 0;
};

class CEventHandler : public CPMUnknown<IEventHandler> {
public:
    explicit CEventHandler(IPMUnknown* boss) : CPMUnknown<IEventHandler>(boss) {}
    virtual ~CEventHandler() = default;
    bool16 MouseWheel(IEvent*) override { return kFalse; }
    bool16 KeyDown(IEvent*) override { return kFalse; }
    bool16 KeyUp(IEvent*) override { return kFalse; }
};
