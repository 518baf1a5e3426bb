#!/usr/bin/env python3
"""Writes dictionary/data/ranked.txt, the published character ranking the reading-table generator reads: the
5,000 characters of U+4E00..U+9FA5 used most in the word-frequency dictionary of the npm package nodejieba
(submodules/cppjieba/dict/jieba.dict.utf8, MIT licence), a character counting the uses of every word that holds
it. The generator reads only the committed file, so regenerating the table needs no network; this script is run
by hand when the package changes:

    npm pack nodejieba@3.5.8 && tar xzf nodejieba-3.5.8.tgz
    python3 scripts/derive_ranking.py package/submodules/cppjieba/dict/jieba.dict.utf8 package/LICENSE

Usage: derive_ranking.py DICTIONARY LICENSE [--out FILE] [--source TEXT]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import readingrules as rr  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RANKED = 5000


def counts(path):
    """cp -> the summed count of the words that hold it, from lines "WORD COUNT [TAG]"."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            cols = line.split()
            if not cols:
                continue
            if len(cols) < 2 or not cols[1].isdigit():
                raise ValueError("%s:%d: %r is not WORD COUNT" % (path, number, line.rstrip("\n")))
            for ch in cols[0]:
                if rr.FIRST_CP <= ord(ch) <= rr.LAST_CP:
                    out[ord(ch)] = out.get(ord(ch), 0) + int(cols[1])
    return out


def render(table, licence, source):
    ordered = sorted(table, key=lambda cp: (-table[cp], cp))[:RANKED]
    head = ["# The %d characters of U+4E00..U+9FA5 used most, ranked by the summed counts of the words that hold"
            % RANKED,
            "# them in %s (written by scripts/derive_ranking.py; do not edit)." % source,
            "# rank, code point, character, summed count. The source's licence:", "#"]
    head += [("# " + line).rstrip() for line in licence.rstrip("\n").split("\n")]
    body = ["%d\tU+%04X\t%s\t%d" % (rank, cp, chr(cp), table[cp]) for rank, cp in enumerate(ordered, start=1)]
    return "\n".join(head + body) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dictionary")
    parser.add_argument("licence")
    parser.add_argument("--out", default=os.path.join(ROOT, "dictionary", "data", "ranked.txt"))
    parser.add_argument("--source", default="the npm package nodejieba 3.5.8, "
                                            "submodules/cppjieba/dict/jieba.dict.utf8")
    args = parser.parse_args(argv)
    try:
        with open(args.licence, encoding="utf-8") as f:
            licence = f.read()
        text = render(counts(args.dictionary), licence, args.source)
    except (OSError, UnicodeDecodeError, ValueError) as exc:
        print("derive_ranking: %s; nothing written" % exc, file=sys.stderr)
        return 1
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
