/*
 * Converts script literals between UTF-16 and the bytes of a code page. Encode writes into a
 * buffer the encoder keeps and reuses, so the span it hands out holds only until the next call
 * that writes there. DecodeScriptLiteral makes a slice of its own.
 */
#include "script/program/ScriptLiteralCoding.h"

#include <new>

#include "core/encoding/Encoding.h"
#include "platform/text/MultiByte.h"

namespace nubrio {

namespace {

// Room for the widest conversion of a unit (UTF-8 takes three bytes, a
// stateful code page its escapes); a conversion that still needs more says so.
constexpr std::size_t kBytesPerUnit = 4;
constexpr std::size_t kSlack = 16;

}  // namespace

bool IsScriptCodePageAvailable(std::int32_t codePage) {
  // Tested before the cast, which would turn a negative number into a large one.
  return codePage > 0 && platform::IsValidCodePage(static_cast<platform::UINT>(codePage));
}

bool ScriptLiteralEncoder::Reserve(std::size_t size) {
  if (size <= m_capacity) {
    return true;
  }
  // The old contents are not carried over.
  m_buffer.reset(new (std::nothrow) std::uint8_t[size]);
  m_capacity = m_buffer != nullptr ? size : 0;
  return m_buffer != nullptr;
}

bool ScriptLiteralEncoder::Encode(const StringSlice& literal, std::int32_t codePage,
                                  std::span<const std::uint8_t>& bytes) {
  bytes = {};
  if (literal.IsEmpty()) {
    return true;
  }
  std::size_t size = std::size_t{literal.Length()} * kBytesPerUnit + kSlack;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Reserve(size)) {
      return false;
    }
    // Offers the whole buffer, which may be larger than asked for.
    size = m_capacity;
    if (ConvertFromWide(literal.View(), codePage, m_buffer.get(), size, nullptr)) {
      bytes = {m_buffer.get(), size};
      return true;
    }
    // A size beyond the capacity means more room is needed, so one retry follows; otherwise the
    // text cannot be converted.
    if (size <= m_capacity) {
      return false;
    }
  }
  return false;
}

bool DecodeScriptLiteral(std::span<const std::uint8_t> bytes, std::int32_t codePage, StringSlice& text) {
  text.Release();
  if (bytes.empty()) {
    return true;
  }
  // Room for one unit per byte.
  std::unique_ptr<char16_t[]> units(new (std::nothrow) char16_t[bytes.size()]);
  if (units == nullptr) {
    return false;
  }
  std::size_t size = bytes.size() * sizeof(char16_t);
  if (!ConvertToWide(bytes, codePage, units.get(), size)) {
    return false;
  }
  const std::size_t count = size / sizeof(char16_t);
  text = StringSlice(std::u16string_view(units.get(), count));
  return text.Length() == count;
}

}  // namespace nubrio
