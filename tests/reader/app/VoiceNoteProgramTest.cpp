// Voice notes (reader action 17): the recorder's bar records from the
// sound input into "\My Documents\vrp_rec.wav" under the reader's folder
// until its stop control is tapped or the reader closes; headless on the
// null input, which hears silence by the virtual clock, and in a desktop
// window on SDL's recording device (its dummy driver, which hears
// silence too).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/gen/AudioShellFixtures.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/fixtures/gen/VirtualDisplay.h"
#include "tests/reader/audio/AudioFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The middle of the bar's stop control: the bar stands at 140, 26 of the
// window, 100 by 28 pixels at 96 dpi, the control of 22 pixels 3 from its
// right end.
constexpr const char* kTapStop = "tap 226 40\n";

struct Note {
  bool found = false;
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::uint64_t frames = 0;
  bool whole = false;  // the sizes of the header match the file's
};

std::uint32_t Little(const std::vector<std::uint8_t>& file, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    value = value << 8 | file[at + static_cast<std::size_t>(i)];
  }
  return value;
}

Note ReadNote(const fs::path& path) {
  Note note;
  if (!fs::exists(path)) {
    return note;
  }
  const std::vector<std::uint8_t> file = test::ReadFileBytes(path);
  note.found = true;
  if (file.size() < 44 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
      std::string(file.begin() + 8, file.begin() + 16) != "WAVEfmt " || Little(file, 20, 2) != 1) {
    return note;
  }
  note.channels = Little(file, 22, 2);
  note.rate = Little(file, 24, 4);
  note.bits = Little(file, 34, 2);
  const std::uint32_t data = Little(file, 40, 4);
  note.frames = note.channels != 0 ? data / (2 * note.channels) : 0;
  note.whole = Little(file, 4, 4) == file.size() - 8 && data == file.size() - 44;
  return note;
}

class VoiceNoteProgram : public ::testing::Test {
 protected:
  VoiceNoteProgram() {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  fs::path NotePath() const { return root / "My Documents" / "vrp_rec.wav"; }

  test::ProgramResult RunHeadless(const std::string& events, const std::string& book = "one.txt") {
    test::WriteFileText(folder / "note.events", events);
    return test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--audio", "null", "--events",
                             (folder / "note.events").string(), (root / "books" / book).string()},
                            folder.Path());
  }

  test::TempDir folder;
  fs::path root;
};

// On the virtual clock a note holds exactly the time from the action to
// the tap on stop (or to the reader's close), as 16-bit mono at 11025 Hz.
TEST_F(VoiceNoteProgram, HeadlessANoteHoldsTheTimeItWasRecording) {
  const struct {
    const char* name;
    std::string events;
    std::uint64_t milliseconds;
  } cases[] = {
      {"stopped", std::string("action 17\nwait 2000\n") + kTapStop + "wait 3000\n", 2000},
      {"closed", "action 17\nwait 1000\n", 1000},
      {"a second note replaces the first", std::string("action 17\nwait 1000\naction 17\nwait 500\n") + kTapStop, 500},
      {"the page script's recorder", std::string("script window.start_recorder()\nwait 750\n") + kTapStop, 750},
  };
  for (const auto& c : cases) {
    fs::remove(NotePath());
    const test::ProgramResult run = RunHeadless(c.events);
    ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
    const Note note = ReadNote(NotePath());
    ASSERT_TRUE(note.found) << c.name;
    EXPECT_TRUE(note.whole) << c.name;
    EXPECT_EQ(note.channels, 1u) << c.name;
    EXPECT_EQ(note.rate, 11025u) << c.name;
    EXPECT_EQ(note.bits, 16u) << c.name;
    EXPECT_EQ(note.frames, c.milliseconds * 11025 / 1000) << c.name;
    EXPECT_FALSE(fs::exists(NotePath().string() + ".part")) << c.name;
  }
}

// A page's music with a note: the tracks' playlist is written for the
// media player (a request the shell records, and refuses: the desktop
// hands only web links on), then a note is recorded.
TEST_F(VoiceNoteProgram, HeadlessMusicComesWithANote) {
  test::WriteAudioShellFixtures(root / "books", test::ReadFileBytes(test::AudioFixture("tone.ogg")));
  // The playlist goes beside the note, in a folder the device always has.
  fs::create_directories(root / "My Documents");
  const test::ProgramResult run =
      RunHeadless(std::string("script window.play_music_ex('#3;5')\nwait 400\n") + kTapStop + "print shell\n",
                  "tracks.pdb");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "shell "),
            std::vector<std::string>{"shell verb=\"Open\" file=\"\\my documents\\playlist.pmp\" params=\"\" refused"});
  EXPECT_EQ(ReadNote(NotePath()).frames, 400u * 11025 / 1000);
}

// A note that cannot be recorded says what failed, and no file is left:
// "My Documents" is a file, so the note's file cannot be made; or SDL has
// no recording device (its disk driver without the file it reads).
TEST_F(VoiceNoteProgram, HeadlessANoteThatCannotBeRecordedSaysWhy) {
#if !NUBRIO_HAVE_SDL2
  GTEST_SKIP() << "this build has no SDL";
#endif
  const struct {
    const char* name;
    const char* audio;
    bool fileInFoldersPlace;
    std::string message;
  } cases[] = {
      {"a file in the folder's place", "null", true,
       "The voice note cannot be recorded: \\My Documents\\vrp_rec.wav cannot be written."},
      {"no sound input", "sdl", false, "The voice note cannot be recorded: there is no sound input."},
  };
  test::WriteFileText(folder / "note.events", "action 17\nwait 500\n");
  for (const auto& c : cases) {
    fs::remove_all(root / "My Documents");
    if (c.fileInFoldersPlace) {
      test::WriteFileText(root / "My Documents", "not a folder");
    }
    test::ProgramRun run({"--headless", "--root", root.string(), "--font", "test", "--audio", c.audio, "--events",
                          (folder / "note.events").string(), (root / "books" / "one.txt").string()},
                         folder.Path(), false,
                         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILEIN=" + (folder / "no-input.raw").string(),
                          "SDL_DISKAUDIOFILE=" + (folder / "output.raw").string()});
    std::string output;
    ASSERT_EQ(run.Finish(output), 0) << c.name << "\n" << output;
    EXPECT_EQ(test::LinesStartingWith(output, "message "),
              std::vector<std::string>{"message \"\" \"" + c.message + "\" -> ok"})
        << c.name;
    EXPECT_FALSE(ReadNote(NotePath()).found) << c.name;
  }
}

// A page's note and its music's tracks go nowhere when "My Documents" is a
// link out of the reader's folder.
TEST_F(VoiceNoteProgram, HeadlessNothingIsWrittenThroughALinkOutOfTheReadersFolder) {
  test::TempDir outside;
  test::WriteAudioShellFixtures(root / "books", test::ReadFileBytes(test::AudioFixture("tone.ogg")));
  fs::create_directory_symlink(outside.Path(), root / "My Documents");
  const test::ProgramResult run = RunHeadless(std::string("script window.play_music_ex('#3;5')\nwait 100\n") +
                                                  "script window.start_recorder()\nwait 400\n" + kTapStop,
                                              "tracks.pdb");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_empty(outside.Path()));
}

// In a desktop window the bar records from SDL's input until stopped.
TEST_F(VoiceNoteProgram, DesktopANoteIsRecordedThroughSdl) {
  if (const std::string why = test::WhyNoDesktopWindow(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  test::VirtualDisplay display(1024, 768, 96);
  ASSERT_TRUE(display.IsReady()) << display.Error();
  test::WriteFileText(folder / "note.events", std::string("action 17\nwait 300\n") + kTapStop + "print state\n");
  test::ProgramRun run({"--sdl", "--root", root.string(), "--font", "test", "--audio", "sdl", "--events",
                        (folder / "note.events").string(), (root / "books" / "one.txt").string()},
                       folder.Path(), true, {display.Variable(), "SDL_AUDIODRIVER=dummy"});
  std::string output;
  ASSERT_EQ(run.Finish(output), 0) << output;
  const Note note = ReadNote(NotePath());
  ASSERT_TRUE(note.found) << output;
  EXPECT_TRUE(note.whole);
  EXPECT_EQ(note.channels, 1u);
  EXPECT_EQ(note.rate, 11025u);
  EXPECT_EQ(note.bits, 16u);
}

}  // namespace
}  // namespace nubrio
