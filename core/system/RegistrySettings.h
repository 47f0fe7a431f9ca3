#pragma once

// Values of the platform registry as texts and numbers, string-table texts,
// and starting another program from a command line.

#include <cstdint>

#include "core/text/TextString.h"
#include "platform/registry/Registry.h"

namespace nubrio {

// UTF-16 without the terminator, when one is stored.
[[nodiscard]] bool RegistryReadString(platform::HKEY key, const char16_t* name, TextString& out);
// Only a REG_DWORD value counts.
[[nodiscard]] bool RegistryReadDword(platform::HKEY key, const char16_t* name, uint32_t* value);
[[nodiscard]] bool RegistryWriteDword(platform::HKEY key, const char16_t* name, uint32_t value);
// REG_SZ with its terminator; an empty text is a value of size 0.
[[nodiscard]] bool RegistryWriteString(platform::HKEY key, const char16_t* name, const TextString& text);
bool RegistryDeleteValue(platform::HKEY key, const char16_t* name);

// The text of a string-table entry in the interface language.
[[nodiscard]] bool LoadStringResource(uint32_t id, TextString& out);

// The program is the first token (quoted, or up to the first blank); the
// rest, trimmed, are its arguments. Started through the shell.
[[nodiscard]] bool ShellExecuteProgram(const TextString& commandLine);

}  // namespace nubrio
