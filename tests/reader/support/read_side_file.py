#!/usr/bin/env python3
"""Reads a book's side file (a Palm database of type BPAR, creator XELO) on
its own, from the file format alone, and prints its bookmarks as
    GROUP START END POSITION SECOND KIND FLAGS TEXT
(TEXT: the UTF-16 text of the DATA record named at offset 28, CR and LF as
\\r and \\n, "-" when none), then for each sketch (flags 8) the ADQM block
named at offset 36:
    sketch START END colour=0xWORD transparent=T strokes=N points=M bytes=B
and the partner id (offset 40) and the link URL (offset 48) of a bookmark
that has them:
    link START partner=START-OF-PARTNER url=URL
"""
import struct
import sys

NONE = 0xFFFFFFFF


def records(data):
    if len(data) < 78:
        raise ValueError("too short for a database header")
    kind, creator = data[60:64], data[64:68]
    if kind != b"BPAR" or creator != b"XELO":
        raise ValueError("not a side file: %r %r" % (kind, creator))
    (count,) = struct.unpack(">H", data[76:78])
    entries = []
    for i in range(count):
        at = 78 + 8 * i
        offset, attributes, uid_hi, uid_lo = struct.unpack(">IBBH", data[at:at + 8])
        entries.append((offset, (uid_hi << 16) | uid_lo))
    result = []
    for i, (offset, uid) in enumerate(entries):
        end = entries[i + 1][0] if i + 1 < len(entries) else len(data)
        result.append((uid, data[offset:end]))
    return result


def tagged(payload):
    tag = payload[0:4].decode("latin-1")
    (length,) = struct.unpack(">I", payload[4:8])
    return tag, payload[8:8 + length]


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    by_uid = {}
    order = []
    for uid, raw in records(data):
        tag, body = tagged(raw)
        by_uid[uid] = (tag, body)
        order.append(uid)

    def data_record(word):
        if word == NONE or word not in by_uid or by_uid[word][0] != "DATA":
            return None
        return by_uid[word][1]

    def text(word):
        body = data_record(word)
        if body is None:
            return None
        return body.decode("utf-16-be")

    marks = []
    for uid in order:
        tag, body = by_uid[uid]
        if tag != "BKMK":
            continue
        words = struct.unpack(">13I", body[:52])
        marks.append((uid, words))
    first = [m for m in marks if not m[1][5] & 64]
    second = [m for m in marks if m[1][5] & 64]
    starts = {uid: words[0] for uid, words in marks}
    for group, items in ((1, first), (2, second)):
        for uid, w in items:
            note = text(w[7])
            shown = "-" if note is None else note.replace("\r", "\\r").replace("\n", "\\n")
            print(group, w[0], w[1], w[2], w[3], w[4], w[5], shown)
    for uid, w in first + second:
        if w[5] == 8:
            block = data_record(w[9]) or b""
            if len(block) >= 36 and block[0:4] == b"ADQM":
                n = struct.unpack(">I", block[28:32])[0]
                m = struct.unpack(">I", block[32 + 16 * n:36 + 16 * n])[0]
                transparent = struct.unpack(">I", block[24:28])[0]
                print("sketch %d %d colour=0x%08X transparent=%d strokes=%d points=%d bytes=%d"
                      % (w[0], w[1], w[4], transparent, n, m, len(block)))
        if w[10] != NONE:
            url = text(w[12])
            print("link %d partner=%s url=%s" % (w[0], starts.get(w[10], "?"), url if url is not None else "-"))


if __name__ == "__main__":
    main(sys.argv[1])
