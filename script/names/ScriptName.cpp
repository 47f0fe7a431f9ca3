#include "script/names/ScriptName.h"

namespace nubrio {

namespace {

// Members are asked for by code all the time: each name's slice is made
// once and shared after that. Slices count their sharers without locks, so
// each thread keeps its own.
struct NameSlices {
  StringSlice slices[kScriptNameTableSize];
};
thread_local NameSlices tNameSlices;

}  // namespace

namespace ScriptNames {

bool GetName(std::uint32_t code, StringSlice& name) {
  const std::u16string_view text = GetScriptNameText(code);
  if (text.empty()) {
    name.Release();
    return true;
  }
  if (code >= kScriptNameTableSize) {
    return name.AttachChars(text.data(), static_cast<std::uint32_t>(text.size()));
  }
  StringSlice& made = tNameSlices.slices[code];
  if (made.Data() == nullptr && !made.AttachChars(text.data(), static_cast<std::uint32_t>(text.size()))) {
    return false;
  }
  name = made;
  return true;
}

std::uint32_t GetNameLength(std::uint32_t code) { return static_cast<std::uint32_t>(GetScriptNameText(code).size()); }

// The tree compares the low byte of each unit, so a wider character would
// pass for the ASCII letter it ends in.
std::uint32_t Lookup(std::u16string_view text) {
  for (char16_t c : text) {
    if (c > 0x7F) {
      return kNoNameCode;
    }
  }
  return static_cast<std::uint32_t>(LookupScriptName(text));
}

}  // namespace ScriptNames

bool ScriptName::SetCode(std::uint32_t code) {
  m_code = code;
  return ScriptNames::GetName(code, m_text);
}

void ScriptName::SetText(const StringSlice& text) {
  m_text = text;
  m_code = ScriptNames::Lookup(text.View());
}

bool ScriptName::SetText(std::u16string_view text) {
  m_text = StringSlice(text);
  m_code = ScriptNames::Lookup(text);
  return m_text.Length() == text.size();
}

bool ScriptName::SetInteger(std::int32_t value) {
  m_text.Release();
  m_code = static_cast<std::uint32_t>(value) | kIntegerNameFlag;
  return m_text.AppendSigned(value);
}

}  // namespace nubrio
