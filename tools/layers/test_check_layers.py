"""Runs the layer checker on small trees of its own: a clean tree passes, and
each planted fault is reported with its file, line, include and layers."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_layers  # noqa: E402

TABLE = """\
# kind  | layer      | folders        | may use
library | low        | low            |
library | mid        | mid extra      | low
library | side       | side           | low
library | high       | high low/up    | mid side
own     | support    | tests/support  | low
tests   | low_tests  | tests/low      | low support
tests   | high_tests | tests/high     | high low_tests
own     | tool       | tool           | high
"""

CLEAN_TREE = {
    "low/Base.h": "#pragma once\n",
    "low/Base.cpp": '#include "low/Base.h"\n#include <vector>\n',
    "low/part/Piece.h": '#pragma once\n#include "low/Base.h"\n',
    "mid/Middle.h": '#pragma once\n#include "low/part/Piece.h"\n',
    "mid/Middle.cpp": '#include "Middle.h"\n',
    "extra/Other.cpp": '#include "mid/Middle.h"\n',
    "side/Side.h": '#pragma once\n#include "low/Base.h"\n',
    "high/Top.cpp": '#include "mid/Middle.h"\n#include "side/Side.h"\n#include "low/Base.h"\n',
    "tests/support/Helper.h": '#pragma once\n#include "low/Base.h"\n',
    "tests/low/BaseTest.cpp": '#include "low/Base.h"\n#include "tests/support/Helper.h"\n',
    "tests/high/TopTest.cpp": '#include "high/Top.h"\n#include "tests/support/Helper.h"\n',
    "high/Top.h": "#pragma once\n",
    "low/up/Raised.h": '#pragma once\n#include "high/Top.h"\n#include "low/Base.h"\n',
    "tool/Main.cpp": '// #include "tests/low/Nothing.h" is a comment, not an include\n#include "high/Top.h"\n',
    "build/rel/CMakeCache.txt": "",
    "build/rel/generated/Stray.cpp": '#include "nowhere.h"\n',
    "notes/readme.txt": '#include "high/Top.h"\n',
}


def write_tree(root, files):
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def run_checker(files, table=TABLE):
    """The checker's exit code and what it printed, on a tree of the given files."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, dict(files, **{"cmake/Layers.txt": table}))
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = check_layers.main(["--root", root])
        return code, out.getvalue() + err.getvalue()


class LayerChecker(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, printed = run_checker(CLEAN_TREE)
        self.assertEqual(code, 0, printed)
        self.assertIn("keep to", printed)

    def test_reports_each_planted_fault(self):
        cases = {
            "a lower library includes a higher one": (
                {"low/Base.cpp": '#include "low/Base.h"\n\n#include "high/Top.h"\n'},
                'low/Base.cpp:3: #include "high/Top.h": low is below high and may not include it',
            ),
            "through a path beside the file": (
                {"mid/Middle.cpp": '#include "../high/Top.h"\n'},
                'mid/Middle.cpp:1: #include "../high/Top.h": mid is below high and may not include it',
            ),
            "a library's second folder reaches up": (
                {"extra/Other.cpp": '#include "high/Top.h"\n'},
                'extra/Other.cpp:1: #include "high/Top.h": mid is below high and may not include it',
            ),
            "a folder below reaches the deeper folder a higher layer holds": (
                {"low/Base.cpp": '#include "low/up/Raised.h"\n'},
                'low/Base.cpp:1: #include "low/up/Raised.h": low is below high and may not include it',
            ),
            "a layer includes another on the same lower one": (
                {"mid/Middle.cpp": '#include "side/Side.h"\n'},
                'mid/Middle.cpp:1: #include "side/Side.h": mid does not use side',
            ),
            "a layer includes one that uses it": (
                {"side/Side.h": '#pragma once\n#include "high/Top.h"\n'},
                'side/Side.h:2: #include "high/Top.h": side is below high and may not include it',
            ),
            "a library includes test support": (
                {"low/Base.cpp": '#include "tests/support/Helper.h"\n'},
                'low/Base.cpp:1: #include "tests/support/Helper.h": low is below support and may not include it',
            ),
            "tests of a low library include a higher one": (
                {"tests/low/BaseTest.cpp": '  #  include "mid/Middle.h"\n'},
                'tests/low/BaseTest.cpp:1: #include "mid/Middle.h": low_tests does not use mid',
            ),
            "the tool includes a test": (
                {"tool/Main.cpp": '#include "tests/low/BaseTest.cpp"\n'},
                'tool/Main.cpp:1: #include "tests/low/BaseTest.cpp": tool does not use low_tests',
            ),
            "an include of no file": (
                {"high/Top.cpp": '#include "mid/Gone.h"\n'},
                'high/Top.cpp:1: #include "mid/Gone.h": no such file in the tree',
            ),
            "a source in no layer's folder": (
                {"stray/Lost.cpp": "int lost;\n"},
                "stray/Lost.cpp: belongs to no layer",
            ),
        }
        for what, (changes, expected) in cases.items():
            with self.subTest(what):
                code, printed = run_checker(dict(CLEAN_TREE, **changes))
                self.assertEqual(code, 1, printed)
                self.assertIn(expected, printed)
                self.assertIn("1 fault(s)", printed)

    def test_refuses_a_malformed_table(self):
        cases = {
            "a row using a row below it": "library | a | a | b\nlibrary | b | b |\n",
            "an unknown kind": "module | a | a |\n",
            "a missing column": "library | a | a\n",
            "a layer named twice": "library | a | a |\nlibrary | a | b |\n",
            "a folder in two layers": "library | a | a |\nlibrary | b | a | a\n",
        }
        for what, table in cases.items():
            with self.subTest(what):
                code, printed = run_checker({"a/A.cpp": ""}, table)
                self.assertEqual(code, 2, printed)


if __name__ == "__main__":
    unittest.main()
