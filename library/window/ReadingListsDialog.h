#pragma once

// The dialog that adds, renames, merges and removes the library's reading
// lists. Names are edited in place in the list; a name taken by another
// list merges the two once the user agrees.

#include <cstdint>

#include "gui/dialog/Dialog.h"

namespace nubrio {

class LibraryModel;
class UserPrompts;

class ReadingListsDialog final : public Dialog {
 public:
  static constexpr std::uint16_t kTemplate = 110;
  ReadingListsDialog(LibraryModel& model, UserPrompts& prompts);

 protected:
  void OnInitDialog() override;
  void OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnEndLabelEdit(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnItemChanged(void* change) override;

 private:
  void AddNew();
  void Remove();
  void EnableButtons();
  void EndNewRow(int index, const std::u16string& edited);
  void EndRename(int index, const std::u16string& edited);

  LibraryModel& m_model;
  UserPrompts& m_prompts;
  // The row added by New until its name is given; -1 when none.
  int m_newRow = -1;
  std::u16string m_proposed;
};

}  // namespace nubrio
