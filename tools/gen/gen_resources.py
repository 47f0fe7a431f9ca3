#!/usr/bin/env python3
"""Compiles a set of resource sources into C++ tables.

    python3 tools/gen/gen_resources.py [--check] [--source DIR --out DIR]

Without --source and --out it compiles the program's own set, resources/
into platform/res/generated/. With --check it writes nothing and fails,
naming the stale files, when an output differs from what the sources give.
Every source is optional; a missing one gives an empty table.

strings.txt     one string a line: a decimal id, a blank and the text
                (UTF-8; "\\n" is a line break). French texts sit at the English id plus 1000.
dialogs.txt     dialog ID X Y W H [STYLE|STYLE...]
                  caption "TEXT"                    (optional)
                  CLASS ID "TEXT" X Y W H [STYLE|STYLE...]
                end
                Rectangles are pixels at 96 dpi; a text "@N" stands for
                string N; controls are WS_CHILD | WS_VISIBLE and the tab
                order is their order here.
menus.txt       menu ID
                  popup [ID] "TEXT"  ...  end     (nested at will)
                  item ID "TEXT" [grayed] [checked]
                  separator
                end
accelerators.txt  table ID, then "KEY COMMAND [shift] [ctrl] [alt]" lines.
icons/N.xpm     icon N, XPM 3 of 16 by 16 pixels; icons/N@32.xpm its
                32-pixel picture, else the 16-pixel one doubled.
bitmaps/N.xpm   bitmap N, XPM 3 of any size up to 256 by 256.

Blank lines and lines starting with '#' are skipped in the text sources.
Style words are the layer's constant names (or numbers) and are written
into the tables as they stand, so the compiler checks them. The outputs are
checked in; the build never runs this script.
"""

import argparse
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
STYLE_WORD = re.compile(r"^([A-Z][A-Z0-9_]*|0x[0-9A-Fa-f]+|[0-9]+)$")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
NAMED_COLOURS = {"black": 0x000000, "white": 0xFFFFFF}
MAX_BITMAP_SIDE = 256


class SourceError(Exception):
    pass


def lines_of(path):
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.lstrip().startswith("#"):
                yield number, line.strip()


def unquote(text):
    return re.sub(r"\\(.)", r"\1", text)


def split_quoted(line, where):
    """The words before the quoted text, the text, and the words after it."""
    match = QUOTED.search(line)
    if not match:
        raise SourceError(f"{where}: expected a quoted text")
    return line[:match.start()].split(), unquote(match.group(1)), line[match.end():].split()


def number(word, where):
    try:
        return int(word, 0)
    except ValueError:
        raise SourceError(f"{where}: expected a number, not \"{word}\"") from None


def styles(words, where):
    names = [w for word in words for w in word.split("|") if w]
    for name in names:
        if not STYLE_WORD.match(name):
            raise SourceError(f"{where}: \"{name}\" is not a style")
    return names


def parse_strings(path):
    strings = {}
    for line_number, line in lines_of(path):
        head, _, text = line.partition(" ")
        if not head.isdigit() or not text:
            raise SourceError(f"{path}:{line_number}: expected an id, a blank and a text")
        if int(head) in strings:
            raise SourceError(f"{path}:{line_number}: string {head} is defined twice")
        strings[int(head)] = text.replace("\\n", "\n")
    return strings


def parse_dialogs(path):
    dialogs = []
    current = None
    for line_number, line in lines_of(path):
        where = f"{path}:{line_number}"
        words = line.split()
        if words[0] == "dialog":
            if current is not None or len(words) < 6:
                raise SourceError(f"{where}: expected \"dialog ID X Y W H [STYLES]\" after an end")
            current = {"id": number(words[1], where), "rect": [number(w, where) for w in words[2:6]],
                       "style": styles(words[6:], where), "caption": "", "controls": []}
        elif current is None:
            raise SourceError(f"{where}: expected \"dialog\"")
        elif words[0] == "end":
            dialogs.append(current)
            current = None
        elif words[0] == "caption":
            current["caption"] = split_quoted(line, where)[1]
        else:
            before, text, after = split_quoted(line, where)
            if len(before) != 2 or len(after) < 4:
                raise SourceError(f"{where}: expected \"CLASS ID \\\"TEXT\\\" X Y W H [STYLES]\"")
            current["controls"].append({"class": before[0], "id": number(before[1], where), "text": text,
                                        "rect": [number(w, where) for w in after[:4]],
                                        "style": styles(after[4:], where)})
    if current is not None:
        raise SourceError(f"{path}: dialog {current['id']} has no end")
    return sorted(dialogs, key=lambda d: d["id"])


def parse_menus(path):
    menus = []
    stack = []
    for line_number, line in lines_of(path):
        where = f"{path}:{line_number}"
        words = line.split()
        if words[0] == "menu":
            if stack or len(words) != 2:
                raise SourceError(f"{where}: expected \"menu ID\" after an end")
            menus.append({"id": number(words[1], where), "entries": []})
            stack.append(0)
        elif not stack:
            raise SourceError(f"{where}: expected \"menu\"")
        elif words[0] == "end":
            if len(stack) > 1:
                menus[-1]["entries"].append(("end", 0, "", [], len(stack) - 1))
            stack.pop()
        elif words[0] == "separator":
            menus[-1]["entries"].append(("separator", 0, "", [], len(stack)))
        elif words[0] in ("popup", "item"):
            before, text, after = split_quoted(line, where)
            if before[0] == "item" and len(before) != 2 or len(before) > 2:
                raise SourceError(f"{where}: expected \"item ID \\\"TEXT\\\"\" or \"popup [ID] \\\"TEXT\\\"\"")
            flags = []
            for word in after:
                if word not in ("grayed", "checked"):
                    raise SourceError(f"{where}: unknown flag \"{word}\"")
                flags.append(word)
            item_id = number(before[1], where) if len(before) == 2 else 0
            menus[-1]["entries"].append((before[0], item_id, text, flags, len(stack)))
            if before[0] == "popup":
                stack.append(0)
        else:
            raise SourceError(f"{where}: unknown line \"{words[0]}\"")
    if stack:
        raise SourceError(f"{path}: menu {menus[-1]['id']} has no end")
    return sorted(menus, key=lambda m: m["id"])


def parse_accelerators(path):
    tables = []
    for line_number, line in lines_of(path):
        where = f"{path}:{line_number}"
        words = line.split()
        if words[0] == "table" and len(words) == 2:
            tables.append((number(words[1], where), []))
            continue
        if not tables or len(words) < 2 or any(w not in ("shift", "ctrl", "alt") for w in words[2:]):
            raise SourceError(f"{where}: expected \"table ID\" or \"KEY COMMAND [shift] [ctrl] [alt]\"")
        tables[-1][1].append((number(words[0], where), number(words[1], where), "shift" in words[2:],
                              "ctrl" in words[2:], "alt" in words[2:]))
    return sorted(tables)


def parse_xpm(path):
    with open(path, encoding="ascii") as source:
        texts = QUOTED.findall(source.read())
    if not texts:
        raise SourceError(f"{path}: not an XPM picture")
    head = texts[0].split()
    if len(head) < 4:
        raise SourceError(f"{path}: expected \"WIDTH HEIGHT COLOURS CHARS\"")
    width, height, count, chars = (number(w, path) for w in head[:4])
    if not (0 < width <= MAX_BITMAP_SIDE and 0 < height <= MAX_BITMAP_SIDE and 0 < count <= len(ALPHABET)
            and chars >= 1 and len(texts) == 1 + count + height):
        raise SourceError(f"{path}: bad header or line count")
    colours = {}
    for entry in texts[1:1 + count]:
        key, rest = entry[:chars], entry[chars:].split()
        if len(rest) != 2 or rest[0] != "c":
            raise SourceError(f"{path}: expected \"CHARS c COLOUR\" in \"{entry}\"")
        value = rest[1]
        if value.lower() == "none":
            colours[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colours[key] = int(value[1:], 16)
        elif value.lower() in NAMED_COLOURS:
            colours[key] = NAMED_COLOURS[value.lower()]
        else:
            raise SourceError(f"{path}: unknown colour \"{value}\"")
    rows = []
    for row in texts[1 + count:]:
        if len(row) != width * chars:
            raise SourceError(f"{path}: a row of {len(row)} characters, not {width * chars}")
        cells = [row[i:i + chars] for i in range(0, len(row), chars)]
        if any(cell not in colours for cell in cells):
            raise SourceError(f"{path}: a row uses an unknown colour")
        rows.append([colours[cell] for cell in cells])
    return width, height, rows


def parse_pictures(folder, kind):
    pictures = {}
    if not os.path.isdir(folder):
        return pictures
    for name in sorted(os.listdir(folder)):
        match = re.fullmatch(r"([0-9]+)(@32)?\.xpm", name)
        if not match:
            raise SourceError(f"{folder}/{name}: expected N.xpm or N@32.xpm")
        picture_id, large = int(match.group(1)), bool(match.group(2))
        width, height, rows = parse_xpm(os.path.join(folder, name))
        if kind == "icon" and (width, height) != ((32, 32) if large else (16, 16)):
            raise SourceError(f"{folder}/{name}: an icon is {'32' if large else '16'} pixels square")
        pictures.setdefault(picture_id, {})["large" if large else "small"] = rows
    for picture_id, sizes in pictures.items():
        if "small" not in sizes:
            raise SourceError(f"{folder}/{picture_id}@32.xpm has no {picture_id}.xpm")
    return pictures


def literal(text):
    out = []
    for char in text:
        code = ord(char)
        if char in '"\\':
            out.append("\\" + char)
        elif 0x20 <= code < 0x7F:
            out.append(char)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    return 'u"' + "".join(out) + '"'


def style_expression(names, base=()):
    words = list(base) + names
    return " | ".join(words) if words else "0"


def table(type_name, name, rows):
    body = "".join(f"    {row},\n" for row in rows)
    return f"inline constexpr std::array<{type_name}, {len(rows)}> {name}{{{{\n{body}}}}};\n"


def header(what, sources):
    return (f"// {what}\n// Generated by tools/gen/gen_resources.py from {sources}; do not edit.\n")


def strings_inc(strings, source):
    rows = [f"StringResource{{{i}, {literal(strings[i])}}}" for i in sorted(strings)]
    return header("The string table, in id order.", source) + table("StringResource", "kStrings", rows)


def dialogs_inc(dialogs, source):
    items, rows = [], []
    for dialog in dialogs:
        first = len(items)
        for control in dialog["controls"]:
            x, y, w, h = control["rect"]
            items.append(f"DialogItemResource{{{literal(control['class'])}, {control['id']}, "
                         f"{literal(control['text'])}, {x}, {y}, {w}, {h}, "
                         f"{style_expression(control['style'], ('WS_CHILD', 'WS_VISIBLE'))}}}")
        x, y, w, h = dialog["rect"]
        rows.append(f"DialogResource{{{dialog['id']}, {style_expression(dialog['style'])}, "
                    f"{literal(dialog['caption'])}, {x}, {y}, {w}, {h}, {first}, {len(items) - first}}}")
    return (header("Dialog templates over a flat array of their controls, in tab order.", source) +
            table("DialogItemResource", "kDialogItems", items) + table("DialogResource", "kDialogs", rows))


def menus_inc(menus, source):
    kinds = {"item": "MenuEntryKind::kItem", "popup": "MenuEntryKind::kPopup",
             "separator": "MenuEntryKind::kSeparator", "end": "MenuEntryKind::kEnd"}
    entries, rows = [], []
    for menu in menus:
        first = len(entries)
        for kind, item_id, text, flags, _ in menu["entries"]:
            entries.append(f"MenuEntryResource{{{kinds[kind]}, {item_id}, {literal(text)}, "
                           f"{'true' if 'grayed' in flags else 'false'}, {'true' if 'checked' in flags else 'false'}}}")
        rows.append(f"MenuResource{{{menu['id']}, {first}, {len(entries) - first}}}")
    return (header("Menus: each a run of entries in order, a popup's entries closed by its end.", source) +
            table("MenuEntryResource", "kMenuEntries", entries) + table("MenuResource", "kMenus", rows))


def accelerators_inc(tables, source):
    entries, rows = [], []
    for table_id, table_entries in tables:
        rows.append(f"AcceleratorTableResource{{{table_id}, {len(entries)}, {len(table_entries)}}}")
        entries += [f"AcceleratorResource{{{k}, {c}, {str(s).lower()}, {str(t).lower()}, {str(a).lower()}}}"
                    for k, c, s, t, a in table_entries]
    return (header("Accelerator tables over a flat array of their entries.", source) +
            table("AcceleratorResource", "kAccelerators", entries) +
            table("AcceleratorTableResource", "kAcceleratorTables", rows))


def picture_rows(rows, palette):
    """Rows of alphabet characters indexing the palette, which grows."""
    out = []
    for row in rows:
        text = ""
        for colour in row:
            value = 0 if colour is None else 0xFF000000 | colour
            if value not in palette:
                palette.append(value)
            index = palette.index(value)
            if index >= len(ALPHABET):
                raise SourceError("a picture of more than 64 colours")
            text += ALPHABET[index]
        out.append(text)
    return out


def pictures_inc(pictures, kind, source):
    images, rows, pixel_lines = [], [], []
    for picture_id in sorted(pictures):
        sizes = []
        for size in ("small", "large"):
            if size not in pictures[picture_id]:
                continue
            palette = []
            lines = picture_rows(pictures[picture_id][size], palette)
            height, width = len(lines), len(lines[0])
            name = f"k{kind.capitalize()}{picture_id}{'Large' if size == 'large' else ''}"
            pixel_lines.append(f"inline constexpr uint32_t {name}Palette[] = {{" +
                               ", ".join(f"0x{c:08X}" for c in palette) + "};")
            pixel_lines.append(f"inline constexpr const char* {name}Pixels =\n" +
                               "\n".join(f'    "{line}"' for line in lines) + ";")
            sizes.append(f"PictureResource{{{width}, {height}, {name}Palette, {len(palette)}, {name}Pixels}}")
        large = sizes[1] if len(sizes) > 1 else "PictureResource{}"
        images.append(f"{{{picture_id}, {sizes[0]}" + (f", {large}" if kind == "icon" else "") + "}")
    type_name = "IconResource" if kind == "icon" else "BitmapResource"
    text = header(f"The {kind}s: pixels index the picture's palette of 0xAARRGGBB colours by the characters "
                  f"{ALPHABET[:3]}...{ALPHABET[-2:]}.", source)
    text += "\n".join(pixel_lines) + ("\n" if pixel_lines else "")
    rows = [f"{type_name}{image}" for image in images]
    return text + table(type_name, f"k{kind.capitalize()}s", rows)


def build(source, out_dir):
    rel = os.path.relpath(source, ROOT)
    def path(name):
        return os.path.join(source, name)
    return {
        "Strings.inc": strings_inc(parse_strings(path("strings.txt")), f"{rel}/strings.txt"),
        "Dialogs.inc": dialogs_inc(parse_dialogs(path("dialogs.txt")), f"{rel}/dialogs.txt"),
        "Menus.inc": menus_inc(parse_menus(path("menus.txt")), f"{rel}/menus.txt"),
        "Accelerators.inc": accelerators_inc(parse_accelerators(path("accelerators.txt")),
                                             f"{rel}/accelerators.txt"),
        "Icons.inc": pictures_inc(parse_pictures(path("icons"), "icon"), "icon", f"{rel}/icons"),
        "Bitmaps.inc": pictures_inc(parse_pictures(path("bitmaps"), "bitmap"), "bitmap", f"{rel}/bitmaps"),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--source", default=os.path.join(ROOT, "resources"))
    parser.add_argument("--out", default=os.path.join(ROOT, "platform", "res", "generated"))
    args = parser.parse_args()
    try:
        outputs = build(os.path.abspath(args.source), args.out)
    except SourceError as error:
        sys.exit(str(error))
    stale = []
    for name, text in outputs.items():
        target = os.path.join(args.out, name)
        if args.check:
            try:
                with open(target, encoding="ascii", newline="\n") as existing:
                    if existing.read() == text:
                        continue
            except OSError:
                pass
            stale.append(target)
        else:
            os.makedirs(args.out, exist_ok=True)
            with open(target, "w", encoding="ascii", newline="\n") as out:
                out.write(text)
    if stale:
        sys.exit("out of date (run tools/gen/gen_resources.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
