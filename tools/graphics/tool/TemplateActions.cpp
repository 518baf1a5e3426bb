// Shapes drawn at the centre of the visible area: the two Penrose containers, the four templates and the
// cosine wave.
#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/ISpread.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/CosineWave.h"
#include "tools/graphics/TemplateShapes.h"
#include "tools/graphics/tool/GraphicsHelpers.h"
#include "tools/graphics/tool/MathGlyDialog.h"

namespace {

// The spread layer of the front document's active layer on the spread under the view centre.
UIDRef ActiveSpreadLayerAtViewCenter(ISpread* spread)
{
    return GetSpreadLayerOfDocLayer(spread, GetActiveLayerRef(GetFrontDocument()));
}

}  // namespace

// Draws a dart and a kite with the same centre and the same side length, sized from the page under
// the centre of the view. Both references are kept in the observer, because FillPenroseContainers
// later copies these two items onto the tiles.
int32 MathGlyDialogObserver::AddPenroseContainers(IPanelControlData*)
{
    InterfacePtr<ISpread> spread(GetSpreadAtViewCenter());
    InterfacePtr<IGeometry> spreadGeometry(spread.get(), UseDefaultIID());
    if (!spread || !spreadGeometry) return 1;
    const PMPoint c = GetVisibleAreaBounds().GetCenter();
    // The page is looked up at the view centre, so the action returns 1 when no page is found
    // there, and containers remembered from an earlier run stay as they were.
    InterfacePtr<IGeometry> page(QueryPageAtPoint(c, nullptr));
    if (!page) return 1;
    const PMRect bounds = PasteboardBoundsOf(page.get());
    const double s = graphics::ContainerSide(ToDouble(bounds.Width()), ToDouble(bounds.Height()));
    const UIDRef parent = ActiveSpreadLayerAtViewCenter(spread.get());
    // The corner order matters beyond the outline: FillPenroseContainers addresses corners 0, 1
    // and 3 by index for measuring, scaling and turning.
    fDartContainer = CreatePathItem(parent, ToCornerPathPoints(ToPMPointList(graphics::DartPoints(ToPoint(c), s))), 2, kTrue);
    fKiteContainer = CreatePathItem(parent, ToCornerPathPoints(ToPMPointList(graphics::KitePoints(ToPoint(c), s))), 2, kTrue);
    return 0;
}

// `which` is the integer value of a graphics::TemplateShape. The shape is centred in the visible
// area and takes its size from the width of the spread, not from a panel field.
int32 MathGlyDialogObserver::DrawTemplateShape(int which)
{
    // Called before the spread bounds and the view centre are read, so both are measured after it
    // has taken effect.
    ApplyIdentityTransformToFirstSpread();
    InterfacePtr<ISpread> spread(GetSpreadAtViewCenter());
    if (!spread) return 1;
    const UIDRef parent = ActiveSpreadLayerAtViewCenter(spread.get());
    InterfacePtr<IGeometry> geometry(spread.get(), UseDefaultIID());
    const PMRect spreadBounds = geometry ? geometry->GetPathBoundingBox() : PMRect();
    const PMPoint c = GetVisibleAreaBounds().GetCenter();
    const auto shape = static_cast<graphics::TemplateShape>(which);
    const graphics::PointList points = graphics::TemplateShapePoints(shape, ToPoint(c), ToDouble(spreadBounds.Width()));
    CreatePathItem(parent, ToCornerPathPoints(ToPMPointList(points)), 1, kTrue);
    return 0;
}

// The four template actions differ only in the shape they pass on, and they ignore the panel
// because no size is typed in for them.
int32 MathGlyDialogObserver::DrawThinRhombTemplate(IPanelControlData*)
{
    return DrawTemplateShape(static_cast<int>(graphics::TemplateShape::ThinRhomb));
}
int32 MathGlyDialogObserver::DrawThickRhombTemplate(IPanelControlData*)
{
    return DrawTemplateShape(static_cast<int>(graphics::TemplateShape::ThickRhomb));
}
int32 MathGlyDialogObserver::DrawGoldenTriangleTemplate(IPanelControlData*)
{
    return DrawTemplateShape(static_cast<int>(graphics::TemplateShape::GoldenTriangle));
}
int32 MathGlyDialogObserver::DrawGoldenGnomonTemplate(IPanelControlData*)
{
    return DrawTemplateShape(static_cast<int>(graphics::TemplateShape::GoldenGnomon));
}

// Reads the wave's measures from the panel, refuses those out of range, then builds one path
// around the centre of the visible area.
int32 MathGlyDialogObserver::DrawCosineCurve(IPanelControlData* panel)
{
    ApplyIdentityTransformToFirstSpread();
    const double count = ToDouble(GetEditBoxValue(panel, kCosinePeriodsWidgetID));
    const double wavelength = ToDouble(GetEditBoxValue(panel, kCosineWavelengthWidgetID));
    const double amplitude = ToDouble(GetEditBoxValue(panel, kCosineAmplitudeWidgetID));
    const bool split = IsWidgetChecked(panel, kCosineSplitWidgetID) != 0;
    // A count below one period draws nothing sensible (a point, or a path that runs back on itself).
    if (!(count >= 1.0) || !(wavelength > 1e-8) || !(amplitude > 1e-8) || count > 10000.0) {
        // The negated comparisons also catch a NaN, which would slip through a plain `count <
        // 1.0`. Wavelength and amplitude must exceed 1e-8, and the count may be at most 10000.
        ShowInformationAlert("Invalid value");
        return 1;
    }
    InterfacePtr<ISpread> spread(GetSpreadAtViewCenter());
    if (!spread) return 1;
    const UIDRef parent = ActiveSpreadLayerAtViewCenter(spread.get());
    const graphics::Point c = ToPoint(GetVisibleAreaBounds().GetCenter());
    // Whole periods only: the cast cuts the fraction off, so 2.7 gives 2. The range check above
    // keeps n between 1 and 10000, so the conversion cannot overflow.
    const int n = static_cast<int>(count);
    const graphics::Path path = IsWidgetChecked(panel, kCosineShiftedWidgetID)
                                    ? graphics::BuildShiftedWavePath(c, n, wavelength, amplitude, split)
                                    : graphics::BuildCosineWavePath(c, n, wavelength, amplitude, split);
    CreatePathItem(parent, ToPMPath(path), 1, kFalse);
    return 0;
}
