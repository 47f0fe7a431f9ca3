/*
 * Checks how an audio link is split at its first # into a name and a list of record numbers, and
 * how long that list may grow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/audio/AudioLink.h"

namespace nubrio {
namespace {

TEST(AudioLink, SplitsTheNameFromItsRecordNumbers) {
  struct Case {
    std::u16string link;
    std::u16string name;
    std::vector<std::int32_t> records;
  };
  // An empty field between separators counts as 0, as in #3;;5, while a trailing separator adds
  // nothing. Text after the digits is ignored, so 4x gives 4, and a number too large stops at
  // 2147483647.
  const Case cases[] = {
      {u"talk.ogg", u"talk.ogg", {}},
      {u"book.pdb#3;5,7", u"book.pdb", {3, 5, 7}},
      {u"#3", u"", {3}},
      {u"#3;", u"", {3}},
      {u"#3;;5", u"", {3, 0, 5}},
      {u"#-2, 4x,+6", u"", {-2, 4, 6}},
      {u"#99999999999", u"", {2147483647}},
      {u"a#b#1", u"a", {0}},
      {u"x#", u"x", {}},
  };
  for (const Case& c : cases) {
    AudioLink parsed;
    ASSERT_TRUE(ParseAudioLink(StringSlice(c.link), parsed));
    EXPECT_EQ(std::u16string(parsed.name.View()), c.name);
    EXPECT_EQ(parsed.records, c.records);
  }
}

TEST(AudioLink, ReadsNoMoreThanItsCapOfRecords) {
  std::u16string link = u"book.pdb#";
  for (int i = 0; i < 300; ++i) {
    link += u"7;";
  }
  AudioLink parsed;
  ASSERT_TRUE(ParseAudioLink(StringSlice(link), parsed));
  EXPECT_EQ(std::u16string(parsed.name.View()), u"book.pdb");
  EXPECT_EQ(parsed.records, std::vector<std::int32_t>(kMaxAudioLinkRecords, 7));
}

}  // namespace
}  // namespace nubrio
