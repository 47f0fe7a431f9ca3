# A two-mode scanner for the lexer tests: literal text up to "<%", then
# names, blanks and the "<" operators up to "%>". It exercises stop cells,
# accepting cells, mode switches, tokens that may end at the end of the text
# and the one class of all characters from 128 up.
lexer TestScanner
start literal
def PIECE = [^<] | "<"+ [^<%]

mode literal 0
  Open  code=82 next=script : ({PIECE})* "<"+ "%"
  Final code=81             : ({PIECE})+ "<"* | "<"+

mode script 1
  Close       code=80 next=literal : "%>"
  Name        code=74              : [A-Za-z_] [A-Za-z0-9_]*
  Blank       kind=6               : [ \t]+
  Less        code=57              : "<"
  LessEqual   code=58              : "<="
  Shift       code=62              : "<<"
  ShiftAssign code=63              : "<<="
  Percent     code=40              : "%"
  Wide        code=90              : \h+
