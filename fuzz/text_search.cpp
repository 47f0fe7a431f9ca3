// Searches any text for any pattern with any flags, through both
// searchers: every match lies inside the text with its start before its
// end; the plain searcher's hits without flags are those of a naive
// search.
#include <cstddef>
#include <cstdint>
#include <string>

#include "book/stream/MemoryTextStream.h"
#include "fuzz/FuzzCheck.h"
#include "script/search/MarkupTextSearcher.h"
#include "script/search/PlainTextSearcher.h"

namespace {

using nubrio::fuzz::Check;

std::u16string Hits(nubrio::TextSearcher& searcher, const nubrio::StringSlice& pattern, uint32_t flags, bool back,
                    uint32_t length) {
  nubrio::SearchDirection direction = back ? nubrio::SearchDirection::kLast : nubrio::SearchDirection::kFirst;
  uint32_t position = 0;
  nubrio::SearchMatch match;
  std::u16string hits;
  while (searcher.FindNext(pattern, position, match, flags, direction)) {
    Check(match.start < match.end && match.end <= length);
    // Each step moves on, so the walk ends.
    Check(hits.size() <= length);
    hits.push_back(static_cast<char16_t>(match.start));
  }
  return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A pattern of one character at least: the naive search below would
  // find an empty one at every place for ever.
  if (size < 3) {
    return 0;
  }
  const uint32_t flags = data[0] & 3;
  const size_t patternLength = std::min<size_t>(1 + data[1] % 8, size - 2);
  const auto pattern = nubrio::StringSlice::FromLatin1(std::span<const uint8_t>(data + 2, patternLength));
  const auto text = nubrio::StringSlice::FromLatin1(std::span<const uint8_t>(data + 2 + patternLength,
                                                                             size - 2 - patternLength));
  nubrio::MemoryTextStream stream;
  // Pieces of a few characters, so matches cross them.
  for (uint32_t at = 0; at < text.Length(); at += 7) {
    nubrio::StringSlice piece;
    piece.AssignRange(text, at, 7);
    Check(stream.AppendPiece(piece));
  }
  nubrio::PlainTextSearcher plain;
  plain.SetSource(stream);
  const std::u16string forward = Hits(plain, pattern, flags, false, text.Length());
  (void)Hits(plain, pattern, flags, true, text.Length());
  if (flags == 0) {
    std::u16string naive;
    const std::u16string_view view = text.View();
    for (size_t at = view.find(pattern.View()); at != std::u16string_view::npos;
         at = view.find(pattern.View(), at + pattern.Length())) {
      naive.push_back(static_cast<char16_t>(at));
    }
    Check(forward == naive);
  }
  nubrio::MarkupTextSearcher markup;
  markup.SetSource(stream);
  (void)Hits(markup, pattern, flags, false, text.Length());
  (void)Hits(markup, pattern, flags, true, text.Length());
  return 0;
}
