#!/usr/bin/env python3
"""Sorts a target's sources into unity groups that cannot change their meaning.

Arguments: SOURCES GROUPS BATCH ROOT. Reads SOURCES, one path a line, and
writes GROUPS, one line per source:
the name of its group (after its top folder below ROOT), or "-" when the file is
compiled on its own; BATCH is the most files a group holds.

Files compiled together share one translation unit, so a name with internal
linkage in one (anything in an anonymous namespace, a static or const at
namespace scope, a file-local alias, a macro) is seen by the files after it.
Two sources share a group only when neither file's local names appear as a
word anywhere in the other, so no redefinition, no ambiguity and no quietly
different overload can arise. Files with the same using-directives at file
scope may share a group; a file that defines a macro stays on its own. Groups
hold files of one top folder only (its subfolders together: most hold too few
files to fill a group of their own), so that a new file reshuffles that
folder's groups and nothing else.
"""

import os
import re
import sys

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
KEYWORDS = set(
    """alignas alignof and asm auto bool break case catch char char8_t char16_t
    char32_t class const consteval constexpr constinit const_cast continue
    decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new
    noexcept not nullptr operator or private protected public register
    reinterpret_cast requires return short signed sizeof static static_assert
    static_cast struct switch template this thread_local throw true try typedef
    typeid typename union unsigned using virtual void volatile while std
    nodiscard maybe_unused override final size_t uint8_t uint16_t uint32_t
    uint64_t int8_t int16_t int32_t int64_t""".split())


# Comments, literals and numbers, longest first; a number may hold digit
# separators that would otherwise read as character literals.
TOKENS = re.compile(
    r"""(?P<comment>//[^\n]*|/\*.*?\*/)"""
    r'|(?<![\w])(?:u8|u|U|L)?R"(?P<delim>[^(\s"]{0,16})\(.*?\)(?P=delim)"'
    r"""|(?<![\w])\d[\w'.]*"""
    r"""|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'""",
    re.S)
DIRECTIVE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)


def strip_code(text):
    """The text without comments, literals and numbers, and without
    preprocessor lines other than #define."""
    def literal(match):
        whole = match.group(0)
        if match.group("comment") is not None:
            return " " if whole.startswith("/*") and "\n" not in whole else "\n" * whole.count("\n") or " "
        return " 0 " if whole[0].isdigit() else '""'
    def directive(match):
        whole = match.group(0)
        return whole.replace("\\\n", " ") if re.match(r"\s*#\s*define\b", whole) else ""
    return DIRECTIVE.sub(directive, TOKENS.sub(literal, text))


def declared_names(head, in_anonymous, enum_body):
    """Names a statement at namespace scope gives internal linkage to."""
    names = set()
    words = head.split()
    if not words:
        return names
    kind_match = re.search(r"\b(struct|class|union|enum)\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*)", head)
    internal = in_anonymous or re.match(r"\s*(static|const|constexpr|using|typedef)\b", head) \
        or re.search(r"\bstatic\b", head.split("(")[0])
    if not internal:
        return names
    if kind_match and not re.search(r"[=(]", head[:kind_match.start()]):
        names.add(kind_match.group(2))
    # The declarator: template arguments dropped, up to the parameters or
    # the initialiser; its last name is the one declared.
    declarator = head
    while True:
        shorter = re.sub(r"<[^<>]*>", " ", declarator)
        if shorter == declarator:
            break
        declarator = shorter
    declarator = re.split(r"[(={\[;]", declarator)[0]
    declarator = re.sub(r"\boperator\b.*", "operator", declarator)
    found = [m for m in IDENT.finditer(declarator)
             if not declarator[m.end():m.end() + 2] == "::"]
    if found:
        names.add(found[-1].group(0))
    if enum_body is not None and not re.search(r"\benum\s+(class|struct)\b", head):
        names.update(IDENT.findall(re.sub(r"=[^,]*", "", enum_body)))
    # Calls of macros at namespace scope (a test case, a registration)
    # declare nothing of their own.
    return {name for name in names - KEYWORDS if not re.fullmatch(r"[A-Z][A-Z0-9_]*", name)}


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
# C and library headers may define macros (TRUE, FALSE, ...) that would
# reach the files after them.
C_HEADER = re.compile(r'^[ \t]*#[ \t]*include[ \t]*<([^>]+\.h)>', re.M)
HEADER_WORDS = {}


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def namespace_paths(code):
    """The named namespaces a text opens, each by its whole path
    ("nubrio::platform::test"); an anonymous namespace adds no level."""
    paths = set()
    stack = []  # the path at each open brace, or None inside a class or function
    start = 0
    for mark in re.finditer(r"[{};]", code):
        head = code[start:mark.start()]
        start = mark.end()
        if mark.group(0) == "}":
            if stack:
                stack.pop()
        elif mark.group(0) == "{":
            here = stack[-1] if stack else ""
            m = re.search(r"\bnamespace\s*([\w:]*)\s*$", head)
            if here is None or not m or re.search(r"[=(]", head):
                stack.append(None)
                continue
            for name in filter(None, m.group(1).split("::")):
                here = here + "::" + name if here else name
                paths.add(here)
            stack.append(here)
    return paths


def included_words(text, folder, root, seen, c_headers, namespaces):
    """The words of the project's headers a text includes, directly or not:
    a header brought into the group by one file is seen by those after it.
    Adds the C and library headers met on the way to c_headers, and the
    namespaces the headers open to namespaces."""
    c_headers.update(C_HEADER.findall(text))
    words = set()
    for name in INCLUDE.findall(text):
        for base in (folder, root):
            header = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(header):
                break
        else:
            continue
        if header in seen:
            continue
        seen.add(header)
        if header not in HEADER_WORDS:
            header_text = read(header)
            header_code = strip_code(header_text)
            HEADER_WORDS[header] = (set(IDENT.findall(header_code)), header_text,
                                    namespace_paths(re.sub(r"^\s*#.*$", "", header_code, flags=re.M)))
        header_words, header_text, header_namespaces = HEADER_WORDS[header]
        words |= header_words
        namespaces |= header_namespaces
        words |= included_words(header_text, os.path.dirname(header), root, seen, c_headers, namespaces)
    return words


def scan(path, root):
    """(local names, words, header words, using-directives, defines a macro,
    namespaces) of a file; the header words are those of the project headers
    it includes, and the namespaces those it or they open."""
    text = read(path)
    code = strip_code(text)
    words = set(IDENT.findall(code))
    c_headers = set()
    known_namespaces = set()
    header_words = included_words(text, os.path.dirname(path), root, set(), c_headers, known_namespaces)
    macros = re.findall(r"#\s*define\s+([A-Za-z_]\w*)", code)
    # Files share a group only when they see the same using-directives and
    # the same C and library headers: each alone already sees them.
    usings = tuple(sorted(
        re.findall(r"^\s*using\s+namespace\s+([\w:]+)\s*;", code, re.M) +
        [" ".join(alias) for alias in re.findall(r"\bnamespace\s+(\w+)\s*=\s*([\w:]+)\s*;", code)] +
        ["<%s>" % header for header in c_headers]))
    code = re.sub(r"^\s*#.*$", "", code, flags=re.M)
    local = set(macros)
    # Walk the braces: a stack of scopes, each "anon", "named" or "other";
    # the text since the last brace or semicolon is the statement's head.
    stack = []
    start = 0
    for mark in re.finditer(r"[{};]", code):
        c = mark.group(0)
        at_namespace_scope = all(s != "other" for s in stack)
        text = code[start:mark.start()]
        start = mark.end()
        if c == "}":
            if stack:
                stack.pop()
        elif not at_namespace_scope:
            if c == "{":
                stack.append("other")
        elif c == ";":
            if re.match(r"\s*(using\s+)?namespace\b", text):
                continue
            local |= declared_names(text + ";", "anon" in stack, None)
        else:
            m = re.search(r"\bnamespace\s*([\w:]*)\s*$", text)
            if m and not re.search(r"[=(]", text):
                stack.append("named" if m.group(1) else "anon")
                continue
            # The body of an unscoped enum declares its enumerators here.
            enum_body = None
            if re.search(r"\benum\b", text) and not re.search(r"[=(]", text.split("enum")[0]):
                end = code.find("}", mark.end())
                enum_body = code[mark.end():end if end >= 0 else len(code)]
            local |= declared_names(text, "anon" in stack, enum_body)
            stack.append("other")
    return local, words, header_words, usings, bool(macros), namespace_paths(code) | known_namespaces


def clash(one, other):
    """Whether a local name of one file would meet the other file: a word of
    its own, or of a header it brings that the first file does not include
    anyway."""
    local, words, header_words = one[0], other[1], other[2] - one[2]
    # A namespace the first file or its headers open that the other does not
    # know may take the other's qualified names: "test::X" inside
    # nubrio::platform finds nubrio::platform::test before nubrio::test.
    local = local | {path.split("::")[-1] for path in one[5] - other[5]}
    return bool(local & words or local & header_words)


def top_folder(path, root):
    """The first folder of the path below the root, or the root itself."""
    below = os.path.relpath(os.path.dirname(path), root)
    return os.path.join(root, below.split(os.sep)[0])


def groups(paths, batch, root):
    by_folder = {}
    for path in paths:
        by_folder.setdefault(top_folder(path, root), []).append(path)
    result = {}
    for folder, files in by_folder.items():
        open_groups = []  # (using-directives, [(path, scan)])
        for path in files:
            found = scan(path, root)
            usings, has_macro = found[3], found[4]
            if has_macro:
                continue
            for key, members in open_groups:
                if key == usings and len(members) < batch and not any(
                        clash(found, other) or clash(other, found) for _, other in members):
                    members.append((path, found))
                    break
            else:
                open_groups.append((usings, [(path, found)]))
        below = os.path.relpath(folder, root)
        stem = "top" if below == "." else re.sub(r"[^A-Za-z0-9]+", "_", below)
        count = 0
        for _, members in open_groups:
            if len(members) < 2:
                continue
            for path, _ in members:
                result[path] = "%s_%d" % (stem, count)
            count += 1
    return result


def write_if_changed(path, text):
    try:
        if read(path) == text:
            return False
    except OSError:
        pass
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
    return True


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    sources_file, out_file, batch, root = args[0], args[1], int(args[2]), args[3]
    with open(sources_file, encoding="utf-8") as f:
        paths = [line.strip() for line in f if line.strip()]
    chosen = groups(paths, batch, root) if paths else {}
    text = "".join(chosen.get(path, "-") + "\n" for path in paths)
    if not check:
        write_if_changed(out_file, text)
        return 0
    # Checking before a build: the groups were made when the build was
    # configured, and an edit since may have brought two files of a group a
    # name in common. New groups are written where the configuration reads
    # them, which makes the next build configure again.
    stamp = args[4]
    if write_if_changed(out_file, text):
        sys.stderr.write("nubrio: the unity groups of %s changed with the files' text: "
                         "build again, which configures them anew\n" % os.path.basename(sources_file))
        return 1
    with open(stamp + ".d", "w", encoding="utf-8") as f:
        f.write(stamp + ": " + " \\\n  ".join(sorted(set(paths) | set(HEADER_WORDS))) + "\n")
    with open(stamp, "w", encoding="utf-8"):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
