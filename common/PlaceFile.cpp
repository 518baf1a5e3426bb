/*
 * Empties a frame with a delete command, imports a file into its box with one import-and-place
 * command, then hands the item that command returns to one of the host's fitting utilities. The
 * order matters: the delete clears the frame for the new content, and the fitting needs the placed
 * item. Nothing is kept between calls.
 */
#include "common/PlaceFile.h"

#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextFrame.h"
#include "host/document/Utils.h"
#include "host/place/Place.h"

int32 PlaceFileInFrame(const UIDRef& frame, const IDFile& file, UIDRef* placed, int16 fitMode)
{
    // A reference without database or hierarchy, or a group, gives 0 with nothing deleted or
    // placed and `placed` not written.
    IDataBase* db = frame.GetDataBase();
    if (!db) return 0;
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    if (!hierarchy) return 0;
    if (db->GetClass(frame.GetUID()) == kGroupItemBoss) return 0;
    if (hierarchy->GetChildCount() > 0) {
        // The child UIDs are gathered before the command runs, as the child indexes shift once
        // children go.
        UIDList children(db);
        for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) children.Append(hierarchy->GetChildUID(i));
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (remove) {
            remove->SetItemList(children);
            CmdUtils::ProcessCommand(remove.get());
        }
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    if (!cmd) return 1;
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    InterfacePtr<IPlaceData> place(cmd.get(), UseDefaultIID());
    if (!geometry || !place) return 1;
    // The inner-to-pasteboard matrix makes the two corners pasteboard points.
    const PMRect bounds = geometry->GetPathBoundingBox(geometry->GetInnerToPasteboardMatrix());
    K2Vector<PMPoint> corners;
    corners.push_back(bounds.LeftTop());
    corners.push_back(bounds.RightBottom());
    place->Set(frame, corners, 0, 1);
    Utils<IURIUtils> uris;
    InterfacePtr<IImportResourceCmdData> import(cmd.get(), UseDefaultIID());
    URI uri;
    if (!uris || !import || !uris->IDFileToURI(file, uri)) return 1;
    import->Set(db, uri, 0, 0, 0, 0, 0);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
    const UIDList* result = cmd->GetItemList();
    if (!result || result->IsEmpty()) return 1;
    const UIDRef item = result->GetRef(0);
    InterfacePtr<IGraphicFrameData> graphic(item, UseDefaultIID());
    if (!graphic) return 1;
    // Written before the fitting, so a caller that gets 1 from a failed fitting still has the
    // reference of the placed item.
    if (placed) *placed = item;
    Utils<IFrameContentUtils> fitting;
    if (!fitting) return 1;
    const UIDList target(item);
    ErrorCode fitted = kSuccess;
    switch (fitMode) {
    case 0: fitted = fitting->FitContentToFrame(target); break;
    case 1: fitted = fitting->FitContentProportionally(target); break;
    case 2: fitted = fitting->FitFrameToContent(target); break;
    case 3: fitted = fitting->CenterContentInFrame(target); break;
    default: break;
    }
    return fitted == kSuccess ? 0 : 1;
}
