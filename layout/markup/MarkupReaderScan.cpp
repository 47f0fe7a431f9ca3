// Reading one item: the scanner's tokens turned into a text run, white
// space, or a tag with its attributes.

#include "core/encoding/CharacterTables.h"
#include "core/keywords/MarkupName.h"
#include "layout/markup/MarkupLexer.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/TagTable.h"

namespace nubrio {
namespace {

// Token codes of the mark-up scanner's rows.
enum TokenCode : std::uint16_t {
  kTagEnd = 1,
  kInstruction = 2,
  kDeclaration = 3,
  kEndOpen = 4,
  kStartOpen = 5,
  kWord = 6,
  kQuotedValue = 7,
  kEquals = 8,
  kEmptyEnd = 9,
  kUnquotedValue = 10,
  kName = 11,
  kRawText = 12,
  kEntity = 16,
  kSpace = 18,
  kCDataOpen = 83,
  kCDataText = 84,
};

constexpr std::int16_t kSkippedKind = 6;
constexpr std::uint32_t kModeContent = static_cast<std::uint32_t>(MarkupMode::Content);
constexpr std::uint32_t kModeSkipTag = static_cast<std::uint32_t>(MarkupMode::SkipTag);
constexpr std::uint32_t kModeSkipValue = static_cast<std::uint32_t>(MarkupMode::SkipValue);
constexpr std::uint32_t kModeTagName = static_cast<std::uint32_t>(MarkupMode::TagName);
constexpr std::uint32_t kModeRaw = static_cast<std::uint32_t>(MarkupMode::Raw);
constexpr std::uint32_t kCDataCloseLength = 3;  // "]]>"
constexpr std::uint32_t kEndOpenLength = 2;     // "</"

// The units of a tag or attribute name, as the scanner reads one: a
// letter or "_", then letters, digits, "_", ":" and "-".
bool IsNameUnit(char16_t unit, bool first) {
  const bool letter = (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || unit == u'_';
  return letter || (!first && ((unit >= u'0' && unit <= u'9') || unit == u':' || unit == u'-'));
}

}  // namespace

void MarkupReader::SetMode(std::uint32_t mode) { m_scanner.GetLexer().SetState(mode); }

// After a dropped tag: inside a script (nothing else can be open within
// one) its raw text goes on; elsewhere mark-up.
std::uint32_t MarkupReader::ContentMode() const {
  const bool inScript = m_depth > 0 && m_stack[m_depth - 1] == ToCode(MarkupName::Script);
  return inScript ? kModeRaw : kModeContent;
}

// Where the token just read began, for a token of ASCII characters (one
// source position each in every code page the reader reads).
std::uint32_t MarkupReader::TokenStart(std::uint32_t length) {
  const std::uint32_t position = m_scanner.GetPosition();
  return position >= length ? position - length : 0;
}

std::uint32_t MarkupReader::LookupName() {
  const KeywordTree& tree = GetMarkupNameTree();
  KeywordCursor cursor = tree.Root();
  std::uint16_t value = 0;
  for (std::uint32_t i = 0; i < m_scanner.GetPieceCount(); ++i) {
    if (tree.Walk(m_scanner.GetPieceText(i), cursor, value) != WalkResult::Continued) {
      return 0;
    }
  }
  return value;
}

ItemResult MarkupReader::CheckJoin(ItemResult result) {
  const char16_t next = m_scanner.PeekChar();
  if ((next == u'&' || IsCombiningMark(next)) && m_joinCount < kMaxJoins) {
    m_joining = true;
    ++m_joinCount;
    return ItemResult::kNothing;
  }
  ClearJoin();
  return result;
}

ItemResult MarkupReader::TakeWord() {
  const bool taken = m_joining ? m_scanner.JoinPieces(m_run) : m_scanner.TakePieces(m_run);
  return taken ? CheckJoin(ItemResult::kText) : ItemResult::kEnd;
}

ItemResult MarkupReader::TakeEntity() {
  if (!m_joining) {
    m_run.Release();
  }
  switch (m_scanner.ReadCharacterReference(m_run, true)) {
    case EntityDecodeResult::kNonJoiner:
      ClearJoin();
      return ItemResult::kBreak;
    case EntityDecodeResult::kNothing:
      return m_joining ? CheckJoin(ItemResult::kNothing) : ItemResult::kNothing;
    default:
      return CheckJoin(ItemResult::kText);
  }
}

// The raw text of a SCRIPT up to the "</" that ends the token; false when
// it is empty (the end tag follows at once).
bool MarkupReader::TakeRawText() {
  m_run.Release();
  if (!m_scanner.JoinPieces(m_run)) {
    return false;
  }
  const std::uint32_t length = m_run.Length() >= kEndOpenLength ? m_run.Length() - kEndOpenLength : 0;
  m_run.AssignRange(m_run, 0, length);
  return length != 0;
}

void MarkupReader::StartAttribute(std::uint32_t code) {
  if (m_attributeCount > 0) {
    m_attributes.At(m_attributeCount - 1).complete = true;
  }
  if (code == 0 || !m_attributes.Reserve(std::uint64_t{m_attributeCount} + 1)) {
    SetMode(kModeSkipValue);
    return;
  }
  AttributeRecord& record = m_attributes.At(m_attributeCount++);
  record.value.Release();
  record.code = code;
  record.complete = false;
}

void MarkupReader::StoreValue(bool quoted) {
  if (m_attributeCount == 0) {
    return;
  }
  AttributeRecord& record = m_attributes.At(m_attributeCount - 1);
  if (!m_scanner.JoinUnquoted(record.value, true, quoted, false)) {
    record.value.Release();
    --m_attributeCount;
    return;
  }
  record.complete = true;
  // In "src=a.gif/>" the slash ends an empty element; it is no part of the
  // value.
  const std::uint32_t length = record.value.Length();
  if (!quoted && length > 0 && record.value[length - 1] == u'/' && m_scanner.PeekChar() == u'>') {
    StringSlice value;
    value.AssignRange(record.value, 0, length - 1);
    record.value = value;
    m_build.empty = true;
  }
}

// A value read where a name was expected ("foo!", 'foo"=1': a name run
// straight into what no name holds) is the name, then what follows it. An
// unknown name must be followed by white space, "=" or the tag's end for
// its value to be skipped, so the tag cannot be read: the answer is true. A
// known name is the tag's attribute, without a value. A name and "/" right
// before ">" ("<td nowrap/>") is a bare attribute ending an empty element.
bool MarkupReader::NameRunsIntoValue() {
  StringSlice text;
  if (!m_scanner.JoinPieces(text)) {
    return false;
  }
  const std::u16string_view units = text.View();
  std::size_t length = 0;
  while (length < units.size() && IsNameUnit(units[length], length == 0)) {
    ++length;
  }
  if (length == 0 || length == units.size()) {
    return false;
  }
  const KeywordTree& tree = GetMarkupNameTree();
  KeywordCursor cursor = tree.Root();
  std::uint16_t value = 0;
  const bool walked = tree.Walk(units.substr(0, length), cursor, value) == WalkResult::Continued;
  const std::uint32_t code = walked ? value : 0;
  const bool endsEmpty = units.substr(length) == u"/" && m_scanner.PeekChar() == u'>';
  if (code == 0 && !endsEmpty) {
    return true;
  }
  StartAttribute(code);
  m_build.empty = m_build.empty || endsEmpty;
  return false;
}

// The scanner steps over a character that starts no token; when that was
// the '>' of a tag being dropped, the tag is over.
bool MarkupReader::SteppedOverTagEnd() const {
  const std::uint32_t pieces = m_scanner.GetPieceCount();
  if (pieces == 0) {
    return false;
  }
  const std::u16string_view last = m_scanner.GetPieceText(pieces - 1);
  return !last.empty() && last.back() == u'>';
}

ItemResult MarkupReader::ScanItem() {
  ScanState state = ScanState::kContent;
  bool ignore = false;
  m_build = TagBuild{};
  TableLexer& lexer = m_scanner.GetLexer();
  if (m_resume == Resume::kClosingAfterRaw) {
    m_build.closing = true;
    m_build.position = TokenStart(kEndOpenLength);
    state = ScanState::kTagName;
    SetMode(kModeTagName);
  } else if (m_resume == Resume::kRawText) {
    SetMode(kModeRaw);
  }
  m_resume = Resume::kNone;
  for (;;) {
    const bool inContent = state == ScanState::kContent && lexer.Mode() == kModeContent;
    std::int32_t token = -1;
    switch (m_scanner.ReadText(token, inContent ? kMaxRunLength : ScriptSource::kNoMaximum)) {
      case ReadTextResult::kToken:
        break;
      case ReadTextResult::kNoToken:
        ClearJoin();
        if (SteppedOverTagEnd()) {
          ClearAttributes();
          m_build = TagBuild{};
          ignore = false;
          state = ScanState::kContent;
          SetMode(ContentMode());
        } else {
          SetMode(kModeSkipTag);
          ignore = true;
        }
        continue;
      default:
        return ItemResult::kEnd;
    }
    const LexerTokenRow& row = lexer.Tokens()[static_cast<std::size_t>(token)];
    if ((row.kind & kLexerTokenSwitchesMode) != 0) {
      SetMode(row.nextMode);
    }
    if ((row.kind & ~kLexerTokenSwitchesMode) == kSkippedKind) {
      continue;
    }
    if (row.code != kEntity && row.code != kWord) {
      ClearJoin();
    }
    switch (row.code) {
      case kCDataOpen:
        m_build.closing = false;
        ignore = false;
        break;
      case kCDataText:
        m_run.Release();
        if (!m_scanner.JoinPieces(m_run)) {
          return ItemResult::kEnd;
        }
        m_run.AssignRange(m_run, 0, m_run.Length() >= kCDataCloseLength ? m_run.Length() - kCDataCloseLength : 0);
        return ItemResult::kText;
      case kInstruction:
        m_build.position = TokenStart(kEndOpenLength);
        state = ScanState::kTagName;
        m_build.closing = false;
        if (m_xml) {
          m_build.fromInstruction = true;
        } else {
          SetMode(kModeSkipTag);
          ignore = true;
        }
        break;
      case kDeclaration:
        state = ScanState::kTagName;
        SetMode(kModeSkipTag);
        ignore = true;
        break;
      case kEndOpen:
      case kStartOpen:
        m_build.closing = row.code == kEndOpen;
        m_build.position = TokenStart(m_build.closing ? kEndOpenLength : 1);
        ignore = false;
        state = ScanState::kTagName;
        break;
      case kWord:
        return TakeWord();
      case kEntity:
        return TakeEntity();
      case kSpace:
        return ItemResult::kSpace;
      case kRawText:
        m_build.closing = true;
        m_inRawText = true;
        if (TakeRawText()) {
          m_resume = Resume::kClosingAfterRaw;
          return ItemResult::kText;
        }
        m_build.position = TokenStart(kEndOpenLength);
        state = ScanState::kTagName;
        break;
      case kName:
        if (state == ScanState::kTagName) {
          std::uint32_t code = LookupName();
          if (m_inRawText && code != ToCode(MarkupName::Script)) {
            // "</" and a name inside a script: the script's text goes on.
            SetMode(kModeRaw);
            state = ScanState::kContent;
            break;
          }
          m_inRawText = false;
          if (!HasTagFlag(code, kTagElement)) {
            code = 0;
          }
          m_build.code = code;
          if (m_build.closing || code == 0) {
            SetMode(kModeSkipTag);
            ignore = ignore || code == 0;
          } else {
            ClearAttributes();
            state = ScanState::kAttributeName;
          }
        } else if (state == ScanState::kAttributeName || state == ScanState::kAttributeRead) {
          StartAttribute(LookupName());
          state = lexer.Mode() == kModeSkipValue ? ScanState::kAttributeName : ScanState::kAttributeRead;
        } else if (state == ScanState::kValueExpected) {
          StoreValue(false);
          state = ScanState::kAttributeName;
        }
        break;
      case kQuotedValue:
      case kUnquotedValue:
        if (state == ScanState::kValueExpected) {
          StoreValue(row.code == kQuotedValue);
          state = ScanState::kAttributeName;
        } else {
          ignore = ignore || state == ScanState::kTagName ||
                   (row.code == kUnquotedValue && state != ScanState::kContent && NameRunsIntoValue());
          SetMode(kModeSkipTag);
        }
        break;
      case kEquals:
        if (state == ScanState::kAttributeRead) {
          state = ScanState::kValueExpected;
        } else {
          SetMode(kModeSkipTag);
          ignore = true;
        }
        break;
      case kTagEnd:
      case kEmptyEnd:
        if (row.code == kEmptyEnd) {
          m_build.empty = true;
        }
        if (!ignore && m_build.code != 0) {
          const bool xmlTag = m_build.code == ToCode(MarkupName::Xml);
          if (m_xml && xmlTag != m_build.fromInstruction) {
            ignore = true;
          } else {
            return ItemResult::kTag;
          }
        }
        ClearAttributes();
        m_build = TagBuild{};
        ignore = false;
        state = ScanState::kContent;
        SetMode(ContentMode());
        break;
      default:
        break;
    }
  }
}

}  // namespace nubrio
