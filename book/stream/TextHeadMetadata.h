#pragma once

// What a mark-up document names in its head: its title, its language and a
// list of reference entries (an "eBook Info" entry among them). The streams
// read it once, at their first metadata query, and report it through the
// metadata queries of TextStream.

#include <cstdint>
#include <vector>

#include "core/text/StringSlice.h"
#include "core/text/TextStream.h"

namespace nubrio {

// Reads the head of a mark-up stream (document kind 2) into items (appended,
// kind 2 each), title (emptied first) and language (set when the head
// names a known one); either output may be null. True, doing nothing, for
// any other kind of text; false when no mark-up reader can be made.
[[nodiscard]] bool ReadTextHeadMetadata(TextStream& stream, std::vector<EntryInfo>& items, StringSlice* title,
                                        uint16_t* language);

// The head of a stream, read on first use and kept.
class TextHeadMetadata {
 public:
  // Reads the head when it was not read yet; a query that the reading
  // itself makes finds it read (and empty) instead of reading again.
  void LoadOnce(TextStream& stream, bool wantTitle, bool wantLanguage);

  [[nodiscard]] const std::vector<EntryInfo>& GetItems() const { return m_items; }
  [[nodiscard]] const StringSlice& GetTitle() const { return m_title; }
  [[nodiscard]] uint16_t GetLanguage() const { return m_language; }
  // Item index of kind 2; false (item emptied) past the end.
  [[nodiscard]] bool GetItem(uint32_t index, EntryInfo& item) const;
  void Forget();

 private:
  bool m_loaded = false;
  std::vector<EntryInfo> m_items;
  StringSlice m_title;
  uint16_t m_language = 0;
};

}  // namespace nubrio
