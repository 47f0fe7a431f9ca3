"""Prints what Python's html.parser reads of an HTML file, one event a
line: "tag NAME", "end NAME" and "text TEXT" (the text between two tags,
references replaced, runs of ASCII white space made one space; blank text
left out). Names are upper case, as the mark-up reader reports them.

    html_events.py FILE
"""

import re
import sys
from html.parser import HTMLParser


class Events(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines = []
        self.text = []

    def flush(self):
        text = re.sub(r"[ \t\n\r\f]+", " ", "".join(self.text)).strip(" ")
        if text:
            self.lines.append(f"text {text}")
        self.text = []

    def handle_starttag(self, tag, attrs):
        self.flush()
        self.lines.append(f"tag {tag.upper()}")

    def handle_endtag(self, tag):
        self.flush()
        self.lines.append(f"end {tag.upper()}")

    def handle_data(self, data):
        self.text.append(data)


def main(path):
    with open(path, encoding="utf-8") as source:
        parser = Events()
        parser.feed(source.read())
        parser.close()
        parser.flush()
    sys.stdout.write("".join(line + "\n" for line in parser.lines))


if __name__ == "__main__":
    main(sys.argv[1])
