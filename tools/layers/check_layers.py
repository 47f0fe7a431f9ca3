#!/usr/bin/env python3
"""Holds every #include of the tree against the table of layers.

    tools/layers/check_layers.py [--root DIR] [--table FILE]

Reads the table (by default cmake/Layers.txt under the root), gives every
C and C++ file of the tree to the layer whose folder holds it, and reports
each quoted #include whose file belongs to a layer that the including layer
may not use, directly or through the layers it uses. Exits 1 on any fault,
2 when the table itself is malformed.
"""

import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".ipp"}
KINDS = {"library", "tests", "own"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class TableError(Exception):
    pass


class Layer:
    def __init__(self, position, kind, name, folders, uses):
        self.position = position
        self.kind = kind
        self.name = name
        self.folders = folders
        self.uses = uses
        self.reach = set()


def read_table(path):
    """The rows of the table in order, each layer's reach filled in."""
    layers = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            fields = [field.strip() for field in text.split("|")]
            where = f"{path}:{number}"
            if len(fields) != 4:
                raise TableError(f"{where}: expected 'kind | layer | folders | may use'")
            kind, name, folders, uses = fields[0], fields[1], fields[2].split(), fields[3].split()
            if kind not in KINDS:
                raise TableError(f"{where}: unknown kind '{kind}'")
            if not name or " " in name:
                raise TableError(f"{where}: a layer needs a one-word name")
            if name in layers:
                raise TableError(f"{where}: layer {name} named twice")
            if not folders:
                raise TableError(f"{where}: layer {name} has no folder")
            layer = Layer(len(layers), kind, name, [folder.strip("/") for folder in folders], uses)
            for used in uses:
                if used not in layers:
                    raise TableError(f"{where}: {name} uses {used}, which is not a row above it")
                layer.reach |= {used} | layers[used].reach
            layers[name] = layer
    owners = {}
    for layer in layers.values():
        for folder in layer.folders:
            if folder in owners:
                raise TableError(f"{path}: folder {folder} belongs to {owners[folder]} and {layer.name}")
            owners[folder] = layer.name
    return layers


def owner_of(relative, layers):
    """The layer with the longest folder holding the file, or None."""
    best = None
    best_length = -1
    for layer in layers.values():
        for folder in layer.folders:
            if (relative == folder or relative.startswith(folder + "/")) and len(folder) > best_length:
                best, best_length = layer, len(folder)
    return best


def source_files(root):
    """Every C and C++ file under the root, as paths relative to it; hidden
    folders and build trees (those holding a CMakeCache.txt) are skipped."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if not name.startswith(".") and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt"))
        )
        for name in sorted(files):
            if os.path.splitext(name)[1] in SOURCE_EXTENSIONS:
                found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def resolve(root, relative, included):
    """The included file relative to the root, as the compiler finds a quoted
    include: beside the including file first, then from the root."""
    for base in (os.path.dirname(relative), ""):
        candidate = os.path.normpath(os.path.join(base, included)).replace(os.sep, "/")
        if candidate.startswith("../") or os.path.isabs(candidate):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def judge(including, included, layers):
    """Why the including layer may not include from the included one, or None."""
    if included is including or included.name in including.reach:
        return None
    # Two layers on the same lower one (a row may use several) stand side
    # by side: neither is below the other.
    if including.name in included.reach:
        return f"{including.name} is below {included.name} and may not include it"
    return f"{including.name} does not use {included.name}"


def check(root, table):
    """Every fault found, as one line each, and the counts checked."""
    layers = read_table(table)
    faults = []
    files = source_files(root)
    include_count = 0
    for relative in files:
        including = owner_of(relative, layers)
        if including is None:
            faults.append(f"{relative}: belongs to no layer of {os.path.relpath(table, root)}")
            continue
        for number, text in includes_of(os.path.join(root, relative)):
            include_count += 1
            where = f'{relative}:{number}: #include "{text}"'
            target = resolve(root, relative, text)
            if target is None:
                faults.append(f"{where}: no such file in the tree")
                continue
            included = owner_of(target, layers)
            if included is None:
                faults.append(f"{where}: {target} belongs to no layer")
                continue
            reason = judge(including, included, layers)
            if reason:
                faults.append(f"{where}: {reason}")
    return faults, len(files), include_count


def main(argv):
    default_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description="Holds every #include against the table of layers.")
    parser.add_argument("--root", default=default_root, help="the source tree (default: this repository)")
    parser.add_argument("--table", help="the table of layers (default: ROOT/cmake/Layers.txt)")
    options = parser.parse_args(argv)
    table = options.table or os.path.join(options.root, "cmake", "Layers.txt")
    try:
        faults, file_count, include_count = check(options.root, table)
    except (TableError, OSError) as error:
        print(f"layers: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layers: {len(faults)} fault(s) against {table}", file=sys.stderr)
        return 1
    print(f"layers: {include_count} includes of {file_count} files keep to {table}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
