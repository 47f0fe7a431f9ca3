#pragma once

// Keys looked up one after another in an index whose search takes a key as
// it is given (no code form, no ligatures), each from the entry the one
// before it found: the entries between are passed over in steps that
// double, then halved back, so that a key a few entries away costs a few
// comparisons of entries already at hand, and a far one a search. The
// forms a word makes (its base forms, its inflections) lie near it.

#include <cstdint>
#include <span>

#include "book/index/IndexPosition.h"
#include "book/index/PrefixRun.h"

namespace nubrio {

class IndexReader;
struct IndexRecordView;

class NearbySearch {
 public:
  explicit NearbySearch(IndexReader& index);

  // Whether the index searches keys as they are given.
  [[nodiscard]] static bool Applies(const IndexReader& index);

  // As IndexReader::Search with the default options: true when an entry
  // equals the key, the position the first of their run; else where the
  // key would go.
  [[nodiscard]] bool Find(std::span<const uint8_t> key, IndexPosition& position);
  // Keys that begin with the prefix are to be found among the entries
  // that begin with it, read on first need while they are few (in an index
  // of plain byte keys; else keys are searched for as before).
  void ExpectPrefix(std::span<const uint8_t> prefix);

 private:
  // Find without the prefix's run.
  [[nodiscard]] bool Search(std::span<const uint8_t> key, IndexPosition& position);
  // The run of the expected prefix read, or refused.
  void ReadRun();
  [[nodiscard]] bool IsAfterRun(const IndexPosition& position);
  // The first entry at or after the key when it lies within reach of the
  // entry found last; false when it does not.
  [[nodiscard]] bool FindNear(std::span<const uint8_t> key, IndexPosition& position, bool& equal);
  // Further away or from nowhere: a search of the record found (0 for
  // none) from the header's last keys.
  [[nodiscard]] bool FindInRecord(std::span<const uint8_t> key, uint32_t record, IndexPosition& position,
                                  bool& equal);
  // The key of the entry (no data when it does not read).
  [[nodiscard]] std::span<const uint8_t> StoredKey(const IndexPosition& position);
  [[nodiscard]] int Compare(std::span<const uint8_t> key, const IndexPosition& position);
  // As IndexReader::MovePosition; a move inside the viewed record is
  // worked out here.
  [[nodiscard]] int32_t Move(IndexPosition& position, int32_t delta);
  // The record's view and its counted entries taken; false when it does
  // not load.
  [[nodiscard]] bool View(uint32_t record);

  IndexReader& m_index;
  bool m_plainBytes;  // keys compare as bytes, with no table
  IndexPosition m_last = IndexPosition::None();
  // The data record one search compares entries of, read without loading
  // it again for each entry. Dropped when a search starts: between
  // searches other callers may load another record into the view.
  const IndexRecordView* m_view = nullptr;
  uint32_t m_viewRecord = 0;
  // The entries the index counts in m_countedRecord (its ordinals stay as
  // they are while the index is open).
  uint32_t m_countedRecord = 0;
  uint32_t m_counted = 0;
  PrefixRun m_run;
};

}  // namespace nubrio
