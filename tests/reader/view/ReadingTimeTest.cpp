// The last-opened time of a book's side file, as opening the book in the
// reader writes it: a time stored ahead of the clock (the clock was set back
// since) stays ahead, unless the file was kept for another text and is reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "book/sidefile/AnnotationFile.h"
#include "core/time/FileTimes.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kMinutesAhead = 100000;

class ReadingTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteLinkBooks(run.Root() / "books"); }

  void Probe(const std::function<void(AnnotationFile&)>& check) {
    ASSERT_EQ(run.Run({(run.Root() / "books" / "alpha.pdb").string()}, "",
                      [&](Application& application) {
                        AnnotationFile* file =
                            application.GetDocumentWindow()->GetView()->Session().GetAnnotationFile();
                        ASSERT_NE(file, nullptr);
                        check(*file);
                      }),
              RunResult::kLoopEnded);
  }

  test::ReaderRun run;
};

TEST_F(ReadingTimeTest, ATimeAheadOfTheClockStaysAheadUntilTheFileIsReset) {
  struct Case {
    const char* name;
    bool foreignStamp;  // the file was kept for another text
    bool staysAhead;
  };
  const Case cases[] = {
      {"the file of this text", false, true},
      {"the file of another text", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t ahead = 0;
    Probe([&](AnnotationFile& file) {
      ahead = GetUtcMinutesSince1970() + kMinutesAhead;
      ASSERT_EQ(file.SetReadingTime(ahead), StoreStatus::kDone);
      if (c.foreignStamp) {
        ASSERT_EQ(file.SetIdentityStamp(~file.GetIdentityStamp()), StoreStatus::kDone);
      }
    });
    Probe([&](AnnotationFile& file) {
      const std::uint32_t stored = file.GetReadingTime();
      if (c.staysAhead) {
        EXPECT_GE(stored, ahead);
      } else {
        EXPECT_LT(stored, ahead - kMinutesAhead / 2);
      }
    });
  }
}

}  // namespace
}  // namespace nubrio
