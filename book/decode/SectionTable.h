#pragma once

#include <cstdint>

#include "book/decode/BookHeader.h"
#include "core/palm/PalmDatabase.h"

namespace nubrio {

// A span of the book's text, in units of the book's code page.
struct TextSection {
  uint32_t start = 0;
  uint32_t end = 0;
};

// The sections of a book's text: section 0 is the whole text, sections 1
// and on come from the "FDST" table, which may span several records from
// the one record 0 names. The table's entries per record are read once.
class SectionTable {
 public:
  void Attach(PalmDatabase* database, const BookHeader* header);
  // The table is read again on its next use.
  void Forget() { m_entriesPerRecord = kUnread; }

  [[nodiscard]] bool Find(uint32_t section, TextSection& out);

 private:
  static constexpr uint32_t kUnread = 0xFFFF;

  [[nodiscard]] bool ReadEntry(uint32_t section, TextSection& out);

  PalmDatabase* m_database = nullptr;
  const BookHeader* m_header = nullptr;
  uint32_t m_entriesPerRecord = kUnread;
};

}  // namespace nubrio
