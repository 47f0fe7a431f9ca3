#pragma once

// Where each unique id is among a database's records, so that a look-up by
// id (an annotation's own index is its id) costs the same with ten records
// or ten thousand. Built at the first look-up after a change that moves
// records; an added or removed last record is followed in place, as that is
// how most records come and go. A file may hold one id twice: the index
// then names the first record that holds it, as a scan would.

#include <cstdint>
#include <unordered_map>

namespace nubrio {

class RecordIdIndex {
 public:
  // Records moved, or ids changed: the next look-up builds the index anew.
  void Invalidate() {
    m_built = false;
    m_first.clear();
  }

  // Record index, now the last, was added holding id.
  void Appended(uint32_t id, uint16_t index) {
    if (m_built) {
      m_first.emplace(id, index);
    }
  }

  // Record index, the last, which held id, was removed.
  void RemovedLast(uint32_t id, uint16_t index) {
    if (!m_built) {
      return;
    }
    auto found = m_first.find(id);
    if (found != m_first.end() && found->second == index) {
      m_first.erase(found);
    }
  }

  // idOf(i) is the id record i holds, for i below count.
  template <typename IdOf>
  [[nodiscard]] bool Find(uint32_t id, uint16_t count, IdOf idOf, uint16_t* index) {
    if (!m_built) {
      m_first.reserve(count);
      for (uint16_t i = 0; i < count; ++i) {
        m_first.emplace(idOf(i), i);
      }
      m_built = true;
    }
    auto found = m_first.find(id);
    if (found == m_first.end()) {
      return false;
    }
    *index = found->second;
    return true;
  }

 private:
  std::unordered_map<uint32_t, uint16_t> m_first;
  bool m_built = false;
};

}  // namespace nubrio
