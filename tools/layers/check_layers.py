#!/usr/bin/env python3
"""Holds every #include of the tree against the table of layers.

    tools/layers/check_layers.py [--root DIR] [--table FILE] [--known FILE]

Reads the table (by default cmake/Layers.txt under the root), gives every
C and C++ file of the tree to the layer whose folder holds it, and reports
each quoted #include whose file belongs to a layer that the including layer
may not use, directly or through the layers it uses.

Two more rules keep the includes untangled where the table cannot see them,
inside one row: no two folders of the table include each other, and no knot
(units that all reach each other through includes, a class's header and
source counted as one unit) holds more than KNOT_LIMIT units. It prints the
largest knot. The tree's known breaches of these two rules are listed in a
file of their own (by default cmake/LayerKnots.txt under the root, none when
it is missing): a listed one is reported, not a fault, as long as it stays
exactly as listed, so that the list can only shrink.

Exits 1 on any fault, 2 when the table or the list is malformed.
"""

import argparse
import collections
import os
import re
import sys

SOURCE_EXTENSIONS = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".ipp"}
KINDS = {"library", "tests", "own"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Beyond this many units a knot is too large to change one of them without
# reading and rebuilding the others.
KNOT_LIMIT = 10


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


def rows_of(path, columns, shape):
    """Each row of a file of columns split by '|', with where it stands;
    blank lines and comments skipped."""
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            fields = [field.strip() for field in text.split("|")]
            where = f"{path}:{number}"
            if len(fields) != columns:
                raise TableError(f"{where}: expected '{shape}'")
            yield where, fields


def read_table(path):
    """The rows of the table in order, each layer's reach filled in."""
    layers = {}
    for where, fields in rows_of(path, 4, "kind | layer | folders | may use"):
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
    """The layer with the longest folder holding the file and that folder,
    or (None, None)."""
    best = None
    best_folder = None
    for layer in layers.values():
        for folder in layer.folders:
            if relative == folder or relative.startswith(folder + "/"):
                if best_folder is None or len(folder) > len(best_folder):
                    best, best_folder = layer, folder
    return best, best_folder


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


class Includes:
    """What the walk over the tree found besides faults: the units each unit
    includes, and how many includes go from each folder of the table to each
    other one."""

    def __init__(self):
        self.units = collections.defaultdict(set)
        self.between_folders = collections.Counter()

    def add(self, relative, folder, target, target_folder):
        unit, target_unit = unit_of(relative), unit_of(target)
        if unit != target_unit:
            self.units[unit].add(target_unit)
        if folder != target_folder:
            self.between_folders[(folder, target_folder)] += 1


def unit_of(relative):
    """A class's header and source make one unit, named by their shared path."""
    return os.path.splitext(relative)[0]


def check(root, table):
    """Every fault against the table, as one line each, the counts checked
    and the includes found."""
    layers = read_table(table)
    faults = []
    files = source_files(root)
    found = Includes()
    include_count = 0
    for relative in files:
        including, folder = owner_of(relative, layers)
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
            included, target_folder = owner_of(target, layers)
            if included is None:
                faults.append(f"{where}: {target} belongs to no layer")
                continue
            reason = judge(including, included, layers)
            if reason:
                faults.append(f"{where}: {reason}")
            else:
                # An include the table forbids is its fault already; the
                # tangles it would close are not told a second time.
                found.add(relative, folder, target, target_folder)
    return faults, len(files), include_count, found


def knots(edges):
    """Every group of more than one unit that all reach each other through
    includes, largest first. Tarjan's walk, kept on a list of its own so that
    a long chain of includes cannot exhaust Python's stack."""
    index = {}
    lowest = {}
    path = []
    on_path = set()
    groups = []
    for start in sorted(edges):
        if start in index:
            continue
        index[start] = lowest[start] = len(index)
        path.append(start)
        on_path.add(start)
        walk = [(start, iter(sorted(edges[start])))]
        while walk:
            unit, following = walk[-1]
            step = next(following, None)
            if step is not None:
                if step not in index:
                    index[step] = lowest[step] = len(index)
                    path.append(step)
                    on_path.add(step)
                    walk.append((step, iter(sorted(edges.get(step, ())))))
                elif step in on_path:
                    lowest[unit] = min(lowest[unit], index[step])
                continue
            walk.pop()
            if walk:
                parent = walk[-1][0]
                lowest[parent] = min(lowest[parent], lowest[unit])
            if lowest[unit] == index[unit]:
                group = []
                while True:
                    member = path.pop()
                    on_path.discard(member)
                    group.append(member)
                    if member == unit:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return sorted(groups, key=lambda group: (-len(group), group))


def describe(group):
    """A knot's size and how many of its units each folder holds."""
    folders = collections.Counter(os.path.dirname(unit) for unit in group)
    spread = ", ".join(f"{folder} {count}" for folder, count in sorted(folders.items(), key=lambda item: (-item[1], item[0])))
    return f"{len(group)} units ({spread})"


class Known:
    """The breaches of the two tangle rules that the tree still holds: pairs
    of folders, and knots each named by one of its units with its size."""

    def __init__(self):
        self.pairs = {}
        self.knots = {}


def read_known(path):
    """The listed breaches; none when the list is missing."""
    known = Known()
    if not os.path.exists(path):
        return known
    shape = "pair | folder folder |' or 'knot | unit | size"
    for where, fields in rows_of(path, 3, shape):
        kind, names, size = fields[0], fields[1].split(), fields[2]
        if kind == "pair" and len(names) == 2 and names[0] != names[1] and not size:
            key = frozenset(name.strip("/") for name in names)
            if key in known.pairs:
                raise TableError(f"{where}: pair listed twice")
            known.pairs[key] = where
        elif kind == "knot" and len(names) == 1 and size.isdigit():
            if names[0] in known.knots:
                raise TableError(f"{where}: knot listed twice")
            known.knots[names[0]] = (int(size), where)
        else:
            raise TableError(f"{where}: expected '{shape}'")
    return known


def judge_pairs(found, known):
    """Faults and report lines of the rule that no two folders include each other."""
    faults = []
    report = []
    between = found.between_folders
    present = set()
    for (one, other), count in sorted(between.items()):
        if one > other or (other, one) not in between:
            continue
        present.add(frozenset((one, other)))
        sentence = f"{one} and {other} include each other ({count} includes one way, {between[(other, one)]} the other)"
        if frozenset((one, other)) in known.pairs:
            report.append(f"known: {sentence}")
        else:
            faults.append(sentence)
    for pair, where in known.pairs.items():
        if pair not in present:
            faults.append(f"{where}: {' and '.join(sorted(pair))} no longer include each other: remove the row")
    return faults, report


def judge_knots(found, known):
    """Faults and report lines of the rule that no knot holds more than
    KNOT_LIMIT units."""
    faults = []
    groups = knots(found.units)
    if groups:
        report = [f"largest knot: {describe(groups[0])}"]
    else:
        report = ["largest knot: none, no two units include each other"]
    matched = set()
    for group in groups:
        if len(group) <= KNOT_LIMIT:
            break
        rows = [unit for unit in known.knots if unit in group]
        matched.update(rows)
        if not rows:
            faults.append(f"a knot of {describe(group)}, more than {KNOT_LIMIT}: {' '.join(group)}")
        elif len(rows) > 1:
            faults.append(f"the knots of {' and '.join(rows)} are one now, of {describe(group)}: {' '.join(group)}")
        else:
            size, where = known.knots[rows[0]]
            if len(group) > size:
                faults.append(f"{where}: the knot of {rows[0]} grew from {size} to {describe(group)}: {' '.join(group)}")
            elif len(group) < size:
                faults.append(f"{where}: the knot of {rows[0]} shrank from {size} to {len(group)} units: write {len(group)} in its row")
            else:
                report.append(f"known: the knot of {rows[0]}, {len(group)} units")
    for unit, (size, where) in known.knots.items():
        if unit not in matched:
            faults.append(f"{where}: {unit} is no longer in a knot of more than {KNOT_LIMIT} units: remove the row")
    return faults, report


def main(argv):
    default_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description="Holds every #include against the table of layers.")
    parser.add_argument("--root", default=default_root, help="the source tree (default: this repository)")
    parser.add_argument("--table", help="the table of layers (default: ROOT/cmake/Layers.txt)")
    parser.add_argument("--known", help="the breaches the tree still holds (default: ROOT/cmake/LayerKnots.txt)")
    options = parser.parse_args(argv)
    table = options.table or os.path.join(options.root, "cmake", "Layers.txt")
    listing = options.known or os.path.join(options.root, "cmake", "LayerKnots.txt")
    try:
        faults, file_count, include_count, found = check(options.root, table)
        known = read_known(listing)
    except (TableError, OSError) as error:
        print(f"layers: {error}", file=sys.stderr)
        return 2
    for judge_rule in (judge_pairs, judge_knots):
        rule_faults, report = judge_rule(found, known)
        faults += rule_faults
        for line in report:
            print(f"layers: {line}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layers: {len(faults)} fault(s) against {table} and {listing}", file=sys.stderr)
        return 1
    print(f"layers: {include_count} includes of {file_count} files keep to {table} and {listing}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
