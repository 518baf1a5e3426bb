// "Add Templates": two new documents, one page each exactly the size of a large kite or dart, with the shape
// and ruler guides through its corners and golden sections. A run that fails closes what it opened.
#include <vector>

#include "common/DocumentHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocumentCmdData.h"
#include "host/document/IGeometry.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/Utils.h"
#include "tools/graphics/TemplateShapes.h"
#include "tools/graphics/tool/GraphicsHelpers.h"
#include "tools/graphics/tool/MathGlyDialog.h"

int32 CreateNewDocument(UIDRef* document, const PMReal& width, const PMReal& height)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewDocCmdBoss));
    InterfacePtr<INewDocCmdData> data(command.get(), UseDefaultIID());
    if (!command || !data) return 1;
    data->SetPageSize(width, height, 1.0, 1.0, 0);
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess || command->GetItemList()->IsEmpty()) return 1;
    if (document) *document = command->GetItemList()->GetRef(0);
    return 0;
}

int32 OpenLayoutWindow(const UIDRef& document)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
    InterfacePtr<IOpenLayoutCmdData> data(command.get(), UseDefaultIID());
    if (!command || !data) return 1;
    command->SetItemList(UIDList(document));
    return CmdUtils::ProcessCommand(command.get()) == kSuccess && data->HasWindow() ? 0 : 1;
}

int32 RunDocumentCommand(const UIDRef& document)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetupDocumentCmdBoss));
    if (!command) return 1;
    command->SetItemList(UIDList(document));
    return CmdUtils::ProcessCommand(command.get());
}

int32 AddRulerGuide(const PMPoint& point, const UIDRef& layer, bool16 horizontal, int32 colour, int32 last)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewGuideCmdBoss));
    InterfacePtr<INewGuideCmdData> data(command.get(), UseDefaultIID());
    if (!command || !data) return 1;
    InterfacePtr<ISpread> spread(GetSpreadAtRectCenter(PMRect(point, point)));
    if (!spread) return 1;
    const UIDRef parent = GetSpreadLayerOfDocLayer(spread.get(), layer);
    if (!parent.IsValid()) return 1;
    InterfacePtr<IGeometry> page(QueryPageAtPoint(point, nullptr));
    if (!page) return 1;
    const PMRect bounds = PasteboardBoundsOf(page.get());
    const PMReal position = horizontal ? point.Y() - bounds.GetCenter().Y() : point.X() - bounds.GetCenter().X();
    data->Set(parent, horizontal, position, ::GetUID(spread.get()), kFalse, 0.05, colour, last);
    return CmdUtils::ProcessCommand(command.get()) == kSuccess ? 0 : 1;
}

namespace {

// Closes a document without saving it.
void CloseDocument(const UIDRef& document)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCloseDocCmdBoss));
    if (!command) return;
    command->SetItemList(UIDList(document));
    CmdUtils::ProcessCommand(command.get());
}

// Makes one template document: its page, the shape and the seven guides; the document, once made, is added
// to `made`. 0 done (also when no page turns up at the origin), 1 failed.
int32 MakeTemplateDocument(const graphics::TemplateDocument& size, bool kite, std::vector<UIDRef>& made)
{
    UIDRef document;
    if (CreateNewDocument(&document, size.width, size.height) != 0) return 1;
    made.push_back(document);
    if (OpenLayoutWindow(document) != 0 || RunDocumentCommand(document) != 0) return 1;
    // The new document's first page lies at the pasteboard origin.
    InterfacePtr<IGeometry> page(QueryPageAtPoint(PMPoint(0, 0), nullptr));
    if (!page) return 0;
    const PMRect b = PasteboardBoundsOf(page.get());
    const graphics::Box box{ToDouble(b.Left()), ToDouble(b.Top()), ToDouble(b.Right()), ToDouble(b.Bottom())};
    const graphics::PointList shape = kite ? graphics::KiteTemplateShape(box) : graphics::DartTemplateShape(box);
    CreatePathOnLayer(ToPMPointList(shape), 1);
    const UIDRef layer = GetDocumentLayerByIndex(page.get(), 1);
    for (const graphics::GuideSpec& g : kite ? graphics::KiteTemplateGuides(shape) : graphics::DartTemplateGuides(shape)) {
        if (AddRulerGuide(ToPMPoint(g.at), layer, g.horizontal ? kTrue : kFalse, g.colour, 0) != 0) return 1;
    }
    return 0;
}

}  // namespace

int32 MathGlyDialogObserver::AddPenroseTemplates(IPanelControlData*)
{
    // A failed run leaves the application as it was: the documents it made close again (the document in front
    // before comes back to the front), whatever they hold by then.
    std::vector<UIDRef> made;
    if (MakeTemplateDocument(graphics::KiteTemplateDocument(), true, made) == 0 &&
        MakeTemplateDocument(graphics::DartTemplateDocument(), false, made) == 0) {
        return 0;
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) CloseDocument(*it);
    return 1;
}
