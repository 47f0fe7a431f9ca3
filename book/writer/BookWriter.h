#pragma once

// BookWriter: writes a "BOOK"/"XELO" database that the book reader opens:
// text in 4096-byte records (UTF-8 records carry the trailer that ends each
// on a whole character), links whose numbers are filled in once their
// targets are known, and record 0 last. A file is written beside its path
// and renamed over it at Close, so a failed book leaves nothing behind; a
// book without a path is held in memory (the generated cart pages).

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/palm/WritablePalmDatabase.h"
#include "core/system/RandomGenerator.h"

namespace nubrio {

// What record 0 tells of the book besides its text.
struct BookWriterHeader {
  uint32_t bookType = 2;
  uint32_t uniqueId = 0;
  std::span<const uint8_t> title;  // in the book's code page; empty: no title
  uint32_t language = 0;
};

class BookWriter {
 public:
  // Text bytes of a text record (16-bit units hold two each).
  static constexpr uint32_t kRecordBytes = 4096;
  // Where a link's number goes, the text holds these eight characters.
  static constexpr std::u16string_view kPlaceholder = u"00000000";
  static constexpr uint32_t kPlaceholderUnits = 8;
  static constexpr uint32_t kMaxTarget = 99999999;

  BookWriter() = default;
  BookWriter(const BookWriter&) = delete;
  BookWriter& operator=(const BookWriter&) = delete;
  ~BookWriter();

  // A book in code page 1252, 65001 (UTF-8) or 65002 (16-bit units, low
  // byte first), at path, or in memory when path is null or empty. False
  // (the writer closed) when it cannot be made.
  [[nodiscard]] bool Create(const char16_t* path, int32_t codePage);

  // Once the error flag is set, every write does nothing.
  // Bytes already in the book's code page; in 65002 an odd count is an error.
  void WriteEncoded(std::span<const uint8_t> bytes);
  // Text converted to the book's code page.
  void WriteText(std::u16string_view text);
  // The string-table text of id in the interface language.
  void WriteResourceString(uint32_t id);
  // Text in the book's code page (a title for the header); false when it
  // cannot be converted.
  [[nodiscard]] bool EncodeText(std::u16string_view text, std::vector<uint8_t>& bytes) const;
  // A unique id for a book that has none of its own.
  [[nodiscard]] uint32_t NewUniqueId();

  // The text's length so far, in units of the book's code page.
  [[nodiscard]] uint32_t GetPosition() const { return static_cast<uint32_t>(m_textBytes / m_unitBytes); }
  // The current position becomes the target of the link; a second target
  // for one link is an error.
  void AddLinkTarget(uint32_t linkId);
  // The placeholder of the link stands at position.
  void AddLinkPlaceholder(uint32_t linkId, uint32_t position);
  // Writes the placeholder and records it.
  void WriteLinkPlaceholder(uint32_t linkId);
  // After the last text: ends the last text record and writes every link's
  // target in decimal over its placeholder. A placeholder whose link has no
  // target, or one past kMaxTarget, stays and sets the error flag.
  void PatchLinks();
  // Patches the links when that was not done, then writes record 0; false
  // when the error flag is set.
  [[nodiscard]] bool WriteHeader(const BookWriterHeader& header);
  // A file: written and renamed over its path, true when that worked after
  // a good header; a failed book leaves the path as it was. In memory: the
  // database is kept for TakeDatabase.
  [[nodiscard]] bool Close();
  // The in-memory book after a good header; null otherwise.
  [[nodiscard]] std::unique_ptr<PalmDatabase> TakeDatabase();

  [[nodiscard]] bool HasError() const { return m_error; }
  [[nodiscard]] uint16_t GetTextRecordCount() const { return m_recordCount; }
  [[nodiscard]] int32_t GetCodePage() const { return m_codePage; }

 private:
  struct Placeholder {
    uint32_t position;
    uint32_t linkId;
  };
  // A full UTF-8 record whose last character goes on in the next one: it
  // waits for the continuation bytes to copy into its trailer.
  struct PendingRecord {
    std::vector<uint8_t> bytes;
    uint32_t missing = 0;
  };

  void Fail() { m_error = true; }
  void Discard();
  void CopyText(std::span<const uint8_t> bytes);
  void FinishRecord(bool last);
  void StorePending(bool last);
  [[nodiscard]] bool StoreRecord(std::span<const uint8_t> bytes);
  [[nodiscard]] bool PatchLink(const Placeholder& placeholder);
  [[nodiscard]] bool WriteTextAt(uint64_t position, std::span<const uint8_t> bytes);

  bool m_error = false;
  bool m_linksPatched = false;
  bool m_headerWritten = false;
  std::unique_ptr<PalmDatabase> m_database;
  WritablePalmDatabase* m_writable = nullptr;
  bool m_inMemory = false;
  int32_t m_codePage = 0;
  uint32_t m_unitBytes = 1;
  std::vector<uint8_t> m_record;
  PendingRecord m_pending;
  uint16_t m_recordCount = 0;
  uint64_t m_textBytes = 0;
  std::vector<Placeholder> m_placeholders;
  std::unordered_map<uint32_t, uint32_t> m_targets;
  RandomGenerator m_random;
};

}  // namespace nubrio
