/*
 * Checks how a frame set is read from a page's mark-up by turning the result into a short text and
 * comparing strings. Read() sets a reader over the HTML, asks for the declaration and hands its
 * root to Describe(), which walks the tree and writes sizes through SizeText(). The tests cover
 * the parsing of sizes, the pages that count as declaring frames, and the caps on what is kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "layout/markup/ItemSource.h"
#include "layout/view/FrameSetDeclaration.h"
#include "tests/layout/support/MemoryReader.h"

namespace nubrio {
namespace {

// The suffix keeps equal numbers of different modes apart, as in "30%" and "30px".
std::string SizeText(const FrameSize& size) {
  const std::string value = std::to_string(size.value);
  switch (size.mode) {
    case GroupSizeMode::kPercent: return value + "%";
    case GroupSizeMode::kPixels: return value + "px";
    case GroupSizeMode::kUnits: return value + "u";
    case GroupSizeMode::kShare: return value + "*";
  }
  return "?";
}

// Narrows each UTF-16 unit to one char, which holds for ASCII; the names, sources and sizes used
// here stay within it.
std::string Utf8(const StringSlice& text) {
  std::string out;
  for (char16_t c : text.View()) {
    out += static_cast<char>(c);
  }
  return out;
}

// "cols(SIZE name=src, rows(...))", the root without its own size.
std::string Describe(const FrameSetNode& node) {
  if (!node.isGroup) {
    return Utf8(node.name) + "=" + Utf8(node.source);
  }
  std::string out = node.vertical ? "rows(" : "cols(";
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    // The parent writes the size before the child describes itself, so a nested set shows one and
    // the root has none.
    out += (i > 0 ? " " : "") + SizeText(node.children[i].size) + " " + Describe(node.children[i]);
  }
  return out + ")";
}

// Gives "none" when ReadFrameSet returns false. The default end is the largest 32-bit value, so it
// cuts nothing off these short pages.
std::string Read(const std::string& html, std::uint32_t end = 0xFFFFFFFF) {
  test::MemoryReader reader(html, test::ReaderKind::kMarkup, 16);
  FrameSetDeclaration declaration;
  if (!ReadFrameSet(reader.Reader(), 0, end, declaration)) {
    return "none";
  }
  return Describe(declaration.root) + (declaration.truncated ? " truncated" : "");
}

// Each level holds a frame numbered by its depth, then the next set; inner stands in the deepest
// one. Nested(2, x) opens a set with l1, in it a set with l2 and x, then closes both.
std::string Nested(int depth, const std::string& inner) {
  std::string html;
  for (int i = 0; i < depth; ++i) {
    html += "<frameset rows=\"*,*\"><frame name=\"l" + std::to_string(i + 1) + "\">";
  }
  html += inner;
  for (int i = 0; i < depth; ++i) {
    html += "</frameset>";
  }
  return html;
}

// Spaces around a size are dropped and text without a number counts as one share. Percentages are
// held to 100 and pixels to 100000, a fraction is cut off (12.5% gives 12), and a share of 0 stays
// 0.
TEST(FrameSetDeclaration, SizesArePixelsPercentagesOrShares) {
  const struct {
    const char16_t* text;
    const char* expected;
  } cases[] = {
      {u"120", "120px"},    {u" 30% ", "30%"}, {u"*", "1*"},       {u"2*", "2*"},
      {u"0*", "0*"},        {u"250%", "100%"}, {u"x", "1*"},       {u"", "1*"},
      {u"%", "1*"},         {u"12.5%", "12%"},  {u"99999999999999", "100000px"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SizeText(ParseFrameSize(c.text)), c.expected) << Utf8(StringSlice(std::u16string_view(c.text)));
  }
}

// A body tag or text ahead of the set gives "none", as does a set with no frame in it. The tag
// inside the script's string must not count as a set. The list decides how many frames are shown:
// two sizes keep a and b and drop c, and no list leaves room for one.
TEST(FrameSetDeclaration, PagesDeclareTheirFramesBeforeAnyText) {
  const struct {
    const char* what;
    std::string html;
    const char* expected;
  } cases[] = {
      {"side by side after a head",
       "<html><head><title>Two frames</title><script>var a = '<frameset>';</script></head>"
       "<frameset cols=\"30%,*\"><frame name=\"toc\" src=\" toc.html \"><frame name=\"main\" src=\"ch1.html\">"
       "</frameset></html>",
       "cols(30% toc=toc.html 1* main=ch1.html)"},
      {"stacked, with a nested set",
       "<frameset rows=\"40,*\"><frame name=a src=a.html><frameset cols=\"1*,2*\"><frame name=b src=b.html>"
       "<frame name=c src=c.html></frameset></frameset>",
       "rows(40px a=a.html 1* cols(1* b=b.html 2* c=c.html))"},
      {"no list: one frame shown", "<frameset><frame name=a src=a.html><frame name=b src=b.html></frameset>",
       "rows(1* a=a.html)"},
      {"frames past the list are not shown",
       "<frameset cols=\"50%,50%\"><frame name=a><frame name=b><frame name=c></frameset>", "cols(50% a= 50% b=)"},
      {"text first", "<p>Hello</p><frameset cols=\"*\"><frame name=a src=a.html></frameset>", "none"},
      {"a body first", "<body><frameset cols=\"*\"><frame name=a src=a.html></frameset></body>", "none"},
      {"a set without frames", "<frameset cols=\"*,*\"></frameset>", "none"},
      {"no set", "<html><head><title>t</title></head><body>text</body></html>", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.html), c.expected) << c.what;
  }
}

// Hostile pages: the nesting and the number of frames are capped, and the
// reading stays inside the page.
TEST(FrameSetDeclaration, WhatLiesPastTheCapsIsLeftOut) {
  // Of 200 levels l8 is still there and l9 is not, so the sets are kept eight deep and the bottom
  // frame goes with those dropped.
  const std::string deep = Read(Nested(200, "<frame name=\"bottom\">"));
  EXPECT_EQ(deep.find("bottom"), std::string::npos);
  EXPECT_NE(deep.find("l8="), std::string::npos);
  EXPECT_EQ(deep.find("l9="), std::string::npos);
  EXPECT_TRUE(deep.ends_with(" truncated")) << deep;

  // Forty sizes match forty frames, so the list is not what limits them. Names count from 0: f15
  // is the sixteenth frame and the last one shown.
  std::string many = "<frameset cols=\"";
  for (int i = 0; i < 40; ++i) {
    many += i > 0 ? ",*" : "*";
  }
  many += "\">";
  for (int i = 0; i < 40; ++i) {
    many += "<frame name=\"f" + std::to_string(i) + "\" src=\"x.html\">";
  }
  const std::string wide = Read(many + "</frameset>");
  EXPECT_NE(wide.find("f15="), std::string::npos);
  EXPECT_EQ(wide.find("f16="), std::string::npos);
  EXPECT_TRUE(wide.ends_with(" truncated")) << wide;

  // The outer set, 16 in it and one more in each make 33 sets, yet none has over 16 children and
  // they nest three deep, so the cap on groups is the one reached. Read() returns no group count,
  // hence the declaration is filled directly.
  std::string groups = "<frameset cols=\"*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*\">";
  for (int i = 0; i < 16; ++i) {
    groups += "<frameset rows=\"*,*,*\"><frameset><frame name=\"g" + std::to_string(i) + "\"></frameset></frameset>";
  }
  test::MemoryReader reader(groups + "</frameset>", test::ReaderKind::kMarkup);
  FrameSetDeclaration declaration;
  ASSERT_TRUE(ReadFrameSet(reader.Reader(), 0, 0xFFFFFFFF, declaration));
  EXPECT_EQ(declaration.groupCount, FrameSetDeclaration::kMaxGroups);
  EXPECT_TRUE(declaration.truncated);

  // The end falls on the second frame's tag, so just a is read although the list has two shares. A
  // set left open by the end still counts, and is not marked truncated.
  const std::string page = "<frameset cols=\"*,*\"><frame name=a src=a.html><frame name=b src=b.html></frameset>";
  EXPECT_EQ(Read(page, static_cast<std::uint32_t>(page.find("<frame name=b"))), "cols(1* a=a.html)");
}

}  // namespace
}  // namespace nubrio
