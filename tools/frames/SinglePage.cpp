/*
 * Splits the two-page spreads among the selected pages and turns page shuffling off for what the
 * split yields. The pages are handled one by one, and each page's spread is looked up afresh
 * because an earlier split may have changed it. A missing interface or a spread of three or more
 * pages ends the run with 1.
 */
#include "tools/frames/SinglePage.h"

#include "common/DocumentHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISpread.h"
#include "host/document/Utils.h"

UIDList RunSpreadPageCommand(const UIDRef& spread)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSplitSpreadCmdBoss));
    InterfacePtr<ISpreadPageCmdData> data(cmd.get(), UseDefaultIID());
    if (!cmd || !data) return UIDList();
    data->Set(spread, 2, 1, 0, 0, kPMPageSizeNeighbor);
    CmdUtils::ProcessCommand(cmd.get());
    // The list is copied into the return value, as the command is released when cmd goes out of
    // scope.
    return *cmd->GetItemList();
}

int32 MakeSinglePageSpreads()
{
    auto* document = static_cast<IDocument*>(GetFrontDocument());
    if (!document) return 1;
    IDataBase* db = document->GetDocDataBase();
    Utils<ILayoutUtils> layout;
    if (!layout) return 1;
    UIDList pages(db);
    layout->GetSelectedPages(document, &pages, 0, 0, 1);
    for (UID page : pages) {
        InterfacePtr<IHierarchy> hierarchy(db, page, UseDefaultIID());
        if (!hierarchy) return 1;
        const UIDRef spreadRef(db, hierarchy->GetSpreadUID());
        InterfacePtr<ISpread> spread(spreadRef, UseDefaultIID());
        if (!spread) return 1;
        const int32 n = spread->GetNumPages();
        // Also covers the second page of a spread handled before: with both pages selected, the
        // first one causes the split and the other then finds a single page.
        if (n == 1) continue;
        if (n >= 3) return 1;
        const UIDList result = RunSpreadPageCommand(spreadRef);
        if (result.IsEmpty()) return 1;
        InterfacePtr<ICommand> shuffle(CmdUtils::CreateCommand(kSetSpreadShuffleCmdBoss));
        InterfacePtr<IBoolData> flag(shuffle.get(), UseDefaultIID());
        if (!shuffle || !flag) return 1;
        shuffle->SetItemList(result);
        // With shuffling off, the host does not rearrange the spread's pages when pages are added
        // or removed elsewhere.
        flag->Set(kFalse);
        const ErrorCode processed = CmdUtils::ProcessCommand(shuffle.get());
        if (processed != kSuccess) return processed;
    }
    return 0;
}
