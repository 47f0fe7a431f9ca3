#pragma once

// The bookstore menu's entries, read from "bookstores.txt" in the program
// folder: one per line, a display name, a tab and a URL.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

struct Bookstore {
  std::u16string name;
  std::u16string url;
};

// Entries get the command ids 30000 + n, so a menu holds at most this many.
inline constexpr size_t kMaxBookstores = 1000;

// Lines end with carriage returns or line feeds (runs of them count as one
// end); reading stops at the first line without a tab.
[[nodiscard]] std::vector<Bookstore> ParseBookstores(std::u16string_view text);
// The file's bytes as text: UTF-16 after its byte-order mark, UTF-8 (with
// or without its mark) when valid, else code page 1252.
[[nodiscard]] std::u16string DecodeBookstoreFile(std::span<const uint8_t> bytes);
// "bookstores.txt" of the program folder; empty when there is none.
[[nodiscard]] std::vector<Bookstore> ReadBookstores();

}  // namespace nubrio
