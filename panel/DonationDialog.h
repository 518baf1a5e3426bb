#pragma once
// The donation dialog: three buttons choose which of three two-dimensional codes its picture widget shows.
#include <array>
#include <cstdint>
#include <span>

#include "host/ui/Dialogs.h"
#include "host/ui/IControlView.h"

extern const std::array<uint64_t, 41> kDonationCode0;
extern const std::array<uint64_t, 49> kDonationCode1;
extern const std::array<uint64_t, 33> kDonationCode2;

// The rows of a picture choice (0, 1 or 2); empty for any other choice.
std::span<const uint64_t> DonationCodeRows(int32 choice);

class QRcodeWidgetControlView : public DVControlView {
public:
    using DVControlView::DVControlView;
    // White background, then the chosen code's dark modules, with one module of border on the left and top.
    void Draw(IGraphicsPort* port) override;
};

class QRcodeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class QRcodeDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
