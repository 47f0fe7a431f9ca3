/*
 * Parses link text into entries with resolved targets and opens them by index. For "a|One;;b" it
 * keeps two entries: a labelled One, and b without a label.
 */
#include "book/document/LinkList.h"

#include "book/document/DocumentManager.h"

namespace nubrio {

bool LinkList::SetText(const StringSlice& text, const ParsedUrl& base) {
  m_entries.clear();
  m_text = text;
  uint32_t start = 0;
  while (start < text.Length()) {
    uint32_t end = text.FindCharOrEnd(';', start, StringSlice::kToEnd);
    StringSlice entryText;
    entryText.AssignRange(text, start, end - start);
    // Steps past the semicolon; when none was found, end is the text's length and the loop stops.
    start = end + 1;
    if (entryText.IsEmpty()) {
      continue;
    }
    uint32_t bar = entryText.FindCharOrEnd('|', 0, StringSlice::kToEnd);
    StringSlice target;
    target.AssignRange(entryText, 0, bar);
    Entry entry;
    // Without a bar the position equals the length, and the label stays empty.
    if (bar < entryText.Length()) {
      entry.label.AssignTail(entryText, bar + 1);
    }
    ParsedUrl url;
    if (!url.Resolve(target, base) || !url.GetFullText(entry.target)) {
      return false;
    }
    m_entries.push_back(std::move(entry));
  }
  return true;
}

StringSlice LinkList::GetLabel(uint32_t index) const {
  if (index >= m_entries.size()) {
    return {};
  }
  const Entry& entry = m_entries[index];
  return entry.label.IsEmpty() ? entry.target : entry.label;
}

StringSlice LinkList::GetTarget(uint32_t index) const {
  return index < m_entries.size() ? m_entries[index].target : StringSlice{};
}

RefPtr<Document> LinkList::Open(uint32_t index) {
  ParsedUrl url;
  // Stored targets are already full URLs, so no base is needed here.
  if (m_manager == nullptr || index >= m_entries.size() || !url.SetText(m_entries[index].target, nullptr)) {
    return {};
  }
  return m_manager->GetDocument(url);
}

}  // namespace nubrio
