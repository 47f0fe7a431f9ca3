/*
 * Holds the calling thread's last error code, which reading does not clear.
 */
#include "platform/Types.h"

namespace nubrio::platform {

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD code) { t_lastError = code; }

}  // namespace nubrio::platform
