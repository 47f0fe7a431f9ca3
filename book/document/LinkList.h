#pragma once

// LinkList: labelled links parsed from one text ("target|label;target;..."),
// each target resolved against the base URL given with the text, opened by
// index through the document manager.

#include <cstdint>
#include <vector>

#include "book/document/Document.h"
#include "core/containers/RefCounted.h"
#include "core/system/ParsedUrl.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class DocumentManager;

class LinkList {
 public:
  explicit LinkList(DocumentManager* manager = nullptr) : m_manager(manager) {}

  void SetManager(DocumentManager* manager) { m_manager = manager; }
  // Empties the list and keeps the text. False when a target cannot be
  // resolved: the entries before it stay.
  [[nodiscard]] bool SetText(const StringSlice& text, const ParsedUrl& base);
  [[nodiscard]] const StringSlice& GetText() const { return m_text; }
  [[nodiscard]] uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
  // The label of entry index; an entry without one shows its target, and an
  // index past the end an empty text.
  [[nodiscard]] StringSlice GetLabel(uint32_t index) const;
  // The resolved URL of entry index; empty past the end.
  [[nodiscard]] StringSlice GetTarget(uint32_t index) const;
  // The document of entry index, or null.
  [[nodiscard]] RefPtr<Document> Open(uint32_t index);

 private:
  struct Entry {
    StringSlice label;
    StringSlice target;
  };

  std::vector<Entry> m_entries;
  StringSlice m_text;
  DocumentManager* m_manager;
};

}  // namespace nubrio
