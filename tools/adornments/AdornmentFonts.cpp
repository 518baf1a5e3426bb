/*
 * Asks the host for a font's instance with no scaling or turning applied.
 */
#include "tools/adornments/AdornmentFonts.h"

#include "host/document/Utils.h"
#include "host/ui/IFontInstance.h"

IFontInstance* QueryPlainFontInstance(const IPMFont* font)
{
    Utils<IFontInstanceUtils> instances;
    return font && instances ? instances->QueryFontInstance(font, PMMatrix()) : nullptr;
}
