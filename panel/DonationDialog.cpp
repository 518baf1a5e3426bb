/*
 * Draws a two-dimensional code from rows of bits and switches between the codes on button presses.
 * The shared state is the integer data on the picture widget: the observer writes the choice there
 * and invalidates the picture, and Draw reads it back to pick the rows. A choice of -1 stands for
 * no code and leaves the picture white.
 */
#include "panel/DonationDialog.h"

#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"

// The spans view the constant arrays and copy nothing. Their length (41, 49 or 33) serves as both
// row and column count when drawing, so an array must hold as many rows as its words have used
// bits.
std::span<const uint64_t> DonationCodeRows(int32 choice)
{
    switch (choice) {
    case 0: return kDonationCode0;
    case 1: return kDonationCode1;
    case 2: return kDonationCode2;
    default: return {};
    }
}

void QRcodeWidgetControlView::Draw(IGraphicsPort* port)
{
    if (!port) return;
    // Paired with grestore at the end, so the colours set here do not leak into later drawing; do
    // not return between the two.
    port->gsave();
    const PMPoint origin = ContentToWindowTransform(PMPoint(0, 0));
    const PMRect frame = GetFrame();
    const PMRect area(origin.X(), origin.Y(), origin.X() + frame.Width(), origin.Y() + frame.Height());
    port->setrgbcolor(1.0, 1.0, 1.0);
    port->rectfill(area);
    InterfacePtr<IIntData> choice(this, UseDefaultIID());
    const std::span<const uint64_t> rows = choice ? DonationCodeRows(choice->Get()) : std::span<const uint64_t>();
    if (!rows.empty()) {
        port->setrgbcolor(0.0, 0.0, 0.0);
        const int32 n = static_cast<int32>(rows.size());
        const double w = area.Width().Value();
        const double h = area.Height().Value();
        // The module size comes from the shorter side, with two modules added for the border. For
        // 41 rows in an area 86 wide and 100 high it is 86 / 43 = 2, and the code starts 2 units
        // in from the left and top.
        const double m = w < h - 1e-8 ? w / (n + 2) : h / (n + 2);
        const double left = area.Left().Value() + m;
        double y = area.Top().Value() + m;
        for (uint64_t word : rows) {
            double x = left;
            for (int32 c = 0; c < n; ++c) {
                // The highest used bit is the leftmost module: with 41 rows, column 0 tests bit 40
                // and column 40 tests bit 0.
                if ((word >> (n - 1 - c)) & 1u) port->rectfill(x, y, m, m);
                x += m;
            }
            y += m;
        }
    }
    port->grestore();
}

namespace {

// Attaching and detaching both loop over this list, which keeps them matched. A further button
// also needs a case in Update.
constexpr WidgetID kDonationButtons[] = {kDonationButton1WidgetID, kDonationButton0WidgetID, kDonationButton2WidgetID};

void ShowChoice(IPanelControlData* panel, int32 choice)
{
    IControlView* picture = panel ? panel->FindWidget(kDonationPictureWidgetID, 9999) : nullptr;
    InterfacePtr<IIntData> data(picture, UseDefaultIID());
    // A missing panel or picture also ends here, because the data is queried from the picture;
    // past this line the picture is not null.
    if (!data) return;
    // The choice is stored before the repaint is requested, because Draw takes it from this data.
    data->Set(choice);
    picture->Invalidate();
}

}  // namespace

void QRcodeDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // Clears a choice left in the data, so no code shows until a button is pressed.
    ShowChoice(panel.get(), -1);
    for (const WidgetID& button : kDonationButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA, panel.get());
}

void QRcodeDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    for (const WidgetID& button : kDonationButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA, panel.get());
}

void QRcodeDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    // Only a button going to its true state counts; the change back must not alter the picture.
    if (!view || theChange != kTrueStateMessage) return;
    const WidgetID id = view->GetWidgetID();
    const int32 choice = id == kDonationButton1WidgetID ? 1 : id == kDonationButton0WidgetID ? 0 : id == kDonationButton2WidgetID ? 2 : -1;
    if (choice < 0) return;
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    ShowChoice(panel.get(), choice);
}

CREATE_PERSIST_PMINTERFACE(QRcodeWidgetControlView, kQRcodeWidgetControlViewImpl);
CREATE_PMINTERFACE(QRcodeDialogController, kQRcodeDialogControllerImpl);
CREATE_PMINTERFACE(QRcodeDialogObserver, kQRcodeDialogObserverImpl);
