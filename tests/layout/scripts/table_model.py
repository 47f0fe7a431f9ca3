"""A model of how a table's columns share its width, written from the rules
of the table grid (placement, column minimums and maximums, the sharing of
the width, the table's width), not from the reader's code. It makes tables
of one-word cells with spans, fixed and percentage widths, padding and
borders, lays each out with nubrio-tool paginate --tables at the test face
(8 pixels a character) and compares the columns it prints with the model's.

    table_model.py NUBRIO_TOOL FOLDER [COUNT]

Prints each mismatch and exits 1 when there is one.
"""

import random
import subprocess
import sys

BAND = 240
CHAR = 8
AUTO = "auto"


def place(rows):
    """Grid placement: each row's cells go left to right into the first
    columns no cell above still holds; a span meeting a held column keeps
    the free columns before it."""
    occupied = {}
    placed = []
    columns = 0
    for r, row in enumerate(rows):
        c = 0
        for cell in row:
            while occupied.get(c, 0) > r:
                c += 1
            span = 1
            while span < cell["colspan"] and occupied.get(c + span, 0) <= r:
                span += 1
            for k in range(c, c + span):
                occupied[k] = r + cell["rowspan"]
            placed.append(dict(cell, column=c, span=span))
            c += span
            columns = max(columns, c)
    return placed, columns


def column_sizes(placed, columns, room):
    minimums = [0] * columns
    maximums = [[0, True] for _ in range(columns)]  # value, automatic
    for k in range(columns):
        for cell in placed:
            if cell["column"] + cell["span"] - 1 != k:
                continue
            pad = cell["pad"]
            if cell["width"] == AUTO:
                w = cell["content"] + pad
                m = w
                automatic = True
            elif cell["width"].endswith("%"):
                w = max(room * int(cell["width"][:-1]) // 100, pad)
                m = w
                automatic = False
            else:
                w = int(cell["width"]) + pad
                m = w
                automatic = False
            first = cell["column"]
            if first < k:
                w -= sum(maximums[c][0] for c in range(first, k))
                m -= sum(minimums[c] for c in range(first, k))
                excess = m - minimums[k]
                if excess > 0:
                    autos = [c for c in range(first, k) if maximums[c][1]]
                    sharers = autos if autos else list(range(first, k))
                    share = excess // (len(autos) if autos else k - first + 1)
                    for c in sharers:
                        minimums[c] += share
                        if maximums[c][0] < minimums[c]:
                            maximums[c][0] = minimums[c]
                    m -= share * len(sharers)
            minimums[k] = max(minimums[k], m)
            if automatic:
                if maximums[k][1]:
                    maximums[k][0] = max(maximums[k][0], w)
            elif maximums[k][1]:
                maximums[k] = [w, False]
            else:
                maximums[k][0] = max(maximums[k][0], w)
        if maximums[k][0] < minimums[k]:
            maximums[k][0] = minimums[k]
    return minimums, maximums


def distribute(total, minimums, maximums):
    n = len(minimums)
    if total == sum(minimums):
        return list(minimums)
    widths = [minimums[c] if maximums[c][1] else maximums[c][0] for c in range(n)]
    fixed = sum(maximums[c][0] for c in range(n) if not maximums[c][1])
    automatic_max = sum(maximums[c][0] for c in range(n) if maximums[c][1])
    automatic_min = sum(minimums[c] for c in range(n) if maximums[c][1])
    autos = [c for c in range(n) if maximums[c][1]]
    if fixed + automatic_min > total:
        extra = max(0, total - sum(minimums))
        spread = sum(max(0, maximums[c][0] - minimums[c]) for c in range(n))
        widths = [minimums[c] + (max(0, maximums[c][0] - minimums[c]) * extra // spread if spread else 0)
                  for c in range(n)]
    elif automatic_max > 0:
        room = total - automatic_min - fixed
        rest = room
        others = 0
        took = set()
        for c in autos:
            if minimums[c] + maximums[c][0] * room // automatic_max >= maximums[c][0]:
                widths[c] = maximums[c][0]
                rest -= maximums[c][0] - minimums[c]
                took.add(c)
            else:
                others += maximums[c][0]
        for c in autos:
            if c not in took and others > 0:
                widths[c] = minimums[c] + maximums[c][0] * max(rest, 0) // others
    leftover = total - sum(widths)
    sharers = autos if autos else list(range(n))
    share = leftover // len(sharers) if (autos or leftover > n) else 0
    for c in sharers:
        widths[c] += share
    widths[sharers[-1]] += total - sum(widths)
    return widths


def table_columns(table):
    placed, columns = place(table["rows"])
    minimums, maximums = column_sizes(placed, columns, BAND)
    total_min = sum(minimums)
    total_max = sum(m for m, _ in maximums)
    wanted = BAND if table["width"] == AUTO else int(table["width"])
    if total_max > wanted:
        width = max(wanted, total_min)
    else:
        width = total_max if table["width"] == AUTO else wanted
    return distribute(width, minimums, maximums)


def make_table(rng):
    padding = rng.choice([0, 1, 2, 3])
    border = rng.choice([0, 1])
    table = {"width": rng.choice([AUTO, AUTO, str(rng.randrange(120, 241))]), "padding": padding, "border": border,
             "rows": []}
    for _ in range(rng.randrange(1, 5)):
        row = []
        for _ in range(rng.randrange(1, 4)):
            word = "".join(rng.choice("abcdefgh") for _ in range(rng.randrange(1, 6)))
            kind = rng.choice(["auto", "auto", "px", "pct"])
            width = AUTO
            if kind == "px":
                width = str(len(word) * CHAR + rng.randrange(0, 40))
            elif kind == "pct":
                width = "%d%%" % rng.choice([30, 40, 50])
            row.append({"word": word, "content": len(word) * CHAR, "width": width, "pad": 2 * (padding + border),
                        "colspan": rng.choice([1, 1, 1, 2, 3]), "rowspan": rng.choice([1, 1, 2])})
        table["rows"].append(row)
    return table


def html(table):
    attributes = " cellpadding=%d" % table["padding"]
    if table["border"]:
        attributes += " border=1"
    if table["width"] != AUTO:
        attributes += " width=" + table["width"]
    rows = ""
    for row in table["rows"]:
        cells = ""
        for cell in row:
            extra = ""
            if cell["width"] != AUTO:
                extra += " width=" + cell["width"]
            if cell["colspan"] > 1:
                extra += " colspan=%d" % cell["colspan"]
            if cell["rowspan"] > 1:
                extra += " rowspan=%d" % cell["rowspan"]
            cells += "<td%s>%s</td>" % (extra, cell["word"])
        rows += "<tr>" + cells + "</tr>"
    return "<html><body><table%s>%s</table></body></html>" % (attributes, rows)


def main(tool, folder, count):
    rng = random.Random(1140)
    failures = 0
    for index in range(count):
        table = make_table(rng)
        path = "%s/table%03d.html" % (folder, index)
        with open(path, "w", encoding="ascii") as out:
            out.write(html(table))
        printed = subprocess.run([tool, "paginate", path, "--page", "240x4000", "--font", "test:16", "--tables"],
                                 capture_output=True, text=True, check=False).stdout
        line = next((l for l in printed.splitlines() if l.startswith("table ")), "")
        got = line.split(" cols=")[1].split(" ")[0] if " cols=" in line else ""
        expected = ",".join(str(w) for w in table_columns(table))
        if got != expected:
            failures += 1
            print("%s: model %s, tool %s" % (path, expected, got))
    print("%d tables, %d differ" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 200))
