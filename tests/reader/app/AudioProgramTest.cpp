// The audio page and reading aloud, through the nubrio program as a user's
// events file drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/fixtures/gen/AudioShellFixtures.h"
#include "tests/reader/audio/AudioFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

// The kind of each "state" line, in order.
std::vector<int> Kinds(const std::string& output) {
  static const std::regex kKind(R"(^state url=\S+ kind=(\d+) .*)");
  std::vector<int> kinds;
  for (const std::string& line : Lines(output)) {
    std::smatch match;
    if (std::regex_match(line, match, kKind)) {
      kinds.push_back(std::stoi(match[1]));
    }
  }
  return kinds;
}

class AudioProgramTest : public ::testing::Test {
 protected:
  AudioProgramTest() {
    root = folder.Path() / "R";
    books = root / "books";
    test::WriteAudioShellFixtures(books, test::ReadFileBytes(test::AudioFixture("tone.ogg")));
    fs::copy_file(test::AudioFixture("tone.ogg"), books / "tone.ogg");
  }

  test::ProgramResult Run(const std::string& events, const std::string& book) {
    test::WriteFileText(folder / "run.events", events);
    return test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--audio", "null", "--events",
                             (folder / "run.events").string(), (books / book).string()},
                            folder.Path());
  }

  test::TempDir folder;
  fs::path root;
  fs::path books;
};

// The audio page plays the link it is shown with, by the virtual clock;
// the book reopens on it at the second it had reached, paused.
TEST_F(AudioProgramTest, TheAudioPagePlaysAndReopensAtTheSameSecond) {
  test::ProgramResult first =
      Run("host audio show t:tone.ogg\nprint audio\nwait 2500\nprint audio\nprint state\n", "talk.html");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(test::LinesStartingWith(first.output, "audio "),
            (std::vector<std::string>{"audio track=0/1 position=0 duration=3 playing=1",
                                      "audio track=0/1 position=2 duration=3 playing=1"}));
  EXPECT_EQ(Kinds(first.output), std::vector<int>{6});

  test::ProgramResult again = Run("print state\nprint audio\n", "talk.html");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(Kinds(again.output), std::vector<int>{6});
  EXPECT_EQ(test::LinesStartingWith(again.output, "audio "),
            std::vector<std::string>{"audio track=0/1 position=2 duration=3 playing=0"});
}

// An Ogg Vorbis file opened as a document is its own audio page, playing;
// closed there, it reopens at the second it had reached, paused, as the
// audio page of a book does.
TEST_F(AudioProgramTest, AnAudioFileOpensOnItsAudioPageAndPlays) {
  test::ProgramResult first = Run("print audio\nwait 2500\nprint audio\nprint state\n", "tone.ogg");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(test::LinesStartingWith(first.output, "audio "),
            (std::vector<std::string>{"audio track=0/1 position=0 duration=3 playing=1",
                                      "audio track=0/1 position=2 duration=3 playing=1"}));
  EXPECT_EQ(Kinds(first.output), std::vector<int>{6});
  EXPECT_TRUE(test::LinesStartingWith(first.output, "message ").empty()) << first.output;

  test::ProgramResult again = Run("print state\nprint audio\n", "tone.ogg");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(Kinds(again.output), std::vector<int>{6});
  EXPECT_EQ(test::LinesStartingWith(again.output, "audio "),
            std::vector<std::string>{"audio track=0/1 position=2 duration=3 playing=0"});
}

// A file cut short (a download that stopped) plays what it holds: half of
// tone.ogg holds whole packets of about two thirds of a second.
TEST_F(AudioProgramTest, AFileCutShortPlaysWhatItHolds) {
  const std::vector<uint8_t> tone = test::ReadFileBytes(test::AudioFixture("tone.ogg"));
  test::WriteFileBytes(books / "cut.ogg",
                       {tone.begin(), tone.begin() + static_cast<ptrdiff_t>(tone.size() / 2)});
  test::ProgramResult run = Run("print audio\nwait 300\nprint audio\n", "cut.ogg");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "audio "),
            (std::vector<std::string>{"audio track=0/1 position=0 duration=0 playing=1",
                                      "audio track=0/1 position=0 duration=0 playing=1"}));
}

// A book's records as tracks: the first plays to its end and the list goes
// on to the garbage record, which shows the box once, names its track and
// plays nothing; the reader goes on.
TEST_F(AudioProgramTest, ATrackThatDoesNotOpenShowsOneBoxAndPlaysNothing) {
  test::ProgramResult run = Run("host audio show t:#3;4;5\nwait 4000\nprint audio\nprint state\n", "tracks.pdb");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> boxes = test::LinesStartingWith(run.output, "message ");
  ASSERT_EQ(boxes.size(), 1u) << run.output;
  EXPECT_NE(boxes[0].find("Could not open: Track 2"), std::string::npos) << boxes[0];
  EXPECT_EQ(test::LinesStartingWith(run.output, "audio "),
            std::vector<std::string>{"audio track=1/3 position=0 duration=-1 playing=0"});
  EXPECT_EQ(Kinds(run.output), std::vector<int>{6});
}

// A file that is not there is a track that does not open; another link
// plays after it.
TEST_F(AudioProgramTest, ALinkThatNamesNothingPlaysNothing) {
  test::ProgramResult run = Run("host audio show t:missing.ogg\nprint audio\nhost audio play t:tone.ogg\nprint audio\n",
                                "talk.html");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> boxes = test::LinesStartingWith(run.output, "message ");
  ASSERT_EQ(boxes.size(), 1u) << run.output;
  EXPECT_NE(boxes[0].find("Could not open: missing.ogg"), std::string::npos) << boxes[0];
  EXPECT_EQ(test::LinesStartingWith(run.output, "audio "),
            (std::vector<std::string>{"audio track=0/1 position=0 duration=-1 playing=0",
                                      "audio track=0/1 position=0 duration=3 playing=1"}));
}

// The track actions (117 play or pause, 116 the next track, here the same
// one again) reach the window's player through the frame.
TEST_F(AudioProgramTest, TheTrackActionsReachThePlayer) {
  test::ProgramResult run = Run(
      "host audio play t:tone.ogg\naction 117\nprint audio\naction 117\nprint audio\nwait 1500\naction 116\n"
      "print audio\n",
      "talk.html");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "audio "),
            (std::vector<std::string>{"audio track=0/1 position=0 duration=3 playing=0",
                                      "audio track=0/1 position=0 duration=3 playing=1",
                                      "audio track=0/1 position=0 duration=3 playing=1"}));
}

struct Part {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  [[nodiscard]] int Right() const { return x + width; }
  [[nodiscard]] int Bottom() const { return y + height; }
};

// The rectangle "NAME=X,Y,W,H" of a line of "print page".
Part PartIn(const std::string& output, const std::string& name) {
  const std::regex place(name + R"(=(-?\d+),(-?\d+),(\d+),(\d+))");
  std::smatch match;
  if (!std::regex_search(output, match, place)) {
    ADD_FAILURE() << name << " in " << output;
    return {};
  }
  return Part{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
}

// The audio page stacks the picture's area over the panel, centred across
// the page; the panel stacks its title, the track and a row of the bar and
// the times, 10 pixels in and 8 apart; the bar seeks where it is tapped.
TEST_F(AudioProgramTest, ThePagesPartsAreStackedAndItsBarSeeks) {
  test::ProgramResult layout = Run("host audio show t:tone.ogg\nwait 1100\nprint page\n", "talk.html");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::string& page = layout.output;
  const Part panel = PartIn(page, "panel");
  const Part picture = PartIn(page, "picture");
  const Part title = PartIn(page, "title rect");
  const Part second = PartIn(page, "second rect");
  const Part bar = PartIn(page, "bar rect");
  const Part value = PartIn(page, "value rect");
  EXPECT_EQ(panel.x * 2 + panel.width, 240) << page;
  EXPECT_LE(picture.Bottom(), panel.y) << page;
  EXPECT_EQ(title.x, panel.x + 10) << page;
  EXPECT_EQ(title.y, panel.y + 10) << page;
  EXPECT_EQ(second.y, title.Bottom() + 8) << page;
  EXPECT_GE(bar.y, second.Bottom() + 8) << page;
  EXPECT_EQ(value.x, bar.Right() + 8) << page;
  EXPECT_EQ(panel.Bottom(), std::max(bar.Bottom(), value.Bottom()) + 10) << page;
  EXPECT_NE(page.find("part second rect=" + std::to_string(second.x)), std::string::npos);
  EXPECT_NE(page.find(" text=\"tone.ogg\""), std::string::npos) << page;
  EXPECT_NE(page.find("part bar rect=" + std::to_string(bar.x) + "," + std::to_string(bar.y) + "," +
                      std::to_string(bar.width) + "," + std::to_string(bar.height) + " value=1/3"),
            std::string::npos)
      << page;

  const std::string middleY = std::to_string(bar.y + bar.height / 2);
  // Two thirds along: the second second of three.
  const int twoThirds = bar.x + (bar.width - 1) * 2 / 3 + 1;
  test::ProgramResult seek = Run("host audio show t:tone.ogg\ntap " + std::to_string(twoThirds) + " " + middleY +
                                     "\nprint audio\ntap " + std::to_string(bar.x) + " " + middleY + "\nprint audio\n",
                                 "talk.html");
  ASSERT_EQ(seek.exitCode, 0) << seek.output;
  EXPECT_EQ(test::LinesStartingWith(seek.output, "audio "),
            (std::vector<std::string>{"audio track=0/1 position=2 duration=3 playing=1",
                                      "audio track=0/1 position=0 duration=3 playing=1"}));
}

class SpeechProgramTest : public AudioProgramTest {
 protected:
  std::string LogText() const {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Log() const { return Lines(LogText()); }
  static std::string Plugin(const char* kind) {
    return (fs::path(NUBRIO_BINARY_DIR) / "tests/fixtures" / kind).string();
  }

  fs::path log = folder.Path() / "tts.log";
  test::ScopedEnvironment logEnvironment{"NUBRIO_TTS_LOG", log.c_str()};
};

// Read aloud sentence by sentence: a sentence ends at its mark, at a block
// or, past 128 characters, at the next item; the pages turn as the words
// at their ends are spoken, to the last page.
TEST_F(SpeechProgramTest, ReadsSentenceBySentenceToTheLastPage) {
  test::ScopedEnvironment program("NUBRIO_PROGRAM_DIR", Plugin("speech-full").c_str());
  test::ProgramResult run = Run("action 85\nwait-speech 20000\nprint state\nkey End\nprint state\nclose\n", "speak.html");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> expected{"speak \"First sentence here.\"", "speak \"Second one!\"",
                                    "speak \"No end mark\""};
  std::string words;
  for (int i = 1; i <= 40; ++i) {
    char word[8];
    std::snprintf(word, sizeof word, "w%03d", i);
    words += (words.empty() ? "" : " ") + std::string(word);
    if (i == 26 || i == 40) {
      expected.push_back("speak \"" + words + "\"");
      words.clear();
    }
  }
  for (int n = 1; n <= 30; ++n) {
    expected.push_back("speak \"Paragraph " + std::to_string(n) + " is here.\"");
  }
  EXPECT_EQ(expected[3].size(), 129u + 8u);
  EXPECT_EQ(test::LinesStartingWith(LogText(), "speak "), expected);
  std::vector<std::string> log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "open");
  EXPECT_EQ(log.back(), "close");
  // Reading ended on the last page: the End key stays there.
  std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], states[1]);
  EXPECT_EQ(test::LinesStartingWith(run.output, "message "), std::vector<std::string>{});
}

// A key while the plug-in speaks stops it and does nothing else.
TEST_F(SpeechProgramTest, AKeyStopsTheSpeechAndIsConsumed) {
  test::ScopedEnvironment program("NUBRIO_PROGRAM_DIR", Plugin("speech-full").c_str());
  test::ScopedEnvironment slow("NUBRIO_TTS_WORD_MS", "10000");
  test::ProgramResult run = Run("print state\naction 85\nkey PgDn\nwait-speech 20000\nprint state\n", "speak.html");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], states[1]);
  std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[4], "speak \"First sentence here.\"");
  EXPECT_EQ(log[5], "stop");
}

TEST_F(SpeechProgramTest, WithoutAPluginNothingChanges) {
  test::ScopedEnvironment program("NUBRIO_PROGRAM_DIR", (folder.Path() / "empty").c_str());
  test::ProgramResult run = Run("print state\naction 85\nwait-speech 20000\nhost voice say t:Hello\nprint state\n",
                                "speak.html");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], states[1]);
  EXPECT_EQ(test::LinesStartingWith(run.output, "message "), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(log));
}

// A script's voice.say and voice.read hand their start word to the
// plug-in as its first setting; without one it is the book's language.
TEST_F(SpeechProgramTest, SayAndReadHandOnTheirStartWord) {
  test::ScopedEnvironment program("NUBRIO_PROGRAM_DIR", Plugin("speech-full").c_str());
  test::ProgramResult run = Run(
      "host voice say t:Hello n:1036\nwait-speech 20000\nhost voice read n:1033\nwait-speech 20000\n"
      "host voice say t:Again\nwait-speech 20000\nclose\n",
      "speak.html");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> firsts;
  for (const std::string& line : test::LinesStartingWith(LogText(), "set ")) {
    firsts.push_back(line.substr(0, line.find(' ', 4)));
  }
  ASSERT_GE(firsts.size(), 3u) << LogText();
  EXPECT_EQ(firsts[0], "set 1036");
  EXPECT_EQ(firsts[1], "set 1033");
  EXPECT_EQ(firsts.back(), "set 0");
  EXPECT_EQ(test::LinesStartingWith(LogText(), "speak \"Hello"), std::vector<std::string>{"speak \"Hello\""});
}

TEST_F(SpeechProgramTest, AnIncompletePluginIsRefusedWithItsBox) {
  test::ScopedEnvironment program("NUBRIO_PROGRAM_DIR", Plugin("speech-incomplete").c_str());
  test::ProgramResult run = Run("action 85\nwait-speech 20000\nprint state\n", "speak.html");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> boxes = test::LinesStartingWith(run.output, "message ");
  ASSERT_EQ(boxes.size(), 1u) << run.output;
  EXPECT_NE(boxes[0].find("\"You're dead!\""), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("does not implement all the functions"), std::string::npos) << boxes[0];
  EXPECT_FALSE(fs::exists(log));
}

}  // namespace
}  // namespace nubrio
