/*
 * Answers "print" itself, passes the timer functions to the timer object if there is one, and
 * leaves all other names to the base host site. Resolving a name marks the reference with the
 * print index, which GetValue and CallMethod later test to tell "print" from the base site's
 * members.
 */
#include "tools/nubrio-tool/ScriptToolSite.h"

#include <string>

#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"
#include "tools/nubrio-tool/BookText.h"

namespace nubrio::tool {

ScriptErrorCode ScriptToolSite::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  if (reference.NamesObjectItself() && name.View() == u"print") {
    reference = {this, kPrintIndex, 0, 0};
    return ScriptErrorCode::kNone;
  }
  const std::uint32_t code = name.Code();
  // Takes the codes from setTimeout to clearInterval, both included, so the name codes between
  // them must stay timer functions.
  if (m_timers != nullptr && reference.NamesObjectItself() && code >= NameCode(ScriptNameCode::setTimeout) &&
      code <= NameCode(ScriptNameCode::clearInterval)) {
    return m_timers->ResolveMember(name, reference, create);
  }
  return ScriptHostSite::ResolveMember(name, reference, create);
}

ScriptErrorCode ScriptToolSite::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                         std::uint32_t wantedTag) {
  // "print" can be called but not read as a value.
  if (reference.index == kPrintIndex) {
    return ScriptErrorCode::kCannotGetValue;
  }
  return ScriptHostSite::GetValue(reference, heap, value, wantedTag);
}

ScriptErrorCode ScriptToolSite::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                           ScriptValueStack& stack, ScriptValue& result) {
  if (reference.index != kPrintIndex) {
    return ScriptHostSite::CallMethod(reference, argumentCount, stack, result);
  }
  std::string line;
  // The line is gathered first, so an argument that fails to convert ends the call with nothing
  // written.
  for (std::uint32_t i = 0; i < argumentCount; ++i) {
    StringSlice text;
    const ScriptErrorCode error = stack.Heap().ToText(stack.Argument(argumentCount, i), text);
    if (IsError(error)) {
      return error;
    }
    if (i > 0) {
      line += ' ';
    }
    line += Utf16ToUtf8(text.Data(), text.Length());
  }
  line += '\n';
  m_out << line;
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio::tool
