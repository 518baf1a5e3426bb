/*
 * Runs script text through the host's script utility and builds the modifier key queries and the
 * opening of web pages on it. RunScript is the one way into the host; the others prepare a text
 * and pass it the same engine name. An address passes through three layers: EscapeUrlForScript
 * encodes it, OpenUrlInBrowser sets it in AppleScript source, and RunAppleScript wraps that source
 * in a single-quoted string for app.doScript. Each layer relies on the one before having left no
 * character that would end its string.
 */
#include "common/HostScripting.h"

#include "host/core/IApplication.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/LocaleSetting.h"

namespace {

const PMString kEngine("GalleyScript");

// The expression is the whole script, so its value comes back as the result. A failed run or a
// result that is not a boolean reads as a key that is not down.
bool16 IsKeyDown(const char* expression)
{
    ScriptData result;
    ScriptData script{PMString(expression)};
    ScriptListData arguments;
    const int32 error = RunScript(kEngine, script, arguments, result);
    arguments.clear();
    if (error != 0) return kFalse;
    bool16 value = 0;
    if (result.GetBoolean(&value) != kSuccess) return kFalse;
    return value;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The apostrophe is left out on purpose: it would end the single-quoted string in RunAppleScript,
// so it is encoded as %27.
bool IsAllowedDelimiter(unsigned char c)
{
    switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@': case '!': case '$': case '&':
    case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

int32 RunScript(const PMString& engine, const ScriptData& script, ScriptListData& arguments, ScriptData& result)
{
    // The call needs both error texts, but callers receive only the code.
    PMString errorString;
    PMString errorDetail;
    InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(IID_ISCRIPTUTILS)));
    if (!utils) return kFailure;
    return utils->RunScript(engine, script, arguments, result, errorString, 0, 0, kScriptRunEventID, errorDetail);
}

int32 RunAppleScript(const PMString& appleScript)
{
    // The source is inserted unescaped, so it must hold no apostrophe or raw line break; backslash
    // sequences in it are resolved by the outer script.
    PMString text("app.doScript('");
    text.Append(appleScript);
    text.Append(std::string_view("',ScriptLanguage.APPLESCRIPT_LANGUAGE);"));
    ScriptData script(text);
    ScriptData result;
    ScriptListData arguments;
    const int32 error = RunScript(kEngine, script, arguments, result);
    arguments.clear();
    return error;
}

bool16 IsAltKeyDown() { return IsKeyDown("ScriptUI.environment.keyboardState.altKey"); }
bool16 IsShiftKeyDown() { return IsKeyDown("ScriptUI.environment.keyboardState.shiftKey"); }
bool16 IsCtrlKeyDown() { return IsKeyDown("ScriptUI.environment.keyboardState.ctrlKey"); }

bool IsChineseUI() { return MLocaleSetting::GetLocale().GetLanguage() == kLanguageChinese; }

std::optional<std::string> EscapeUrlForScript(const std::string& url)
{
    std::string scheme;
    if (url.rfind("https://", 0) == 0) {
        scheme = "https://";
    } else if (url.rfind("http://", 0) == 0) {
        scheme = "http://";
    } else {
        return std::nullopt;
    }
    const std::size_t hostEnd = url.find_first_of("/?#", scheme.size());
    const std::string host = url.substr(scheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size());
    if (host.empty()) return std::nullopt;
    for (unsigned char c : host) {
        // The host is refused rather than encoded, so a blank, a '%' or a non-ASCII byte in it
        // rejects the whole address.
        if (!IsUnreserved(c) && c != ':' && c != '[' && c != ']' && c != '@') return std::nullopt;
    }
    static const char* kHex = "0123456789ABCDEF";
    std::string out = scheme;
    for (std::size_t i = scheme.size(); i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        // "%20" passes unchanged, while the '%' in "100%" has no two hex digits after it and
        // becomes "%25".
        const bool escapeStart = c == '%' && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]);
        if (IsUnreserved(c) || IsAllowedDelimiter(c) || escapeStart) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high four bits come first, then the low four: byte 0xC3 gives "%C3". `c` must be
            // unsigned, or bytes above 0x7F would give a negative index.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

int32 OpenUrlInBrowser(const PMString& url)
{
    const std::optional<std::string> safe = EscapeUrlForScript(url.GetUTF8String());
    if (!safe) return kInvalidParameterError;
    // "\\r" puts a backslash and an r into the text; the outer script turns them into the carriage
    // return that ends an AppleScript line.
    PMString script("tell application \"Safari\" \\r ");
    script.Append(std::string_view("open location \""));
    script.Append(std::string_view(*safe));
    script.Append(std::string_view("\" \\r"));
    script.Append(std::string_view("end tell\\r"));
    return RunAppleScript(script);
}
