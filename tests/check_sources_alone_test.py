#!/usr/bin/env python3
"""The check that compiles each source on its own, over a small scratch tree: a source that uses what only an
earlier source of its batch includes compiles in the batch and fails the check, naming itself; a database of batches
or precompiled headers is refused; and since a commit, only the sources whose files changed are compiled, or every
source when a build file changed or a source was deleted."""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_sources_alone.py"
COMPILER = shutil.which("clang++")

TREE = {
    "CMakeLists.txt": "project(scratch CXX)\n",
    "a.h": "#pragma once\nstruct A { int n = 1; };\n",
    "b.h": '#pragma once\n#include "a.h"\nstruct B { A a; };\n',
    "one.cpp": '#include "b.h"\nint One() { return B().a.n; }\n',
    "two.cpp": '#include "a.h"\nint Two() { return A().n; }\n',
    "three.cpp": "int Three() { return 3; }\n",
}
SOURCES = ["one.cpp", "two.cpp", "three.cpp"]


@unittest.skipUnless(COMPILER, "no clang++")
class SourcesAloneCheckTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.root = pathlib.Path(scratch.name) / "tree"
        self.build = self.root / "build"
        self.build.mkdir(parents=True)
        self.write(TREE)
        (self.root / ".gitignore").write_text("build/\n")
        self.database(SOURCES)

    def write(self, files):
        for rel, text in files.items():
            (self.root / rel).write_text(text)

    def database(self, sources, extra=""):
        entries = [{"directory": str(self.build), "file": str(self.root / s),
                    "command": f"{COMPILER} -std=c++20 -Werror -I{self.root} {extra} -o {s}.o -c {self.root / s}"}
                   for s in sources]
        (self.build / "compile_commands.json").write_text(json.dumps(entries))

    def git(self, *args):
        subprocess.run(["git", "-C", str(self.root), "-c", "user.name=t", "-c", "user.email=t@t", *args],
                       check=True, capture_output=True)

    def run_check(self, *args):
        done = subprocess.run([sys.executable, str(CHECK), "--build", str(self.build), "--jobs", "2", *args],
                              capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_a_source_that_leans_on_its_batch_fails_alone(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("3 source(s) compiled on their own, 0 failed", out)

        self.write({"two.cpp": "int Two() { return A().n; }\n"})  # A came from one.cpp's headers
        batch = self.build / "unity_0.cxx"
        batch.write_text(f'#include "{self.root / "one.cpp"}"\n#include "{self.root / "two.cpp"}"\n')
        in_batch = subprocess.run([COMPILER, "-std=c++20", "-fsyntax-only", f"-I{self.root}", str(batch)], capture_output=True)
        self.assertEqual(in_batch.returncode, 0, "the batch hides the missing include")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn(f"{self.root / 'two.cpp'}: does not compile on its own", out)
        self.assertIn("1 failed", out)

    def test_a_database_that_hides_includes_is_refused(self):
        cases = [
            ("a batch of sources", lambda: self.database(["unity_0.cxx"]), "is a batch of sources"),
            ("a precompiled header", lambda: self.database(SOURCES, "-Xclang -include-pch -Xclang cmake_pch.hxx.pch"),
             "is compiled with a precompiled header"),
        ]
        for name, plant, says in cases:
            with self.subTest(name):
                plant()
                code, out = self.run_check()
                self.assertEqual(code, 2, out)
                self.assertIn(says, out)

    @unittest.skipUnless(shutil.which("git") and any(shutil.which(f"clang-scan-deps{v}") for v in ["", "-14", "-15", "-16"]),
                         "no git or clang-scan-deps")
    def test_since_a_commit_only_the_sources_whose_files_changed_are_compiled(self):
        self.git("init", "-q")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "base")
        cases = [
            ("nothing changed", {}, None, "0 of 3"),
            ("a source", {"three.cpp": "int Three() { return 4; }\n"}, None, "1 of 3"),
            ("a header two sources include", {"a.h": "#pragma once\nstruct A { int n = 2; };\n"}, None, "2 of 3"),
            ("a header one source includes", {"b.h": '#pragma once\n#include "a.h"\nstruct B { A a, b; };\n'}, None, "1 of 3"),
            ("a new source beside them", {"four.cpp": "int Four() { return 4; }\n"}, None, "0 of 3"),
            ("a build file", {"CMakeLists.txt": "project(scratch CXX)\n# changed\n"}, None, "every source: "),
            ("a deleted source", {}, "three.cpp", "every source: since"),
        ]
        for name, files, deleted, says in cases:
            with self.subTest(name):
                self.git("reset", "-q", "--hard")
                self.git("clean", "-q", "-fd", "-e", "build")
                self.write(files)
                self.database([s for s in SOURCES if s != deleted])  # the build configured again without it
                if deleted:
                    (self.root / deleted).unlink()
                code, out = self.run_check("--since", "HEAD")
                self.assertIn(says, out)
                self.assertEqual(code, 0, out)

    @unittest.skipUnless(shutil.which("git") and any(shutil.which(f"clang-scan-deps{v}") for v in ["", "-14", "-15", "-16"]),
                         "no git or clang-scan-deps")
    def test_auto_starts_from_the_recorded_commit_and_record_writes_it(self):
        self.git("init", "-q")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "base")
        code, out = self.run_check("--since", "auto")
        self.assertIn("every source: auto names no commit", out)  # nothing recorded yet
        self.assertEqual(code, 0, out)

        self.write({"two.cpp": "int Two() { return 2; }\n"})
        code, out = self.run_check("--record")
        self.assertEqual(code, 2, out)
        self.assertIn("not recorded", out)  # a source differs from what is committed
        self.assertFalse((self.root / ".ci" / "sources-alone-base").exists())
        self.git("checkout", "--", "two.cpp")
        (self.root / ".ci").mkdir()
        code, out = self.run_check("--record")
        self.assertEqual(code, 0, out)
        head = subprocess.run(["git", "-C", str(self.root), "rev-parse", "HEAD"], capture_output=True, text=True).stdout
        self.assertEqual((self.root / ".ci" / "sources-alone-base").read_text(), head)

        # Later commits are checked from the recorded one: across several commits, not only the last.
        self.write({"a.h": "#pragma once\nstruct A { int n = 5; };\n"})
        self.git("commit", "-q", "-am", "one")
        self.write({"three.cpp": "int Three() { return 6; }\n"})
        self.git("commit", "-q", "-am", "two")
        code, out = self.run_check("--since", "auto")
        self.assertEqual(code, 0, out)
        self.assertIn("3 of 3", out)
        # A recorded commit HEAD does not descend from counts for nothing.
        (self.root / ".ci" / "sources-alone-base").write_text("0" * 40 + "\n")
        code, out = self.run_check("--since", "auto")
        self.assertIn("every source: auto names no commit", out)


if __name__ == "__main__":
    unittest.main()
