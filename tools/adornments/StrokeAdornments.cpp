/*
 * Draws stroke glyphs behind or over the characters of a composed run. Both adornments pass their
 * draw call to one routine, which first checks the stored colour, tint and base character, then
 * has the placement function work out origins, glyph indices, font name and matrix, and shows one
 * glyph at each origin. The run itself decides the font: its PostScript name has to match a known
 * stroke font, or the drawing ends before the port is touched. No state is kept between draws.
 */
#include "tools/adornments/StrokeAdornments.h"

#include <bit>

#include "common/SwatchColor.h"
#include "host/base/UnicodeClass.h"
#include "host/core/IGenericData.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"
#include "host/ui/IFontInstance.h"
#include "tools/adornments/AdornmentFonts.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/ui/IGraphicsPort.h"
#include "common/ids/GalleywareID.h"
#include "tools/adornments/StrokeFonts.h"

namespace {

enum class StrokeSide { kBackground, kForeground };

// The foreground undoes the shift the step text was built with. For a base glyph 100 with 5
// strokes, the second step has glyph 107, and 107 - 5 = 102 is the highlight of the second stroke.
// The background shows glyph 100 at each origin.
void DrawStrokes(StrokeSide side, GraphicsData* gd, const IComposedTextRun* run, const IRunGlyphs* glyphs, ITextAdornmentData* data)
{
    InterfacePtr<IUIDValueData> color(data, IID_IUIDDATA);
    InterfacePtr<IRealValueData> tint(data, IID_IREALVALUEDATA);
    InterfacePtr<IStringValueData> base(data, IID_ISTRINGVALUEDATA);
    if (!color || !tint || !base) return;
    // A base character without a stroke font has no stroke glyphs: the tool never stores one, and nothing
    // is drawn for it.
    const WideString baseText(base->Get());
    const UTF32TextChar c0 = baseText.CharCount() > 0 ? baseText[0] : UTF32TextChar(0);
    if (StrokeFamilyOf(c0, 0).IsEmpty()) return;
    // The background needs no count, so it is spared the dictionary lookup.
    const int32 strokes = side == StrokeSide::kForeground ? GetStrokeCountOf(c0) : 0;

    K2Vector<PMPoint> points;
    K2Vector<int32> indices;
    PMString name;
    PMMatrix matrix;
    ComputeStrokeAdornmentPlacement(run, glyphs, points, indices, name, matrix);
    const WideString family = StrokeFamilyOfPostScriptName(name);
    if (family.IsEmpty()) return;
    IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
    if (!run->GetLine() || !port) return;

    port->gsave();
    SetPortColorFromSwatch(color->GetRef(), port);
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMFont> font(fonts ? fonts->QueryFont(PMString(family), PMString(kStrokeFontStyle)) : nullptr);
    InterfacePtr<IFontInstance> instance(font ? QueryPlainFontInstance(font.get()) : nullptr);
    if (!instance) {
        // Pairs with the gsave above; without it the swatch colour would carry over into later
        // drawing.
        port->grestore();
        return;
    }
    port->settint(tint->Get(), kFalse);
    port->selectfont(font.get(), matrix);
    const uint16 whole = instance->GetGlyphID(c0);
    for (std::size_t k = 0; k < points.size(); ++k) {
        uint16 glyph = whole;
        if (side == StrokeSide::kForeground) {
            // A step character's glyph lies `strokes` above the glyph of its stroke. A character typed into
            // the frame whose glyph is not above the count has no stroke: nothing is drawn over it.
            const int32 stroke = static_cast<int32>(glyphs->GetGlyphID(indices[k])) - strokes;
            if (stroke <= 0) continue;
            glyph = static_cast<uint16>(stroke);
        }
        port->show(points[k].X(), points[k].Y(), 1, &glyph, 1.0f);
    }
    port->grestore();
}

}  // namespace

// The cast takes the bits as a float and converts no integer. The sign bit is set here and clear
// in the foreground's value, so the background's priority is the lower one.
float BGStrokesTAAdornment::GetPriority() const { return std::bit_cast<float>(0xBFFFFD71u); }
float FtStrokesTAAdornment::GetPriority() const { return std::bit_cast<float>(0x4000028Fu); }

void BGStrokesTAAdornment::DrawAdornment(GraphicsData* gd, int32, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                                         ITextAdornmentData* data)
{
    DrawStrokes(StrokeSide::kBackground, gd, run, glyphs, data);
}

void FtStrokesTAAdornment::DrawAdornment(GraphicsData* gd, int32, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                                         ITextAdornmentData* data)
{
    DrawStrokes(StrokeSide::kForeground, gd, run, glyphs, data);
}

void ComputeStrokeAdornmentPlacement(const IComposedTextRun* run, const IRunGlyphs* glyphs, K2Vector<PMPoint>& points,
                                     K2Vector<int32>& glyphIndices, PMString& postScriptName, PMMatrix& matrix)
{
    const IComposedTextLine* line = run ? run->GetLine() : nullptr;
    InterfacePtr<ITextModel> model(line ? line->QueryTextModel() : nullptr);
    InterfacePtr<ITextParagraphs> lookup(model.get(), UseDefaultIID());
    if (!model || !lookup || !glyphs) return;
    InterfacePtr<IVerticalStory> vertical(model.get(), UseDefaultIID());
    const bool isVertical = vertical && vertical->IsVertical();
    const int32 first = run->GetTextStart();
    const PMReal x = run->GetXPosition(), y = run->GetYPosition();
    // One index serves both as the text offset from the run's start and as the glyph index, so the
    // loop counts on one glyph per character.
    for (int32 i = 0; i < run->GetCharCount(); ++i) {
        if (!UnicodeClass::IsCJKIdeograph(*TextIterator(model.get(), first + i))) continue;
        InterfacePtr<IDrawingStyle> style(static_cast<IDrawingStyle*>(lookup->QueryDrawingStyleAt(first + i)));
        if (!style) break;
        // The translation counts from the run's position: a run at x 100 and a translation of 24
        // give 124.
        const PMPoint t = glyphs->GetGlyphMatrix(i).GetTranslation();
        points.push_back(PMPoint(x + t.X(), y + t.Y()));
        glyphIndices.push_back(i);
        if (i != 0) continue;
        postScriptName = style->GetPostScriptName();
        PMMatrix m;
        style->FillOutGlyphMatrix(m);
        const PMReal size = style->GetPointSize();
        if (isVertical) {
            // Read before the calls below alter the matrix. With a rotation of 30 and a skew of 10
            // the angle set is 30 - 90 - 10 = -70.
            const PMReal rotation = m.GetRotationAngle();
            const PMReal skew = style->GetSkewAngle();
            const PMMatrix g0 = glyphs->GetGlyphMatrix(0);
            m.SkewTo(-skew);
            m.ScaleTo(style->GetXScale() * size * g0.GetXScale(), style->GetYScale() * size * g0.GetYScale());
            m.RotateTo(rotation - 90.0 - skew);
        } else {
            // At 12 points and an X scale of 1.5 the X scale set is 18; the glyph's own scale is
            // left out here.
            m.ScaleTo(style->GetXScale() * size, style->GetYScale() * size);
        }
        matrix = m;
    }
}

CREATE_PMINTERFACE(BGStrokesTAAdornment, kBGStrokesTAAdornmentImpl);
CREATE_PMINTERFACE(FtStrokesTAAdornment, kFtStrokesTAAdornmentImpl);
