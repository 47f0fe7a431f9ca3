/*
 * Turns plain text into the items of a small mark-up document by running a lexer from a state
 * machine. The state names the item last given: Next moves on from it, while GetLastResult and
 * GetCurrentTag can answer again without reading. The fixed opening and closing tags come from the
 * state alone; text, blanks and line breaks come from Scan. Scanner position, state, column and
 * run text belong together, so Restart and RestoreState set all four.
 */
#include "layout/markup/PlainTextReader.h"

#include <new>

#include "core/keywords/MarkupName.h"
#include "core/stream/ByteStream.h"
#include "core/text/StreamTextBlockProvider.h"
#include "layout/markup/PlainTextLexer.h"
#include "layout/markup/TagTable.h"

namespace nubrio {
namespace {

// Compared with the codes in the lexer's token list. Scan treats a code it has no case for as
// text.
enum TokenCode : std::uint32_t { kSpaces = 13, kTabs = 14, kLineBreak = 15, kText = 17 };

// A saved state is three 32-bit words, 12 bytes: position, state and column.
constexpr std::uint32_t kStateWords = 3;
// Must stay the highest value of State, as RestoreState refuses a word above it.
constexpr std::uint32_t kLastState = 9;

}  // namespace

PlainTextReader::PlainTextReader() : m_scanner(GetPlainTextDescriptor()) {}

// The scanner holds a bare pointer to the provider, so it lets go before the members are
// destroyed.
PlainTextReader::~PlainTextReader() { m_scanner.SetSource(nullptr, 0); }

void PlainTextReader::SetSource(TextStream* source, std::uint32_t parameter) {
  // Detach first: the scanner may still point at the provider that the next line frees.
  m_scanner.SetSource(nullptr, 0);
  m_ownProvider.reset();
  m_stream = source;
  m_parameter = parameter;
  if (source != nullptr) {
    m_ownProvider.reset(new (std::nothrow) StreamTextBlockProvider(*source));
  }
  // With no source, or when the allocation failed, this hands the scanner a null provider.
  m_scanner.SetSource(m_ownProvider.get(), parameter);
  m_state = State::kStart;
  m_column = 0;
}

// Reads from a provider that stays the caller's: it is not kept in m_ownProvider, so it has to
// outlive its use here. GetSource answers null from then on.
void PlainTextReader::SetProvider(TextBlockProvider* provider, std::uint32_t parameter) {
  m_scanner.SetSource(nullptr, 0);
  m_ownProvider.reset();
  m_stream = nullptr;
  m_parameter = parameter;
  m_scanner.SetSource(provider, parameter);
  m_state = State::kStart;
  m_column = 0;
}

// The scanner's position lies past the whole token. After the text of a blank run it is already
// beyond the space still to come, which only the state records.
bool PlainTextReader::GetPosition(std::uint32_t& position) {
  position = m_scanner.GetPosition();
  return true;
}

// Answers from the state alone; 0 means the current item is not a tag.
std::uint32_t PlainTextReader::GetCurrentTag(bool& closing, bool& empty) {
  closing = m_state == State::kBodyEnd || m_state == State::kHtmlEnd;
  empty = m_state == State::kLineBreak;
  switch (m_state) {
    case State::kHtml:
    case State::kHtmlEnd:
      return ToCode(MarkupName::Html);
    case State::kBody:
    case State::kBodyEnd:
      return ToCode(MarkupName::Body);
    case State::kLineBreak:
      return ToCode(MarkupName::Br);
    default:
      closing = false;
      return 0;
  }
}

bool PlainTextReader::Restart(std::uint32_t position, bool resynchronise) {
  m_scanner.Rewind(position);
  // Only a start at position 0 gives the opening HTML and BODY; anywhere else reading goes
  // straight to the text.
  m_state = position != 0 ? State::kScanning : State::kStart;
  m_column = 0;
  m_run.Release();
  // The position may fall inside a run, so the first item read from there can be a mere tail of
  // it. That item is read and dropped.
  if (resynchronise && position != 0) {
    (void)Next();
  }
  return true;
}

// Moves the scanner only. State and column stay as they were, unlike in Restart.
void PlainTextReader::Seek(std::uint32_t position) { m_scanner.Rewind(position); }

void PlainTextReader::ReleaseCache() { m_scanner.ReleaseUnused(nullptr); }

ItemResult PlainTextReader::GetLastResult() {
  switch (m_state) {
    case State::kHtml:
    case State::kBody:
    case State::kBodyEnd:
    case State::kHtmlEnd:
    case State::kLineBreak:
      return ItemResult::kTag;
    case State::kScanning:
      // After the scanner has run out of memory there is no token whose code could be trusted to
      // describe the item.
      if (m_scannerFailed) {
        return ItemResult::kEnd;
      }
      return m_tokenCode == kText        ? ItemResult::kText
             : m_tokenCode == kLineBreak ? ItemResult::kTag
                                         : ItemResult::kSpace;
    case State::kBlankText:
      return ItemResult::kText;
    case State::kSpace:
      return ItemResult::kSpace;
    default:
      return ItemResult::kEnd;
  }
}

ItemResult PlainTextReader::Next() {
  switch (m_state) {
    case State::kStart:
      m_state = State::kHtml;
      return ItemResult::kTag;
    case State::kHtml:
      m_state = State::kBody;
      return ItemResult::kTag;
    case State::kBodyEnd:
      m_state = State::kHtmlEnd;
      return ItemResult::kTag;
    case State::kHtmlEnd:
    case State::kEnd:
      m_state = State::kEnd;
      return ItemResult::kEnd;
    // The blank run's last character was held back from its text; it is given now, without
    // reading, and counted in the column.
    case State::kBlankText:
      m_state = State::kSpace;
      ++m_column;
      return ItemResult::kSpace;
    // After BODY, a text, a space or a line break, the next item has to come from the text itself.
    default:
      m_state = State::kScanning;
      return Scan();
  }
}

// Appends the blanks with each tab widened to the next stop, counting
// columns from the reader's column.
bool PlainTextReader::ExpandTabs(const StringSlice& blanks) {
  // The result is built in m_run, while m_column is left for Scan to move on once it knows how
  // much it gives as text.
  m_run.Release();
  std::uint32_t column = m_column;
  for (char16_t c : blanks.View()) {
    if (c != u'\t') {
      if (!m_run.AppendChars(&c, 1)) {
        return false;
      }
      ++column;
      continue;
    }
    // A tab always gives at least one space. From column 5 it gives 8 - 5 = 3, and from column 8 a
    // full 8, so two tabs met at column 5 become 11 blanks.
    const std::uint32_t spaces = kTabStop - column % kTabStop;
    if (!m_run.AppendRepeated(u' ', spaces)) {
      return false;
    }
    column += spaces;
  }
  return true;
}

ItemResult PlainTextReader::Scan() {
  // Counts steps without a token within this call only; any token read ends the call.
  std::int32_t skipped = 0;
  for (;;) {
    const std::uint32_t start = m_scanner.GetPosition();
    std::int32_t token = -1;
    const ReadTextResult read = m_scanner.ReadText(token, kMaxRunLength);
    // The end of the text and a lack of memory both lead to the closing BODY, so the caller still
    // gets a well-formed document; the flag tells them apart.
    if (read == ReadTextResult::kEndOfText || read == ReadTextResult::kNoMemory) {
      m_scannerFailed = read == ReadTextResult::kNoMemory;
      m_state = State::kBodyEnd;
      return ItemResult::kTag;
    }
    if (read == ReadTextResult::kNoToken) {
      // A control character: step over it. A long run of them (a sparse
      // file is all zeros) lays out as the blanks it shows as, so that its
      // pages fill as any text's do and the first one comes at once.
      if (m_scanner.GetPosition() == start) {
        m_scanner.Rewind(start + 1);
      }
      // Fewer than 30 steps before a token leave no item behind; the thirtieth gives 29 blanks as
      // text and then a space.
      if (++skipped == kMaxRunLength) {
        return BlankRun(static_cast<std::uint32_t>(skipped));
      }
      continue;
    }
    m_scannerFailed = false;
    m_tokenCode = m_scanner.GetLexer().Tokens()[static_cast<std::size_t>(token)].code;
    StringSlice text;
    if (!m_scanner.JoinPieces(text)) {
      m_state = State::kBodyEnd;
      return ItemResult::kTag;
    }
    switch (m_tokenCode) {
      case kSpaces:
        // A lone space is an item of its own. Of a longer run all but the last go out as text:
        // five spaces give a text of four, then a space.
        if (text.Length() == 1) {
          ++m_column;
          return ItemResult::kSpace;
        }
        m_run.AssignRange(text, 0, text.Length() - 1);
        break;
      case kTabs: {
        if (!ExpandTabs(text)) {
          m_state = State::kBodyEnd;
          return ItemResult::kTag;
        }
        m_run.AssignRange(m_run, 0, m_run.Length() - 1);
        // A tab one column short of its stop widens to a single blank, which leaves no text, so
        // the space is given at once.
        if (m_run.IsEmpty()) {
          m_state = State::kSpace;
          ++m_column;
          return ItemResult::kSpace;
        }
        break;
      }
      case kLineBreak:
        m_state = State::kLineBreak;
        // Tab stops are counted from the line's start.
        m_column = 0;
        return ItemResult::kTag;
      default:
        m_run = text;
        m_column += m_run.Length();
        return ItemResult::kText;
    }
    m_state = State::kBlankText;
    // Counts the text without the held-back blank; Next adds that one when it gives it.
    m_column += m_run.Length();
    return ItemResult::kText;
  }
}

ItemResult PlainTextReader::BlankRun(std::uint32_t length) {
  m_run.Release();
  // One less than the length, as the last blank follows as the space that kBlankText announces.
  if (!m_run.AppendRepeated(u' ', length - 1)) {
    m_state = State::kBodyEnd;
    return ItemResult::kTag;
  }
  m_scannerFailed = false;
  m_state = State::kBlankText;
  m_column += m_run.Length();
  return ItemResult::kText;
}

// A line begins after the last character of a run of line breaks: a run of
// CR and LF pairs its characters from the run's start, which may lie out of
// reach, but wherever it is cut, its last break ends with the run.
bool PlainTextReader::FindFreshStart(std::uint32_t position, std::uint32_t reach, std::uint32_t& start) {
  // Position 1000 with a reach of 400 is scanned from 600; position 300 is scanned from 0.
  const std::uint32_t from = position > reach ? position - reach : 0;
  // The text's start is itself a line start, so it serves when no break is found. From further in,
  // the fallback is position itself.
  start = from == 0 ? 0 : position;
  // Neither the scanner's position nor the state is put back afterwards, so a caller that wants to
  // read on has to restart the reader.
  m_scanner.Rewind(from);
  m_state = State::kScanning;
  for (std::uint32_t at = from; at < position; at = m_scanner.GetPosition()) {
    std::int32_t token = -1;
    const ReadTextResult read = m_scanner.ReadText(token, kMaxRunLength);
    if (read == ReadTextResult::kEndOfText || read == ReadTextResult::kNoMemory) {
      break;
    }
    if (read == ReadTextResult::kNoToken) {
      if (m_scanner.GetPosition() == at) {
        m_scanner.Rewind(at + 1);
      }
      continue;
    }
    const std::uint32_t after = m_scanner.GetPosition();
    const char16_t next = m_scanner.PeekChar();
    // Each break that qualifies replaces the one before, so the last to end at or before position
    // wins.
    if (m_scanner.GetLexer().Tokens()[static_cast<std::size_t>(token)].code == kLineBreak && after <= position &&
        next != u'\r' && next != u'\n') {
      start = after;
    }
  }
  return true;
}

bool PlainTextReader::SaveState(ByteStream& stream) {
  // The state goes along because the position alone cannot tell that a space is still owed or
  // which tag was given last.
  std::uint32_t words[kStateWords] = {m_scanner.GetPosition(), static_cast<std::uint32_t>(m_state), m_column};
  return stream.WriteWordsBigEndian(words, kStateWords);
}

bool PlainTextReader::RestoreState(ByteStream& stream) {
  std::uint32_t words[kStateWords] = {};
  // The words are checked before anything is set, so a short stream or an unknown state leaves the
  // reader as it was.
  if (stream.Remaining() < kStateWords * 4 || !stream.ReadWordsBigEndian(words, kStateWords) ||
      words[1] > kLastState) {
    return false;
  }
  m_scanner.Rewind(words[0]);
  m_state = static_cast<State>(words[1]);
  m_column = words[2];
  // The text is not saved. GetText is empty after a restore until the next text is read, though a
  // space still owed does come.
  m_run.Release();
  return true;
}

}  // namespace nubrio
