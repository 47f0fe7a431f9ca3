/*
 * Converts text between code pages and UTF-16 and checks the results, the replacements for bad
 * input and the error codes. ToWide and FromWide carry most cases: each asks for the size first,
 * then converts into a buffer of just that size, so every case also checks that both passes agree.
 * Calls that must fail go to the platform functions directly, with GetLastError read right after.
 * The last tests cover the locale taken from the environment, which ScopedEnv sets and puts back,
 * and string ids that do not exist.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/res/StringTable.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/Locale.h"
#include "platform/text/MultiByte.h"

namespace nubrio::platform {
namespace {

// The length is passed explicitly, so zero bytes in the input would be converted like others and
// no terminator is added to the result.
std::u16string ToWide(UINT codePage, const std::string& bytes) {
  int needed = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(needed), u'\0');
  int got = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), needed);
  EXPECT_EQ(got, needed);
  return wide;
}

// The used-default flag is requested only when the caller wants it, because Win32 refuses that
// pointer for CP_UTF8; the UTF-8 cases therefore leave usedDefault out.
std::string FromWide(UINT codePage, const std::u16string& wide, bool* usedDefault = nullptr) {
  BOOL used = FALSE;
  BOOL* usedPointer = usedDefault != nullptr ? &used : nullptr;
  int needed = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                   usedPointer);
  std::string bytes(static_cast<size_t>(needed), '\0');
  int got = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), needed,
                                nullptr, usedPointer);
  EXPECT_EQ(got, needed);
  if (usedDefault != nullptr) {
    *usedDefault = used != FALSE;
  }
  return bytes;
}

TEST(MultiByte, Windows1252KeepsEveryByteThroughARoundTrip) {
  std::string all;
  // Zero is left out, so byte b lands at index b - 1, which is why the checks below subtract one.
  for (int b = 1; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  std::u16string wide = ToWide(1252, all);
  ASSERT_EQ(wide.size(), 255u);
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  EXPECT_EQ(wide[0x81 - 1], u'\u0081');  // undefined in the published table: kept as itself
  EXPECT_EQ(wide[0x9F - 1], u'\u0178');
  EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
  bool usedDefault = true;
  EXPECT_EQ(FromWide(1252, wide, &usedDefault), all);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(ToWide(CP_ACP, "\x80"), u"\u20AC");
}

TEST(MultiByte, UnmappableCharactersBecomeTheDefault) {
  struct Case {
    UINT codePage;
    std::u16string wide;
    std::string expected;
  };
  // In the 50220 case the escape back to ASCII has to come before the question mark, or a reader
  // would take it for half of a two-byte character.
  const Case cases[] = {
      {1252, u"a\u4E00b", "a?b"},
      {1252, u"\U0001F600", "?"},  // a surrogate pair is one character
      {1252, u"\xD800x", "?x"},     // a lone surrogate
      {20105, u"a\u00E9", "a?"},
      {932, u"\u3042\u00E9", "\x82\xA0?"},
      {50220, u"\u3042\u00E9", "\x1B$B$\"\x1B(B?"},  // shifts back before the default
  };
  for (const Case& c : cases) {
    bool usedDefault = false;
    EXPECT_EQ(FromWide(c.codePage, c.wide, &usedDefault), c.expected) << c.codePage;
    EXPECT_TRUE(usedDefault) << c.codePage;
  }
  BOOL used = FALSE;
  char out[4] = {};
  // A default given by the caller takes the place of the question mark.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u4E00", 1, out, 4, "*", &used), 1);
  EXPECT_EQ(out[0], '*');
}

TEST(MultiByte, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string expected;
  };
  // The number of replacements depends on how far a UTF-8 sequence was valid. E2 82 is a good
  // start of a three-byte character, so it gives one; E0 cannot be followed by 80, so each of the
  // three bytes in E0 80 80 gives its own. Page 20105 has seven bits and drops the top one: E9
  // becomes 69, the letter i.
  const Case cases[] = {
      {CP_UTF8, "a\xC3\xA9z", u"a\u00E9z"},
      {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
      {CP_UTF8, "ab\xC3", u"ab\uFFFD"},                   // cut off at the end
      {CP_UTF8, "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},   // overlong
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // encoded surrogate
      {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {CP_UTF8, "\xE2\x82x", u"\uFFFDx"},                 // one replacement for the broken prefix
      {CP_UTF8, "\x80\xFF", u"\uFFFD\uFFFD"},
      {CP_UTF8, "0123456789abcdef\xC3\xA9", u"0123456789abcdef\u00E9"},
      {932, "\x82\xA0" "a", u"\u3042a"},
      {932, "a\x80z", u"a\uFFFDz"},
      {932, "a\x82", u"a\uFFFD"},
      {20105, "a\xE9", u"ai"},
      {50220, "\x1B$B$\"\x1B(Bx", u"\u3042x"},
      {28595, "\xB0", u"\u0410"},
      // The converter takes this run to its end before it reports it invalid.
      {949, "\x91\x61\x82\x6E\x2F\xA2\xE8", u"\uBA72\uAD48/\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWide(c.codePage, c.bytes), c.expected) << c.codePage << " " << c.bytes;
  }
}

TEST(MultiByte, Utf8EncodesLoneSurrogatesAsReplacement) {
  EXPECT_EQ(FromWide(CP_UTF8, u"a\U0001F600"), "a\xF0\x9F\x98\x80");
  // The literals are split because a hex escape takes every hex digit after it, and the letter b
  // would become part of the number.
  EXPECT_EQ(FromWide(CP_UTF8, u"\xDC00" u"b"), "\xEF\xBF\xBD" "b");
  EXPECT_EQ(FromWide(CP_UTF8, u"\u00E9\u4E00"), "\xC3\xA9\xE4\xB8\x80");
}

TEST(MultiByte, HzSwitchesInAndOutOfGbPairs) {
  // In HZ a doubled tilde stands for one, ~{ and ~} enclose the two-byte characters, and a tilde
  // before a line break joins the lines, so both vanish from the wide text.
  const std::string hz = "A~~B~{<:Ky~}C~\nD";
  const std::u16string wide = u"A~B\u5DF1\u6240CD";
  EXPECT_EQ(ToWide(52936, hz), wide);
  EXPECT_EQ(FromWide(52936, u"A~B\u5DF1\u6240C"), "A~~B~{<:Ky~}C");
  // A section left open at the end of the input still yields its characters.
  EXPECT_EQ(ToWide(52936, "~{<:"), u"\u5DF1");
  EXPECT_EQ(ToWide(52936, "~{\x80~}"), u"\uFFFD");
}

TEST(MultiByte, ReportsErrorsTheWayThePlatformDoes) {
  char16_t wide[8];
  // Clears the code so that the first check cannot pass on a value left by an earlier call.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WideCharToMultiByte(65002, 0, u"a", 1, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(IsValidCodePage(65020));
  EXPECT_TRUE(IsValidCodePage(936));

  // Four characters do not fit in three units, and the result is 0, not the count that would have
  // fitted. Both a single-byte and a multi-byte page are tried.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abcd", 4, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "abcd", 4, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // A count of -1 converts up to and including the terminating zero.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
  EXPECT_EQ(WideCharToMultiByte(1251, 0, u"\u0416", -1, nullptr, 0, nullptr, nullptr), 2);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 3, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetACP(), 1252u);
}

// Sets or, for a null value, removes an environment variable until the end of the scope. The
// environment belongs to the whole process, so without the restore later tests would see the
// change. The name is kept as a pointer and must outlive the object, as the literals here do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    // Absent and empty are different states; the flag lets the destructor remove a variable that
    // was not there before.
    m_had = old != nullptr;
    // The old value is copied before the change, since setenv may invalidate the pointer that
    // getenv returned.
    m_old = m_had ? old : "";
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  bool m_had;
  std::string m_old;
};

TEST(Locale, FollowsLcAllThenLang) {
  {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv lang("LANG", "fr_CA.UTF-8");
    // The region is not kept: fr_CA gives 0x040C, the identifier of French as used in France.
    EXPECT_EQ(GetSystemDefaultLCID(), 0x040Cu);
    EXPECT_EQ(GetUserDefaultLangID(), 0x040C);
  }
  {
    // LC_ALL wins even when it names no language, so the French LANG is not consulted and the
    // result is English.
    ScopedEnv all("LC_ALL", "C.UTF-8");
    ScopedEnv lang("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
  }
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv lang("LANG", nullptr);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
}

TEST(StringTable, MissingStringsLoadAsNothing) {
  EXPECT_EQ(LoadStringW(nullptr, 999999), nullptr);
  WCHAR buffer[4] = {u'x'};
  // The form that copies into a buffer reports a missing string as length 0, where the other form
  // returns null.
  EXPECT_EQ(LoadStringW(nullptr, 999999, buffer, 4), 0);
}

}  // namespace
}  // namespace nubrio::platform
