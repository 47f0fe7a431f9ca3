# The mark-up reader's scanner. Content is read as words, white space,
# character references and the openings of tags, comments, declarations and
# CDATA sections; a tag is read as its name, then attributes and values up
# to its end. The reader switches to skipTag (to drop a tag it cannot use),
# to skipValue (to pass over the value of an unknown attribute, which may
# have none: "<td nowrap>") and to raw (the text of a SCRIPT up to the next
# "</") itself.
#
# An unquoted value does not start with a quote and may hold a '/'; the
# reader gives a final '/' right before '>' back to the end of the tag
# (an empty element), and "/>" on its own ends one too.
lexer Markup
start content

def WS = [\t\n\r ]
def NAME = [A-Za-z_] [A-Za-z0-9_:\-]*
def QUOTED = "\"" [^"<>]* "\"" | "'" [^'<>]* "'"
def UNQUOTED = [^\t\n\r =>"'\x00-\x1F] [^\t\n\r =>\x00-\x1F]*

mode cdata 0
  CDataText   code=84 next=content    : ([^\]] | "]" [^\]] | "]]" "]"* [^\]>])* "]]" "]"* ">"

mode raw 1
  RawText     code=12 next=tagName    : ([^<] | "<"+ [^</])* "<"+ "/"

mode tagName 2
  TagSpace    kind=6 next=tagName     : {WS}+
  Name        code=11 next=attributes : {NAME}

mode skipValue 3
  SkipValue   kind=6 next=attributes  : {WS}* "=" {WS}* ({QUOTED} | {UNQUOTED}) {WS}* | {WS}+
  TagEnd      code=1 next=content     : ">"

mode skipTag 4
  TagEnd      code=1 next=content     : [^>]* ">"

mode comment 5
  CommentBody kind=6 next=content     : ([^\-] | "-" [^\-] | "--" "-"* [^\->])* "--" "-"* ">"

mode attributes 6
  AttrSpace   kind=6                  : {WS}+
  Name        code=11 next=attributes : {NAME}
  Equals      code=8                  : "="
  Quoted      code=7                  : {QUOTED}
  Unquoted    code=10                 : {UNQUOTED}
  EmptyEnd    code=9 next=content     : "/>"
  TagEnd      code=1 next=content     : ">"

mode content 7
  StartOpen   code=5 next=tagName     : "<"
  EndOpen     code=4 next=tagName     : "</"
  Instruction code=2 next=tagName     : "<?"
  Declaration code=3 next=tagName     : "<!"
  CommentOpen kind=6 next=comment     : "<!--"
  CDataOpen   code=83 next=cdata      : "<![CDATA["
  Space       code=18                 : {WS}+
  Entity      code=16                 : "&" "#"? [A-Za-z0-9_:\-]* ";"?
  Word        code=6                  : [^\t\n\r &<]+
