# The tokens of the script language, read by the compiler through a
# ScriptSource. Codes are the compiler's token codes, which are also the
# executor's operator codes. Kind 0 is an operator or punctuation, kind 1 a
# token whose text carries its value (names, numbers, strings); kind 6 is
# skipped white space and kind 7 a skipped line break (the compiler counts
# lines on those). There is no comment syntax: "/" is always division.
#
# At the end of the text a token is what the automaton's state accepts, so
# prefixes that may still grow (an unclosed string, a backslash inside a
# string) are accepting states.
lexer ScriptScanner

def DIGIT = [0-9]
def EXPONENT = [eE] [+\-]? {DIGIT}+
# Inside a string: anything but the quotes, backslash and control
# characters; a backslash takes any following non-control character along.
def SOFT = [^\x00-\x1F"'\\] | \h
def ESCAPE = "\\" ([^\x00-\x1F] | \h)

mode script 0
  Blank      kind=6 code=0  : [ \t]+
  LineBreak  kind=7 code=0  : "\n" | "\r" | "\n\r" | "\r\n"

  Identifier kind=1 code=74 : [A-Za-z_] [A-Za-z0-9_]*
  Real       kind=1 code=75 : {DIGIT}+ "." {DIGIT}* ({EXPONENT})? | "." {DIGIT}+ ({EXPONENT})? | {DIGIT}+ {EXPONENT}
  Decimal    kind=1 code=76 : [1-9] {DIGIT}*
  Octal      kind=1 code=78 : "0" [0-7]*
  Hex        kind=1 code=79 : "0x" [0-9A-Fa-f]+
  String     kind=1 code=77 : "\"" ({SOFT} | "'" | {ESCAPE})* "\\"? "\""? | "'" ({SOFT} | "\"" | {ESCAPE})* "\\"? "'"?

  CloseBrace    code=19 : "}"
  OpenBrace     code=20 : "{"
  Semicolon     code=21 : ";"
  Colon         code=22 : ":"
  Comma         code=23 : ","
  Dot           code=24 : "."
  CloseBracket  code=25 : "]"
  OpenBracket   code=26 : "["
  CloseParen    code=27 : ")"
  OpenParen     code=28 : "("
  Question      code=29 : "?"
  Assign        code=30 : "="
  MinusAssign   code=31 : "-="
  PlusAssign    code=32 : "+="
  ModAssign     code=33 : "%="
  DivideAssign  code=34 : "/="
  TimesAssign   code=35 : "*="
  AndAssign     code=36 : "&="
  OrAssign      code=37 : "|="
  UShiftAssign  code=38 : ">>>="
  RShiftAssign  code=39 : ">>="
  LShiftAssign  code=40 : "<<="
  XorAssign     code=41 : "^="
  Mod           code=42 : "%"
  Times         code=43 : "*"
  Divide        code=44 : "/"
  Minus         code=45 : "-"
  Decrement     code=46 : "--"
  Increment     code=47 : "++"
  Plus          code=48 : "+"
  NotEqual      code=49 : "!="
  Xor           code=50 : "^"
  Tilde         code=51 : "~"
  Not           code=52 : "!"
  StrictEqual   code=53 : "==="
  Equal         code=54 : "=="
  GreaterEqual  code=55 : ">="
  LessEqual     code=56 : "<="
  UShift        code=57 : ">>>"
  RShift        code=58 : ">>"
  Greater       code=59 : ">"
  LShift        code=60 : "<<"
  Less          code=61 : "<"
  And           code=62 : "&&"
  BitAnd        code=63 : "&"
  Or            code=64 : "||"
  BitOr         code=65 : "|"
  StrictNotEqual code=66 : "!=="
