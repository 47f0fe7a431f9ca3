#include "book/index/NearbySearch.h"

#include "book/index/IndexReader.h"
#include "book/index/IndexRecordView.h"
#include "book/index/KeyComparison.h"

namespace nubrio {

namespace {

// The longest step: keys further away than about twice this many entries
// are looked for in the records around.
constexpr int32_t kLongestStep = 64;
// Compared with any key, a position outside the entries.
constexpr int kOutside = 2;
// Keys in records further away than this from the last one are searched
// for from the top, as are keys past the last record.
constexpr uint32_t kFarthestRecord = 32;

// Whether data record n's last key (the header's entry for it) is at or
// after the key.
bool LastKeyAtOrAfter(IndexReader& index, bool plainBytes, std::span<const uint8_t> key, uint32_t record) {
  const KeyBytes last = index.GetHeaderView().KeyOf(record - 1);
  if (last.data() == nullptr) return false;
  return (plainBytes ? CompareBytes(key, last, 0) : CompareKeys(key, last, index.GetCollation(), 0)) <= 0;
}

// The first record whose last key is at or after the key, by halving
// every record; 0 when the key lies past the last one.
uint32_t FindRecord(IndexReader& index, bool plainBytes, std::span<const uint8_t> key) {
  const uint32_t records = index.GetHeaderView().entryCount;
  if (records == 0 || !LastKeyAtOrAfter(index, plainBytes, key, records)) return 0;
  uint32_t below = 0;
  uint32_t above = records;
  while (above - below > 1) {
    const uint32_t middle = below + (above - below) / 2;
    (LastKeyAtOrAfter(index, plainBytes, key, middle) ? above : below) = middle;
  }
  return above;
}

// The header's entry for data record n (1 to N) holds the record's last
// key: the first record whose last key is at or after the key, found by
// steps that double from the record `from`, then halved back. 0 when it
// lies beyond reach or past the last record.
uint32_t FindRecordNear(IndexReader& index, bool plainBytes, std::span<const uint8_t> key, uint32_t from) {
  const IndexRecordView& header = index.GetHeaderView();
  const uint32_t records = header.entryCount;
  if (from == 0 || from > records) return 0;
  auto lastKeyAtOrAfter = [&](uint32_t record) { return LastKeyAtOrAfter(index, plainBytes, key, record); };
  // below: a record whose last key is before the key (0 for none);
  // above: one whose last key is at or after it.
  uint32_t below = 0;
  uint32_t above = 0;
  if (lastKeyAtOrAfter(from)) {
    above = from;
    for (uint32_t step = 1; above - below > 1; step *= 2) {
      if (step > kFarthestRecord) return 0;
      if (step >= from) break;  // record 1 is the lowest left
      if (!lastKeyAtOrAfter(from - step)) {
        below = from - step;
        break;
      }
      above = from - step;
    }
  } else {
    below = from;
    for (uint32_t step = 1;; step *= 2) {
      if (step > kFarthestRecord || from + step > records) {
        if (records - from > kFarthestRecord || !lastKeyAtOrAfter(records)) return 0;
        above = records;
        break;
      }
      if (lastKeyAtOrAfter(from + step)) {
        above = from + step;
        break;
      }
      below = from + step;
    }
  }
  while (above - below > 1) {
    const uint32_t middle = below + (above - below) / 2;
    (lastKeyAtOrAfter(middle) ? above : below) = middle;
  }
  return above;
}

// A run is refused when it is too long to keep (or does not read).
bool IsRefusedRunOf(const PrefixRun& run, std::span<const uint8_t> key) {
  return !run.Held() && !run.Expected() && run.Covers(key);
}

}  // namespace

NearbySearch::NearbySearch(IndexReader& index)
    : m_index(index),
      m_plainBytes(index.GetCollation().byteWeights == nullptr && !index.GetCollation().codeForm) {}

bool NearbySearch::Applies(const IndexReader& index) {
  return !index.GetCollation().codeForm && index.GetHeaderView().ligatures.empty();
}

bool NearbySearch::View(uint32_t record) {
  m_view = m_index.DataRecordView(record);
  if (m_view == nullptr) return false;
  m_viewRecord = record;
  if (m_countedRecord != record) {
    const uint32_t end = record < m_index.GetDataRecordCount() ? m_index.OrdinalFromPosition({record + 1, 0})
                                                               : m_index.GetEntryCount();
    m_counted = end - m_index.OrdinalFromPosition({record, 0});
    m_countedRecord = record;
  }
  return true;
}

KeyBytes NearbySearch::StoredKey(const IndexPosition& position) {
  if ((m_view == nullptr || position.record != m_viewRecord) && !View(position.record)) return {};
  return m_view->KeyOf(position.entry);
}

// The view's check is repeated here rather than called: a search spends
// most of its time in this function.
int NearbySearch::Compare(std::span<const uint8_t> key, const IndexPosition& position) {
  if ((m_view == nullptr || position.record != m_viewRecord) && !View(position.record)) return kOutside;
  const KeyBytes stored = m_view->KeyOf(position.entry);
  if (stored.data() == nullptr) return kOutside;
  return m_plainBytes ? CompareBytes(key, stored, 0) : CompareKeys(key, stored, m_index.GetCollation(), 0);
}

int32_t NearbySearch::Move(IndexPosition& position, int32_t delta) {
  if (m_view != nullptr && position.record == m_viewRecord) {
    const int64_t entry = int64_t{position.entry} + delta;
    if (position.entry < m_counted && entry >= 0 && entry < m_counted) {
      position.entry = static_cast<uint32_t>(entry);
      return 0;
    }
  }
  return m_index.MovePosition(position, delta);
}

bool NearbySearch::Find(std::span<const uint8_t> key, IndexPosition& position) {
  m_view = nullptr;
  const bool covered = m_run.Covers(key);
  if (covered && m_run.Expected() && m_run.CountCoveredKey()) ReadRun();
  if (!covered || !m_run.Held()) return Search(key, position);
  const bool found = m_run.Find(key, position);
  if (!position.IsSentinel()) m_last = position;
  return found;
}

void NearbySearch::ExpectPrefix(std::span<const uint8_t> prefix) {
  if (m_plainBytes && !m_run.IsFor(prefix)) m_run.Expect(prefix);
}

// A run longer than the most kept is told by the one entry that far on
// when it lies in the same record (another record is not loaded for it);
// else the entries are read up to the first that does not begin with the
// prefix, the index's end or the most kept.
void NearbySearch::ReadRun() {
  IndexPosition at;
  (void)Search(m_run.Prefix(), at);
  IndexPosition farthest = at;
  if (at.IsSentinel() || (Move(farthest, PrefixRun::kMostEntries) == 0 && farthest.record == at.record &&
                          !IsAfterRun(farthest))) {
    m_run.Refuse();
    return;
  }
  while (!IsAfterRun(at)) {
    if (!m_run.Add(StoredKey(at), at)) return;
    if (Move(at, 1) != 0) {
      ++at.entry;  // after the last entry, where the general search puts keys past it
      break;
    }
  }
  m_run.Finish(at);
}

// An entry that does not read counts as in the run: adding it refuses it.
bool NearbySearch::IsAfterRun(const IndexPosition& position) {
  const KeyBytes key = StoredKey(position);
  return key.data() != nullptr && !m_run.Covers(key);
}

bool NearbySearch::Search(std::span<const uint8_t> key, IndexPosition& position) {
  m_view = nullptr;
  bool equal = false;
  // From nowhere, plain byte keys are searched for here too: the general
  // search weighs them through the collation and walks ties entry by entry.
  // The keys of a run too long to keep lie further apart than the steps
  // reach, so they are looked for in the records around straight away.
  const bool searched =
      m_last.IsSentinel()
          ? m_plainBytes && FindInRecord(key, FindRecord(m_index, true, key), position, equal)
          : (!IsRefusedRunOf(m_run, key) && FindNear(key, position, equal)) ||
                FindInRecord(key, FindRecordNear(m_index, m_plainBytes, key, m_last.record), position, equal);
  if (searched) {
    m_last = position;
    return equal;
  }
  IndexSearchOptions search;
  search.raw = true;
  const bool found = m_index.Search(key, position, search);
  m_last = position;
  return found;
}

// Steps that double from the last entry find two entries the key lies
// between (after the one, at or before the other); halving the distance
// between them then finds the first entry at or after the key.
bool NearbySearch::FindNear(std::span<const uint8_t> key, IndexPosition& position, bool& equal) {
  const int atLast = Compare(key, m_last);
  if (atLast == kOutside) return false;
  const bool forward = atLast > 0;
  IndexPosition below = m_last;  // an entry before the key (forward)
  IndexPosition above = m_last;  // an entry at or after it (backward)
  int atAbove = atLast;
  int32_t reached = 0;
  int32_t distance = 0;
  for (int32_t step = 1; distance == 0; step *= 2) {
    if (step > kLongestStep) return false;
    IndexPosition probe = m_last;
    if (Move(probe, forward ? step : -step) != 0) return false;
    const int order = Compare(key, probe);
    if (order == kOutside) return false;
    if (forward == (order > 0)) {
      (forward ? below : above) = probe;
      if (!forward) atAbove = order;
      reached = step;
      continue;
    }
    (forward ? above : below) = probe;
    if (forward) atAbove = order;
    distance = step - reached;
  }
  while (distance > 1) {
    const int32_t half = distance / 2;
    IndexPosition middle = below;
    if (Move(middle, half) != 0) return false;
    const int order = Compare(key, middle);
    if (order == kOutside) return false;
    if (order <= 0) {
      above = middle;
      atAbove = order;
      distance = half;
    } else {
      below = middle;
      distance -= half;
    }
  }
  position = above;
  equal = atAbove == 0;
  return true;
}

// The first entry at or after the key in the record whose entries end at
// or after it: the entry before it, in this record or the one before,
// comes before the key.
bool NearbySearch::FindInRecord(std::span<const uint8_t> key, uint32_t record, IndexPosition& position,
                                bool& equal) {
  if (record == 0 || !View(record) || m_counted == 0) return false;
  uint32_t low = 0;
  uint32_t high = m_counted;  // the entry at high is at or after the key
  int atHigh = kOutside;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const int order = Compare(key, {record, middle});
    if (order == kOutside) return false;
    if (order <= 0) {
      high = middle;
      atHigh = order;
    } else {
      low = middle + 1;
    }
  }
  if (atHigh == kOutside) return false;  // every entry of the record is before the key
  if (high == 0 && record > 1) {
    IndexPosition before{record, 0};
    if (Move(before, -1) != 0 || Compare(key, before) <= 0) return false;
  }
  position = {record, high};
  equal = atHigh == 0;
  return true;
}

}  // namespace nubrio
