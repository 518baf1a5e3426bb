#include "common/PageItemAdornments.h"

#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IHierarchy.h"

void RefreshAdornedItem(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (!hierarchy) return;
    InterfacePtr<IPageItemRefresh> parent(item.GetDataBase(), hierarchy->GetParentUID(), UseDefaultIID());
    if (parent) parent->RefreshItem(item);
}

void EnsurePageItemAdornment(const UIDList& items, const ClassID& adornment, int32 drawOrder)
{
    UIDList lacking(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<IPageItemAdornmentList> list(items.GetRef(i), UseDefaultIID());
        if (!list) continue;
        if (list->HasAdornment(adornment, drawOrder)) RefreshAdornedItem(items.GetRef(i));
        else lacking.Append(items.At(i));
    }
    if (lacking.IsEmpty()) return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss));
    InterfacePtr<IClassIDData> data(command.get(), UseDefaultIID());
    if (!command || !data) return;
    command->SetItemList(lacking);
    data->Set(adornment);
    CmdUtils::ProcessCommand(command.get());
}
