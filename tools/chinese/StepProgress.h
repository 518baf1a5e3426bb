#pragma once
// The host's range progress bar of the Chinese tools' long loops: shown with a cancel button, its position
// set before each step and then asked whether the user cancelled.
#include "common/WidgetHelpers.h"
#include "host/ui/RangeProgressBar.h"

class StepProgress {
public:
    StepProgress(const char* title, int32 steps) : fBar(UntranslatedText(title), 0, steps, kTrue) {}
    // True when the user cancelled at this step.
    bool Cancelled(int32 step)
    {
        fBar.SetPosition(step);
        return fBar.WasCancelled() != 0;
    }

private:
    RangeProgressBar fBar;
};
