/*
 * Checks that a link whose strings are ranges of a page's buffer keeps its text once they are
 * detached and the page is released.
 */
#include <gtest/gtest.h>

#include "layout/style/LinkTarget.h"
#include "reader/view/LinkStrings.h"

namespace nubrio {
namespace {

TEST(LinkStrings, ADetachedLinkOutlivesThePageBuffer) {
  StringSlice page(std::u16string_view(u"chap2.html Chapter two main"));
  LinkTarget link;
  link.kind = LinkKind::kUrl;
  link.text.AssignRange(page, 0, 10);
  // Start, then length: units 11 to 21 are "Chapter two"; the space at 22 is skipped.
  link.secondText.AssignRange(page, 11, 11);
  link.targetName.AssignRange(page, 23, 4);
  // Without sharing here, the differing buffers below would prove nothing.
  ASSERT_EQ(link.text.Buffer(), page.Buffer());
  ASSERT_TRUE(DetachLinkStrings(link));
  EXPECT_NE(link.text.Buffer(), page.Buffer());
  EXPECT_NE(link.secondText.Buffer(), page.Buffer());
  EXPECT_NE(link.targetName.Buffer(), page.Buffer());
  page.Release();
  EXPECT_EQ(link.text.View(), u"chap2.html");
  EXPECT_EQ(link.secondText.View(), u"Chapter two");
  EXPECT_EQ(link.targetName.View(), u"main");
  EXPECT_TRUE(link.anchorName.IsEmpty());
}

}  // namespace
}  // namespace nubrio
