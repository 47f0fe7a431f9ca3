#pragma once

// Literals of stored programs in a code page: the bytes of a literal when
// saving, the text back when loading.

#include <cstdint>
#include <memory>
#include <span>

#include "core/text/StringSlice.h"

namespace nubrio {

// Programs are stored in UTF-8 unless the caller names another code page.
inline constexpr std::int32_t kScriptStoredCodePage = 65001;

// Whether literals can be stored in and read from the code page here.
[[nodiscard]] bool IsScriptCodePageAvailable(std::int32_t codePage);

class ScriptLiteralEncoder {
 public:
  // The literal's bytes in the code page, valid until the next call; false
  // when it cannot be converted or memory runs out.
  [[nodiscard]] bool Encode(const StringSlice& literal, std::int32_t codePage, std::span<const std::uint8_t>& bytes);

 private:
  [[nodiscard]] bool Reserve(std::size_t size);

  std::unique_ptr<std::uint8_t[]> m_buffer;
  std::size_t m_capacity = 0;
};

// The text of stored literal bytes; false when they do not convert or memory
// runs out.
[[nodiscard]] bool DecodeScriptLiteral(std::span<const std::uint8_t> bytes, std::int32_t codePage, StringSlice& text);

}  // namespace nubrio
