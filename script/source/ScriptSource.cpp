#include "script/source/ScriptSource.h"

#include <algorithm>
#include <limits>

#include "core/encoding/CharacterTables.h"

namespace nubrio {

namespace {

constexpr char16_t kZeroWidthNonJoiner = 0x200C;

// Text may break before these, so a limited scan never runs over them. The
// first test passes most text (Latin, Greek, Cyrillic, ...) at one compare.
bool StopsLimitedScan(char16_t c) { return c >= 0x1100 && (c == kZeroWidthNonJoiner || IsCjkChar(c)); }

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

ScriptSource::ScriptSource(const TableLexerDescriptor& lexer) { m_lexer.Init(lexer); }

void ScriptSource::SetSource(TextBlockProvider* provider, std::uint32_t parameter) {
  DropBlock();
  ClearPieces();
  TextBlockCache::SetSource(provider, parameter);
  Rewind(0);
}

void ScriptSource::Rewind(std::uint32_t position) {
  DropBlock();
  m_defaultPosition = position;
  m_previousChar = 0;
  m_lexer.Reset();
}

std::uint32_t ScriptSource::GetPosition() {
  return m_block != nullptr ? PositionOf(*m_block, m_readIndex) : m_defaultPosition;
}

char16_t ScriptSource::PeekChar() {
  char16_t c = 0;
  return CurrentChar(c) ? c : 0;
}

bool ScriptSource::CurrentChar(char16_t& c) {
  for (;;) {
    if (m_block == nullptr && Refill() != RefillResult::kLoaded) {
      return false;
    }
    if (m_readIndex < m_blockText.Length()) {
      c = m_blockText[m_readIndex];
      return true;
    }
    DropBlock();
  }
}

std::size_t ScriptSource::ScanBudget(std::size_t remaining, bool tokenStarted) const {
  const std::u16string_view text = m_blockText.View();
  // How far the block holds no stopping character is kept, so that each
  // character is looked at once however many scans pass it; it is looked
  // for only as far as this scan may reach, as a block freshly loaded for a
  // few characters (a place's text, a restart) would otherwise be searched
  // to its end.
  if (m_nextStop == kStopUnknown || m_nextStop < m_readIndex) {
    m_nextStop = m_readIndex;
    m_nextStopFound = false;
  }
  const std::size_t reach = std::min<std::size_t>(text.size(), std::size_t{m_readIndex} + remaining);
  if (!m_nextStopFound) {
    std::size_t at = m_nextStop;
    while (at < reach && !StopsLimitedScan(text[at])) {
      ++at;
    }
    m_nextStopFound = at < reach;
    m_nextStop = static_cast<std::uint32_t>(at);
  }
  std::size_t budget = std::min<std::size_t>(remaining, m_nextStop - m_readIndex);
  // A run that starts with a breaking character is that character alone;
  // reaching the block's end leaves the rest of the budget for the next.
  if (m_readIndex + budget >= text.size()) {
    return remaining;
  }
  return budget == 0 && !tokenStarted ? 1 : budget;
}

ReadTextResult ScriptSource::ReadText(std::int32_t& token, std::int32_t maximum) {
  ClearPieces();
  m_lastToken = -1;
  token = -1;
  m_lexer.Reset();
  if (m_block == nullptr) {
    const RefillResult loaded = Refill();
    if (loaded != RefillResult::kLoaded) {
      return loaded == RefillResult::kNoMemory ? ReadTextResult::kNoMemory : ReadTextResult::kEndOfText;
    }
  }
  const bool limited = maximum != kNoMaximum;
  std::size_t remaining = limited ? static_cast<std::size_t>(std::max(maximum, 1))
                                  : std::numeric_limits<std::size_t>::max();
  bool started = false;
  std::int32_t scanned = -1;
  for (;;) {
    const std::u16string_view text = m_blockText.View();
    const std::size_t from = m_readIndex;
    std::size_t position = from;
    std::size_t budget = limited ? ScanBudget(remaining, started) : remaining;
    const std::size_t budgetBefore = budget;
    const TableLexer::ScanResult result = m_lexer.Scan(text, position, budget, scanned);
    if (limited) {
      remaining -= budgetBefore - budget;
    }
    // No token starts with this character: the lexer consumed nothing, and
    // the reader steps over it or it would stop here for ever.
    if (result == TableLexer::ScanResult::Ended && scanned < 0 && !started && position == from &&
        position < text.size()) {
      ++position;
    }
    if (!StorePiece(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(position - from))) {
      m_lexer.Reset();
      return ReadTextResult::kNoMemory;
    }
    started = started || position > from;
    m_readIndex = static_cast<std::uint32_t>(position);
    if (result == TableLexer::ScanResult::Ended) {
      if (m_readIndex >= text.size()) {
        DropBlock();
      }
      break;
    }
    DropBlock();
    const RefillResult loaded = Refill();
    if (loaded == RefillResult::kNoMemory) {
      m_lexer.Reset();
      return ReadTextResult::kNoMemory;
    }
    if (loaded == RefillResult::kEnd) {
      break;  // the token is what the lexer's state accepts
    }
  }
  m_lexer.Reset();
  if (m_pieceCount > 0) {
    const StringSlice& last = m_pieces.Get(m_pieceCount - 1);
    m_previousChar = last[last.Length() - 1];
  }
  token = scanned;
  m_lastToken = scanned;
  return scanned >= 0 ? ReadTextResult::kToken : ReadTextResult::kNoToken;
}

bool ScriptSource::GetTokenCode(std::int32_t row, std::uint32_t& code, bool& isValueKind) {
  code = 0;
  isValueKind = false;
  const std::span<const LexerTokenRow> rows = m_lexer.Tokens();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
    return false;
  }
  const LexerTokenRow& entry = rows[static_cast<std::size_t>(row)];
  const std::int16_t kind = static_cast<std::int16_t>(entry.kind & ~kLexerTokenSwitchesMode);
  if (kind != kTokenKind && kind != kValueTokenKind) {
    return false;
  }
  if ((entry.kind & kLexerTokenSwitchesMode) != 0) {
    m_lexer.SetState(entry.nextMode);
  }
  code = entry.code;
  isValueKind = kind == kValueTokenKind;
  return true;
}

bool ScriptSource::SkipToTagBoundary() {
  char16_t c = 0;
  if (!CurrentChar(c)) {
    return false;
  }
  if (c == u'<' || m_previousChar == u'>') {
    return true;
  }
  bool sawSpace = false;
  std::uint32_t spacePosition = 0;
  while (CurrentChar(c)) {
    if (c == u'<') {
      if (sawSpace) {
        Rewind(spacePosition);
      }
      return true;
    }
    if (!sawSpace && IsWhiteSpace(c)) {
      sawSpace = true;
      spacePosition = GetPosition();
    }
    ++m_readIndex;
    m_previousChar = c;
    if (c == u'>') {
      return true;
    }
  }
  return false;
}

std::uint32_t ScriptSource::GetBufferedLength() const {
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i < m_pieceCount; ++i) {
    total += m_pieces.Get(i).Length();
  }
  return total;
}

bool ScriptSource::JoinPieces(StringSlice& out) const {
  if (m_pieceCount == 1 && out.IsEmpty()) {
    out = m_pieces.Get(0);
    return true;
  }
  if (!out.Reserve(out.Length() + GetBufferedLength())) {
    return false;
  }
  for (std::uint32_t i = 0; i < m_pieceCount; ++i) {
    if (!out.Append(m_pieces.Get(i))) {
      return false;
    }
  }
  return true;
}

void ScriptSource::ClearPieces() { DropLastPieces(m_pieceCount); }

void ScriptSource::DropLastPieces(std::uint32_t n) {
  n = std::min(n, m_pieceCount);
  for (std::uint32_t i = m_pieceCount - n; i < m_pieceCount; ++i) {
    m_pieces.At(i).Release();
  }
  m_pieceCount -= n;
}

bool ScriptSource::StorePiece(std::uint32_t from, std::uint32_t n) {
  if (n == 0) {
    return true;
  }
  if (!m_pieces.Reserve(m_pieceCount + 1)) {
    return false;
  }
  m_pieces.At(m_pieceCount).AssignRange(m_blockText, from, n);
  ++m_pieceCount;
  return true;
}

// When the cache runs out of memory while pieces hold older blocks, the
// pieces are copied into one string so that those blocks can go, and the
// cache is asked again.
ScriptSource::RefillResult ScriptSource::Refill() {
  TextBlock* block = nullptr;
  std::uint32_t index = 0;
  if (!FindBlock(m_defaultPosition, block, index)) {
    if (!LastFindRanOutOfMemory()) {
      return RefillResult::kEnd;
    }
    if (m_pieceCount == 0) {
      return RefillResult::kNoMemory;
    }
    if (!JoinIntoFirstPiece()) {
      return RefillResult::kNoMemory;
    }
    ReleaseUnused(nullptr);
    if (!FindBlock(m_defaultPosition, block, index)) {
      return LastFindRanOutOfMemory() ? RefillResult::kNoMemory : RefillResult::kEnd;
    }
  }
  m_block = block;
  m_blockText = block->text;
  m_readIndex = index;
  m_nextStop = kStopUnknown;
  m_defaultPosition = block->End();
  return RefillResult::kLoaded;
}

bool ScriptSource::JoinIntoFirstPiece() {
  StringSlice joined;
  if (m_pieceCount == 0) {
    return true;
  }
  if (!JoinPieces(joined) || !joined.MakeUnique()) {
    return false;
  }
  ClearPieces();
  m_pieces.At(0) = std::move(joined);
  m_pieceCount = 1;
  return true;
}

void ScriptSource::DropBlock() {
  m_block = nullptr;
  m_blockText.Release();
  m_readIndex = 0;
  m_nextStop = kStopUnknown;
}

}  // namespace nubrio
