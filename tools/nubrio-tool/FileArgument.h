#pragma once

// The files a command reads from the command line. Each is checked before
// anything is read: it must name a regular file (a folder, a device, a pipe
// or a socket is refused with the system's words for it) no larger than
// the command's limit, which the refusal names. Bytes are read with plain
// system calls, so no stream exception can end the tool, and never more
// than the limit however the file grows. A refusal is one line on the
// error stream, and the command exits 1.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace nubrio::tool {

// Texts a command reads whole (scripts, pages, word lists, raw samples):
// as much as the reader loads a text whole.
inline constexpr std::uint64_t kWholeTextLimit = 16u << 20;
// A book's text, cut into records by the book writer.
inline constexpr std::uint64_t kBookTextLimit = 64u << 20;
// Files the platform opens by their path and reads a part at a time: the
// limit is the one of the file layer's 32-bit offsets.
inline constexpr std::uint64_t kOpenedFileLimit = 0xFFFFFFFFu;

// The host file a file argument names when it is a regular file of at most
// limit bytes; otherwise nothing, after writing why to err.
[[nodiscard]] std::optional<std::filesystem::path> CheckFileArgument(const std::string& argument,
                                                                     std::uint64_t limit, std::ostream& err);

// The whole of a file argument (checked as above) in bytes; false after
// writing why to err.
[[nodiscard]] bool ReadFileArgument(const std::string& argument, std::uint64_t limit, std::string& bytes,
                                    std::ostream& err);

}  // namespace nubrio::tool
