#pragma once

// A window class whose procedure records every message, for tests of the
// window layer.

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Win.h"

namespace nubrio::platform::test {

struct Recorded {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class MessageLog {
 public:
  MessageLog();
  ~MessageLog();

  // Registers the recording class under `name` (a brush of 0 means none).
  void RegisterClass(const char16_t* name, HBRUSH background = nullptr);
  [[nodiscard]] HWND Create(const char16_t* className, DWORD style, RECT rect, HWND parent = nullptr,
                            int id = 0);

  [[nodiscard]] const std::vector<Recorded>& Messages() const { return m_messages; }
  // The messages of the given numbers, in order.
  [[nodiscard]] std::vector<Recorded> Only(std::initializer_list<UINT> messages) const;
  void Clear() { m_messages.clear(); }

  // Called for each message before the default handling; return true to
  // answer it with `result` instead.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)> handler;

  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::vector<Recorded> m_messages;
};

}  // namespace nubrio::platform::test
