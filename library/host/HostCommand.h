#pragma once

// HostCommand: one of the reader's host commands as it runs, whether a
// page's script called it ("window.open('b.html')"), a command link named
// it, or a reader action asks an internal page for it: the member and
// object codes of the script name table and the arguments in call order.
// Each argument is a text or a number written in decimal; a command reads
// an argument only in the form it expects, so that a number given where a
// text is wanted (or the other way round) makes the command do nothing.

#include <cstdint>
#include <vector>

#include "core/text/StringSlice.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

struct CommandArgument {
  StringSlice text;
  bool isNumber = false;
};

class HostCommand {
 public:
  HostCommand() = default;
  HostCommand(std::uint32_t member, std::uint32_t object) : m_member(member), m_object(object) {}
  HostCommand(ScriptNameCode member, ScriptNameCode object)
      : HostCommand(static_cast<std::uint32_t>(member), static_cast<std::uint32_t>(object)) {}

  [[nodiscard]] std::uint32_t GetMember() const { return m_member; }
  [[nodiscard]] std::uint32_t GetObject() const { return m_object; }
  [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(m_arguments.size()); }
  [[nodiscard]] const CommandArgument& At(std::uint32_t i) const { return m_arguments[i]; }

  // A copy of the text goes to the end; false when memory runs out.
  [[nodiscard]] bool Append(const StringSlice& text, bool isNumber);
  [[nodiscard]] bool AppendNumber(std::int64_t value);

  // Argument i read as an unsigned decimal, or as one with an optional
  // sign; false past the end, for a text argument or for a number that
  // does not read (or does not fit 32 bits).
  [[nodiscard]] bool GetUnsigned(std::uint32_t i, std::uint32_t& value) const;
  [[nodiscard]] bool GetInteger(std::uint32_t i, std::int32_t& value) const;
  // Argument i when it is a text; false past the end or for a number.
  [[nodiscard]] bool GetText(std::uint32_t i, StringSlice& text) const;
  [[nodiscard]] bool IsNumberAt(std::uint32_t i) const { return i < Count() && m_arguments[i].isNumber; }

  // The command as a script call: object.member('text',3). An object or
  // member code without a name in the table is written as its number.
  [[nodiscard]] bool ToScriptText(StringSlice& out) const;

 private:
  std::uint32_t m_member = 0;
  std::uint32_t m_object = 0;
  std::vector<CommandArgument> m_arguments;
};

}  // namespace nubrio
