/*
 * Pairs up the chosen items and follows each pair through the three indexes: a name leads to its
 * item entry, the entry to class ordinals, and a class entry to the classes it interacts with and
 * the descriptions. FindInteractions resolves all names first, then passes each pair to CheckPair,
 * which reads both class lists, and CheckClasses, which matches them and hands hits to AddRecord.
 * The error flag is cleared once at the start and afterwards only set, so a later sound pair
 * cannot hide an earlier failure. Open must have succeeded before a search.
 */
#include "book/index/InteractionChecker.h"

#include <algorithm>

#include "book/index/IndexEntryReader.h"

namespace nubrio {

namespace {

constexpr uint32_t kItemClassesTag = 40;
constexpr uint32_t kInteractingClassesTag = 23;
constexpr uint32_t kDescriptionsTag = 37;

// Every value of the tag; false when the entry cannot be read.
bool ReadTag(IndexReader& reader, const IndexPosition& position, uint32_t tag,
             std::vector<uint32_t>& values) {
  values.clear();
  IndexEntryReader entry(reader);
  if (!entry.IsValid() || !entry.Seek(position)) return false;
  uint32_t length = 0;
  uint32_t perEntry = 0;
  // An entry without the tag is no error: the list stays empty, so an item without classes simply
  // interacts with nothing.
  if (!entry.FindTag(tag, length, perEntry)) return true;
  for (uint32_t value = 0; entry.ReadValue(value);) values.push_back(value);
  return true;
}

// The entry of an ordinal; none when the ordinal is past the index.
IndexPosition EntryOf(IndexReader& reader, uint32_t ordinal) {
  return ordinal < reader.GetEntryCount() ? reader.PositionFromOrdinal(ordinal) : IndexPosition::None();
}

}  // namespace

bool InteractionChecker::Open(PalmDatabase& database, uint32_t itemsRecord, uint32_t classesRecord,
                              uint32_t descriptionsRecord) {
  Close();
  // The chain stops at the first index that fails to open, and Close then releases those opened
  // before it.
  const bool opened = m_items.Open(database, itemsRecord) && m_classes.Open(database, classesRecord) &&
                      m_descriptions.Open(database, descriptionsRecord);
  if (!opened) Close();
  return opened;
}

void InteractionChecker::Close() {
  m_items.Close();
  m_classes.Close();
  m_descriptions.Close();
  m_positions.clear();
}

bool InteractionChecker::FindInteractions(bool& error) {
  error = false;
  m_records.clear();
  m_positions.clear();
  if (!m_items.IsOpen()) {
    error = true;
    return false;
  }
  for (const std::u16string& name : m_names) {
    IndexPosition position;
    if (!m_items.FindKey(name, position, true)) {
      error = true;
      continue;
    }
    m_positions.push_back(position);
  }
  if (error) return false;
  // Starting j past i takes each pair once: three names give (0,1), (0,2) and (1,2). With fewer
  // than two names nothing is checked and the result is false without an error.
  for (size_t i = 0; i < m_positions.size(); ++i) {
    for (size_t j = i + 1; j < m_positions.size(); ++j) CheckPair(m_positions[i], m_positions[j], error);
  }
  return !m_records.empty();
}

void InteractionChecker::CheckPair(const IndexPosition& first, const IndexPosition& second, bool& error) {
  std::vector<uint32_t> firstClasses;
  std::vector<uint32_t> secondClasses;
  if (!ReadTag(m_items, first, kItemClassesTag, firstClasses) ||
      !ReadTag(m_items, second, kItemClassesTag, secondClasses)) {
    error = true;
    return;
  }
  for (uint32_t firstClass : firstClasses) CheckClasses(first, second, firstClass, secondClasses, error);
}

// The class's interacting classes and their descriptions are read in
// step; an ordinal past its index is skipped (it would name an entry that
// is not there).
void InteractionChecker::CheckClasses(const IndexPosition& first, const IndexPosition& second,
                                      uint32_t firstClass, const std::vector<uint32_t>& secondClasses,
                                      bool& error) {
  const IndexPosition classPosition = EntryOf(m_classes, firstClass);
  std::vector<uint32_t> interacting;
  std::vector<uint32_t> descriptions;
  if (classPosition.IsSentinel() || !ReadTag(m_classes, classPosition, kInteractingClassesTag, interacting) ||
      !ReadTag(m_classes, classPosition, kDescriptionsTag, descriptions)) {
    error = true;
    return;
  }
  // Lists of unequal length are read only as far as both reach: three classes with two
  // descriptions give two pairs, which keeps descriptions[n] in range.
  const size_t pairs = std::min(interacting.size(), descriptions.size());
  for (uint32_t secondClass : secondClasses) {
    for (size_t n = 0; n < pairs; ++n) {
      if (interacting[n] != secondClass) continue;
      const IndexPosition secondPosition = EntryOf(m_classes, secondClass);
      const IndexPosition description = EntryOf(m_descriptions, descriptions[n]);
      if (secondPosition.IsSentinel() || description.IsSentinel()) {
        error = true;
        continue;
      }
      AddRecord({first, second, classPosition, secondPosition, description});
    }
  }
}

void InteractionChecker::AddRecord(const InteractionRecord& record) {
  // The description is not compared, so the first one found for a pair of classes is kept. The
  // swapped test matters when a name is listed twice: A, B, A yields both (A,B) and (B,A).
  const bool known = std::ranges::any_of(m_records, [&](const InteractionRecord& r) {
    const bool same = r.first == record.first && r.second == record.second &&
                      r.firstClass == record.firstClass && r.secondClass == record.secondClass;
    const bool swapped = r.first == record.second && r.second == record.first &&
                         r.firstClass == record.secondClass && r.secondClass == record.firstClass;
    return same || swapped;
  });
  if (!known) m_records.push_back(record);
}

}  // namespace nubrio
