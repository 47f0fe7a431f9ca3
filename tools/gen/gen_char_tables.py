#!/usr/bin/env python3
"""Writes the character data tables of the core library under core/encoding/generated/.

Every table comes from the Unicode character database (Debian's unicode-data,
/usr/share/unicode/UnicodeData.txt) and Windows-1252 as Python knows it. The
output is checked in; the build never runs this script. Run it again after
changing a rule here:

    python3 tools/gen/gen_char_tables.py [--unicode-data FILE] [--out DIR]

Tables written:
  LatinFallbackTable.inc   {key, byte} rows: characters from U+0100 up whose
                           canonical decomposition starts with a Latin-1
                           character, mapped to that character.
  CharacterTable.inc       256 rows {flags, lower, upper, base} of the Latin
                           space (Latin-1 with 0x80-0x9F read as Windows-1252).
  SearchFoldingTables.inc  search folding below U+0300, of U+3000-U+30FF and
                           of U+FF00-U+FF9F.
  HangulFoldingTables.inc  search folding of Hangul jamo, compatibility jamo
                           and the per-initial offsets of the syllables.
  KanaVowelTables.inc      the vowel of each kana, as an offset from U+3000.
"""

import argparse
import os
import re
import sys

DEFAULT_UNICODE_DATA = "/usr/share/unicode/UnicodeData.txt"

# Subclass numbers: the Unicode general categories in this system's order.
SUBCLASS = {
    "Lu": 0, "Ll": 1, "Lt": 2, "Lm": 3, "Lo": 4, "Mn": 5, "Nd": 6, "Nl": 7,
    "No": 8, "Zs": 9, "Zl": 10, "Zp": 11, "Cc": 12, "Cf": 13, "Cs": 14,
    "Co": 15, "Cn": 16, "Mc": 17, "Me": 18, "Pc": 19, "Pd": 20, "Ps": 21,
    "Pe": 22, "Pi": 23, "Pf": 24, "Po": 25, "Sm": 26, "Sc": 27, "Sk": 28,
    "So": 29,
}

CLASS_OTHER, CLASS_CONSONANT, CLASS_VOWEL, CLASS_PUNCTUATION, CLASS_SPACE = range(5)

# Categories of the Latin space that the reader's table keeps from the older
# character database it was built on, where today's data differs.
LATIN_SPACE_CATEGORY = {
    0x85: "Ps",  # horizontal ellipsis
    0x88: "Sk",  # modifier circumflex, a spacing accent like 0x98
    0xA7: "So",  # section sign
    0xAA: "Ll",  # feminine ordinal
    0xAD: "Pd",  # soft hyphen
    0xB6: "So",  # pilcrow
    0xBA: "Ll",  # masculine ordinal
}

MICRO_SIGN = 0xB5
LIGATURES = {0xC6, 0xE6, 0x152, 0x153, 0xDF}  # folded only after splitting
VOWEL_LIGATURES = {0xC6, 0xE6, 0x152, 0x153, 0xD8, 0xF8}

# Letters below U+0300 whose names do not end in a plain Latin letter.
LETTER_WORDS = {
    "ALPHA": "a", "SCHWA": "e", "EPSILON": "e", "GAMMA": "g", "IOTA": "i",
    "UPSILON": "u", "ESH": "s", "EZH": "z", "ENG": "n", "ETH": "d",
    "THORN": "t", "PHI": "f", "OMEGA": "o", "KRA": "k", "YR": "r",
    "WYNN": "w", "YOGH": "g", "OI": "o", "OU": "o", "HV": "h", "DZ": "d",
    "LJ": "l", "NJ": "n", "DB": "d", "QP": "q", "IJ": "i", "TC": "t",
    "TS": "t", "LS": "l", "LZ": "l", "AE": "a", "OE": "o", "AA": "a",
    "AO": "a", "AU": "a", "AV": "a", "AY": "a", "VY": "v", "LEZH": "l", "HENG": "h",
}
NAME_SHAPE_WORDS = {
    "SMALL", "CAPITAL", "TURNED", "REVERSED", "INVERTED", "SCRIPT", "CLOSED",
    "BARRED", "DOTLESS", "LONG", "SIDEWAYS", "OPEN", "SQUAT", "STRETCHED",
}
LAST_PHONETIC_LETTER = 0x2A0  # the IPA letters up to this one fold to Latin

LIGATURE_CODE_FOLDS = {1: "o", 2: "o", 3: "a", 4: "a", 5: "s"}

# The prolonged sound mark after a kana is resolved to a placeholder that
# remembers the vowel: half-width ones below U+0020, full-width ones on
# codes of the hiragana block that the reader reserves.
HIRAGANA_VOWELS = [0x3042, 0x3044, 0x3046, 0x3048, 0x304A]  # a i u e o
HALF_WIDTH_PLACEHOLDERS = [0x10, 0x11, 0x12, 0x13, 0x14]
FULL_WIDTH_PLACEHOLDERS = [0x3095, 0x3096, 0x3097, 0x3098, 0x309F]
SMALL_KATAKANA_FOLDS = {0x30F4: 0x3046, 0x30F5: 0x304B, 0x30F6: 0x3051,
                        0x30F7: 0x308F, 0x30F8: 0x3090, 0x30F9: 0x3091,
                        0x30FA: 0x3092}

HANGUL_SYLLABLE_FIRST = 0xAC00
HANGUL_SYLLABLE_LAST = 0xD7A3
HANGUL_SYLLABLES_PER_INITIAL = 21 * 28
HANGUL_INITIALS = ["KIYEOK", "SSANGKIYEOK", "NIEUN", "TIKEUT", "SSANGTIKEUT",
                   "RIEUL", "MIEUM", "PIEUP", "SSANGPIEUP", "SIOS",
                   "SSANGSIOS", "IEUNG", "CIEUC", "SSANGCIEUC", "CHIEUCH",
                   "KHIEUKH", "THIEUTH", "PHIEUPH", "HIEUH"]
# Room left before the syllables of each initial: the initial jamo folds to
# the first code of its room, the syllables follow two codes later.
HANGUL_INITIAL_OFFSETS = [0, 2, 8, 20] + [20 + 8 * step for step in range(1, 16)]
# Vowels alone fold by their first simple vowel, finals alone after them.
HANGUL_VOWEL_GROUPS = ["A", "YA", "EO", "YEO", "O", "YO", "U", "YU", "EU", "I"]
HANGUL_VOWEL_GROUP_OF = {"AE": "A", "YAE": "YA", "E": "EO", "YE": "YEO",
                         "WA": "O", "WAE": "O", "OE": "O", "WEO": "U",
                         "WE": "U", "WI": "U", "YI": "EU"}
HANGUL_ORPHAN_FIRST = 0xD84C
HANGUL_FINAL_SINGLE = HANGUL_ORPHAN_FIRST + len(HANGUL_VOWEL_GROUPS)
HANGUL_FINAL_CLUSTER = HANGUL_FINAL_SINGLE + 1


class Char:
    def __init__(self, fields):
        self.code = int(fields[0], 16)
        self.name = fields[1]
        self.category = fields[2]
        self.decomposition = fields[5]
        self.upper = int(fields[12], 16) if fields[12] else None
        self.lower = int(fields[13], 16) if fields[13] else None

    def canonical_decomposition(self):
        if not self.decomposition or self.decomposition.startswith("<"):
            return None
        return [int(part, 16) for part in self.decomposition.split()]

    def compatibility_decomposition(self):
        if not self.decomposition.startswith("<"):
            return None
        return [int(part, 16) for part in self.decomposition.split(">", 1)[1].split()]


def load_unicode_data(path):
    chars = {}
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.rstrip("\n").split(";")
            char = Char(fields)
            chars[char.code] = char
    return chars


def windows_1252_char(byte):
    """The code point a Latin-space value stands for, or None when undefined."""
    if byte < 0x80 or byte >= 0xA0:
        return byte
    try:
        return ord(bytes([byte]).decode("cp1252"))
    except UnicodeDecodeError:
        return None


def latin_space_value(code):
    """The Latin-space value of a code point, or None when it has none."""
    if code < 0x80 or 0xA0 <= code <= 0xFF:
        return code
    try:
        return chr(code).encode("cp1252")[0]
    except UnicodeEncodeError:
        return None


def first_latin1_in_decomposition(chars, code):
    """Follows the first characters of canonical decompositions until one is
    Latin-1; None when the chain ends first."""
    char = chars.get(code)
    while char is not None:
        parts = char.canonical_decomposition()
        if not parts:
            return None
        if parts[0] < 0x100:
            return parts[0]
        char = chars.get(parts[0])
    return None


def full_canonical_base(chars, code):
    """The first character of the full canonical decomposition."""
    while True:
        char = chars.get(code)
        parts = char.canonical_decomposition() if char else None
        if not parts:
            return code
        code = parts[0]


# --- Latin fallback ---------------------------------------------------------

def latin_fallback_rows(chars):
    rows = []
    for code in sorted(chars):
        if code < 0x100 or code > 0xFFFF:
            continue
        latin = first_latin1_in_decomposition(chars, code)
        if latin is not None:
            rows.append((code, latin))
    return rows


# --- The 256-row character table -----------------------------------------------

def is_latin_letter(char):
    return char.category.startswith("L") and char.name.startswith("LATIN ")


def case_partner(chars, char, code, partner):
    """A case form as a Latin-space value; forms outside the Latin space are
    dropped, except the micro sign's Greek capital."""
    if partner is None:
        return code
    value = latin_space_value(partner)
    if value is not None:
        return value
    return partner if char.code == MICRO_SIGN else code


def base_letter(chars, char, code):
    if not char.category.startswith("L"):
        return code
    base = full_canonical_base(chars, char.code)
    if base == char.code:
        parts = char.compatibility_decomposition()
        if parts and len(parts) == 1 and char.decomposition.startswith("<compat>"):
            base = parts[0]
    if base == char.code:
        return code
    value = latin_space_value(base)
    return value if value is not None else base


def character_class(chars, char, category):
    subclass = SUBCLASS[category]
    if category == "Zs":
        return CLASS_SPACE
    if 19 <= subclass <= 25:
        return CLASS_PUNCTUATION
    if is_latin_letter(char):
        base = chr(full_canonical_base(chars, char.code)).upper()
        if base in "AEIOUY" or char.code in VOWEL_LIGATURES:
            return CLASS_VOWEL
        return CLASS_CONSONANT
    return CLASS_OTHER


def character_table_rows(chars):
    rows = []
    for value in range(256):
        code = windows_1252_char(value)
        char = chars.get(code) if code is not None else None
        if char is None or char.category == "Cc":
            rows.append((SUBCLASS["Cc"] << 3, value, value, value))
            continue
        category = LATIN_SPACE_CATEGORY.get(value, char.category)
        flags = character_class(chars, char, category) | (SUBCLASS[category] << 3)
        lower = case_partner(chars, char, value, char.lower)
        upper = case_partner(chars, char, value, char.upper)
        rows.append((flags, lower, upper, base_letter(chars, char, value)))
    return rows


# --- Search folding -------------------------------------------------------------

def letter_from_name(name):
    """The Latin letter a letter's name is built on, e.g. 'LATIN SMALL LETTER
    TURNED A' -> 'a'; None when the name gives none."""
    match = re.match(r"LATIN (?:CAPITAL |SMALL )?(?:LETTER|LIGATURE) (.*)", name)
    if not match:
        return None
    words = match.group(1).split(" WITH ")[0].split()
    while words and words[0] in NAME_SHAPE_WORDS and len(words) > 1:
        words = words[1:]
    if not words:
        return None
    word = words[0]
    if len(word) == 1 and word.isalpha():
        return word.lower()
    return LETTER_WORDS.get(word)


def fold_letter(chars, char):
    if char.code in LIGATURES:
        return 0
    base = full_canonical_base(chars, char.code)
    if base < 0x80 and chr(base).isalpha():
        return ord(chr(base).lower())
    if not char.name.startswith("LATIN "):
        return 0
    parts = char.compatibility_decomposition()
    if parts and char.decomposition.startswith("<compat>") and parts[0] < 0x80 and chr(parts[0]).isalpha():
        return ord(chr(parts[0]).lower())
    letter = letter_from_name(chars[base].name) or letter_from_name(char.name)
    return ord(letter) if letter else 0


def fold_below_combining(chars):
    table = [0] * 0x300
    for code in range(0x300):
        char = chars.get(code)
        if char is None:
            continue
        if char.category == "Nd":
            table[code] = code
        elif char.category == "Zs":
            table[code] = 0x20
        elif char.category.startswith("L") and code <= LAST_PHONETIC_LETTER:
            table[code] = fold_letter(chars, char)
    table[0xB2], table[0xB3], table[0xB9] = ord("2"), ord("3"), ord("1")
    table[MICRO_SIGN] = ord("m")
    for ligature_code, letter in LIGATURE_CODE_FOLDS.items():
        table[ligature_code] = ord(letter)
    for placeholder, vowel in zip(HALF_WIDTH_PLACEHOLDERS, HIRAGANA_VOWELS):
        table[placeholder] = vowel
    return table


def hiragana_of_katakana(code):
    if 0x30A1 <= code <= 0x30F3:
        return code - 0x60
    return SMALL_KATAKANA_FOLDS.get(code, 0)


def fold_kana_block(chars):
    table = [0] * 0x100
    table[0] = 0x20  # ideographic space
    for code in range(0x3041, 0x3097):
        if code in chars:
            table[code - 0x3000] = code
    for placeholder, vowel in zip(FULL_WIDTH_PLACEHOLDERS, HIRAGANA_VOWELS):
        table[placeholder - 0x3000] = vowel
    for code in range(0x30A1, 0x30FB):
        table[code - 0x3000] = hiragana_of_katakana(code)
    return table


def fold_full_width(chars):
    table = [0] * 0xA0
    for code in range(0xFF00, 0xFFA0):
        char = chars.get(code)
        if char is None:
            continue
        parts = char.compatibility_decomposition() or []
        target = parts[0] if len(parts) == 1 else None
        if target is None:
            continue
        if char.category == "Nd":
            table[code - 0xFF00] = target
        elif char.category in ("Lu", "Ll") and target < 0x80:
            table[code - 0xFF00] = ord(chr(target).lower())
        elif char.category == "Lo" and 0x30A1 <= target <= 0x30FA:
            table[code - 0xFF00] = hiragana_of_katakana(target)
    return table


# --- Hangul folding ---------------------------------------------------------

def hangul_initial_fold(index):
    return HANGUL_SYLLABLE_FIRST + index * HANGUL_SYLLABLES_PER_INITIAL + HANGUL_INITIAL_OFFSETS[index]


def hangul_jamo_fold(char):
    match = re.match(r"HANGUL (CHOSEONG|JUNGSEONG|JONGSEONG) (.*)", char.name)
    if not match or match.group(2) == "FILLER":
        return 0
    kind, rest = match.groups()
    parts = rest.split("-")
    if kind == "CHOSEONG":
        first = parts[0]
        if first in HANGUL_INITIALS:
            return hangul_initial_fold(HANGUL_INITIALS.index(first))
        # Old initials fold with the modern consonant they start with.
        for index, modern in enumerate(HANGUL_INITIALS):
            if first.endswith(modern):
                return hangul_initial_fold(index)
        return HANGUL_FINAL_SINGLE
    if kind == "JUNGSEONG":
        group = HANGUL_VOWEL_GROUP_OF.get(parts[0], parts[0])
        if group in HANGUL_VOWEL_GROUPS:
            return HANGUL_ORPHAN_FIRST + HANGUL_VOWEL_GROUPS.index(group)
        return HANGUL_ORPHAN_FIRST + len(HANGUL_VOWEL_GROUPS) - 1
    single = len(parts) == 1 and parts[0] in HANGUL_INITIALS
    return HANGUL_FINAL_SINGLE if single else HANGUL_FINAL_CLUSTER


def fold_hangul_jamo(chars):
    return [hangul_jamo_fold(chars[code]) if code in chars else 0 for code in range(0x1100, 0x11FA)]


def fold_hangul_compatibility(chars, jamo):
    table = []
    for code in range(0x3131, 0x318F):
        char = chars.get(code)
        parts = char.compatibility_decomposition() if char else None
        folded = 0
        if parts and len(parts) == 1 and 0x1100 <= parts[0] <= 0x11F9:
            folded = jamo[parts[0] - 0x1100]
        table.append(folded)
    return table


# --- Kana vowels ----------------------------------------------------------

def kana_vowel(char):
    match = re.match(r"(?:HIRAGANA|KATAKANA|HALFWIDTH KATAKANA) LETTER (?:SMALL )?([A-Z]+)$", char.name)
    if not match or match.group(1) == "N":
        return 0
    vowel = match.group(1)[-1]
    index = "AIUEO".find(vowel)
    return HIRAGANA_VOWELS[index] - 0x3000 if index >= 0 else 0


def kana_vowel_table(chars, first, last):
    table = []
    for code in range(first, last + 1):
        char = chars.get(code)
        table.append(kana_vowel(char) if char else 0)
    for placeholder, vowel in zip(FULL_WIDTH_PLACEHOLDERS, HIRAGANA_VOWELS):
        if first <= placeholder <= last:
            table[placeholder - first] = vowel - 0x3000
    return table


# --- Output -----------------------------------------------------------------

def header(description):
    return ("// Generated by tools/gen/gen_char_tables.py from the Unicode character\n"
            "// database; do not edit. " + description + "\n")


def format_values(values, per_line, width):
    lines = []
    for start in range(0, len(values), per_line):
        chunk = values[start:start + per_line]
        lines.append(" ".join(f"0x{value:0{width}X}," for value in chunk))
    return "\n".join(lines) + "\n"


def format_array(name, ctype, values, per_line=12, width=4):
    return (f"inline constexpr {ctype} {name}[{len(values)}] = {{\n"
            + format_values(values, per_line, width) + "};\n")


def write_file(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def write_latin_fallback(directory, rows):
    body = header(f"{len(rows)} rows {{key, byte}}, sorted by key.")
    for start in range(0, len(rows), 6):
        chunk = rows[start:start + 6]
        body += " ".join(f"{{0x{code:04X}, 0x{byte:02X}}}," for code, byte in chunk) + "\n"
    write_file(directory, "LatinFallbackTable.inc", body)


def write_character_table(directory, rows):
    body = header("256 rows {flags, lower, upper, base} of the Latin space.")
    for value, (flags, lower, upper, base) in enumerate(rows):
        body += f"{{0x{flags:02X}, 0x{lower:04X}, 0x{upper:04X}, 0x{base:04X}}},"
        body += "\n" if value % 4 == 3 else " "
    write_file(directory, "CharacterTable.inc", body)


def write_search_folding(directory, chars):
    body = header("Search folding; 0 drops the character.") + "\n"
    body += format_array("kFoldBelowCombining", "uint16_t", fold_below_combining(chars))
    body += format_array("kFoldKanaBlock", "uint16_t", fold_kana_block(chars))
    body += format_array("kFoldFullWidth", "uint16_t", fold_full_width(chars))
    write_file(directory, "SearchFoldingTables.inc", body)


def write_hangul_folding(directory, chars):
    jamo = fold_hangul_jamo(chars)
    body = header("Hangul search folding: one ordering space of syllable codes.") + "\n"
    body += f"inline constexpr char16_t kHangulSyllableFirst = 0x{HANGUL_SYLLABLE_FIRST:04X};\n"
    body += f"inline constexpr char16_t kHangulSyllableLast = 0x{HANGUL_SYLLABLE_LAST:04X};\n"
    body += f"inline constexpr int kHangulSyllablesPerInitial = {HANGUL_SYLLABLES_PER_INITIAL};\n"
    body += format_array("kHangulInitialOffsets", "uint8_t", HANGUL_INITIAL_OFFSETS, 19, 2)
    body += format_array("kFoldHangulJamo", "uint16_t", jamo)
    body += format_array("kFoldHangulCompatibility", "uint16_t", fold_hangul_compatibility(chars, jamo))
    write_file(directory, "HangulFoldingTables.inc", body)


def write_kana_vowels(directory, chars):
    body = header("The vowel of each kana as an offset from U+3000; 0 for none.") + "\n"
    body += format_array("kKanaVowels", "uint8_t", kana_vowel_table(chars, 0x3041, 0x30FA), 16, 2)
    body += format_array("kHalfWidthKanaVowels", "uint8_t", kana_vowel_table(chars, 0xFF66, 0xFF9D), 16, 2)
    write_file(directory, "KanaVowelTables.inc", body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unicode-data", default=DEFAULT_UNICODE_DATA)
    parser.add_argument("--out", default=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "core", "encoding", "generated")))
    args = parser.parse_args()
    if not os.path.exists(args.unicode_data):
        sys.exit(f"{args.unicode_data} is missing: install the unicode-data package")
    chars = load_unicode_data(args.unicode_data)
    os.makedirs(args.out, exist_ok=True)
    fallback = latin_fallback_rows(chars)
    write_latin_fallback(args.out, fallback)
    write_character_table(args.out, character_table_rows(chars))
    write_search_folding(args.out, chars)
    write_hangul_folding(args.out, chars)
    write_kana_vowels(args.out, chars)
    print(f"wrote {args.out}: {len(fallback)} Latin fallback rows")


if __name__ == "__main__":
    main()
