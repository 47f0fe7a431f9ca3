#pragma once

// ScriptSource: cuts document text into tokens with a table-driven lexer,
// reading the text block by block through its TextBlockCache. The script
// compiler, the server-page translator and the mark-up reader all read
// through it, each with its own lexer tables. A token that spans blocks is
// kept as several pieces, each sharing the characters of its block; callers
// join them only when they need one string. The last piece stays a range
// of the current block until the block goes, as most tokens are only read
// and need no slice of their own.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/keywords/TableLexer.h"
#include "core/text/StringSlice.h"
#include "core/text/StringSliceArray.h"
#include "core/text/TextBlockCache.h"

namespace nubrio {

enum class ReadTextResult : std::uint8_t {
  kToken = 0,     // the token index is a row of the lexer's token table
  kNoToken = 1,   // the text read (in the pieces) forms no token
  kEndOfText = 2,
  kNoMemory = 3,  // a piece could not be stored
};

class ScriptSource : public TextBlockCache {
 public:
  static constexpr std::int32_t kNoMaximum = -1;
  // Kinds of token rows that are real tokens; other kinds are skipped text.
  static constexpr std::int16_t kTokenKind = 0;
  static constexpr std::int16_t kValueTokenKind = 1;

  explicit ScriptSource(const TableLexerDescriptor& lexer);

  // Hands the provider to the block cache and rewinds to position 0.
  void SetSource(TextBlockProvider* provider, std::uint32_t parameter);
  // The next token starts at position; the current block is dropped and the
  // lexer returns to its start state (its mode stays).
  void Rewind(std::uint32_t position);
  // The source position of the read point. Inline because a reader asks
  // after nearly every token; inside a block whose positions are counted it
  // is a sum.
  [[nodiscard]] std::uint32_t GetPosition() {
    return m_readIndex < m_countedEnd ? m_countedBase + m_readIndex : MappedPosition();
  }
  // The character at the read point, 0 at the end of the text. Inline as
  // the mark-up reader looks after every word for what joins it.
  [[nodiscard]] char16_t PeekChar() {
    return m_readIndex < m_blockText.Length() ? m_blockText[m_readIndex] : PeekNextBlock();
  }

  // Reads one token into the pieces. With a maximum other than kNoMaximum
  // at most that many characters are scanned, and a scan stops before a CJK
  // character or U+200C so that such text can break between characters; a
  // token that starts with one is that character alone. At the end of the
  // text the token is the one the lexer's state accepts.
  [[nodiscard]] ReadTextResult ReadText(std::int32_t& token, std::int32_t maximum);
  // The code of a token row of kind 0 or 1, switching the lexer's mode when
  // the row asks; false for rows of skipped text.
  [[nodiscard]] bool GetTokenCode(std::int32_t row, std::uint32_t& code, bool& isValueKind);
  [[nodiscard]] std::int32_t GetLastToken() const { return m_lastToken; }

  // After a broken tag: moves the read point to the next "<" (or back to
  // the first white space before it) or past the next ">". Returns at once
  // at "<" or just after ">"; false when the text ended first.
  [[nodiscard]] bool SkipToTagBoundary();

  // The pieces of the current token.
  [[nodiscard]] std::uint32_t GetPieceCount() const { return m_storedCount + (m_openLength != 0 ? 1 : 0); }
  // Empty past the last piece.
  [[nodiscard]] std::u16string_view GetPieceText(std::uint32_t i) const {
    if (i < m_storedCount) {
      return m_pieces.Get(i).View();
    }
    return i == m_storedCount && m_openLength != 0 ? m_blockText.View().substr(m_openFrom, m_openLength)
                                                   : std::u16string_view{};
  }
  [[nodiscard]] std::uint32_t GetBufferedLength() const;
  // Appends the pieces to out; false when memory runs out.
  [[nodiscard]] bool JoinPieces(StringSlice& out) const;
  // Makes out the token's text: one piece is shared with its block, no
  // copy; several are joined into a new string. False when memory runs out.
  [[nodiscard]] bool TakePieces(StringSlice& out) const {
    if (m_storedCount == 0 && m_openLength != 0) {
      out.AssignRange(m_blockText, m_openFrom, m_openLength);
      return true;
    }
    return TakeStoredPieces(out);
  }
  void ClearPieces();
  void DropLastPieces(std::uint32_t n);

  [[nodiscard]] TableLexer& GetLexer() { return m_lexer; }

 private:
  enum class RefillResult : std::uint8_t { kLoaded, kEnd, kNoMemory };

  [[nodiscard]] RefillResult Refill();
  [[nodiscard]] char16_t PeekNextBlock();
  [[nodiscard]] bool TakeStoredPieces(StringSlice& out) const;
  [[nodiscard]] bool JoinIntoFirstPiece();
  void DropBlock();
  [[nodiscard]] std::uint32_t MappedPosition();
  // The counted positions of a freshly loaded block, or none.
  void CountPositions();
  // Moves the open piece among the stored ones; its slot was reserved when
  // the piece was opened.
  void StoreOpenPiece();
  void DropStoredPieces(std::uint32_t n);
  // The current character, loading blocks as needed; false at the end.
  [[nodiscard]] bool CurrentChar(char16_t& c);

  std::uint32_t m_defaultPosition = 0;
  TextBlock* m_block = nullptr;
  StringSlice m_blockText;  // shares the block's text, so the cache keeps it
  std::uint32_t m_readIndex = 0;
  // GetPosition below m_countedEnd: m_countedBase plus the read index.
  // Without a block, the default position at index 0.
  std::uint32_t m_countedBase = 0;
  std::uint32_t m_countedEnd = 1;
  char16_t m_previousChar = 0;  // the character before the read point, 0 when unknown
  StringSliceArray m_pieces;
  std::uint32_t m_storedCount = 0;
  // The last piece, a range of the block's text not stored yet.
  std::uint32_t m_openFrom = 0;
  std::uint32_t m_openLength = 0;
  TableLexer m_lexer;
  std::int32_t m_lastToken = -1;
};

}  // namespace nubrio
