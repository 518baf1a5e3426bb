#pragma once
// Tooltips: the tip interface on a widget's boss gives the text shown while the mouse rests on the widget.
#include "host/base/PMPoint.h"
#include "host/base/PMString.h"
#include "host/core/CPMUnknown.h"
#include "host/ui/UIIDs.h"

class ITip : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITIP;
    virtual PMString GetTipText(const PMPoint& mouseLocation) = 0;
    virtual bool16 UpdateToolTipOnMouseMove() = 0;
};

class AbstractTip : public CPMUnknown<ITip> {
public:
    explicit AbstractTip(IPMUnknown* boss) : CPMUnknown<ITip>(boss) {}
    virtual ~AbstractTip() = default;
    PMString GetTipText(const PMPoint&) override { return PMString(); }
    bool16 UpdateToolTipOnMouseMove() override { return kFalse; }
};
