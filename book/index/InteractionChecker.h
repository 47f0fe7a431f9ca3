#pragma once

// The interactions between chosen items of a reference book. The book
// holds three indexes: items, whose tag 40 lists the ordinals of their
// classes; classes, whose tags 23 and 37 are parallel lists of the classes
// each interacts with and the ordinal of the description of that
// interaction; and descriptions. Every pair of listed items whose classes
// interact gives a record, once per pair of classes either way round.

#include <cstdint>
#include <string>
#include <vector>

#include "book/index/IndexPosition.h"
#include "book/index/IndexReader.h"

namespace nubrio {

class PalmDatabase;

struct InteractionRecord {
  IndexPosition first;        // item A
  IndexPosition second;       // item B
  IndexPosition firstClass;   // the class of A...
  IndexPosition secondClass;  // ...that interacts with this class of B
  IndexPosition description;
};

class InteractionChecker {
 public:
  // The indexes of items, classes and descriptions at their header
  // records; false (none kept open) when any does not open.
  [[nodiscard]] bool Open(PalmDatabase& database, uint32_t itemsRecord, uint32_t classesRecord,
                          uint32_t descriptionsRecord);
  void Close();

  // The names of the chosen items, in the user's order.
  void SetItems(std::vector<std::u16string> names) { m_names = std::move(names); }
  // Finds the records of every pair of listed items. error is set when a
  // name is not an item (no pair is then looked at), an entry cannot be
  // read or an ordinal points past its index; what is sound is still
  // recorded. True when a record was added.
  [[nodiscard]] bool FindInteractions(bool& error);

  [[nodiscard]] const std::vector<InteractionRecord>& GetRecords() const { return m_records; }
  [[nodiscard]] IndexReader& GetItems() { return m_items; }
  [[nodiscard]] IndexReader& GetClasses() { return m_classes; }
  [[nodiscard]] IndexReader& GetDescriptions() { return m_descriptions; }

 private:
  void CheckPair(const IndexPosition& first, const IndexPosition& second, bool& error);
  void CheckClasses(const IndexPosition& first, const IndexPosition& second, uint32_t firstClass,
                    const std::vector<uint32_t>& secondClasses, bool& error);
  void AddRecord(const InteractionRecord& record);

  IndexReader m_items;
  IndexReader m_classes;
  IndexReader m_descriptions;
  std::vector<std::u16string> m_names;
  std::vector<IndexPosition> m_positions;
  std::vector<InteractionRecord> m_records;
};

}  // namespace nubrio
