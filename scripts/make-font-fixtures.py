#!/usr/bin/python3
"""Writes the small font files under tests/fixtures/fonts that the host's font manager is tested with, and the
fonts of the demo.

The test fonts are committed; run this again (needs python3-fonttools) only to change them:
    scripts/make-font-fixtures.py [OUTPUT_FOLDER]

The demo fonts are made at build time (the build's `demo_fonts` step writes them to build/<preset>/fonts/demo,
so a demo scenario of examples/ names the folder as `fonts @build/fonts/demo`):
    scripts/make-font-fixtures.py --demo OUTPUT_FOLDER [TEXT_FILE ...]
They are the six stroke families with the stroke steps of 一 二 中 人 永 火 drawn as real strokes, and
"Noto Serif CJK SC" cut down (with fontTools' subsetter) from Debian's fonts-noto-cjk to the characters a
Chinese text needs: ASCII, pinyin letters, bopomofo, CJK and fullwidth punctuation, the 3755 ideographs of
GB 2312 level 1 and every character of the TEXT_FILEs (the build passes examples/*.scn). A scenario sets its
text in it with `style-attr paragraph Body font-family "Noto Serif CJK SC"` (or `text-font`). No font comes from
anywhere else.

Each font holds a handful of box glyphs and the name records the font manager reads (family, style,
PostScript name). The set covers:
  - the six stroke-order families song_strokes_1..3 and kai_strokes_1..3, style "Regular", with the glyph
    layout the stroke-order tool relies on for a few characters (see STROKE_FONTS);
  - "Galley Serif": Regular and Bold in two TrueType files, and a Semibold whose legacy family name
    ("Galley Serif Semibold") differs from its typographic family name ("Galley Serif");
  - "Galley Sans": Regular and Bold in one TrueType collection (.ttc), two styles from one file;
  - "Galley Mono": Regular as a CFF-flavoured OpenType file (.otf);
  - "Galley Song 书宋": a family name outside ASCII, Windows name records only;
  - "Galley Café": Macintosh name records only (Mac Roman text);
  - "Galley Text" (tests/fixtures/text-font): the metrics the composer's shaping reads (see TEXT_GLYPHS);
  - "Galley Fixed" (tests/fixtures/fixed-font): one em for every East Asian wide or fullwidth character, half an
    em for the others, for the tests whose positions are worked out in ems (see build_fixed_font);
  - "Galley Punct" (tests/fixtures/punct-font): Chinese punctuation with no vertical forms but two presentation
    forms, small kana, and U+0000 mapped to .null, in a font that lacks most ideographs (see PUNCT_GLYPHS);
  - "Galley Extra" (tests/fixtures/system-font): three ideographs beyond the Basic Multilingual Plane that no other
    font here has, for the tests that make it the one system font (see EXTRA_GLYPHS); GalleyExtra.ttc holds it
    as the second font of a collection, after a Galley Sans Regular.
"""
import os
import sys
import time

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


# "Galley Text": a text font with the metrics shaping reads. Proportional figures and Latin (advance per glyph),
# the kerning pair A V, full-width CJK, a `vert` feature for ， （ ） and the double quotes “ ” (the single quotes
# ‘ ’ have none), a vertical presentation form ︑ (U+FE11) for 、 (which has no `vert` entry), no vertical form at
# all for 「, and a vmtx table (CJK one em down the line, each glyph's em box 880 units above its baseline). The em
# dash is proportional (0.89 em); Chinese text (script hani, language ZHS: `locl`) sets it a full em, and two em
# dashes as one rule two ems long (`ccmp`), each with a vertical form. Zhuyin: ㄓ ㄨ ㄥ and the tone marks ˊ ˇ ˋ ˙, each drawn where it sits across a line.
# Glyph name -> (code point or None, advance); every glyph is a box inside its advance.
TEXT_GLYPHS = {
    ".notdef": (None, 500), "space": (0x20, 250), "comma": (0x2C, 300), "period": (0x2E, 300), "percent": (0x25, 900),
    "one": (0x31, 420), "three": (0x33, 560), "four": (0x34, 560), "five": (0x35, 560), "eight": (0x38, 560),
    "A": (0x41, 650), "V": (0x41 + 21, 650), "g": (0x67, 520), "h": (0x68, 540), "n": (0x6E, 540), "z": (0x7A, 460),
    "omacron": (0x14D, 540),
    "uni4E00": (0x4E00, 1000), "uni4E2D": (0x4E2D, 1000), "uni3001": (0x3001, 1000), "uni300C": (0x300C, 1000),
    "uniFF0C": (0xFF0C, 1000), "uniFF08": (0xFF08, 1000), "uniFF09": (0xFF09, 1000), "uniFE11": (0xFE11, 1000),
    "uni3113": (0x3113, 1000), "uni3128": (0x3128, 1000), "uni3125": (0x3125, 1000),
    "uniFF0C.vert": (None, 1000), "uniFF08.vert": (None, 1000), "uniFF09.vert": (None, 1000),
    "quotedblleft": (0x201C, 400), "quotedblright": (0x201D, 400), "quoteleft": (0x2018, 300), "quoteright": (0x2019, 300),
    "quotedblleft.vert": (None, 1000), "quotedblright.vert": (None, 1000),
    "emdash": (0x2014, 890), "twoemdash": (None, 1780), "emdash.zh": (None, 1000), "twoemdash.zh": (None, 2000),
    "emdash.vert": (None, 1000), "twoemdash.vert": (None, 1000),
    "uni02CA": (0x2CA, 500), "uni02C7": (0x2C7, 500), "uni02CB": (0x2CB, 500), "uni02D9": (0x2D9, 500),
}
# Boxes of the glyphs that are not a plain box inside their advance: (x0, y0, x1, y1).
TEXT_BOXES = {
    "quotedblleft": (60, 500, 340, 700), "quotedblright": (60, 500, 340, 700), "quoteleft": (60, 500, 240, 700),
    "quoteright": (60, 500, 240, 700), "quotedblleft.vert": (600, 500, 900, 800), "quotedblright.vert": (100, -100, 400, 200),
    "emdash": (40, 250, 850, 300), "twoemdash": (40, 250, 1740, 300), "emdash.zh": (60, 330, 940, 390),
    "twoemdash.zh": (60, 330, 1940, 390), "emdash.vert": (470, -100, 530, 860), "twoemdash.vert": (470, -1100, 530, 860),
    "uni02CA": (100, 500, 400, 800), "uni02C7": (100, 500, 400, 800), "uni02CB": (100, 500, 400, 800),
    "uni02D9": (150, 300, 350, 500),
}
TEXT_FEATURES = """
languagesystem DFLT dflt;
languagesystem hani dflt;
languagesystem hani ZHS;
feature ccmp { sub emdash emdash by twoemdash; } ccmp;
feature locl { script hani; language ZHS; sub emdash by emdash.zh; sub twoemdash by twoemdash.zh; } locl;
feature kern { pos A V -80; } kern;
feature vert {
  sub uniFF0C by uniFF0C.vert; sub uniFF08 by uniFF08.vert; sub uniFF09 by uniFF09.vert;
  sub quotedblleft by quotedblleft.vert; sub quotedblright by quotedblright.vert;
  sub emdash.zh by emdash.vert; sub twoemdash.zh by twoemdash.vert;
} vert;
"""


def build_text_font():
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    order = list(TEXT_GLYPHS)
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({cp: g for g, (cp, _) in TEXT_GLYPHS.items() if cp is not None})
    glyphs = {}
    for g in order:
        advance = TEXT_GLYPHS[g][1]
        pen = TTGlyphPen(None)
        if g != "space":
            # Punctuation sits low at the left across a line; its vertical form high at the right.
            if g in TEXT_BOXES:
                box = TEXT_BOXES[g]
            elif g in ("comma", "period", "uni3001", "uniFF0C"):
                box = (50, -100, 250, 100)
            elif g.endswith(".vert") or g == "uniFE11":
                box = (650, 580, 850, 780)
            else:
                box = (40, 0, advance - 40, 700)
            pen.moveTo((box[0], box[1]))
            pen.lineTo((box[0], box[3]))
            pen.lineTo((box[2], box[3]))
            pen.lineTo((box[2], box[1]))
            pen.closePath()
        glyphs[g] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (TEXT_GLYPHS[g][1], getattr(glyphs[g], "xMin", 0)) for g in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    # The two-em dash's vertical form is two ems long. Every glyph's em box down a vertical line reaches 880 units
    # above its baseline (its top side bearing over its outline's top), as a CJK font's does.
    fb.setupVerticalMetrics({g: (2000 if g == "twoemdash.vert" else 1000, 880 - getattr(glyphs[g], "yMax", 0)) for g in order})
    fb.setupVerticalHeader(ascent=500, descent=-500)
    fb.setupNameTable(names("Galley Text", "Regular", "GalleyText-Regular"))
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, TEXT_FEATURES)
    return fb.font


# The blocks "Galley Fixed" covers: Latin, Greek and Cyrillic, the general punctuation and symbols, and the CJK
# blocks a Chinese text draws from (punctuation, kana, bopomofo, the unified ideographs, the vertical and fullwidth
# forms). Marks, format and control characters and spaces of other widths are left out.
FIXED_BLOCKS = [(0x20, 0x7E), (0xA0, 0x24F), (0x2B0, 0x2FF), (0x370, 0x4FF), (0x2010, 0x2027), (0x2030, 0x205E),
                (0x20A0, 0x20CF), (0x2100, 0x26FF), (0x2E3A, 0x2E3B), (0x3000, 0x30FF), (0x3100, 0x312F),
                (0x31A0, 0x31BF), (0x3200, 0x33FF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0xFE10, 0xFE1F),
                (0xFE30, 0xFE4F), (0xFF01, 0xFFEE)]


def build_fixed_font():
    """"Galley Fixed": every character of FIXED_BLOCKS one em wide if it is East Asian wide or fullwidth, else
    half an em, each drawn as a box (spaces as nothing); no kerning, no vertical forms or metrics, an em box 880
    units above the baseline and 120 below."""
    import unicodedata
    skipped = {"Mn", "Me", "Cf", "Cc", "Zl", "Zp", "Cs", "Co", "Cn"}
    cmap = {}
    for first, last in FIXED_BLOCKS:
        for c in range(first, last + 1):
            ch = chr(c)
            if unicodedata.category(ch) in skipped:
                continue
            wide = unicodedata.east_asian_width(ch) in ("W", "F")
            cmap[c] = ("ideospace" if wide else "space") if unicodedata.category(ch) == "Zs" else ("wide" if wide else "narrow")
    order = [".notdef", "space", "ideospace", "narrow", "wide"]
    advances = {".notdef": 500, "space": 500, "ideospace": 1000, "narrow": 500, "wide": 1000}
    boxes = {".notdef": (50, 0, 450, 700), "narrow": (50, 0, 450, 700), "wide": (50, -70, 950, 810)}
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    glyphs = {}
    for g in order:
        pen = TTGlyphPen(None)
        if g in boxes:
            x0, y0, x1, y1 = boxes[g]
            pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
        glyphs[g] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (advances[g], getattr(glyphs[g], "xMin", 0)) for g in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable(names("Galley Fixed", "Regular", "GalleyFixed-Regular"))
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    return fb.font


# "Galley Extra": U+20000..U+20002 (CJK Extension B) with advances of 0.7, 0.8 and 0.9 em, each a box.
EXTRA_GLYPHS = {".notdef": (None, 500), "space": (0x20, 250), "u20000": (0x20000, 700), "u20001": (0x20001, 800),
                "u20002": (0x20002, 900)}


def build_extra_font():
    order = list(EXTRA_GLYPHS)
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({cp: g for g, (cp, _) in EXTRA_GLYPHS.items() if cp is not None})
    glyphs = {}
    for g in order:
        pen = TTGlyphPen(None)
        if g != "space":
            advance = EXTRA_GLYPHS[g][1]
            pen.moveTo((40, -70)); pen.lineTo((40, 810)); pen.lineTo((advance - 40, 810)); pen.lineTo((advance - 40, -70)); pen.closePath()
        glyphs[g] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (EXTRA_GLYPHS[g][1], getattr(glyphs[g], "xMin", 0)) for g in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable(names("Galley Extra", "Regular", "GalleyExtra-Regular"))
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    return fb.font


# "Galley Punct" (tests/fixtures/punct-font): a Chinese text font that lacks most ideographs (a font folder that
# lacks characters: 說 凍 頂 and the others are set in the system's faces), with no `vert` feature and no vertical
# metrics, the vertical presentation forms ︐ (U+FE10) and ︓ (U+FE13) of ， and ：, small kana, the long vowel mark
# and the fullwidth tilde with no vertical form at all, and U+0000 mapped to a `.null` glyph that draws nothing (the
# TrueType convention). Ideographs are boxes of an em; punctuation sits low at the left across a line, its
# presentation forms high at the right; the colon is two dots one above the other.
PUNCT_GLYPHS = {
    ".notdef": (None, 500), ".null": (0x0, 0), "space": (0x20, 250),
    "uni4EBA": (0x4EBA, 1000), "uni597D": (0x597D, 1000), "uni8336": (0x8336, 1000), "uni5B8C": (0x5B8C, 1000),
    "uni4E2D": (0x4E2D, 1000),
    "uniFF0C": (0xFF0C, 1000), "uni3002": (0x3002, 1000), "uni3001": (0x3001, 1000), "uniFF1A": (0xFF1A, 1000),
    "uniFF1B": (0xFF1B, 1000), "uniFF01": (0xFF01, 1000), "uniFF1F": (0xFF1F, 1000),
    "uni300C": (0x300C, 1000), "uni300D": (0x300D, 1000), "uni201C": (0x201C, 1000), "uni201D": (0x201D, 1000),
    "uni2026": (0x2026, 1000), "uniFE10": (0xFE10, 1000), "uniFE13": (0xFE13, 1000),
    "uni3041": (0x3041, 1000), "uni3043": (0x3043, 1000), "uni30FC": (0x30FC, 1000), "uniFF5E": (0xFF5E, 1000),
}
PUNCT_BOXES = {
    ".notdef": [(50, 0, 450, 700)], ".null": [], "space": [],
    "uniFF0C": [(80, -120, 200, 120)], "uni3002": [(80, -100, 300, 120)], "uni3001": [(80, -100, 260, 100)],
    "uniFF1A": [(120, 0, 240, 120), (120, 400, 240, 520)], "uniFF1B": [(120, -120, 240, 120), (120, 400, 240, 520)],
    "uniFF01": [(440, 0, 560, 120), (440, 260, 560, 760)], "uniFF1F": [(400, 0, 520, 120), (300, 260, 700, 760)],
    "uni300C": [(500, 300, 560, 800), (560, 740, 900, 800)], "uni300D": [(100, -80, 440, -20), (440, -80, 500, 420)],
    "uni201C": [(600, 560, 700, 760), (780, 560, 880, 760)], "uni201D": [(120, 560, 220, 760), (300, 560, 400, 760)],
    "uni2026": [(100, 300, 200, 400), (450, 300, 550, 400), (800, 300, 900, 400)],
    "uniFE10": [(700, 560, 820, 800)], "uniFE13": [(440, 700, 560, 820), (440, 380, 560, 500)],
    "uni3041": [(250, 0, 750, 500)], "uni3043": [(300, 0, 700, 600)], "uni30FC": [(100, 330, 900, 400)],
    "uniFF5E": [(100, 300, 900, 420)],
}


def build_punct_font():
    order = list(PUNCT_GLYPHS)
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({cp: g for g, (cp, _) in PUNCT_GLYPHS.items() if cp is not None})
    glyphs = {}
    for g in order:
        pen = TTGlyphPen(None)
        for x0, y0, x1, y1 in PUNCT_BOXES.get(g, [(40, -70, 960, 810)]):
            pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
        glyphs[g] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (PUNCT_GLYPHS[g][1], getattr(glyphs[g], "xMin", 0)) for g in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable(names("Galley Punct", "Regular", "GalleyPunct-Regular"))
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    return fb.font


# Stroke counts of the characters the stroke fonts cover, as the reading dictionary gives them.
STROKES = {0x4E00: 1, 0x4E8C: 2, 0x6C38: 5, 0x706B: 4}
# The characters each stroke family covers. U+706B is Kai family 1 but Song family 2, so that switching the
# design changes its family; U+5341 is in none, so that a character without a glyph is skipped.
STROKE_FONTS = {
    "song_strokes_1": [0x4E00, 0x4E8C, 0x6C38], "song_strokes_2": [0x706B], "song_strokes_3": [],
    "kai_strokes_1": [0x4E00, 0x4E8C, 0x6C38, 0x706B], "kai_strokes_2": [], "kai_strokes_3": [],
}
# First character of the step glyphs (CJK Extension A ideographs), one range per design.
STEP_BASE = {"song": 0x3400, "kai": 0x3500}


# The strokes of the characters the stroke fonts draw: each a centre line in a 1000-unit em box, x to the right
# and y down from the em box's top (drawn 880 units above the baseline).
STROKE_LINES = {
    0x4E00: [[(100, 450), (900, 450)]],
    0x4E8C: [[(200, 260), (800, 260)], [(100, 700), (900, 700)]],
    0x4EBA: [[(520, 90), (500, 380), (400, 640), (140, 880)], [(510, 420), (660, 660), (900, 860)]],
    0x4E2D: [[(200, 290), (200, 660)], [(200, 290), (800, 290), (800, 660)], [(200, 630), (800, 630)],
             [(500, 70), (500, 950)]],
    0x6C38: [[(430, 60), (540, 170)], [(290, 270), (560, 270), (560, 900), (470, 830)],
             [(160, 430), (400, 430), (130, 740)], [(840, 330), (640, 540)], [(600, 500), (780, 700), (930, 880)]],
    0x706B: [[(240, 300), (330, 470)], [(790, 280), (680, 460)], [(500, 90), (480, 520), (170, 900)],
             [(500, 540), (900, 900)]],
}
STROKES.update({0x4EBA: 2, 0x4E2D: 4})


def stroke_outline(pen, lines, weight):
    """Each stroke a band along its centre line: one quadrilateral per segment and a square at every joint,
    all wound the same way so that overlaps stay filled."""
    def polygon(points):
        area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
        if area < 0:
            points = points[::-1]
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()

    half = weight / 2
    for line in lines:
        pts = [(x, 880 - y) for x, y in line]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            dx, dy = x1 - x0, y1 - y0
            length = (dx * dx + dy * dy) ** 0.5 or 1
            nx, ny = -dy / length * half, dx / length * half
            polygon([(round(x0 + nx), round(y0 + ny)), (round(x1 + nx), round(y1 + ny)),
                     (round(x1 - nx), round(y1 - ny)), (round(x0 - nx), round(y0 - ny))])
        for x, y in pts[1:-1]:
            polygon([(round(x - half), round(y - half)), (round(x + half), round(y - half)),
                     (round(x + half), round(y + half)), (round(x - half), round(y + half))])


def build_strokes(names, kind, covered):
    """A stroke font: for a character c with S strokes, glyph g = c, then S stroke highlights (g+1..g+S, not
    mapped) and S step characters (g+S+1..g+2S, mapped to ideographs of STEP_BASE[kind] upwards)."""
    order = [".notdef", "space"]
    cmap = {0x20: "space"}
    step = STEP_BASE[kind]
    for c in covered:
        base = "uni%04X" % c
        order.append(base)
        cmap[c] = base
        order += ["%s.stroke%d" % (base, k) for k in range(1, STROKES[c] + 1)]
        for k in range(1, STROKES[c] + 1):
            name = "%s.step%d" % (base, k)
            order.append(name)
            cmap[step] = name
            step += 1
    # A Latin letter too, after the stroke layout, as every fixture font has one.
    order.append("A")
    cmap[0x41] = "A"
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    glyphs = {}
    weight = 70 if kind == "song" else 95
    for g in order:
        pen = TTGlyphPen(None)
        if g.startswith("uni"):
            # The whole character: every stroke; stroke k: that stroke alone; step k: strokes 1 to k.
            lines = STROKE_LINES[int(g[3:7], 16)]
            if ".stroke" in g:
                k = int(g.rsplit("stroke", 1)[1])
                lines = lines[k - 1:k]
            elif ".step" in g:
                lines = lines[:int(g.rsplit("step", 1)[1])]
            stroke_outline(pen, lines, weight)
        elif g != "space":
            # .notdef and the Latin letter: a square.
            pen.moveTo((50, 50)); pen.lineTo((50, 850)); pen.lineTo((950, 850)); pen.lineTo((950, 50)); pen.closePath()
        glyphs[g] = pen.glyph()
    fb.setupGlyf(glyphs)
    # The left side bearing of each glyph is its own xMin, so that every stroke, step and whole character
    # stays where the em box puts it: a renderer places a glyph's outline by it.
    fb.setupHorizontalMetrics({g: (0 if g == ".notdef" else 1000, getattr(glyphs[g], "xMin", 0)) for g in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable(names)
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


# The characters each stroke family of the demo covers (by the code point ranges the stroke tool serves).
DEMO_STROKE_FONTS = {
    "song_strokes_1": [0x4E00, 0x4E8C, 0x4E2D, 0x4EBA, 0x6C38], "song_strokes_2": [0x706B], "song_strokes_3": [],
    "kai_strokes_1": [0x4E00, 0x4E8C, 0x4E2D, 0x4EBA, 0x6C38, 0x706B], "kai_strokes_2": [], "kai_strokes_3": [],
}
NOTO_SERIF_CJK = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"
NOTO_FACE = "Noto Serif CJK SC"


def text_characters(files):
    """The 3755 ideographs of GB 2312 level 1, the letters and punctuation of Chinese text, and every
    character of the files."""
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | set(range(0x1CD, 0x1DD)) | set(range(0x3000, 0x3040))
    chars |= set(range(0x3100, 0x3130)) | set(range(0xFF01, 0xFF5F)) | {0x2C7, 0x2C9, 0x2CA, 0x2CB, 0x2D9}
    chars |= {0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026}
    for hi in range(0xB0, 0xD8):
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(ord(bytes([hi, lo]).decode("gb2312")))
            except UnicodeDecodeError:
                pass
    for name in files:
        with open(name, encoding="utf-8", errors="replace") as f:
            chars |= {ord(c) for c in f.read() if ord(c) >= 0x20}
    return chars


def cjk_text_font(files):
    """Noto Serif CJK SC of fonts-noto-cjk, cut down to the characters of text_characters."""
    from fontTools import subset
    from fontTools.ttLib import TTCollection, TTFont
    index = [f["name"].getDebugName(1) for f in TTCollection(NOTO_SERIF_CJK, lazy=True).fonts].index(NOTO_FACE)
    font = TTFont(NOTO_SERIF_CJK, fontNumber=index)
    options = subset.Options()
    # Kerning, vertical forms and the forms of Chinese text (a full-em dash, two dashes as one rule): the
    # composer shapes text with them.
    options.layout_features = ["kern", "vert", "ccmp", "locl"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=text_characters(files))
    subsetter.subset(font)
    return font


def demo(out, files):
    os.makedirs(out, exist_ok=True)
    for kind in ("song", "kai"):
        for i in (1, 2, 3):
            ps = f"{kind}strokes{i}-Regular"
            family = f"{kind}_strokes_{i}"
            build_strokes(names(family, "Regular", ps), kind, DEMO_STROKE_FONTS[family]).save(os.path.join(out, ps + ".ttf"))
    started = time.time()
    cjk_text_font(files).save(os.path.join(out, "NotoSerifCJKsc-Regular-subset.otf"))
    print(f"demo fonts in {out} (the CJK subset took {time.time() - started:.0f} s)")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) > 2 and sys.argv[1] == "--demo":
        demo(sys.argv[2], sys.argv[3:])
        return
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "fixtures", "fonts")
    os.makedirs(out, exist_ok=True)

    def save(font, file_name):
        font.save(os.path.join(out, file_name))

    for kind in ("song", "kai"):
        for i in (1, 2, 3):
            ps = f"{kind}strokes{i}-Regular"
            family = f"{kind}_strokes_{i}"
            save(build_strokes(names(family, "Regular", ps), kind, STROKE_FONTS[family]), ps + ".ttf")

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
    # In a folder of its own, so that the fonts above stay the whole set the font manager is tested with.
    os.makedirs(os.path.join(out, "..", "text-font"), exist_ok=True)
    build_text_font().save(os.path.join(out, "..", "text-font", "GalleyText-Regular.ttf"))
    os.makedirs(os.path.join(out, "..", "fixed-font"), exist_ok=True)
    build_fixed_font().save(os.path.join(out, "..", "fixed-font", "GalleyFixed-Regular.ttf"))
    os.makedirs(os.path.join(out, "..", "punct-font"), exist_ok=True)
    build_punct_font().save(os.path.join(out, "..", "punct-font", "GalleyPunct-Regular.ttf"))
    os.makedirs(os.path.join(out, "..", "system-font"), exist_ok=True)
    build_extra_font().save(os.path.join(out, "..", "system-font", "GalleyExtra-Regular.ttf"))
    # The same as the second font of a collection, after a Galley Sans Regular: a system font chosen from a
    # collection at a place other than the first.
    extra = TTCollection()
    extra.fonts = [build(names("Galley Sans", "Regular", "GalleySans-Regular")), build_extra_font()]
    extra.save(os.path.join(out, "..", "system-font", "GalleyExtra.ttc"))


if __name__ == "__main__":
    main()
