#pragma once
// The host's scripting as the toolbox uses it: the state of the modifier keys, the interface language, and
// opening a web page in the browser.
#include <optional>
#include <string>

#include "host/base/PMString.h"
#include "host/ui/Scripting.h"

// Runs a script text in the named engine; the host's error code, 0 on success.
int32 RunScript(const PMString& engine, const ScriptData& script, ScriptListData& arguments, ScriptData& result);
// Runs AppleScript source through the host's app.doScript.
int32 RunAppleScript(const PMString& appleScript);

bool16 IsAltKeyDown();
bool16 IsShiftKeyDown();
bool16 IsCtrlKeyDown();
// True when the host's interface language is Chinese.
bool IsChineseUI();

// An http or https address made safe to stand inside a quoted script string: every character that could end
// the string or the line (quotes, backslashes, blanks, controls) and every non-ASCII byte is percent-encoded;
// a '%' that does not start an escape is encoded too. Empty when the address is not an http(s) address with a
// host.
std::optional<std::string> EscapeUrlForScript(const std::string& url);

// Opens the address in the browser. An address that is not a valid http(s) address runs no script and
// answers kInvalidParameterError; otherwise the result of the script run.
int32 OpenUrlInBrowser(const PMString& url);
