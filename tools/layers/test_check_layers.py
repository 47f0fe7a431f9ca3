"""Runs the layer checker on small trees of its own: a clean tree passes, and
each planted fault is reported with its file, line, include and layers; so
are folders that include each other and knots too large, unless listed as
known exactly as the tree holds them."""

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


def knot(size):
    """Units low/K0 ... low/K{size-1} in a ring: each header includes the next
    one's, and only the last unit's source closes the ring, so it is a knot
    only when a header and its source count as one unit."""
    files = {}
    for number in range(size):
        files[f"low/K{number}.h"] = f'#pragma once\n#include "low/K{number + 1}.h"\n' if number + 1 < size else "#pragma once\n"
    files[f"low/K{size - 1}.cpp"] = f'#include "low/K{size - 1}.h"\n#include "low/K0.h"\n'
    return files


# mid and extra are folders of one layer, which the table lets include each
# other; extra/Other.cpp includes mid/Middle.h already. No unit reaches
# itself, so only the folders are tangled.
FOLDERS_INCLUDING_EACH_OTHER = {
    "mid/Middle.h": '#pragma once\n#include "low/part/Piece.h"\n#include "extra/Lone.h"\n',
    "extra/Lone.h": "#pragma once\n",
}


def run_checker(files, table=TABLE, known=None):
    """The checker's exit code and what it printed, on a tree of the given
    files, with the given list of known tangles."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, dict(files, **{"cmake/Layers.txt": table}))
        if known is not None:
            write_tree(root, {"cmake/LayerKnots.txt": known})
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

    def test_folders_including_each_other_fail(self):
        code, printed = run_checker(dict(CLEAN_TREE, **FOLDERS_INCLUDING_EACH_OTHER))
        self.assertEqual(code, 1, printed)
        self.assertIn("extra and mid include each other (1 includes one way, 1 the other)", printed)
        self.assertIn("1 fault(s)", printed)
        self.assertIn("largest knot: none", printed)

    def test_a_knot_of_more_than_ten_units_fails(self):
        code, printed = run_checker(dict(CLEAN_TREE, **knot(11)))
        self.assertEqual(code, 1, printed)
        self.assertIn("largest knot: 11 units (low 11)", printed)
        self.assertIn("a knot of 11 units (low 11), more than 10: low/K0 low/K1 low/K10", printed)

    def test_a_knot_of_ten_units_passes_and_is_printed(self):
        code, printed = run_checker(dict(CLEAN_TREE, **knot(10)))
        self.assertEqual(code, 0, printed)
        self.assertIn("largest knot: 10 units (low 10)", printed)

    def test_known_tangles_pass_only_as_listed(self):
        tangled = dict(CLEAN_TREE, **FOLDERS_INCLUDING_EACH_OTHER, **knot(12))
        listed = "# kind | what | size\npair | mid extra |\nknot | low/K3 | 12\n"
        cases = {
            "listed as the tree holds them": (tangled, listed, None),
            "a knot that grew": (
                dict(tangled, **knot(13)),
                listed,
                "the knot of low/K3 grew from 12 to 13 units (low 13)",
            ),
            "a knot that shrank": (
                dict(tangled, **knot(11)),
                listed,
                "the knot of low/K3 shrank from 12 to 11 units: write 11 in its row",
            ),
            "a knot untied": (
                dict(tangled, **knot(10)),
                listed,
                "low/K3 is no longer in a knot of more than 10 units: remove the row",
            ),
            "a pair no longer tangled": (
                dict(CLEAN_TREE, **knot(12)),
                listed,
                "extra and mid no longer include each other: remove the row",
            ),
            "two listed knots grown into one": (
                tangled,
                listed + "knot | low/K9 | 12\n",
                "the knots of low/K3 and low/K9 are one now, of 12 units (low 12)",
            ),
            "a tangle not listed": (tangled, "pair | mid extra |\n", "a knot of 12 units (low 12), more than 10"),
        }
        for what, (files, known, expected) in cases.items():
            with self.subTest(what):
                code, printed = run_checker(files, known=known)
                if expected is None:
                    self.assertEqual(code, 0, printed)
                    self.assertIn("known: extra and mid include each other", printed)
                    self.assertIn("known: the knot of low/K3, 12 units", printed)
                else:
                    self.assertEqual(code, 1, printed)
                    self.assertIn(expected, printed)
                    self.assertIn("1 fault(s)", printed)

    def test_refuses_a_malformed_list_of_known_tangles(self):
        cases = {
            "an unknown kind": "loop | mid extra |\n",
            "a pair of one folder": "pair | mid |\n",
            "a pair with a size": "pair | mid extra | 3\n",
            "a knot without its size": "knot | low/K0 |\n",
            "a knot listed twice": "knot | low/K0 | 12\nknot | low/K0 | 12\n",
        }
        for what, known in cases.items():
            with self.subTest(what):
                code, printed = run_checker(CLEAN_TREE, known=known)
                self.assertEqual(code, 2, printed)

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
