/*
 * Rebuilds a ScriptProgram from its stored bytes, which may arrive in pieces cut at any point.
 * Loading from a span runs a state machine over the version word, the header, declarations,
 * functions, code words and finally the literals, each a length followed by its bytes. The stage,
 * the item and field counters and any half-read number live in members, so a call that runs out of
 * input returns kNone and the next one resumes where it stopped. Loading from a stream feeds the
 * same machine in short runs. The program must be empty at the start, and is complete only once
 * Finish has accepted it.
 */
#include "script/program/ScriptProgramLoader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/stream/ByteStream.h"
#include "script/program/ScriptLiteralCoding.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kFormatVersion = 1;
// Five groups of 7 bits are needed to cover 32 bits, as four hold only 28.
constexpr std::uint32_t kMaxVarUIntBytes = 5;
// Set on the final byte of a number, not on the bytes that have a successor.
constexpr std::uint8_t kLastGroupBit = 0x80;
constexpr std::uint32_t kDeclarationFields = 4;
constexpr std::uint32_t kFunctionFields = 2;
constexpr std::uint32_t kFirstLiteralCapacity = 64;

// The largest page of a power of two items (at least 4) whose rounding
// waste on the count stays below an eighth of the count.
std::uint8_t ChoosePageShift(std::uint32_t count) {
  // For 100 items, pages of 64 or 32 round up to 128 and waste 28 (224 is not below 100), while
  // pages of 16 round up to 112 and waste 12 (96 is), so the shift is 4. A count of 0 never passes
  // the strict test and gets the fallback of 2.
  for (std::uint8_t shift = PagedArray::kMaxPageShift; shift > 2; --shift) {
    const std::uint64_t page = std::uint64_t{1} << shift;
    const std::uint64_t waste = (count + page - 1) / page * page - count;
    if (waste * 8 < count) {
      return shift;
    }
  }
  return 2;
}

template <class T>
void Shape(TypedPagedArray<T>& array, std::uint32_t count) {
  array.FreePages();
  array.Configure(sizeof(T), ChoosePageShift(count));
}

}  // namespace

// Only a plain reference is kept and no count is added, so the program has to outlive the loader.
ScriptProgramLoader::ScriptProgramLoader(ScriptProgram& program) : m_program(program) {}

ScriptProgramLoader::~ScriptProgramLoader() = default;

// Failure is final: the stage stops further reading, later calls return the same error, and the
// program's own flag marks it as not to be run or saved.
ScriptErrorCode ScriptProgramLoader::Fail(ScriptErrorCode error) {
  m_stage = Stage::kFailed;
  m_error = error;
  m_program.SetError();
  return error;
}

ScriptErrorCode ScriptProgramLoader::Load(ByteStream& stream) {
  const std::uint32_t start = stream.Position();
  const std::uint32_t available = stream.Remaining();
  std::uint8_t run[512];
  std::uint32_t done = 0;
  ScriptErrorCode error = m_error;
  const std::uint64_t before = m_consumed;
  // The loop also ends when the stream runs dry, so a result of kNone does not by itself mean that
  // the program is complete.
  while (done < available && m_stage != Stage::kFailed && m_stage != Stage::kComplete) {
    const std::uint32_t n = std::min<std::uint32_t>(available - done, sizeof(run));
    stream.SetPosition(start + done);
    stream.TakeBytesRaw(run, n);
    error = Load(std::span<const std::uint8_t>(run, n));
    done += n;
  }
  // The last run may reach past the program's end, so the position is set back to just behind the
  // bytes used. If the program ends 100 bytes into the first run of 512, the stream is left at
  // start + 100.
  stream.SetPosition(start + static_cast<std::uint32_t>(m_consumed - before));
  return m_stage == Stage::kFailed ? m_error : error;
}

ScriptErrorCode ScriptProgramLoader::Load(std::span<const std::uint8_t> bytes) {
  if (m_stage == Stage::kFailed) {
    return m_error;
  }
  if (m_stage == Stage::kStart) {
    if (!m_program.IsEmpty()) {
      return Fail(ScriptErrorCode::kUnhandledException);
    }
    m_stage = Stage::kVersion;
  }
  std::size_t i = 0;
  ScriptErrorCode error = ScriptErrorCode::kNone;
  while (!IsError(error) && m_stage != Stage::kComplete) {
    // This comes before the check for exhausted input, so that a program whose last byte ends a
    // piece is finished in the same call instead of waiting for another.
    if (!SkipEmptyStages()) {
      error = Finish();
      break;
    }
    if (i == bytes.size()) {
      break;
    }
    std::uint32_t value = 0;
    Take taken = Take::kDone;
    switch (m_stage) {
      case Stage::kVersion:
        taken = TakeWord(bytes, i, value);
        if (taken == Take::kDone && value != kFormatVersion) {
          error = ScriptErrorCode::kNewerFormat;
        } else if (taken == Take::kDone) {
          m_stage = Stage::kHeader;
        }
        break;
      case Stage::kHeader:
      case Stage::kDeclarations:
      case Stage::kFunctions:
      case Stage::kLiteralLength:
        taken = TakeVarUInt(bytes, i, value);
        // With kMore the input is used up and the outer loop ends on its next pass; kBad is turned
        // into an error below the switch.
        if (taken != Take::kDone) {
          break;
        }
        error = m_stage == Stage::kHeader         ? ReadHeaderField(value)
                : m_stage == Stage::kDeclarations ? ReadDeclarationField(value)
                : m_stage == Stage::kFunctions    ? ReadFunctionField(value)
                                                  : ReadLiteralLength(value);
        break;
      case Stage::kCode:
        error = ReadCode(bytes, i);
        break;
      case Stage::kLiteralBytes:
        error = ReadLiteralBytes(bytes, i);
        break;
      default:
        error = ScriptErrorCode::kUnreachableState;
        break;
    }
    if (taken == Take::kBad) {
      error = ScriptErrorCode::kCorruptData;
    }
  }
  m_consumed += i;
  return IsError(error) ? Fail(error) : ScriptErrorCode::kNone;
}

// False once every field has been read.
bool ScriptProgramLoader::SkipEmptyStages() {
  // Loops so that several empty sections are passed in one call: with no declarations and no
  // functions, the stage goes straight on to the code. m_item restarts at 0 for each section. A
  // literal whose bytes are still awaited counts as unread through the default case.
  for (;;) {
    switch (m_stage) {
      case Stage::kDeclarations:
        if (m_item < m_header[kDeclarationCount]) {
          return true;
        }
        m_stage = Stage::kFunctions;
        m_item = 0;
        m_field = 0;
        break;
      case Stage::kFunctions:
        if (m_item < m_header[kFunctionCount]) {
          return true;
        }
        m_stage = Stage::kCode;
        m_item = 0;
        break;
      case Stage::kCode:
        if (m_item < m_header[kCodeCount]) {
          return true;
        }
        m_stage = Stage::kLiteralLength;
        m_item = 0;
        break;
      case Stage::kLiteralLength:
        return m_item < m_header[kLiteralCount];
      default:
        return true;
    }
  }
}

ScriptProgramLoader::Take ScriptProgramLoader::TakeVarUInt(std::span<const std::uint8_t> bytes, std::size_t& i,
                                                           std::uint32_t& value) {
  // The lowest 7 bits come first: 300 is stored as 0x2C 0x82, giving 44, then 44 + (2 << 7). Five
  // groups can carry 35 bits, hence the 64-bit partial and the range check. A finished number
  // leaves the partial at zero, which TakeWord relies on as it shares it.
  while (i < bytes.size()) {
    const std::uint8_t b = bytes[i++];
    m_partial |= std::uint64_t{b & 0x7Fu} << (7 * m_partialBytes);
    ++m_partialBytes;
    if ((b & kLastGroupBit) != 0) {
      const std::uint64_t whole = m_partial;
      m_partial = 0;
      m_partialBytes = 0;
      if (whole > UINT32_MAX) {
        return Take::kBad;
      }
      value = static_cast<std::uint32_t>(whole);
      return Take::kDone;
    }
    if (m_partialBytes == kMaxVarUIntBytes) {
      return Take::kBad;
    }
  }
  return Take::kMore;
}

ScriptProgramLoader::Take ScriptProgramLoader::TakeWord(std::span<const std::uint8_t> bytes, std::size_t& i,
                                                        std::uint32_t& value) {
  // The highest byte comes first, and bytes of an unfinished word stay in m_partial for the next
  // call.
  while (i < bytes.size()) {
    m_partial = m_partial << 8 | bytes[i++];
    if (++m_partialBytes == 4) {
      value = static_cast<std::uint32_t>(m_partial);
      m_partial = 0;
      m_partialBytes = 0;
      return Take::kDone;
    }
  }
  return Take::kMore;
}

ScriptErrorCode ScriptProgramLoader::ReadHeaderField(std::uint32_t value) {
  m_header[m_field++] = value;
  if (m_field < kHeaderFields) {
    return ScriptErrorCode::kNone;
  }
  // The counts are checked before the arrays are shaped by them.
  const ScriptErrorCode error = CheckHeader();
  if (IsError(error)) {
    return error;
  }
  if (!PrepareArrays()) {
    return ScriptErrorCode::kNoResources;
  }
  m_literalBytesLeft = m_header[kLiteralTotal];
  m_stage = Stage::kDeclarations;
  m_field = 0;
  m_item = 0;
  return ScriptErrorCode::kNone;
}

// Each count is held to what a program can use; a literal needs at least
// its length byte, so there cannot be more literals than that allows.
ScriptErrorCode ScriptProgramLoader::CheckHeader() {
  // Functions cannot outnumber declarations, because a table entry is made only for a function
  // declaration. The code page is checked here, before any literal is decoded with it.
  if (m_header[kDeclarationCount] > kMaxDeclarations || m_header[kFunctionCount] > kMaxFunctions ||
      m_header[kCodeCount] > kMaxCodeWords || m_header[kLiteralCount] > kMaxLiterals ||
      m_header[kLiteralTotal] > kMaxLiteralBytes || m_header[kFunctionCount] > m_header[kDeclarationCount] ||
      !IsScriptCodePageAvailable(static_cast<std::int32_t>(m_header[kCodePage]))) {
    return ScriptErrorCode::kCorruptData;
  }
  return ScriptErrorCode::kNone;
}

// The arrays take the page size their counts call for; their pages come
// one by one as items arrive.
bool ScriptProgramLoader::PrepareArrays() {
  Shape(m_program.m_declarations, m_header[kDeclarationCount]);
  Shape(m_program.m_functions, m_header[kFunctionCount]);
  Shape(m_program.m_code, m_header[kCodeCount]);
  return true;
}

ScriptErrorCode ScriptProgramLoader::ReadDeclarationField(std::uint32_t value) {
  m_record[m_field++] = value;
  if (m_field < kDeclarationFields) {
    return ScriptErrorCode::kNone;
  }
  m_field = 0;
  // The indexes are stored unchecked, since the functions and literals they refer to come later in
  // the stream.
  const ScriptDeclaration record{m_record[0], m_record[1], m_record[2], m_record[3]};
  if (m_program.m_declarations.Append(record) == TypedPagedArray<ScriptDeclaration>::kNoIndex) {
    return ScriptErrorCode::kNoResources;
  }
  ++m_item;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptProgramLoader::ReadFunctionField(std::uint32_t value) {
  m_record[m_field++] = value;
  if (m_field < kFunctionFields) {
    return ScriptErrorCode::kNone;
  }
  m_field = 0;
  // The second stored field is a length, not an end: 10 and 5 become the range 10 to 15. The sum
  // is taken in 64 bits so that it cannot wrap round and pass the check.
  const std::uint64_t end = std::uint64_t{m_record[0]} + m_record[1];
  if (end > m_header[kCodeCount]) {
    return ScriptErrorCode::kCorruptData;
  }
  const ScriptFunctionRange range{m_record[0], static_cast<std::uint32_t>(end)};
  if (m_program.m_functions.Append(range) == TypedPagedArray<ScriptFunctionRange>::kNoIndex) {
    return ScriptErrorCode::kNoResources;
  }
  ++m_item;
  return ScriptErrorCode::kNone;
}

// Whole words are taken four bytes at a time; a word split between pieces
// goes through the partial number.
ScriptErrorCode ScriptProgramLoader::ReadCode(std::span<const std::uint8_t> bytes, std::size_t& i) {
  TypedPagedArray<std::uint32_t>& code = m_program.m_code;
  const std::uint32_t count = m_header[kCodeCount];
  while (m_item < count && i < bytes.size()) {
    std::uint32_t word = 0;
    // The short way is barred while a word is half read, or its remaining bytes would be taken as
    // the start of a new one. From a piece of 6 bytes, one word is taken here and 2 bytes wait in
    // the partial.
    if (m_partialBytes == 0 && bytes.size() - i >= 4) {
      word = std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 | std::uint32_t{bytes[i + 2]} << 8 |
             bytes[i + 3];
      i += 4;
    } else if (TakeWord(bytes, i, word) != Take::kDone) {
      break;
    }
    if (code.Append(word) == TypedPagedArray<std::uint32_t>::kNoIndex) {
      return ScriptErrorCode::kNoResources;
    }
    ++m_item;
  }
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptProgramLoader::ReadLiteralLength(std::uint32_t length) {
  // Checked before any buffer is sized by the length; the budget itself shrinks only in
  // StoreLiteral.
  if (length > m_literalBytesLeft) {
    return ScriptErrorCode::kCorruptData;
  }
  m_literalLength = length;
  m_literalFilled = 0;
  // An empty literal is stored at once, because waiting in kLiteralBytes would need a further byte
  // of input, which a last literal does not have.
  if (length == 0) {
    return StoreLiteral({});
  }
  m_stage = Stage::kLiteralBytes;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptProgramLoader::ReadLiteralBytes(std::span<const std::uint8_t> bytes, std::size_t& i) {
  const std::uint32_t wanted = m_literalLength - m_literalFilled;
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(wanted, bytes.size() - i));
  if (m_literalFilled == 0 && n == m_literalLength) {
    // The whole literal is in this piece: no copy.
    const std::span<const std::uint8_t> whole = bytes.subspan(i, n);
    i += n;
    return StoreLiteral(whole);
  }
  const std::uint32_t needed = m_literalFilled + n;
  // The buffer grows with the bytes that arrived, not with the length announced. For a literal of
  // 1000 bytes, a first 300 take 64 up to 512; the rest then takes 1000, as 512 is over half the
  // length. Doubling therefore never passes the length or overflows.
  if (needed > m_literalCapacity) {
    std::uint32_t capacity = std::max(m_literalCapacity, kFirstLiteralCapacity);
    while (capacity < needed) {
      capacity = capacity > m_literalLength / 2 ? m_literalLength : capacity * 2;
    }
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[capacity]);
    if (grown == nullptr) {
      return ScriptErrorCode::kNoResources;
    }
    if (m_literalFilled > 0) {
      std::memcpy(grown.get(), m_literalBuffer.get(), m_literalFilled);
    }
    m_literalBuffer = std::move(grown);
    m_literalCapacity = capacity;
  }
  std::memcpy(m_literalBuffer.get() + m_literalFilled, bytes.data() + i, n);
  i += n;
  m_literalFilled += n;
  if (m_literalFilled < m_literalLength) {
    return ScriptErrorCode::kNone;
  }
  return StoreLiteral({m_literalBuffer.get(), m_literalLength});
}

ScriptErrorCode ScriptProgramLoader::StoreLiteral(std::span<const std::uint8_t> bytes) {
  StringSlice text;
  // Decoded before a slot is taken, so a bad literal adds none. Equal literals are not merged,
  // which keeps the indexes used by declarations valid.
  if (!DecodeScriptLiteral(bytes, static_cast<std::int32_t>(m_header[kCodePage]), text)) {
    return ScriptErrorCode::kCorruptData;
  }
  StringSlice* slot = m_program.m_literals.AppendSlot();
  if (slot == nullptr) {
    return ScriptErrorCode::kNoResources;
  }
  *slot = std::move(text);
  // Counts stored bytes, not decoded characters, to match the header's total.
  m_literalBytesLeft -= bytes.size();
  ++m_item;
  m_stage = Stage::kLiteralLength;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptProgramLoader::Finish() {
  m_literalBuffer.reset();
  m_literalCapacity = 0;
  // The literal lengths must add up to exactly the header's total: 4 and 5 against a total of 10
  // is corrupt. Validation waits until here because it needs the whole program.
  if (m_literalBytesLeft != 0 || !ValidateScriptProgram(m_program)) {
    return ScriptErrorCode::kCorruptData;
  }
  m_stage = Stage::kComplete;
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio
