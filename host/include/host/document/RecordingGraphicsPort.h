#pragma once
// A graphics port that keeps every call, so that a drawing can be looked at (as lines of text) and rendered
// (the SVG writer turns the calls into SVG elements).
#include <string>
#include <vector>

#include "host/core/InterfacePtr.h"
#include "host/ui/IGraphicsPort.h"

struct RecordedDrawOp {
    enum Kind { kSave, kRestore, kRGBColor, kRectFill, kTint, kFont, kShow, kNewPath, kMoveTo, kCurveTo, kClosePath, kFill };
    Kind kind = kSave;
    double values[6] = {0, 0, 0, 0, 0, 0};
    PMMatrix matrix;                 // kFont
    InterfacePtr<IPMUnknown> font;   // kFont: the font object, one reference (null when none was given)
    std::vector<uint16> glyphs;      // kShow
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
    // colour mixed with white by the tint, and each glyph as a text element holding the character the font
    // maps to it (with its glyph ID and font family as attributes). A glyph that no character maps to is shown
    // by its em box (a rect with the glyph ID and font family as data attributes), half covered in the colour.
    std::string ToSvg(const std::string& indent) const;

private:
    void Add(RecordedDrawOp::Kind kind, std::initializer_list<double> values);
    std::vector<RecordedDrawOp> fOps;
};
