#pragma once
// The driver's part for the drawing tools: choosing path points with the direct selection, the front
// document's active layer, and drawing page-item adornments.
#include <string>
#include <vector>

#include "Driver.h"
#include "host/base/UIDRef.h"

namespace host::driver {

struct PathPointChoice {
    UID item;
    int32 path = 0;
    int32 point = 0;
};

// Selects the items of the chosen anchor points (in order of first mention) and those points. Throws when a
// point does not exist.
void SelectPathPoints(Driver& driver, const std::vector<PathPointChoice>& points);
// Makes the front document's layer of this name active. Throws when there is none.
void SetActiveLayer(Driver& driver, const std::string& layer);

// The draw pass over the front document's page-item adornments into a recording port: one line per call
// ("gsave", "settint 1 1", "show 100 200 9 glyphs", ...).
std::vector<std::string> DrawAdornments(Driver& driver);

}  // namespace host::driver
