#pragma once
// The host's scripting. The script utilities (interface 89862 of the utilities boss) run a script text in a
// named engine. The host's engine understands the scripts plug-ins issue (modifier-key queries, opening a
// page in the browser, which is recorded and never opened) and answers anything else with an error; every
// script run is logged.
#include <variant>

#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class ScriptData {
public:
    ScriptData() = default;
    explicit ScriptData(const PMString& text) : fValue(text) {}

    void SetPMString(const PMString& text) { fValue = text; }
    void SetBoolean(bool16 value) { fValue = value != 0; }
    void SetInt32(int32 value) { fValue = value; }
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(fValue); }
    // Each getter writes `out` and answers kSuccess when the value has that type, else leaves `out` and fails.
    ErrorCode GetPMString(PMString& out) const;
    ErrorCode GetBoolean(bool16* out) const;
    ErrorCode GetInt32(int32* out) const;

private:
    std::variant<std::monostate, PMString, bool, int32> fValue;
};
using ScriptListData = K2Vector<ScriptData>;

inline constexpr uint32 kScriptRunEventID = 0x65537255;  // 'eSrU'

class IScriptUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTUTILS;
    // Runs `script` (its text) in `engine`; answers the host's error code, 0 on success, with `result` set.
    virtual ErrorCode RunScript(const PMString& engine, const ScriptData& script, ScriptListData& arguments,
                                ScriptData& result, PMString& errorString, int32 a, int32 b, const uint32& eventID,
                                PMString& errorDetail) = 0;
};
