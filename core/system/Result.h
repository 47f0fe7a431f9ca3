#pragma once

// Result<T>: the value an operation made, or the error that kept it from
// being made, with a code the caller can act on and a message that tells a
// person what failed. Result<void> is success or that error alone.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace nubrio {

struct Error {
  int code = 0;
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  // Implicit, so that a function returns its value or an Error as it is.
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

  [[nodiscard]] bool IsOk() const { return m_state.index() == 0; }
  explicit operator bool() const { return IsOk(); }
  // Only for a result that IsOk.
  [[nodiscard]] const T& Value() const { return std::get<0>(m_state); }
  // Only for a result that is not IsOk.
  [[nodiscard]] const Error& GetError() const { return std::get<1>(m_state); }

 private:
  std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error)) {}

  [[nodiscard]] bool IsOk() const { return !m_error.has_value(); }
  explicit operator bool() const { return IsOk(); }
  // Only for a result that is not IsOk.
  [[nodiscard]] const Error& GetError() const { return *m_error; }

 private:
  std::optional<Error> m_error;
};

}  // namespace nubrio
