#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "book/decode/RecordBytes.h"
#include "core/palm/PalmDatabase.h"
#include "core/text/TextStream.h"

namespace nubrio {

// Codes a book open reports (the document errors of the string tables).
enum class BookError : uint32_t {
  kNone = 0,
  kBadVersion = 1,
  kRecordSize = 2,
  kCorrupted = 10,
  kNotFound = 11,
  kNoMemory = 12,
  kNewerVersion = 13,
  kCannotOpen = 14,
};

enum class BookCompression : uint32_t { kNone = 0, kLz77 = 1, kHuffman = 2 };

inline constexpr uint32_t kTypeBook = FourCc("BOOK");
inline constexpr uint32_t kCreatorXelo = FourCc("XELO");
inline constexpr uint32_t kTypeText = FourCc("TEXt");
inline constexpr uint32_t kCreatorRead = FourCc("REAd");

inline constexpr uint16_t kNoRecord = 0xFFFF;
inline constexpr uint32_t kIndexKindCount = 10;
inline constexpr uint32_t kUnknownTextLength = 0xFFFFFFFF;
inline constexpr uint32_t kExthAbsent = 0xFFFFFFFF;
// The most text one record may hold, in units: record sizes and "DATP"
// lengths are 16-bit, and a plain-text book's records, which may be of any
// size, are held to the same bound. A record that decodes to more is
// unreadable, however large the file or the stored text length.
inline constexpr uint32_t kMaxTextRecordUnits = 0xFFFF;

// Cheap tests of record 0, for callers that only want the extended header.
// IsBook: type and creator 0/0 or "BOOK"/"XELO", at least 224 bytes, the
// "XELO" magic and version 4 or more.
[[nodiscard]] bool IsBook(std::span<const uint8_t> record0, uint32_t type, uint32_t creator,
                          int32_t* codePage = nullptr);

// The "EXTH" block (clamped to record 0), or empty when there is none.
struct ExthBlock {
  std::span<const uint8_t> bytes;  // the block from its magic on
  uint32_t recordCount = 0;
};
[[nodiscard]] ExthBlock GetExthBlock(std::span<const uint8_t> record0);

// Walks the records of a block: each Next gives a record's type and data.
class ExthCursor {
 public:
  explicit ExthCursor(const ExthBlock& block);
  [[nodiscard]] bool Next(uint32_t& type, std::span<const uint8_t>& data);

 private:
  std::span<const uint8_t> m_rest;
  uint32_t m_left;
};

// The data of the first extended record of that type.
[[nodiscard]] std::optional<std::span<const uint8_t>> FindExthRecord(uint32_t type,
                                                                     std::span<const uint8_t> record0);

// The number in the first extended record of that type, when its data is
// exactly 4 bytes.
[[nodiscard]] std::optional<uint32_t> FindExthNumber(uint32_t type, std::span<const uint8_t> record0);

// What the probe learns of record 0 before the full parse.
struct BookProbe {
  uint32_t version = 0;
  uint32_t bookType = 0;
  std::span<const uint8_t> xelo;  // from the "XELO" magic to the end of record 0; empty when none
  uint32_t xeloLength = 0;        // the header length it declares
  bool badVersion = false;        // refused for a version below 2
};
[[nodiscard]] bool ProbeBookHeader(uint32_t type, uint32_t creator, std::span<const uint8_t> record0,
                                   BookProbe& probe);

// Every field of record 0 that the reader keeps.
struct BookHeader {
  BookCompression compression = BookCompression::kNone;
  uint32_t textLength = kUnknownTextLength;
  uint16_t textRecordCount = 0;
  uint16_t lastTextRecord = 0;
  uint16_t textRecordSize = 0;
  uint32_t recordSizeBits = 0;  // bit length of (record size - 1) / 64
  uint32_t documentKind = TextStream::kMarkupDocument;
  uint32_t bookType = 3;
  bool plainText = false;
  int32_t codePage = -1;
  uint32_t uniqueId = 0xFFFFFFFF;
  uint32_t version = 0;
  uint32_t flags = 0;
  std::array<uint16_t, kIndexKindCount> indexRecords;
  std::array<uint16_t, 3> extraIndexRecords;  // the records at 40, 44 and 48
  uint32_t value88 = 0;
  uint16_t huffRecord = kNoRecord;
  uint32_t huffCount = 0;
  uint16_t datpRecord = kNoRecord;
  uint32_t datpValue = 0;
  uint16_t fdstRecord = kNoRecord;
  uint32_t sectionCount = 0;
  std::array<uint16_t, 4> treeValues;
  uint32_t trailingFlags = 0;
  bool trailingFlagsPresent = false;  // the header is long enough to hold them
  std::array<uint16_t, 3> languages = {0, 0, 0};  // book, input, output
  std::vector<uint8_t> title;  // in the book's code page
  bool titleKnown = false;
  std::vector<uint8_t> exthText;  // type 200
  bool exthTextPresent = false;
  std::vector<uint8_t> exthData;  // type 300, kept when 32 bytes or more
  uint32_t exth201 = kExthAbsent;
  uint32_t exth202 = kExthAbsent;
  bool exth203 = false;

  BookHeader();

  // Fills the fields from record 0. The first text record is asked for only
  // when the compression field is not one the reader knows: null when the
  // database has none. Returns kNone, or the error that refuses the book.
  [[nodiscard]] BookError Parse(uint32_t type, uint32_t creator, std::span<const uint8_t> record0,
                                const std::span<const uint8_t>* firstTextRecord);

  // The record number of an index kind 0-9, kNoRecord for none or another kind.
  [[nodiscard]] uint16_t GetIndexRecord(uint32_t kind) const;
  [[nodiscard]] bool HasIndex(uint32_t kind) const { return GetIndexRecord(kind) != kNoRecord; }
  // The record of the cover picture that the extended header names (type
  // 201); false when it names none. The number counts from the first
  // record after the text, as books made by the common converters write
  // it, except where that rule would not reach past the text: there it is
  // the record before the cover, as the reader's own books write it.
  [[nodiscard]] bool GetCoverRecord(uint32_t& record) const;
  // Whether UTF-8 text records end with the multibyte trailer: always when
  // the header has no trailing-entry flags (this system's own writer leaves
  // them out and always appends it), else as flag bit 0 says.
  [[nodiscard]] bool HasMultibyteTrailer() const;
  // Bytes to a unit of text offsets: 2 in a UTF-16 book (its positions,
  // record size and lengths count 16-bit units), else 1.
  [[nodiscard]] uint32_t UnitBytes() const;
  // The record number of kind 9 as the base that index record numbers are
  // counted from: none counts as 0.
  [[nodiscard]] uint32_t GetIndexBase() const;

 private:
  void ReadVersion3Fields(const RecordBytes& xelo, uint32_t headerLength, std::span<const uint8_t> record0);
  void ReadExtendedRecords(std::span<const uint8_t> record0);
  [[nodiscard]] BookError DetectCompression(const RecordBytes& record0, const std::span<const uint8_t>* firstText);
};

}  // namespace nubrio
