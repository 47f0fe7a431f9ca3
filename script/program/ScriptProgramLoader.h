#pragma once

// ScriptProgramLoader: reads the stored form of a program into an empty
// ScriptProgram. The bytes may come in pieces of any size, down to one byte
// per call: each call consumes what it is given and the next one resumes in
// the same field. Counts are checked against the limits below and memory
// grows only with the bytes that arrive, never from a count alone. Once the
// last literal is read the whole program is validated (ValidateScriptProgram)
// before anyone may run it.
//
// Stored form: a big-endian 32-bit format version (1); then unsigned
// variable-length integers (7-bit groups, low group first, the high bit set
// on the last byte): the declaration, function, code word and literal
// counts, the code page of the literals and their total byte length; each
// declaration (scope, kind, name literal, function, -1 as 0xFFFFFFFF); each
// function (start word, length in words); each code word as 4 big-endian
// bytes; each literal as its byte length and its bytes in the code page.

#include <cstdint>
#include <memory>
#include <span>

#include "script/program/ScriptProgram.h"
#include "script/values/ScriptErrorCode.h"

namespace nubrio {

class ByteStream;

class ScriptProgramLoader {
 public:
  static constexpr std::uint32_t kMaxCodeWords = 16u << 20;
  static constexpr std::uint32_t kMaxLiterals = 1u << 20;
  static constexpr std::uint32_t kMaxDeclarations = 1u << 20;
  static constexpr std::uint32_t kMaxFunctions = 1u << 20;
  static constexpr std::uint32_t kMaxLiteralBytes = 64u << 20;

  explicit ScriptProgramLoader(ScriptProgram& program);
  ScriptProgramLoader(const ScriptProgramLoader&) = delete;
  ScriptProgramLoader& operator=(const ScriptProgramLoader&) = delete;
  ~ScriptProgramLoader();

  // Consumes the bytes (all of them, or up to the end of the program).
  // Answers kNone while the program is whole so far, or the failure, which
  // every later call repeats and which sets the program's error flag: a
  // program that was not empty kUnhandledException, another format version
  // kNewerFormat, counts, lengths, ranges or code that do not agree
  // kCorruptData, a failed allocation kNoResources.
  ScriptErrorCode Load(std::span<const std::uint8_t> bytes);
  // The same from a stream's read position; the position moves past the
  // bytes consumed.
  ScriptErrorCode Load(ByteStream& stream);

  // The last field has been read and the program validated.
  [[nodiscard]] bool IsComplete() const { return m_stage == Stage::kComplete; }
  // Bytes consumed so far.
  [[nodiscard]] std::uint64_t GetConsumed() const { return m_consumed; }

 private:
  enum class Stage : std::uint8_t {
    kStart,
    kVersion,
    kHeader,
    kDeclarations,
    kFunctions,
    kCode,
    kLiteralLength,
    kLiteralBytes,
    kComplete,
    kFailed,
  };
  enum class Take : std::uint8_t { kDone, kMore, kBad };
  enum HeaderField : std::uint8_t {
    kDeclarationCount,
    kFunctionCount,
    kCodeCount,
    kLiteralCount,
    kCodePage,
    kLiteralTotal,
    kHeaderFields,
  };

  ScriptErrorCode Fail(ScriptErrorCode error);
  // Moves on through the stages that need no bytes (empty tables).
  [[nodiscard]] bool SkipEmptyStages();
  [[nodiscard]] Take TakeVarUInt(std::span<const std::uint8_t> bytes, std::size_t& i, std::uint32_t& value);
  [[nodiscard]] Take TakeWord(std::span<const std::uint8_t> bytes, std::size_t& i, std::uint32_t& value);
  [[nodiscard]] ScriptErrorCode CheckHeader();
  [[nodiscard]] bool PrepareArrays();
  ScriptErrorCode ReadHeaderField(std::uint32_t value);
  ScriptErrorCode ReadDeclarationField(std::uint32_t value);
  ScriptErrorCode ReadFunctionField(std::uint32_t value);
  ScriptErrorCode ReadCode(std::span<const std::uint8_t> bytes, std::size_t& i);
  ScriptErrorCode ReadLiteralLength(std::uint32_t length);
  ScriptErrorCode ReadLiteralBytes(std::span<const std::uint8_t> bytes, std::size_t& i);
  ScriptErrorCode StoreLiteral(std::span<const std::uint8_t> bytes);
  ScriptErrorCode Finish();

  ScriptProgram& m_program;
  Stage m_stage = Stage::kStart;
  ScriptErrorCode m_error = ScriptErrorCode::kNone;
  std::uint64_t m_consumed = 0;

  std::uint32_t m_header[kHeaderFields] = {};
  std::uint32_t m_field = 0;  // field within the header or the current record
  std::uint32_t m_item = 0;   // record, word or literal index
  std::uint32_t m_record[4] = {};

  // A number read in part: its bits so far and how many bytes gave them.
  std::uint64_t m_partial = 0;
  std::uint32_t m_partialBytes = 0;

  // The literal being read; its buffer grows with the bytes, up to its length.
  std::uint32_t m_literalLength = 0;
  std::uint32_t m_literalFilled = 0;
  std::uint64_t m_literalBytesLeft = 0;
  std::unique_ptr<std::uint8_t[]> m_literalBuffer;
  std::uint32_t m_literalCapacity = 0;
};

// Whether a program's code, functions and declarations agree, so that the
// executor may read them without checks: every opcode is known with an
// operand count it takes, operands lie inside the code, jump targets and
// function ranges fall on instruction boundaries, literal, scope and
// function indexes exist and declaration kinds are known.
[[nodiscard]] bool ValidateScriptProgram(const ScriptProgram& program);

}  // namespace nubrio
