"""The gallery check finds each kind of fault in a small gallery, and none in a whole one; a before and after
page are cut to what changed; reports are written for a reader."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from demo_gallery import (EXAMPLES, Scenario, check_gallery, crop_pair, readable, shown_path, view_box,  # noqa: E402
                          write_index)

SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10"><path d="M0 0 L10 10"/></svg>'
PNG = b"\x89PNG\r\n\x1a\n" + b"\x00" * 16
INDEX = ('<!DOCTYPE html><html><body><a href="#pies">Pies</a><section id="pies"><img src="pies/pie.png" alt="pie">'
         '<a href="pies/pie.svg">SVG</a><a href="pies/page.pdf">PDF</a></section></body></html>')


class GalleryCheckTest(unittest.TestCase):
    def gallery(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        for name, data in files.items():
            path = os.path.join(folder.name, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data.encode() if isinstance(data, str) else data)
        return folder.name

    def whole(self):
        return {"index.html": INDEX, "pies/pie.svg": SVG, "pies/pie.png": PNG, "pies/page.pdf": b"%PDF-1.4\n"}

    def test_a_whole_gallery_has_no_faults(self):
        self.assertEqual(check_gallery(self.gallery(self.whole()), ["pies"]), [])

    def test_each_fault_is_named(self):
        cases = [
            ("SVG cut short", {"pies/pie.svg": SVG[:-6]}, "not well-formed: pies/pie.svg"),
            ("XML that is no picture", {"pies/pie.svg": "<html/>"}, "not an SVG picture: pies/pie.svg"),
            ("PNG that is text", {"pies/pie.png": "PNG"}, "damaged: pies/pie.png"),
            ("PDF that is empty", {"pies/page.pdf": b""}, "damaged: pies/page.pdf"),
            ("page nobody shows", {"pies/again.svg": SVG}, "not referenced: pies/again.svg"),
            ("page that draws nothing", {"pies/pie.svg": '<svg xmlns="http://www.w3.org/2000/svg"><g/></svg>'},
             "blank page: pies/pie.svg"),
            ("the same page twice", {"index.html": INDEX.replace("</section>", '<a href="pies/copy.svg">SVG</a></section>'),
                                     "pies/copy.svg": SVG}, "same page twice: pies/pie.svg and pies/copy.svg"),
            ("before with no after", {"index.html": INDEX.replace("</section>", '<a href="pies/before-cut.svg">B</a></section>'),
                                      "pies/before-cut.svg": SVG.replace("10 10", "5 5")}, "before without after: pies/before-cut.svg"),
            ("link to no section", {"index.html": INDEX.replace('href="#pies"', 'href="#tables"')}, "no such section: #tables"),
            ("cut outside its page", {"index.html": INDEX.replace("</section>", '<img src="pies/pie.crop.svg"></section>'),
                                      "pies/pie.crop.svg": SVG.replace('viewBox="0 0 10 10"', 'viewBox="5 5 8 2"')},
             "cut outside its page: pies/pie.crop.svg"),
            ("cut without its page", {"index.html": INDEX.replace("</section>", '<img src="pies/gone.crop.svg"></section>'),
                                      "pies/gone.crop.svg": SVG.replace('viewBox="0 0 10 10"', 'viewBox="0 0 5 5"')},
             "cut without its page: pies/gone.crop.svg"),
        ]
        for what, changes, fault in cases:
            with self.subTest(what):
                files = self.whole()
                files.update(changes)
                faults = check_gallery(self.gallery(files), ["pies"])
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(fault), faults)

    def test_missing_files_and_sections_are_named(self):
        files = self.whole()
        del files["pies/pie.png"]
        faults = check_gallery(self.gallery(files), ["pies", "tables"])
        self.assertEqual(faults, ["no section for tables", "missing: pies/pie.png"])
        without_index = self.gallery({"pies/pie.svg": SVG})
        self.assertEqual(check_gallery(without_index), ["missing: " + os.path.join(without_index, "index.html")])

    def test_a_scenario_that_stopped_before_its_pages_leaves_them_named_as_missing(self):
        out = self.gallery({"pies.scn": "# Pies\nrender before-pie.svg\nrender pie.svg\n", "pies/before-pie.svg": SVG, "pies.log": ""})
        write_index([Scenario(os.path.join(out, "pies.scn"))], out)
        self.assertEqual(check_gallery(out, ["pies"]), ["missing: pies/pie.svg"])


def page(*squares):
    """A 400 x 300 page on a grey pasteboard with black squares (x, y, side) on it."""
    drawn = "".join(f'<rect x="{x}" y="{y}" width="{side}" height="{side}" fill="#000"/>' for x, y, side in squares)
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="-36 -36 472 372" width="472" height="372">'
            '<rect x="-36" y="-36" width="472" height="372" fill="#E8E8E8"/>'
            f'<rect x="0" y="0" width="400" height="300" fill="#FFFFFF" stroke="#999999" stroke-width="0.5"/>{drawn}</svg>')


@unittest.skipUnless(shutil.which("rsvg-convert") and shutil.which("pdftoppm"), "needs rsvg-convert and pdftoppm")
class CutTest(unittest.TestCase):
    def cut(self, before, after):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        paths = [os.path.join(folder.name, name) for name in ("before-p.svg", "p.svg")]
        for path, text in zip(paths, (before, after)):
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        crop_pair(*paths)
        boxes = []
        for path in paths:
            crop = path[:-4] + ".crop.svg"
            if not os.path.exists(crop):
                return None
            with open(crop, encoding="utf-8") as f:
                boxes.append(view_box(f.read()))
        self.assertEqual(boxes[0], boxes[1], "before and after are cut alike")
        return boxes[1]

    def test_a_cut_holds_the_change_and_what_touches_it_but_not_the_rest_of_the_page(self):
        # The new square starts a row of old ones 4 units apart (as characters of a line stand); another old
        # one is far off.
        row = [(x, 20, 20) for x in (68, 92, 116, 140)]
        x, y, w, h = self.cut(page(*row, (300, 250, 20)), page((44, 20, 20), *row, (300, 250, 20)))
        self.assertLessEqual(x, 44)
        self.assertLessEqual(y, 20)
        self.assertGreaterEqual(x + w, 160, "the whole row is shown")
        self.assertGreaterEqual(y + h, 40)
        self.assertLess(x + w, 300, "the far square is left out")
        self.assertLess(y + h, 250)
        self.assertGreaterEqual(x, -36, "the cut stays inside the page's view")

    def test_pages_that_do_not_differ_are_not_cut(self):
        self.assertIsNone(self.cut(page((20, 20, 20)), page((20, 20, 20))))


class ReportTest(unittest.TestCase):
    def test_reports_are_written_for_a_reader(self):
        cases = [
            ("a NUL inside a ruby text", 'ruby 4..6 "xiǎo \\0"', 'ruby 4..6 "xiǎo ⟨NUL⟩"'),
            ("the page-number marker", "text: 第\x18页", "text: 第⟨page number⟩页"),
            ("an index topic's sort codes", "  碧螺春 [BI4,14;LUO2,17;CHUN1,09] 二", "  碧螺春 (sorted as bi4 luo2 chun1) 二"),
            ("a word-cloud record", "information: WordList: 茶WordList: 诗\rfontnameList: 宋ptlist: (0,0)WordCloudOpen: 1",
             "information:\n    WordList: 茶\n    WordList: 诗\n    fontnameList: 宋\n    ptlist: (0,0)\n    WordCloudOpen: 1"),
            ("ü in a sort code", "绿茶 [LV4,11;CHA2,09] 二", "绿茶 (sorted as lü4 cha2) 二"),
            ("the sort codes of two levels", "中国 人 [ZHONG1,04;GUO2,08; ;REN2,02] 二", "中国 人 (sorted as zhong1 guo2 / ren2) 二"),
            ("a plain line", "ruby 0..2 \"chūn mián\"", "ruby 0..2 \"chūn mián\""),
        ]
        for what, line, shown in cases:
            with self.subTest(what):
                self.assertEqual(readable(line), shown)


class ProgressTest(unittest.TestCase):
    def test_progress_lines_name_a_scenario_from_the_current_folder(self):
        root = os.path.dirname(EXAMPLES)
        here = os.getcwd()
        self.addCleanup(os.chdir, here)
        os.chdir(root)
        self.assertEqual(shown_path(os.path.join(EXAMPLES, "6-penrose.scn")), os.path.join("examples", "6-penrose.scn"))
        # A folder outside the current one is named whole, never through "..".
        os.chdir(os.path.join(root, "scripts"))
        self.assertEqual(shown_path(os.path.join(EXAMPLES, "6-penrose.scn")), os.path.join(EXAMPLES, "6-penrose.scn"))
        self.assertNotIn("..", EXAMPLES.split(os.sep))


if __name__ == "__main__":
    unittest.main()
