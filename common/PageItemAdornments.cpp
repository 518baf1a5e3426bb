/*
 * Gives items an adornment and has them drawn again. EnsurePageItemAdornment sorts the items in
 * one pass: those that have the adornment are refreshed at once through their parent, the others
 * are gathered for a single command. The document refresh comes last, after the command has run.
 */
#include "common/PageItemAdornments.h"

#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/Utils.h"

void RefreshAdornedItem(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (!hierarchy) return;
    // The refresh is asked of the parent, looked up in the item's own database, since the parent's
    // interface takes the item to draw.
    InterfacePtr<IPageItemRefresh> parent(item.GetDataBase(), hierarchy->GetParentUID(), UseDefaultIID());
    if (parent) parent->RefreshItem(item);
}

namespace {

void AddAdornment(const UIDList& items, const ClassID& adornment)
{
    // When every item already has the adornment the list is empty, and no command is made for
    // nothing.
    if (items.IsEmpty()) return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss));
    InterfacePtr<IClassIDData> data(command.get(), UseDefaultIID());
    if (!command || !data) return;
    command->SetItemList(items);
    data->Set(adornment);
    CmdUtils::ProcessCommand(command.get());
}

void RefreshDocumentOf(IDataBase* db)
{
    if (!db) return;
    // The document is the root object of the items' database, so items of a document that is not
    // in front are served as well.
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    Utils<IAdornmentRefreshUtils> refresh;
    if (document && refresh) refresh->RefreshDocument(document.get());
}

}  // namespace

void EnsurePageItemAdornment(const UIDList& items, const ClassID& adornment, int32 drawOrder)
{
    UIDList lacking(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<IPageItemAdornmentList> list(items.GetRef(i), UseDefaultIID());
        if (!list) continue;
        if (list->HasAdornment(adornment, drawOrder)) RefreshAdornedItem(items.GetRef(i));
        else lacking.Append(items.At(i));
    }
    AddAdornment(lacking, adornment);
    RefreshDocumentOf(items.GetDataBase());
}
