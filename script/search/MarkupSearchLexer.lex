# The tokens the mark-up text searcher reads a page as: the text between
# tags, where a character reference stands for its character and a run of
# white space for one blank. Tags and control characters are skipped.
lexer MarkupSearch
start text

mode text 0
  Reference code=16         : "&" ("#" | [A-Za-z0-9]) [A-Za-z0-9]* ";"? | "&"
  Controls  kind=6          : [\x00-\x08\x0B\x0C\x0E-\x1F]+
  Tag       kind=6          : "<" [^>]* ">"?
  Text      code=17         : [^\t\n\r &<\x00-\x1F]+
  Space     code=18         : [\t\n\r ]+
