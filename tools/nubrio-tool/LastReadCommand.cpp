#include <charconv>
#include <ostream>

#include "library/RelativeDate.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

bool ParseSeconds(const std::string& word, uint32_t& value) {
  const char* end = word.data() + word.size();
  auto [last, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && last == end;
}

// The library list's text for a book last read at T, seen at NOW (both in
// seconds since 1970).
int RunLastRead(ToolInvocation& call) {
  uint32_t then = 0;
  uint32_t now = 0;
  if (call.args.size() != 2 || !ParseSeconds(call.args[0], then) || !ParseSeconds(call.args[1], now)) {
    call.err << "usage: nubrio-tool lastread T NOW\n";
    return 2;
  }
  std::u16string text = RelativeDateText(then, now);
  call.out << Utf16ToUtf8(text.data(), text.size()) << '\n';
  return 0;
}

const CommandRegistrar kLastRead{
    {"lastread", "T NOW", "how long ago a book last read at T was read, as the library says it", &RunLastRead}};

}  // namespace
}  // namespace nubrio::tool
