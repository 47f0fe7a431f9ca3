#pragma once

// One program instance per device root. While the link is enabled, the
// first overlapped top-level window of a class (neither a child nor a
// popup: a program's main window) listens on an abstract Unix socket named
// from the device root, the user and the class. FindWindowW finds such a
// window of another process when no window of this one answers, and gives a
// handle that only SetForegroundWindow and SendMessageW with WM_CLOSE
// reach: they travel as the requests of InstanceRequest.h, between
// processes of the same user only (each side checks the other's
// credentials), and the caller waits at most kInstanceAnswerTimeoutMs for
// the answer. The listening side answers while its back end is idle, so a
// close is answered once WM_CLOSE has run.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr int kInstanceAnswerTimeoutMs = 10000;

void EnableInstanceLink(bool enabled);
[[nodiscard]] bool IsInstanceLinkEnabled();
// The socket's abstract name for a class (without its leading zero byte).
[[nodiscard]] std::string InstanceSocketName(std::u16string_view className);

// For the window layer.
void PublishWindow(HWND window);
void WithdrawWindow(HWND window);
[[nodiscard]] HWND FindRemoteWindow(std::u16string_view className);
[[nodiscard]] bool IsRemoteWindow(HWND window);
BOOL SetRemoteForeground(HWND window);
// Only WM_CLOSE travels; it answers 0 whether or not it was answered.
LRESULT SendRemoteMessage(HWND window, UINT message);

// For the back ends: answers the requests that have come, waiting up to
// waitMs for the first; true when one was answered (its handling may have
// queued messages or ended the loop).
bool ServeInstanceRequests(uint32_t waitMs);
// Answers requests until ms of real time have passed, the published window
// is gone or the loop is asked to end.
void ServeInstanceRequestsFor(uint32_t ms);
// Closes the socket and every connection (the end of a window session).
void ResetInstanceLink();

}  // namespace nubrio::platform
