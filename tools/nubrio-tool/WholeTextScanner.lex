# One token of any text, for "nubrio-tool script unquote": the whole text,
# read in pieces of the block size, is what the quote scanner joins.
lexer WholeTextScanner

mode text 0
  Text kind=1 code=1 : .+
