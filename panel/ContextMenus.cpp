/*
 * Adds and removes context menu entries through the host's menu manager. Installing and removing
 * walk the same kContextMenuLayout table, so a changed row affects both, and entries should be
 * removed with the table they were installed from.
 */
#include "panel/ContextMenus.h"

#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/Actions.h"

namespace {

// Hands the caller a reference it must release; both callers do so by holding the result in an
// InterfacePtr. Null when there is no action manager.
IMenuManager* QueryMenuManager()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IActionManager> actions(app.get(), UseDefaultIID());
    if (!actions) return nullptr;
    return static_cast<IMenuManager*>(actions->QueryInterface(IID_IMENUMANAGER));
}

}  // namespace

void AddContextMenuItem(int32 actionID, const PMString& path, int16 flag1, int16 flag2, double position)
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    if (!menus) return;
    const ActionID action(static_cast<uint32>(actionID));
    // Removing first keeps a repeated install from adding a second entry for the same action and
    // path.
    menus->RemoveMenuItem(PMString(path), action);
    menus->AddMenuItem(action, PMString(path), flag1, flag2, 0, position, 0);
}

void RemoveContextMenuItem(int32 actionID, const PMString& path)
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    if (menus) menus->RemoveMenuItem(PMString(path), ActionID(static_cast<uint32>(actionID)));
}

void InstallContextMenus()
{
    for (const ContextMenuEntry& e : kContextMenuLayout) {
        AddContextMenuItem(static_cast<int32>(e.action.Get()), PMString(e.path), 0, 0, e.position);
    }
}

void RemoveContextMenus()
{
    for (const ContextMenuEntry& e : kContextMenuLayout) RemoveContextMenuItem(static_cast<int32>(e.action.Get()), PMString(e.path));
}
