// What the stroke-order tool needs before the toolbox window opens its dialog.
#include "common/ToolRegistry.h"
#include "tools/adornments/StrokeFonts.h"

namespace {

// The alert naming the first stroke-order font family that is not installed; empty when all six are.
WideString MissingStrokeFontsAlert()
{
    const WideString missing = FirstMissingStrokeFamily();
    if (missing.IsEmpty()) return missing;
    WideString alert(kMissingStrokeFontAlert);
    alert.Append(missing);
    return alert;
}

const ToolRegistration gStrokeFonts("MissingStrokeFontsAlert", &MissingStrokeFontsAlert);

}  // namespace
