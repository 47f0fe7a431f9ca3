#pragma once

// Version tests, the shell, dates and argument splitting.

#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

class TextStringArray;

// False unless the platform is the handheld one.
bool GetOsVersion(std::uint32_t& major, std::uint32_t& minor);
void GetVersionNumbers(std::uint32_t& major, std::uint32_t& minor);
[[nodiscard]] bool IsOsAbove4();
[[nodiscard]] bool IsOs51OrLater();
[[nodiscard]] bool IsOs6();

bool OpenWithShell(const TextString& path);
// "Explorer" with "/select," (when select) and the quoted path.
bool ShowInExplorer(const TextString& path, bool select);
// The short date of a time in seconds since 1970.
void FormatDate(std::uint32_t secondsSince1970, TextString& out);
// Words: quoted strings (single or double quotes, the quotes dropped, a
// backslash keeping a following quote or backslash) or runs up to white
// space. The number of words.
int SplitArguments(const TextString& text, TextStringArray& out);

}  // namespace nubrio
