#include "library/annotations/AnnotationList.h"

#include <algorithm>

#include "book/sidefile/AnnotationFile.h"
#include "book/sidefile/SideFileLayout.h"
#include "core/text/TextString.h"
#include "library/annotations/AnnotationSource.h"
#include "reader/app/AppStrings.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint32_t kOpenText = 5120;
constexpr std::uint32_t kCloseText = 5191;

std::u16string StringText(std::uint32_t id) {
  TextString text;
  if (!AppStrings::Load(id, text) || !text.ConvertToUtf16()) {
    return {};
  }
  const char16_t* wide = text.GetWide();
  return wide != nullptr ? std::u16string(wide) : std::u16string();
}

std::u16string NumberText(std::uint64_t value) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return text;
}

}  // namespace

void AnnotationList::Load() {
  const std::uint32_t selectedKey = SelectedKey();
  m_shown.clear();
  m_rows.clear();
  m_selected = kNoSelection;
  m_nextOrdinal = 0;
  AnnotationFile* file = m_source != nullptr ? m_source->GetAnnotationFile() : nullptr;
  PalmDatabase* database = file != nullptr ? file->GetDatabase() : nullptr;
  if (database != nullptr) {
    const std::uint16_t count = database->GetRecordCount();
    for (std::uint16_t index = 1; index < count; ++index) {
      std::uint8_t attributes = 0;
      std::uint32_t key = 0;
      if (database->GetRecordInfo(index, &attributes, &key)) {
        AddRecord(key);
      }
    }
    file->ReleaseRecord();
  }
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

void AnnotationList::AddRecord(std::uint32_t key) {
  AnnotationFile& file = *m_source->GetAnnotationFile();
  BookmarkFields fields;
  if (file.GetBookmarkFields(key, fields) != StoreStatus::kDone) {
    return;  // not a bookmark record
  }
  const std::uint32_t kind = AnnotationKinds::KindOfFlags(file.GetBookmarkFlags(key));
  std::u16string text;
  if (file.GetBookmarkText(key, BookmarkSlot::kNote, text) != StoreStatus::kDone || text.empty()) {
    text.clear();
    if (file.GetBookmarkText(key, BookmarkSlot::kText24, text) != StoreStatus::kDone || text.empty()) {
      return;
    }
  }
  std::uint32_t page = 0;
  if (m_source->GetPageOfPosition(fields.position, page)) {
    text += u" (";
    text += NumberText(page);
    text += u")";
  }
  m_rows.push_back(std::make_unique<AnnotationRow>(std::move(text), kind, m_nextOrdinal++, key));
}

void AnnotationList::Refresh(std::uint32_t mask) {
  const std::uint32_t selectedKey = SelectedKey();
  m_mask = mask;
  m_shown.clear();
  for (const std::unique_ptr<AnnotationRow>& row : m_rows) {
    if ((row->GetKindBit() & mask) != 0) {
      m_shown.push_back(row.get());
    }
  }
  if (!m_ascending) {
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
  std::erase_if(m_rows, [row](const std::unique_ptr<AnnotationRow>& owned) { return owned.get() == row; });
  m_selected = m_shown.empty() ? kNoSelection : std::min(index, static_cast<int>(m_shown.size()) - 1);
  Refresh(m_mask);
  return DeleteResult::kDeleted;
}

}  // namespace nubrio
