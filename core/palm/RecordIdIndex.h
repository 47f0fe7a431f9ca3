#pragma once

// Where each unique id is among a database's records, so that a look-up by
// id (an annotation's own index is its id) costs the same with ten records
// or ten thousand. Built at the first look-up after a sort, a load or an id
// change. A record added or removed before others moves them: their places
// here are then hints, checked at each look-up and mended by a scan when a
// record has moved, which keeps adding and removing as cheap as the list
// itself. A file may hold one id twice: look-ups then scan, to find the
// first record that holds it as they always have.

#include <cstdint>
#include <unordered_map>

namespace nubrio {

class RecordIdIndex {
 public:
  // Records reordered, or ids changed.
  void Invalidate() {
    m_built = false;
    m_places.clear();
  }

  // Record index was added holding id, which no other record holds.
  void Added(uint32_t id, uint16_t index) {
    if (m_built && !m_duplicates) {
      m_places.insert_or_assign(id, index);
    }
  }

  // idOf(i) is the id record i holds, for i below count.
  template <typename IdOf>
  [[nodiscard]] bool Find(uint32_t id, uint16_t count, IdOf idOf, uint16_t* index) {
    if (!m_built) {
      Build(count, idOf);
    }
    if (m_duplicates) {
      return Scan(id, count, idOf, index);
    }
    auto place = m_places.find(id);
    if (place == m_places.end()) {
      return false;
    }
    if (place->second < count && idOf(place->second) == id) {
      *index = place->second;
      return true;
    }
    if (!Scan(id, count, idOf, index)) {
      m_places.erase(place);
      return false;
    }
    place->second = *index;
    return true;
  }

 private:
  template <typename IdOf>
  void Build(uint16_t count, IdOf idOf) {
    m_places.clear();
    m_places.reserve(count);
    m_duplicates = false;
    for (uint16_t i = 0; i < count; ++i) {
      m_duplicates = !m_places.emplace(idOf(i), i).second || m_duplicates;
    }
    if (m_duplicates) {
      m_places.clear();
    }
    m_built = true;
  }

  template <typename IdOf>
  [[nodiscard]] static bool Scan(uint32_t id, uint16_t count, IdOf idOf, uint16_t* index) {
    for (uint16_t i = 0; i < count; ++i) {
      if (idOf(i) == id) {
        *index = i;
        return true;
      }
    }
    return false;
  }

  // Every id a record holds is here, with its record's place or, once
  // records moved, an earlier one; ids no record holds any more may be too.
  std::unordered_map<uint32_t, uint16_t> m_places;
  bool m_built = false;
  bool m_duplicates = false;
};

}  // namespace nubrio
