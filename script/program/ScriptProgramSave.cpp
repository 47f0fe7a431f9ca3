/*
 * Writes a program in the stored form that ScriptProgramLoader reads, so the order of fields here
 * and there must stay the same. A first pass converts the literals only to add up their bytes,
 * which the header needs before any record is written. The tables and the literals themselves then
 * follow in the order of their counts.
 */
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "script/program/ScriptLiteralCoding.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kStoredFormatVersion = 1;

}  // namespace

// The literals are converted twice, once to count their bytes for the
// header and once to write them, so that no copy of them is kept.
bool ScriptProgram::Save(ByteStream& stream, std::int32_t codePage) const {
  if (m_error || !IsScriptCodePageAvailable(codePage)) {
    return false;
  }
  ScriptLiteralEncoder encoder;
  std::uint64_t literalBytes = 0;
  for (std::uint32_t i = 0; i < m_literals.Count(); ++i) {
    std::span<const std::uint8_t> bytes;
    if (!encoder.Encode(m_literals.Get(i), codePage, bytes)) {
      return false;
    }
    literalBytes += bytes.size();
  }
  // The total is summed in 64 bits, so it cannot wrap before this test against the 32-bit header
  // field.
  if (literalBytes > UINT32_MAX) {
    return false;
  }
  ByteStream& out = stream;
  // The stream may already hold other data, so a failed save cuts back to this size. The returns
  // above leave the stream untouched.
  const std::uint32_t before = out.Size();
  const std::uint32_t version = kStoredFormatVersion;
  out.WriteWordsBigEndian(&version, 1);
  out.WriteVarUInt(m_declarations.Count());
  out.WriteVarUInt(m_functions.Count());
  out.WriteVarUInt(m_code.Count());
  out.WriteVarUInt(m_literals.Count());
  out.WriteVarUInt(static_cast<std::uint32_t>(codePage));
  out.WriteVarUInt(static_cast<std::uint32_t>(literalBytes));
  for (std::uint32_t i = 0; i < m_declarations.Count(); ++i) {
    const ScriptDeclaration& record = m_declarations.Get(i);
    out.WriteVarUInt(record.scope);
    out.WriteVarUInt(record.kind);
    out.WriteVarUInt(record.name);
    out.WriteVarUInt(record.function);
  }
  for (std::uint32_t i = 0; i < m_functions.Count(); ++i) {
    const ScriptFunctionRange& range = m_functions.Get(i);
    out.WriteVarUInt(range.start);
    // The length is stored, not the end: a range from 10 to 25 writes 10 and 15.
    out.WriteVarUInt(range.end - range.start);
  }
  for (std::uint32_t i = 0; i < m_code.Count(); ++i) {
    const std::uint32_t word = m_code.Get(i);
    out.WriteWordsBigEndian(&word, 1);
  }
  bool converted = true;
  // The same order and code page as in the counting pass keep these lengths equal to the header's
  // total.
  for (std::uint32_t i = 0; i < m_literals.Count() && converted; ++i) {
    std::span<const std::uint8_t> bytes;
    converted = encoder.Encode(m_literals.Get(i), codePage, bytes);
    out.WriteVarUInt(static_cast<std::uint32_t>(bytes.size()));
    out.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  if (!converted || !out.IsOk()) {
    // Nothing of a failed save stays in the stream.
    (void)out.Resize(before);
    return false;
  }
  return true;
}

}  // namespace nubrio
