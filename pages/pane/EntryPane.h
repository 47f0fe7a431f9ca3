#pragma once

// What a result pop-up shows of an index entry: the mark-up of the entry's
// text spans turned into styled runs (bold and italic kept, line breaks
// for breaks and blocks), a "More" link to the entry's place in the book
// when the entry has a short text only, the link to the entry's own table,
// and the script link of a manual index search.

#include <cstdint>
#include <span>

#include "book/index/IndexPosition.h"
#include "core/text/StringSlice.h"
#include "layout/style/LinkTarget.h"

namespace nubrio {

class Document;
class IndexEntryReader;
class TextStream;

// Where the runs go (the pop-up's text); AppendRun answers true when the
// text is full and takes nothing more.
class EntryRunSink {
 public:
  virtual ~EntryRunSink() = default;
  [[nodiscard]] virtual bool AppendRun(const StringSlice& text, std::uint32_t style, LinkTarget* link) = 0;
};

// A span of a book's text: its start and length.
struct TextSpan {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
};

// Tag values of index entries read here.
inline constexpr std::uint32_t kEntryPositionTag = 1;
inline constexpr std::uint32_t kEntryTextTag = 6;
inline constexpr std::uint32_t kEntrySpansTag = 8;
// A link that opens an index at an entry's position (kind 2).
inline constexpr auto kIndexPositionLink = static_cast<LinkKind>(2);

// Run styles of the links: the "More" link (a bold link kept past the
// text budget), the centred table link and the centred search link.
inline constexpr std::uint32_t kEntryRunLinkStyle = 21;
inline constexpr std::uint32_t kEntryTableLinkStyle = 150;
inline constexpr std::uint32_t kEntrySearchLinkStyle = 148;
// A pending run is handed on as soon as it holds this many characters.
inline constexpr std::uint32_t kEntryRunLength = 257;
// Spans of one entry read at most.
inline constexpr std::uint32_t kMaxEntrySpans = 64;

// The mark-up of each span, one after another; false when the text was
// full before the end.
bool AppendMarkupSpans(EntryRunSink& pane, TextStream& text, std::span<const TextSpan> spans);

// The entry at the position of the index named indexName in document.
void FillEntryPane(EntryRunSink& pane, Document& document, const StringSlice& indexName, IndexEntryReader& entry,
                   const IndexPosition& position);

// The centred link to the entry's table, when its book gives the table a
// display text.
void AppendEntryLink(EntryRunSink& pane, const StringSlice& displayText, const StringSlice& indexName,
                     std::uint32_t number);

// "window.open('FIRST','');index_search('','','SECOND')" behind the shown
// text, or "manual search" when it is empty.
void BuildIndexSearchLink(EntryRunSink& pane, const StringSlice& firstText, const StringSlice& secondText,
                          const StringSlice& shownText);
// The script of such a link; false when memory runs out.
[[nodiscard]] bool BuildIndexSearchScript(const StringSlice& firstText, const StringSlice& secondText,
                                          StringSlice& script);

}  // namespace nubrio
