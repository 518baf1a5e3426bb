#pragma once
// The content of a spread laid out once as drawing operations, which every output form renders: paths with their
// fill and stroke, pictures, what adornments draw, and the characters of composed text (the lines of frames and
// table cells, ruby, page numbers, footnote and list numbers) each with its font, placement and colour.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/Document.h"
#include "TextDrawing.h"
#include "host/document/RecordingGraphicsPort.h"

namespace host::doc {

// One character drawn: the character, the font its text's attributes name (null: the host's default font),
// where it stands (its origin, in the coordinates of its frame), its size against the font's, the matrix of a
// glyph at a font size of one unit placed there (turned with the glyph where the line turns it), its colour
// (nullopt: its swatch paints nothing) and the font's glyph the composer set it with (0: the glyph the font's
// character map gives the character); for a character the font lacks, the face the composer set it in instead
// (fonts::StandInFace; 0: none, the page finds a face that has the character) and its glyph there.
struct DrawnCharacter {
    DrawnCharacter() = default;
    DrawnCharacter(char32_t c, const TextFont* f, PMPoint where, double size, const PMMatrix& placed, std::optional<RecordedPainter::Colour> paint,
                   uint16 glyphID = 0)
        : character(c), font(f), at(where), scale(size), matrix(placed), colour(paint), glyph(glyphID)
    {
    }

    char32_t character = 0;
    const TextFont* font = nullptr;
    PMPoint at;
    double scale = 1.0;
    PMMatrix matrix;
    std::optional<RecordedPainter::Colour> colour;
    uint16 glyph = 0;
    std::u32string joined = {};  // the characters after it that its glyph draws too (two dashes as one rule)
    // Dashes with no one glyph of the font for them: the filled rule drawn in place of the glyph, over all their
    // places (its text stays the characters).
    std::optional<PMRect> rule = {};
    uint16 standIn = 0;
    uint16 standInGlyph = 0;
};

// What renders the drawing operations. `tag` names what an operation draws as SVG attributes do
// (`data-uid="7"`, `data-cell="0,1"`); forms that name nothing ignore it.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // Whether guides are drawn (a picture of the page shows them, a printed page does not).
    virtual bool DrawsGuides() const = 0;
    // A group of operations, placed by `transform` (null: where they are). A group with `dropEmpty` that draws
    // nothing is left out. `trailing`: attributes written after the transform.
    virtual void Begin(const std::string& tag, const PMMatrix* transform, bool dropEmpty, const std::string& trailing = {}) = 0;
    virtual void End() = 0;
    // Paths placed by `m`, filled and stroked in "#RRGGBB" colours ("none": not painted); the stroke weight is
    // not scaled with the item.
    virtual void Shape(const std::string& tag, const PathList& paths, const PMMatrix& m, const std::string& fill,
                       const std::string& stroke, double weight) = 0;
    // The outline of a rectangle (a table's rules).
    virtual void Rule(const std::string& tag, const PMRect& box, const std::string& stroke, double weight) = 0;
    // A picture's bytes stretched over `box` (inner coordinates of its item, placed by `m`).
    virtual void Picture(const std::vector<uint8>& bytes, const PMMatrix& m, const PMRect& box) = 0;
    // What a recording port kept.
    virtual void Recorded(const RecordingGraphicsPort& port) = 0;
    // The characters of a composed line, in reading order.
    virtual void Line(const std::vector<DrawnCharacter>& characters, const ComposedLine& line) = 0;
    // One ruby character.
    virtual void Ruby(const DrawnCharacter& character) = 0;
    // The number of a list's paragraph (`text`), before its first line, as characters placed.
    virtual void ListNumber(const std::string& text, const std::vector<DrawnCharacter>& characters, const ComposedLine& line) = 0;
};

// The page items of a spread's visible layers, in painting order, with the text of their frames and the items
// anchored in it (after the text of their frame, and not at all when their character is overset).
void DrawSpread(const Document& doc, UID spread, PageCanvas& canvas);

// Draws spreads of one document in turn as DrawSpread does, keeping what the text of each story needs (its fonts,
// draw styles, text colours and footnote numbers) from one spread to the next, so that a book costs that once and
// not once a page. The document must not change while it draws.
class SpreadDrawer {
public:
    SpreadDrawer(const Document& doc, PageCanvas& canvas);
    ~SpreadDrawer();
    SpreadDrawer(const SpreadDrawer&) = delete;
    SpreadDrawer& operator=(const SpreadDrawer&) = delete;
    void Draw(UID spread);

private:
    class Layout;
    std::unique_ptr<Layout> fLayout;
};

// The bytes of a graphic item, embedded or read from its link; empty when neither is there.
std::vector<uint8> GraphicBytes(const Record& r);

}  // namespace host::doc
