// A query value's '+' is a blank; a path's is not (see StringSliceTest).
#include <gtest/gtest.h>

#include <string_view>

#include "core/text/QueryValue.h"
#include "tests/core/text/TextTestUtil.h"

namespace nubrio {
namespace {

TEST(QueryValue, DecodesAsFormsSendThem) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"My+Book", true, u"My Book"},
      {u"x%2By+z", true, u"x+y z"},
      {u"a%20b%", true, u"a b%"},
      {u"a+%zz", false, u"a+%zz"},
  };
  for (const Case& c : cases) {
    StringSlice slice(c.text);
    EXPECT_EQ(DecodeQueryValue(slice), c.ok) << test::Narrow(c.text);
    EXPECT_EQ(slice.View(), std::u16string_view(c.expected)) << test::Narrow(c.text);
  }
}

}  // namespace
}  // namespace nubrio
