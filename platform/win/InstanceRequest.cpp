/*
 * Splits a byte stream at newlines and keeps an unfinished line between calls, so "FRO" and then
 * "NT\n" give one kFront.
 */
#include "platform/win/InstanceRequest.h"

namespace nubrio::platform {

bool InstanceRequestReader::Feed(std::span<const uint8_t> bytes, std::vector<InstanceRequest>& requests) {
  for (uint8_t byte : bytes) {
    if (m_failed) {
      break;
    }
    if (byte != '\n') {
      if (m_line.size() >= kMaxLine) {
        m_failed = true;
      } else {
        m_line.push_back(static_cast<char>(byte));
      }
      continue;
    }
    if (m_line == "FRONT") {
      requests.push_back(InstanceRequest::kFront);
    } else if (m_line == "CLOSE") {
      requests.push_back(InstanceRequest::kClose);
    } else {
      // Requests appended before the bad line stay in the vector although the call returns false.
      m_failed = true;
    }
    m_line.clear();
  }
  return !m_failed;
}

}  // namespace nubrio::platform
