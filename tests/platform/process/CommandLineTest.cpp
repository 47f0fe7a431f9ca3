#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/DevicePath.h"
#include "platform/process/CommandLine.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio::platform {
namespace {

TEST(CommandLine, FilesBecomeDevicePathsAndEverythingElsePasses) {
  nubrio::test::TempDeviceRoot root;
  nubrio::test::TempDir outside;
  std::filesystem::create_directories(root / "books");
  nubrio::test::WriteFileText(root / "books" / "long.txt", "x");
  nubrio::test::WriteFileText(outside / "far away.txt", "y");

  SetCommandLineArguments({(root / "books" / "long.txt").string()});
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"\\books\\long.txt");

  // A file outside gets its folder as the next card for this run; a
  // document that did not open from it unmounts it again, one that did
  // keeps it for later starts.
  SetCommandLineArguments({(outside / "far away.txt").string(), "/QUIT"});
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"\\Storage Card\\far away.txt /QUIT");
  ASSERT_EQ(GetStorageCards().size(), 1u);
  SettleCommandLineCard(false);
  EXPECT_TRUE(GetStorageCards().empty());
  RestoreMountedStorageCards();
  EXPECT_TRUE(GetStorageCards().empty());
  SetCommandLineArguments({(outside / "far away.txt").string()});
  SettleCommandLineCard(true);
  SetStorageCards({});
  RestoreMountedStorageCards();
  ASSERT_EQ(GetStorageCards().size(), 1u);
  EXPECT_EQ(GetStorageCards()[0], std::filesystem::weakly_canonical(outside.Path()));
  SetCommandLineArguments({(outside / "far away.txt").string()});
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"\\Storage Card\\far away.txt");
  EXPECT_EQ(GetCommandLineFileProblem().problem, CommandLineFileProblem::kNone);

  SetCommandLineArguments({"oeb:library", "http://example.org/a b", "\\eBooks\\welcome.html", "/restart",
                           "no/such/file.txt"});
  EXPECT_EQ(std::u16string(GetCommandLineW()),
            u"oeb:library http://example.org/a b \\eBooks\\welcome.html /restart no/such/file.txt");
  EXPECT_EQ(GetCommandLineFileProblem().problem, CommandLineFileProblem::kMissing);
  EXPECT_EQ(GetCommandLineFileProblem().typed, u"no/such/file.txt");
  // A folder is named as typed and mounts nothing.
  SetStorageCards({});
  SetCommandLineArguments({outside.Path().string()});
  EXPECT_EQ(GetCommandLineFileProblem().problem, CommandLineFileProblem::kFolder);
  EXPECT_TRUE(GetStorageCards().empty());
  SetCommandLineArguments({});
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"");
}

// One argument converted on its own, as a program that hands it on itself
// takes it: the text the line of it alone holds, the problem of the file it
// names; the line set last stays.
TEST(CommandLine, OneArgumentConvertsAsTheLineOfItAlone) {
  nubrio::test::TempDeviceRoot root;
  nubrio::test::TempDir outside;
  std::filesystem::create_directories(root / "books");
  nubrio::test::WriteFileText(root / "books" / "long.txt", "x");
  const struct {
    std::string argument;
    std::u16string text;
    CommandLineFileProblem problem;
  } cases[] = {
      {(root / "books" / "long.txt").string(), u"\\books\\long.txt", CommandLineFileProblem::kNone},
      {(root / "books" / "long.txt##-pos5").string(), u"\\books\\long.txt##-pos5",
       CommandLineFileProblem::kNone},
      {"/QUIT", u"/QUIT", CommandLineFileProblem::kNone},
      {"http://example.org/a b", u"http://example.org/a b", CommandLineFileProblem::kNone},
      {"no/such/file.txt", u"no/such/file.txt", CommandLineFileProblem::kMissing},
      {outside.Path().string(), outside.Path().u16string(), CommandLineFileProblem::kFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    SetCommandLineArguments({"/restart"});
    const CommandLineArgument converted = ConvertCommandLineArgument(c.argument);
    EXPECT_EQ(converted.text, c.text);
    EXPECT_EQ(converted.file.problem, c.problem);
    EXPECT_EQ(std::u16string(GetCommandLineW()), u"/restart");
  }
  SetCommandLineArguments({});
}

}  // namespace
}  // namespace nubrio::platform
