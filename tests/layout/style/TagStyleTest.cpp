/*
 * Checks how an opening tag becomes a style, how styles nest on the stack of open tags, and how
 * that stack is written to a stream and read back. Most tests move a reader over a piece of HTML
 * to a tag, then let ComputeTagStyle derive the tag's style from its attributes, a parent style
 * and the answers of an owner. The stack tests repeat this for a run of tags, with the innermost
 * style as the next parent. Others test lengths, four-sided boxes, the rule table and link targets
 * directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/keywords/MarkupName.h"
#include "core/text/TextStream.h"
#include "core/stream/ByteStream.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleLength.h"
#include "layout/style/StyleRules.h"
#include "layout/style/TagStyle.h"
#include "tests/layout/support/MemoryReader.h"

namespace nubrio::test {
namespace {

// Gives fixed answers, so a value in a result can be traced to its source. The link colour
// 0xFF0000 is blue, since red is the low byte. ResolveFace compares the whole name, so face 2
// comes out only if the caller passes exactly "Courier", without blanks or the rest of a list.
class Owner : public StyleOwner {
 public:
  [[nodiscard]] RgbColor LinkColor() const override { return RgbColor{0xFF0000}; }
  [[nodiscard]] bool UnderlineLinks() const override { return true; }
  [[nodiscard]] bool HeadingBreak() const override { return false; }
  [[nodiscard]] std::uint8_t ResolveFace(std::u16string_view name) override { return name == u"Courier" ? 2 : 7; }
};

// Reads up to the first opening tag of the code.
void ReadToTag(ItemSource& reader, MarkupName name) {
  // The search moves on before it looks, so a second call on the same reader finds the next such
  // tag, not the current one. The list tests rely on this to go from item to item.
  for (ItemResult result = reader.Next(); result != ItemResult::kEnd; result = reader.Next()) {
    bool closing = false;
    bool empty = false;
    if (result == ItemResult::kTag && reader.GetCurrentTag(closing, empty) == static_cast<std::uint32_t>(name) &&
        !closing) {
      return;
    }
  }
  // FAIL returns from this function only, which must therefore be void; the caller carries on.
  FAIL() << "no such tag";
}

struct Styled {
  StyleRecord style;
  TagStyleResult changes;
};

// The style of the first tag of the code in html, inside parent.
Styled StyleOf(const char* html, MarkupName name, StyleRecord parent = MakeDefaultStyle()) {
  MemoryReader source(html, ReaderKind::kMarkup);
  ReadToTag(source.Reader(), name);
  Owner owner;
  Styled styled;
  // The reader must still stand on the tag here, because the attributes are taken from its current
  // item.
  styled.changes = ComputeTagStyle(source.Reader(), MakeDefaultStyle(), parent, styled.style, owner);
  return styled;
}

TEST(StyleLength, CombinesAndResolvesByUnit) {
  using namespace StyleLength;
  // Amounts of the same unit are added, with the last argument as the sign. With different units
  // the first length stays, unless its amount is zero: Em(0) and 10 give 10.
  EXPECT_EQ(Combine(Em(2), Em(1), 1), Em(3));
  EXPECT_EQ(Combine(Em(2), 10, 1), Em(2));
  EXPECT_EQ(Combine(Em(0), 10, 1), 10u);
  // 2 - 3 is -1, which keeps its sign bit and low 28 bits (0x8FFFFFFF), while the bits between
  // them hold the unit.
  EXPECT_EQ(Combine(Em(2), Em(3), -1), Em(0) | 0x8FFFFFFF);
  // A percentage is taken of the last argument, 50% of 300 = 150, and an em of the middle one, 2 *
  // 12 = 24. A step gives its bare amount, and an invalid unit gives 1 whatever its amount.
  EXPECT_EQ(Resolve(kPercent | 50, 12, 300), 150);
  EXPECT_EQ(Resolve(Em(2), 12, 300), 24);
  EXPECT_EQ(Resolve(kStep | 7, 12, 300), 7);
  EXPECT_EQ(Resolve(kInvalidUnit | 9, 12, 300), 1);
  // 0x0FFFFFFB is 5 below 0x10000000, so its 28 bits read as a signed number are -5.
  EXPECT_EQ(Resolve(kPosition | 0x0FFFFFFB, 1, 1), -5);
}

TEST(FourSided, MergesTheHeavierSidesAndReplacesSteps) {
  FourSided mine;
  // Fill takes the length, then the class, then the rank. The rank is compared first and the class
  // decides only between equal ranks.
  mine.Fill(5, 2, 1);
  FourSided other;
  other.Fill(9, 1, 2);
  other.SetColor(RgbColor{0x123456});
  // Bits 0 and 2 of the mask admit only those sides. There rank 2 beats rank 1 although its class
  // is lower, so 9 replaces 5; side 1 keeps its 5.
  mine.MergeFrom(other, 0b0101);
  EXPECT_EQ(mine.GetSide(0).length, 9u);
  EXPECT_EQ(mine.GetSide(1).length, 5u);
  EXPECT_EQ(mine.GetSide(2).length, 9u);
  EXPECT_EQ(mine.GetColor().value, 0x123456u);
  FourSided sameRank;
  sameRank.Fill(4, 3, 2);
  mine.MergeFrom(sameRank, 0b1111);
  EXPECT_EQ(mine.GetSide(0).length, 4u) << "same rank, higher class";
  EXPECT_EQ(mine.GetSide(1).length, 4u) << "higher rank";
  FourSided weaker;
  weaker.Fill(1, 9, 0);
  mine.MergeFrom(weaker, 0b1111);
  EXPECT_EQ(mine.GetSide(1).length, 4u) << "lower rank, higher class";
  // An absent length counts as replaceable too, so each side ends up with the 3 given here.
  mine.SetAll(StyleLength::kAbsent);
  mine.ReplaceRelative(3);
  EXPECT_EQ(mine.GetSide(3).length, 3u);
}

TEST(StyleRules, FortyEightRulesFoundByCode) {
  std::uint32_t found = 0;
  // The scan goes through the lookup by code, so a rule that cannot be found by its code is
  // missing from the count.
  for (std::uint32_t code = 0; code < 300; ++code) {
    found += FindStyleRule(code) != nullptr ? 1 : 0;
  }
  EXPECT_EQ(found, 48u);
  EXPECT_EQ(FindStyleRule(static_cast<std::uint32_t>(MarkupName::Html)), nullptr);
}

TEST(TagStyle, FontSizesFromRulesAndAttributes) {
  StyleRecord parent = MakeDefaultStyle();
  // The parent starts at 2 so that relative sizes can be told from absolute ones. One unit of a
  // signed SIZE is two steps: +1 gives 2 + 2 = 4 and -2 gives 2 - 4 = -2. SMALL and SUB also go
  // down by two, to 0.
  parent.text.sizeStep = 2;
  EXPECT_EQ(StyleOf("<html><body><font size=7>x", MarkupName::Font, parent).style.text.sizeStep, 8);
  EXPECT_EQ(StyleOf("<html><body><font size=+1>x", MarkupName::Font, parent).style.text.sizeStep, 4);
  EXPECT_EQ(StyleOf("<html><body><font size=-2>x", MarkupName::Font, parent).style.text.sizeStep, -2);
  EXPECT_EQ(StyleOf("<html><body><h1>x", MarkupName::H1, parent).style.text.sizeStep, 8);
  EXPECT_EQ(StyleOf("<html><body><small>x", MarkupName::Small, parent).style.text.sizeStep, 0);
  const Styled sub = StyleOf("<html><body><sub>x", MarkupName::Sub, parent);
  EXPECT_EQ(sub.style.text.flags, 0x70);
  EXPECT_EQ(sub.style.text.sizeStep, 0);
  EXPECT_TRUE(sub.changes.textChanged);
  EXPECT_FALSE(sub.changes.blockChanged);
}

TEST(TagStyle, FontFaceThroughTheOwner) {
  // The first name of the list is cut off at the comma and stripped of blanks before the owner
  // sees it, otherwise the answer would be 7.
  EXPECT_EQ(StyleOf("<html><body><font face=' Courier , Mono'>x", MarkupName::Font).style.text.face, 2);
  EXPECT_EQ(StyleOf("<html><body><font face=Other>x", MarkupName::Font).style.text.face, 7);
}

TEST(TagStyle, ListItemsNumberThemselvesFromTheirList) {
  StyleRecord list = StyleOf("<html><body><ol>", MarkupName::Ol).style;
  EXPECT_EQ(list.block.listNumber, 1u);
  EXPECT_EQ(list.block.lengths[kLeftIndent], StyleLength::Em(1));
  // StyleOf works on a copy of the list's style, so the list still stands at 1 for the two items
  // below.
  EXPECT_EQ(StyleOf("<html><body><ol><li>a", MarkupName::Li, list).style.block.listNumber, 1u);
  // Both items must share one list record: each takes its current number and moves it on by one.
  // The numbers are 1 and 2, and the list is left at 3, ready for a third item.
  MemoryReader source("<html><body><ol><li>a<li>b", ReaderKind::kMarkup);
  Owner owner;
  StyleRecord first;
  StyleRecord second;
  ReadToTag(source.Reader(), MarkupName::Li);
  (void)ComputeTagStyle(source.Reader(), MakeDefaultStyle(), list, first, owner);
  ReadToTag(source.Reader(), MarkupName::Li);
  (void)ComputeTagStyle(source.Reader(), MakeDefaultStyle(), list, second, owner);
  EXPECT_EQ(first.block.listNumber, 1u);
  EXPECT_EQ(second.block.listNumber, 2u);
  EXPECT_EQ(list.block.listNumber, 3u);
}

// An item that gives its number takes it, and the list counts on from
// there; a VALUE that is no number changes nothing.
TEST(TagStyle, ListItemsTakeTheNumberTheyGive) {
  StyleRecord list = StyleOf("<html><body><ol>", MarkupName::Ol).style;
  MemoryReader source("<html><body><ol><li value=\" 12 \">a<li>b<li value=x>c<li value=-3>d", ReaderKind::kMarkup);
  Owner owner;
  std::vector<std::uint32_t> numbers;
  for (int i = 0; i < 4; ++i) {
    StyleRecord item;
    ReadToTag(source.Reader(), MarkupName::Li);
    (void)ComputeTagStyle(source.Reader(), MakeDefaultStyle(), list, item, owner);
    numbers.push_back(item.block.listNumber);
  }
  // The first item takes 12 and sets the list to 13, which the second uses. Neither "x" nor "-3"
  // is accepted as a number, so the last two items count on with 14 and 15.
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{12, 13, 14, 15}));
  EXPECT_EQ(list.block.listNumber, 16u);
}

TEST(TagStyle, LinksTakeTheirTargetColourAndUnderline) {
  const Styled link = StyleOf("<html><body><a href=x.html name=n title=t>x", MarkupName::A);
  ASSERT_NE(link.style.text.link.Get(), nullptr);
  EXPECT_EQ(link.style.text.link->kind, LinkKind::kUrl);
  EXPECT_EQ(link.style.text.link->text.View(), u"x.html");
  EXPECT_EQ(link.style.text.link->anchorName.View(), u"n");
  EXPECT_EQ(link.style.text.link->secondText.View(), u"t");
  EXPECT_EQ(link.style.text.color.value, 0xFF0000u);
  EXPECT_EQ(link.style.text.flags & kFontUnderline, kFontUnderline);
  EXPECT_TRUE(link.changes.textChanged);

  // The vrp:nu attribute keeps the underline off although the owner asks for it, and the tag's own
  // colour wins over the owner's link colour.
  const Styled plain = StyleOf("<html><body><a href=x vrp:nu color=green>x", MarkupName::A);
  EXPECT_EQ(plain.style.text.flags & kFontUnderline, 0);
  EXPECT_EQ(plain.style.text.color.value, 0x008000u);

  // A FILEPOS still filled with X stands for no position, and the tag then gets no link at all,
  // even though it has an HREF.
  const Styled unresolved = StyleOf("<html><body><a filepos=XXXXXXXXXX href=x.html>x", MarkupName::A);
  EXPECT_TRUE(unresolved.style.text.link.Get() == nullptr);
  // A script takes precedence over a file position on the same tag. The next case drops the
  // script, and the position is then read as decimal despite its leading zeros.
  const Styled position = StyleOf("<html><body><a filepos=0000042 onclick='go()'>x", MarkupName::A);
  ASSERT_NE(position.style.text.link.Get(), nullptr);
  EXPECT_EQ(position.style.text.link->kind, LinkKind::kScript);
  EXPECT_EQ(position.style.text.link->text.View(), u"go()");
  const Styled filePosition = StyleOf("<html><body><a filepos=0000042>x", MarkupName::A);
  ASSERT_NE(filePosition.style.text.link.Get(), nullptr);
  EXPECT_EQ(filePosition.style.text.link->kind, LinkKind::kFilePosition);
  EXPECT_EQ(filePosition.style.text.link->number, 42u);
}

TEST(TagStyle, BlocksTakeTheirBoxAttributes) {
  // The tag names neither a height nor a border colour, so the 6 and the grey 0x7F7F7F are filled
  // in without an attribute.
  const Styled paragraph = StyleOf("<html><body><p align=center bgcolor=white border=1>x", MarkupName::P);
  EXPECT_EQ(paragraph.style.block.alignment, 3);
  EXPECT_EQ(paragraph.style.block.lengths[kBlockHeight], 6u);
  EXPECT_EQ(paragraph.style.block.flags & (kBlockBorder | kBlockOwnBackground), kBlockBorder | kBlockOwnBackground);
  EXPECT_EQ(paragraph.style.block.border.value, 0x7F7F7Fu);
  EXPECT_TRUE(paragraph.changes.blockChanged);
  EXPECT_TRUE(paragraph.changes.breaksLine);
  // On BR the height goes into the block height as given, and the start break becomes 2.
  const Styled lineBreak = StyleOf("<html><body>a<br height=10>b", MarkupName::Br);
  EXPECT_EQ(lineBreak.style.startBreak, 2u);
  EXPECT_EQ(lineBreak.style.block.lengths[kBlockHeight], 10u);
  // A cell's background is stored in the style's value member and reported by valueChanged; red is
  // 0x0000FF there.
  const Styled cell = StyleOf("<html><body><table><tr><td bgcolor=red align=right>x", MarkupName::Td);
  EXPECT_EQ(cell.style.value.value, 0x0000FFu);
  EXPECT_TRUE(cell.changes.valueChanged);
  EXPECT_EQ(cell.style.block.alignment, 2);
}

TEST(TagStyle, TagsWithoutARuleKeepTheirParentsStyle) {
  StyleRecord parent = MakeDefaultStyle();
  parent.text.flags = kFontItalic;
  // LANG is read even on a tag without a rule, so the text counts as changed while the parent's
  // italics stay.
  const Styled span = StyleOf("<html><body><q lang=fr>x", MarkupName::Q, parent);
  EXPECT_EQ(span.style.text.flags, kFontItalic);
  EXPECT_EQ(span.style.text.language, 0x040C);
  EXPECT_TRUE(span.changes.textChanged);
  EXPECT_FALSE(span.changes.blockChanged);
}

// A stack of the open tags at a point of the text, pushed as the flow
// builder pushes them.
void PushOpenTags(const char* html, OpenTagStack& stack) {
  MemoryReader source(html, ReaderKind::kMarkup);
  ItemSource& reader = source.Reader();
  Owner owner;
  for (ItemResult result = reader.Next(); result != ItemResult::kEnd; result = reader.Next()) {
    if (result != ItemResult::kTag) {
      continue;
    }
    StyleRecord style;
    // The parent has to be fetched before Update, while the innermost record is still the
    // enclosing tag. On an empty stack GetStyle(0) is null and the default style takes its place.
    StyleRecord parent = stack.GetStyle(0) != nullptr ? *stack.GetStyle(0) : MakeDefaultStyle();
    (void)ComputeTagStyle(reader, MakeDefaultStyle(), parent, style, owner);
    ASSERT_TRUE(stack.Update(reader, style));
  }
}

TEST(OpenTagStack, WritesAndReadsBackRecordsStringsAndStyles) {
  OpenTagStack stack;
  PushOpenTags("<html><body><div align=right><font size=+2 face=Courier color=red><a href=\"x.html\" name=\"n\">",
               stack);
  ASSERT_EQ(stack.CountRecords(), 5u);
  const std::uint32_t font = stack.FindRecord(static_cast<std::uint32_t>(MarkupName::Font), true);
  ASSERT_NE(font, OpenTagStack::kNoRecord);
  std::uint32_t value = 0;
  EXPECT_TRUE(stack.GetParsedAttribute(font, static_cast<std::uint32_t>(MarkupName::Size), value));
  EXPECT_EQ(value, 0x40000002u);
  // The tags up to and including FONT take 6 + 6 + 17 + 37 = 66 characters.
  EXPECT_EQ(stack.RecordPosition(font), 66u) << "the position after the tag";

  ByteStream stream;
  ASSERT_TRUE(stack.Write(stream));
  // Writing leaves the stream at its end, so it must be rewound before the block can be read.
  stream.SetPosition(0);
  OpenTagStack read;
  Owner owner;
  // The default style and an owner are needed because the styles are computed anew from the stored
  // attributes.
  ASSERT_TRUE(read.Read(stream, MakeDefaultStyle(), owner));
  ASSERT_EQ(read.CountRecords(), 5u);
  StringSlice text;
  const std::uint32_t anchor = read.RecordFromInnermost(0);
  EXPECT_EQ(read.RecordCode(anchor), static_cast<std::uint32_t>(MarkupName::A));
  EXPECT_TRUE(read.GetTextAttribute(anchor, static_cast<std::uint32_t>(MarkupName::Href), text));
  EXPECT_EQ(text.View(), u"x.html");
  EXPECT_EQ(read.GetStyle(0)->text.sizeStep, 4) << "rebuilt inside the FONT";
  EXPECT_EQ(read.GetStyle(0)->text.face, 2);
  EXPECT_EQ(read.GetStyle(0)->text.link->kind, LinkKind::kUrl);
  // Styles are counted from the innermost tag: 0 is A, 1 is FONT and 2 is DIV, whose right
  // alignment is 2.
  EXPECT_EQ(read.GetStyle(2)->block.alignment, 2);
  EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(OpenTagStack, WithoutTextAttributesWritesNoStrings) {
  OpenTagStack stack;
  // ALIGN is kept as a parsed value, which adds two words to the three of a plain record and needs
  // no string. The whole block is 15 words, 60 bytes.
  PushOpenTags("<html><body><p align=left>", stack);
  ByteStream stream;
  ASSERT_TRUE(stack.Write(stream));
  // W, 3 records of 3 + 3 + 5 words, S = 0, B = 0, 65002.
  EXPECT_EQ(stream.Size(), 4u * (1 + 11 + 3));
  stack.Pop();
  EXPECT_EQ(stack.CountRecords(), 2u);
  EXPECT_EQ(stack.RecordCode(stack.RecordFromInnermost(0)), static_cast<std::uint32_t>(MarkupName::Body));
}

TEST(OpenTagStack, RefusesATagOfTooManyAttributes) {
  std::string html = "<html><body><p";
  for (int i = 0; i < 127; ++i) {
    html += " id=x";
  }
  html += ">";
  MemoryReader source(html, ReaderKind::kMarkup);
  ItemSource& reader = source.Reader();
  OpenTagStack stack;
  for (ItemResult result = reader.Next(); result != ItemResult::kEnd; result = reader.Next()) {
    bool closing = false;
    bool empty = false;
    // Code 31 is P. HTML and BODY are passed over without being pushed, so an empty stack
    // afterwards shows that the refused tag left nothing behind.
    if (result == ItemResult::kTag && reader.GetCurrentTag(closing, empty) == 31) {
      EXPECT_FALSE(stack.Update(reader, MakeDefaultStyle()));
      EXPECT_TRUE(stack.IsEmpty());
      return;
    }
  }
  FAIL() << "no P";
}

TEST(OpenTagStack, RefusesBlocksThatDoNotHold) {
  struct BadBlock {
    const char* why;
    std::vector<std::uint32_t> words;
  };
  // A record opens and closes with the same frame word: the code in the low 16 bits, the length in
  // words from bit 16 and the attribute count from bit 24. This one is code 2 with 3 words: frame,
  // position, frame.
  const std::uint32_t body = 2 | (3 << 16);
  // A block is the count of record words, the records, the string count, the string bytes, the
  // code page, then the string data and the lengths in characters. Each case breaks one of these
  // rules. For example, a length of 1 means 2 bytes of UTF-16, so a byte count of 4 does not match
  // it.
  const BadBlock kBad[] = {
      {"more words than bytes", {100, body}},
      {"a record shorter than 3 words", {2, 2 | (2 << 16), 2 | (2 << 16), 0, 0, 65002}},
      {"frame words that differ", {3, body, 0, body + 1, 0, 0, 65002}},
      {"a record past the words", {3, 2 | (9 << 16), 0, 2 | (9 << 16), 0, 0, 65002}},
      {"an unknown code", {3, 143 | (3 << 16), 0, 143 | (3 << 16), 0, 0, 65002}},
      {"a string index past the strings", {4, 2 | (4 << 16) | (1 << 24), 0, 56 | (5 << 16), 2 | (4 << 16) | (1 << 24),
                                           1, 2, 65002, 0x00410000, 1}},
      {"string bytes that are not the lengths", {4, 2 | (4 << 16) | (1 << 24), 0, 56, 2 | (4 << 16) | (1 << 24), 1, 4,
                                                 65002, 0x00410042, 1}},
      {"strings of another code page", {4, 2 | (4 << 16) | (1 << 24), 0, 56, 2 | (4 << 16) | (1 << 24), 1, 2, 65001,
                                         0x00410000, 1}},
  };
  for (const BadBlock& bad : kBad) {
    ByteStream stream;
    ASSERT_TRUE(stream.WriteWordsBigEndian(bad.words.data(), static_cast<std::uint32_t>(bad.words.size())));
    stream.SetPosition(0);
    OpenTagStack stack;
    // One tag is pushed beforehand so that a failed Read can be seen to keep the old contents; an
    // empty stack could not show that.
    PushOpenTags("<html>", stack);
    Owner owner;
    EXPECT_FALSE(stack.Read(stream, MakeDefaultStyle(), owner)) << bad.why;
    EXPECT_EQ(stack.CountRecords(), 1u) << bad.why << ": the stack is left as it was";
  }
}

}  // namespace
}  // namespace nubrio::test

namespace nubrio::test {
namespace {

// The first number of the entry picks the kind of link. As set by Init it lets the text count as a
// URL, kScriptPosition turns the same text into a script, and 1234 becomes a file position
// although the text is still there.
TEST(LinkTarget, FromADocumentEntry) {
  EntryInfo entry;
  entry.Init();
  entry.third = StringSlice(u"x.html");
  RefPtr<LinkTarget> url;
  url.Adopt(MakeLinkTargetFromEntry(entry));
  ASSERT_TRUE(url);
  EXPECT_EQ(url->kind, LinkKind::kUrl);
  EXPECT_EQ(url->text.View(), u"x.html");
  entry.numbers[0] = EntryInfo::kScriptPosition;
  RefPtr<LinkTarget> script;
  script.Adopt(MakeLinkTargetFromEntry(entry));
  EXPECT_EQ(script->kind, LinkKind::kScript);
  entry.numbers[0] = 1234;
  RefPtr<LinkTarget> position;
  position.Adopt(MakeLinkTargetFromEntry(entry));
  EXPECT_EQ(position->kind, LinkKind::kFilePosition);
  EXPECT_EQ(position->number, 1234u);
}

}  // namespace
}  // namespace nubrio::test
