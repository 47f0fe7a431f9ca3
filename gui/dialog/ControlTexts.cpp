/*
 * Builds the texts that dialog controls show and reads texts back from them. The item setters take
 * a text from the caller or load it by id, put in a word or number where needed, and end in the
 * local SetText. FormatQuantity does the arithmetic for units and needs no control.
 */
#include "gui/dialog/ControlTexts.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "gui/dialog/TextHelpers.h"
#include "platform/ctl/Dialogs.h"
#include "platform/win/Win.h"

namespace nubrio {

namespace {

std::u16string Decimal(long long value) {
  const std::string digits = std::to_string(value);
  // Digits and the minus sign are plain ASCII, so widening them one by one is exact.
  return std::u16string(digits.begin(), digits.end());
}

void SetText(platform::HWND dialog, int id, const std::u16string& text) {
  platform::SetDlgItemTextW(dialog, id, text.c_str());
}

}  // namespace

void GetItemTextString(platform::HWND dialog, int id, TextString& out) {
  out.Clear();
  platform::HWND control = platform::GetDlgItem(dialog, id);
  if (control == nullptr) {
    return;
  }
  const int length = platform::GetWindowTextLengthW(control);
  if (length <= 0) {
    return;
  }
  // The length leaves out the terminator, but GetWindowTextW counts it in the size it is given.
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  const int copied = platform::GetWindowTextW(control, buffer.data(), length + 1);
  // The length may have been an overestimate; cutting to the copied count drops the zeros left at
  // the end.
  buffer.resize(static_cast<size_t>(std::max(copied, 0)));
  AssignUtf16(out, buffer);
}

void SetItemTextString(platform::HWND dialog, int id, const TextString& text) { SetText(dialog, id, WideText(text)); }

void SetDlgItemTextFromResource(platform::HWND dialog, int id, std::uint32_t stringId) {
  SetText(dialog, id, LoadText(stringId));
}

void SetItemTextFromIdWithSuffix(platform::HWND dialog, int id, std::uint32_t stringId, const char16_t* suffix) {
  SetText(dialog, id, LoadText(stringId) + (suffix != nullptr ? std::u16string(suffix) : std::u16string()));
}

void SetItemTextFromIdWithText(platform::HWND dialog, int id, std::uint32_t stringId, const TextString& text) {
  // The word goes in by search and replace, not by printf, so other percent signs in the loaded
  // text do no harm.
  SetText(dialog, id, ReplaceAll(LoadText(stringId), u"%s", WideText(text)));
}

void SetItemTextFromIdWithNumber(platform::HWND dialog, int id, std::uint32_t stringId, std::int32_t value) {
  SetText(dialog, id, ReplaceAll(LoadText(stringId), u"%d", Decimal(value)));
}

void SetItemTextEscaped(platform::HWND dialog, int id, const TextString& text) {
  // The text R&D is sent as R&&D and shown as R&D; sent as it is, it would lose the sign and
  // underline the D.
  SetText(dialog, id, ReplaceAll(WideText(text), u"&", u"&&"));
}

void SetItemTextFromDouble(platform::HWND dialog, int id, double value) {
  if (std::isnan(value)) {
    SetText(dialog, id, u"");
    return;
  }
  char digits[64];
  // Fifteen significant digits show 0.1 as 0.1 without its binary rounding tail, and trailing
  // zeros are dropped. The longest result is far below 64 characters.
  std::snprintf(digits, sizeof digits, "%.15g", value);
  const std::string text(digits);
  SetText(dialog, id, std::u16string(text.begin(), text.end()));
}

void SetItemTextWithUnit(platform::HWND dialog, int id, std::int32_t value, int unit) {
  SetItemTextString(dialog, id, FormatQuantity(value, unit));
}

void SetWindowTextString(platform::HWND window, const TextString& text) {
  platform::SetWindowTextW(window, WideText(text).c_str());
}

TextString FormatQuantity(std::int32_t value, int unit) {
  std::u16string text;
  switch (unit) {
    case 0: text = Decimal(value); break;
    case 1:
      // Negative values also take this branch. In the other one 2047 gives 2047 / 1024 = 1 and
      // 1023 * 10 / 1024 = 9, so 1,9 MB.
      if (value < 1024) {
        text = Decimal(value) + u" KB";
      } else {
        // One fraction digit, truncated: 1536 KB is "1,5 MB".
        text = Decimal(value / 1024) + u"," + Decimal((value % 1024) * 10 / 1024) + u" MB";
      }
      break;
    case 2:
      if (value < 60) {
        text = Decimal(value) + u" Minutes";
      } else {
        // 135 gives 2 Hours 15 Minutes, and a full hour keeps its 0 Minutes.
        text = Decimal(value / 60) + u" Hours " + Decimal(value % 60) + u" Minutes";
      }
      break;
    default: break;
  }
  TextString out;
  AssignUtf16(out, text);
  return out;
}

}  // namespace nubrio
