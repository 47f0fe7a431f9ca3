#!/usr/bin/env python3
"""An independent reader of the reader's side files, for the tool tests.

    side_file_reader.py annotations FILE   # as `nubrio-tool annotations list`
    side_file_reader.py config FILE        # as `nubrio-tool config dump`

It knows the file formats only from their description (Palm database
header and record list, tagged records, the annotation and configuration
payloads) and shares no code or table with the program.
"""

import struct
import sys

NONE = 0xFFFFFFFF


def palm_records(data):
    """The records of a Palm database as (unique id, bytes) in file order."""
    count = struct.unpack_from(">H", data, 76)[0]
    entries = []
    for i in range(count):
        offset, attributes = struct.unpack_from(">IB", data, 78 + 8 * i)
        uid = int.from_bytes(data[78 + 8 * i + 5:78 + 8 * i + 8], "big")
        entries.append((offset, uid))
    records = []
    for i, (offset, uid) in enumerate(entries):
        end = entries[i + 1][0] if i + 1 < count else len(data)
        records.append((uid, data[offset:end]))
    return records


def tagged(record):
    """(tag, payload) of a tagged record."""
    tag = record[0:4].decode("latin-1")
    length = struct.unpack_from(">I", record, 4)[0]
    return tag, record[8:8 + length]


class SideFile:
    def __init__(self, path):
        with open(path, "rb") as source:
            self.records = palm_records(source.read())
        self.by_id = {uid: tagged(record) for uid, record in self.records[1:]}
        self.header = tagged(self.records[0][1])[1]

    def text(self, link, little_endian=False):
        """The UTF-16 text of the "DATA" record a field names, or None."""
        if link == NONE or link not in self.by_id or self.by_id[link][0] != "DATA":
            return None
        return self.by_id[link][1].decode("utf-16-le" if little_endian else "utf-16-be")


def word(payload, offset):
    return struct.unpack_from(">I", payload, offset)[0]


def list_annotations(path):
    side = SideFile(path)
    rows = []
    for order, (uid, record) in enumerate(side.records[1:]):
        tag, payload = tagged(record)
        if tag != "BKMK":
            continue
        start, end, position, second, kind, flags = (word(payload, 4 * i) for i in range(6))
        group = 2 if flags & 64 else 1
        key = (group, second, position) if group == 2 else (group, start, position)
        note = side.text(word(payload, 28))
        rows.append((key, order, f"{group} {start} {end} {position} {second} {kind} {flags} "
                                 f"{'-' if note is None else note}"))
    for _, _, line in sorted(rows):
        print(line)


# (offset, kind, width): "n" a big-endian word, "b" a byte, "c" a colour,
# "k" key bytes, "t" a big-endian text, "r" a text in memory order, "s" a
# reserved slot.
CONFIG_FIELDS = (
    [(0, "n", 4), (4, "n", 4), (8, "n", 4), (12, "n", 4), (16, "c", 4), (20, "c", 4), (24, "c", 4),
     (28, "b", 1), (29, "b", 1), (30, "b", 1), (31, "b", 1), (32, "t", 4), (36, "t", 4), (40, "n", 4),
     (44, "n", 4), (48, "n", 4), (52, "t", 4), (56, "n", 4), (60, "n", 4), (64, "r", 4), (68, "b", 1),
     (69, "b", 1), (70, "b", 1), (71, "b", 1), (72, "c", 4), (76, "c", 4), (80, "n", 4), (84, "n", 4),
     (88, "n", 4), (92, "n", 4), (96, "n", 4), (100, "t", 4), (104, "n", 4)]
    + [(offset, "s", 36) for offset in (108, 144, 180, 216)]
    + [(252, "r", 4), (256, "b", 1), (257, "b", 1), (258, "b", 1), (259, "k", 4), (263, "b", 1),
       (264, "n", 4), (268, "n", 4), (272, "n", 4), (276, "n", 4), (280, "n", 4), (284, "k", 8),
       (292, "n", 4), (296, "n", 4), (300, "n", 4), (304, "n", 4), (308, "n", 4)])


def dump_config(path):
    side = SideFile(path)
    header = side.header
    for offset, kind, width in CONFIG_FIELDS:
        field = header[offset:offset + width]
        if kind == "n":
            value = str(word(header, offset))
        elif kind == "b":
            value = str(field[0])
        elif kind == "c":
            value = f"{field[0]},{field[1]},{field[2]}"
        elif kind == "k":
            value = ",".join(str(byte) for byte in field)
        elif kind == "s":
            value = field.hex()
        else:
            text = side.text(word(header, offset), little_endian=kind == "r")
            value = "-" if text is None else f'"{text}"'
        print(f"{offset}={value}")
    for uid, record in side.records[1:]:
        tag, payload = tagged(record)
        if tag == "CATE":
            print(f'category="{payload.decode("utf-16-be")}"')


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("annotations", "config"):
        sys.exit(__doc__)
    (list_annotations if sys.argv[1] == "annotations" else dump_config)(sys.argv[2])


if __name__ == "__main__":
    main()
