r"""Keyword lookup trees: ternary search trees of 10-byte nodes.

A definition file (.kw) names one vocabulary:

    tree AttributeKeyword        # the enum, Lookup<name> and Get<name>Tree
    case insensitive             # or: case sensitive
    output header                # optional: one header with inline data
    1 BLACK
    42 APPLICATION/X-WWW-FORM-URLENCODED
    42 X-WWW-FORM-URLENCODED XWwwFormUrlencoded   # optional constant name

Each name line holds the code, the name and optionally the constant's name.
The generator writes the tree data and an enum of the codes.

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
        self.names = []  # (code, name, identifier, line)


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
        elif fields[0].isdigit():
            if len(fields) not in (2, 3):
                raise GeneratorError(path, number, "expected: CODE NAME [IDENTIFIER]")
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
            ident = fields[2] if len(fields) == 3 else derive_identifier(name, definition.fold_case)
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", ident) or ident in CPP_KEYWORDS:
                raise GeneratorError(path, number, f"{ident} is not a usable constant name")
            definition.names.append((code, name, ident, number))
        else:
            raise GeneratorError(path, number, f"unknown line: {line}")
    if definition.tree is None or definition.fold_case is None:
        raise GeneratorError(path, 0, "a definition needs a tree line and a case line")
    if not definition.names:
        raise GeneratorError(path, 0, "a definition needs at least one name")
    check_unique(definition)
    return definition


def check_unique(definition):
    seen_names = {}
    seen_idents = {}
    for code, name, ident, line in definition.names:
        if name in seen_names:
            raise GeneratorError(definition.path, line, f"{name} is already defined on line {seen_names[name]}")
        seen_names[name] = line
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


def generate(definition):
    tree = definition.tree
    nodes = build_nodes(definition)
    base = os.path.splitext(definition.path)[0]
    header_path = base + ".h"
    case_name = "Insensitive" if definition.fold_case else "Sensitive"

    enum_lines = [f"  {ident} = {code}," for code, _, ident, _ in sorted(definition.names, key=lambda n: n[0])]
    node_lines = [f"    {{0x{c:02X}, 0, {lo}, {eq}, {hi}, {v}}},  // {i} {char_comment(c)}"
                  for i, (c, lo, eq, hi, v) in enumerate(nodes)]
    storage = "inline constexpr" if definition.header_only else "constexpr"
    data = f"{storage} KeywordNode k{tree}Nodes[] = {{\n" + "\n".join(node_lines) + "\n};\n"

    header = [banner(definition.path), "#pragma once\n",
              "#include <cstdint>", "#include <string_view>\n", '#include "core/keywords/KeywordTree.h"\n',
              "namespace nubrio {\n",
              f"// Codes of the {len(definition.names)} names of this vocabulary; None when a name is unknown.",
              f"enum class {tree} : std::uint16_t {{", "  None = 0,", *enum_lines, "};\n"]
    if definition.header_only:
        header += ["namespace detail {", data + "}  // namespace detail\n",
                   f"[[nodiscard]] inline const KeywordTree& Get{tree}Tree() {{",
                   f"  static constexpr KeywordTree kTree(detail::k{tree}Nodes, KeywordCase::{case_name});",
                   "  return kTree;", "}\n",
                   f"[[nodiscard]] inline {tree} Lookup{tree}(std::u16string_view name) {{",
                   f"  return static_cast<{tree}>(Get{tree}Tree().Lookup(name));", "}\n"]
    else:
        header += [f"[[nodiscard]] const KeywordTree& Get{tree}Tree();",
                   f"[[nodiscard]] {tree} Lookup{tree}(std::u16string_view name);\n"]
    header.append("}  // namespace nubrio\n")
    outputs = {header_path: "\n".join(header)}
    if not definition.header_only:
        source = [banner(definition.path), include_line(header_path),
                  "namespace nubrio {", "namespace {\n", data,
                  f"constexpr KeywordTree kTree(k{tree}Nodes, KeywordCase::{case_name});\n",
                  "}  // namespace\n",
                  f"const KeywordTree& Get{tree}Tree() {{ return kTree; }}\n",
                  f"{tree} Lookup{tree}(std::u16string_view name) {{",
                  f"  return static_cast<{tree}>(kTree.Lookup(name));", "}\n",
                  "}  // namespace nubrio\n"]
        outputs[base + ".cpp"] = "\n".join(source)
    return outputs

