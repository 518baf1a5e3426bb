#!/usr/bin/env python3
"""The demo gallery: runs the scenarios of examples/ through the host substitute and writes index.html, one
section per scenario (its title, what it did, its rendered pages as SVG and PNG, the files it exported), then
checks the gallery.

    demo_gallery.py run --host build/default/bin/galleyhost --out demo-output [--examples examples]
    demo_gallery.py check demo-output

A scenario's leading comment lines are its section: the first names the tool family, the following ones say
what was done, and a line "legend: COLOUR MEANING" (COLOUR a CSS colour) adds a row to the section's legend.
Its pages are the files of its `render` steps, in order; its exports the files its `choose-output-file` steps
name. A page rendered as before-NAME.svg is the "before" of page NAME.svg: the two are shown side by side.
PNG copies are made with rsvg-convert at twice the page's size where it is installed, so that ruby, tone marks
and stroke steps can be read; each picture links the whole page.

The check fails when index.html does not parse, a file or section it references is missing or damaged (an SVG that is
not well-formed XML with an <svg> root, a PNG or PDF without its signature), or a page of a section's folder
is not referenced, a page draws nothing, two pages are the same picture, or a "before" has no page after it."""
import argparse
import hashlib
import html
import os
import shlex
import shutil
import subprocess
import sys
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


def readable(line):
    """A report line with control characters and their escapes shown by name."""
    for code, name in CONTROL_NAMES.items():
        line = line.replace(code, name)
    return line


def reports(log_path):
    """The report steps of a scenario's log, each with what it printed."""
    out, keep = [], False
    if not os.path.exists(log_path):
        return out
    with open(log_path, encoding="utf-8", errors="replace") as f:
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


def run_scenarios(host, examples, out):
    os.makedirs(out, exist_ok=True)
    scenarios = [Scenario(os.path.join(examples, f)) for f in sorted(os.listdir(examples)) if f.endswith(".scn")]
    failed = []
    for s in scenarios:
        folder = os.path.join(out, s.name)
        shutil.rmtree(folder, ignore_errors=True)
        print(f"== {s.path}", flush=True)
        with open(os.path.join(out, s.name + ".log"), "w", encoding="utf-8") as log:
            done = subprocess.run([host, "run", s.path, "--out", folder], stdout=log, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            failed.append(s.name)
            print(f"   failed, see {s.name}.log", flush=True)
    converter = shutil.which("rsvg-convert")
    for s in scenarios:
        for page in s.pages:
            svg = os.path.join(out, s.name, page)
            if converter and os.path.exists(svg):
                subprocess.run([converter, "--zoom=2", "--background-color=white", "-o", svg[:-4] + ".png", svg], check=True)
    write_index(scenarios, out)
    return failed


def figure(out, page, label):
    """A page's picture, at its PNG size where there is one, linking the whole page."""
    e = html.escape
    png = page[:-4] + ".png"
    shown = png if os.path.exists(os.path.join(out, png)) else page
    links = f'<a href="{e(page)}">SVG</a>' + (f' · <a href="{e(png)}">PNG</a>' if shown == png else "")
    return (f'<figure><a href="{e(shown)}"><img src="{e(shown)}" alt="{e(label)}: {e(os.path.basename(page))}"></a>'
            f"<figcaption><b>{e(label)}</b> {e(os.path.basename(page))}: {links}</figcaption></figure>")


def page_rows(s):
    """The section's pages as rows: (before, after) where a before-NAME page precedes NAME, else (None, page)."""
    befores = {p[len("before-"):]: p for p in s.pages if os.path.basename(p).startswith("before-")}
    return [(befores.get(p), p) for p in s.pages if not os.path.basename(p).startswith("before-")]


def write_index(scenarios, out):
    e = html.escape
    parts = ["<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">', "<title>Galleyware demo</title>",
             "<style>body{font-family:sans-serif;margin:2em;max-width:1300px}"
             ".row{display:flex;gap:1em;align-items:flex-start;margin-bottom:1em}"
             "figure{margin:0;flex:1 1 0;min-width:0}img{border:1px solid #999;max-width:100%}"
             ".legend{list-style:none;padding:0}.legend li{margin:.2em 0}"
             ".swatch{display:inline-block;width:1.4em;height:1em;border:1px solid #333;vertical-align:middle;margin-right:.5em}"
             "pre{white-space:pre-wrap;background:#f6f6f6;padding:.5em}</style>", "</head>", "<body>",
             "<h1>Galleyware demo</h1>",
             "<p>Each section shows what a scenario of <code>examples/</code> did through the toolbox window: the page "
             "before the tools ran beside the page after, at twice their size (click a picture for the whole page), "
             "what the colours mean, and what the tools reported.</p>", "<nav><ol>"]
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
    run.add_argument("--examples", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
    check = sub.add_parser("check")
    check.add_argument("out")
    args = parser.parse_args()
    if args.command == "run":
        failed = run_scenarios(args.host, args.examples, args.out)
        names = [os.path.splitext(f)[0] for f in sorted(os.listdir(args.examples)) if f.endswith(".scn")]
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
