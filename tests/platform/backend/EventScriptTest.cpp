/*
 * Feeds script text to ParseEventScript and checks the steps it yields, or the exact message for a
 * malformed line. A line with an event becomes one step, whose verb decides which other fields
 * carry its arguments, such as point, ms, key, text, path, words or answer. A successful parse
 * replaces the steps the script held before, while a failed one leaves them as they were.
 * KeyFromName, which turns a key's name into its code, is also tested by itself.
 */
#include <gtest/gtest.h>

#include "platform/backend/EventScript.h"
#include "platform/win/VirtualKeys.h"

namespace nubrio::platform {
namespace {

TEST(EventScript, ParsesEveryVerb) {
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript("# a comment\n\ntap 10 20\r\ndown -1 2\nmove 3 4\nup 3 4\nhold 5 6 700\n"
                               "key shift+ctrl+Left\nkey q\nchar h\xC3\xA9llo w\nwait 250\nshot out dir/s.png\n"
                               "close\nQUIT\n",
                               script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 12u);
  EXPECT_EQ(script.steps[0].verb, EventVerb::kTap);
  EXPECT_EQ(script.steps[0].point.y, 20);
  EXPECT_EQ(script.steps[0].line, 3);
  EXPECT_EQ(script.steps[1].point.x, -1);
  EXPECT_EQ(script.steps[4].ms, 700u);
  EXPECT_EQ(script.steps[5].key, VK_LEFT);
  EXPECT_TRUE(script.steps[5].shift && script.steps[5].control);
  // A letter key has the code of its capital, whichever case the script uses.
  EXPECT_EQ(script.steps[6].key, UINT{'Q'});
  // The two UTF-8 bytes of the accented letter become one UTF-16 unit, and the space is kept,
  // since the text runs to the end of the line.
  EXPECT_EQ(script.steps[7].text, u"h\u00E9llo w");
  EXPECT_EQ(script.steps[9].path, "out dir/s.png");
  // Written in capitals in the script: verbs are matched in either case.
  EXPECT_EQ(script.steps[11].verb, EventVerb::kQuit);
}

TEST(EventScript, ParsesTheProgramsVerbs) {
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript("answer Cancel\nanswer ok\nprint state\nserve 20000\nanswer yes\nanswer NO\n"
                               "answer wait\nanswer file \\books\\a b.txt\nanswer file cancel\n",
                               script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 9u);
  EXPECT_EQ(script.steps[0].verb, EventVerb::kAnswer);
  EXPECT_EQ(script.steps[0].answer, AnswerKind::kCancel);
  EXPECT_EQ(script.steps[1].answer, AnswerKind::kOk);
  EXPECT_EQ(script.steps[4].answer, AnswerKind::kYes);
  EXPECT_EQ(script.steps[5].answer, AnswerKind::kNo);
  EXPECT_EQ(script.steps[6].answer, AnswerKind::kWait);
  EXPECT_EQ(script.steps[7].answer, AnswerKind::kFile);
  // The path is the rest of the line, spaces included, and its backslashes are not treated as
  // escapes.
  EXPECT_EQ(script.steps[7].text, u"\\books\\a b.txt");
  // The word cancel after file is an answer of its own kind, not a path.
  EXPECT_EQ(script.steps[8].answer, AnswerKind::kFileCancel);
  // These three parses fail on the script filled above. The checks after them still read its old
  // steps, so a failed parse must not touch the script it was given.
  EXPECT_FALSE(ParseEventScript("answer maybe\n", script, error));
  EXPECT_FALSE(ParseEventScript("answer file\n", script, error));
  EXPECT_FALSE(ParseEventScript("answer ok now\n", script, error));
  EXPECT_EQ(script.steps[2].verb, EventVerb::kPrint);
  EXPECT_EQ(script.steps[2].path, "state");
  EXPECT_EQ(script.steps[3].verb, EventVerb::kServe);
  EXPECT_EQ(script.steps[3].ms, 20000u);
}

TEST(EventScript, ParsesTheCommandsForTheProgram) {
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript(
      "host audio show t:tone.ogg n:3\naction 85\nwait-speech 20000\ncommand 40023\nscript window.alert('a  b', 2)\n",
      script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 5u);
  EXPECT_EQ(script.steps[4].verb, EventVerb::kScript);
  // A script stays one word however many spaces it has; the double space inside the quotes must
  // survive.
  EXPECT_EQ(script.steps[4].words, std::vector<std::string>{"window.alert('a  b', 2)"});
  EXPECT_EQ(script.steps[0].verb, EventVerb::kHost);
  // The t: and n: marks stay on the words, so whoever runs the step can still tell text from
  // numbers.
  EXPECT_EQ(script.steps[0].words, (std::vector<std::string>{"audio", "show", "t:tone.ogg", "n:3"}));
  EXPECT_EQ(script.steps[1].verb, EventVerb::kAction);
  EXPECT_EQ(script.steps[1].words, std::vector<std::string>{"85"});
  EXPECT_EQ(script.steps[2].verb, EventVerb::kWaitSpeech);
  EXPECT_EQ(script.steps[2].ms, 20000u);
  EXPECT_EQ(script.steps[3].verb, EventVerb::kCommand);
  EXPECT_EQ(script.steps[3].words, std::vector<std::string>{"40023"});
  // Parsed into the same script as before: four steps, not nine, show that the old ones are
  // replaced.
  ASSERT_TRUE(ParseEventScript("command 40079\nanswer text My note\nanswer text cancel\nprint bar 50067\n", script,
                               error))
      << error;
  ASSERT_EQ(script.steps.size(), 4u);
  EXPECT_EQ(script.steps[0].verb, EventVerb::kCommand);
  EXPECT_EQ(script.steps[0].words, std::vector<std::string>{"40079"});
  EXPECT_EQ(script.steps[1].answer, AnswerKind::kText);
  EXPECT_EQ(script.steps[1].text, u"My note");
  EXPECT_EQ(script.steps[2].answer, AnswerKind::kTextCancel);
  // Both words of a print stay together in path, separated by the space.
  EXPECT_EQ(script.steps[3].path, "bar 50067");
}

TEST(EventScript, AltAndTheDesktopKeysAreNamed) {
  EventScript script;
  std::string error;
  // The plus key is spelled out, because the + sign joins the modifiers to the key.
  ASSERT_TRUE(ParseEventScript("key alt+Left\nkey ctrl+plus\nkey F11\nkey shift+Backspace\n", script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 4u);
  EXPECT_EQ(script.steps[0].key, VK_LEFT);
  EXPECT_TRUE(script.steps[0].alt && !script.steps[0].shift && !script.steps[0].control);
  EXPECT_EQ(script.steps[1].key, VK_OEM_PLUS);
  EXPECT_TRUE(script.steps[1].control && !script.steps[1].alt);
  EXPECT_EQ(script.steps[2].key, VK_F11);
  EXPECT_EQ(script.steps[3].key, VK_BACK);
  EXPECT_TRUE(script.steps[3].shift);
}

TEST(EventScript, AResizeNamesTheScreensSides) {
  EventScript script;
  std::string error;
  // 16 and 4096 are the ends of the accepted range; 15 and 4097 are refused among the malformed
  // lines below.
  ASSERT_TRUE(ParseEventScript("resize 800 600\nresize 16 4096\n", script, error)) << error;
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].verb, EventVerb::kResize);
  EXPECT_EQ(script.steps[0].point.x, 800);
  EXPECT_EQ(script.steps[0].point.y, 600);
  EXPECT_EQ(script.steps[1].point.x, 16);
  EXPECT_EQ(script.steps[1].point.y, 4096);
}

TEST(EventScript, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Several cases sit just past a limit: 86400001 is one millisecond over the longest wait, and
  // 65536 needs more than 16 bits. The second case starts with a blank line to show that blank
  // lines are counted in the number reported.
  const Case cases[] = {
      {"tap 1\n", "line 1: expected X Y"},
      {"\ntap 1 2 3\n", "line 2: unexpected \"3\""},
      {"tap 1 99999\n", "line 1: expected X Y"},
      {"wait -5\n", "line 1: expected milliseconds (0 to 86400000)"},
      {"wait 86400001\n", "line 1: expected milliseconds (0 to 86400000)"},
      {"key Hyper\n", "line 1: unknown key \"Hyper\""},
      {"char\n", "line 1: expected text"},
      {"shot\n", "line 1: expected a file name"},
      {"jump 1 2\n", "line 1: unknown event \"jump\""},
      {"quit now\n", "line 1: unexpected \"now\""},
      {"answer maybe\n", "line 1: expected ok, cancel, yes, no, wait, file or text"},
      {"print\n", "line 1: expected a word"},
      {"command 70000\n", "line 1: expected an action number"},
      {"serve\n", "line 1: expected milliseconds (0 to 86400000)"},
      {"host audio\n", "line 1: expected OBJECT MEMBER"},
      {"host audio show tone.ogg\n", "line 1: expected t:TEXT or n:NUMBER, not \"tone.ogg\""},
      {"action\n", "line 1: expected an action number"},
      {"action 85 86\n", "line 1: unexpected \"86\""},
      {"action -1\n", "line 1: expected an action number"},
      {"command 65536\n", "line 1: expected an action number"},
      {"wait-speech\n", "line 1: expected milliseconds (0 to 86400000)"},
      {"script\n", "line 1: expected a script"},
      {"resize 800\n", "line 1: expected W H, each 16 to 4096"},
      {"resize 15 600\n", "line 1: expected W H, each 16 to 4096"},
      {"resize 800 4097\n", "line 1: expected W H, each 16 to 4096"},
      {"resize 800 600 2\n", "line 1: unexpected \"2\""},
  };
  for (const Case& c : cases) {
    EventScript script;
    std::string error;
    EXPECT_FALSE(ParseEventScript(c.text, script, error)) << c.text;
    // The whole message is compared, so rewording one in the parser means changing it here as
    // well.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(EventScript, KeyNamesCoverTheDeviceKeys) {
  EXPECT_EQ(KeyFromName("PgUp"), VK_PRIOR);
  EXPECT_EQ(KeyFromName("pgdn"), VK_NEXT);
  // F3 stands for the device's first application key, not for VK_F3, whereas F11 keeps its
  // ordinary code.
  EXPECT_EQ(KeyFromName("F3"), VK_APP1);
  EXPECT_EQ(KeyFromName("App4"), VK_APP4);
  EXPECT_EQ(KeyFromName("7"), UINT{'7'});
  // 0 means that the name is unknown; the parser's message for an unknown key is checked above.
  EXPECT_EQ(KeyFromName("?"), 0u);
}

}  // namespace
}  // namespace nubrio::platform
