"""Prints the text of an HTML file's BODY as xmllint's HTML parser reads it:
every text node outside SCRIPT and STYLE, runs of ASCII white space made
one space. The mark-up reader's runs must give the same text.

    body_text.py FILE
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
    # Processing instructions and the doctype stand in ElementTree's way.
    xhtml = re.sub(rb"<\?[^>]*\?>|<!DOCTYPE[^>]*>", b"", xhtml).lstrip()
    root = ElementTree.fromstring(xhtml)
    body = next((element for element in root.iter() if local_name(element.tag) == "body"), None)
    pieces = []

    def walk(element):
        if local_name(element.tag) in ("script", "style"):
            return
        if element.text:
            pieces.append(element.text)
        for child in element:
            walk(child)
            if child.tail:
                pieces.append(child.tail)

    if body is not None:
        walk(body)
    sys.stdout.write(re.sub(r"[ \t\n\r\f]+", " ", "".join(pieces)).strip(" "))


if __name__ == "__main__":
    main(sys.argv[1])
