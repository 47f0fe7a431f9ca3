// The mark-up reader against independent parsers: Python's html.parser on
// well-formed documents (the same tags and text), and xmllint's HTML parser
// on real documents made by pandoc and shipped by Debian (the same BODY
// text).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "layout/dump/DumpText.h"
#include "layout/markup/MarkupNames.h"
#include "tests/layout/support/MemoryReader.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

// A no-break space is not among these, so one written as an entity survives Collapse and is
// compared as text.
bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Runs of ASCII white space as one space, none at either end.
std::string Collapse(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (IsAsciiSpace(c)) {
      // A run is only noted here and written before the next visible character. Leading space is
      // dropped because the output is still empty, and trailing space because no character
      // follows: "  a \n b " becomes "a b".
      space = !out.empty();
      continue;
    }
    if (space) {
      out.push_back(' ');
      space = false;
    }
    out.push_back(c);
  }
  return out;
}

std::string ReadText(ItemSource& reader) {
  return Utf16ToUtf8(reader.GetText().View());
}

// The reader's items as html_events.py writes Python's.
std::string ReaderEvents(const std::string& html) {
  MemoryReader source(html, ReaderKind::kMarkup);
  ItemSource& reader = source.Reader();
  std::string events;
  std::string text;
  // Text may arrive in several items, so it is gathered until a tag and written as one line; text
  // of white space alone writes none. "<body>one</body>" gives the lines "tag BODY", "text one"
  // and "end BODY".
  const auto flush = [&] {
    const std::string collapsed = Collapse(text);
    if (!collapsed.empty()) {
      events += "text " + collapsed + "\n";
    }
    text.clear();
  };
  for (ItemResult result = reader.Next(); result != ItemResult::kEnd; result = reader.Next()) {
    if (result == ItemResult::kText || result == ItemResult::kBreak) {
      text += ReadText(reader);
    } else if (result == ItemResult::kSpace) {
      text += ' ';
    } else if (result == ItemResult::kTag) {
      flush();
      bool closing = false;
      bool empty = false;
      const std::uint32_t code = reader.GetCurrentTag(closing, empty);
      events += std::string(closing ? "end " : "tag ") + std::string(GetMarkupNameText(code)) + "\n";
    }
  }
  // Text after the last tag has no tag to flush it.
  flush();
  return events;
}

// The text between BODY and its end, without what SCRIPT and STYLE hold.
std::string ReaderBodyText(const std::string& html) {
  MemoryReader source(html, ReaderKind::kMarkup);
  ItemSource& reader = source.Reader();
  std::string text;
  bool inBody = false;
  // Counts the SCRIPT and STYLE elements now open; text is kept only at zero.
  std::uint32_t hidden = 0;
  for (ItemResult result = reader.Next(); result != ItemResult::kEnd; result = reader.Next()) {
    if (result == ItemResult::kTag) {
      bool closing = false;
      bool empty = false;
      const std::uint32_t code = reader.GetCurrentTag(closing, empty);
      const std::string_view name = GetMarkupNameText(code);
      if (name == "BODY") {
        inBody = !closing;
        if (closing) {
          // Whatever follows the end of BODY is not read.
          break;
        }
      } else if ((name == "SCRIPT" || name == "STYLE") && !empty) {
        // An end tag without a start leaves the count at zero, where an unsigned step down would
        // wrap and hide the rest of the page. Adding -1 to the unsigned count is well defined and
        // takes one off. Empty tags are passed over because no end tag would bring the count back.
        hidden += closing ? (hidden > 0 ? -1 : 0) : 1;
      }
    } else if (inBody && hidden == 0 && result != ItemResult::kNothing) {
      text += result == ItemResult::kSpace ? std::string(" ") : ReadText(reader);
    }
  }
  return Collapse(text);
}

std::string FileText(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Single quotes keep spaces and other special characters from the shell; the path must not contain
// a single quote itself.
std::string Quote(const std::filesystem::path& path) {
  std::string quoted(1, '\'');
  return quoted.append(path.string()).append(1, '\'');
}

// Python's parser reports tags as they are written and supplies no missing end tags, so every
// element that needs an end tag has one here. The entities are named, decimal and hexadecimal:
// "&#65;&#x42;" must read as "AB".
const char* const kWellFormed[] = {
    "<html><head><title>A title</title></head><body><h1>Heading &amp; more</h1>"
    "<p>Text with <b>bold</b>, <i>italic</i> and <a href=\"x.html\">a link</a>.</p>"
    "<ul><li>one</li><li>two <em>stressed</em></li></ul></body></html>",
    "<html><body><table><tr><td>a</td><td>b&nbsp;c</td></tr><tr><th>d</th></tr></table>"
    "<p>caf&eacute; &lt;tag&gt; &#65;&#x42; &hellip;</p><blockquote>quoted <b>text</b></blockquote>"
    "<dl><dt>term</dt><dd>definition<br>next line</dd></dl></body></html>",
    "<html><body><div class=\"x\"><span>one</span> <code>two()</code> <sub>3</sub><sup>4</sup></div>"
    "<form action=\"go\"><select name=\"s\"><option>first</option></select></form>"
    "<center><font color=\"red\" size=\"+1\">big</font></center></body></html>",
};

TEST(ExternalParsers, PythonHtmlParserReadsTheSameTagsAndText) {
  if (!HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is not installed";
  }
  TempDir temp;
  int index = 0;
  for (const char* html : kWellFormed) {
    const std::filesystem::path file = temp / ("doc" + std::to_string(index++) + ".html");
    WriteFileText(file, html);
    const CommandResult python =
        RunCommand("python3 " + Quote(SourcePath("tests/layout/scripts/html_events.py")) + " " + Quote(file));
    // Stops on a failed script, whose output would otherwise show up as a misleading difference in
    // the text.
    ASSERT_EQ(python.exitCode, 0);
    EXPECT_EQ(ReaderEvents(html), python.output) << html;
  }
}

// The output is compared exactly, so the script has to print its text with white space collapsed
// as ReaderBodyText does. A failed ASSERT leaves only this helper, and the caller goes on to its
// next file.
void ExpectBodyTextOfXmllint(const std::filesystem::path& file) {
  const CommandResult xmllint =
      RunCommand("python3 " + Quote(SourcePath("tests/layout/scripts/body_text.py")) + " " + Quote(file));
  ASSERT_EQ(xmllint.exitCode, 0) << file;
  EXPECT_EQ(ReaderBodyText(FileText(file)), xmllint.output) << file;
}

// The helper script runs under python3, so xmllint alone is not enough.
bool HasXmllint() { return HostProgramExists("xmllint") && HostProgramExists("python3"); }

TEST(ExternalParsers, PandocDocumentsReadAsXmllintReadsTheirBody) {
  if (!HasXmllint() || !HostProgramExists("pandoc")) {
    GTEST_SKIP() << "pandoc, xmllint or python3 is not installed";
  }
  TempDir temp;
  const std::filesystem::path notes = temp / "notes.md";
  // Gathers constructs the two project documents may lack: a footnote, a table, a nested list,
  // quotes and "<" and "&" that must be escaped in HTML.
  WriteFileText(notes,
                "# Notes & *more*\n\nA paragraph with `code`, **strong** text, a [link](http://x/?a=1&b=2) "
                "and a footnote.[^1]\n\n| a | b |\n|---|---|\n| 1 | <2> |\n\n- one\n- two\n    1. nested\n\n"
                "> quoted \"text\" -- with dashes...\n\n```\nint main() { return a < b; }\n```\n\n"
                "[^1]: The note.\n");
  for (const std::filesystem::path& input : {SourcePath("README.md"), SourcePath("docs/tool.md"), notes}) {
    const std::filesystem::path html = temp / (input.stem().string() + ".html");
    // The -s option makes a complete page and not a fragment; ReaderBodyText keeps nothing until
    // it meets a BODY tag.
    const CommandResult pandoc = RunCommand("pandoc -s --metadata title=T -f markdown -t html5 " + Quote(input) +
                                            " -o " + Quote(html));
    ASSERT_EQ(pandoc.exitCode, 0) << input;
    ExpectBodyTextOfXmllint(html);
  }
}

TEST(ExternalParsers, DebianReferenceReadsAsXmllintReadsItsBody) {
  const std::filesystem::path folder = "/usr/share/debian-reference";
  if (!HasXmllint() || !std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << "debian-reference-en, xmllint or python3 is not installed";
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // The folder may hold pages in other languages; only the English ones are compared.
    if (entry.path().string().ends_with(".en.html")) {
      ExpectBodyTextOfXmllint(entry.path());
      ++files;
    }
  }
  // Without this, a folder with no matching page would pass with nothing compared.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace nubrio::test
