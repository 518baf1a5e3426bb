#pragma once
// Alerts. The host records every alert it shows; a question takes the next answer the driver queued, else its
// default button. Texts that are string-table keys are translated as usual.
//
// A warning with a don't-show-again box remembers, per alert ID, the answer given with the box ticked: until
// the alert is re-armed (IDontShowAgainUtils), asking it again shows nothing and answers that remembered
// answer. The state lives as long as the application. The host's own IDs here come from kHostPrefix +
// 0x6D0..0x6DF.
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

inline constexpr PMIID IID_IDONTSHOWAGAINUTILS{91175};  // on the utilities boss
inline constexpr ImplementationID kDontShowAgainUtilsImpl{kHostPrefix + 0x6D0};

class CAlert {
public:
    static void InformationAlert(const PMString& message);
    static void WarningAlert(const PMString& message);
    // A question with up to three buttons (empty labels are left out). Answers the chosen button, 1 to 3.
    static int16 ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                            const PMString& button3, int16 defaultButton, int16 cancelButton);
    // A warning with two buttons and a don't-show-again box, asked like ModalAlert (default: the first button,
    // the box not ticked). Answers 1 for the first button, 3 for the second, one more (2 or 4) when the box was
    // ticked; an alert whose box was ticked before answers that answer again without being shown. The two
    // options, the title and the last value are accepted as callers pass them.
    static int16 WarningAlertWithDontShowAgain(const PMString& message, int32 alertID, int16 option1, int16 option2,
                                               const PMString& title, const PMString& button1, const PMString& button2,
                                               int16 option3);
};

// The don't-show-again state of the warnings (interface 91175 of the utilities boss).
class IDontShowAgainUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDONTSHOWAGAINUTILS;
    // `show` non-zero re-arms the alert (it is shown again the next time it is asked); zero keeps it from being
    // shown, answering its first button (with the box ticked, 2) until it is re-armed or answered otherwise.
    virtual void SetShowAgain(int32 alertID, bool16 show) = 0;
    // False while the alert's box stays ticked.
    virtual bool16 GetShowAgain(int32 alertID) const = 0;
};

inline const PMString kYesString("Yes");
inline const PMString kNoString("No");
inline const PMString kOKString("OK");
inline const PMString kCancelString("Cancel");
