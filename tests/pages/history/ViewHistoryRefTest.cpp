#include "pages/history/ViewHistoryRef.h"

#include <gtest/gtest.h>

namespace nubrio {
namespace {

// Holders share a history by count: taking another's raises its count and
// lets the one held before go; an empty holder answers null.
TEST(ViewHistoryRef, AssignSharesTheHistoryAndLetsTheOldOneGo) {
  RefPtr<ReadingHistory> first;
  first.Adopt(new ReadingHistory(nullptr));
  RefPtr<ReadingHistory> second;
  second.Adopt(new ReadingHistory(nullptr));
  ViewHistoryRef a(first.Get());
  ViewHistoryRef b(second.Get());
  ViewHistoryRef empty;
  EXPECT_EQ(empty.GetIfValid(), nullptr);
  EXPECT_EQ(first->ReferenceCount(), 2u);

  b.Assign(a);
  EXPECT_EQ(b.GetIfValid(), first.Get());
  EXPECT_EQ(first->ReferenceCount(), 3u);
  EXPECT_EQ(second->ReferenceCount(), 1u);

  b.Assign(b);
  EXPECT_EQ(b.GetIfValid(), first.Get()) << "taking its own history keeps it";
  EXPECT_EQ(first->ReferenceCount(), 3u);

  a.Assign(empty);
  EXPECT_EQ(a.GetIfValid(), nullptr);
  EXPECT_EQ(first->ReferenceCount(), 2u);
}

}  // namespace
}  // namespace nubrio
