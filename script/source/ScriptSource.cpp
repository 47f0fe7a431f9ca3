/*
 * Reads tokens from text that arrives in blocks. Refill fetches the block at m_defaultPosition and
 * moves that position to the block's end; ReadText runs the lexer over it and goes on into further
 * blocks until the token is decided. The token is held as stored pieces plus one open range of the
 * current block, and DropBlock stores that range before it lets the block go. After ReadText a
 * caller asks GetTokenCode, which may switch the lexer's mode for the next token.
 */
#include "script/source/ScriptSource.h"

#include <algorithm>
#include <limits>

#include "core/encoding/CharacterTables.h"

namespace nubrio {

namespace {

constexpr char16_t kZeroWidthNonJoiner = 0x200C;

// Text may break before these, so a limited scan never runs over them. The
// first test passes most text (Latin, Greek, Cyrillic, ...) at one compare.
struct StopsLimitedScan {
  bool operator()(char16_t c) const { return c >= 0x1100 && (c == kZeroWidthNonJoiner || IsCjkChar(c)); }
};

struct NeverStops {
  bool operator()(char16_t /*c*/) const { return false; }
};

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

ScriptSource::ScriptSource(const TableLexerDescriptor& lexer) { m_lexer.Init(lexer); }

void ScriptSource::SetSource(TextBlockProvider* provider, std::uint32_t parameter) {
  // The old block and pieces are let go before the cache gets its new provider.
  DropBlock();
  ClearPieces();
  TextBlockCache::SetSource(provider, parameter);
  Rewind(0);
}

void ScriptSource::Rewind(std::uint32_t position) {
  DropBlock();
  m_defaultPosition = position;
  // DropBlock has just set this to the old default position, so it is set again here; GetPosition
  // then answers position without loading a block. The pieces of the last token survive a rewind.
  m_countedBase = position;
  m_previousChar = 0;
  m_lexer.Reset();
}

std::uint32_t ScriptSource::MappedPosition() {
  return m_block != nullptr ? PositionOf(*m_block, m_readIndex) : m_defaultPosition;
}

// The same sums as the cache's PositionOf, taken where no clamp applies.
void ScriptSource::CountPositions() {
  m_countedBase = 0;
  // With an end of 0 no read index lies below it, so GetPosition goes through MappedPosition for
  // blocks that fail the test below.
  m_countedEnd = 0;
  const std::uint32_t length = m_blockText.Length();
  const TextBlock& block = *m_block;
  if (!block.counted || block.offset > length || block.End() < block.countedStart) {
    return;
  }
  // With a length of 12, an offset of 2, a counted start of 100 and an End of 108 this is min(10,
  // 8) + 1 = 9: indexes 0 to 8 give positions 100 to 108, and later ones are mapped.
  const std::uint64_t end = std::min<std::uint64_t>(length - block.offset, block.End() - block.countedStart) + 1;
  m_countedBase = block.countedStart;
  m_countedEnd = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::numeric_limits<std::uint32_t>::max()));
}

// Running out of memory also gives 0, the same as the end of the text.
char16_t ScriptSource::PeekNextBlock() {
  char16_t c = 0;
  return CurrentChar(c) ? c : 0;
}

bool ScriptSource::CurrentChar(char16_t& c) {
  // Loops because a loaded block may have nothing left to read. Dropping it leads to the next one,
  // as Refill has already moved the default position on.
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
  // A maximum of 0 counts as 1, so that a limited read can still move forward.
  std::size_t remaining = limited ? static_cast<std::size_t>(std::max(maximum, 1))
                                  : std::numeric_limits<std::size_t>::max();
  bool started = false;
  std::int32_t scanned = -1;
  for (;;) {
    // The slot the open piece goes to when its block goes.
    if (m_pieces.Allocated() <= m_storedCount && !m_pieces.Reserve(m_storedCount + 1)) {
      m_lexer.Reset();
      return ReadTextResult::kNoMemory;
    }
    const std::u16string_view text = m_blockText.View();
    const std::size_t from = m_readIndex;
    std::size_t position = from;
    // A run that starts with a breaking character is that character alone.
    const TableLexer::ScanResult result =
        limited ? m_lexer.ScanToBreak(text, position, remaining, scanned, StopsLimitedScan{}, !started)
                : m_lexer.ScanToBreak(text, position, remaining, scanned, NeverStops{}, false);
    // No token starts with this character: the lexer consumed nothing, and
    // the reader steps over it or it would stop here for ever.
    if (result == TableLexer::ScanResult::Ended && scanned < 0 && !started && position == from &&
        position < text.size()) {
      ++position;
    }
    // The range must be set before any DropBlock below, which turns it into a stored piece.
    m_openFrom = static_cast<std::uint32_t>(from);
    m_openLength = static_cast<std::uint32_t>(position - from);
    if (position > from) {
      started = true;
      m_previousChar = text[position - 1];
    }
    m_readIndex = static_cast<std::uint32_t>(position);
    if (result == TableLexer::ScanResult::Ended) {
      // A block read to its end goes at once, so the next ReadText starts with a refill and not
      // with an empty scan.
      if (m_readIndex >= text.size()) {
        DropBlock();
      }
      break;
    }
    // The token is still undecided. The lexer is not reset here, so its state carries over and a
    // word split between two blocks is read as one token.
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
  // The switch flag shares the field with the kind and is masked out before the compare. Rows of
  // other kinds return before the mode switch, even with the flag set.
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
        // The white space may lie in a block already dropped, so going back needs a rewind and not
        // just a smaller index. From the start of "foo bar<b>" the read point ends at 3, before "
        // bar".
        Rewind(spacePosition);
      }
      return true;
    }
    if (!sawSpace && IsWhiteSpace(c)) {
      sawSpace = true;
      spacePosition = GetPosition();
    }
    ++m_readIndex;
    // Kept so that a second call just after ">" returns at once without moving.
    m_previousChar = c;
    if (c == u'>') {
      return true;
    }
  }
  return false;
}

std::uint32_t ScriptSource::GetBufferedLength() const {
  std::uint32_t total = m_openLength;
  for (std::uint32_t i = 0; i < m_storedCount; ++i) {
    total += m_pieces.Get(i).Length();
  }
  return total;
}

bool ScriptSource::JoinPieces(StringSlice& out) const {
  // JoinPieces and TakeStoredPieces call each other but cannot loop: this way is taken only for
  // exactly one piece, the way back only for any other count. A single piece is shared, not
  // copied.
  if (GetPieceCount() == 1 && out.IsEmpty()) {
    return TakePieces(out);
  }
  if (!out.Reserve(out.Length() + GetBufferedLength())) {
    return false;
  }
  for (std::uint32_t i = 0; i < m_storedCount; ++i) {
    if (!out.Append(m_pieces.Get(i))) {
      return false;
    }
  }
  return m_openLength == 0 || out.AppendRange(m_blockText, m_openFrom, m_openLength);
}

bool ScriptSource::TakeStoredPieces(StringSlice& out) const {
  if (GetPieceCount() != 1) {
    out.Release();
    return JoinPieces(out);
  }
  if (m_openLength != 0) {
    out.AssignRange(m_blockText, m_openFrom, m_openLength);
  } else {
    out = m_pieces.Get(0);
  }
  return true;
}

void ScriptSource::ClearPieces() {
  m_openLength = 0;
  if (m_storedCount != 0) {
    DropStoredPieces(m_storedCount);
  }
}

void ScriptSource::DropLastPieces(std::uint32_t n) {
  // The open piece is the last one and goes first. With three stored and one open, n = 2 leaves
  // two stored; a larger n than there are pieces drops them all.
  if (n != 0 && m_openLength != 0) {
    m_openLength = 0;
    --n;
  }
  DropStoredPieces(std::min(n, m_storedCount));
}

void ScriptSource::DropStoredPieces(std::uint32_t n) {
  // n must not exceed m_storedCount, or the start index wraps. Releasing each string gives up its
  // share of a block's text.
  for (std::uint32_t i = m_storedCount - n; i < m_storedCount; ++i) {
    m_pieces.At(i).Release();
  }
  m_storedCount -= n;
}

void ScriptSource::StoreOpenPiece() {
  if (m_openLength == 0) {
    return;
  }
  // m_blockText must still hold the block here, so this has to run before the block is released.
  m_pieces.At(m_storedCount).AssignRange(m_blockText, m_openFrom, m_openLength);
  ++m_storedCount;
  m_openLength = 0;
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
    if (GetPieceCount() == 0) {
      return RefillResult::kNoMemory;
    }
    if (!JoinIntoFirstPiece()) {
      return RefillResult::kNoMemory;
    }
    // Only after the join do the pieces stop sharing the old blocks, so releasing any earlier
    // would free less.
    ReleaseUnused(nullptr);
    if (!FindBlock(m_defaultPosition, block, index)) {
      return LastFindRanOutOfMemory() ? RefillResult::kNoMemory : RefillResult::kEnd;
    }
  }
  m_block = block;
  m_blockText = block->text;
  m_readIndex = index;
  m_defaultPosition = block->End();
  // Reads m_block and m_blockText, so both must be set first.
  CountPositions();
  return RefillResult::kLoaded;
}

bool ScriptSource::JoinIntoFirstPiece() {
  StringSlice joined;
  if (GetPieceCount() == 0) {
    return true;
  }
  // A single piece joins by sharing its block's text; MakeUnique gives it characters of its own,
  // without which the block could not go.
  if (!JoinPieces(joined) || !joined.MakeUnique()) {
    return false;
  }
  ClearPieces();
  m_pieces.At(0) = std::move(joined);
  m_storedCount = 1;
  return true;
}

void ScriptSource::DropBlock() {
  StoreOpenPiece();
  m_block = nullptr;
  m_blockText.Release();
  m_readIndex = 0;
  // Without a block the read index is 0 and the end 1, so GetPosition gives the place where the
  // next block will start.
  m_countedBase = m_defaultPosition;
  m_countedEnd = 1;
}

}  // namespace nubrio
