#!/usr/bin/env python3
"""The layering check over a small scratch tree: each kind of breach planted alone makes it fail, and naming the
breach, as does a source file or a target in a folder the check does not know; includes that only look upward, and
links that go down, pass (the host's own folders reach each other and its API; tests and benchmarks reach
everything)."""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_layers.py"

# A tree with one file per layer that reaches only below itself.
TREE = {
    "host/include/host/Base.h": "#pragma once\n",
    "host/src/Host.cpp": '#include "tools/Local.h"\n#include <host/Base.h>\n',
    "host/src/tools/Local.h": "#pragma once\n",  # host's own folder named like a layer above
    "host/src/document/Model.h": '#pragma once\n#include "host/Base.h"\n#include "host/src/attributes/Value.h"\n',
    "host/src/attributes/Value.h": '#pragma once\n#include "host/Base.h"\n',
    # The style objects work on the document model; the API's styles headers use the documents'.
    "host/src/styles/Style.cpp": '#include "host/src/document/Model.h"\n#include "host/src/attributes/Value.h"\n',
    "host/src/styles/Style.h": '#pragma once\n#include "host/styles/Attributes.h"\n',
    # Text is set from the document model in its styles.
    "host/src/text/Lines.cpp": '#include "host/src/document/Model.h"\n#include "host/src/styles/Style.h"\n',
    "host/src/text/Lines.h": "#pragma once\n",
    "host/include/host/styles/Attributes.h": '#pragma once\n#include "host/document/Range.h"\n',
    "host/include/host/document/Range.h": "#pragma once\n",
    # The pages are drawn from the text as it is set.
    "host/src/text/Fonts.h": '#pragma once\n#include "host/src/document/Model.h"\n',
    "host/src/output/Page.cpp": '#include "host/src/text/Fonts.h"\n',
    "host/driver/Driver.h": '#pragma once\n#include "document/Model.h"\n',
    "host/runner/Scenario.h": '#pragma once\n#include "host/driver/Driver.h"\n',
    "host/pluginframe/Frame.cpp": '#include "host/Base.h"\n',
    "common/Helper.h": '#pragma once\n#include "host/Base.h"\n',
    "tools/tables/Table.h": '#pragma once\n#include "common/Helper.h"\n',
    "tools/graphics/Cells.cpp": '#include "tools/graphics/Cells.h"\n#include "tools/penrose/Tiles.h"\n',
    "tools/graphics/Cells.h": "#pragma once\n",
    "tools/penrose/Tiles.h": "#pragma once\n",
    "panel/Panel.cpp": '#include "panel/Panel.h"\n#include "common/Helper.h"\n',
    "panel/Panel.h": "#pragma once\n",
    "dictionary/IGlossbankData.h": '#pragma once\n#include "host/Base.h"\n',
    "tools/chinese/Ruby.cpp": '#include "dictionary/IGlossbankData.h"\n',
    "resources/galleyware/Tables.cpp": '#include "tools/tables/Table.h"\n#include "panel/Panel.h"\n',
    "tests/tools/TableTest.cpp": '#include "tools/tables/Table.h"\n#include "host/src/document/Model.h"\n',
    "bench/table_bench.cpp": '#include "tools/tables/Table.h"\n',
}

# Targets as CMake lists them: name, folder, plug-in, links.
LINKS = [
    ("galleyhost", "host", "", ["Threads::Threads", "PkgConfig::HOST_EXPAT"]),
    ("galleyhost_driver", "host/driver", "", ["galleyhost"]),
    ("galleyhost-cli", "host/runner", "", ["galleyhost_driver"]),
    ("host_pluginframe", "host/pluginframe", "", ["galleyhost"]),
    ("gw_common", "common", "Galleyware2020", ["galleyhost"]),
    ("gw_tables", "tools/tables", "Galleyware2020", ["gw_common", "$<LINK_ONLY:galleyhost>"]),
    ("gw_tables_lib", "tools/tables", "Galleyware2020", ["gw_tables", "gw_common_lib"]),
    ("gw_common_lib", "common", "Galleyware2020", ["gw_common"]),
    ("gw_panel", "panel", "Galleyware2020", ["gw_common"]),
    ("gb_dictionary", "dictionary", "Glossbank2020", ["galleyhost"]),
    ("gb_resources", "resources", "Glossbank2020", ["galleyhost"]),
    ("gw_resources", "resources", "Galleyware2020", ["gw_panel", "gw_tables"]),
    ("Galleyware2020", "", "Galleyware2020", ["gw_common", "gw_tables", "gw_panel", "gw_resources"]),
    ("Glossbank2020", "", "Glossbank2020", ["gb_dictionary", "gb_resources"]),
    ("table_tests", "tests/tools/tables", "", ["gw_tables_lib", "Galleyware2020", "galleyhost_driver"]),
]


class LayeringCheckTest(unittest.TestCase):
    def run_check(self, files=None, links=None, compile_commands=None, git=False):
        """Writes the tree with `files` added or replaced and the build with `links` added (the tree a git work tree
        when `git`); the check's exit code and output."""
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch) / "tree"
            build = root / "build"
            for rel, text in {**TREE, **(files or {})}.items():
                (root / rel).parent.mkdir(parents=True, exist_ok=True)
                (root / rel).write_text(text)
            if git:
                subprocess.run(["git", "init", "-q", str(root)], check=True)
            build.mkdir(exist_ok=True)
            lines = [{"target": t, "folder": f, "plugin": p, "links": l} for t, f, p, l in LINKS + (links or [])]
            (build / "link-lists.json").write_text("".join(json.dumps(line) + "\n" for line in lines))
            if compile_commands:
                entries = [{"directory": str(build), "file": str(root / rel), "command": " ".join(
                    ["c++"] + [f"-I{root / d}" for d in dirs] + ["-c", str(root / rel)])} for rel, dirs in compile_commands]
                (build / "compile_commands.json").write_text(json.dumps(entries))
            done = subprocess.run([sys.executable, str(CHECK), "--root", str(root), "--build", str(build)],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def expect_one_breach(self, expected, **planted):
        code, out = self.run_check(**planted)
        self.assertEqual(code, 1, out)
        self.assertIn(expected, out)
        self.assertIn("1 include(s) or link(s) across layers", out)

    def test_the_clean_tree_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("0 include(s) or link(s) across layers", out)

    def test_each_include_breach_fails(self):
        cases = [
            ("a quoted include upward", {"panel/Panel.cpp": '#include "tools/tables/Table.h"\n'}, None,
             'panel/Panel.cpp: includes "tools/tables/Table.h" (tools/tables/Table.h, tools/tables)'),
            ("an angle-bracket include upward", {"panel/Panel.cpp": "#include <tools/tables/Table.h>\n"}, None,
             "panel/Panel.cpp: includes <tools/tables/Table.h>"),
            ("a ../ include upward", {"panel/Panel.cpp": '#include "../tools/tables/Table.h"\n'}, None,
             'panel/Panel.cpp: includes "../tools/tables/Table.h" (tools/tables/Table.h'),
            ("a ../ include from a header", {"common/Helper.h": '#include "../panel/Panel.h"\n'}, None,
             'common/Helper.h: includes "../panel/Panel.h" (panel/Panel.h, frame)'),
            ("an include found through the build's include directories",
             {"panel/Panel.cpp": "#include <Table.h>\n"}, [("panel/Panel.cpp", ["tools/tables"])],
             "panel/Panel.cpp: includes <Table.h> (tools/tables/Table.h, tools/tables)"),
            ("another tool's header", {"tools/tables/Table.h": '#include "tools/graphics/Cells.h"\n'}, None,
             "tools/tables/Table.h: includes"),
            ("the toolbox in the host", {"host/src/Host.cpp": '#include "common/Helper.h"\n'}, None,
             "host/src/Host.cpp: includes"),
            ("the toolbox in the dictionary", {"dictionary/IGlossbankData.h": '#include "common/Helper.h"\n'}, None,
             "dictionary/IGlossbankData.h: includes"),
            # The host's insides, its driver and its runner are the host's own: only its API is for the layers above.
            ("a tool includes the host's insides", {"tools/tables/Table.h": '#include "host/src/document/Model.h"\n'},
             None, 'tools/tables/Table.h: includes "host/src/document/Model.h" (host/src/document/Model.h, host-private)'),
            ("the helper layer includes the driver", {"common/Helper.h": '#include "host/driver/Driver.h"\n'}, None,
             'common/Helper.h: includes "host/driver/Driver.h" (host/driver/Driver.h, host-private)'),
            ("the frame includes the runner", {"panel/Panel.h": '#include "host/runner/Scenario.h"\n'}, None,
             'panel/Panel.h: includes "host/runner/Scenario.h" (host/runner/Scenario.h, host-private)'),
            ("the dictionary reaches the host's insides through an include directory",
             {"dictionary/Rubydata.cpp": "#include <document/Model.h>\n"}, [("dictionary/Rubydata.cpp", ["host/src"])],
             "dictionary/Rubydata.cpp: includes <document/Model.h> (host/src/document/Model.h, host-private)"),
            ("the host's API includes its insides", {"host/include/host/Base.h": '#include "host/src/tools/Local.h"\n'},
             None, 'host/include/host/Base.h: includes "host/src/tools/Local.h"'),
        ]
        for name, files, compile_commands, expected in cases:
            with self.subTest(name):
                self.expect_one_breach(expected, files=files, compile_commands=compile_commands)

    def test_each_include_against_the_order_of_the_hosts_folders_fails(self):
        cases = [
            ("the document model includes the styles", {"host/src/document/Model.h": '#include "host/src/styles/Style.h"\n'},
             None, 'host/src/document/Model.h: includes "host/src/styles/Style.h" (host/src/styles/Style.h, '
                   'host/src/styles/ is above host/src/document/)'),
            ("the document model reaches the styles through the host's include directory",
             {"host/src/document/Document.cpp": '#include "styles/Style.h"\n'},
             [("host/src/document/Document.cpp", ["host/src"])],
             'host/src/document/Document.cpp: includes "styles/Style.h" (host/src/styles/Style.h, host/src/styles/ is above'),
            ("attribute values include the document model", {"host/src/attributes/Value.h": '#include "../document/Model.h"\n'},
             None, "host/src/attributes/Value.h: includes \"../document/Model.h\" (host/src/document/Model.h, "
                   "host/src/document/ is above host/src/attributes/)"),
            ("attribute values include the styles", {"host/src/attributes/Value.h": '#include "host/src/styles/Style.h"\n'},
             None, "host/src/attributes/Value.h: includes \"host/src/styles/Style.h\""),
            ("the document model includes text setting", {"host/src/document/Model.h": '#include "../text/Lines.h"\n'},
             None, 'host/src/document/Model.h: includes "../text/Lines.h" (host/src/text/Lines.h, host/src/text/ is above '
                   'host/src/document/)'),
            ("the style objects reach text setting through the host's include directory",
             {"host/src/styles/Numbers.cpp": '#include "text/Lines.h"\n'}, [("host/src/styles/Numbers.cpp", ["host/src"])],
             'host/src/styles/Numbers.cpp: includes "text/Lines.h" (host/src/text/Lines.h, host/src/text/ is above '
             'host/src/styles/)'),
            ("attribute values include text setting", {"host/src/attributes/Value.h": '#include "host/src/text/Lines.h"\n'},
             None, 'host/src/attributes/Value.h: includes "host/src/text/Lines.h" (host/src/text/Lines.h, host/src/text/ is '
                   'above host/src/attributes/)'),
            ("the API's document headers include its styles headers",
             {"host/include/host/document/Range.h": '#include "host/styles/Attributes.h"\n'}, None,
             'host/include/host/document/Range.h: includes "host/styles/Attributes.h" (host/include/host/styles/Attributes.h, '
             'host/include/host/styles/ is above host/include/host/document/)'),
            ("setting text reaches the drawing through the host's include directory",
             {"host/src/text/Fonts.cpp": '#include "output/Page.h"\n', "host/src/output/Page.h": "#pragma once\n"},
             [("host/src/text/Fonts.cpp", ["host/src"])],
             'host/src/text/Fonts.cpp: includes "output/Page.h" (host/src/output/Page.h, host/src/output/ is above host/src/text/)'),
        ]
        for name, files, compile_commands, expected in cases:
            with self.subTest(name):
                self.expect_one_breach(expected, files=files, compile_commands=compile_commands)

    def test_each_link_breach_fails(self):
        cases = [
            ("the host links a plug-in", [("galleyhost_driver", "host", "", ["galleyhost", "Galleyware2020"])],
             "host: galleyhost_driver links Galleyware2020 (toolbox)"),
            ("the frame links a tool", [("gw_plugin", "plugin", "Galleyware2020", ["gw_common", "gw_tables_lib"])],
             "plugin: gw_plugin links gw_tables_lib (tools/tables)"),
            ("a tool links another tool", [("gw_frames", "tools/frames", "Galleyware2020", ["$<LINK_ONLY:gw_tables>"])],
             "tools/frames: gw_frames links gw_tables (tools/tables)"),
            ("a dictionary module links the toolbox",
             [("gb_content", "dictionary", "Glossbank2020", ["$<LINK_LIBRARY:WHOLE_ARCHIVE,gw_common_lib>"])],
             "dictionary: gb_content links gw_common_lib (common)"),
            ("a tool links the host's driver", [("gw_frames", "tools/frames", "Galleyware2020", ["gw_common", "galleyhost_driver"])],
             "tools/frames: gw_frames links galleyhost_driver (host-private)"),
            ("the plug-in frame links the runner", [("host_pluginframe_lib", "host/pluginframe", "", ["galleyhost-cli"])],
             "host/pluginframe: host_pluginframe_lib links galleyhost-cli (host-private)"),
        ]
        for name, links, expected in cases:
            with self.subTest(name):
                self.expect_one_breach(expected, links=links)

    def test_a_source_in_no_known_folder_fails(self):
        # The check knows each folder's layer; a file anywhere else is a breach until its folder is placed.
        cases = [
            ("a file beside the tool areas", "tools/X.h"),
            ("a new top-level folder", "widgets/Widget.cpp"),
            ("a file at the top of host/", "host/Loose.h"),
            ("a new folder of host/", "host/extras/Extra.cpp"),
            ("a new folder of resources/", "resources/other/Other.cpp"),
            ("a source at the top of the tree", "Main.cpp"),
        ]
        for name, rel in cases:
            with self.subTest(name):
                self.expect_one_breach(f"{rel}: in no folder the layers know", files={rel: '#include "host/Base.h"\n'})

    def test_only_the_build_folders_are_passed_over(self):
        # A folder whose name starts like a build folder's, or a hidden one, is read as any other.
        for rel in ("builders/Widget.cpp", "build-tools/Tool.cpp", ".hidden/Hidden.cpp"):
            for git in (False, True):
                with self.subTest(rel, git=git):
                    self.expect_one_breach(f"{rel}: in no folder the layers know", files={rel: '#include "host/Base.h"\n'},
                                           git=git)
        # What lies in build/ and in the build folder given is the build's own.
        code, out = self.run_check(files={"build/gen/Generated.cpp": '#include "panel/Panel.h"\n'})
        self.assertEqual(code, 0, out)
        # In a git work tree what git ignores is no source of the tree; what it would track is, though not added.
        files = {".gitignore": "/scratch/\n", "scratch/Note.cpp": '#include "host/Base.h"\n',
                 "builders/Widget.cpp": '#include "tools/tables/Table.h"\n'}
        code, out = self.run_check(files=files, git=True)
        self.assertEqual(code, 1, out)
        self.assertNotIn("scratch/Note.cpp", out)
        self.assertIn("builders/Widget.cpp: in no folder the layers know", out)

    def test_a_target_in_no_known_folder_fails(self):
        self.expect_one_breach("widgets: gw_widgets is declared in no folder the layers know",
                               links=[("gw_widgets", "widgets", "Galleyware2020", ["gw_common"])])

    def test_a_build_without_its_link_lists_is_an_error(self):
        with tempfile.TemporaryDirectory() as scratch:
            done = subprocess.run([sys.executable, str(CHECK), "--root", scratch, "--build", scratch],
                                  capture_output=True, text=True)
        self.assertEqual(done.returncode, 2, done.stdout)


if __name__ == "__main__":
    unittest.main()
