#pragma once

// What one instance of the program may ask another over their socket: a
// line "FRONT" (bring your window to the front) or "CLOSE" (close it), and
// the answer line "OK" once done. Anything else ends the connection.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nubrio::platform {

enum class InstanceRequest : uint8_t { kFront, kClose };

inline constexpr const char* kFrontRequest = "FRONT\n";
inline constexpr const char* kCloseRequest = "CLOSE\n";
inline constexpr const char* kDoneAnswer = "OK\n";

// Cuts a peer's bytes into requests, however the bytes arrive.
class InstanceRequestReader {
 public:
  // Longer lines are refused before they are stored.
  static constexpr size_t kMaxLine = 16;

  // Appends the requests the bytes complete. False once the peer sent a
  // line that is no request, or one too long: nothing more is read from it.
  [[nodiscard]] bool Feed(std::span<const uint8_t> bytes, std::vector<InstanceRequest>& requests);
  [[nodiscard]] bool Failed() const { return m_failed; }

 private:
  std::string m_line;
  bool m_failed = false;
};

}  // namespace nubrio::platform
