#!/usr/bin/env python3
"""The unity grouping keeps apart every pair of files whose meaning could
change when compiled together, and groups the others."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unity_groups  # noqa: E402

HEADER = "#include <cstdint>\n"


def anon(body):
    return HEADER + "namespace nubrio {\nnamespace {\n" + body + "\n}  // namespace\n}  // namespace nubrio\n"


# (case, {path: text}, batch, the sets of paths that must end up together;
# a path in no set is compiled on its own).
CASES = [
    ("distinct local names share a group",
     {"a/one.cpp": anon("int Alpha() { return 1; }"), "a/two.cpp": anon("int Beta() { return 2; }")},
     8, [{"a/one.cpp", "a/two.cpp"}]),
    ("the same anonymous name in two files",
     {"a/one.cpp": anon("constexpr int kSpare = 1;"), "a/two.cpp": anon("constexpr unsigned kSpare = 2;")},
     8, []),
    ("a local name used in the other file",
     {"a/one.cpp": anon("int Narrow(long v) { return int(v); }"),
      "a/two.cpp": HEADER + "namespace nubrio {\nint Use() { return Narrow(3); }\n}\n"},
     8, []),
    ("a local name declared by a header only the other file includes",
     {"a/one.cpp": anon("int Clamp(int v) { return v; }"),
      "a/two.cpp": '#include "a/Clamp.h"\nint Two() { return 2; }\n',
      "a/Clamp.h": "namespace nubrio { long Clamp(long v); }\n"},
     8, []),
    ("a header both files include brings nothing new",
     {"a/one.cpp": '#include "a/Clamp.h"\n' + anon("int Clamp(int v) { return v; }"),
      "a/two.cpp": '#include "a/Clamp.h"\nint Two() { return 2; }\n',
      "a/Clamp.h": "namespace nubrio { long Clamp(long v); }\n"},
     8, [{"a/one.cpp", "a/two.cpp"}]),
    ("a header reached through another header counts",
     {"a/one.cpp": anon("int Deep() { return 1; }"),
      "a/two.cpp": '#include "a/Outer.h"\n',
      "a/Outer.h": '#include "a/Inner.h"\n',
      "a/Inner.h": "int Deep();\n"},
     8, []),
    ("static, const and enumerators at namespace scope are local names",
     {"a/one.cpp": HEADER + "static int Helper() { return 1; }\nconst int kLimit = 3;\n"
                  + anon("enum Mode { kFast, kSlow };"),
      "a/two.cpp": "int X() { return kSlow; }\n",
      "a/three.cpp": "int Y() { return kLimit; }\n",
      "a/four.cpp": "int Z() { return Helper(); }\n"},
     8, [{"a/two.cpp", "a/three.cpp", "a/four.cpp"}]),
    ("a file that defines a macro stays alone",
     {"a/one.cpp": "#define ROW(x) x,\nint kRows[] = {ROW(1) ROW(2)};\n#undef ROW\n",
      "a/two.cpp": "int Two() { return 2; }\n"},
     8, []),
    ("only files with the same using-directives share a group",
     {"a/one.cpp": "using namespace nubrio;\nint One();\n",
      "a/two.cpp": "using namespace nubrio;\nint Two();\n",
      "a/three.cpp": "using namespace platform;\nint Three();\n"},
     8, [{"a/one.cpp", "a/two.cpp"}]),
    ("only files that include the same C headers share a group",
     {"a/one.cpp": "#include <jpeglib.h>\nint One();\n",
      "a/two.cpp": '#include "a/Types.h"\nint Two();\n',
      "a/three.cpp": "#include <jpeglib.h>\nint Three();\n",
      "a/Types.h": "#include <unistd.h>\nint Four();\n",
      "a/four.cpp": "#include <unistd.h>\nint Five();\n"},
     8, [{"a/one.cpp", "a/three.cpp"}, {"a/two.cpp", "a/four.cpp"}]),
    ("names in comments and literals are no words",
     {"a/one.cpp": anon("int Quiet() { return 1; }"),
      "a/two.cpp": '// Quiet\n/* Quiet */\nconst char* kText = "Quiet";\n'
                   'const char* kRaw = R"x(Quiet " still)x";\nint kBig = 1\'000;\nchar kQ = \'"\';\n'},
     8, [{"a/one.cpp", "a/two.cpp"}]),
    ("test macros at namespace scope declare nothing",
     {"a/one_test.cpp": anon("TEST(One, Works) { int a = 1; }"),
      "a/two_test.cpp": anon("TEST(Two, Works) { int b = 2; }")},
     8, [{"a/one_test.cpp", "a/two_test.cpp"}]),
    ("a group holds at most the batch",
     {"a/one.cpp": "int One();\n", "a/two.cpp": "int Two();\n", "a/three.cpp": "int Three();\n"},
     2, [{"a/one.cpp", "a/two.cpp"}]),
    ("a namespace one file opens would take the other's qualified names",
     {"a/x/one.cpp": "namespace nubrio::platform::test {\nint Helper() { return 1; }\n}\n",
      "a/y/two.cpp": "namespace nubrio::platform {\nint Use() { return test::Root(); }\n}\n"},
     8, []),
    ("a namespace one file's header opens would take the other's qualified names",
     {"a/x/one.cpp": '#include "a/x/Canvas.h"\nint One() { return 1; }\n',
      "a/x/Canvas.h": "namespace nubrio::platform::test {\nclass Canvas {};\n}\n",
      "a/y/two.cpp": "namespace nubrio::platform {\nint Use() { return test::Root(); }\n}\n"},
     8, []),
    ("a namespace the other file's header opens is known to it",
     {"a/one.cpp": "namespace nubrio {\nnamespace platform {\nint One() { return 1; }\n}\n}\n",
      "a/two.cpp": '#include "a/Two.h"\nnamespace nubrio {\nint Two() { return platform::Three(); }\n}\n',
      "a/Two.h": "namespace nubrio::platform {\nint Three();\n}\n"},
     8, [{"a/one.cpp", "a/two.cpp"}]),
    ("files of two top folders never share a group",
     {"a/one.cpp": "int One();\n", "b/two.cpp": "int Two();\n"},
     8, []),
    ("files of the subfolders of one top folder share a group",
     {"a/x/one.cpp": "int One();\n", "a/y/z/two.cpp": "int Two();\n", "a/three.cpp": "int Three();\n"},
     8, [{"a/x/one.cpp", "a/y/z/two.cpp", "a/three.cpp"}]),
]


class UnityGroupsTest(unittest.TestCase):
    def test_cases(self):
        for name, files, batch, together in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                        f.write(text)
                sources = [os.path.join(root, p) for p in files if p.endswith(".cpp")]
                chosen = unity_groups.groups(sources, batch, root)
                found = {}
                for path, group in chosen.items():
                    found.setdefault(group, set()).add(os.path.relpath(path, root))
                self.assertCountEqual(list(found.values()), together)

    def test_writes_a_line_per_source(self):
        with tempfile.TemporaryDirectory() as root:
            for name in ("one", "two"):
                with open(os.path.join(root, name + ".cpp"), "w", encoding="utf-8") as f:
                    f.write("int %s();\n" % name)
            listing = os.path.join(root, "sources")
            with open(listing, "w", encoding="utf-8") as f:
                f.write("%s/one.cpp\n%s/two.cpp\n%s/three.cpp\n" % (root, root, root))
            with open(os.path.join(root, "three.cpp"), "w", encoding="utf-8") as f:
                f.write("#define THREE 3\n")
            out = os.path.join(root, "groups")
            sys.argv = ["unity_groups.py", listing, out, "8", root]
            unity_groups.main()
            with open(out, encoding="utf-8") as f:
                self.assertEqual(f.read().splitlines(), ["top_0", "top_0", "-"])

    def test_check_stops_the_build_when_an_edit_changes_the_groups(self):
        with tempfile.TemporaryDirectory() as root:
            def write(name, text):
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            write("one.cpp", '#include "one.h"\n' + anon("int Alpha() { return 1; }"))
            write("one.h", "int One();\n")
            write("two.cpp", "int Two();\n")
            listing, out, stamp = (os.path.join(root, n) for n in ("sources", "groups", "checked"))
            write("sources", "%s/one.cpp\n%s/two.cpp\n" % (root, root))

            def run(*check):
                sys.argv = ["unity_groups.py", *check, listing, out, "8", root] + ([stamp] if check else [])
                return unity_groups.main()
            self.assertFalse(run())
            self.assertEqual(run("--check"), 0)
            with open(stamp + ".d", encoding="utf-8") as f:
                self.assertIn(os.path.join(root, "one.h"), f.read())
            write("two.cpp", "int Two() { return Alpha(); }\n")
            self.assertEqual(run("--check"), 1)
            with open(out, encoding="utf-8") as f:
                self.assertEqual(f.read().splitlines(), ["-", "-"])
            self.assertEqual(run("--check"), 0)


if __name__ == "__main__":
    unittest.main()
