/*
 * Moves texts and numbers between the registry and the program, and also fetches string-table
 * texts and starts programs. Registry values pass through byte buffers in little-endian order, put
 * together and taken apart here by shifts. A failed platform call or text conversion comes back as
 * false, without the error code.
 */
#include "core/system/RegistrySettings.h"

#include <string>
#include <vector>

#include "core/encoding/LanguageTable.h"
#include "platform/shell/ShellExecute.h"

namespace nubrio {

using namespace platform;

bool RegistryReadString(HKEY key, const char16_t* name, TextString& out) {
  DWORD type = 0;
  DWORD size = 0;
  // With no buffer this call reports just the size, which sets the room for the second one.
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != static_cast<LONG>(ERROR_SUCCESS)) {
    return false;
  }
  std::vector<BYTE> bytes(size);
  if (size > 0 &&
      RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != static_cast<LONG>(ERROR_SUCCESS)) {
    return false;
  }
  // An odd last byte is left out by the division.
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  // The terminator is dropped only when the value has one.
  if (!text.empty() && text.back() == u'\0') {
    text.pop_back();
  }
  out.AssignWide(text.c_str());
  return out.IsOk();
}

bool RegistryReadDword(HKEY key, const char16_t* name, uint32_t* value) {
  DWORD type = 0;
  DWORD size = 4;
  BYTE bytes[4] = {};
  // A value longer than four bytes fails the query itself; a shorter one is caught by the size. On
  // failure *value keeps what it had.
  if (RegQueryValueExW(key, name, nullptr, &type, bytes, &size) != static_cast<LONG>(ERROR_SUCCESS) ||
      type != REG_DWORD || size != 4) {
    return false;
  }
  *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

bool RegistryWriteDword(HKEY key, const char16_t* name, uint32_t value) {
  BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                   static_cast<BYTE>(value >> 24)};
  return RegSetValueExW(key, name, 0, REG_DWORD, bytes, 4) == static_cast<LONG>(ERROR_SUCCESS);
}

bool RegistryWriteString(HKEY key, const char16_t* name, const TextString& text) {
  // A copy, because the conversion changes the text it works on.
  TextString wide(text);
  if (!wide.ConvertToUtf16()) {
    return false;
  }
  std::span<const uint8_t> bytes = wide.GetViewBytes();
  std::vector<BYTE> value(bytes.begin(), bytes.end());
  // "AB" is stored as six bytes, terminator included.
  if (!value.empty()) {
    value.insert(value.end(), {0, 0});
  }
  return RegSetValueExW(key, name, 0, REG_SZ, value.data(), static_cast<DWORD>(value.size())) ==
         static_cast<LONG>(ERROR_SUCCESS);
}

bool RegistryDeleteValue(HKEY key, const char16_t* name) {
  return RegDeleteValueW(key, name) == static_cast<LONG>(ERROR_SUCCESS);
}

bool LoadStringResource(uint32_t id, TextString& out) {
  const char16_t* text = GetStringResource(id);
  if (text == nullptr) {
    return false;
  }
  out.AssignWide(text);
  return out.IsOk();
}

bool ShellExecuteProgram(const TextString& commandLine) {
  TextString wide(commandLine);
  if (!wide.ConvertToUtf16() || wide.GetWide() == nullptr) {
    return false;
  }
  std::u16string line(wide.GetWide());
  std::u16string program;
  size_t rest = 0;
  if (!line.empty() && line[0] == u'"') {
    // For "\a b.exe" x in quotes as shown, the program is \a b.exe and the argument x. Without a
    // closing quote the whole remainder is the program.
    size_t close = line.find(u'"', 1);
    program = line.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    rest = close == std::u16string::npos ? line.size() : close + 1;
  } else {
    size_t blank = line.find(u' ');
    program = line.substr(0, blank);
    rest = blank == std::u16string::npos ? line.size() : blank + 1;
  }
  std::u16string arguments = line.substr(rest);
  size_t first = arguments.find_first_not_of(u" \t");
  size_t last = arguments.find_last_not_of(u" \t");
  // A blank rest has no first character to find, and substr from npos would throw.
  arguments = first == std::u16string::npos ? u"" : arguments.substr(first, last - first + 1);
  SHELLEXECUTEINFO info;
  // The structure holds pointers into these local strings, which must outlive the call below.
  info.lpFile = program.c_str();
  info.lpParameters = arguments.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteEx(&info) != FALSE;
}

}  // namespace nubrio
