#pragma once

// One program instance per device root. While the link is enabled, the
// first overlapped top-level window of a class (neither a child nor a
// popup: a program's main window) takes the instance name of the device
// root and the class: a lock file and a Unix socket named from them, in a
// folder only the user can reach ("nubrio" in $XDG_RUNTIME_DIR, else
// /tmp/nubrio-UID, refused unless it is the user's own with no access for
// anyone else), so no other user can take the name first. A socket a
// killed instance left is taken over; a name another instance holds is
// not, and InstanceLinkProblem says why the window could not have it.
// FindWindowW finds such a window of another process when no window of
// this one answers, and gives a handle that only SetForegroundWindow and
// SendMessageW with WM_CLOSE reach: they travel as the requests of
// InstanceRequest.h, between processes of the same user only (each side
// checks the other's credentials), and the caller waits at most
// kInstanceAnswerTimeoutMs for the answer. The listening side answers while
// its back end is idle, so a close is answered once WM_CLOSE has run.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr int kInstanceAnswerTimeoutMs = 10000;

void EnableInstanceLink(bool enabled);
[[nodiscard]] bool IsInstanceLinkEnabled();
// The socket of a class's instance name; empty when the folder it lies
// in is not one only this user can reach.
[[nodiscard]] std::filesystem::path InstanceSocketPath(std::u16string_view className);
// Why the last window published could not take the instance name; empty
// when it holds it (or the link is off).
[[nodiscard]] std::string InstanceLinkProblem();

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
