# The server-page translator's scanner. Literal text runs up to and
# including the first "<%"; a script block up to and including the first
# "%>". There is no escape for either delimiter: "<" before anything but
# "%" stays literal text, "%" before anything but ">" stays script text.
# A block the text ends inside forms no token, so it is dropped; literal
# text the text ends in is the final literal.
lexer ServerPage
start literal

mode literal 0
  Open    code=82 next=code    : ([^<] | "<"+ [^<%])* "<"+ "%"
  Final   code=81              : ([^<] | "<"+ [^<%])+ "<"* | "<"+

mode code 1
  Block   code=80 next=literal : ([^%] | "%"+ [^%>])* "%"+ ">"
