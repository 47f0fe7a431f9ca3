#pragma once

// The records of the input log ("LogF"/"XELO"), told apart by their first
// byte and kept sorted, so that a text is found by binary search:
//   text  0, form bytes b1 b2, 0, u16 length L, L bytes of UTF-8 text;
//   use   1, the first 32 bytes of a text (zero-padded), u32 index of its
//         text record, u32 count (41 bytes);
//   form  2, 0, 0, 0, u32 index of its text record, u32 sequence number,
//         u32 65002, u32 header length 20, then entries: a u32 byte
//         length and NAME=VALUE in UTF-16 with big-endian units, an entry
//         that does not fit going on in the form's next record.
// Numbers are big-endian. Records sort by kind, then texts by their form
// bytes, their bytes over the shorter length and their length; uses by
// their 32 text bytes (then their index); forms by their header.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nubrio {

enum class LogRecordKind : uint8_t { kText = 0, kUse = 1, kForm = 2 };

inline constexpr uint32_t kLogTextHeader = 6;
inline constexpr uint32_t kMaxLogTextBytes = 0xFFFF;
inline constexpr uint32_t kLogUseTextBytes = 32;
inline constexpr uint32_t kLogUseSize = 41;
inline constexpr uint32_t kLogFormHeader = 20;
inline constexpr uint32_t kLogFormCodePage = 65002;
// A form record holds this much, or the smaller size when memory is short.
inline constexpr uint32_t kLogFormRecordSize = 31008;
inline constexpr uint32_t kLogFormRecordSmallSize = 3876;

// A text record as read: false for a record that does not parse (then it
// is skipped by look-ups and dumped as damaged).
struct LogText {
  uint8_t form[2] = {0, 0};
  std::span<const uint8_t> text;
};
struct LogUse {
  std::span<const uint8_t> text;  // 32 bytes, zero-padded
  uint32_t textIndex = 0;
  uint32_t count = 0;
};
struct LogFormHeader {
  uint32_t textIndex = 0;
  uint32_t sequence = 0;
};

[[nodiscard]] bool ParseLogText(std::span<const uint8_t> record, LogText& text);
[[nodiscard]] bool ParseLogUse(std::span<const uint8_t> record, LogUse& use);
[[nodiscard]] bool ParseLogFormHeader(std::span<const uint8_t> record, LogFormHeader& header);

// New records; empty when the text is too long for one.
[[nodiscard]] std::vector<uint8_t> MakeLogText(std::span<const uint8_t> text, uint8_t form1, uint8_t form2);
[[nodiscard]] std::vector<uint8_t> MakeLogUse(std::span<const uint8_t> text, uint32_t textIndex, uint32_t count);
[[nodiscard]] std::vector<uint8_t> MakeLogFormHeader(uint32_t textIndex, uint32_t sequence);

// The order of the records; a record that does not parse is compared by
// what it holds, with missing bytes taken as 0. Negative when a sorts
// first.
[[nodiscard]] int CompareLogRecords(std::span<const uint8_t> a, std::span<const uint8_t> b);

// The text index a use or form record keeps, and where it stands; false for
// other records and those too short to hold it whole. A damaged record's
// index is read too: it is part of its sort key, which must move with the
// sound records' keys.
[[nodiscard]] bool FindLogTextReference(std::span<const uint8_t> record, uint32_t& textIndex, uint32_t& offset);

}  // namespace nubrio
