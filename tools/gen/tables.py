#!/usr/bin/env python3
"""Generates the checked-in C++ tables from their definition files.

    tools/gen/tables.py [DEFINITION...]          write the generated files
    tools/gen/tables.py --check [DEFINITION...]  exit 1 when they are stale

A .kw file defines a keyword lookup tree (keyword_tree.py); a .lex file
defines the tables of a table-driven lexer (lexer_table.py). Each writes a
header and a source next to its definition. Without definitions, every .kw
and .lex file of the source tree is taken.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from emit import GeneratorError, fail, publish  # noqa: E402
import keyword_tree  # noqa: E402
import lexer_table  # noqa: E402

KINDS = {".kw": keyword_tree, ".lex": lexer_table}
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def all_definitions(root):
    """Every definition file under the root; hidden folders and build trees
    (those holding a CMakeCache.txt) are skipped."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if not name.startswith(".") and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt"))
        )
        found += [os.path.join(folder, name) for name in sorted(files) if os.path.splitext(name)[1] in KINDS]
    return found


def main(argv):
    check = False
    paths = []
    for arg in argv:
        if arg == "--check":
            check = True
        else:
            paths.append(arg)
    if not paths:
        paths = all_definitions(SOURCE_ROOT)
    if not paths:
        fail(f"no .kw or .lex definition under {SOURCE_ROOT}")
    stale = []
    for path in paths:
        kind = KINDS.get(os.path.splitext(path)[1])
        if kind is None:
            fail(f"{path}: unknown definition kind (expected .kw or .lex)")
        try:
            outputs = kind.generate(kind.parse(path))
        except GeneratorError as error:
            fail(str(error))
        stale += publish(outputs, check)
    if check and stale:
        for path in stale:
            print(f"stale: {path}", file=sys.stderr)
        return 1
    for path in stale:
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
