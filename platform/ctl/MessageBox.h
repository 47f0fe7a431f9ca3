#pragma once

// Message boxes: a caption, a text and a row of buttons (OK; OK and
// Cancel; Yes and No; Yes, No and Cancel), drawn by the layer under both
// back ends with the focus on the first button (the second with
// MB_DEFBUTTON2): Tab moves it, Enter or Space clicks it, Escape cancels.
// Each box that closes prints one line,
//   message "CAPTION" "TEXT" -> ok|cancel|yes|no
// when the run is headless or the box was left to the user. Answers queued
// by `answer` events (ok, cancel, yes, no) answer the next boxes at once;
// `answer wait` leaves the next box to keys and taps. With nothing queued a
// headless box answers its first button and a desktop box waits.

#include "platform/Types.h"
#include "platform/ctl/Controls.h"

namespace nubrio::platform {

inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNOCANCEL = 0x03;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;
inline constexpr UINT MB_TYPEMASK = 0x0F;

// What an `answer` event queues.
enum class BoxAnswer : uint8_t { kOk, kCancel, kYes, kNo, kWait };

// IDOK, IDCANCEL, IDYES or IDNO, always one of the box's buttons. A null
// caption shows as "Error", as the platform's boxes do.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

void SetMessageBoxesHeadless(bool headless);
[[nodiscard]] bool AreMessageBoxesHeadless();
void QueueMessageBoxAnswer(BoxAnswer answer);
// The answers as the older calls gave them: IDOK or IDCANCEL.
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

}  // namespace nubrio::platform
