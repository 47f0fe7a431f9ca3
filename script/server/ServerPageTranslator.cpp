/*
 * Walks a page token by token and builds the script that writes it. Fill hands each block to
 * TakeBlock and each literal to TakeLiteral, and both send script text through Emit. Emit gathers
 * it in m_piece, which FlushPiece moves to m_output once it is long enough and once more at the
 * end of the page. The script names a literal by its index in m_literals, so the two arrays belong
 * together.
 */
#include "script/server/ServerPageTranslator.h"

#include "core/text/TextString.h"
#include "script/server/ServerPageLexer.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kWriteOpen = u"Response.Write (";
constexpr std::u16string_view kWriteLiteral = u"Response.Write (__litteralstr ";
constexpr std::u16string_view kCallEnd = u");";
constexpr std::u16string_view kLineBreak = u"\r\n";
constexpr std::u16string_view kDirective = u"@Language=Javascript";
constexpr std::uint32_t kDelimiterLength = 2;
// Script pieces are handed on at about this size, so that the compiler
// reads blocks of a useful length.
constexpr std::uint32_t kPieceSize = 4096;

}  // namespace

ServerPageTranslator::ServerPageTranslator() : ScriptSource(GetServerPageDescriptor()) {}

PageTranslation ServerPageTranslator::Fill() {
  for (;;) {
    std::int32_t row = -1;
    const ReadTextResult read = ReadText(row, kNoMaximum);
    if (read == ReadTextResult::kEndOfText) {
      break;
    }
    if (read == ReadTextResult::kNoMemory) {
      return PageTranslation::kNoMemory;
    }
    // GetTokenCode is also called for its effect: it makes the mode switch the row asks for, on
    // which the next ReadText depends. The token is told by its row, not by its code.
    std::uint32_t code = 0;
    bool valueKind = false;
    // A block the text ends inside forms no token and is dropped.
    if (read == ReadTextResult::kNoToken || !GetTokenCode(row, code, valueKind)) {
      continue;
    }
    const auto token = static_cast<ServerPageToken>(row);
    if (token == ServerPageToken::Block) {
      const PageTranslation taken = TakeBlock();
      if (taken != PageTranslation::kDone) {
        return taken;
      }
    } else if (!TakeLiteral(token == ServerPageToken::Open)) {
      return PageTranslation::kNoMemory;
    }
  }
  ClearPieces();
  return FlushPiece() ? PageTranslation::kDone : PageTranslation::kNoMemory;
}

// A token shorter than cut gives an empty text, not a wrapped length. "Hi<%" with a cut of 2 gives
// "Hi".
bool ServerPageTranslator::JoinToken(std::uint32_t cut, StringSlice& text) const {
  StringSlice joined;
  if (!JoinPieces(joined)) {
    return false;
  }
  text.AssignRange(joined, 0, joined.Length() >= cut ? joined.Length() - cut : 0);
  return true;
}

PageTranslation ServerPageTranslator::TakeBlock() {
  StringSlice text;
  if (!JoinToken(kDelimiterLength, text)) {
    return PageTranslation::kNoMemory;
  }
  if (!m_directiveSeen) {
    std::u16string_view view = text.View();
    while (!view.empty() && IsBlankChar(view.front())) view.remove_prefix(1);
    while (!view.empty() && IsBlankChar(view.back())) view.remove_suffix(1);
    // Case and inner blanks count: " @Language=Javascript " passes, "@language=Javascript" ends
    // the translation.
    if (view != kDirective) {
      return PageTranslation::kNoDirective;
    }
    m_directiveSeen = true;
    // The directive writes nothing but keeps its lines.
    return EmitLineBreaks(text) ? PageTranslation::kDone : PageTranslation::kNoMemory;
  }
  std::uint32_t first = 0;
  while (first < text.Length() && IsBlankChar(text[first])) ++first;
  if (first == text.Length() || text[first] != u'=') {
    return Emit(text) ? PageTranslation::kDone : PageTranslation::kNoMemory;
  }
  // "<%= x %>" writes x: the "=" becomes a blank inside the call.
  StringSlice expression;
  // The expression started empty, so index first still finds the "=" after the appends. A block
  // text "=x" comes out as "Response.Write ( x);".
  char16_t* equals = nullptr;
  const bool ok = expression.Append(text) && expression.AppendChars(kCallEnd) &&
                  (equals = expression.GetWritable(first, 1)) != nullptr;
  if (!ok) {
    return PageTranslation::kNoMemory;
  }
  *equals = u' ';
  return Emit(kWriteOpen) && Emit(expression) ? PageTranslation::kDone : PageTranslation::kNoMemory;
}

bool ServerPageTranslator::TakeLiteral(bool endsInOpening) {
  StringSlice text;
  if (!JoinToken(endsInOpening ? kDelimiterLength : 0, text)) {
    return false;
  }
  // The count before the append is the index the literal gets, so the third one is written by
  // "Response.Write (__litteralstr 2);".
  const std::uint32_t number = m_literals.Count();
  if (m_literals.AppendCopy(text) == StringSliceArray::kNoIndex) {
    return false;
  }
  StringSlice call;
  if (!call.AppendChars(kWriteLiteral) || !call.AppendUnsigned(number, 10) || !call.AppendChars(kCallEnd) ||
      !Emit(call)) {
    return false;
  }
  return EmitLineBreaks(text);
}

bool ServerPageTranslator::EmitLineBreaks(const StringSlice& text) {
  // Only the line feed counts, so "\r\n" gives one break and a lone "\r" none.
  for (char16_t c : text.View()) {
    if (c == u'\n' && !Emit(kLineBreak)) {
      return false;
    }
  }
  return true;
}

bool ServerPageTranslator::Emit(std::u16string_view text) {
  if (!m_piece.AppendChars(text)) {
    return false;
  }
  // The length is tested after the whole text is in, so a piece may run over: 4090 units plus the
  // 16 of kWriteOpen flush as 4106. A call can lie across two pieces, so they must be read in
  // order.
  return m_piece.Length() < kPieceSize || FlushPiece();
}

bool ServerPageTranslator::FlushPiece() {
  if (m_piece.IsEmpty()) {
    return true;
  }
  if (m_output.AppendCopy(m_piece) == StringSliceArray::kNoIndex) {
    return false;
  }
  m_piece.Release();
  return true;
}

}  // namespace nubrio
