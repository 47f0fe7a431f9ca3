/*
 * Shows which key record a key or a character turns into, and what that record means in a chosen
 * mode. RunKeyrec first reads the options, then exactly two words: the kind of input and the input
 * itself. Shift, control and the two switches shape a record made from a key, while the selection
 * action counts only for a character. The mode has no part in making the record; it is used at the
 * end, when the code and the action are resolved for printing.
 */
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "gui/view/KeyTables.h"
#include "platform/backend/EventScript.h"
#include "platform/backend/Utf8.h"
#include "reader/app/KeyRecords.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage =
    "usage: nubrio-tool keyrec [--mode N] [--enter] [--links] [--select-action N] key [shift+|ctrl+|alt+]NAME|char "
    "C\n";

// The limit itself is allowed. A number over the limit has already been stored when the result is
// false, so value counts only after true.
bool ParseNumber(const std::string& text, std::uint32_t limit, std::uint32_t& value) {
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && code == std::errc() && end == text.data() + text.size() && value <= limit;
}

void PrintWord(std::ostream& out, std::uint32_t word) {
  if (word == KeyEvent::kNoAction) {
    out << "none";
  } else {
    out << word;
  }
}

int RunKeyrec(ToolInvocation& call) {
  std::uint32_t mode = 0;
  std::uint32_t selectionAction = 0;
  KeyRecordOptions options;
  const std::vector<std::string>& args = call.args;
  size_t i = 0;
  // Options end at the first word without a leading "--", so they must all come before "key" or
  // "char". The extra step inside the loop passes over an option's value.
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    bool hasValue = i + 1 < args.size();
    if (args[i] == "--enter") {
      options.enterTogglesFullScreen = true;
    } else if (args[i] == "--links") {
      options.arrowsMoveBetweenLinks = true;
    } else if (hasValue && args[i] == "--mode" && ParseNumber(args[i + 1], kKeyModeCount - 1, mode)) {
      ++i;
    } else if (hasValue && args[i] == "--select-action" && ParseNumber(args[i + 1], 0xFFFF, selectionAction)) {
      ++i;
    } else {
      call.err << kUsage;
      return 2;
    }
  }
  // Exactly two words must remain: for "--mode 1 key a" the loop stops at 2, and 2 + 2 is the word
  // count of 4.
  if (i + 2 != args.size()) {
    call.err << kUsage;
    return 2;
  }
  std::optional<KeyEvent> record;
  if (args[i] == "key") {
    // Named as in events files; the main window reads shift and ctrl (alt
    // picks accelerators, which make no key record).
    const std::optional<platform::KeyChord> chord = platform::ParseKeyChord(args[i + 1]);
    if (!chord) {
      call.err << "nubrio-tool keyrec: unknown key \"" << args[i + 1] << "\"\n";
      return 2;
    }
    options.shift = chord->shift;
    options.control = chord->control;
    record = KeyRecordForKey(chord->key, options);
  } else if (args[i] == "char") {
    std::u16string text = platform::Utf8ToUtf16(args[i + 1]);
    // Counts UTF-16 units, so a character outside the basic plane, which takes two units, is
    // refused, as is an empty word.
    if (text.size() != 1) {
      call.err << "nubrio-tool keyrec: char takes one character\n";
      return 2;
    }
    record = KeyRecordForCharacter(text[0], selectionAction);
  } else {
    call.err << kUsage;
    return 2;
  }
  // Input that makes no record is a valid answer, so it prints "none" with status 0, unlike an
  // unknown key name above, which is an error.
  if (!record) {
    call.out << "none\n";
    return 0;
  }
  call.out << "kind=" << record->flags << " first=";
  PrintWord(call.out, ResolveKeyCode(*record, mode));
  call.out << " second=";
  PrintWord(call.out, ResolveKeyAction(*record, mode));
  call.out << " char=" << record->character << '\n';
  return 0;
}

const CommandRegistrar kKeyrec{{"keyrec", "[--mode N] [--enter] [--links] [--select-action N] key [shift+|ctrl+|alt+]NAME|char C",
                                "the key record the main window makes of a key or a character", &RunKeyrec}};

}  // namespace
}  // namespace nubrio::tool
