/*
 * Turns the text of an events script into a list of checked steps for a player to run later.
 * LoadEventScript reads the file and hands its text to ParseEventScript, which cuts it into lines
 * and gives each one to ParseLine. There the verb is looked up in a table, and a LineParser takes
 * the operands off the front of the line one after another. The first bad line ends the parse, and
 * its message gains the line number and then the path on the way out. ParseKeyChord and
 * KeyFromName also stand alone for other callers that name keys the same way.
 */
#include "platform/backend/EventScript.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backend/Backend.h"
#include "platform/backend/Utf8.h"
#include "platform/win/VirtualKeys.h"

namespace nubrio::platform {

namespace {

// 1u << 20 is 1048576 bytes. The limit is checked against the file size before any of the text is
// read into memory.
constexpr uintmax_t kMaxScriptBytes = 1u << 20;

struct KeyName {
  std::string_view name;
  UINT key;
};

// Names must stand here in lower case, because EqualsLower lowers only the script's word. Several
// names may give one key: "f3" and "app1" both give VK_APP1. Single letters and digits are handled
// by KeyFromName and need no entry.
constexpr KeyName kKeyNames[] = {
    {"left", VK_LEFT},  {"right", VK_RIGHT},   {"up", VK_UP},         {"down", VK_DOWN},
    {"pgup", VK_PRIOR}, {"prior", VK_PRIOR},   {"pgdn", VK_NEXT},     {"next", VK_NEXT},
    {"home", VK_HOME},  {"end", VK_END},       {"enter", VK_RETURN},  {"return", VK_RETURN},
    {"esc", VK_ESCAPE}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},       {"backspace", VK_BACK},
    {"back", VK_BACK},  {"delete", VK_DELETE}, {"del", VK_DELETE},    {"space", VK_SPACE},
    {"f1", VK_F1},      {"f2", VK_F2},         {"f3", VK_APP1},       {"f4", VK_APP2},
    {"f5", VK_APP3},    {"f6", VK_APP4},       {"app1", VK_APP1},     {"app2", VK_APP2},
    {"app3", VK_APP3},  {"app4", VK_APP4},     {"shift", VK_SHIFT},   {"ctrl", VK_CONTROL},
    {"alt", VK_MENU},   {"f11", VK_F11},       {"plus", VK_OEM_PLUS}, {"minus", VK_OEM_MINUS},
};

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence pass through
// untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// `lower` has to be in lower case already: "LEFT" matches "left", but nothing matches a table name
// written "Left".
bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) {
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) {
      return false;
    }
  }
  return true;
}

// '\r' counts as a space so that lines ending in CR LF parse like lines ending in LF. '\n' is
// absent because ParseEventScript has already cut the text there.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsSpace(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Splits off the first word; `rest` keeps what follows, unspaced.
std::string_view NextWord(std::string_view& rest) {
  // With "tap 10  20" the word is "tap" and `rest` becomes "10  20". A blank `rest` gives an empty
  // word, which callers treat as a missing operand. Both views point into the script text, so that
  // text must outlive them.
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) {
    ++end;
  }
  std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// Accepts a whole decimal word within low and high, both included. "12x" fails because from_chars
// stops before the end of the word, and a number too big for int64_t fails through `code`. `value`
// may have been changed even when the result is false, so callers use it only after success.
bool ParseNumber(std::string_view word, int64_t low, int64_t high, int64_t& value) {
  if (word.empty()) {
    return false;
  }
  auto [end, code] = std::from_chars(word.data(), word.data() + word.size(), value);
  return code == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// The operands of one line. Each method takes what it needs from the front of `rest`, and one that
// returns false has put the reason in `error`, which ParseEventScript reports.
struct LineParser {
  std::string_view rest;
  std::string error;

  bool Point(POINT& point) {
    int64_t x = 0;
    int64_t y = 0;
    // && runs left to right, so X is taken from `rest` before Y. The limits are those of a signed
    // 16-bit number: "40000 5" is refused.
    if (!ParseNumber(NextWord(rest), -32768, 32767, x) || !ParseNumber(NextWord(rest), -32768, 32767, y)) {
      error = "expected X Y";
      return false;
    }
    point = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    return true;
  }

  // Width and height travel in a POINT, as x and y, so that a resize step can use the same field
  // as the pointer steps.
  bool ScreenSize(POINT& size) {
    int64_t width = 0;
    int64_t height = 0;
    if (!ParseNumber(NextWord(rest), kMinScreenSide, kMaxScreenSide, width) ||
        !ParseNumber(NextWord(rest), kMinScreenSide, kMaxScreenSide, height)) {
      error = "expected W H, each " + std::to_string(kMinScreenSide) + " to " + std::to_string(kMaxScreenSide);
      return false;
    }
    size = POINT{static_cast<LONG>(width), static_cast<LONG>(height)};
    return true;
  }

  bool Milliseconds(uint32_t& ms) {
    int64_t value = 0;
    if (!ParseNumber(NextWord(rest), 0, kMaxEventWaitMs, value)) {
      error = "expected milliseconds (0 to " + std::to_string(kMaxEventWaitMs) + ")";
      return false;
    }
    // The cast cannot lose anything: the limit, 86400000, fits in 32 bits.
    ms = static_cast<uint32_t>(value);
    return true;
  }

  bool Key(EventStep& step) {
    std::string_view unknown;
    // ParseKeyChord strips the prefixes before it fails, so "ctrl+foo" is reported as unknown key
    // "foo".
    const std::optional<KeyChord> chord = ParseKeyChord(NextWord(rest), &unknown);
    if (!chord) {
      error = "unknown key \"" + std::string(unknown) + "\"";
      return false;
    }
    step.key = chord->key;
    step.shift = chord->shift;
    step.control = chord->control;
    step.alt = chord->alt;
    return true;
  }

  // The plain answers must be the last word of the line, hence End. "file" and "text" take
  // everything after them instead, so paths and texts may contain blanks.
  bool Answer(EventStep& step) {
    std::string_view word = NextWord(rest);
    static constexpr std::pair<std::string_view, AnswerKind> kWords[] = {
        {"ok", AnswerKind::kOk}, {"cancel", AnswerKind::kCancel}, {"yes", AnswerKind::kYes},
        {"no", AnswerKind::kNo}, {"wait", AnswerKind::kWait}};
    for (const auto& [name, kind] : kWords) {
      if (EqualsLower(word, name)) {
        step.answer = kind;
        return End();
      }
    }
    if (EqualsLower(word, "file")) {
      // Compared with the whole remainder: "cancel" cancels the dialog, while "cancel me.txt" is a
      // path.
      if (EqualsLower(rest, "cancel")) {
        step.answer = AnswerKind::kFileCancel;
        return true;
      }
      step.answer = AnswerKind::kFile;
      step.text = Utf8ToUtf16(rest);
      if (step.text.empty()) {
        error = "expected a path or cancel";
        return false;
      }
      return true;
    }
    if (EqualsLower(word, "text")) {
      if (EqualsLower(rest, "cancel")) {
        step.answer = AnswerKind::kTextCancel;
        return true;
      }
      if (EqualsLower(rest, "wait")) {
        step.answer = AnswerKind::kTextWait;
        return true;
      }
      // Unlike a path, the text may be missing: "answer text" alone is accepted as a kText answer.
      step.answer = AnswerKind::kText;
      step.text = Utf8ToUtf16(rest);
      return true;
    }
    error = "expected ok, cancel, yes, no, wait, file or text";
    return false;
  }

  bool Word(std::string& word) {
    word = std::string(NextWord(rest));
    if (word.empty()) {
      error = "expected a word";
      return false;
    }
    return true;
  }

  bool HostCommand(std::vector<std::string>& words) {
    // `rest` is kept trimmed, so each pass takes at least one character and the loop ends.
    while (!rest.empty()) {
      words.emplace_back(NextWord(rest));
    }
    if (words.size() < 2) {
      error = "expected OBJECT MEMBER";
      return false;
    }
    // The first two words are the object and the member, so arguments start at index 2. Only the
    // two-character prefix is checked and it stays in the word; "t:" alone passes as an argument
    // with nothing after the prefix.
    for (size_t i = 2; i < words.size(); ++i) {
      if (words[i].size() < 2 || (words[i].compare(0, 2, "t:") != 0 && words[i].compare(0, 2, "n:") != 0)) {
        error = "expected t:TEXT or n:NUMBER, not \"" + words[i] + "\"";
        return false;
      }
    }
    return true;
  }

  // WORD [LCID]: the word to look up and its language.
  bool LookupWord(std::vector<std::string>& words) {
    words.emplace_back(NextWord(rest));
    if (words.back().empty()) {
      error = "expected a word";
      return false;
    }
    if (!rest.empty()) {
      int64_t value = 0;
      std::string_view word = NextWord(rest);
      // The number is parsed only to check it; the word itself is stored, so `words` has one entry
      // without a language and two with one.
      if (!ParseNumber(word, 0, 0xFFFF, value)) {
        error = "expected a language id";
        return false;
      }
      words.emplace_back(word);
    }
    return true;
  }

  // Serves both "action" and "command". The number is checked but kept as written, because steps
  // hand their operands on as words.
  bool Action(std::vector<std::string>& words) {
    int64_t value = 0;
    std::string_view word = NextWord(rest);
    if (!ParseNumber(word, 0, 0xFFFF, value)) {
      error = "expected an action number";
      return false;
    }
    words.emplace_back(word);
    return true;
  }

  // Rejects leftovers: "tap 1 2 3" fails with unexpected "3". Trailing blanks do not count, since
  // `rest` is already trimmed.
  bool End() {
    if (!rest.empty()) {
      error = "unexpected \"" + std::string(rest) + "\"";
      return false;
    }
    return true;
  }
};

// Fills `step` according to its verb. A new verb needs an entry in kVerbs and a case in the
// switch; with the entry alone the line would reach the final return and fail with an empty
// reason.
bool ParseLine(std::string_view verb, LineParser& parser, EventStep& step) {
  struct Verb {
    std::string_view name;
    EventVerb verb;
  };
  static constexpr Verb kVerbs[] = {
      {"tap", EventVerb::kTap},     {"down", EventVerb::kDown},   {"move", EventVerb::kMove},
      {"up", EventVerb::kUp},       {"hold", EventVerb::kHold},   {"key", EventVerb::kKey},
      {"char", EventVerb::kChar},   {"wait", EventVerb::kWait},   {"shot", EventVerb::kShot},
      {"close", EventVerb::kClose}, {"quit", EventVerb::kQuit},     {"answer", EventVerb::kAnswer},
      {"print", EventVerb::kPrint}, {"serve", EventVerb::kServe},   {"host", EventVerb::kHost},
      {"action", EventVerb::kAction}, {"wait-speech", EventVerb::kWaitSpeech}, {"command", EventVerb::kCommand},
      {"lookup-word", EventVerb::kLookupWord},
      {"script", EventVerb::kScript}, {"resize", EventVerb::kResize},
  };
  const Verb* found = nullptr;
  for (const Verb& candidate : kVerbs) {
    if (EqualsLower(verb, candidate.name)) {
      found = &candidate;
    }
  }
  if (found == nullptr) {
    parser.error = "unknown event \"" + std::string(verb) + "\"";
    return false;
  }
  step.verb = found->verb;
  switch (step.verb) {
    case EventVerb::kTap:
    case EventVerb::kDown:
    case EventVerb::kMove:
    case EventVerb::kUp: return parser.Point(step.point) && parser.End();
    case EventVerb::kHold: return parser.Point(step.point) && parser.Milliseconds(step.ms) && parser.End();
    case EventVerb::kWait:
    case EventVerb::kServe: return parser.Milliseconds(step.ms) && parser.End();
    case EventVerb::kAnswer: return parser.Answer(step);
    case EventVerb::kPrint:
      if (!parser.Word(step.path)) {
        return false;
      }
      // The arguments are joined to the word by one blank, however many stood there, while blanks
      // between the arguments stay as written.
      if (!parser.rest.empty()) {
        step.path += ' ';
        step.path += parser.rest;
      }
      return true;
    case EventVerb::kKey: return parser.Key(step) && parser.End();
    case EventVerb::kChar:
      // Takes the rest of the line, so blanks inside the text are kept, but those at either end
      // were trimmed away with the line.
      step.text = Utf8ToUtf16(parser.rest);
      if (step.text.empty()) {
        parser.error = "expected text";
        return false;
      }
      return true;
    case EventVerb::kShot:
      step.path = std::string(parser.rest);
      if (step.path.empty()) {
        parser.error = "expected a file name";
        return false;
      }
      return true;
    case EventVerb::kClose:
    case EventVerb::kQuit: return parser.End();
    case EventVerb::kHost: return parser.HostCommand(step.words);
    case EventVerb::kAction:
    case EventVerb::kCommand: return parser.Action(step.words) && parser.End();
    case EventVerb::kWaitSpeech: return parser.Milliseconds(step.ms) && parser.End();
    case EventVerb::kLookupWord: return parser.LookupWord(step.words) && parser.End();
    case EventVerb::kResize: return parser.ScreenSize(step.point) && parser.End();
    case EventVerb::kScript:
      if (parser.rest.empty()) {
        parser.error = "expected a script";
        return false;
      }
      // The whole script is one entry, not split at blanks as the operands of "host" are.
      step.words.emplace_back(parser.rest);
      return true;
  }
  return false;
}

}  // namespace

UINT KeyFromName(std::string_view name) {
  // The virtual keys of letters and digits equal the ASCII codes of the capitals and digits: 'a'
  // is 97, less 32 gives 65, the code of 'A'. Any other single character falls through to the
  // table and ends as 0.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') {
      return static_cast<UINT>(c - 32);
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      return static_cast<UINT>(c);
    }
  }
  for (const KeyName& entry : kKeyNames) {
    if (EqualsLower(name, entry.name)) {
      return entry.key;
    }
  }
  return 0;
}

std::optional<KeyChord> ParseKeyChord(std::string_view name, std::string_view* unknown) {
  static constexpr std::string_view kPrefixes[] = {"shift+", "ctrl+", "alt+"};
  KeyChord chord;
  // Must stay in the order of kPrefixes, since one index selects both the prefix and its flag.
  bool* const held[] = {&chord.shift, &chord.control, &chord.alt};
  // Strips one prefix per pass until none matches, so the order is free: "alt+Shift+f1" sets shift
  // and alt and leaves "f1".
  for (bool found = true; found;) {
    found = false;
    for (size_t i = 0; i < std::size(kPrefixes) && !found; ++i) {
      // The strict > demands something after the prefix. "shift+" alone is left whole and fails as
      // a key name, while "shift" without the plus is a key of its own.
      if (name.size() > kPrefixes[i].size() && EqualsLower(name.substr(0, kPrefixes[i].size()), kPrefixes[i])) {
        *held[i] = true;
        name.remove_prefix(kPrefixes[i].size());
        found = true;
      }
    }
  }
  chord.key = KeyFromName(name);
  if (chord.key == 0) {
    if (unknown != nullptr) {
      *unknown = name;
    }
    return std::nullopt;
  }
  return chord;
}

// Steps are appended as lines succeed, so after a failure `script` still holds those before the
// bad line; callers must go by the result.
bool ParseEventScript(std::string_view text, EventScript& script, std::string& error) {
  script.steps.clear();
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without '\n' leaves `end` at npos: substr above took all that was left, and the
    // empty view ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and comments are skipped, so the number in a message matches what
    // an editor shows.
    ++lineNumber;
    LineParser parser{Trim(line), {}};
    if (parser.rest.empty() || parser.rest.front() == '#') {
      continue;
    }
    // Checked before the line is parsed: exactly kMaxEventSteps events are accepted, and one more
    // fails.
    if (script.steps.size() >= kMaxEventSteps) {
      error = "line " + std::to_string(lineNumber) + ": more than " + std::to_string(kMaxEventSteps) + " events";
      return false;
    }
    EventStep step;
    step.line = lineNumber;
    std::string_view verb = NextWord(parser.rest);
    if (!ParseLine(verb, parser, step)) {
      error = "line " + std::to_string(lineNumber) + ": " + parser.error;
      return false;
    }
    script.steps.push_back(std::move(step));
  }
  return true;
}

bool LoadEventScript(const std::string& path, EventScript& script, std::string& error) {
  std::error_code code;
  uintmax_t size = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read " + path + ": " + code.message();
    return false;
  }
  if (size > kMaxScriptBytes) {
    error = path + ": events file larger than " + std::to_string(kMaxScriptBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the stream's buffer directly, so a normal read leaves the stream good. A
  // file that could not be opened has failbit without eofbit and is caught here.
  if (!in.good() && !in.eof()) {
    error = "cannot read " + path;
    return false;
  }
  if (!ParseEventScript(text, script, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace nubrio::platform
