#!/usr/bin/env python3
"""Generates the checked-in C++ tables from their definition files.

    tools/gen/tables.py DEFINITION...          write the generated files
    tools/gen/tables.py --check DEFINITION...  exit 1 when they are stale

A .kw file defines a keyword lookup tree (keyword_tree.py); a .lex file
defines the tables of a table-driven lexer (lexer_table.py). Each writes a
header and a source next to its definition.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from emit import GeneratorError, fail, publish  # noqa: E402
import keyword_tree  # noqa: E402
import lexer_table  # noqa: E402

KINDS = {".kw": keyword_tree, ".lex": lexer_table}


def main(argv):
    check = False
    paths = []
    for arg in argv:
        if arg == "--check":
            check = True
        else:
            paths.append(arg)
    if not paths:
        fail("usage: tables.py [--check] DEFINITION...")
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
