/*
 * Keeps a list view of reading-list names in step with the library model. OnInitDialog fills the
 * rows from the model, and the buttons then start an action on the selected row. New and Modify
 * only open the in-place label edit; the model changes when OnEndLabelEdit arrives, which uses
 * m_newRow to tell a new row from a rename. Rows are matched to the model's categories by their
 * text, so a row's old name has to be read before the row is changed or deleted.
 */
#include "library/window/ReadingListsDialog.h"

#include <algorithm>
#include <string>

#include "library/AppStrings.h"
#include "library/LibraryModel.h"
#include "library/host/UserPrompts.h"
#include "library/window/ListViewRows.h"
#include "library/window/ReadingListNames.h"
#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr std::uint32_t kTitle = 5352;
constexpr int kList = 1034;
constexpr int kNewButton = 1029;
constexpr int kModifyButton = 1030;
constexpr int kRemoveButton = 1031;
constexpr std::uint32_t kMergeQuestion = 5242;
constexpr std::int32_t kMergeCaption = 5163;
constexpr std::uint32_t kRemoveQuestion = 5316;
constexpr std::int32_t kRemoveCaption = 5362;

bool Ask(UserPrompts& prompts, std::int32_t caption, std::uint32_t question) {
  StringSlice text;
  (void)AppStrings::LoadSlice(question, text);
  return prompts.AskUser(caption, text, MessageBoxStyle::kQuestion);
}

}  // namespace

ReadingListsDialog::ReadingListsDialog(LibraryModel& model, UserPrompts& prompts)
    : m_model(model), m_prompts(prompts) {
  m_templateId = kTemplate;
  m_titleId = kTitle;
}

void ReadingListsDialog::OnInitDialog() {
  HWND list = GetItem(kList);
  PrepareReadingListView(list, false);
  for (const std::u16string& name : m_model.GetCategories()) {
    (void)AppendListRow(list, name);
  }
  EnableButtons();
}

void ReadingListsDialog::EnableButtons() {
  HWND list = GetItem(kList);
  // Modify and Remove need a selected row; with none selected SelectedListRow gives -1 and both go
  // grey.
  const bool enable = ListRowCount(list) > 0 && SelectedListRow(list) >= 0;
  EnableItem(kModifyButton, enable);
  EnableItem(kRemoveButton, enable);
}

void ReadingListsDialog::OnItemChanged(void* /*change*/) { EnableButtons(); }

void ReadingListsDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  HWND list = GetItem(kList);
  switch (LOWORD(wParam)) {
    case kNewButton: AddNew(); break;
    case kModifyButton:
      if (const int selected = SelectedListRow(list); selected >= 0) {
        // A list view has to hold the focus before LVM_EDITLABELW can open its edit box, here and
        // in AddNew.
        SetFocus(list);
        SendMessageW(list, LVM_EDITLABELW, static_cast<WPARAM>(selected), 0);
      }
      break;
    case kRemoveButton: Remove(); break;
    default: break;
  }
}

void ReadingListsDialog::AddNew() {
  HWND list = GetItem(kList);
  // The name is chosen against the rows on screen, and the model does not learn of it until
  // EndNewRow.
  m_proposed = ProposedReadingListName(ListRowTexts(list));
  // m_newRow has to be set before the edit starts, since OnEndLabelEdit compares the edited row
  // with it.
  m_newRow = AppendListRow(list, m_proposed);
  if (m_newRow < 0) {
    return;
  }
  SelectListRow(list, m_newRow);
  EnableButtons();
  SetFocus(list);
  SendMessageW(list, LVM_EDITLABELW, static_cast<WPARAM>(m_newRow), 0);
}

void ReadingListsDialog::Remove() {
  HWND list = GetItem(kList);
  const int selected = SelectedListRow(list);
  if (selected < 0 || !Ask(m_prompts, kRemoveCaption, kRemoveQuestion)) {
    return;
  }
  // The name is copied out first, because the row's text is gone once the row is deleted.
  const std::u16string name = ListRowTexts(list)[static_cast<std::size_t>(selected)];
  SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(selected), 0);
  (void)m_model.DeleteCategory(name);
  const int count = ListRowCount(list);
  if (count > 0) {
    // The selection stays at the same place, or moves to the new last row: removing row 4 of 0 to
    // 4 leaves a count of 4 and selects row 3.
    SelectListRow(list, std::min(selected, count - 1));
  }
  EnableButtons();
}

void ReadingListsDialog::OnEndLabelEdit(WPARAM /*wParam*/, LPARAM lParam) {
  const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
  if (info == nullptr) {
    return;
  }
  // A cancelled edit arrives with a null text and is treated like an empty one.
  const std::u16string edited = info->item.pszText != nullptr ? std::u16string(info->item.pszText) : std::u16string();
  if (info->item.iItem == m_newRow) {
    EndNewRow(info->item.iItem, edited);
  } else {
    EndRename(info->item.iItem, edited);
  }
  EnableButtons();
}

// A new row keeps the proposed name when the edit was left empty or
// cancelled; a name in use already adds nothing.
void ReadingListsDialog::EndNewRow(int index, const std::u16string& edited) {
  HWND list = GetItem(kList);
  const std::u16string name = edited.empty() ? m_proposed : edited;
  // Cleared first, so that the next edit of this row counts as a rename.
  m_newRow = -1;
  SetListRowText(list, index, name);
  // The row was shown before the model agreed, so it is taken out again when the name exists or
  // cannot be added.
  if (m_model.CategoryExists(name) || !m_model.AddCategory(name)) {
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  }
}

void ReadingListsDialog::EndRename(int index, const std::u16string& edited) {
  HWND list = GetItem(kList);
  const std::vector<std::u16string> rows = ListRowTexts(list);
  // An empty or cancelled rename leaves the list as it was; the bounds check guards the lookup
  // below.
  if (edited.empty() || index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
    return;
  }
  const std::u16string& old = rows[static_cast<std::size_t>(index)];
  // Without this check an unchanged name would be found in the model and lead to the merge
  // question.
  if (edited == old) {
    return;
  }
  if (!m_model.CategoryExists(edited)) {
    if (m_model.RenameCategory(old, edited)) {
      // The row shows the new name only after the model has accepted it.
      SetListRowText(list, index, edited);
    }
    return;
  }
  if (Ask(m_prompts, kMergeCaption, kMergeQuestion) && m_model.MergeCategory(old, edited)) {
    // The row already standing for the edited name now represents both lists, so the old one goes.
    // If the user declines or the merge fails, both rows stay.
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  }
}

}  // namespace nubrio
