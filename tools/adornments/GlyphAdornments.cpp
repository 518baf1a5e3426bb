/*
 * Shows the extra glyphs that a run's adornment data asks for. DrawAdornment of either side leads
 * to DrawGlyphAdornment, which reads the values from the data object, lets
 * ComputeGlyphAdornmentPlacement find the glyph origins and one common matrix, then sets colour,
 * tint and font on the port and shows one glyph per origin. Nothing is kept between calls. The
 * port's state is saved before its first change, and each way out after that restores it.
 */
#include "tools/adornments/GlyphAdornments.h"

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

namespace {

// The first character of a string (a surrogate pair is one character); a space for an empty string.
UTF32TextChar FirstCharacter(const PMString& text)
{
    const WideString wide(text);
    return wide.CharCount() > 0 ? wide[0] : UTF32TextChar(U' ');
}

// The values of a glyph adornment data object; `complete` is false when one of the 20 is missing.
struct GlyphValues {
    // Set as the last step of ReadGlyphValues, so an early return there leaves it false even when
    // some strings are already filled in.
    bool complete = false;
    bool16 abc = 0, samesize = 0;
    PMString family[3], style[3], text[3];
    PMReal size, xScale, yScale, xOffset, yOffset, rotation, skew, tint;
    UIDRef color;
};

GlyphValues ReadGlyphValues(ITextAdornmentData* data)
{
    GlyphValues v;
    InterfacePtr<IBoolValueData> abc(data, IID_GLYABC), same(data, IID_GLYSAMESIZE);
    const PMIID families[3] = {IID_GLYFONTUID1, IID_GLYFONTUID2, IID_GLYFONTUID3};
    const PMIID styles[3] = {IID_GLYFONTSTYLE1, IID_GLYFONTSTYLE2, IID_GLYFONTSTYLE3};
    const PMIID texts[3] = {IID_GLYSTRING1, IID_GLYSTRING2, IID_GLYSTRING3};
    InterfacePtr<IRealValueData> size(data, IID_GLYFONTSIZE), xScale(data, IID_GLYXSCAL), yScale(data, IID_GLYYSCAL),
        xOffset(data, IID_GLYXOFFSET), yOffset(data, IID_GLYYOFFSET), rotation(data, IID_GLYRORATION), skew(data, IID_GLYSKEW),
        tint(data, IID_GLYTINT);
    InterfacePtr<IUIDValueData> color(data, IID_GLYCOLORUID);
    if (!abc || !same || !size || !xScale || !yScale || !xOffset || !yOffset || !rotation || !skew || !tint || !color) return v;
    for (int i = 0; i < 3; ++i) {
        InterfacePtr<IStringValueData> family(data, families[i]), style(data, styles[i]), text(data, texts[i]);
        if (!family || !style || !text) return v;
        v.family[i] = family->Get();
        v.style[i] = style->Get();
        v.text[i] = text->Get();
    }
    v.abc = abc->Get();
    v.samesize = same->Get();
    v.size = size->Get();
    // Scales and tint are stored in percent and used as fractions: 150 becomes 1.5.
    v.xScale = xScale->Get() / 100.0;
    v.yScale = yScale->Get() / 100.0;
    v.xOffset = xOffset->Get();
    v.yOffset = yOffset->Get();
    v.rotation = rotation->Get();
    v.skew = skew->Get();
    v.tint = tint->Get() / 100.0;
    v.color = color->GetRef();
    v.complete = true;
    return v;
}

// Keeps a font and its instance referenced together while glyphs are looked up and shown; it
// counts as true only with both.
struct FontAndInstance {
    InterfacePtr<IPMFont> font;
    InterfacePtr<IFontInstance> instance;
    explicit operator bool() const { return font && instance; }
};

// Needs a non-null `fonts`. An unknown font gives an empty result, not an error.
FontAndInstance QueryFontAt(const IFontMgr* fonts, const PMString& family, const PMString& style)
{
    FontAndInstance f;
    f.font = InterfacePtr<IPMFont>(fonts->QueryFont(family, style));
    if (f.font) f.instance = InterfacePtr<IFontInstance>(QueryPlainFontInstance(f.font.get()));
    return f;
}

}  // namespace

// About -1.92; the FT value below lies just above 2.0. The bit patterns fix the exact
// single-precision numbers.
float BGGLYTAAdornment::GetPriority() const { return std::bit_cast<float>(0xBFF5FC29u); }
float FTGLYTAAdornment::GetPriority() const { return std::bit_cast<float>(0x400003D7u); }

void GlyphAdornmentBase::DrawAdornment(GraphicsData* gd, int32, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                                       ITextAdornmentData* data)
{
    DrawGlyphAdornment(gd, run, glyphs, data);
}

void DrawGlyphAdornment(GraphicsData* gd, const IComposedTextRun* run, const IRunGlyphs* glyphs, ITextAdornmentData* data)
{
    if (!data) return;
    const GlyphValues v = ReadGlyphValues(data);
    if (!v.complete) return;
    K2Vector<PMPoint> points;
    PMMatrix glyphMatrix;
    ComputeGlyphAdornmentPlacement(run, glyphs, points, glyphMatrix, v.samesize, v.size, v.xScale, v.yScale, v.xOffset,
                                   v.yOffset, v.rotation, v.skew);
    IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
    if (!run || !run->GetLine() || !port) return;

    port->gsave();
    SetPortColorFromSwatch(v.color, port);
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
    const FontAndInstance a = fonts ? QueryFontAt(fonts.get(), v.family[0], v.style[0]) : FontAndInstance();
    if (!a) {
        port->grestore();
        return;
    }
    port->settint(v.tint, kTrue);
    // A glyph ID is valid only in the font it was looked up in, so A, B and C each ask their own
    // instance.
    const uint16 glyphA = a.instance->GetGlyphID(FirstCharacter(v.text[0]));
    if (v.abc == 0) {
        // Font and matrix are the same for all points here, so one selection before the loop is
        // enough.
        port->selectfont(a.font.get(), glyphMatrix);
        for (const PMPoint& p : points) port->show(p.X(), p.Y(), 1, &glyphA, 1.0f);
        port->grestore();
        return;
    }
    // `fonts` cannot be null here: without it `a` is empty and the method has already returned.
    const FontAndInstance b = QueryFontAt(fonts.get(), v.family[1], v.style[1]);
    const FontAndInstance c = QueryFontAt(fonts.get(), v.family[2], v.style[2]);
    if (!b || !c) {
        port->grestore();
        return;
    }
    const uint16 glyphB = b.instance->GetGlyphID(FirstCharacter(v.text[1]));
    const uint16 glyphC = c.instance->GetGlyphID(FirstCharacter(v.text[2]));
    const std::size_t n = points.size();
    for (std::size_t j = 0; j < n; ++j) {
        // One point shows A, two show A C, five show A B B B C. Points are counted, not
        // characters, so white space at either end of the run does not use up the A or the C.
        const bool first = j == 0, last = j == n - 1 && n > 1;
        const FontAndInstance& font = first ? a : last ? c : b;
        const uint16 glyph = first ? glyphA : last ? glyphC : glyphB;
        port->selectfont(font.font.get(), glyphMatrix);
        port->show(points[j].X(), points[j].Y(), 1, &glyph, 1.0f);
    }
    port->grestore();
}

void ComputeGlyphAdornmentPlacement(const IComposedTextRun* run, const IRunGlyphs* glyphs, K2Vector<PMPoint>& points,
                                    PMMatrix& glyphMatrix, bool16 samesize, const PMReal& glyphSize, const PMReal& xScale,
                                    const PMReal& yScale, const PMReal& xOffset, const PMReal& yOffset, const PMReal& rotation,
                                    const PMReal& skew)
{
    const IComposedTextLine* line = run ? run->GetLine() : nullptr;
    InterfacePtr<ITextModel> model(line ? line->QueryTextModel() : nullptr);
    if (!model || !glyphs) return;
    InterfacePtr<ITextParagraphs> lookup(model.get(), UseDefaultIID());
    if (!lookup) return;
    InterfacePtr<IVerticalStory> vertical(model.get(), UseDefaultIID());
    const bool isVertical = vertical && vertical->IsVertical();

    const int32 first = run->GetTextStart();
    const PMReal x = run->GetXPosition(), y = run->GetYPosition();
    bool matrixBuilt = false;
    for (int32 i = 0; i < run->GetCharCount(); ++i) {
        // The text model is indexed by first + i, the run's glyphs by i alone; the code counts on
        // glyph i belonging to character i of the run.
        if (UnicodeClass::IsWhiteSpace(*TextIterator(model.get(), first + i))) continue;
        InterfacePtr<IDrawingStyle> style(static_cast<IDrawingStyle*>(lookup->QueryDrawingStyleAt(first + i)));
        if (!style) break;
        const PMPoint t = glyphs->GetGlyphMatrix(i).GetTranslation();
        if (isVertical) {
            // With an unshifted origin of (100, 200), xOffset 2 and yOffset 3, vertical text gives
            // (103, 202) and horizontal text (102, 197).
            points.push_back(PMPoint(x + t.X() + yOffset, y + t.Y() + xOffset));
        } else {
            points.push_back(PMPoint(x + t.X() + xOffset, y + t.Y() - yOffset));
        }
        // The matrix comes from the first character that gets a glyph (a run may begin with white space).
        if (matrixBuilt) continue;
        matrixBuilt = true;
        // At a text size of 12, with samesize 0 and xScale 1.5, sx becomes 18.
        const PMReal base = samesize != 0 ? glyphSize : style->GetPointSize();
        const PMReal sx = xScale * base, sy = base * yScale;
        PMMatrix m;
        style->FillOutGlyphMatrix(m);
        if (isVertical) {
            const PMMatrix g0 = glyphs->GetGlyphMatrix(0);
            m.SkewTo(-skew);
            m.ScaleTo(sx * g0.GetXScale(), sy * g0.GetYScale());
            // Rotation 30 with skew 10 gives -70 here and -30 in horizontal text. The two branches
            // also scale and skew in opposite order, so they cannot simply be merged.
            m.RotateTo(rotation - 90.0 - skew);
        } else {
            m.ScaleTo(sx, sy);
            m.SkewTo(-skew);
            m.RotateTo(-rotation);
        }
        glyphMatrix = m;
    }
}

CREATE_PMINTERFACE(BGGLYTAAdornment, kBGGLYTAAdornmentImpl);
CREATE_PMINTERFACE(FTGLYTAAdornment, kFTGLYTAAdornmentImpl);
