// The item calls: a dialog's controls by id.

#include <charconv>
#include <string>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/Dialogs.h"

namespace nubrio::platform {

// A missing control answers 0, which can't be told from a control that answered 0 itself.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, const WCHAR* text) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SetWindowTextW(control, text != nullptr ? text : u"") : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, WCHAR* buffer, int capacity) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    // Leaves an empty string behind, so a caller that ignores the count does not read old
    // contents.
    if (buffer != nullptr && capacity > 0) {
      buffer[0] = 0;
    }
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, buffer, capacity));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  const std::string digits = isSigned != FALSE ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
  return SetDlgItemTextW(dialog, id, std::u16string(digits.begin(), digits.end()).c_str());
}

// A result of 0 is ambiguous, so the flag decides. It starts as FALSE, which makes each early
// return report failure.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) {
    *translated = FALSE;
  }
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    return 0;
  }
  std::u16string text = WindowText(control);
  std::string narrow;
  for (char16_t c : text) {
    // Parsing works on char, so text outside ASCII is refused before it could be narrowed into a
    // different character.
    if (c > 0x7F) {
      return 0;
    }
    narrow.push_back(static_cast<char>(c));
  }
  // Only spaces are trimmed; a tab at either end makes the parse fail.
  const size_t first = narrow.find_first_not_of(' ');
  const size_t last = narrow.find_last_not_of(' ');
  if (first == std::string::npos) {
    return 0;
  }
  const char* begin = narrow.data() + first;
  const char* end = narrow.data() + last + 1;
  if (isSigned != FALSE) {
    int32_t value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text has to be used up: " 42 " gives 42, while "12a", "+5" and values beyond 32
    // bits give 0.
    if (error != std::errc() || stop != end) {
      return 0;
    }
    if (translated != nullptr) {
      *translated = TRUE;
    }
    return static_cast<UINT>(value);
  }
  uint32_t value = 0;
  // With an unsigned type from_chars takes no minus sign, so "-5" fails here instead of wrapping.
  auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end) {
    return 0;
  }
  if (translated != nullptr) {
    *translated = TRUE;
  }
  return value;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    return FALSE;
  }
  // The message's answer is dropped: TRUE says only that the control exists.
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

}  // namespace nubrio::platform
