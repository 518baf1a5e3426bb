#pragma once
// A document's font families and the fonts its text uses.
#include <string>

#include "document/Document.h"

namespace host::fonts {

// The document's font family of that name, made when it has none (inside a command, so that it is undone
// and rolled back with it). An empty name is refused with kInvalidUID.
UID FindOrAddFontFamily(host::doc::Document& doc, const std::string& family);

// One host command that makes sure the front document has the family; its UID (kInvalidUID when no document
// is open or the name is empty).
UID AddFontFamilyToFrontDocument(const std::string& family);

}  // namespace host::fonts
