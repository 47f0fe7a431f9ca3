#pragma once

// Message boxes. A headless run prints each box as one line,
//   message "CAPTION" "TEXT" -> ok|cancel
// and answers it from the queue that `answer` events fill (OK when the
// queue is empty); a desktop run draws a modal box and waits for the user.

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_TYPEMASK = 0x0F;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// IDOK or IDCANCEL; a box without a Cancel button always answers IDOK.
// A null caption shows as "Error", as the platform's boxes do.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

void SetMessageBoxesHeadless(bool headless);
[[nodiscard]] bool AreMessageBoxesHeadless();
// The answer of the next headless box; answers queue in order.
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

}  // namespace nubrio::platform
