#pragma once
// A graphics port that keeps every call, so that a drawing can be looked at (as lines of text) and rendered
// (the SVG writer turns the calls into SVG elements).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/InterfacePtr.h"
#include "host/ui/IGraphicsPort.h"

namespace host::fonts {
struct FontFace;
}

struct RecordedDrawOp {
    enum Kind { kSave, kRestore, kRGBColor, kRectFill, kTint, kFont, kShow, kNewPath, kMoveTo, kCurveTo, kClosePath, kFill };
    Kind kind = kSave;
    double values[6] = {0, 0, 0, 0, 0, 0};
    PMMatrix matrix;                 // kFont
    InterfacePtr<IPMUnknown> font;   // kFont: the font object, one reference (null when none was given)
    std::vector<uint16> glyphs;      // kShow
};

// Glyph outlines shared by the elements of one SVG picture: each glyph is defined once (in <defs>) and used
// wherever it shows.
class SvgGlyphs {
public:
    // The id of the glyph's definition, made when first asked; an empty id for a glyph that draws nothing (a
    // space); nullopt when the host has no outline for it (the font is not installed or lacks the glyph).
    std::optional<std::string> Use(const IPMUnknown* font, uint16 glyph);
    // The same of a face of the host's (one that stands in for characters a text's font lacks).
    std::optional<std::string> Use(const host::fonts::FontFace& face, uint16 glyph);
    // The <defs> element holding every glyph used so far; empty when none was.
    std::string Defs(const std::string& indent) const;

private:
    std::map<std::string, std::optional<std::string>> fIds;  // font key and glyph -> id
    std::string fPaths;
};

// What a recorded drawing paints, handed on call by call with the port's state applied: each colour as it shows
// on white paper (the tint mixes it with white), each glyph with its font and its matrix (a glyph at a font size of
// one unit placed at its origin: the font matrix, the port's glyph turn, then the point it is shown at).
class RecordedPainter {
public:
    struct Colour {
        double r = 0, g = 0, b = 0;
    };
    virtual ~RecordedPainter() = default;
    virtual void RectFill(double x, double y, double width, double height, const Colour& colour) = 0;
    virtual void NewPath() = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void ClosePath() = 0;
    virtual void Fill(const Colour& colour) = 0;
    virtual void Glyph(const IPMUnknown* font, uint16 glyph, const PMMatrix& placed, const Colour& colour) = 0;
};

class RecordingGraphicsPort final : public IGraphicsPort {
public:
    // The port is an object of its owner, not of the object model: it is not counted.
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override {}
    void Release() const override {}

    void gsave() override;
    void grestore() override;
    void setrgbcolor(PMReal r, PMReal g, PMReal b) override;
    void rectfill(const PMRect& rect) override;
    void rectfill(PMReal x, PMReal y, PMReal width, PMReal height) override;
    void settint(PMReal tint, bool16 flag) override;
    void selectfont(IPMUnknown* font, const PMMatrix& matrix) override;
    void show(PMReal x, PMReal y, int32 count, const uint16* glyphs, const float& scale) override;
    void newpath() override;
    void moveto(PMReal x, PMReal y) override;
    void curveto(PMReal x1, PMReal y1, PMReal x2, PMReal y2, PMReal x3, PMReal y3) override;
    void closepath() override;
    void fill() override;

    const std::vector<RecordedDrawOp>& Ops() const { return fOps; }
    // One line per call: "gsave", "setrgbcolor 0 0 1", "settint 0.5", "selectfont kai_strokes_1 12 0 0 12",
    // "show 10 20 glyph 37", "moveto 0 0", "curveto ...", "closepath", "fill", ...
    std::vector<std::string> Describe() const;
    // The calls as SVG elements, each line indented by `indent`: filled paths and rectangles in the current
    // colour mixed with white by the tint, and each glyph as a use of its outline defined in `glyphs` (with its
    // glyph ID and font family as data attributes). Without `glyphs`, or where the host has no outline, a glyph
    // is a text element holding the character the font maps to it; a glyph that no character maps to is shown
    // by its em box (a rect with the glyph ID and font family as data attributes), half covered in the colour.
    std::string ToSvg(const std::string& indent, SvgGlyphs* glyphs = nullptr) const;
    // The calls painted: gsave and grestore keep and bring back the colour, tint and font; a glyph shown
    // without a font paints nothing; each next glyph of a show starts where the one before ends.
    void Play(RecordedPainter& painter) const;

    // The turn of the glyph space against the port's space, in degrees clockwise: a glyph shown is drawn with
    // the font matrix, then turned by it about its origin. Text adornments of a vertical line draw their glyphs
    // in the line's glyph space, turned -90 degrees against the frame (a font matrix turned by -90 degrees
    // draws upright), while their points are the frame's: the port of such a line turns glyphs by 90 degrees.
    void SetGlyphTurn(double degrees);

private:
    void Add(RecordedDrawOp::Kind kind, std::initializer_list<double> values);
    std::vector<RecordedDrawOp> fOps;
    PMMatrix fGlyphTurn;
};
