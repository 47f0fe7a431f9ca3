"""Checks that the table generators refuse definitions they cannot honour."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from emit import GeneratorError  # noqa: E402
import keyword_tree  # noqa: E402
import lexer_table  # noqa: E402


def run(module, suffix, text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "Def" + suffix)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        return module.generate(module.parse(path))


class KeywordTreeDefinitions(unittest.TestCase):
    def test_refuses_bad_definitions(self):
        cases = {
            "same name twice": "tree T\ncase sensitive\n1 a\n2 a\n",
            "same constant twice": "tree T\ncase sensitive\n1 delete\n2 Delete\n",
            "code zero": "tree T\ncase sensitive\n0 a\n",
            "character above U+00FF": "tree T\ncase sensitive\n1 \u0141\n",
            "no case line": "tree T\n1 a\n",
            "unknown column": "tree T\ncase sensitive\n1 a Width=3\n",
            "missing column value": "tree T\ncase sensitive\ncolumn Width\n1 a\n",
            "two values for a code": "tree T\ncase sensitive\ncolumn W\n1 a W=1\n1 b - W=2\n",
            "code beyond the name table": "tree T\ncase sensitive\nname-table 2\n2 a\n",
            "spellings apart": "tree T\ncase sensitive\nname-table 4\n1 a\n2 b\n1 c -\n",
            "unquoted text value": "tree T\ncase sensitive\ntext-column R\n1 a R=x\n",
            "text value too long": "tree T\ncase sensitive\ntext-column R\n1 a R=\"abcde\"\n",
            "bad text escape": "tree T\ncase sensitive\ntext-column R\n1 a R=\"\\q1\"\n",
        }
        for what, text in cases.items():
            with self.subTest(what), self.assertRaises(GeneratorError):
                run(keyword_tree, ".kw", text)

    def test_folds_names_of_case_insensitive_trees(self):
        outputs = run(keyword_tree, ".kw", "tree T\ncase insensitive\n7 href\n")
        source = next(text for path, text in outputs.items() if path.endswith(".cpp"))
        self.assertIn("0x48", source)
        self.assertNotIn("0x68", source)


    def test_writes_columns_and_name_tables(self):
        outputs = run(keyword_tree, ".kw", "tree T\nenum TCode\ncase sensitive\ncolumn W\nname-table 6\n"
                                           "1 ab W=7\n3 Cd W=9\n3 cd - W=9\n")
        header = next(text for path, text in outputs.items() if path.endswith(".h"))
        source = next(text for path, text in outputs.items() if path.endswith(".cpp"))
        self.assertIn("enum class TCode", header)
        self.assertNotIn("  cd = 3", header)
        self.assertIn('u"abCdcd"', source)
        # Codes 0, 2, 4 and 5 are empty; 5 lies after the last name's end.
        self.assertIn("0, 0, 2, 2, 6, 0,", source)
        self.assertIn("0x0, 0x7, 0x0, 0x9,", source)

    def test_writes_text_columns(self):
        outputs = run(keyword_tree, ".kw", "tree T\ncase sensitive\ntext-column R\n"
                                           "1 a R=\"...\"\n2 b R=\"\\x20\"\n3 c R=\"\"\n")
        header = next(text for path, text in outputs.items() if path.endswith(".h"))
        source = next(text for path, text in outputs.items() if path.endswith(".cpp"))
        self.assertIn("std::u16string_view GetTR(std::uint32_t code);", header)
        self.assertIn("{3, {0x002E, 0x002E, 0x002E}},  // 1", source)
        self.assertIn("{1, {0x0020}},  // 2", source)
        self.assertIn("{0, {}},  // 3", source)


class LexerDefinitions(unittest.TestCase):
    def test_refuses_bad_definitions(self):
        cases = {
            "rule matching nothing": "lexer L\nmode a\n  T : \"x\"*\n",
            "unknown next mode": "lexer L\nmode a\n  T next=b : \"x\"\n",
            "token with two rows": "lexer L\nmode a\n  T code=1 : \"x\"\n  T code=2 : \"y\"\n",
            "mode numbers with a gap": "lexer L\nmode a 0\n  T : \"x\"\nmode b 2\n  U : \"y\"\n",
            "unknown escape": "lexer L\nmode a\n  T : \"\\q\"\n",
            "raw character above 127": "lexer L\nmode a\n  T : \"\u00e9\"\n",
        }
        for what, text in cases.items():
            with self.subTest(what), self.assertRaises(GeneratorError):
                run(lexer_table, ".lex", text)

    def test_earlier_rule_wins_a_tie(self):
        outputs = run(lexer_table, ".lex", "lexer L\nmode a\n  Kw : \"if\"\n  Name : [a-z]+\n")
        source = next(text for path, text in outputs.items() if path.endswith(".cpp"))
        # After "if" the state's last column names token 0 (Kw), not Name.
        rows = [line for line in source.splitlines() if "// state" in line]
        self.assertTrue(any(line.strip().split(",")[-2].strip() == "0" for line in rows))


if __name__ == "__main__":
    unittest.main()
