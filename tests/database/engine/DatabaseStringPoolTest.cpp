/*
 * Checks that interning gives equal texts one lasting index and counts uses apart from the texts
 * themselves. Indices rise from 0 in the order texts are first interned, so the tests can name a
 * text by its number.
 */
#include <gtest/gtest.h>

#include <string>

#include "database/engine/DatabaseStringPool.h"

namespace nubrio {
namespace {

// Text i of many: "w", a letter, then i / 26 x's.
std::u16string ManyText(int i) {
  // The pair i % 26 and i / 26 differs for every i, so no two texts are equal and text i must get
  // index i. Text 27 is "wbx".
  std::u16string text = u"w";
  text += static_cast<char16_t>(u'a' + i % 26);
  text.append(static_cast<size_t>(i / 26), u'x');
  return text;
}

TEST(DatabaseStringPool, EqualTextsShareOneIndexAndCountTheirUses) {
  DatabaseStringPool pool;
  EXPECT_EQ(pool.Intern(u"cat", false), 0u);
  EXPECT_EQ(pool.Intern(u"Cat", false), 1u) << "texts compare case and all";
  EXPECT_EQ(pool.Intern(u"cat", false), 0u);
  // With true the text is found or added but no use is counted, so "cat" stays at two uses.
  EXPECT_EQ(pool.Intern(u"cat", true), 0u);
  EXPECT_EQ(pool.UseCount(0), 2u);
  EXPECT_EQ(pool.Intern(u"", true), 2u);
  EXPECT_EQ(pool.UseCount(2), 0u);
  EXPECT_EQ(pool.CountUsed(), 2u);
  pool.DropUse(1);
  pool.DropUse(1);
  EXPECT_EQ(pool.UseCount(1), 0u) << "a count stays at zero";
  EXPECT_EQ(pool.CountUsed(), 1u);
  EXPECT_EQ(pool.Text(1).View(), u"Cat") << "an unused text keeps its index";
  EXPECT_EQ(pool.Find(u"Cat"), 1u);
  EXPECT_EQ(pool.Find(u"dog"), DatabaseStringPool::kNone);
}

TEST(DatabaseStringPool, FindsEveryTextAmongManyAndLongOnes) {
  DatabaseStringPool pool;
  const std::u16string longText(5000, u'z');
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(pool.Intern(ManyText(i), false), static_cast<uint32_t>(i));
  }
  EXPECT_EQ(pool.Intern(longText, false), 3000u);
  for (int i = 0; i < 3000; i += 7) {
    EXPECT_EQ(pool.Find(ManyText(i)), static_cast<uint32_t>(i));
  }
  EXPECT_EQ(pool.Find(longText), 3000u);
  EXPECT_EQ(pool.Text(3000).View(), longText);
}

}  // namespace
}  // namespace nubrio
