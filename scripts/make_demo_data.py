#!/usr/bin/env python3
"""Writes the files the demo scenarios of examples/ read, into examples/data/: a workbook of two sheets, a few
pictures (PNG), the lists that place those pictures into named frames, and a find/change list.
Run from the repository root; the outputs are small and committed."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_workbook_fixtures import workbook  # noqa: E402

OUT = os.path.join("examples", "data")

CITIES = [["城市", "人口（万）", "面积（平方公里）"],
          ["北京", 2189, 16411], ["上海", 2487, 6341], ["广州", 1868, 7434], ["成都", 2119, 14335]]
TEAS = [["茶名", "产地", "每斤价格"],
        ["龙井", "杭州", 680], ["碧螺春", "苏州", 520], ["普洱", "云南", 300], ["铁观音", "安溪", 450]]

# Common misspellings of a style sheet: the text to find, a tab, its replacement.
FIND_CHANGE = [("按装", "安装"), ("帐号", "账号"), ("登陆", "登录"), ("做为", "作为")]
# A ruby user dictionary: the readings of words, a tab between word and reading.
RUBY_WORDS = [("春眠", "chūn mián"), ("不觉", "bù jué"), ("处处", "chù chù"), ("啼鸟", "tí niǎo"), ("风雨", "fēng yǔ"), ("花落", "huā luò")]


def png(width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b)."""
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def hills(x, y):
    """Ink-wash hills under a pale sky."""
    ridge = 50 + 14 * ((x * 7 % 97) / 97.0) + 10 * abs(((x % 60) - 30) / 30.0)
    if y > ridge:
        shade = int(60 + (y - ridge) * 1.5)
        return (shade, shade + 10, shade)
    return (225, 232 - y // 4, 240)


def sun(x, y):
    """A red sun over a warm ground."""
    if (x - 60) ** 2 + (y - 40) ** 2 < 22 ** 2:
        return (200, 40, 30)
    return (250, 236 - y, 200)


def lattice(x, y):
    """A window lattice."""
    if x % 20 < 3 or y % 20 < 3 or (x + y) % 40 < 3:
        return (120, 60, 30)
    return (245, 225, 180)


PICTURES = {"hills.png": hills, "sun.png": sun, "lattice.png": lattice}


def write(name, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(OUT, name), mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": ""})) as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    workbook("demo-workbook.xlsx", [("城市", CITIES), ("茶", TEAS)], out=OUT)
    for name, pixel in PICTURES.items():
        write(name, png(120, 80, pixel))
    # The lists name files from the repository root, where the demo runs.
    write("pictures.txt", "".join(f"{OUT}/{name}\n" for name in PICTURES))
    write("media.csv", f"插图\t{OUT}/pictures.txt\n")
    write("find-change.txt", "".join(f"{a}\t{b}\n" for a, b in FIND_CHANGE))
    write("ruby-words.txt", "".join(f"{a}\t{b}\n" for a, b in RUBY_WORDS))


if __name__ == "__main__":
    main()
