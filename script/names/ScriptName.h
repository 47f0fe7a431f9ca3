#pragma once

// Script names: a member name as text with its name code. The compiler,
// the executor and every object that scripts see name members by these
// codes (script/names/ScriptNameCode.kw); a name that is not in the table
// has code 0 and is known by its text alone.

#include <cstdint>
#include <string_view>

#include "core/text/StringSlice.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

// Name codes outside the table.
inline constexpr std::uint32_t kNoNameCode = 0;
// The object itself: its constructor or call entry.
inline constexpr std::uint32_t kSelfNameCode = 318;
// The first code that a host site gives its run-time members.
inline constexpr std::uint32_t kFirstRuntimeNameCode = 319;
// A member named by an integer has the integer with this bit as its code.
inline constexpr std::uint32_t kIntegerNameFlag = 0x80000000;

namespace ScriptNames {

// The table's entry for code, sharing the table's characters; empty for
// codes without a name.
[[nodiscard]] bool GetName(std::uint32_t code, StringSlice& name);
[[nodiscard]] std::uint32_t GetNameLength(std::uint32_t code);
// The code of a known name, 0 for any other text. Names are ASCII, so a
// text with any other character is no name.
[[nodiscard]] std::uint32_t Lookup(std::u16string_view text);

}  // namespace ScriptNames

class ScriptName {
 public:
  ScriptName() = default;

  // The code as given and the table's text for it; false when memory runs out.
  [[nodiscard]] bool SetCode(std::uint32_t code);
  // The text (shared, not copied) and the code the table gives it.
  void SetText(const StringSlice& text);
  [[nodiscard]] bool SetText(std::u16string_view text);
  // Text and code as given, for a caller that looked the code up before.
  void Set(const StringSlice& text, std::uint32_t code) {
    m_text = text;
    m_code = code;
  }
  // A member named by an integer (a[3]): its decimal text, and the integer
  // with kIntegerNameFlag as the code.
  [[nodiscard]] bool SetInteger(std::int32_t value);

  [[nodiscard]] const StringSlice& Text() const { return m_text; }
  [[nodiscard]] std::u16string_view View() const { return m_text.View(); }
  [[nodiscard]] std::uint32_t Code() const { return m_code; }

 private:
  StringSlice m_text;
  std::uint32_t m_code = kNoNameCode;
};

[[nodiscard]] constexpr std::uint32_t NameCode(ScriptNameCode code) { return static_cast<std::uint32_t>(code); }

}  // namespace nubrio
