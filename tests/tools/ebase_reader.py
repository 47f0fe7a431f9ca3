#!/usr/bin/env python3
"""An independent reader of database files (".ebase"), for the tool tests.

    ebase_reader.py FILE     # prints what `nubrio-tool db-dump FILE` prints

It knows the file only from its description: a Palm database whose record
0 holds a 12-byte header ("DUMP", the body's offset, the version) and a body
of numbers (7-bit groups, most significant first, bit 7 marking the last
byte) and texts (a UTF-8 length, then the bytes). It shares no code or table
with the program. The engine's rules that shape what a loaded file shows:
equal file texts are one pooled text; a row's mask has bits for its first
eight columns only; a column at position 7 or later is never null (its
default stays when the mask skips it); a byte cell keeps its low 8 bits; a
pooled cell never set reads as an empty text, which a save would write as
one.
"""

import struct
import sys

TYPES = {0: "string", 2: "uint", 5: "ubyte", 6: "pooled"}
UNSET = object()


class LoadError(Exception):
    def __init__(self, code):
        super().__init__(code)
        self.code = code


def record_zero(data):
    if len(data) < 78:
        raise LoadError(11)
    count = struct.unpack_from(">H", data, 76)[0]
    if count == 0:
        raise LoadError(14)
    if len(data) < 78 + 8 * count:
        raise LoadError(11)
    start = struct.unpack_from(">I", data, 78)[0]
    end = struct.unpack_from(">I", data, 86)[0] if count > 1 else len(data)
    if not start <= end <= len(data):
        raise LoadError(11)
    return data[start:end]


class Body:
    def __init__(self, record, at):
        self.record = record
        self.at = at

    def left(self):
        return len(self.record) - self.at

    def number(self):
        value = 0
        used = 0
        while self.at < len(self.record) and used < 8:
            byte = self.record[self.at]
            self.at += 1
            used += 1
            value = ((value << 7) | (byte & 0x7F)) & 0xFFFFFFFF
            if byte & 0x80:
                break
        if used == 0:
            raise LoadError(10)
        return value

    def count(self, item_bytes):
        n = self.number()
        if n * item_bytes > self.left():
            raise LoadError(10)
        return n

    def text(self):
        length = self.number()
        if length > self.left():
            raise LoadError(10)
        raw = self.record[self.at:self.at + length]
        self.at += length
        return raw.decode("utf-8")


def load(record):
    if len(record) <= 12:
        raise LoadError(14)
    if record[0:4] != b"DUMP":
        raise LoadError(10)
    offset, version = struct.unpack_from(">II", record, 4)
    if version >= 2:
        raise LoadError(13)
    if offset > len(record):
        raise LoadError(10)
    body = Body(record, offset)
    name = body.text()
    tables = []
    row_bytes = 0
    for _ in range(body.count(3)):
        table_name = body.text()
        if table_name == "" or any(t["name"] == table_name for t in tables):
            raise LoadError(12)
        columns = body.count(2)
        rows = body.number()
        row_bytes += rows * (1 + max(0, columns - 8))
        if row_bytes > body.left():
            raise LoadError(10)
        cols = []
        for _ in range(columns):
            column_name = body.text()
            column_type = body.number()
            if column_type not in TYPES or any(c[0] == column_name for c in cols):
                raise LoadError(12)
            cols.append((column_name, column_type))
        tables.append({"name": table_name, "columns": cols, "rows": rows})
    texts = [body.text() for _ in range(body.count(1))]
    for table in tables:
        rows = []
        for _ in range(table["rows"]):
            mask = body.number() & 0xFF
            cells = []
            for k, (_, column_type) in enumerate(table["columns"]):
                if k < 8 and mask >> k & 1:
                    cells.append(default(column_type) if k >= 7 else None)
                    continue
                if column_type == 0:
                    cells.append(body.text())
                    continue
                value = body.number()
                if column_type == 6:
                    if value >= len(texts):
                        raise LoadError(10)
                    cells.append(("pooled", texts[value]))
                else:
                    cells.append(value & 0xFF if column_type == 5 else value)
            rows.append(cells)
        table["data"] = rows
    return name, tables, texts


def default(column_type):
    if column_type == 0:
        return ""
    if column_type == 6:
        return UNSET
    return 0


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def dump(name, tables, texts):
    order = []
    uses = {}
    for text in texts:
        if text not in uses:
            uses[text] = 0
            order.append(text)
    unset = 0
    lines = []
    for table in tables:
        for cells in table["data"]:
            for cell in cells:
                if cell is UNSET:
                    unset += 1
                elif isinstance(cell, tuple):
                    uses[cell[1]] += 1
    used = [t for t in order if uses[t] > 0]
    if unset:
        if "" in used:
            uses[""] += unset
        else:
            used.append("")
            uses[""] = unset
    lines.append(f"database {name} tables={len(tables)} pool={len(used)}")
    for table in tables:
        columns = table["columns"]
        lines.append(f"table {table['name']} columns={len(columns)} rows={table['rows']}")
        for k, (column_name, column_type) in enumerate(columns):
            lines.append(f"column {k} {column_name} {TYPES[column_type]}")
        for i, cells in enumerate(table["data"]):
            words = [f"row {i}"]
            for (column_name, _), cell in zip(columns, cells):
                if cell is None:
                    value = "null"
                elif cell is UNSET:
                    value = '""'
                elif isinstance(cell, tuple):
                    value = quoted(cell[1])
                elif isinstance(cell, str):
                    value = quoted(cell)
                else:
                    value = str(cell)
                words.append(f"{column_name}={value}")
            lines.append(" ".join(words))
    for n, text in enumerate(used):
        lines.append(f"text {n} {quoted(text)} uses={uses[text]}")
    return "\n".join(lines) + "\n"


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        sys.stdout.buffer.write(dump(*load(record_zero(data))).encode("utf-8"))
    except LoadError as error:
        print(f"error {error.code}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
