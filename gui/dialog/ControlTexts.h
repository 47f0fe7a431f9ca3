#pragma once

// Texts of dialog controls from the program's texts and numbers.

#include <cstdint>

#include "core/text/TextString.h"
#include "platform/Types.h"

namespace nubrio {

// The whole text of the control; empty when it has none, is missing or
// memory runs out.
void GetItemTextString(platform::HWND dialog, int id, TextString& out);
void SetItemTextString(platform::HWND dialog, int id, const TextString& text);
void SetDlgItemTextFromResource(platform::HWND dialog, int id, std::uint32_t stringId);
void SetItemTextFromIdWithSuffix(platform::HWND dialog, int id, std::uint32_t stringId, const char16_t* suffix);
void SetItemTextFromIdWithText(platform::HWND dialog, int id, std::uint32_t stringId, const TextString& text);
void SetItemTextFromIdWithNumber(platform::HWND dialog, int id, std::uint32_t stringId, std::int32_t value);
// Every "&" doubled, so that a static control shows it.
void SetItemTextEscaped(platform::HWND dialog, int id, const TextString& text);
// The number's decimal text; NaN gives the empty text.
void SetItemTextFromDouble(platform::HWND dialog, int id, double value);
void SetItemTextWithUnit(platform::HWND dialog, int id, std::int32_t value, int unit);
void SetWindowTextString(platform::HWND window, const TextString& text);

// Unit 0: the number; 1 (kilobytes): "N KB" below 1024, else megabytes
// with one fraction digit, truncated ("1,5 MB"); 2 (minutes): "N Minutes"
// below 60, else "H Hours M Minutes"; other units: the empty text.
[[nodiscard]] TextString FormatQuantity(std::int32_t value, int unit);

}  // namespace nubrio
