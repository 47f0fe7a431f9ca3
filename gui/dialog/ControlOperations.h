#pragma once

// Buttons, combo boxes (list-box spinners on Smartphone devices), list
// boxes, progress bars and other operations on a dialog's controls.

#include <cstdint>

#include "core/text/TextString.h"
#include "platform/Types.h"
#include "platform/gdi/Icons.h"

namespace nubrio {

class IntegerList;

// BM_GETSTATE bit 0: an indeterminate check box is not checked.
[[nodiscard]] bool IsButtonChecked(platform::HWND dialog, int id);
void SetButtonCheck(platform::HWND dialog, int id, bool checked);
// -1 (nothing added) for an empty text.
int ComboAddText(platform::HWND dialog, int id, const TextString& text);
int ComboAddTextFromId(platform::HWND dialog, int id, std::uint32_t stringId);
void ComboReset(platform::HWND dialog, int id);
[[nodiscard]] int ComboCount(platform::HWND dialog, int id);
[[nodiscard]] int ComboGetSelection(platform::HWND dialog, int id);
void ComboSetSelection(platform::HWND dialog, int id, int index);
void ComboSetItemData(platform::HWND dialog, int id, int index, platform::LPARAM value);
[[nodiscard]] platform::LPARAM ComboGetItemData(platform::HWND dialog, int id, int index);
// Empty on length 0 or no memory.
void ComboGetItemText(platform::HWND dialog, int id, int index, TextString& out);
void ComboGetSelectedText(platform::HWND dialog, int id, TextString& out);
void ListDeleteString(platform::HWND dialog, int id, int index);
[[nodiscard]] int ListGetCount(platform::HWND dialog, int id);
void ListGetSelectedItems(platform::HWND dialog, int id, IntegerList& out);

void EnableItem(platform::HWND dialog, int id, bool enable);
void ShowItem(platform::HWND dialog, int id, bool show);
void SetFocusItem(platform::HWND dialog, int id);
// Posts WM_NEXTDLGCTL with the control.
void FocusNextControl(platform::HWND dialog, int id);
// The control's rectangle in the dialog's client coordinates.
[[nodiscard]] platform::RECT GetItemClientRect(platform::HWND dialog, int id);
void SetItemIcon(platform::HWND dialog, int id, platform::HICON icon);
void SetItemIconFromResource(platform::HWND dialog, int id, std::uint32_t iconId, int size);
void ProgressSetRange(platform::HWND dialog, int id, int maximum);
void ProgressSetPos(platform::HWND dialog, int id, int position);
[[nodiscard]] int ProgressGetPos(platform::HWND dialog, int id);
void ProgressAdvance(platform::HWND dialog, int id, int steps);

}  // namespace nubrio
