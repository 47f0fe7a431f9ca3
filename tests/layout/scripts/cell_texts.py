"""Prints the text of every table cell of an HTML file, in document order,
one a line, as xmllint's HTML parser reads them (runs of ASCII white space
made one space, trimmed). The cells of a table cut across pages, joined,
must say the same.

    cell_texts.py FILE
"""

import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def local_name(tag):
    return tag.split("}")[-1].lower() if isinstance(tag, str) else ""


def main(path):
    xhtml = subprocess.run(["xmllint", "--html", "--xmlout", "--nowarning", path],
                           capture_output=True, check=False).stdout
    xhtml = re.sub(rb"<\?[^>]*\?>|<!DOCTYPE[^>]*>", b"", xhtml).lstrip()
    root = ElementTree.fromstring(xhtml)
    for element in root.iter():
        if local_name(element.tag) in ("td", "th"):
            text = re.sub(r"[ \t\r\n\f]+", " ", "".join(element.itertext())).strip()
            sys.stdout.write(text + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
