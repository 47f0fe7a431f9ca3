#include "script/search/MarkupTextSearcher.h"

#include <new>

#include "core/encoding/CharacterTables.h"
#include "core/keywords/MarkupName.h"
#include "script/search/MarkupSearchLexer.h"

namespace nubrio {

namespace {

// The progress is asked before the first token and then every so many.
constexpr std::uint32_t kTokensBetweenProgress = 200;
// How far back a window start looks for a tag boundary.
constexpr std::uint32_t kAlignReach = 4096;

// Tags a reader sees as a break between words, as white space: a table's
// cells and rows, a block and a line break. The others (type styles, links,
// spans, pictures) may stand inside a word.
bool SeparatesWords(MarkupName name) {
  switch (name) {
    case MarkupName::Br:
    case MarkupName::P:
    case MarkupName::Div:
    case MarkupName::H1:
    case MarkupName::H2:
    case MarkupName::H3:
    case MarkupName::H4:
    case MarkupName::H5:
    case MarkupName::H6:
    case MarkupName::Blockquote:
    case MarkupName::Center:
    case MarkupName::Hr:
    case MarkupName::Ul:
    case MarkupName::Ol:
    case MarkupName::Li:
    case MarkupName::Dl:
    case MarkupName::Dt:
    case MarkupName::Dd:
    case MarkupName::Table:
    case MarkupName::Thead:
    case MarkupName::Tbody:
    case MarkupName::Tfoot:
    case MarkupName::Tr:
    case MarkupName::Td:
    case MarkupName::Th:
    case MarkupName::Title:
    case MarkupName::Head:
    case MarkupName::Body:
    case MarkupName::Html:
    case MarkupName::VrpPagebreak:
      return true;
    default:
      return false;
  }
}

// The name of a tag's text ("<td class=x>", "</TD>", "<br/>").
std::u16string_view TagName(std::u16string_view tag) {
  std::size_t begin = 1;
  if (begin < tag.size() && tag[begin] == u'/') {
    ++begin;
  }
  std::size_t end = begin;
  while (end < tag.size() && tag[end] != u'>' && tag[end] != u'/' && GetCharClass(tag[end]) != CharClass::kSpace) {
    ++end;
  }
  return tag.substr(begin, end - begin);
}

}  // namespace

MarkupTextSearcher::MarkupTextSearcher() : m_source(GetMarkupSearchDescriptor()) {}

void MarkupTextSearcher::SetSource(TextStream& stream) {
  m_source.SetSource(nullptr, 0);
  m_provider.reset(new (std::nothrow) StreamTextBlockProvider(stream));
  m_source.SetSource(m_provider.get(), 0);
}

bool MarkupTextSearcher::CharAt(std::uint32_t position, char16_t& c) {
  TextBlock* block = nullptr;
  std::uint32_t index = 0;
  if (!m_source.FindBlock(position, block, index) || index >= block->text.Length()) {
    return false;
  }
  c = block->text[index];
  return true;
}

std::uint32_t MarkupTextSearcher::AlignWindowStart(std::uint32_t position) {
  const std::uint32_t limit = position > kAlignReach ? position - kAlignReach : 0;
  for (std::uint32_t at = position; at > limit; --at) {
    char16_t c = 0;
    if (!CharAt(at, c)) {
      continue;
    }
    if (c == u'<') {
      return at;
    }
    if (c == u'>') {
      return at + 1;
    }
  }
  return limit;
}

// A word may start after a separator, a tag or a reference.
bool MarkupTextSearcher::StartsWord(std::uint32_t position) {
  char16_t c = 0;
  return position == 0 || !CharAt(position - 1, c) || SearchMatcher::IsSeparator(c) || c == u'>' || c == u';';
}

// A run of text is matched character by character. Where its characters do
// not count one position each, it is read again a character at a time so
// that each has its own position.
MarkupTextSearcher::TokenResult MarkupTextSearcher::FeedText(std::uint32_t start, std::uint32_t end) {
  m_text.Release();
  if (!m_source.JoinPieces(m_text)) {
    return TokenResult::kFailed;
  }
  const std::u16string_view text = m_text.View();
  if (end - start == text.size()) {
    for (std::uint32_t i = 0; i < text.size(); ++i) {
      if (m_matcher.FeedChar(text[i], start + i, start + i + 1)) {
        return TokenResult::kMatch;
      }
    }
    return TokenResult::kGoOn;
  }
  m_source.Rewind(start);
  for (std::uint32_t at = start; at < end;) {
    std::int32_t row = -1;
    const ReadTextResult read = m_source.ReadText(row, 1);
    const std::uint32_t after = m_source.GetPosition();
    if (read == ReadTextResult::kNoMemory || read == ReadTextResult::kEndOfText || after <= at) {
      return read == ReadTextResult::kNoMemory ? TokenResult::kFailed : TokenResult::kEnd;
    }
    m_text.Release();
    if (!m_source.JoinPieces(m_text)) {
      return TokenResult::kFailed;
    }
    for (char16_t c : m_text.View()) {
      if (m_matcher.FeedChar(c, at, after)) {
        return TokenResult::kMatch;
      }
    }
    at = after;
  }
  return TokenResult::kGoOn;
}

// White space, and the tags that separate words as it does, read as one
// blank however many follow one another.
MarkupTextSearcher::TokenResult MarkupTextSearcher::FeedBlank(std::uint32_t start, std::uint32_t end) {
  if (m_blankFed) {
    return TokenResult::kGoOn;
  }
  m_blankFed = true;
  return m_matcher.FeedChar(u' ', start, end) ? TokenResult::kMatch : TokenResult::kGoOn;
}

MarkupTextSearcher::TokenResult MarkupTextSearcher::ReadTag(std::uint32_t start, std::uint32_t end) {
  m_text.Release();
  if (!m_source.JoinPieces(m_text)) {
    return TokenResult::kFailed;
  }
  return SeparatesWords(LookupMarkupName(TagName(m_text.View()))) ? FeedBlank(start, end) : TokenResult::kGoOn;
}

MarkupTextSearcher::TokenResult MarkupTextSearcher::ReadToken(std::uint32_t end) {
  const std::uint32_t start = m_source.GetPosition();
  if (start >= end) {
    return TokenResult::kEnd;
  }
  std::int32_t row = -1;
  const ReadTextResult read = m_source.ReadText(row, ScriptSource::kNoMaximum);
  if (read == ReadTextResult::kEndOfText) {
    return TokenResult::kEnd;
  }
  if (read == ReadTextResult::kNoMemory) {
    return TokenResult::kFailed;
  }
  std::uint32_t code = 0;
  bool valueKind = false;
  if (read == ReadTextResult::kNoToken) {
    return TokenResult::kGoOn;
  }
  const std::uint32_t after = m_source.GetPosition();
  if (!m_source.GetTokenCode(row, code, valueKind)) {
    // A tag, control characters.
    return static_cast<MarkupSearchToken>(row) == MarkupSearchToken::Tag ? ReadTag(start, after) : TokenResult::kGoOn;
  }
  if (static_cast<MarkupSearchToken>(row) != MarkupSearchToken::Space) {
    m_blankFed = false;
  }
  switch (static_cast<MarkupSearchToken>(row)) {
    case MarkupSearchToken::Space:
      return FeedBlank(start, after);
    case MarkupSearchToken::Reference: {
      m_text.Release();
      if (m_source.ReadCharacterReference(m_text, false) != EntityDecodeResult::kAppended) {
        return TokenResult::kGoOn;
      }
      // A lone blank a reference stands for separates words.
      if (m_text.Length() == 1 && GetCharClass(m_text[0]) == CharClass::kSpace && m_matcher.IsWordMode()) {
        return m_matcher.EndWord() ? TokenResult::kMatch : TokenResult::kGoOn;
      }
      for (char16_t c : m_text.View()) {
        if (m_matcher.FeedChar(c, start, after)) {
          return TokenResult::kMatch;
        }
      }
      return TokenResult::kGoOn;
    }
    default:
      return FeedText(start, after);
  }
}

bool MarkupTextSearcher::Search(const StringSlice& pattern, std::uint32_t start, std::uint32_t end,
                                SearchMatch& match, bool foldCase, bool wholeWord, bool& cancelled) {
  cancelled = false;
  if (m_provider == nullptr || !m_matcher.Prepare(pattern.View(), foldCase, wholeWord)) {
    return false;
  }
  if (wholeWord && !StartsWord(start)) {
    m_matcher.SkipWord();
  }
  m_blankFed = false;
  m_source.Rewind(start);
  TokenResult result = TokenResult::kGoOn;
  for (std::uint32_t tokens = 0; result == TokenResult::kGoOn; ++tokens) {
    if (tokens % kTokensBetweenProgress == 0 && !AskProgress(m_source.GetPosition(), start)) {
      cancelled = true;
      return false;
    }
    result = ReadToken(end);
  }
  if (result == TokenResult::kEnd && wholeWord && m_matcher.EndWord()) {
    result = TokenResult::kMatch;
  }
  if (result != TokenResult::kMatch) {
    return false;
  }
  match = {m_matcher.MatchStart(), m_matcher.MatchEnd()};
  return true;
}

}  // namespace nubrio
