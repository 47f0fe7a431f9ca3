#pragma once

// NavigationHistory: the places a document view's moves went through, at
// most kLimit of them, with the current index, whether moves record places
// now, and the mark the next recorded place takes. It keeps the list and
// its rules; the view saves and restores the places.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "reader/view/HistoryEntry.h"

namespace nubrio {

class NavigationHistory {
 public:
  static constexpr std::uint32_t kLimit = 8;

  // kOn records every move, kSuppressed none, kOnce the next one and then
  // none.
  enum class Recording : std::uint32_t { kOn = 0, kSuppressed = 1, kOnce = 2 };

  // The history as it stands, copied; incomplete when memory ran out.
  struct Copy {
    std::vector<std::unique_ptr<HistoryEntry>> entries;
    std::uint32_t index = 0;
    bool complete = true;
  };

  [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(m_entries.size()); }
  [[nodiscard]] std::uint32_t Index() const { return m_index; }
  void SetIndex(std::uint32_t index) { m_index = index; }
  // Null past the end.
  [[nodiscard]] HistoryEntry* At(std::uint32_t index) const {
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
  }

  [[nodiscard]] Recording GetRecording() const { return m_recording; }
  void SetRecording(Recording recording) { m_recording = recording; }
  // Whether this move records its place; a record-once state is used up.
  [[nodiscard]] bool TakeRecordingTurn();

  // The next place saved takes the mark as its origin word.
  void MarkNext() { m_pendingOrigin = 1; }
  [[nodiscard]] std::uint32_t TakePendingOrigin();

  // Adds the place at the index, dropping the places ahead of it. A place
  // equal to the last one (URL with anchor and flags, and the state too
  // when compareState) is not added again. When full, the oldest place
  // that no one marked goes (the first when all are marked), the index
  // stays and the answer is false; recorded tells whether the place went
  // in.
  [[nodiscard]] bool Add(std::unique_ptr<HistoryEntry> entry, bool compareState, bool& recorded);

  // How many places back from the newest the URL stands; -1 when absent.
  [[nodiscard]] std::int32_t FindDistance(const ParsedUrl& url) const;
  // The newest marked place's index.
  [[nodiscard]] std::optional<std::uint32_t> FindLastMarked() const;
  // The index above which every place back to it is of the same document
  // as url (lists of the library or bookmarks count as one document).
  [[nodiscard]] std::uint32_t FindStartOfDocument(const ParsedUrl& url) const;

  [[nodiscard]] Copy MakeCopy() const;
  // Puts a whole copy back in place of the history; an incomplete one
  // changes nothing.
  void Restore(Copy&& copy);
  void Clear();

 private:
  std::vector<std::unique_ptr<HistoryEntry>> m_entries;
  std::uint32_t m_index = 0;
  Recording m_recording = Recording::kOn;
  std::uint32_t m_pendingOrigin = 0;
};

}  // namespace nubrio
