#pragma once
// The background and foreground glyph adornments: at every character of a run that is not white space they
// show a glyph of another font, behind the text (BG) or over it (FT), as the run's glyph adornment data
// says: one glyph for all, or A at the first character, C at the last and B between; at the text's size or a
// size of its own; scaled, offset, rotated, skewed, in a swatch colour and tint.
#include "host/base/K2Vector.h"
#include "host/core/CPMUnknown.h"
#include "host/document/ITextAdornments.h"

class GlyphAdornmentBase : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    void RunComposed() override {}
    void DrawAdornment(GraphicsData* gd, int32 flags, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                       ITextAdornmentData* data) override;
    bool16 ExtendsInkBounds() const override { return kFalse; }
};

class BGGLYTAAdornment final : public GlyphAdornmentBase {
public:
    using GlyphAdornmentBase::GlyphAdornmentBase;
    float GetPriority() const override;  // negative: drawn before the run's text
};

class FTGLYTAAdornment final : public GlyphAdornmentBase {
public:
    using GlyphAdornmentBase::GlyphAdornmentBase;
    float GetPriority() const override;  // positive: drawn after the run's text
};

// Draws the glyphs of one run; nothing without data or when the data lacks one of its 20 values, without a
// port, or when a font the data names is not installed (the port's state is restored then).
void DrawGlyphAdornment(GraphicsData* gd, const IComposedTextRun* run, const IRunGlyphs* glyphs, ITextAdornmentData* data);

// Appends one glyph origin per character of the run that is not white space (the offsets added; in vertical
// text they change roles) and builds the glyph matrix from the run's first such character: its size (the
// glyph size with `samesize`, else the text's point size) times the scale fractions, then the skew and
// rotation in degrees. A character without a draw style ends the list. Without line, text model or style
// lookup nothing is appended and the matrix is left as it is.
void ComputeGlyphAdornmentPlacement(const IComposedTextRun* run, const IRunGlyphs* glyphs, K2Vector<PMPoint>& points,
                                    PMMatrix& glyphMatrix, bool16 samesize, const PMReal& glyphSize, const PMReal& xScale,
                                    const PMReal& yScale, const PMReal& xOffset, const PMReal& yOffset, const PMReal& rotation,
                                    const PMReal& skew);
