// Ctrl+Minus and Ctrl+Plus step the text size down and up and stop at the
// ends of the range: pressed past the smallest size the text stays
// smallest, past the largest it stays largest.
#include <gtest/gtest.h>

#include <string>

#include "library/ReaderSettings.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

TEST(TextSize, TwentyPressesStopAtTheEndOfTheRange) {
  struct Case {
    const char* key;
    bool smallest;
  };
  const Case cases[] = {{"ctrl+Minus", true}, {"ctrl+Plus", false}};
  for (const Case& c : cases) {
    test::ReaderRun run;
    test::WriteFileText(run.Root() / "long.txt", std::string(4000, 'w') + "\n");
    std::string events;
    for (int i = 0; i < 20; ++i) {
      events += std::string("key ") + c.key + "\n";
    }
    std::int32_t step = 0;
    std::int32_t end = 0;
    ASSERT_EQ(run.Run({(run.Root() / "long.txt").string()}, events,
                      [&](Application& application) {
                        const ReaderSettings& settings = *application.GetDocumentWindow()->GetSettings();
                        step = settings.GetCurrentFontStep();
                        end = c.smallest ? settings.GetMinimumFontStep() : settings.GetMaximumFontStep();
                      }),
              RunResult::kLoopEnded);
    EXPECT_EQ(step, end) << c.key;
  }
}

}  // namespace
}  // namespace nubrio
