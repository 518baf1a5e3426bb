#pragma once
// Text adornments: what plug-ins draw behind or over runs of text. While the host composes a run it builds
// the run's draw style, which attribute reports give adornment classes (each with a data key and a data
// object). The draw pass then calls, for every composed run of a frame, the adornments of its draw style in
// ascending order of priority: those with a negative priority before the run's text is drawn, the others
// after it. An adornment boss answers ITextAdornment; its data object ITextAdornmentData.
#include "host/base/PMMatrix.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/document/IAdornments.h"
#include "host/document/TextDrawingIDs.h"

class IGraphicsPort;
class IPMFont;
class ITextModel;

class ITextAdornmentData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTADORNMENTDATA;
    // Whether runs whose data differ only in this object may be drawn as one.
    virtual bool16 CanMergeWith(const ITextAdornmentData* other) const = 0;
    // Told when the run's text changed after the data was handed over.
    virtual void TextChanged() = 0;
};

// The complete draw style of a run (or of one text index): the effective text attributes that drawing needs
// and the adornments the attribute reports asked for.
class IDrawingStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAWINGSTYLE;
    virtual PMReal GetPointSize() const = 0;
    virtual PMReal GetXScale() const = 0;  // 1.0 = 100%
    virtual PMReal GetYScale() const = 0;
    virtual PMReal GetSkewAngle() const = 0;  // degrees
    // Replaces `matrix` by the style's glyph matrix: one em of the font to the text's size, scales and skew.
    virtual void FillOutGlyphMatrix(PMMatrix& matrix) const = 0;
    // The font of the text; an empty name and null when its family and style are not installed.
    virtual PMString GetPostScriptName() const = 0;
    virtual IPMFont* QueryFont() const = 0;  // one reference

    // The draw style keeps one reference of `data` (which may be null) until it goes. Adding a class it has
    // already replaces the earlier entry.
    virtual void AddTextAdornment(ClassID adornment, ClassID dataKey, ITextAdornmentData* data) = 0;
    // The entry of an adornment class: kTrue with its key and data (lent: not counted); kFalse without.
    virtual bool16 FindTextAdornment(ClassID adornment, ClassID* dataKey, ITextAdornmentData** data) const = 0;
    virtual int32 GetTextAdornmentCount() const = 0;
    // Entry n in the order added; kInvalidClass out of range.
    virtual ClassID GetNthTextAdornment(int32 n, ClassID* dataKey, ITextAdornmentData** data) const = 0;
};

class IComposedTextRun;

// A composed line as the draw pass hands it out (lent for the call).
class IComposedTextLine {
public:
    virtual ITextModel* QueryTextModel() const = 0;  // one reference; null when the story is gone
    // Horizontal lines: the left end of the baseline. Vertical lines (top to bottom, set right to left): the
    // origin of the first glyph cell, one em below the line's top at the left side of its em column.
    virtual PMPoint GetOrigin() const = 0;
    virtual bool16 IsVertical() const = 0;
    virtual int32 GetRunCount() const = 0;
    virtual const IComposedTextRun* GetRun(int32 n) const = 0;

protected:
    ~IComposedTextLine() = default;
};

// The glyphs of a run: per glyph its matrix (whose translation is the glyph's origin relative to the run's
// position), its glyph ID in the run's font (0 without a font) and its advance.
class IRunGlyphs {
public:
    virtual int32 GetGlyphCount() const = 0;
    virtual PMMatrix GetGlyphMatrix(int32 n) const = 0;
    virtual uint16 GetGlyphID(int32 n) const = 0;
    virtual PMReal GetAdvance(int32 n) const = 0;
    // The height of the run's glyphs above the baseline (one em of the largest size).
    virtual PMReal GetHeight() const = 0;

protected:
    ~IRunGlyphs() = default;
};

// A run: characters of one line with one draw style. Positions are in the inner coordinates of the frame.
// Glyphs that an adornment shows through the graphics port are placed at such positions; in a vertical line
// their font matrix is given in the line's glyph space, turned -90 degrees against the frame (a font matrix
// turned by -90 degrees draws upright glyphs, their origin at the point shown), and the host turns them back
// when it draws.
class IComposedTextRun {
public:
    virtual const IComposedTextLine* GetLine() const = 0;
    virtual int32 GetTextStart() const = 0;
    virtual int32 GetCharCount() const = 0;
    // The run's position: its first glyph's origin (x, and the baseline y).
    virtual PMReal GetXPosition() const = 0;
    virtual PMReal GetYPosition() const = 0;
    // The run's position relative to its line's origin.
    virtual PMPoint GetOffset() const = 0;
    virtual const IRunGlyphs* GetGlyphs() const = 0;
    // The run's draw style as composed (lent).
    virtual IDrawingStyle* GetDrawingStyle() const = 0;

protected:
    ~IComposedTextRun() = default;
};

class ITextAdornment : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTADORNMENT;
    virtual float GetPriority() const = 0;
    // Told when the adornment's run is composed again.
    virtual void RunComposed() = 0;
    virtual void DrawAdornment(GraphicsData* gd, int32 flags, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                               ITextAdornmentData* data) = 0;
    // Whether the adornment draws outside the run's own bounds.
    virtual bool16 ExtendsInkBounds() const = 0;
};
