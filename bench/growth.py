#!/usr/bin/env python3
"""How every tool whose work scales with the document grows: each case runs at three sizes ten times apart
as whole `galleyhost run` processes on scenarios this script writes, each beside the same scenario without
the tool's step (the document alone, built the same way). Per case and size it prints the net CPU time
(the process's user + system time minus the document alone's, min and median over --runs, the two
alternating, and the sizes taking turns round after round), the peak resident memory of both processes
(getrusage of the child), and the growth of the net median and of the peak from the size before.

Each process also tells its own CPU time (the runner's `cpu-time` step) before and after what it runs beyond
the document's setup. The step's span less the document alone's, min and median, is printed beside the net with
its growth: it leaves out starting the process, setting the document up and ending it (freeing what the step
made), so that a step of a few hundredths of a second can be told and a process slowed at its start or its end
does not move it. Before the measured runs, both scenarios of every size run once unmeasured (--warmup), so
that the two sides are measured warm: memory a process takes afresh costs far more when the system has to find
memory it has not touched lately (on a virtual machine, a 2 MiB page its host took back can cost 100 times one
it did not).

A step that grows more than 15x for 10x is marked. The edits whose cost must not follow the story's length
(`attribute`, `samechange`) fail the run (exit status 1) when they grow more than 2x for 10x, or are stopped by
the timeout. Their guard runs each size at least five times and compares the least step less the least document
alone, not medians: a run slowed by the machine can only raise a time, so that noise alone cannot fail it. A
change-all must read the whole story to find its matches: the document alone of `samechange` searches the story
as many times for a word it does not hold, so that its net time is what changing the matches costs.

The save/load cases also print the file's size and the time to write and read the same bytes with plain
file calls (the floor for any save and load of that file).

  bench/growth.py                          every case at its three sizes (the optimised build)
  bench/growth.py --smallest --runs 1      every case at its smallest size once (what CI's smoke run does)
  bench/growth.py --cases index,tables --runs 3 --timeout 300 --json figures.json
  bench/growth.py --scenario-only DIR      write the scenarios and stop

A run that takes longer than --timeout seconds is stopped; the case's larger sizes are then skipped. Some cases
have a size past their three, run only when asked (--larger): its growth is given per the step in size it takes.

  bench/growth.py --cases footnotes --larger   footnotes at 10k, 100k, 1M and 3M characters
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from ruby_scenario import ruby_text  # the book-scale text: n pseudo-random characters of U+4E00..U+9FA5

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
FONTS = ROOT / "tests" / "fixtures" / "fonts"
GROWTH_LIMIT = 15.0  # per 10x of size
# The least in-process span whose growth is told (a span of a hundredth of a second varies by a few per cent from
# run to run).
SPAN_TOLD = 0.005
# Cases whose cost must stay flat however long the story: growing more than this per 10x fails the run.
FLAT_LIMIT = {"attribute": 2.0, "samechange": 2.0}
# Runs of each size of a flat case at the least (when more than one size is measured): the guard compares the
# least of them.
FLAT_RUNS = 5
# The runner's step that prints the process's CPU time so far, placed before and after what a scenario runs beyond
# the document's setup.
CPU_MARK = "cpu-time"


def word(i):
    """A distinct word of CJK characters for every i (the digits of i in base 20,902)."""
    chars = []
    while True:
        i, digit = divmod(i, 0x9FA5 - 0x4E00 + 1)
        chars.append(chr(0x4E00 + digit))
        if i == 0:
            break
    return "".join(chars) + "词"


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\r", "\\r") + '"'


def document(name, width=612, height=792):
    return [f"new-document {name} {width} {height}"]


def chained_frames(text, per_page, columns=1):
    """Pages enough for `text` at about per_page characters each, one frame a page, all threaded into one
    story named @f1."""
    pages = max(1, -(-len(text) // per_page))
    lines = ["add-spread 1"] * pages
    lines.append(f"text-frame 1 6 6 600 780 {quote(text)} {columns} as f1")
    for page in range(2, pages + 1):
        lines.append(f'text-frame {page} 6 6 600 780 "" {columns} as f{page}')
        lines.append(f"link @f1 @f{page}")
    return lines


def paragraphs(n, length):
    """About n characters in paragraphs of `length` characters, the return included."""
    body = ruby_text(n)
    return "\r".join(body[i:i + length - 1] for i in range(0, n, length))[: n - 1]


TOOLBOX = 'choose-menu "Main:Galleyware" "Galleyware toolbox"'


def index_case(n):
    text = "\r".join(word(i) for i in range(n))
    setup = document("Index") + ["style paragraph Head"] + chained_frames(text, 2000, 10) + [
        f"apply-style @f1 0 {len(text)} paragraph Head", TOOLBOX]
    step = ['click "Chineseindex"', "check 0x2E4DEC off", "check 0x2E4DED on", "choose 0x2E4DEA Head", 'click "OK"',
            "history", 'expect "undo step \\"Chinese Index\\""']
    return setup, step


def numbering_case(n):
    """Every paragraph numbered in Chinese numerals, and the pages drawn (both sides draw them: the net time
    is what numbering adds to composing and drawing)."""
    text = paragraphs(n, 10)
    setup = document("Numbers") + chained_frames(text, 500)
    step = [f"text-attr @f1 0 {len(text)} numbering kelo,1,2,3,4 paragraph", f"list-number @f1 {len(text) - 1}",
            'expect "list number at"']
    after = ["render growth.svg", 'expect "rendered growth.svg"']
    return setup, step, after


def footnotes_case(n):
    piece = "正文内容正文内容##注释文字%%"
    text = (piece * (n // len(piece) + 1))[: n // len(piece) * len(piece)]
    setup = document("Notes") + chained_frames(text, 2000) + [TOOLBOX]
    step = ["click FootNotes", "click Convert", "history", 'expect "undo step \\"Footnotes OP\\""']
    return setup, step


def table_rows(cells, columns=10):
    """Rows of `columns` cells; every other row holds digits."""
    rows = []
    for r in range(cells // columns):
        rows.append("|".join(chr(ord("a") + c) + (str(r) if r % 2 else "") for c in range(columns)))
    return rows


def tables_case(n):
    rows = table_rows(n)
    setup = document("Tables") + ["add-spread 1", 'text-frame 1 6 6 600 780 "Intro" as frame',
                                  "table-grid @frame 5 " + " ".join(quote(r) for r in rows) + " as t",
                                  TOOLBOX, 'click "Table"', 'select-row 1543 "Rows"', 'type 0x2E4ED2 "\\\\d"']
    step = ["click 0x2E4EE3", "history", 'expect "undo step \\"Table\\""']
    return setup, step


def tableshow_case(n):
    rows = [f"row {r}" for r in range(n)]
    setup = document("Show") + ["add-spread 1", 'text-frame 1 6 6 600 780 "Intro" as frame',
                                "table-grid @frame 5 " + " ".join(quote(r) for r in rows) + " as t"]
    step = ["table-show @frame", 'expect "only the first 1000 rows"' if n > 1000 else 'expect "  row 0"']
    return setup, step


def write_workbook(path, cells, columns=10):
    sys.path.insert(0, str(ROOT / "scripts"))
    import make_workbook_fixtures as wb  # the fixtures' writer: the same XML parts
    rows = []
    for r in range(cells // columns):
        cols = "".join(f'<c r="{wb.column_name(c)}{r + 1}"><v>{r * columns + c}</v></c>' for c in range(columns))
        rows.append(f'<row r="{r + 1}">{cols}</row>')
    sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             f"<sheetData>{''.join(rows)}</sheetData></worksheet>")
    import zipfile
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        wb.put(z, "[Content_Types].xml", wb.CONTENT_TYPES)
        wb.put(z, "docProps/app.xml", wb.app_xml("Microsoft Excel"))
        wb.put(z, "xl/workbook.xml", wb.workbook_xml(["Numbers"]))
        wb.put(z, "xl/_rels/workbook.xml.rels", wb.rels_xml(["worksheets/sheet1.xml"]))
        wb.put(z, "xl/worksheets/sheet1.xml", sheet)
        wb.put(z, "xl/sharedStrings.xml", wb.shared_xml([]))


def workbook_case(n, folder):
    book = folder / f"cells{n}.xlsx"
    if not book.exists():
        write_workbook(book, n)
    setup = document("Import") + ["add-spread 1", 'text-frame 1 6 6 600 780 "Intro" as frame', "select @frame",
                                  TOOLBOX, 'click "Table"', 'select-row 1543 "Excel"', f"choose-file {quote(str(book))}",
                                  "click 0x2E4F5D", "click 0x2E4F5E"]
    step = ["click 0x2E4F59", "history", 'expect "undo step"']
    return setup, step


def ruby_setup(n):
    return document("Book") + ["add-spread 1", f"text-frame 1 6 6 600 780 {quote(ruby_text(n))} as f1", TOOLBOX]


RUBY_STEP = ['click "Chinese ruby"', 'click "Ruby per character"', "history", 'expect "undo step \\"AddRuby\\""']


def ruby_case(n):
    return ruby_setup(n), RUBY_STEP


# The edits of a long story that must cost what they change, not the story: their steps repeat enough to be
# measured beside the document alone.
ATTRIBUTE_EDITS = 20000
SAME_LENGTH_ROUNDS = 200
WORDS = 1000


def attribute_case(n):
    """A point size (14 or 15 by turns) on 10 characters at spread places, ATTRIBUTE_EDITS times, each its own
    undo step, in a story with per-character ruby."""
    step = [f"text-attr @f1 {(k * 7919) % (n - 10)} {(k * 7919) % (n - 10) + 10} point-size {14 + k % 2}"
            for k in range(ATTRIBUTE_EDITS)]
    return ruby_setup(n) + RUBY_STEP, step + ["history", 'expect "undo step"']


def words_text(n):
    """n characters of the book-scale text with 汉字 at WORDS places spread evenly."""
    text = list(ruby_text(n))
    for w in range(WORDS):
        text[w * (n // WORDS):w * (n // WORDS) + 2] = "汉字"
    return "".join(text)


def samechange_case(n):
    """Change-all of the WORDS words 汉字 to 漢字 and back (the same length), SAME_LENGTH_ROUNDS times, in a story
    with per-character ruby."""
    setup = document("Book") + ["add-spread 1", f"text-frame 1 6 6 600 780 {quote(words_text(n))} as f1", TOOLBOX] + RUBY_STEP
    step = []
    for r in range(SAME_LENGTH_ROUNDS):
        find, change = ("汉字", "漢字") if r % 2 == 0 else ("漢字", "汉字")
        step.append(f"change-all @f1 text {find} {change}")
    # The document alone searches the story as often, for a word it does not hold: every change-all has to read
    # the whole story to find its matches, and that reading is not the cost of the change.
    search = [f"find @f1 text 漢字" for _ in range(SAME_LENGTH_ROUNDS)]
    return {"setup": setup, "step": step + ["history", 'expect "undo step \\"findchange\\""'], "base": search}


def save_case(n):
    return ruby_setup(n) + RUBY_STEP, ["save growth.doc"]


def saveload_case(n):
    return ruby_setup(n) + RUBY_STEP, ["save growth.doc", "load-document growth.doc"]


def render_setup(n):
    return document("Pages") + chained_frames(paragraphs(n, 40), 2000) + [TOOLBOX]


def svg_case(n):
    return render_setup(n), ["render growth.svg", 'expect "rendered growth.svg"']


def pdf_case(n):
    return render_setup(n), ["choose-output-file growth.pdf", "click Exportpdf", "choosers", 'expect "growth.pdf"']


def strokes_case(n):
    text = "永" * n
    setup = document("Strokes") + chained_frames(text, 1000) + [
        f"fonts {quote(str(FONTS))}", "choose-action 0x2E4D04", f"select-text @f1 0 {n}", "click 0x2E4F66",
        "check 0x2E4F79 on", "type 0x2E4F7C 50"]
    step = ["click OK", "history", 'expect "undo step \\"Strokes\\""']
    return setup, step


def geometry_setup(panel_row):
    return document("Shapes", 1200, 1000) + ["add-spread 1", "rectangle 1 100 100 1000 800 as box",
                                            "visible-area 0 0 1200 1000", TOOLBOX, 'click "Graph"',
                                            f'select-row 0x607 "{panel_row}"', "select @box"]


def penrose_case(edge):
    setup = geometry_setup("#1") + ["check 0x2E5038 on", f"type 0x2E5041 {edge:g}"]
    return setup, ['click "Penrose Tiling"', "history", 'expect "undo step \\"Penrose Tiling\\""']


def voronoi_case(n):
    setup = geometry_setup("#0") + [f"type 0x2E502B {n}"]
    return setup, ["click 0x2E5025", "history", 'expect "undo step \\"Voronoi\\""']


def wordcloud_case(n):
    per_row = 100
    setup = document("Cloud", 1200, 1200) + ["add-spread 1"]
    for i in range(n):
        setup.append(f"rectangle 1 {10 + (i % per_row) * 11} {10 + (i // per_row) % 100 * 11} 10 10 as r{i}")
    setup += ["select " + " ".join(f"@r{i}" for i in range(n)), 'choose-menu "Main:Window" "Word cloud"']
    step = ['click "Sample record"', "history", 'expect "undo step \\"WordCloud\\""', "save cloud.doc",
            "load-document cloud.doc"]
    return setup, step


# Sizes past a case's three, run with --larger only (they take minutes, or gigabytes).
LARGER = {"footnotes": [3_000_000]}

# name: (what the size counts, the three sizes, the scenario maker). Penrose's size is the edge length: a
# tenth of it squared gives ten times the tiles (about 3,900 / 39,000 / 391,000).
CASES = {
    "index": ("topics", [1_000, 10_000, 100_000], index_case),
    "numbering": ("characters", [10_000, 100_000, 1_000_000], numbering_case),
    "footnotes": ("characters", [10_000, 100_000, 1_000_000], footnotes_case),
    "tables": ("cells", [1_000, 10_000, 100_000], tables_case),
    "workbook": ("cells", [1_000, 10_000, 100_000], workbook_case),
    "tableshow": ("rows", [1_000, 10_000, 100_000], tableshow_case),
    "save": ("characters", [10_000, 100_000, 1_000_000], save_case),
    "saveload": ("characters", [10_000, 100_000, 1_000_000], saveload_case),
    "svg": ("characters", [10_000, 100_000, 1_000_000], svg_case),
    "pdf": ("characters", [10_000, 100_000, 1_000_000], pdf_case),
    "ruby": ("characters", [10_000, 100_000, 1_000_000], ruby_case),
    "attribute": ("characters", [10_000, 100_000, 1_000_000], attribute_case),
    "samechange": ("characters", [10_000, 100_000, 1_000_000], samechange_case),
    "strokes": ("characters", [100, 1_000, 10_000], strokes_case),
    "penrose": ("edge", [12.5, 3.953, 1.25], penrose_case),
    "voronoi": ("points", [1_000, 10_000, 100_000], voronoi_case),
    "wordcloud": ("items", [1_000, 10_000, 100_000], wordcloud_case),
}


def scenarios(case, size, folder):
    _, _, make = CASES[case]
    made = make(size, folder) if case == "workbook" else make(size)
    if isinstance(made, dict):  # "base": steps the document alone runs in place of the step
        setup, step, after, base = made["setup"], made["step"], made.get("after", []), made["base"]
    else:
        setup, step, after = made if len(made) == 3 else (*made, [])
        base = []
    head = [f"# growth bench: {case} at {size:g}"]
    return ("\n".join(head + setup + [CPU_MARK] + base + after + [CPU_MARK]) + "\n",
            "\n".join(head + setup + [CPU_MARK] + step + after + [CPU_MARK]) + "\n")


def cpu_span(log):
    """The CPU seconds between the last two `cpu-time` lines of a run's log; None when it holds fewer than two."""
    marks = [line.split() for line in log.splitlines() if line.startswith("cpu time ")]
    if len(marks) < 2:
        return None
    (_, _, u0, _, s0, _), (_, _, u1, _, s1, _) = marks[-2:]
    return (float(u1) + float(s1)) - (float(u0) + float(s0))


# Runs one command and prints its user + system CPU seconds, its peak resident memory (KiB) and its exit
# status as JSON, or null on a timeout. A child's peak counts the memory its parent held when it forked, so
# the process that forks the host is this small one, not the script that made the scenarios.
RUNNER = """
import json, os, signal, subprocess, sys, time
timeout, log, command = float(sys.argv[1]), sys.argv[2], sys.argv[3:]
with open(log, "w") as out:
    child = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT)
start = time.monotonic()
while True:
    pid, status, usage = os.wait4(child.pid, os.WNOHANG)
    if pid:
        break
    if time.monotonic() - start > timeout:
        child.send_signal(signal.SIGKILL)
        os.wait4(child.pid, 0)
        print("null")
        sys.exit(0)
    time.sleep(0.02)
print(json.dumps([usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.waitstatus_to_exitcode(status)]))
"""


def run(host, scn, out, timeout):
    """CPU seconds (user + system), peak MiB and the CPU seconds between its `cpu-time` marks of one `galleyhost
    run` in an emptied output folder (the runner never replaces a file a chooser names, so a second export into
    the same folder would do nothing); None on a timeout."""
    for old in out.iterdir():
        subprocess.run(["rm", "-rf", str(old)], check=True)
    log = out / "log.txt"
    done = subprocess.run([sys.executable, "-c", RUNNER, str(timeout), str(log), str(host), "run", str(scn), "--out", str(out)],
                          capture_output=True, text=True, check=True)
    result = json.loads(done.stdout)
    if result is None:
        return None
    cpu, peak_kib, code = result
    if code != 0:
        raise SystemExit(f"{scn} failed ({code}):\n{log.read_text(errors='replace')[-3000:]}")
    return cpu, peak_kib / 1024, cpu_span(log.read_text(errors="replace"))


def summarize(bases, steps):
    """The figures of one size from its runs, each (CPU seconds, peak MiB[, CPU seconds between its marks]): the
    net CPU (each step less the document alone run beside it) min and median, the least step less the least
    document alone, which the guard of a flat case judges, and (when every run told it) the step's span less the
    document alone's, min and median."""
    net = [s[0] - b[0] for b, s in zip(bases, steps)]
    row = {"net_cpu_s_min": min(net), "net_cpu_s_median": statistics.median(net), "runs": len(net),
           "net_cpu_s_least": min(s[0] for s in steps) - min(b[0] for b in bases),
           "document_cpu_s_median": statistics.median(b[0] for b in bases),
           "peak_mib": max(s[1] for s in steps), "document_peak_mib": max(b[1] for b in bases)}
    spans = [s[2] - b[2] for b, s in zip(bases, steps) if len(b) > 2 and len(s) > 2 and b[2] is not None and s[2] is not None]
    if spans and len(spans) == len(net):
        row["span_cpu_s_min"], row["span_cpu_s_median"] = min(spans), statistics.median(spans)
    return row


def flat_growth(last, row):
    """The growth a flat case's guard judges from the size before (`last`) to this one: of the least step less
    the least document alone, which a run slowed by the machine cannot raise (a slow document alone run is not
    the least). None when the size before cost too little to tell."""
    if last["net_cpu_s_least"] <= 0.05:
        return None
    return row["net_cpu_s_least"] / last["net_cpu_s_least"]


def copy_floor(path):
    """CPU seconds to write the file's bytes to a new file and read them back with plain file calls, a MiB a
    call (so that this process stays small: see RUNNER)."""
    copy = path.with_suffix(".floor")
    start = time.process_time()
    with open(path, "rb") as source, open(copy, "wb") as sink:
        while chunk := source.read(1 << 20):
            sink.write(chunk)
    with open(copy, "rb") as f:
        while f.read(1 << 20):
            pass
    done = time.process_time() - start
    size = copy.stat().st_size
    copy.unlink()
    return size, done


def fmt(value, digits=2):
    if value is None:
        return "-"
    if abs(value) >= 100:
        return f"{value:,.0f}"
    return f"{value:.{digits}f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build" / "bench"), help="the build folder holding bin/galleyhost")
    parser.add_argument("--cases", default=",".join(CASES), help="comma-separated: " + ", ".join(CASES))
    parser.add_argument("--smallest", action="store_true", help="only each case's smallest size")
    parser.add_argument("--larger", action="store_true", help="also the sizes past a case's three: " +
                        ", ".join(f"{c} {'/'.join(f'{s:,}' for s in sizes)}" for c, sizes in LARGER.items()))
    parser.add_argument("--runs", type=int, default=3, help="runs of each scenario, alternating with the document alone")
    parser.add_argument("--warmup", type=int, default=1, help="unmeasured runs of both scenarios of a size before its "
                        "measured ones (none with --smallest)")
    parser.add_argument("--timeout", type=float, default=600, help="seconds before a run is stopped")
    parser.add_argument("--json", help="also write every measurement to this file")
    parser.add_argument("--scenario-only", metavar="DIR", help="write the scenarios into DIR and stop")
    args = parser.parse_args()
    cases = [c for c in args.cases.split(",") if c]
    for c in cases:
        if c not in CASES:
            raise SystemExit(f"unknown case {c}")
    if args.runs < 1:
        raise SystemExit("--runs must be at least 1")
    if args.warmup < 0:
        raise SystemExit("--warmup must be at least 0")
    host = Path(args.build) / "bin" / "galleyhost"
    if not args.scenario_only and not host.exists():
        raise SystemExit(f"{host} is missing: cmake --preset bench && cmake --build --preset bench")

    rows = []
    with tempfile.TemporaryDirectory(prefix="growth-") as tmp:
        folder = Path(args.scenario_only or tmp)
        folder.mkdir(parents=True, exist_ok=True)
        for case in cases:
            unit, sizes, _ = CASES[case]
            stopped = False
            for size in sizes[:1] if args.smallest else sizes + (LARGER.get(case, []) if args.larger else []):
                tag = f"{case}-{size:g}"
                base_text, step_text = scenarios(case, size, folder)
                base_scn, step_scn = folder / f"{tag}-document.scn", folder / f"{tag}.scn"
                base_scn.write_text(base_text, encoding="utf-8")
                step_scn.write_text(step_text, encoding="utf-8")
                if args.scenario_only:
                    continue
                if stopped:
                    rows.append({"case": case, "unit": unit, "size": size, "skipped": True})
                    continue
                base_out, step_out = folder / f"{tag}-document.out", folder / f"{tag}.out"
                base_out.mkdir(exist_ok=True)
                step_out.mkdir(exist_ok=True)
                bases, steps = [], []
                runs = max(args.runs, FLAT_RUNS) if case in FLAT_LIMIT and not args.smallest else args.runs
                for measured in [False] * (0 if args.smallest else args.warmup) + [True] * runs:
                    b = run(host, base_scn, base_out, args.timeout)
                    s = run(host, step_scn, step_out, args.timeout) if b else None
                    if b is None or s is None:
                        stopped = True
                        break
                    if measured:
                        bases.append(b)
                        steps.append(s)
                row = {"case": case, "unit": unit, "size": size}
                if stopped:
                    row["timeout_s"] = args.timeout
                else:
                    row.update(summarize(bases, steps))
                    saved = next(iter(step_out.glob("growth.doc")), None)
                    if case in ("save", "saveload") and saved:
                        row["file_mib"], row["floor_cpu_s"] = copy_floor(saved)
                        row["file_mib"] /= 1 << 20
                rows.append(row)
                print(json.dumps(row), file=sys.stderr, flush=True)
            # Outputs can be large (a million-character document saved, a PDF): dropped as each case ends.
            if not args.scenario_only:
                for out in folder.glob(f"{case}-*.out"):
                    subprocess.run(["rm", "-rf", str(out)], check=True)
    if args.scenario_only:
        return 0
    if args.json:
        Path(args.json).write_text("\n".join(json.dumps(r) for r in rows) + "\n")

    print("| case | size | net CPU s min / median | growth | in-process s min / median | growth | peak MiB (document alone) | peak growth | note |")
    print("|---|---|---|---|---|---|---|---|---|")
    previous = {}
    defects = []
    failed = []
    for r in rows:
        shown = f"{r['size']:,} {r['unit']}" if r["unit"] != "edge" else f"edge {r['size']:g}"
        if "net_cpu_s_median" not in r:
            note = f"stopped after {r['timeout_s']:g} s" if "timeout_s" in r else "skipped (a smaller size was stopped)"
            print(f"| {r['case']} | {shown} | - | - | - | - | - | - | {note} |")
            if r["case"] in FLAT_LIMIT:
                failed.append(f"{r['case']} at {shown} ({note})")
            continue
        growth, span_growth, peak_growth, note = "-", "-", "-", ""
        if r["case"] in previous:
            last = previous[r["case"]]
            limit = FLAT_LIMIT.get(r["case"], GROWTH_LIMIT)
            # A larger size's step is not ten times the one before: its growth is told per its own step, and the
            # limit per x10 is taken down to it (a cost that grows as size^k grows step^k).
            step = r["size"] / last["size"] if r["unit"] != "edge" else 10
            if abs(step - 10) > 1e-9:
                limit = limit ** (math.log(step) / math.log(10))
            if last["net_cpu_s_median"] > 0.05:
                g = r["net_cpu_s_median"] / last["net_cpu_s_median"]
                growth = f"x{g:.1f}" + (f" per x{step:g}" if abs(step - 10) > 1e-9 else "")
                if r["case"] in FLAT_LIMIT and (least := flat_growth(last, r)) is not None:
                    g = least
                    note = f"least of {r['runs']} runs x{g:.1f}"
                if g > limit:
                    note = (note + "; " if note else "") + f"grows more than x{limit:.3g} per x{step:g}"
                    defects.append(f"{r['case']} at {shown}")
                    if r["case"] in FLAT_LIMIT:
                        failed.append(f"{r['case']} at {shown} (x{g:.1f})")
            if last.get("span_cpu_s_median", 0) > SPAN_TOLD and "span_cpu_s_median" in r:
                g = r["span_cpu_s_median"] / last["span_cpu_s_median"]
                span_growth = f"x{g:.2f}" + (f" per x{step:g}" if abs(step - 10) > 1e-9 else "")
            peak_growth = f"x{r['peak_mib'] / last['peak_mib']:.1f}"
        if "file_mib" in r:
            note += f" file {r['file_mib']:.1f} MiB, copy and read back the bytes {r['floor_cpu_s']:.3f} s; peak / document alone x{r['peak_mib'] / r['document_peak_mib']:.2f}"
        previous[r["case"]] = r
        span = f"{fmt(r['span_cpu_s_min'], 3)} / {fmt(r['span_cpu_s_median'], 3)}" if "span_cpu_s_median" in r else "-"
        print(f"| {r['case']} | {shown} | {fmt(r['net_cpu_s_min'])} / {fmt(r['net_cpu_s_median'])} | {growth} | {span} | {span_growth} "
              f"| {fmt(r['peak_mib'], 0)} ({fmt(r['document_peak_mib'], 0)}) | {peak_growth} | {note.strip()} |")
    if defects:
        print("grows more than its limit: " + ", ".join(defects))
    if failed:
        print("FAILED: cost not flat (at most x2 per x10): " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
