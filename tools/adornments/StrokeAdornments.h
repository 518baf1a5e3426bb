#pragma once
// The stroke-order adornments of step frames: the background one draws the whole base character under every
// step character, the foreground one draws over the k-th step character the highlight of the base
// character's k-th stroke; both in the colour and tint stored with the text, and only for runs set in one of
// the six stroke fonts.
#include "host/base/K2Vector.h"
#include "host/core/CPMUnknown.h"
#include "host/document/ITextAdornments.h"

class StrokeAdornmentBase : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    void RunComposed() override {}
    bool16 ExtendsInkBounds() const override { return kFalse; }
};

class BGStrokesTAAdornment final : public StrokeAdornmentBase {
public:
    using StrokeAdornmentBase::StrokeAdornmentBase;
    float GetPriority() const override;
    void DrawAdornment(GraphicsData* gd, int32 flags, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                       ITextAdornmentData* data) override;
};

class FtStrokesTAAdornment final : public StrokeAdornmentBase {
public:
    using StrokeAdornmentBase::StrokeAdornmentBase;
    float GetPriority() const override;
    void DrawAdornment(GraphicsData* gd, int32 flags, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                       ITextAdornmentData* data) override;
};

// Where a run's stroke glyphs go: one origin per CJK ideograph of the run (and the index of its glyph in the
// run), the PostScript name of the run's font and the glyph matrix, both taken at the run's first character
// when that is a CJK ideograph with a draw style (else the name stays empty). A character without a draw
// style ends the lists.
void ComputeStrokeAdornmentPlacement(const IComposedTextRun* run, const IRunGlyphs* glyphs, K2Vector<PMPoint>& points,
                                     K2Vector<int32>& glyphIndices, PMString& postScriptName, PMMatrix& matrix);
