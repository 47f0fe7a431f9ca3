/*
 * Holds the annotations of the open book and the filtered, ordered view of them. m_rows owns the
 * rows in file order, while m_shown only points into it and is rebuilt by Refresh. The selection
 * is an index into m_shown, so it is carried across a rebuild by the record's key. Load reads the
 * side file through the source; rename and delete ask the source first and touch the rows only
 * when it agrees.
 */
#include "library/annotations/AnnotationList.h"

#include <algorithm>
#include <unordered_map>

#include "book/sidefile/AnnotationFile.h"
#include "book/sidefile/SideFileLayout.h"
#include "core/stream/ByteOrder.h"
#include "core/text/TextString.h"
#include "library/AppStrings.h"
#include "library/annotations/AnnotationSource.h"

namespace nubrio {

namespace {

// Stands for a missing record or text id as well as for no selection.
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
// Record ids are matched on their low 24 bits; the top byte is ignored.
constexpr std::uint32_t kUniqueIdMask = 0xFFFFFF;
// The bookmark payload: the five words (start, end, position, second
// position, kind), the flags, and the records of its two texts.
constexpr std::uint32_t kPositionOffset = 8;
constexpr std::uint32_t kFieldsEnd = 20;
constexpr std::uint32_t kFlagsOffset = 20;
constexpr std::uint32_t kSecondTextOffset = 24;
constexpr std::uint32_t kTextOffset = 28;
constexpr std::uint32_t kOpenText = 5120;
constexpr std::uint32_t kCloseText = 5191;

std::u16string StringText(std::uint32_t id) {
  TextString text;
  // A string that can't be loaded or converted becomes empty text, so callers need no error path.
  if (!AppStrings::Load(id, text) || !text.ConvertToUtf16()) {
    return {};
  }
  const char16_t* wide = text.GetWide();
  return wide != nullptr ? std::u16string(wide) : std::u16string();
}

std::u16string NumberText(std::uint64_t value) {
  std::u16string text;
  // Runs at least once, so 0 gives "0".
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return text;
}

}  // namespace

void AnnotationList::Load() {
  // Taken first, since the row it comes from is about to be destroyed.
  const std::uint32_t selectedKey = SelectedKey();
  // The pointers go before the rows they point to.
  m_shown.clear();
  m_rows.clear();
  m_selected = kNoSelection;
  m_nextOrdinal = 0;
  AnnotationFile* file = m_source != nullptr ? m_source->GetAnnotationFile() : nullptr;
  PalmDatabase* database = file != nullptr ? file->GetDatabase() : nullptr;
  if (database != nullptr) {
    ReadRecords(*file, *database);
    // Done once after reading, when all texts have been copied into rows.
    file->ReleaseRecord();
  }
  // The selection was cleared above, so this picks the first row shown; the loop below then puts
  // back the earlier one if its key is still there.
  Refresh(m_mask);
  if (selectedKey == kNoKey) {
    return;
  }
  for (std::size_t i = 0; i < m_shown.size(); ++i) {
    if (m_shown[i]->GetKey() == selectedKey) {
      m_selected = static_cast<int>(i);
    }
  }
}

// One pass finds every record's index by its id; then each bookmark's
// words and texts are read by index, as the side file lays them out, so
// that a book of many annotations is not searched once per text.
void AnnotationList::ReadRecords(AnnotationFile& file, PalmDatabase& database) {
  const std::uint16_t count = database.GetRecordCount();
  std::unordered_map<std::uint32_t, std::uint16_t> indexOf;
  // Records whose info can't be read keep kNoKey and are skipped later.
  std::vector<std::uint32_t> keys(count, kNoKey);
  for (std::uint16_t index = 0; index < count; ++index) {
    std::uint8_t attributes = 0;
    std::uint32_t key = 0;
    if (database.GetRecordInfo(index, &attributes, &key)) {
      keys[index] = key;
      // With two records of the same low 24 bits, the first index wins.
      indexOf.emplace(key & kUniqueIdMask, index);
    }
  }
  const auto text = [&](std::uint32_t id, std::u16string& out) {
    const auto found = indexOf.find(id & kUniqueIdMask);
    std::uint32_t length = 0;
    const std::uint8_t* bytes =
        id != kNoKey && found != indexOf.end() ? file.LockRecordAt(found->second, &length, kTagData) : nullptr;
    out.clear();
    // Texts are big-endian UTF-16; an odd last byte is ignored, so 5 bytes give two units.
    for (std::uint32_t at = 0; bytes != nullptr && at + 2 <= length; at += 2) {
      out.push_back(static_cast<char16_t>(ReadBigEndian16(bytes + at)));
    }
    return !out.empty();
  };
  // Starts at 1: record 0 is never taken as a bookmark.
  for (std::uint16_t index = 1; index < count; ++index) {
    std::uint32_t length = 0;
    const std::uint8_t* payload = keys[index] != kNoKey ? file.LockRecordAt(index, &length, kTagBkmk) : nullptr;
    // The first five words are required. The flags and text ids behind them are optional, each
    // read only if the payload reaches past it: 24 bytes hold the flags but no text ids.
    if (payload == nullptr || length < kFieldsEnd) {
      continue;
    }
    // All words are read before text() locks another record; payload isn't used after that.
    const std::uint32_t position = ReadBigEndian32(payload + kPositionOffset);
    const std::uint32_t flags = length >= kFlagsOffset + 4 ? ReadBigEndian32(payload + kFlagsOffset) : 0;
    const std::uint32_t textId = length >= kTextOffset + 4 ? ReadBigEndian32(payload + kTextOffset) : kNoKey;
    const std::uint32_t secondId =
        length >= kSecondTextOffset + 4 ? ReadBigEndian32(payload + kSecondTextOffset) : kNoKey;
    std::u16string shown;
    // The second text serves only when the first is missing or empty. With neither, the annotation
    // gets no row.
    if (!text(textId, shown) && !text(secondId, shown)) {
      continue;
    }
    // A flags word of no single kind gives bit 0, so that row is stored but no mask ever shows it.
    AddRow(keys[index], AnnotationKinds::KindOfFlags(flags), position, std::move(shown));
  }
}

void AnnotationList::AddRow(std::uint32_t key, std::uint32_t kind, std::uint32_t position, std::u16string text) {
  std::uint32_t page = 0;
  // Without a page for the position the text stands without a number.
  if (m_source->GetPageOfPosition(position, page)) {
    text += u" (";
    text += NumberText(page);
    text += u")";
  }
  // Ordinals follow file order and restart at 0 with each Load.
  m_rows.push_back(std::make_unique<AnnotationRow>(std::move(text), kind, m_nextOrdinal++, key));
}

void AnnotationList::Refresh(std::uint32_t mask) {
  // Must be read before m_shown is cleared, because the index means nothing afterwards.
  const std::uint32_t selectedKey = SelectedKey();
  m_mask = mask;
  m_shown.clear();
  for (const std::unique_ptr<AnnotationRow>& row : m_rows) {
    if ((row->GetKindBit() & mask) != 0) {
      m_shown.push_back(row.get());
    }
  }
  if (!m_ascending) {
    // Rows were gathered in file order, so descending is simply that order reversed.
    std::reverse(m_shown.begin(), m_shown.end());
  }
  m_selected = m_shown.empty() ? kNoSelection : 0;
  for (std::size_t i = 0; i < m_shown.size(); ++i) {
    if (m_shown[i]->GetKey() == selectedKey) {
      m_selected = static_cast<int>(i);
    }
  }
}

void AnnotationList::SetAscending(bool ascending) {
  m_ascending = ascending;
  Refresh(m_mask);
}

AnnotationRow* AnnotationList::GetSelectedRow() const {
  return m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_shown.size() ? m_shown[m_selected] : nullptr;
}

// An index out of range clears the selection.
void AnnotationList::Select(int index) {
  m_selected = index >= 0 && static_cast<std::size_t>(index) < m_shown.size() ? index : kNoSelection;
}

std::uint32_t AnnotationList::SelectedKey() const {
  const AnnotationRow* row = GetSelectedRow();
  return row != nullptr ? row->GetKey() : kNoKey;
}

std::u16string AnnotationList::GetStatusText() const {
  return NumberText(m_shown.size()) + u" " + StringText(AnnotationKinds::WordOf(m_mask));
}

std::uint32_t AnnotationList::GetLeftSoftKeyText() const { return m_shown.empty() ? kCloseText : kOpenText; }

bool AnnotationList::RenameSelected(std::u16string_view text) {
  AnnotationRow* row = GetSelectedRow();
  // The source stores the text first; if it refuses, the row keeps its old text.
  if (row == nullptr || text.empty() || m_source == nullptr || !m_source->SetAnnotationText(row->GetKey(), text)) {
    return false;
  }
  row->SetText(std::u16string(text));
  return true;
}

AnnotationList::DeleteResult AnnotationList::DeleteSelected() {
  AnnotationRow* row = GetSelectedRow();
  if (row == nullptr || m_source == nullptr) {
    return DeleteResult::kNothingSelected;
  }
  if (!m_source->DeleteAnnotation(row->GetKey())) {
    return DeleteResult::kRefused;
  }
  const int index = m_selected;
  m_shown.erase(m_shown.begin() + index);
  // Destroys the row, so row must not be used after this; m_shown has already dropped it.
  std::erase_if(m_rows, [row](const std::unique_ptr<AnnotationRow>& owned) { return owned.get() == row; });
  // Set before Refresh, which reads the key at this index and keeps that row selected. Deleting
  // index 2 of three rows gives min(2, 1) = 1.
  m_selected = m_shown.empty() ? kNoSelection : std::min(index, static_cast<int>(m_shown.size()) - 1);
  Refresh(m_mask);
  return DeleteResult::kDeleted;
}

}  // namespace nubrio
