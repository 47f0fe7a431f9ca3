#pragma once

// The plain list views of the reading-list dialogs: one column of names,
// with check boxes where the dialog asks for them.

#include <string>
#include <vector>

#include "platform/Types.h"

namespace nubrio {

void PrepareReadingListView(platform::HWND list, bool checkBoxes);
// The new row's index, or -1.
int AppendListRow(platform::HWND list, const std::u16string& text);
[[nodiscard]] int ListRowCount(platform::HWND list);
[[nodiscard]] std::vector<std::u16string> ListRowTexts(platform::HWND list);
void SetListRowText(platform::HWND list, int index, const std::u16string& text);
void SetListRowChecked(platform::HWND list, int index, bool checked);
[[nodiscard]] bool IsListRowChecked(platform::HWND list, int index);
// The selected row, or -1.
[[nodiscard]] int SelectedListRow(platform::HWND list);
void SelectListRow(platform::HWND list, int index);

}  // namespace nubrio
