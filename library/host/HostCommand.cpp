/*
 * Stores the arguments of a host command as texts with a number flag, reads them back by type, and
 * writes the whole command as a script call. Numbers are turned to decimal text when appended and
 * parsed again when read, so both kinds share one list. Failures are reported by return value,
 * running out of memory while the list grows included.
 */
#include "library/host/HostCommand.h"

#include <new>
#include <string_view>

#include "script/names/ScriptName.h"
#include "script/names/ScriptStringLiteral.h"

namespace nubrio {

namespace {

// Two codes are spelled two ways in the name table; pages write the
// lower-case one.
constexpr std::uint32_t kRemoveCode = 74;
constexpr std::uint32_t kClearCode = 113;

// Adds a code's name to out. The two special codes are handled before the table is asked, so its
// other spelling is never written; a code with an empty name becomes its decimal number.
bool AppendName(std::uint32_t code, StringSlice& out) {
  if (code == kRemoveCode) {
    return out.AppendChars(u"remove");
  }
  if (code == kClearCode) {
    return out.AppendChars(u"clear");
  }
  StringSlice name;
  if (!ScriptNames::GetName(code, name)) {
    return false;
  }
  return name.IsEmpty() ? out.AppendUnsigned(code, 10) : out.Append(name);
}

}  // namespace

bool HostCommand::Append(const StringSlice& text, bool isNumber) {
  CommandArgument argument;
  // A private copy: the command outlives the page or script that made it.
  if (!argument.text.AppendChars(text.View())) {
    return false;
  }
  argument.isNumber = isNumber;
  // If the list cannot grow, the exception becomes false and the earlier arguments stay as they
  // were.
  try {
    m_arguments.push_back(std::move(argument));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool HostCommand::AppendNumber(std::int64_t value) {
  StringSlice text;
  if (value < 0 && !text.AppendChars(u"-")) {
    return false;
  }
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude has
  // no signed form.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // AppendUnsigned is given 32 bits at most, so larger magnitudes are spelled here from the last
  // digit forward: -5000000000 gets its minus sign above and then 5000000000.
  if (magnitude > 0xFFFFFFFFu) {
    std::u16string digits;
    for (std::uint64_t rest = magnitude; rest != 0; rest /= 10) {
      digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    }
    if (!text.AppendChars(digits)) {
      return false;
    }
  } else if (!text.AppendUnsigned(static_cast<std::uint32_t>(magnitude), 10)) {
    return false;
  }
  return Append(text, true);
}

bool HostCommand::GetUnsigned(std::uint32_t i, std::uint32_t& value) const {
  // The index is checked first, as the later tests read the element.
  if (i >= Count() || !m_arguments[i].isNumber || m_arguments[i].text.IsEmpty()) {
    return false;
  }
  return m_arguments[i].text.ParseUnsigned(10, value);
}

bool HostCommand::GetInteger(std::uint32_t i, std::int32_t& value) const {
  if (i >= Count() || !m_arguments[i].isNumber || m_arguments[i].text.IsEmpty()) {
    return false;
  }
  return m_arguments[i].text.ParseInteger(10, value);
}

bool HostCommand::GetText(std::uint32_t i, StringSlice& text) const {
  if (i >= Count() || m_arguments[i].isNumber) {
    return false;
  }
  text = m_arguments[i].text;
  return true;
}

// The object is written before the member, the reverse of the constructor's order. On failure out
// may hold the part written so far.
bool HostCommand::ToScriptText(StringSlice& out) const {
  out.Clear();
  if (!AppendName(m_object, out) || !out.AppendChars(u".") || !AppendName(m_member, out) ||
      !out.AppendChars(u"(")) {
    return false;
  }
  for (std::uint32_t i = 0; i < Count(); ++i) {
    const CommandArgument& argument = m_arguments[i];
    if (i > 0 && !out.AppendChars(u",")) {
      return false;
    }
    if (argument.isNumber) {
      if (!out.Append(argument.text)) {
        return false;
      }
      continue;
    }
    StringSlice escaped;
    // Escaping comes before the enclosing quotes are added, so it works on the argument's own
    // characters alone.
    if (!ScriptEscapeStringLiteral(argument.text, escaped) || !out.AppendChars(u"'") ||
        !out.Append(escaped) || !out.AppendChars(u"'")) {
      return false;
    }
  }
  return out.AppendChars(u")");
}

}  // namespace nubrio
