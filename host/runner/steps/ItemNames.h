#pragma once
// Objects named in a scenario ("... as NAME") and referred to as @NAME, shared by every step file.
#include <map>
#include <string>

#include "host/core/IDs.h"

namespace host::runner {

std::map<std::string, UID>& ItemNames();
// "@NAME" or a UID written as a number; throws ScenarioError for anything else.
UID ResolveItem(const std::string& text);

}  // namespace host::runner
