r"""Tables of the table-driven lexer (core/keywords/TableLexer.h).

A definition file (.lex) describes one scanner with one or more modes:

    lexer ServerPage                 # ServerPageToken, ServerPageMode, GetServerPageDescriptor
    start literal                    # the mode the lexer starts in
    def NOTLT = [^<]                 # a named piece of pattern, used as {NOTLT}

    mode literal 0                   # mode name and number (numbers default to the order)
      Open  code=82 next=code : ({NOTLT} | "<"+ [^<%])* "<"+ "%"
      Final code=81           : ({NOTLT} | "<"+ [^<%])* "<"*

Each rule line names a token row (kind, code, extra byte, next mode; a next
mode also sets the switch flag 0x20 in the kind), then ':' and its pattern.
A token named in several modes must have the same row everywhere. Within a
mode the longest match wins, and between rules that match the same text the
earlier rule wins.

Patterns: "text" (escapes \\ \" \t \n \r \xHH), [sets] with ranges and ^,
'.' for any character, \h for every character from 128 up (the lexer sees
them as one), grouping, |, *, + and ?.

Each mode becomes a deterministic automaton over 129 symbols (0-127 and one
for everything above), minimised, with its symbols merged into character
classes. A transition into an accepting state that has no way out is written
as the accepting cell -2 - token, so the lexer ends the token on that
character without another state.
"""

import os
import re

from emit import GeneratorError, banner, definition_lines, include_line

HIGH = 128
ALPHABET = range(HIGH + 1)
SWITCH_FLAG = 0x20
MAX_STATES = 128
MAX_TOKENS = 126


# ---------------------------------------------------------------- patterns

class PatternError(Exception):
    pass


class Nfa:
    def __init__(self):
        self.eps = []    # state -> list of states
        self.moves = []  # state -> list of (frozenset of symbols, state)
        self.accept = {}  # state -> rule priority

    def state(self):
        self.eps.append([])
        self.moves.append([])
        return len(self.eps) - 1


class PatternParser:
    """Recursive descent over a pattern; builds Thompson fragments (start, end)."""

    ESCAPES = {"t": 9, "n": 10, "r": 13, "\\": 92, '"': 34, "]": 93, "[": 91, "-": 45, "^": 94,
               ".": 46, "(": 40, ")": 41, "|": 124, "*": 42, "+": 43, "?": 63, "{": 123, "}": 125}

    def __init__(self, text, nfa, macros):
        self.text = text
        self.at = 0
        self.nfa = nfa
        self.macros = macros

    def parse(self):
        fragment = self.alternation()
        self.skip_blanks()
        if self.at != len(self.text):
            raise PatternError(f"unexpected '{self.text[self.at]}' at column {self.at + 1}")
        return fragment

    def skip_blanks(self):
        while self.at < len(self.text) and self.text[self.at] in " \t":
            self.at += 1

    def peek(self):
        self.skip_blanks()
        return self.text[self.at] if self.at < len(self.text) else None

    def alternation(self):
        options = [self.sequence()]
        while self.peek() == "|":
            self.at += 1
            options.append(self.sequence())
        if len(options) == 1:
            return options[0]
        start, end = self.nfa.state(), self.nfa.state()
        for s, e in options:
            self.nfa.eps[start].append(s)
            self.nfa.eps[e].append(end)
        return start, end

    def sequence(self):
        parts = []
        while self.peek() not in (None, "|", ")"):
            parts.append(self.postfix())
        if not parts:
            raise PatternError(f"empty alternative at column {self.at + 1}")
        for (_, e), (s, _) in zip(parts, parts[1:]):
            self.nfa.eps[e].append(s)
        return parts[0][0], parts[-1][1]

    def postfix(self):
        start, end = self.atom()
        while self.peek() in ("*", "+", "?"):
            op = self.text[self.at]
            self.at += 1
            new_start, new_end = self.nfa.state(), self.nfa.state()
            self.nfa.eps[new_start].append(start)
            self.nfa.eps[end].append(new_end)
            if op in "*?":
                self.nfa.eps[new_start].append(new_end)
            if op in "*+":
                self.nfa.eps[end].append(start)
            start, end = new_start, new_end
        return start, end

    def symbols_fragment(self, symbols):
        start, end = self.nfa.state(), self.nfa.state()
        self.nfa.moves[start].append((frozenset(symbols), end))
        return start, end

    def atom(self):
        char = self.peek()
        if char == "(":
            self.at += 1
            fragment = self.alternation()
            if self.peek() != ")":
                raise PatternError("missing ')'")
            self.at += 1
            return fragment
        if char == '"':
            return self.literal()
        if char == "[":
            return self.symbols_fragment(self.char_set())
        if char == ".":
            self.at += 1
            return self.symbols_fragment(ALPHABET)
        if char == "{":
            close = self.text.find("}", self.at)
            if close < 0:
                raise PatternError("missing '}'")
            name = self.text[self.at + 1:close]
            self.at = close + 1
            if name not in self.macros:
                raise PatternError(f"unknown name {{{name}}}")
            return PatternParser(self.macros[name], self.nfa, self.macros).parse()
        if char == "\\":
            return self.symbols_fragment(self.escape_symbols())
        raise PatternError(f"unexpected '{char}' at column {self.at + 1}")

    def escape_symbols(self):
        """Reads a backslash escape at the position; returns its symbol set."""
        self.at += 1
        if self.at >= len(self.text):
            raise PatternError("a pattern ends in a backslash")
        char = self.text[self.at]
        self.at += 1
        if char == "h":
            return {HIGH}
        if char == "x":
            digits = self.text[self.at:self.at + 2]
            if not re.fullmatch(r"[0-9A-Fa-f]{2}", digits) or int(digits, 16) >= HIGH:
                raise PatternError("\\x needs two hexadecimal digits below 80")
            self.at += 2
            return {int(digits, 16)}
        if char in self.ESCAPES:
            return {self.ESCAPES[char]}
        raise PatternError(f"unknown escape \\{char}")

    def plain_symbol(self):
        char = self.text[self.at]
        if ord(char) >= HIGH:
            raise PatternError("write characters from 128 up as \\h")
        self.at += 1
        return ord(char)

    def literal(self):
        self.at += 1
        symbols = []
        while True:
            if self.at >= len(self.text):
                raise PatternError("unterminated string")
            char = self.text[self.at]
            if char == '"':
                self.at += 1
                break
            if char == "\\":
                symbols.append(self.escape_symbols())
            else:
                symbols.append({self.plain_symbol()})
        if not symbols:
            raise PatternError('"" matches nothing')
        start = previous = self.nfa.state()
        for symbol in symbols:
            nxt = self.nfa.state()
            self.nfa.moves[previous].append((frozenset(symbol), nxt))
            previous = nxt
        return start, previous

    def set_member(self):
        if self.text[self.at] == "\\":
            return self.escape_symbols()
        return {self.plain_symbol()}

    def char_set(self):
        self.at += 1
        negate = self.at < len(self.text) and self.text[self.at] == "^"
        if negate:
            self.at += 1
        members = set()
        first = True
        while True:
            if self.at >= len(self.text):
                raise PatternError("unterminated [set]")
            if self.text[self.at] == "]" and not first:
                self.at += 1
                break
            first = False
            low = self.set_member()
            if (self.at + 1 < len(self.text) and self.text[self.at] == "-" and self.text[self.at + 1] != "]"):
                self.at += 1
                high = self.set_member()
                if len(low) != 1 or len(high) != 1 or HIGH in low | high or min(low) > min(high):
                    raise PatternError("bad range in [set]")
                members.update(range(min(low), min(high) + 1))
            else:
                members.update(low)
        return set(ALPHABET) - members if negate else members


# ---------------------------------------------------------------- automata

def closure(nfa, states):
    stack = list(states)
    seen = set(states)
    while stack:
        for nxt in nfa.eps[stack.pop()]:
            if nxt not in seen:
                seen.add(nxt)
                stack.append(nxt)
    return frozenset(seen)


def determinise(nfa, start, rule_count):
    """Subset construction; returns (transitions, accepting) with state 0 the start.

    transitions[s][symbol] is a state or None; accepting[s] a rule index or None.
    """
    first = closure(nfa, [start])
    index = {first: 0}
    order = [first]
    transitions = []
    accepting = []
    at = 0
    while at < len(order):
        current = order[at]
        at += 1
        rules = [nfa.accept[s] for s in current if s in nfa.accept]
        accepting.append(min(rules) if rules else None)
        row = []
        for symbol in ALPHABET:
            targets = [t for s in current for (symbols, t) in nfa.moves[s] if symbol in symbols]
            if not targets:
                row.append(None)
                continue
            target = closure(nfa, targets)
            if target not in index:
                index[target] = len(order)
                order.append(target)
            row.append(index[target])
        transitions.append(row)
    return transitions, accepting


def minimise(transitions, accepting):
    """Moore partition refinement; returns the reduced (transitions, accepting)."""
    block = [("acc", a) for a in accepting]
    while True:
        signature = [(block[s], tuple(None if t is None else block[t] for t in transitions[s]))
                     for s in range(len(transitions))]
        names = {}
        new_block = [names.setdefault(sig, len(names)) for sig in signature]
        if len(names) == len(set(block)):
            block = new_block
            break
        block = new_block
    # Renumber the blocks in order of first appearance so the start stays 0.
    renumber = {}
    for s in range(len(transitions)):
        renumber.setdefault(block[s], len(renumber))
    count = len(renumber)
    new_transitions = [None] * count
    new_accepting = [None] * count
    for s in range(len(transitions)):
        b = renumber[block[s]]
        if new_transitions[b] is None:
            new_transitions[b] = [None if t is None else renumber[block[t]] for t in transitions[s]]
            new_accepting[b] = accepting[s]
    return new_transitions, new_accepting


def encode(transitions, accepting, token_of_rule):
    """Cells of the final automaton: states, -1 stops, -2 - token ends a token.

    Returns (rows over symbols, token per state) with unreachable dead ends gone.
    """
    dead_end = {s for s in range(len(transitions))
                if accepting[s] is not None and all(t is None for t in transitions[s])}
    if 0 in dead_end:
        raise PatternError("a rule matches the empty text")
    order = [0]
    number = {0: 0}
    rows = []
    at = 0
    while at < len(order):
        state = order[at]
        at += 1
        row = []
        for target in transitions[state]:
            if target is None:
                row.append(-1)
            elif target in dead_end:
                row.append(-2 - token_of_rule[accepting[target]])
            else:
                if target not in number:
                    number[target] = len(order)
                    order.append(target)
                row.append(number[target])
        rows.append(row)
    tokens = [-1 if accepting[s] is None else token_of_rule[accepting[s]] for s in order]
    if tokens[0] != -1:
        raise PatternError("a rule matches the empty text")
    return rows, tokens


def classify(rows):
    """Merges symbols whose columns agree; returns (class map, rows over classes)."""
    columns = {}
    class_map = []
    for symbol in ALPHABET:
        column = tuple(row[symbol] for row in rows)
        class_map.append(columns.setdefault(column, len(columns)))
    representatives = {}
    for symbol, cls in enumerate(class_map):
        representatives.setdefault(cls, symbol)
    class_rows = [[row[representatives[c]] for c in range(len(columns))] for row in rows]
    return class_map, class_rows


# ---------------------------------------------------------------- definitions

class Token:
    def __init__(self, name, kind, code, extra, next_mode, line):
        self.name = name
        self.kind = kind
        self.code = code
        self.extra = extra
        self.next_mode = next_mode
        self.line = line

    def row(self):
        return (self.kind, self.code, self.extra, self.next_mode)


class Mode:
    def __init__(self, name, number, line):
        self.name = name
        self.number = number
        self.line = line
        self.rules = []  # (token, pattern, line)


class Definition:
    def __init__(self, path):
        self.path = path
        self.lexer = None
        self.start = None
        self.macros = {}
        self.modes = []
        self.tokens = []


RULE = re.compile(r"([A-Z][A-Za-z0-9]*)((?:\s+[a-z]+=[A-Za-z0-9_]+)*)\s*:\s*(.+)")
IDENT = r"[A-Za-z][A-Za-z0-9_]*"


def parse_int(path, line, text):
    try:
        return int(text, 0)
    except ValueError:
        raise GeneratorError(path, line, f"{text} is not a number") from None


def parse_rule(definition, mode, line, text, pending):
    match = RULE.fullmatch(text)
    if not match:
        raise GeneratorError(definition.path, line, "expected: TokenName [kind=N code=N extra=N next=mode] : pattern")
    name, attributes, pattern = match.groups()
    fields = {"kind": "0", "code": "0", "extra": "0", "next": None}
    for attribute in attributes.split():
        key, value = attribute.split("=", 1)
        if key not in fields:
            raise GeneratorError(definition.path, line, f"unknown token attribute {key}")
        fields[key] = value
    token = Token(name, parse_int(definition.path, line, fields["kind"]),
                  parse_int(definition.path, line, fields["code"]),
                  parse_int(definition.path, line, fields["extra"]), fields["next"], line)
    mode.rules.append((token, pattern, line))
    pending.append(token)


def parse(path):
    definition = Definition(path)
    pending = []
    mode = None
    for number, line in definition_lines(path):
        word = line.split()[0]
        if word == "lexer":
            match = re.fullmatch(r"lexer\s+([A-Z][A-Za-z0-9]*)", line)
            if not match:
                raise GeneratorError(path, number, "expected: lexer PascalCaseName")
            definition.lexer = match.group(1)
        elif word == "start":
            definition.start = line.split(None, 1)[1].strip() if len(line.split()) == 2 else None
        elif word == "def":
            match = re.fullmatch(r"def\s+([A-Z][A-Z0-9_]*)\s*=\s*(.+)", line)
            if not match:
                raise GeneratorError(path, number, "expected: def NAME = pattern")
            definition.macros[match.group(1)] = match.group(2)
        elif word == "mode":
            match = re.fullmatch(rf"mode\s+({IDENT})(?:\s+(\d+))?", line)
            if not match:
                raise GeneratorError(path, number, "expected: mode name [number]")
            mode_number = int(match.group(2)) if match.group(2) else len(definition.modes)
            mode = Mode(match.group(1), mode_number, number)
            definition.modes.append(mode)
        elif mode is not None:
            parse_rule(definition, mode, number, line, pending)
        else:
            raise GeneratorError(path, number, f"unknown line: {line}")
    resolve(definition, pending)
    return definition


def resolve(definition, pending):
    path = definition.path
    if definition.lexer is None or not definition.modes:
        raise GeneratorError(path, 0, "a definition needs a lexer line and at least one mode")
    numbers = sorted(m.number for m in definition.modes)
    if numbers != list(range(len(numbers))):
        raise GeneratorError(path, 0, "modes must be numbered 0, 1, 2... without gaps or repeats")
    by_name = {m.name: m for m in definition.modes}
    if len(by_name) != len(definition.modes):
        raise GeneratorError(path, 0, "two modes have the same name")
    if definition.start is None:
        definition.start = definition.modes[0].name
    if definition.start not in by_name:
        raise GeneratorError(path, 0, f"start mode {definition.start} is not defined")
    seen = {}
    for token in pending:
        if token.next_mode is not None:
            if token.next_mode not in by_name:
                raise GeneratorError(path, token.line, f"unknown mode {token.next_mode}")
            token.next_mode = by_name[token.next_mode].number
            token.kind |= SWITCH_FLAG
        else:
            token.next_mode = 0
        if not (-0x8000 <= token.kind < 0x8000 and 0 <= token.code <= 0xFFFF and 0 <= token.extra <= 0xFF):
            raise GeneratorError(path, token.line, "kind, code or extra out of range")
        if token.name in seen:
            if seen[token.name].row() != token.row():
                raise GeneratorError(path, token.line, f"token {token.name} is defined with another row "
                                     f"on line {seen[token.name].line}")
        else:
            seen[token.name] = token
            definition.tokens.append(token)
    if len(definition.tokens) > MAX_TOKENS:
        raise GeneratorError(path, 0, f"more than {MAX_TOKENS} tokens")


def build_mode(definition, mode, token_index):
    nfa = Nfa()
    start = nfa.state()
    token_of_rule = []
    for priority, (token, pattern, line) in enumerate(mode.rules):
        try:
            s, e = PatternParser(pattern, nfa, definition.macros).parse()
        except PatternError as error:
            raise GeneratorError(definition.path, line, str(error)) from None
        nfa.eps[start].append(s)
        nfa.accept[e] = priority
        token_of_rule.append(token_index[token.name])
    try:
        transitions, accepting = determinise(nfa, start, len(mode.rules))
        transitions, accepting = minimise(transitions, accepting)
        rows, tokens = encode(transitions, accepting, token_of_rule)
    except PatternError as error:
        raise GeneratorError(definition.path, mode.line, f"mode {mode.name}: {error}") from None
    if len(rows) > MAX_STATES:
        raise GeneratorError(definition.path, mode.line, f"mode {mode.name} needs {len(rows)} states; "
                             f"at most {MAX_STATES} fit a signed byte")
    class_map, class_rows = classify(rows)
    return class_map, [row + [token] for row, token in zip(class_rows, tokens)]


# ---------------------------------------------------------------- output

def symbol_name(symbol):
    if symbol == HIGH:
        return "\\h"
    if 0x21 <= symbol < 0x7F and symbol != 0x5C:
        return chr(symbol)
    return f"\\x{symbol:02X}"


def describe_class(class_map, cls):
    symbols = [s for s in ALPHABET if class_map[s] == cls]
    if len(symbols) > 12:
        return f"{len(symbols)} characters"
    return " ".join(symbol_name(s) for s in symbols)


def generate(definition):
    name = definition.lexer
    token_index = {t.name: i for i, t in enumerate(definition.tokens)}
    modes = sorted(definition.modes, key=lambda m: m.number)
    built = [build_mode(definition, mode, token_index) for mode in modes]

    base = os.path.splitext(definition.path)[0]
    start = next(m.number for m in modes if m.name == definition.start)

    header = [banner(definition.path), "#pragma once\n", "#include <cstdint>\n", '#include "core/keywords/TableLexer.h"\n',
              "namespace nubrio {\n",
              "// Token indexes, as TableLexer::Scan reports them and as rows of the token table.",
              f"enum class {name}Token : std::int32_t {{",
              *[f"  {t.name} = {i}," for i, t in enumerate(definition.tokens)], "};\n",
              f"enum class {name}Mode : std::uint32_t {{",
              *[f"  {m.name[:1].upper() + m.name[1:]} = {m.number}," for m in modes], "};\n",
              f"[[nodiscard]] const TableLexerDescriptor& Get{name}Descriptor();\n",
              "}  // namespace nubrio\n"]

    source = [banner(definition.path), include_line(base + ".h"),
              "namespace nubrio {", "namespace {\n"]
    for mode, (class_map, rows) in zip(modes, built):
        class_count = len(rows[0]) - 1
        source.append(f"// Mode {mode.name}: {len(rows)} states, {class_count} classes.")
        for cls in range(class_count):
            source.append(f"//   class {cls}: {describe_class(class_map, cls)}")
        source.append(f"constexpr std::uint8_t k{mode.name.capitalize()}Classes[kLexerClassMapSize] = {{")
        for chunk in range(0, len(class_map), 16):
            source.append("    " + ", ".join(str(c) for c in class_map[chunk:chunk + 16]) + ",")
        source.append("};\n")
        source.append(f"constexpr std::int8_t k{mode.name.capitalize()}Transitions[] = {{")
        for number, row in enumerate(rows):
            source.append("    " + ", ".join(str(c) for c in row) + f",  // state {number}")
        source.append("};\n")
    source.append("constexpr TableLexerMode kModes[] = {")
    for mode, (_, rows) in zip(modes, built):
        cap = mode.name.capitalize()
        source.append(f"    {{k{cap}Transitions, k{cap}Classes, {len(rows[0]) - 1}, {len(rows)}}},")
    source.append("};\n")
    source.append("constexpr LexerTokenRow kTokens[] = {")
    for token in definition.tokens:
        source.append(f"    {{{token.kind}, {token.code}, {token.extra}, {token.next_mode}}},  // {token.name}")
    source.append("};\n")
    source.append(f"constexpr TableLexerDescriptor kDescriptor{{kModes, {start}, kTokens}};\n")
    source.append("}  // namespace\n")
    source.append(f"const TableLexerDescriptor& Get{name}Descriptor() {{ return kDescriptor; }}\n")
    source.append("}  // namespace nubrio\n")
    return {base + ".h": "\n".join(header), base + ".cpp": "\n".join(source)}
