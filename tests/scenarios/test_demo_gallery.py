"""The gallery check finds each kind of fault in a small gallery, and none in a whole one."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from demo_gallery import check_gallery  # noqa: E402

SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><path d="M0 0 L10 10"/></svg>'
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


if __name__ == "__main__":
    unittest.main()
