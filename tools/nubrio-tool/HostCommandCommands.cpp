// The reader's host commands and audio links as the shell reads them:
//   nubrio-tool hostcmd window display_wordlist "t:a'b" n:3
// prints window.display_wordlist('a\'b',3), and
//   nubrio-tool audiolink 'talk.ogg#3;5,7'
// prints talk.ogg 3 5 7.
#include <charconv>
#include <ostream>
#include <string>

#include "library/host/HostCommand.h"
#include "platform/backend/Utf8.h"
#include "reader/audio/AudioLink.h"
#include "script/names/ScriptName.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kHostUsage = "usage: nubrio-tool hostcmd OBJECT MEMBER [t:TEXT|n:NUMBER]...\n";
constexpr const char* kAudioUsage = "usage: nubrio-tool audiolink TEXT\n";

StringSlice Slice(const std::string& utf8) {
  return StringSlice(std::u16string_view(platform::Utf8ToUtf16(utf8)));
}

// A name of the script name table, or a code written as a number.
bool ReadCode(const std::string& word, std::uint32_t& code) {
  // The number form is tried first and must use up the whole word, so a word of digits is never
  // looked up as a name. A word such as "3d" leaves a partial value in code, which the lookup
  // below then overwrites.
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), code);
  if (!word.empty() && error == std::errc() && end == word.data() + word.size()) {
    return true;
  }
  code = ScriptNames::Lookup(platform::Utf8ToUtf16(word));
  return code != kNoNameCode;
}

int RunHostCommand(ToolInvocation& call) {
  std::uint32_t object = 0;
  std::uint32_t member = 0;
  if (call.args.size() < 2 || !ReadCode(call.args[0], object) || !ReadCode(call.args[1], member)) {
    call.err << kHostUsage;
    return 2;
  }
  // The command takes the member first and the object second, the reverse of their order on the
  // command line.
  HostCommand command(member, object);
  for (std::size_t i = 2; i < call.args.size(); ++i) {
    const std::string& argument = call.args[i];
    const bool number = argument.starts_with("n:");
    // Both prefixes are two characters long, so substr(2) is the bare value, and the flag tells
    // Append whether it is a number or text. Arguments are appended in the order given. An unknown
    // prefix and a value that Append refuses end alike, in the usage text.
    if ((!number && !argument.starts_with("t:")) || !command.Append(Slice(argument.substr(2)), number)) {
      call.err << kHostUsage;
      return 2;
    }
  }
  StringSlice text;
  if (!command.ToScriptText(text)) {
    call.err << "nubrio-tool: out of memory\n";
    return 1;
  }
  call.out << platform::Utf16ToUtf8(text.View()) << '\n';
  return 0;
}

int RunAudioLink(ToolInvocation& call) {
  AudioLink link;
  // The count is tested first, so args[0] is read only when it exists.
  if (call.args.size() != 1 || !ParseAudioLink(Slice(call.args[0]), link)) {
    call.err << kAudioUsage;
    return 2;
  }
  call.out << platform::Utf16ToUtf8(link.name.View());
  // The space goes before each number, so a link without records prints just its name, with no
  // trailing space.
  for (std::int32_t record : link.records) {
    call.out << ' ' << record;
  }
  call.out << '\n';
  return 0;
}

const CommandRegistrar kHostCommand{{"hostcmd", "OBJECT MEMBER [t:TEXT|n:NUMBER]...",
                                     "a host command of the reader as a page script writes it",
                                     &RunHostCommand}};
const CommandRegistrar kAudioLink{
    {"audiolink", "TEXT", "an audio link's file name and record numbers", &RunAudioLink}};

}  // namespace
}  // namespace nubrio::tool
