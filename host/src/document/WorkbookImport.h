#pragma once
// The host's Excel import preferences, as the script service sets them.
#include <string>

namespace host::doc {

// True for the sheet-name script, with the name decoded into `name`; false for any other text.
bool ParseExcelSheetNameScript(const std::string& script, std::string* name);
void SetExcelImportSheetName(const std::string& name);

}  // namespace host::doc
