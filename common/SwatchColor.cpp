/*
 * Reads a swatch's colour parts and passes them to the host's colour utility for a port, and finds
 * the front document's black swatch. The two fit together: the reference from the second function
 * can go straight into the first, which ignores an empty one.
 */
#include "common/SwatchColor.h"

#include "host/core/InterfacePtr.h"
#include "host/document/IDocument.h"
#include "host/document/Utils.h"
#include "host/styles/ISwatchColor.h"
#include "host/styles/ISwatches.h"

void SetPortColorFromSwatch(const UIDRef& swatch, IGraphicsPort* port)
{
    if (!swatch.GetDataBase()) return;
    InterfacePtr<ISwatchTint> tint(swatch, UseDefaultIID());
    InterfacePtr<IInkList> inks(swatch, UseDefaultIID());
    InterfacePtr<IColorData> color(swatch, UseDefaultIID());
    if (!tint || !inks || !color) return;
    // The ink list is owned here and lent to SetPortColor as a raw pointer, so it has to live
    // until that call returns.
    const std::unique_ptr<UIDList> inkList = inks->GetInkList();
    Utils<IColorUtils> colors;
    if (!colors) return;
    colors->SetPortColor(port, color->GetColorSpace(), color->GetColorData(), tint->GetTint(), inkList.get());
}

UIDRef GetWorkspaceSwatchRef()
{
    Utils<ILayoutUtils> layout;
    IDocument* document = layout ? layout->GetFrontDocument() : nullptr;
    if (!document) return UIDRef();
    const UIDRef workspace = document->GetDocWorkSpace();
    if (!workspace.GetDataBase()) return UIDRef();
    InterfacePtr<ISwatchList> swatches(workspace, UseDefaultIID());
    if (!swatches) return UIDRef();
    return UIDRef(document->GetDocDataBase(), swatches->GetBlackSwatchUID());
}
