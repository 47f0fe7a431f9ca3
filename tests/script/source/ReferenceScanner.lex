# Character references between runs of other text, as the mark-up reader's
# tables cut them, for the tests of QuoteScanner::ReadCharacterReference.
lexer ReferenceScanner

mode text 0
  Reference kind=0 code=16 : "&" ("#" | [A-Za-z0-9])* ";"?
  Text      kind=0 code=17 : ([^&] | \h)+
