/*
 * Makes a document swatch the current colour of a graphics port, by reading its interfaces and
 * passing them on in a single host call.
 */
#include "tools/adornments/AdornmentColor.h"

#include "host/core/InterfacePtr.h"
#include "host/document/Utils.h"
#include "host/styles/ISwatchColor.h"

void SetPortColorFromSwatch(const UIDRef& swatch, IGraphicsPort* port)
{
    if (!swatch.GetDataBase()) return;
    InterfacePtr<ISwatchTint> tint(swatch, UseDefaultIID());
    InterfacePtr<IInkList> inks(swatch, UseDefaultIID());
    InterfacePtr<IColorData> color(swatch, UseDefaultIID());
    if (!tint || !inks || !color) return;
    // Owned here, so the list lives until SetPortColor has returned.
    const std::unique_ptr<UIDList> inkList = inks->GetInkList();
    Utils<IColorUtils> colors;
    if (!colors) return;
    colors->SetPortColor(port, color->GetColorSpace(), color->GetColorData(), tint->GetTint(), inkList.get());
}
