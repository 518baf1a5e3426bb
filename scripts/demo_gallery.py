#!/usr/bin/env python3
"""The demo gallery: runs the scenarios of examples/ through the host substitute and writes index.html, one
section per scenario (its title, what it did, its rendered pages as SVG and PNG, the files it exported), then
checks the gallery.

    demo_gallery.py run --host build/demo/bin/galleyhost --out demo-output [--examples examples]
    demo_gallery.py check demo-output

A scenario's leading comment lines are its section: the first names the tool family, the following ones say
what was done, and a line "legend: COLOUR MEANING" (COLOUR a CSS colour) adds a row to the section's legend.
Its pages are the files of its `render` steps, in order; its exports the files its `choose-output-file` steps
name. A page rendered as before-NAME.svg is the "before" of page NAME.svg: the two are shown side by side, both cut
to the part of the page that changed between them (NAME.crop.svg and before-NAME.crop.svg: the page with its
viewBox narrowed to that part), at a scale where ruby, tone marks, stroke steps and cells can be read; each
picture links the whole page. The changed part is found by drawing both pages to pixels (rsvg-convert, then
pdftoppm); without those programs the whole pages are shown.

The check fails when index.html does not parse, a file or section it references is missing or damaged (an SVG that is
not well-formed XML with an <svg> root, a PNG or PDF without its signature), or a page of a section's folder
is not referenced, a page draws nothing, two pages are the same picture, a "before" has no page after it, or a
cut of a page shows nothing of it (its viewBox outside the page's)."""
import argparse
import re
import hashlib
import html
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from html.parser import HTMLParser

SIGNATURES = {".png": b"\x89PNG\r\n\x1a\n", ".pdf": b"%PDF-"}
# Steps whose output tells what a tool made that a page does not show: it goes into the section too.
REPORT_STEPS = {"text", "table-show", "index", "ruby-runs", "footnotes", "alerts", "effective", "page-number"}
# Control characters as the host's text holds them, by the names a typesetter reads.
CONTROL_NAMES = {"\\0": "⟨NUL⟩", "\\u0000": "⟨NUL⟩", "\\u0018": "⟨page number⟩", "\\r": "⟨paragraph end⟩"}
CONTROL_NAMES.update({chr(c): f"⟨U+{c:04X}⟩" for c in range(32) if c not in (9, 10, 13)})
CONTROL_NAMES.update({"\0": "⟨NUL⟩", "\x18": "⟨page number⟩"})
DRAWING = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "text", "image", "use"}


# The fields of a word-cloud record, which the record's text runs together ("WordList: aWordList: b...").
RECORD_FIELDS = re.compile(r"(?=(?:WordList|fontnameList|StylenameList|TintList|SizeList|Colorlist|RotaList|ptlist|WordCloudOpen): )")
# An index topic's sort text: the sort codes of its characters ("LV4,11;CHA2,09;").
# Several levels' codes are parted by " ;" ("ZHONG1,04;GUO2,08; ;REN2,02").
SORT_TEXT = re.compile(r" \[((?:[A-Z]+[1-5],\d\d;?(?: ;)?)+)\]")


def sort_readings(match):
    """An index topic's sort codes as the readings they stand for ("LV4,11;" is lü4)."""
    levels = [[code.split(",")[0].lower().replace("v", "ü") for code in level.split(";") if code.strip()]
              for level in match.group(1).split(" ;")]
    return " (sorted as " + " / ".join(" ".join(codes) for codes in levels) + ")"


def readable(line):
    """A report line for a reader: a word-cloud record one field a line, control characters and their escapes
    shown by name, an index topic's sort codes as the readings it sorts by."""
    fields = RECORD_FIELDS.split(line)
    if len(fields) > 2:
        # The record's fields, whatever separates them in the record's text, one a line under its heading.
        head = fields[0].rstrip("\r\n ")
        return "\n".join(([readable(head)] if head else []) + ["    " + readable(f.rstrip("\r\n")) for f in fields[1:]])
    for code, name in CONTROL_NAMES.items():
        line = line.replace(code, name)
    return SORT_TEXT.sub(sort_readings, line)


def reports(log_path):
    """The report steps of a scenario's log, each with what it printed."""
    out, keep = [], False
    if not os.path.exists(log_path):
        return out
    # Lines end in \n only: a carriage return inside a line is part of what a step printed.
    with open(log_path, encoding="utf-8", errors="replace", newline="\n") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("> "):
                keep = line[2:].split(" ", 1)[0] in REPORT_STEPS
                if keep:
                    out.append(readable(line))
            elif keep:
                out.append("  " + readable(line))
    return out


class Scenario:
    def __init__(self, path):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.title = self.name
        self.summary = []
        self.legend = []
        self.pages = []
        self.exports = []
        header = True
        with open(path, encoding="utf-8") as f:
            for line in f:
                text = line.strip()
                if header and text.startswith("#"):
                    comment = text[1:].strip()
                    if self.title == self.name:
                        self.title = comment
                    elif comment.lower().startswith("legend:"):
                        colour, _, meaning = comment[7:].strip().partition(" ")
                        self.legend.append((colour, meaning.strip()))
                    else:
                        self.summary.append(comment)
                    continue
                header = False
                words = shlex.split(text, comments=True) if text else []
                if len(words) == 2 and words[0] == "render":
                    self.pages.append(words[1])
                elif len(words) == 2 and words[0] == "choose-output-file":
                    self.exports.append(words[1])


def scenario_files(examples):
    """The scenario files of the folder in the order of their leading numbers (2- before 10-)."""
    files = [f for f in os.listdir(examples) if f.endswith(".scn")]
    return sorted(files, key=lambda f: (int(re.match(r"\d*", f).group() or 0), f))


# The demo's scenarios: examples/ of the tree this script is in.
EXAMPLES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "examples")


def shown_path(path):
    """A path as the progress lines name it: from the current folder when it lies below it (examples/NAME.scn when
    run from the tree's top), else whole; never through a ../ of the script's own folder."""
    path = os.path.abspath(path)
    relative = os.path.relpath(path)
    return path if relative == ".." or relative.startswith(".." + os.sep) else relative


def run_scenarios(host, examples, out):
    os.makedirs(out, exist_ok=True)
    scenarios = [Scenario(os.path.join(examples, f)) for f in scenario_files(examples)]
    failed = []
    for s in scenarios:
        folder = os.path.join(out, s.name)
        shutil.rmtree(folder, ignore_errors=True)
        print(f"== {shown_path(s.path)}", flush=True)
        with open(os.path.join(out, s.name + ".log"), "w", encoding="utf-8") as log:
            done = subprocess.run([host, "run", s.path, "--out", folder], stdout=log, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            failed.append(s.name)
            print(f"   failed, see {s.name}.log", flush=True)
    for s in scenarios:
        for before, after in page_rows(s):
            folder = os.path.join(out, s.name)
            if before and os.path.exists(os.path.join(folder, before)) and os.path.exists(os.path.join(folder, after)):
                crop_pair(os.path.join(folder, before), os.path.join(folder, after))
    write_index(scenarios, out)
    return failed


# How far around the changed part a cut reaches, in the page's units (points).
CROP_MARGIN = 12
# Ink closer than this to a cut's side (in the page's units) belongs to what the cut shows: the gap inside a
# character or between two characters of a line.
INK_GAP = 6
# The edge a cut keeps around what it shows, in the page's units.
EDGE = 3
# How far a cut grows over drawn things next to the change, in the page's units.
GROW_AT_MOST = 200
# The width, in CSS pixels, that a cut is shown at when that enlarges it at most this much.
SHOWN_WIDTH, MOST_ENLARGED = 620, 4.0
VIEWBOX = re.compile(r'(<svg\b[^>]*?\bviewBox=")([^"]*)(")')


def view_box(svg_text):
    """The viewBox of an SVG's root element as (x, y, width, height), or None."""
    m = VIEWBOX.search(svg_text)
    if not m:
        return None
    try:
        box = tuple(float(v) for v in m.group(2).replace(",", " ").split())
    except ValueError:
        return None
    return box if len(box) == 4 and box[2] > 0 and box[3] > 0 else None


def read_ppm(path):
    """(width, height, rows) of a binary PPM (P6, 8 bits) as pdftoppm writes it."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit P6 picture")
    width, height = int(fields[1]), int(fields[2])
    at += 1
    stride = width * 3
    return width, height, [data[at + y * stride:at + (y + 1) * stride] for y in range(height)]


def rasterise(svg, folder):
    """The page drawn to pixels: rsvg-convert makes a PDF of it, pdftoppm draws that (1 px per page unit)."""
    pdf = os.path.join(folder, os.path.basename(svg) + ".pdf")
    subprocess.run(["rsvg-convert", "-f", "pdf", "-o", pdf, svg], check=True)
    subprocess.run(["pdftoppm", "-r", "96", "-singlefile", pdf, pdf[:-4]], check=True)
    return read_ppm(pdf[:-4] + ".ppm")


def changed_box(before, after):
    """The pixel box (left, top, right, bottom; exclusive) where two pictures of one size differ, or None."""
    width, height, rows_a = before
    width_b, height_b, rows_b = after
    if (width, height) != (width_b, height_b):
        return (0, 0, max(width, width_b), max(height, height_b))
    left, top, right, bottom = width, None, 0, 0
    for y in range(height):
        if rows_a[y] == rows_b[y]:
            continue
        bits = int.from_bytes(rows_a[y], "big") ^ int.from_bytes(rows_b[y], "big")
        first = (len(rows_a[y]) * 8 - bits.bit_length()) // 8
        last = len(rows_a[y]) - 1 - ((bits & -bits).bit_length() - 1) // 8
        left, right = min(left, first // 3), max(right, last // 3 + 1)
        top = y if top is None else top
        bottom = y + 1
    return None if top is None else (left, top, right, bottom)


def is_ink(r, g, b):
    """A pixel of something drawn: not white, not the pasteboard's or a frame edge's light grey."""
    return not (r == g == b and r >= 0x99)


def line_has_ink(picture, y0, y1, x0, x1):
    """Whether the pixel box [x0, x1) x [y0, y1) of a picture holds ink."""
    rows = picture[2]
    for y in range(y0, y1):
        row = rows[y]
        for x in range(x0 * 3, x1 * 3, 3):
            if is_ink(row[x], row[x + 1], row[x + 2]):
                return True
    return False


def grow_to_ink(box, pictures, most, gap):
    """The pixel box grown, side by side, while ink lies within `gap` pixels beyond a side in any of the
    pictures (so that a cut goes through no character and no line of text, whose characters stand that close),
    by at most `most` pixels a side."""
    left, top, right, bottom = box
    width, height = pictures[0][0], pictures[0][1]
    grown = {"left": 0, "top": 0, "right": 0, "bottom": 0}
    changed = True
    while changed:
        changed = False
        sides = {"left": (left > 0, (top, bottom, max(0, left - gap), left)),
                 "right": (right < width, (top, bottom, right, min(width, right + gap))),
                 "top": (top > 0, (max(0, top - gap), top, left, right)),
                 "bottom": (bottom < height, (bottom, min(height, bottom + gap), left, right))}
        for side, (room, strip) in sides.items():
            if room and grown[side] < most and any(line_has_ink(p, *strip) for p in pictures):
                grown[side] += 1
                changed = True
                if side == "left":
                    left -= 1
                elif side == "right":
                    right += 1
                elif side == "top":
                    top -= 1
                else:
                    bottom += 1
    return (left, top, right, bottom)


def crop_box(page_box, pixels, changed):
    """The part of the page (x, y, width, height in its units) that a pixel box covers, with a narrow edge,
    kept inside the page."""
    x, y, w, h = page_box
    scale_x, scale_y = pixels[0] / w, pixels[1] / h
    left = max(x, x + changed[0] / scale_x - EDGE)
    top = max(y, y + changed[1] / scale_y - EDGE)
    right = min(x + w, x + changed[2] / scale_x + EDGE)
    bottom = min(y + h, y + changed[3] / scale_y + EDGE)
    return (round(left, 2), round(top, 2), round(right - left, 2), round(bottom - top, 2))


def write_crop(svg, box):
    """NAME.crop.svg beside NAME.svg: the page with its viewBox (and size) narrowed to `box`."""
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    numbers = " ".join(f"{v:g}" for v in box)
    text = VIEWBOX.sub(lambda m: m.group(1) + numbers + m.group(3), text, count=1)
    root = re.search(r"<svg\b[^>]*>", text)
    tag = re.sub(r'\s(width|height)="[^"]*"', "", root.group(0))
    tag = tag[:-1].rstrip("/") + f' width="{box[2]:g}" height="{box[3]:g}">'
    text = text[:root.start()] + tag + text[root.end():]
    crop = svg[:-4] + ".crop.svg"
    with open(crop, "w", encoding="utf-8") as f:
        f.write(text)
    return crop


def crop_pair(before, after):
    """Cuts a before and its after page to the part that changed; nothing when the pages cannot be drawn to
    pixels here, or differ in size."""
    if not (shutil.which("rsvg-convert") and shutil.which("pdftoppm")):
        return
    with open(before, encoding="utf-8") as f:
        box_before = view_box(f.read())
    with open(after, encoding="utf-8") as f:
        box_after = view_box(f.read())
    if not box_before or box_before != box_after:
        return
    with tempfile.TemporaryDirectory() as scratch:
        pixels_before = rasterise(before, scratch)
        pixels_after = rasterise(after, scratch)
    changed = changed_box(pixels_before, pixels_after)
    if changed is None:
        return
    per_unit = pixels_after[0] / box_after[2]
    most, margin, gap = round(GROW_AT_MOST * per_unit), round(CROP_MARGIN * per_unit), max(1, round(INK_GAP * per_unit))
    # The change, grown over what it touches, then the margin, grown again so that it cuts through nothing.
    changed = grow_to_ink(changed, (pixels_before, pixels_after), most, gap)
    width, height = pixels_after[:2]
    changed = (max(0, changed[0] - margin), max(0, changed[1] - margin), min(width, changed[2] + margin), min(height, changed[3] + margin))
    changed = grow_to_ink(changed, (pixels_before, pixels_after), most, gap)
    box = crop_box(box_after, pixels_after[:2], changed)
    write_crop(before, box)
    write_crop(after, box)


def figure(out, page, label):
    """A page's picture: its cut where there is one, enlarged to a readable width, linking the whole page."""
    e = html.escape
    crop = page[:-4] + ".crop.svg"
    shown = crop if os.path.exists(os.path.join(out, crop)) else page
    size = ""
    box = None
    if os.path.isfile(os.path.join(out, shown)):  # a failed scenario leaves pages out: the check names them
        with open(os.path.join(out, shown), encoding="utf-8") as f:
            box = view_box(f.read())
    if box:
        scale = min(MOST_ENLARGED, max(1.0, SHOWN_WIDTH / box[2]))
        size = f' width="{round(box[2] * scale)}" height="{round(box[3] * scale)}"'
    what = "the part that changed" if shown == crop else "the whole page"
    return (f'<figure><a href="{e(page)}"><img src="{e(shown)}"{size} alt="{e(label)}: {e(os.path.basename(page))}"></a>'
            f'<figcaption><b>{e(label)}</b>: {what} of <a href="{e(page)}">{e(os.path.basename(page))}</a></figcaption></figure>')


def page_rows(s):
    """The section's pages as rows: (before, after) where a before-NAME page precedes NAME, else (None, page)."""
    befores = {p[len("before-"):]: p for p in s.pages if os.path.basename(p).startswith("before-")}
    return [(befores.get(p), p) for p in s.pages if not os.path.basename(p).startswith("before-")]


def write_index(scenarios, out):
    e = html.escape
    parts = ["<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">', "<title>Galleyware demo</title>",
             "<style>body{font-family:sans-serif;margin:2em;max-width:1300px}"
             ".row{display:flex;gap:1em;align-items:flex-start;margin-bottom:1em}"
             "figure{margin:0;flex:1 1 0;min-width:0}img{border:1px solid #999;max-width:100%;height:auto}"
             ".legend{list-style:none;padding:0}.legend li{margin:.2em 0}"
             ".swatch{display:inline-block;width:1.4em;height:1em;border:1px solid #333;vertical-align:middle;margin-right:.5em}"
             "pre{white-space:pre-wrap;background:#f6f6f6;padding:.5em}</style>", "</head>", "<body>",
             "<h1>Galleyware demo</h1>",
             "<p>Each section shows what a scenario of <code>examples/</code> did through the toolbox window: the page "
             "before the tools ran beside the page after, both cut to the part that changed and enlarged (click a "
             "picture for the whole page), what the colours mean, and what the tools reported.</p>", "<nav><ol>"]
    parts += [f'<li><a href="#{e(s.name)}">{e(s.title)}</a></li>' for s in scenarios]
    parts.append("</ol></nav>")
    for s in scenarios:
        parts.append(f'<section id="{e(s.name)}">')
        parts.append(f"<h2>{e(s.title)}</h2>")
        parts.append(f"<p>{e(' '.join(s.summary))}</p>")
        if s.legend:
            parts.append('<ul class="legend">' + "".join(
                f'<li><span class="swatch" style="background:{e(colour)}"></span>{e(meaning)}</li>'
                for colour, meaning in s.legend) + "</ul>")
        for before, after in page_rows(s):
            parts.append('<div class="row">')
            if before:
                parts.append(figure(out, f"{s.name}/{before}", "Before"))
            parts.append(figure(out, f"{s.name}/{after}", "After" if before else "Page"))
            parts.append("</div>")
        with open(s.path, encoding="utf-8") as f:
            parts.append("<details><summary>The scenario</summary><pre>" + e(f.read()) + "</pre></details>")
        reported = reports(os.path.join(out, s.name + ".log"))
        if reported:
            parts.append("<details><summary>What the tools reported</summary><pre>" + e("\n".join(reported)) + "</pre></details>")
        for export in s.exports:
            parts.append(f'<p>Exported: <a href="{e(s.name)}/{e(export)}">{e(export)}</a></p>')
        parts.append(f'<p><a href="{e(s.name)}.log">What each step printed</a></p>')
        parts.append("</section>")
    parts += ["</body>", "</html>", ""]
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


class References(HTMLParser):
    def __init__(self):
        super().__init__()
        self.files = []
        self.sections = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "section" and a.get("id"):
            self.sections.append(a["id"])
        for key in ("src", "href"):
            if a.get(key):
                self.files.append(a[key])


def check_crop(out, ref):
    """The faults of a cut page: its page is missing, or its viewBox is empty or not inside the page's."""
    page = ref[:-len(".crop.svg")] + ".svg"
    if not os.path.isfile(os.path.join(out, page)):
        return [f"cut without its page: {ref}"]
    with open(os.path.join(out, ref), encoding="utf-8") as f:
        cut = view_box(f.read())
    with open(os.path.join(out, page), encoding="utf-8") as f:
        whole = view_box(f.read())
    if not cut or not whole:
        return [f"cut without a viewBox: {ref}"]
    inside = (cut[0] >= whole[0] - 0.01 and cut[1] >= whole[1] - 0.01 and cut[0] + cut[2] <= whole[0] + whole[2] + 0.01
              and cut[1] + cut[3] <= whole[1] + whole[3] + 0.01)
    return [] if inside else [f"cut outside its page: {ref}"]


def check_gallery(out, sections=()):
    """The faults of the gallery in `out`, one line each; empty when it is whole."""
    faults = []
    index = os.path.join(out, "index.html")
    if not os.path.exists(index):
        return [f"missing: {index}"]
    refs = References()
    with open(index, encoding="utf-8") as f:
        refs.feed(f.read())
    refs.close()
    for name in sections:
        if name not in refs.sections:
            faults.append(f"no section for {name}")
    pictures = {}
    for ref in dict.fromkeys(refs.files):
        if ref.startswith("#"):
            if ref[1:] not in refs.sections:
                faults.append(f"no such section: {ref}")
            continue
        path = os.path.join(out, ref)
        if not os.path.isfile(path):
            faults.append(f"missing: {ref}")
            continue
        ext = os.path.splitext(ref)[1].lower()
        if ext == ".svg":
            try:
                root = ET.parse(path).getroot()
            except ET.ParseError as err:
                faults.append(f"not well-formed: {ref}: {err}")
                continue
            if root.tag not in ("svg", "{http://www.w3.org/2000/svg}svg"):
                faults.append(f"not an SVG picture: {ref} (root <{root.tag}>)")
            elif not any(el.tag.rsplit("}", 1)[-1] in DRAWING for el in root.iter()):
                faults.append(f"blank page: {ref}")
            else:
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
                if digest in pictures:
                    faults.append(f"same page twice: {pictures[digest]} and {ref}")
                pictures.setdefault(digest, ref)
            name = os.path.basename(ref)
            if name.endswith(".crop.svg"):
                faults += check_crop(out, ref)
            if name.startswith("before-"):
                after = os.path.join(os.path.dirname(ref), name[len("before-"):])
                if after not in refs.files:
                    faults.append(f"before without after: {ref}")
        elif ext in SIGNATURES:
            with open(path, "rb") as f:
                if not f.read(len(SIGNATURES[ext])) == SIGNATURES[ext]:
                    faults.append(f"damaged: {ref}")
    referenced = {os.path.normpath(r) for r in refs.files if not r.startswith("#")}
    for name in refs.sections:
        folder = os.path.join(out, name)
        if not os.path.isdir(folder):
            faults.append(f"no pages: {name}")
            continue
        for page in sorted(os.listdir(folder)):
            if os.path.splitext(page)[1].lower() in (".svg", ".png", ".pdf"):
                if os.path.normpath(f"{name}/{page}") not in referenced:
                    faults.append(f"not referenced: {name}/{page}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run")
    run.add_argument("--host", required=True)
    run.add_argument("--out", required=True)
    run.add_argument("--examples", default=EXAMPLES)
    check = sub.add_parser("check")
    check.add_argument("out")
    args = parser.parse_args()
    if args.command == "run":
        failed = run_scenarios(args.host, args.examples, args.out)
        names = [os.path.splitext(f)[0] for f in scenario_files(args.examples)]
        faults = [f"scenario failed: {n}" for n in failed] + check_gallery(args.out, names)
    else:
        faults = check_gallery(args.out)
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults and args.command == "run":
        print(f"gallery: {os.path.abspath(os.path.join(args.out, 'index.html'))}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
