#include "tools/graphics/tool/ColourHelpers.h"

// The document's swatches and colour groups come with the host's swatch service; until a document offers
// them, no swatch can be made and every painting run fails (and is rolled back by its caller).

UIDRef FindOrCreateColourGroup(const PMString&) { return UIDRef::gNull; }

int32 FindOrCreateProcessSwatch(const PMReal&, const PMReal&, const PMReal&, const PMReal&, const PMString&, UID*, const UIDRef&)
{
    return 1;
}

int32 ApplySwatchToItem(const UIDRef&, UID swatch) { return swatch.IsValid() ? 1 : 0; }

int32 ApplySwatchToItems(const UIDList& items, UID swatch)
{
    for (UID item : items) {
        if (const int32 result = ApplySwatchToItem(UIDRef(items.GetDataBase(), item), swatch); result != 0) return result;
    }
    return 0;
}
