#pragma once
// Alerts. The host records every alert; a question takes the next answer the driver queued, else its
// default button. Texts that are string-table keys are translated as usual.
#include "host/base/PMString.h"

class CAlert {
public:
    static void InformationAlert(const PMString& message);
    static void WarningAlert(const PMString& message);
    // A question with up to three buttons (empty labels are left out). Answers the chosen button, 1 to 3.
    static int16 ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                            const PMString& button3, int16 defaultButton, int16 cancelButton);
    // A warning with two buttons and a don't-show-again box, asked like ModalAlert (default: the first button).
    // Answers 1 for the first button, 3 for the second. The ID, the two options and the last value are accepted
    // as callers pass them.
    static int16 WarningAlertWithDontShowAgain(const PMString& message, int32 alertID, int16 option1, int16 option2,
                                               const PMString& title, const PMString& button1, const PMString& button2,
                                               int16 option3);
};

inline const PMString kYesString("Yes");
inline const PMString kNoString("No");
inline const PMString kOKString("OK");
inline const PMString kCancelString("Cancel");
