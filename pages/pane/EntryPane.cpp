/*
 * Turns index entries into styled runs for a sink. FillEntryPane reads the entry's spans,
 * AppendMarkupSpans sends their mark-up through a MarkupReader, and RunBuilder joins the resulting
 * text into runs, which it hands on when the style changes, enough text has gathered or a span
 * ends. Link runs go straight to the sink after that. The sink's AppendRun answers true when full,
 * while RunBuilder and the span functions answer false for the same state, so the sense is turned
 * round in Flush.
 */
#include "pages/pane/EntryPane.h"

#include <memory>
#include <new>
#include <vector>

#include "book/document/Document.h"
#include "book/index/IndexEntryReader.h"
#include "core/keywords/MarkupName.h"
#include "core/text/TextStream.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/TagTable.h"
#include "library/AppStrings.h"
#include "script/names/ScriptStringLiteral.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kMoreString = 5152;
constexpr std::uint32_t kManualSearchString = 5100;
constexpr std::uint32_t kBoldStyle = 1;
constexpr std::uint32_t kItalicStyle = 2;
// Tokens read from one span at most: a span's length comes from the book.
constexpr std::uint32_t kMaxTokensPerSpan = 1u << 20;

// Gathers the text of the spans into runs of one style each.
class RunBuilder {
 public:
  explicit RunBuilder(EntryRunSink& pane) : m_pane(pane) {}

  // False once the pane is full.
  [[nodiscard]] bool AddText(std::u16string_view text) {
    if (text.empty()) {
      return true;
    }
    // Gathered text is handed on before text of another style joins it: "a", bold "b" and plain
    // "c" become three runs with styles 0, 1 and 0.
    if (Style() != m_pendingStyle && !Flush()) {
      return false;
    }
    m_pendingStyle = Style();
    if (!m_pending.AppendChars(text)) {
      return false;
    }
    // Remembered apart from m_pending, because a flush empties the text but does not change where
    // the line stands.
    m_atLineStart = text.back() == u'\n';
    return m_pending.Length() < kEntryRunLength || Flush();
  }
  // At a line start nothing is added, so neighbouring blocks give one line break rather than
  // several. The builder begins at a line start, which keeps breaks and spaces from opening the
  // text.
  [[nodiscard]] bool AddBreak() { return m_atLineStart || AddText(u"\n"); }
  [[nodiscard]] bool AddSpace() { return m_atLineStart || AddText(u" "); }
  // Counts nesting, so the style lasts until the outermost tag closes. A closing tag without an
  // opening one leaves the count at 0 instead of wrapping round.
  void Open(std::uint32_t& count, bool closing) {
    if (closing) {
      count -= count > 0 ? 1 : 0;
    } else {
      ++count;
    }
  }
  [[nodiscard]] bool Flush() {
    if (m_pending.IsEmpty()) {
      return true;
    }
    // The gathered text is dropped after the call even when the sink reports that it is full, so
    // it is never handed on twice.
    const bool full = m_pane.AppendRun(m_pending, m_pendingStyle, nullptr);
    m_pending = StringSlice();
    return !full;
  }
  [[nodiscard]] bool AtLineStart() const { return m_atLineStart; }

  std::uint32_t bold = 0;
  std::uint32_t italic = 0;

 private:
  // Bold adds 1 and italic adds 2, so text inside both has style 3.
  [[nodiscard]] std::uint32_t Style() const { return (bold > 0 ? kBoldStyle : 0) + (italic > 0 ? kItalicStyle : 0); }

  EntryRunSink& m_pane;
  StringSlice m_pending;
  std::uint32_t m_pendingStyle = 0;
  bool m_atLineStart = true;
};

// One tag token: breaks, blocks and the two style tags.
bool AddTag(RunBuilder& builder, std::uint32_t code, bool closing) {
  if (code == ToCode(MarkupName::Br)) {
    return builder.AddBreak();
  }
  if (code == ToCode(MarkupName::B)) {
    builder.Open(builder.bold, closing);
    return true;
  }
  if (code == ToCode(MarkupName::I)) {
    builder.Open(builder.italic, closing);
    return true;
  }
  // Opening and closing tags of a block both ask for a break, and AddBreak merges those that meet.
  // Other tags add nothing and count as success.
  return !IsBlockListClass(code) || builder.AddBreak();
}

bool AddSpan(RunBuilder& builder, MarkupReader& reader, const TextSpan& span) {
  // The sum is made in 64 bits, since a start near the top of the 32-bit range plus a length from
  // the book could wrap to a small end.
  const std::uint64_t end = std::uint64_t{span.start} + span.length;
  reader.Seek(span.start);
  for (std::uint32_t tokens = 0; tokens < kMaxTokensPerSpan; ++tokens) {
    std::uint32_t position = 0;
    // The position is tested before each token, so a token that begins inside the span is taken
    // whole even when it runs past the end.
    if (!reader.GetPosition(position) || position >= end) {
      break;
    }
    const ItemResult result = reader.Next();
    bool room = true;
    switch (result) {
      case ItemResult::kEnd:
        return builder.Flush();
      case ItemResult::kText:
      case ItemResult::kBreak:
        room = builder.AddText(reader.GetText().View());
        break;
      case ItemResult::kSpace:
        room = builder.AddSpace();
        break;
      case ItemResult::kTag: {
        bool closing = false;
        bool empty = false;
        const std::uint32_t code = reader.GetCurrentTag(closing, empty);
        room = AddTag(builder, code, closing);
        break;
      }
      default:
        break;
    }
    if (!room) {
      return false;
    }
  }
  return builder.Flush();
}

// The spans of tag 8 (pairs of start and length), else the first of tag 6.
bool ReadSpans(IndexEntryReader& entry, std::vector<TextSpan>& spans, bool& hasSpansTag) {
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  // The caller needs to know which tag was used, as only an entry without tag 8 gets the "More"
  // link.
  hasSpansTag = entry.FindTag(kEntrySpansTag, length, perEntry);
  if (!hasSpansTag && !entry.FindTag(kEntryTextTag, length, perEntry)) {
    return false;
  }
  std::uint32_t values[2] = {};
  while (spans.size() < kMaxEntrySpans && entry.ReadValues(values, true)) {
    spans.push_back(TextSpan{values[0], values[1]});
    // The text tag counts for one pair only; further pairs are read just for the spans tag, up to
    // kMaxEntrySpans.
    if (!hasSpansTag) {
      break;
    }
  }
  return !spans.empty();
}

// Null when memory runs out; otherwise the caller takes the target over with Adopt.
LinkTarget* NewLink(LinkKind kind, const StringSlice& text, std::uint32_t number) {
  return new (std::nothrow) LinkTarget(kind, text, number);
}

}  // namespace

bool AppendMarkupSpans(EntryRunSink& pane, TextStream& text, std::span<const TextSpan> spans) {
  auto reader = std::unique_ptr<MarkupReader>(new (std::nothrow) MarkupReader(false));
  if (!reader) {
    // Lack of memory for the reader is not a full pane, so the answer is true although nothing was
    // appended.
    return true;
  }
  reader->SetSource(&text, 0);
  RunBuilder builder(pane);
  for (size_t i = 0; i < spans.size(); ++i) {
    if (!AddSpan(builder, *reader, spans[i])) {
      return false;
    }
    // The break goes between spans and not after the last one. It is flushed at once and so
    // becomes a run of its own, unless the text already stands at a line start.
    if (i + 1 < spans.size() && (!builder.AddBreak() || !builder.Flush())) {
      return false;
    }
  }
  return builder.Flush();
}

void FillEntryPane(EntryRunSink& pane, Document& document, const StringSlice& indexName, IndexEntryReader& entry,
                   const IndexPosition& position) {
  if (!entry.Seek(position)) {
    return;
  }
  std::vector<TextSpan> spans;
  bool hasSpansTag = false;
  TextStream* text = document.GetReader();
  if (ReadSpans(entry, spans, hasSpansTag) && text != nullptr) {
    (void)AppendMarkupSpans(pane, *text, spans);
  }
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t textPosition = 0;
  // Position 0 means that the entry has none, and the "More" link is then left out.
  if (!entry.FindTag(kEntryPositionTag, length, perEntry) || !entry.ReadValue(textPosition)) {
    textPosition = 0;
  }
  if (!hasSpansTag && textPosition > 0) {
    StringSlice more;
    (void)AppStrings::LoadSlice(kMoreString, more);
    RefPtr<LinkTarget> link;
    link.Adopt(NewLink(kIndexPositionLink, indexName, textPosition));
    // Two spaces set the link off from the text; when they fill the pane, the link is not tried.
    if (!pane.AppendRun(StringSlice(std::u16string_view(u"  ")), 0, nullptr)) {
      (void)pane.AppendRun(more, kEntryRunLinkStyle, link.Get());
    }
  }
  // Books give their tables no display texts of their own yet.
  AppendEntryLink(pane, StringSlice(), indexName, textPosition);
}

void AppendEntryLink(EntryRunSink& pane, const StringSlice& displayText, const StringSlice& indexName,
                     std::uint32_t number) {
  if (displayText.IsEmpty()) {
    return;
  }
  RefPtr<LinkTarget> link;
  link.Adopt(NewLink(kIndexPositionLink, indexName, number));
  (void)pane.AppendRun(displayText, kEntryTableLinkStyle, link.Get());
}

bool BuildIndexSearchScript(const StringSlice& firstText, const StringSlice& secondText, StringSlice& script) {
  StringSlice first;
  StringSlice second;
  script.Clear();
  // Both texts are escaped first, so that a quote inside a word cannot end the script's string
  // early. The texts "cat" and "dog" give window.open('cat','');index_search('','','dog').
  return ScriptEscapeStringLiteral(firstText, first) && ScriptEscapeStringLiteral(secondText, second) &&
         script.AppendChars(u"window.open('") && script.Append(first) &&
         script.AppendChars(u"','');index_search('','','") && script.Append(second) && script.AppendChars(u"')");
}

void BuildIndexSearchLink(EntryRunSink& pane, const StringSlice& firstText, const StringSlice& secondText,
                          const StringSlice& shownText) {
  StringSlice shown = shownText;
  if (shown.IsEmpty()) {
    (void)AppStrings::LoadSlice(kManualSearchString, shown);
  }
  StringSlice script;
  RefPtr<LinkTarget> link;
  // When the script cannot be built, the text is still shown, but without a link.
  if (BuildIndexSearchScript(firstText, secondText, script)) {
    link.Adopt(NewLink(LinkKind::kScript, script, 0));
  }
  (void)pane.AppendRun(shown, kEntrySearchLinkStyle, link.Get());
}

}  // namespace nubrio
