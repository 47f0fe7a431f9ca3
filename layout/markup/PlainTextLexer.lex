# The plain-text reader's scanner: runs of spaces, runs of blanks that hold
# a tab, line breaks (CR, LF, CR LF or LF CR) and runs of other text.
# Control characters other than tab, CR and LF form no token.
lexer PlainText
start text

mode text 0
  Spaces    code=13 : " "+
  Tabs      code=14 : " "* "\t" [ \t]*
  LineBreak code=15 : "\r" | "\n" | "\r\n" | "\n\r"
  Text      code=17 : [^ \t\r\n\x00-\x08\x0B\x0C\x0E-\x1F]+
