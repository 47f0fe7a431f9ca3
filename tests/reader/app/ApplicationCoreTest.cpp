/*
 * Tests how the application core starts and how it names and finds document windows. The first two
 * tests go through a complete run of the reader; a callback works on the live application and
 * copies what it sees into locals, which are checked once the run is over. The last one sets up a
 * core directly, with no application around it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/TextString.h"
#include "platform/win/Win.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/MainWindow.h"
#include "reader/app/StartFailure.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

StringSlice Slice(std::u16string_view text) { return StringSlice(text); }

TEST(ApplicationCore, WindowsForLinkTargetsAreNamedAndFound) {
  test::ReaderRun run;
  std::u16string mainName;
  std::u16string firstBlank;
  std::u16string secondBlank;
  bool foundBoth = false;
  bool capitalsNamed = false;
  bool mainGone = false;
  (void)run.Run({"/restart"}, "", [&](Application& application) {
    ApplicationCore& core = *application.GetCore();
    mainName = core.GetMainWindow()->GetName().View();
    // The slice goes in as the link target and comes back as the name given to the new window, so
    // it is set again before each call.
    StringSlice target = Slice(u"_blank");
    DocumentWindow* first = core.OpenWindow(target, nullptr, nullptr, true, false);
    ASSERT_NE(first, nullptr);
    firstBlank = target.View();
    target = Slice(u"_blank");
    DocumentWindow* second = core.OpenWindow(target, nullptr, nullptr, true, false);
    ASSERT_NE(second, nullptr);
    secondBlank = target.View();
    foundBoth = core.FindViewByName(Slice(firstBlank)) == first->GetView() &&
                core.FindViewByName(Slice(secondBlank)) == second->GetView();
    // Only the lower-case form asks for a made-up name. In capitals it is an ordinary name, which
    // the window keeps.
    target = Slice(u"_BLANK");
    DocumentWindow* named = core.OpenWindow(target, nullptr, nullptr, true, false);
    capitalsNamed = named != nullptr && named->GetName().View() == u"_BLANK";
    // The other windows close as a user closes them.
    for (DocumentWindow* window : {first, second, named}) {
      platform::SendMessageW(window->GetHolder()->GetWindow(), platform::WM_CLOSE, 0, 0);
    }
    DocumentWindow* main = core.GetMainWindow();
    // Removing the window only makes the core forget it: the window lives on, its name can still
    // be read, and it is added back for the rest of the run.
    core.RemoveWindow(main);
    mainGone = core.GetMainWindow() == nullptr && core.FindViewByName(main->GetName()) == nullptr;
    core.AddWindow(main);
  });
  EXPECT_EQ(mainName.substr(0, 4), u"main");
  // Something must follow the prefix, so the bare word is not enough.
  EXPECT_GT(mainName.size(), 4u);
  EXPECT_EQ(firstBlank.substr(0, 3), u"wnd");
  EXPECT_NE(firstBlank, secondBlank);
  EXPECT_TRUE(foundBoth);
  EXPECT_TRUE(capitalsNamed);
  EXPECT_TRUE(mainGone);
}

TEST(ApplicationCore, AConfigurationThatCannotBeMadeStopsTheStart) {
  test::ReaderRun run;
  // A folder where the configuration file belongs.
  std::filesystem::create_directories(run.Root() / "Windows" / "VRP_global_configuration.vrp");
  // The folder has the file's name, so the file cannot be created, and the run ends with an error
  // that names it.
  EXPECT_EQ(run.Run({}, ""), RunResult::kStartFailed);
  ASSERT_TRUE(run.StartError().has_value());
  EXPECT_EQ(run.StartError()->code, static_cast<int>(StartFailure::kConfigFile));
  EXPECT_NE(run.StartError()->message.find("VRP_global_configuration.vrp"), std::string::npos)
      << run.StartError()->message;
  // The failed start leaves neither a current application nor a main window behind.
  EXPECT_EQ(Application::Current(), nullptr);
  EXPECT_EQ(platform::FindWindowW(MainWindow::kClassName, nullptr), nullptr);
}

TEST(ApplicationCore, ASecondInstanceRunsOnTheDefaults) {
  test::ReaderRun run;
  ApplicationCore core;
  // Set up with false, the core has no configuration file: none is held in memory and none is
  // written to the disk.
  ASSERT_TRUE(core.SetUp(false).IsOk());
  int strings = 0;
  ASSERT_TRUE(core.SetUpView(nullptr, &strings).IsOk());
  EXPECT_EQ(core.GetConfigFile(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(run.Root() / "Windows" / "VRP_global_configuration.vrp"));
  ASSERT_NE(core.GetMainWindow(), nullptr);
  EXPECT_NE(core.GetMainWindow()->GetView(), nullptr);
  // No MainWindow holds the window: the core destroys it.
}

}  // namespace
}  // namespace nubrio
