#pragma once
// The host's range progress bar. The host records the title, range and every position; the driver may have
// it cancelled when it reaches a chosen position, after which WasCancelled answers true.
#include "host/base/PMString.h"

class RangeProgressBar {
public:
    RangeProgressBar(const PMString& title, int32 minimum, int32 maximum, bool16 showCancel = kTrue);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;

    void SetPosition(int32 position);
    void SetTaskText(const PMString& text);
    bool16 WasCancelled() const;
    // Closes the bar before its end.
    void Abort();

private:
    int32 fBar;
};
