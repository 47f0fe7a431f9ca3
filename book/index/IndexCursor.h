#pragma once

// IndexCursor: reads the fields of the entry at a position of one index.
// The entry's links (tags 25 and 22) are followed first, so a field comes
// from the entry a cross-reference leads to; the headword pseudo-fields
// come from the key and its tags 3 (prefix length) and 4 (flags).

#include <cstdint>

#include "book/index/EntryField.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"
#include "core/text/StringSlice.h"

namespace nubrio {

struct FieldValue {
  StringSlice text;
  std::uint32_t value = 0;
  std::uint32_t second = 0;
  bool missing = false;  // the entry has no such value
};

class IndexCursor {
 public:
  explicit IndexCursor(IndexReader& reader);
  virtual ~IndexCursor() = default;
  IndexCursor(const IndexCursor&) = delete;
  IndexCursor& operator=(const IndexCursor&) = delete;

  virtual void SetPosition(const IndexPosition& position) { m_position = position; }
  [[nodiscard]] virtual IndexPosition GetPosition() const { return m_position; }
  [[nodiscard]] IndexReader& Reader() const { return *m_reader; }

  // Value number valueIndex of the field at the position; false when the
  // read fails (a sentinel position, a table or string that cannot be
  // read). A value the entry does not have sets missing.
  [[nodiscard]] bool ReadField(const IndexPosition& position, std::uint32_t code, FieldTables* tables,
                               std::uint32_t valueIndex, FieldValue& out);
  [[nodiscard]] bool ReadFieldAtCursor(std::uint32_t code, FieldTables* tables, std::uint32_t valueIndex,
                                       FieldValue& out) {
    return ReadField(m_position, code, tables, valueIndex, out);
  }
  // A field by its descriptor: the pseudo-fields, or ReadFieldAtCursor.
  [[nodiscard]] bool ReadFieldText(const FieldDescriptor& field, std::uint32_t valueIndex, FieldTables* tables,
                                   FieldValue& out);

 private:
  [[nodiscard]] bool ReadHeadword(std::uint32_t number, FieldValue& out);

  IndexReader* m_reader;
  IndexEntryReader m_fields;
  IndexEntryReader m_headword;
  IndexPosition m_position;
};

}  // namespace nubrio
