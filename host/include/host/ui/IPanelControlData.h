#pragma once
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class IControlView;

// The children of a panel, dialog, list or row (interface 1543). Views returned here are not counted: they
// live as long as the panel holds them.
class IPanelControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELCONTROLDATA;

    virtual int32 Length() const = 0;
    virtual IControlView* GetWidget(int32 index) const = 0;
    virtual int32 GetIndex(const IControlView* view) const = 0;
    // The widget with this ID among the children, their children and so on down to `depth` levels, nearer
    // levels first; null when there is none. The panel itself is not among them.
    virtual IControlView* FindWidget(const WidgetID& id, int32 depth = 9999) const = 0;
    // Takes one reference on the child's boss and becomes its parent; `at` -1 appends.
    virtual void AddWidget(IControlView* child, int32 at = -1) = 0;
    // Gives back the reference; the child may be destroyed at once.
    virtual void RemoveWidget(int32 index) = 0;
    virtual void ReleaseAll() = 0;
};

// A widget's way up the tree (interface 1547).
class IWidgetParent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETPARENT;
    // The parent's boss (not counted), null for a window.
    virtual IPMUnknown* GetParent() const = 0;
    // The nearest ancestor whose boss answers `interfaceID`, with one reference; null when none does.
    virtual IPMUnknown* QueryParentFor(const PMIID& interfaceID) const = 0;
};
