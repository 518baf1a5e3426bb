#!/usr/bin/python3
"""Writes the small font files under tests/fixtures/fonts that the host's font manager is tested with.

The files are committed; run this again (needs python3-fonttools) only to change them:
    scripts/make-font-fixtures.py [OUTPUT_FOLDER]

Each font holds a handful of box glyphs and the name records the font manager reads (family, style,
PostScript name). The set covers:
  - the six stroke-order families song_strokes_1..3 and kai_strokes_1..3, style "Regular";
  - "Galley Serif": Regular and Bold in two TrueType files, and a Semibold whose legacy family name
    ("Galley Serif Semibold") differs from its typographic family name ("Galley Serif");
  - "Galley Sans": Regular and Bold in one TrueType collection (.ttc), two styles from one file;
  - "Galley Mono": Regular as a CFF-flavoured OpenType file (.otf);
  - "Galley Song 书宋": a family name outside ASCII, Windows name records only;
  - "Galley Café": Macintosh name records only (Mac Roman text).
"""
import os
import sys

# Fixed timestamps in the head table, so that running the script again gives the same bytes.
os.environ.setdefault("SOURCE_DATE_EPOCH", "1577836800")

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.ttCollection import TTCollection

UPM = 1000
# Glyph name -> code point (None for .notdef).
GLYPHS = {".notdef": None, "space": 0x20, "A": 0x41, "uni4E00": 0x4E00, "uni4E8C": 0x4E8C}


def draw_boxes(pen, name):
    """A few rectangles per glyph: enough for a real outline, nothing more."""
    if name == "space":
        return
    boxes = {
        ".notdef": [(50, 0, 450, 700)],
        "A": [(50, 0, 150, 700), (350, 0, 450, 700), (50, 300, 450, 400)],
        "uni4E00": [(50, 350, 950, 450)],
        "uni4E8C": [(150, 600, 850, 680), (50, 150, 950, 230)],
    }[name]
    for x0, y0, x1, y1 in boxes:
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()


def build(names, cff=False, mac=True, windows=True):
    order = list(GLYPHS)
    fb = FontBuilder(UPM, isTTF=not cff)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({cp: g for g, cp in GLYPHS.items() if cp is not None})
    advances = {g: (1000 if g.startswith("uni") else 500) for g in order}
    if cff:
        charstrings = {}
        for g in order:
            pen = T2CharStringPen(advances[g], None)
            draw_boxes(pen, g)
            charstrings[g] = pen.getCharString()
        fb.setupCFF(names["psName"], {"FullName": names["fullName"]}, charstrings, {})
        fb.setupHorizontalMetrics({g: (advances[g], 0) for g in order})
    else:
        glyphs = {}
        for g in order:
            pen = TTGlyphPen(None)
            draw_boxes(pen, g)
            glyphs[g] = pen.glyph()
        fb.setupGlyf(glyphs)
        fb.setupHorizontalMetrics({g: (advances[g], glyphs[g].xMin if hasattr(glyphs[g], "xMin") else 0)
                                   for g in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable(names, mac=mac, windows=windows)
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    return fb.font


def names(family, style, ps, typographic=None):
    n = {"familyName": family, "styleName": style, "psName": ps,
         "fullName": f"{family} {style}", "version": "Version 1.000",
         "uniqueFontIdentifier": f"{ps};fixture"}
    if typographic:
        n["typographicFamily"], n["typographicSubfamily"] = typographic
    return n


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "fixtures", "fonts")
    os.makedirs(out, exist_ok=True)

    def save(font, file_name):
        font.save(os.path.join(out, file_name))

    for kind in ("song", "kai"):
        for i in (1, 2, 3):
            ps = f"{kind}strokes{i}-Regular"
            save(build(names(f"{kind}_strokes_{i}", "Regular", ps)), ps + ".ttf")

    save(build(names("Galley Serif", "Regular", "GalleySerif-Regular")), "GalleySerif-Regular.ttf")
    save(build(names("Galley Serif", "Bold", "GalleySerif-Bold")), "GalleySerif-Bold.ttf")
    save(build(names("Galley Serif Semibold", "Regular", "GalleySerif-Semibold",
                     typographic=("Galley Serif", "Semibold"))), "GalleySerif-Semibold.ttf")

    collection = TTCollection()
    collection.fonts = [build(names("Galley Sans", "Regular", "GalleySans-Regular")),
                        build(names("Galley Sans", "Bold", "GalleySans-Bold"))]
    collection.save(os.path.join(out, "GalleySans.ttc"))

    save(build(names("Galley Mono", "Regular", "GalleyMono-Regular"), cff=True), "GalleyMono-Regular.otf")
    save(build(names("Galley Song 书宋", "Regular", "GalleySong-Regular"), mac=False), "GalleySong-Regular.ttf")
    save(build(names("Galley Café", "Regular", "GalleyCafe-Regular"), windows=False), "GalleyCafe-Regular.ttf")


if __name__ == "__main__":
    main()
