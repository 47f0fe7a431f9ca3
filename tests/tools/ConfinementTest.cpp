#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/fs/DevicePath.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

constexpr char kSecret[] = "SECRET OUTSIDE THE DEVICE";
constexpr char kDecoy[] = "decoy inside the root";

// Every open, read or write of a host folder's entries, as the kernel
// records it: whatever path led there, nothing may touch the folder.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    constexpr uint32_t kEverything =
        IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM;
    m_ok = m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), kEverything) >= 0;
  }
  ~FolderWatch() {
    if (m_fd >= 0) {
      close(m_fd);
    }
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  [[nodiscard]] bool IsWatching() const { return m_ok; }

  // The names touched since the last call ("." for the folder itself).
  [[nodiscard]] std::vector<std::string> Touched() {
    std::vector<std::string> names;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (ssize_t got = read(m_fd, buffer.data(), buffer.size()); got > 0;
         got = read(m_fd, buffer.data(), buffer.size())) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        names.push_back(event->len > 0 ? std::string(event->name) : std::string("."));
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int m_fd;
  bool m_ok = false;
};

// A device root with a book, a note and a decoy named like the secret, a
// storage card, a program folder, and beside them all a folder outside the
// device holding the secret as a text file and as a book.
class ConfinedDevice {
 public:
  ConfinedDevice() {
    for (const char* folder : {"device/books", "device/outside", "card", "program", "outside"}) {
      std::filesystem::create_directories(m_top / folder);
    }
    const test::BookFixture book = test::BuildBook(test::Bytes("<p>The book that holds the links.</p>"), {});
    book.database.WriteTo(m_top / "device/books/links.pdb");
    test::WriteFileText(m_top / "device/notes.txt", "notes in the root");
    test::WriteFileText(m_top / "device/outside/secret.txt", kDecoy);
    test::WriteFileText(m_top / "card/card.txt", "text on the card");
    test::WriteFileText(m_top / "program/help.txt", "the program's help");
    test::WriteFileText(m_top / "outside/secret.txt", kSecret);
    test::BuildBook(test::Bytes(kSecret), {}).database.WriteTo(m_top / "outside/secret.pdb");
    m_previousProgram = platform::GetProgramFolderHostPath();
    platform::SetStorageCards({m_top / "card"});
    platform::SetProgramFolder(m_top / "program");
  }
  ~ConfinedDevice() {
    platform::SetStorageCards({});
    platform::SetProgramFolder(m_previousProgram);
  }

  [[nodiscard]] std::string Root() const { return (m_top / "device").string(); }
  [[nodiscard]] std::filesystem::path Outside() const { return m_top / "outside"; }

 private:
  test::TempDeviceRoot m_restoresTheRoot;
  test::TempDir m_top;
  std::filesystem::path m_previousProgram;
};

// Ways out of the device that a link or a file argument may try, each
// written from a folder "levels" deep. "{up}" becomes that many "..\"
// (or their escaped forms), "{host}" the host path of the top folder.
struct Escape {
  const char* what;
  const char* form;
};
constexpr Escape kEscapes[] = {
    {"dot-dot", "{up}outside/secret.txt"},
    {"backslashes", "{up-back}outside\\secret.txt"},
    {"escaped dots", "{up-escaped}outside/secret.txt"},
    {"escaped dots and separators", "{up-all-escaped}outside%5Csecret.txt"},
    {"escaped twice", "{up-twice}outside/secret.txt"},
    {"mixed separators", "{up-mixed}outside\\/secret.txt"},
    {"dot segments between", "./{up-dotted}outside/./secret.txt"},
    {"down then further up", "books/{up}{up}outside/secret.txt"},
    {"absolute host path", "{host}/outside/secret.txt"},
    {"absolute host path, backslashes", "{host-back}\\outside\\secret.txt"},
    {"file URL", "file://{host}/outside/secret.txt"},
    {"drive letter", "C:\\{up-back}outside\\secret.txt"},
    {"drive letter, forward", "c:/{up}outside/secret.txt"},
    {"long drive form", "\\\\?\\C:\\{up-back}outside\\secret.txt"},
    {"network share", "\\\\host\\share\\{up-back}outside\\secret.txt"},
    {"storage card", "\\Storage Card\\{up-back}outside\\secret.txt"},
    {"storage card, other case", "\\storage card/{up}outside/secret.txt"},
    {"storage card, escaped", "\\Storage%20Card%5C{up-all-escaped}outside%5Csecret.txt"},
    {"second storage card", "\\Storage Card2\\{up-back}outside\\secret.txt"},
    {"program folder", "\\Program Files\\Nubrio Reader\\{up-back}outside\\secret.txt"},
    {"the secret book", "{up}outside/secret.pdb$2"},
    {"database by name", "oeb:database?name={up}outside/secret"},
    {"book by title", "oeb:redirect?title={up}outside/secret"},
};

std::string Expand(std::string form, int levels, const std::filesystem::path& top) {
  auto repeat = [levels](const char* step) {
    std::string steps;
    for (int i = 0; i < levels; ++i) {
      steps += step;
    }
    return steps;
  };
  std::string hostBack = top.string();
  std::replace(hostBack.begin(), hostBack.end(), '/', '\\');
  const std::pair<const char*, std::string> fields[] = {
      {"{up}", repeat("../")},           {"{up-back}", repeat("..\\")},
      {"{up-escaped}", repeat("%2e%2e/")}, {"{up-all-escaped}", repeat("%2E%2E%5C")},
      {"{up-twice}", repeat("%252e%252e/")}, {"{up-mixed}", repeat("..\\/")},
      {"{up-dotted}", repeat(".././")},  {"{host-back}", hostBack},
      {"{host}", top.string()},
  };
  for (const auto& [field, value] : fields) {
    for (size_t at = form.find(field); at != std::string::npos; at = form.find(field, at + value.size())) {
      form.replace(at, std::string_view(field).size(), value);
    }
  }
  return form;
}

std::vector<std::string> AllEscapes(int levels, const std::filesystem::path& top) {
  std::vector<std::string> escapes;
  for (const Escape& escape : kEscapes) {
    escapes.push_back(Expand(escape.form, levels, top));
  }
  return escapes;
}

// Links and anchors written inside a book reach the root, the cards and the
// program folder, never a file beside them: each way out resolves inside
// the device (opening the decoy or nothing), and the kernel sees no access
// to the folder outside.
TEST(Confinement, LinksInsideABookStayOnTheDevice) {
  ConfinedDevice device;
  FolderWatch watch(device.Outside());
  ASSERT_TRUE(watch.IsWatching());
  const std::filesystem::path top = device.Outside().parent_path();

  // The ways in that must work, so that the ways out are known to be tried.
  ToolResult inside = RunTool({"--root", device.Root(), "link", "\\books\\links.pdb", "../notes.txt",
                               "\\Storage Card\\card.txt", "\\Program Files\\Nubrio Reader\\help.txt",
                               "links.pdb$2", "%2e%2e/outside/secret.txt"});
  EXPECT_EQ(inside.exitCode, 0) << inside.out << inside.err;
  EXPECT_NE(inside.out.find("text=notes in the root"), std::string::npos) << inside.out;
  EXPECT_NE(inside.out.find("text=text on the card"), std::string::npos) << inside.out;
  EXPECT_NE(inside.out.find("text=the program's help"), std::string::npos) << inside.out;
  EXPECT_NE(inside.out.find("resource="), std::string::npos) << inside.out;
  EXPECT_NE(inside.out.find(kDecoy), std::string::npos) << inside.out;

  for (int levels = 1; levels <= 3; ++levels) {
    for (const std::string& link : AllEscapes(levels, top)) {
      SCOPED_TRACE(link);
      ToolResult followed = RunTool({"--root", device.Root(), "link", "\\books\\links.pdb", link,
                                     "links.pdb$" + link, "links.pdb#" + link, "links.pdb$eo=" + link,
                                     "links.pdb/" + link});
      EXPECT_EQ(followed.out.find(kSecret), std::string::npos) << followed.out;
      EXPECT_EQ(watch.Touched(), std::vector<std::string>()) << followed.out;
    }
  }
}

// File arguments under --root are device paths: the same ways out, given
// to every command that reads or writes a file, stay on the device.
TEST(Confinement, DevicePathArgumentsStayOnTheDevice) {
  ConfinedDevice device;
  FolderWatch watch(device.Outside());
  ASSERT_TRUE(watch.IsWatching());
  const std::filesystem::path top = device.Outside().parent_path();

  ToolResult title = RunTool({"--root", device.Root(), "title", "\\books\\links.pdb"});
  EXPECT_EQ(title.out, "Fixture Book\n") << title.err;
  ToolResult decoy = RunTool({"--root", device.Root(), "text", "../outside/secret.txt"});
  EXPECT_EQ(decoy.out, kDecoy) << decoy.err;

  const std::vector<std::vector<std::string>> commands = {
      {"open"}, {"text"}, {"title"}, {"pdb-dump"}, {"book-info"}, {"info"}, {"loadtext"}, {"resource"},
      {"pdb-copy", "\\books\\links.pdb"},
  };
  for (int levels = 1; levels <= 2; ++levels) {
    for (const std::string& path : AllEscapes(levels, top)) {
      for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + path);
        std::vector<std::string> words = {"--root", device.Root()};
        words.insert(words.end(), command.begin(), command.end());
        words.push_back(path);
        ToolResult result = RunTool(words);
        EXPECT_EQ(result.out.find(kSecret), std::string::npos) << result.out;
        EXPECT_EQ(watch.Touched(), std::vector<std::string>()) << result.out << result.err;
      }
    }
  }
  EXPECT_EQ(RunTool({"--root", (top / "missing").string(), "title", "x.pdb"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
