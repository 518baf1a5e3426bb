#pragma once
// Process-colour swatches and colour groups of the geometry tools. Components are percentages (cyan,
// magenta, yellow, black); a swatch with an empty name is named by the host after its values, so that a
// later run finds and reuses it. Int results are 0 for success.
#include "host/base/PMReal.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"

// The front document's colour group of that name, made at the end of its groups when missing; the null
// reference without a front document or colour-group list.
UIDRef FindOrCreateColourGroup(const PMString& name);
// The swatch of these values (found by name, or made and added to `group` when that is valid). A swatch made
// is announced with the host's new-swatch notice, whose result is the answer.
int32 FindOrCreateProcessSwatch(const PMReal& cyan, const PMReal& magenta, const PMReal& yellow, const PMReal& black,
                                const PMString& name, UID* swatch, const UIDRef& group);
// Paints the item with the swatch; UID 0 does nothing and succeeds.
int32 ApplySwatchToItem(const UIDRef& item, UID swatch);
// Each item in order; the first failure is answered at once.
int32 ApplySwatchToItems(const UIDList& items, UID swatch);

// One process colour of a tool.
struct ProcessColour {
    double cyan, magenta, yellow, black;
};
