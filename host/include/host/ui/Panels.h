#pragma once
// Floating panels: created once from a 'VIEW' resource, registered with the panel manager, shown and hidden
// by their widget ID. Showing attaches the observers of the panel's tree; hiding detaches them.
#include "host/base/PMReal.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class IControlView;

class IPanelMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELMGR;

    // Registers a panel view (the manager keeps one reference). The arguments besides the view and the
    // plug-in describe the panel's place in the host's menus; a view whose widget ID is registered already
    // is refused.
    virtual void RegisterPanel(int32 kind, IControlView* panelView, int32 a, const PMString& menuPath, int32 b,
                               const PMString& name, const uint32& creator, PluginID plugin, int32 c,
                               PMReal position) = 0;
    virtual bool16 DoesPanelExist(const WidgetID& panelWidget) const = 0;
    virtual bool16 IsPanelWithWidgetIDShown(const WidgetID& panelWidget) const = 0;
    virtual void ShowPanelByWidgetID(const WidgetID& panelWidget, bool16 giveFocus = kTrue) = 0;
    virtual void HidePanelByWidgetID(const WidgetID& panelWidget) = 0;
    // Brings a shown panel's window in front.
    virtual void BringPanelToFront(IControlView* panelView) = 0;
    // The registered panel (not counted), null when none.
    virtual IControlView* GetPanelFromWidgetID(const WidgetID& panelWidget) const = 0;
};

// Utilities of floating panels (interface 1666 of the utilities boss).
class IPalettePanelUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPALETTEPANELUTILS;
    // Hides the panel whose boss answers `panelBoss`; nothing when it is not a registered panel.
    virtual void ClosePanel(IPMUnknown* panelBoss) = 0;
};

// Utilities of widgets (interface 97794 of the utilities boss).
class IWidgetUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETUTILS;
    // Brings a panel's widgets up to date: every widget of the tree is redrawn.
    virtual void RefreshView(IControlView* view) = 0;
};
