#pragma once
// Actions and menus. A plug-in declares its actions (each answered by an action component boss) and its menu
// entries in its resources; the host adds the entries when the plug-in loads. Context menus are menus like
// the others ("RtMouseText", "RtMouseLayout", ...); entries come and go through the menu manager.
#include <vector>

#include "host/base/PMPoint.h"
#include "host/base/PMString.h"
#include "host/core/CPMUnknown.h"
#include "host/ui/UIIDs.h"

class IActiveContext;
class IActionStateList;
using GSysPoint = PMPoint;

class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONCOMPONENT;
    virtual void DoAction(IActiveContext* context, ActionID actionID, GSysPoint mousePoint, IPMUnknown* widget) = 0;
    virtual void UpdateActionStates(IActiveContext* context, IActionStateList* states, GSysPoint mousePoint,
                                    IPMUnknown* widget) = 0;
};

class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    explicit CActionComponent(IPMUnknown* boss) : CPMUnknown<IActionComponent>(boss) {}
    virtual ~CActionComponent() = default;
    void DoAction(IActiveContext*, ActionID, GSysPoint, IPMUnknown*) override {}
    // The host's default: every action stays enabled.
    void UpdateActionStates(IActiveContext*, IActionStateList*, GSysPoint, IPMUnknown*) override {}
};

// The application's manager of actions.
class IActionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONMANAGER;
    // Runs the action through its component; false when no loaded plug-in declares it.
    virtual bool16 PerformAction(ActionID actionID) = 0;
    virtual bool16 IsValidAction(ActionID actionID) const = 0;
    virtual PMString GetActionName(ActionID actionID) const = 0;
};

// One entry of a menu.
struct MenuEntry {
    ActionID action;
    PMString path;  // as added; a path ending in ":-" is a separator of the menu before it
    PMReal position;
    bool separator = false;
};

// The menu manager (interface 53764 of the action manager's boss).
class IMenuManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMENUMANAGER;
    // Adds an entry for the action under `path` at `position`, replacing an entry of the action there; an
    // action that no loaded plug-in declares is not added.
    virtual void AddMenuItem(ActionID actionID, const PMString& path, bool16 flag1, bool16 flag2, int32 a,
                             PMReal position, int32 b) = 0;
    // Removes the entry of the action added under exactly this path; nothing when there is none.
    virtual void RemoveMenuItem(const PMString& path, ActionID actionID) = 0;
    // The entries of a menu (the path without ":-"), by position, then in the order they were added.
    virtual std::vector<MenuEntry> GetMenuEntries(const PMString& menu) const = 0;
    // Every menu that has entries, in name order.
    virtual std::vector<PMString> GetMenuNames() const = 0;
};
