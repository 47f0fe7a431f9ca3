r"""Keyword lookup trees: ternary search trees of 10-byte nodes.

A definition file (.kw) names one vocabulary:

    tree AttributeKeyword        # the enum, Lookup<name> and Get<name>Tree
    case insensitive             # or: case sensitive
    output header                # optional: one header with inline data
    1 BLACK
    42 APPLICATION/X-WWW-FORM-URLENCODED
    42 X-WWW-FORM-URLENCODED XWwwFormUrlencoded   # optional constant name

Each name line holds the code, the name and optionally the constant's name.
The generator writes the tree data and an enum of the codes. Optional lines:

    enum ScriptNameCode          # the enum's name, when it differs from the tree's
    column CodePoint             # a number per code: Get<tree><column>(code)
    text-column Replacement      # up to 4 characters per code: Get<tree><column>(code)
    name-table 322               # the names back to back with a table of start
                                 # offsets for codes 0..321: Get<tree>Text(code)
    8 quot CodePoint=0x22        # column values follow the name as Column=value
    180 hellip Replacement="..." # a text value is quoted; \xHH for a space, '"', '\\'
    74 Remove                    # a code may have several spellings; in the name
    74 remove -                  # table they are written together in file order;
                                 # "-" as the constant's name makes no constant

A name table needs every code below its size to have at most one run of
spellings; codes without a name are empty entries, and the entries after the
last name have the offset 0, so they read as empty too.

Node layout: character, pad, then forward distances (in nodes) to the lower
and equal children, the backward distance to the higher child, and the value
of the name that ends at the node. Because the higher child lies before its
parent, the root (the first node) is the largest first character and every
subtree is laid out as [higher] node [lower] [equal].
"""

import os
import re

from emit import GeneratorError, banner, definition_lines, include_line

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval",
    "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
    "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
    "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
    "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
    "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
    "wchar_t", "while", "xor", "xor_eq", "None",
}

MAX_DISTANCE = 0xFFFF


class Definition:
    def __init__(self, path):
        self.path = path
        self.tree = None
        self.fold_case = None
        self.header_only = False
        self.enum = None
        self.columns = []  # column names in declaration order
        self.text_columns = []  # text column names in declaration order
        self.name_table = None  # table size, when a name table is wanted
        self.names = []  # (code, name, identifier or None, line)
        self.values = {}  # (column, code) -> value


def derive_identifier(name, fold_case):
    """The enum constant for a name: the name itself when it is a usable
    identifier of a case-sensitive vocabulary, else its words in PascalCase."""
    if not fold_case and re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name) and name not in CPP_KEYWORDS:
        return name
    words = [w for w in re.split(r"[^A-Za-z0-9]+", name) if w]
    ident = "".join(w[:1].upper() + (w[1:].lower() if fold_case or w.isupper() else w[1:]) for w in words)
    if not ident or ident[0].isdigit():
        ident = "K" + ident
    return ident


def parse(path):
    definition = Definition(path)
    for number, line in definition_lines(path):
        fields = line.split()
        if fields[0] == "tree":
            if len(fields) != 2 or not re.fullmatch(r"[A-Z][A-Za-z0-9]*", fields[1]):
                raise GeneratorError(path, number, "expected: tree PascalCaseName")
            definition.tree = fields[1]
        elif fields[0] == "case":
            if len(fields) != 2 or fields[1] not in ("sensitive", "insensitive"):
                raise GeneratorError(path, number, "expected: case sensitive|insensitive")
            definition.fold_case = fields[1] == "insensitive"
        elif fields[0] == "output":
            if fields[1:] != ["header"]:
                raise GeneratorError(path, number, "expected: output header")
            definition.header_only = True
        elif fields[0] == "enum":
            if len(fields) != 2 or not re.fullmatch(r"[A-Z][A-Za-z0-9]*", fields[1]):
                raise GeneratorError(path, number, "expected: enum PascalCaseName")
            definition.enum = fields[1]
        elif fields[0] == "column":
            if len(fields) != 2 or not re.fullmatch(r"[A-Z][A-Za-z0-9]*", fields[1]):
                raise GeneratorError(path, number, "expected: column PascalCaseName")
            if definition.names:
                raise GeneratorError(path, number, "columns must be declared before the names")
            definition.columns.append(fields[1])
        elif fields[0] == "text-column":
            if len(fields) != 2 or not re.fullmatch(r"[A-Z][A-Za-z0-9]*", fields[1]):
                raise GeneratorError(path, number, "expected: text-column PascalCaseName")
            if definition.names:
                raise GeneratorError(path, number, "columns must be declared before the names")
            definition.text_columns.append(fields[1])
        elif fields[0] == "name-table":
            if len(fields) != 2 or not fields[1].isdigit() or not 1 <= int(fields[1]) <= 0x10000:
                raise GeneratorError(path, number, "expected: name-table SIZE")
            definition.name_table = int(fields[1])
        elif fields[0].isdigit():
            parse_name(definition, number, fields)
        else:
            raise GeneratorError(path, number, f"unknown line: {line}")
    if definition.tree is None or definition.fold_case is None:
        raise GeneratorError(path, 0, "a definition needs a tree line and a case line")
    if not definition.names:
        raise GeneratorError(path, 0, "a definition needs at least one name")
    check_unique(definition)
    check_name_table(definition)
    return definition


def parse_name(definition, number, fields):
    path = definition.path
    values = [f for f in fields[2:] if "=" in f]
    rest = [f for f in fields[2:] if "=" not in f]
    if len(rest) > 1 or fields[2:] != rest + values:
        raise GeneratorError(path, number, "expected: CODE NAME [IDENTIFIER] [Column=value...]")
    if definition.fold_case is None:
        raise GeneratorError(path, number, "the case line must come before the names")
    code = int(fields[0])
    name = fields[1]
    if not 1 <= code <= 0xFFFF:
        raise GeneratorError(path, number, f"code {code} is outside 1..65535")
    if any(ord(c) > 0xFF for c in name):
        raise GeneratorError(path, number, f"{name}: only characters up to U+00FF can be stored")
    if definition.fold_case:
        name = name.upper()
    ident = rest[0] if rest else derive_identifier(name, definition.fold_case)
    if ident == "-":
        ident = None
    elif not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", ident) or ident in CPP_KEYWORDS:
        raise GeneratorError(path, number, f"{ident} is not a usable constant name")
    given = {}
    for field in values:
        column, text = field.split("=", 1)
        if column in definition.text_columns:
            given[column] = parse_text_value(path, number, text)
            continue
        if column not in definition.columns:
            raise GeneratorError(path, number, f"unknown column {column}")
        try:
            value = int(text, 0)
        except ValueError:
            raise GeneratorError(path, number, f"{text} is not a number") from None
        if not 0 <= value <= 0xFFFFFFFF:
            raise GeneratorError(path, number, f"{column} value {text} is outside 32 bits")
        given[column] = value
    for column in definition.columns + definition.text_columns:
        if column not in given:
            raise GeneratorError(path, number, f"no value for column {column}")
        known = definition.values.get((column, code))
        if known is not None and known != given[column]:
            raise GeneratorError(path, number, f"code {code} has another {column} on an earlier line")
        definition.values[(column, code)] = given[column]
    definition.names.append((code, name, ident, number))


MAX_TEXT_VALUE = 4


def parse_text_value(path, number, text):
    """A quoted text of at most MAX_TEXT_VALUE characters; \\xHH stands for
    the character HH (a space, a quote or a backslash)."""
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise GeneratorError(path, number, f"{text} is not a quoted text")
    body = text[1:-1]
    value = ""
    at = 0
    while at < len(body):
        if body[at] == "\\":
            digits = body[at + 2:at + 4]
            if body[at + 1:at + 2] != "x" or not re.fullmatch(r"[0-9A-Fa-f]{2}", digits):
                raise GeneratorError(path, number, f"{text}: write a backslash as \\x5C")
            value += chr(int(digits, 16))
            at += 4
        elif body[at] == '"':
            raise GeneratorError(path, number, f"{text}: write a quote as \\x22")
        else:
            value += body[at]
            at += 1
    if len(value) > MAX_TEXT_VALUE:
        raise GeneratorError(path, number, f"{text} holds more than {MAX_TEXT_VALUE} characters")
    return value


def check_name_table(definition):
    if definition.name_table is None:
        return
    for code, _, _, line in definition.names:
        if code >= definition.name_table:
            raise GeneratorError(definition.path, line, f"code {code} is outside the name table")
    seen = []
    for code, _, _, line in definition.names:
        if seen and seen[-1] == code:
            continue
        if code in seen:
            raise GeneratorError(definition.path, line, f"the spellings of code {code} must stand together")
        seen.append(code)


def check_unique(definition):
    seen_names = {}
    seen_idents = {}
    for code, name, ident, line in definition.names:
        if name in seen_names:
            raise GeneratorError(definition.path, line, f"{name} is already defined on line {seen_names[name]}")
        seen_names[name] = line
        if ident is None:
            continue
        if ident in seen_idents:
            raise GeneratorError(definition.path, line,
                                 f"constant {ident} is already used on line {seen_idents[ident]}; "
                                 "give this name its own constant name")
        seen_idents[ident] = line


class Node:
    __slots__ = ("char", "lower", "equal", "higher", "value", "index")

    def __init__(self, char):
        self.char = char
        self.lower = self.equal = self.higher = None
        self.value = 0
        self.index = -1


def build(entries, depth, is_root):
    """entries: sorted (bytes, value) whose length exceeds depth."""
    if not entries:
        return None
    chars = sorted({e[0][depth] for e in entries})
    if is_root:
        pivot = chars[-1]
    else:
        # The character that splits the names most evenly keeps paths short.
        counts = {c: sum(1 for e in entries if e[0][depth] == c) for c in chars}
        total = len(entries)
        running = 0
        pivot = chars[-1]
        for c in chars:
            running += counts[c]
            if running * 2 >= total:
                pivot = c
                break
    node = Node(pivot)
    same = [e for e in entries if e[0][depth] == pivot]
    for text, value in same:
        if len(text) == depth + 1:
            node.value = value
    node.lower = build([e for e in entries if e[0][depth] < pivot], depth, False)
    node.higher = build([e for e in entries if e[0][depth] > pivot], depth, False)
    node.equal = build([e for e in same if len(e[0]) > depth + 1], depth + 1, False)
    return node


def layout(node, order):
    if node is None:
        return
    layout(node.higher, order)
    node.index = len(order)
    order.append(node)
    layout(node.lower, order)
    layout(node.equal, order)


def distance(definition, frm, to, backward):
    if to is None:
        return 0
    d = frm.index - to.index if backward else to.index - frm.index
    if not 0 < d <= MAX_DISTANCE:
        raise GeneratorError(definition.path, 0, "the tree is too large for 16-bit node distances")
    return d


def build_nodes(definition):
    entries = sorted((name.encode("latin-1"), code) for code, name, _, _ in definition.names)
    root = build(entries, 0, True)
    order = []
    layout(root, order)
    assert order[0] is root
    return [(n.char, distance(definition, n, n.lower, False), distance(definition, n, n.equal, False),
             distance(definition, n, n.higher, True), n.value) for n in order]


def char_comment(char):
    return chr(char) if 0x21 <= char < 0x7F else f"\\x{char:02X}"


def column_source(definition, column):
    """(data, accessor) of one column: a table indexed by code."""
    tree = definition.tree
    size = max(code for code, _, _, _ in definition.names) + 1
    values = [definition.values.get((column, code), 0) for code in range(size)]
    rows = [", ".join(f"0x{v:X}" for v in values[i:i + 8]) + "," for i in range(0, size, 8)]
    data = [f"constexpr std::uint32_t k{tree}{column}[{size}] = {{", *[f"    {row}" for row in rows], "};\n"]
    accessor = [f"std::uint32_t Get{tree}{column}(std::uint32_t code) {{",
                f"  return code < {size} ? k{tree}{column}[code] : 0;", "}\n"]
    return data, accessor


def text_column_source(definition, column):
    """(data, accessor) of one text column: fixed rows indexed by code."""
    tree = definition.tree
    size = max(code for code, _, _, _ in definition.names) + 1
    values = [definition.values.get((column, code), "") for code in range(size)]
    rows = []
    for code, value in enumerate(values):
        units = ", ".join(f"0x{ord(c):04X}" for c in value)
        rows.append(f"    {{{len(value)}, {{{units}}}}},  // {code}")
    data = [f"struct {tree}{column}Row {{", "  std::uint8_t length;",
            f"  char16_t units[{MAX_TEXT_VALUE}];", "};\n",
            f"constexpr {tree}{column}Row k{tree}{column}[{size}] = {{", *rows, "};\n"]
    accessor = [f"std::u16string_view Get{tree}{column}(std::uint32_t code) {{",
                f"  return code < {size} ? std::u16string_view(k{tree}{column}[code].units, "
                f"k{tree}{column}[code].length) : std::u16string_view();", "}\n"]
    return data, accessor


def name_table_source(definition):
    """(data, accessor) of the name table: the names back to back in code
    order and their start offsets."""
    tree = definition.tree
    size = definition.name_table
    spellings = {}
    for code, name, _, _ in definition.names:
        spellings.setdefault(code, []).append(name)
    last = max(spellings)
    offsets = []
    text = ""
    for code in range(size):
        offsets.append(len(text) if code <= last + 1 else 0)
        text += "".join(spellings.get(code, []))
    if len(text) > 0xFFFF:
        raise GeneratorError(definition.path, 0, "the name table holds more than 65535 characters")
    rows = [", ".join(str(v) for v in offsets[i:i + 12]) + "," for i in range(0, size, 12)]
    chunks = [text[i:i + 96] for i in range(0, len(text), 96)]
    data = [f"// {len(text)} characters; name n runs from offset n to offset n + 1.",
            f"constexpr char16_t k{tree}Text[] =",
            *[f'    u"{chunk}"' for chunk in chunks[:-1]], f'    u"{chunks[-1]}";\n',
            f"constexpr std::uint16_t k{tree}Offsets[{size}] = {{", *[f"    {row}" for row in rows], "};\n"]
    accessor = [f"std::u16string_view Get{tree}Text(std::uint32_t code) {{",
                f"  if (code + 1 >= {size} || k{tree}Offsets[code + 1] < k{tree}Offsets[code]) {{",
                "    return {};", "  }",
                f"  return std::u16string_view(k{tree}Text + k{tree}Offsets[code],",
                f"                             k{tree}Offsets[code + 1] - k{tree}Offsets[code]);", "}\n"]
    return data, accessor


def generate(definition):
    tree = definition.tree
    enum = definition.enum or tree
    nodes = build_nodes(definition)
    base = os.path.splitext(definition.path)[0]
    header_path = base + ".h"
    case_name = "Insensitive" if definition.fold_case else "Sensitive"
    if definition.header_only and (definition.columns or definition.text_columns or definition.name_table):
        raise GeneratorError(definition.path, 0, "columns and name tables need a source file")

    enum_lines = [f"  {ident} = {code}," for code, _, ident, _ in sorted(definition.names, key=lambda n: n[0])
                  if ident is not None]
    node_lines = [f"    {{0x{c:02X}, 0, {lo}, {eq}, {hi}, {v}}},  // {i} {char_comment(c)}"
                  for i, (c, lo, eq, hi, v) in enumerate(nodes)]
    storage = "inline constexpr" if definition.header_only else "constexpr"
    data = f"{storage} KeywordNode k{tree}Nodes[] = {{\n" + "\n".join(node_lines) + "\n};\n"

    header = [banner(definition.path), "#pragma once\n",
              "#include <cstdint>", "#include <string_view>\n", '#include "core/keywords/KeywordTree.h"\n',
              "namespace nubrio {\n",
              f"// Codes of the {len(definition.names)} names of this vocabulary; None when a name is unknown.",
              f"enum class {enum} : std::uint16_t {{", "  None = 0,", *enum_lines, "};\n"]
    if definition.header_only:
        header += ["namespace detail {", data + "}  // namespace detail\n",
                   f"[[nodiscard]] inline const KeywordTree& Get{tree}Tree() {{",
                   f"  static constexpr KeywordTree kTree(detail::k{tree}Nodes, KeywordCase::{case_name});",
                   "  return kTree;", "}\n",
                   f"[[nodiscard]] inline {enum} Lookup{tree}(std::u16string_view name) {{",
                   f"  return static_cast<{enum}>(Get{tree}Tree().Lookup(name));", "}\n"]
    else:
        header += [f"[[nodiscard]] const KeywordTree& Get{tree}Tree();",
                   f"[[nodiscard]] {enum} Lookup{tree}(std::u16string_view name);\n"]
        for column in definition.columns:
            header.append(f"// The {column} of a code; 0 for a code without a name.")
            header.append(f"[[nodiscard]] std::uint32_t Get{tree}{column}(std::uint32_t code);\n")
        for column in definition.text_columns:
            header.append(f"// The {column} of a code; empty for a code without a name.")
            header.append(f"[[nodiscard]] std::u16string_view Get{tree}{column}(std::uint32_t code);\n")
        if definition.name_table:
            header += ["// Codes below this have an entry in the name table.",
                       f"inline constexpr std::uint32_t k{tree}TableSize = {definition.name_table};",
                       "// The spellings of a code as they stand in the name table (several spellings",
                       "// written together); empty for codes without a name and from the table size up.",
                       f"[[nodiscard]] std::u16string_view Get{tree}Text(std::uint32_t code);\n"]
    header.append("}  // namespace nubrio\n")
    outputs = {header_path: "\n".join(header)}
    if not definition.header_only:
        source = [banner(definition.path), include_line(header_path),
                  "namespace nubrio {", "namespace {\n", data,
                  f"constexpr KeywordTree kTree(k{tree}Nodes, KeywordCase::{case_name});\n"]
        parts = [column_source(definition, column) for column in definition.columns]
        parts += [text_column_source(definition, column) for column in definition.text_columns]
        if definition.name_table:
            parts.append(name_table_source(definition))
        for data, _ in parts:
            source += data
        source += ["}  // namespace\n",
                   f"const KeywordTree& Get{tree}Tree() {{ return kTree; }}\n",
                   f"{enum} Lookup{tree}(std::u16string_view name) {{",
                   f"  return static_cast<{enum}>(kTree.Lookup(name));", "}\n"]
        for _, accessor in parts:
            source += accessor
        source.append("}  // namespace nubrio\n")
        outputs[base + ".cpp"] = "\n".join(source)
    return outputs

