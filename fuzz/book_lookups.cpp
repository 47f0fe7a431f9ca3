// Any bytes as a whole book ("BOOK"/"XELO"): records framed as [u16
// size][bytes]..., opened, then every look-up a text position or a name
// leads to: the index entry and the index key at positions over the text,
// the marked positions of the whole text both ways and of a few ranges,
// the metadata of every index kind by a few names, named indexes, and the
// stored tree with a bounded walk of the nodes below each node found.
#include <cstdint>
#include <cstdlib>

#include "book/decode/BookReader.h"
#include "book/decode/StoredTree.h"
#include "book/index/IndexReader.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzRecords.h"

namespace {

using nubrio::BookReader;
using nubrio::fuzz::Check;

constexpr uint32_t kProbes = 8;
constexpr uint32_t kTreeSteps = 64;

void WalkTree(nubrio::StoredTreeCursor& cursor) {
  nubrio::StringSlice text;
  for (uint32_t step = 0; step < kTreeSteps; ++step) {
    (void)cursor.GetKind();
    (void)cursor.GetValue();
    (void)cursor.GetText(text);
    if (!cursor.MoveToFirstChild() && !cursor.MoveToNextSibling()) return;
  }
}

void LookUpNames(BookReader& book) {
  static const char16_t* const kNames[] = {u"", u"#intro", u"ranges", u"pics/cover"};
  for (const char16_t* name : kNames) {
    for (uint32_t kind : {0u, 4u, 5u, 7u, 8u}) {
      nubrio::EntryInfo item;
      (void)book.FindMetadata(name, kind, item, kind == 5 ? 42u : nubrio::EntryInfo::kNone);
    }
    nubrio::IndexReader index;
    (void)book.OpenNamedIndex(name, index, BookReader::kNamedIndexByName);
    nubrio::IndexReader byKey;
    (void)book.OpenNamedIndex(name, byKey, BookReader::kNamedIndexByKeyName);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto database = nubrio::fuzz::DatabaseOfFramedRecords({data, size}, nubrio::DatabaseType{nubrio::kTypeBook},
                                                        nubrio::DatabaseCreator{nubrio::kCreatorXelo});
  BookReader book;
  if (!database || !BookReader::IsOpenedWith(book.Open(std::move(database), 1252, 65002))) return 0;
  const uint32_t length = book.GetTextLength();
  const uint32_t span = length == nubrio::kUnknownTextLength || length == 0 ? 1 : length;
  nubrio::IndexReader paths;
  const bool hasPaths = book.OpenIndex(7, paths);
  for (uint32_t probe = 0; probe < kProbes; ++probe) {
    const uint32_t position = static_cast<uint32_t>(uint64_t{span} * probe / kProbes);
    std::array<uint32_t, 2> entry{};
    if (book.FindIndexEntryAt(position, hasPaths ? &paths : nullptr, entry)) {
      Check(!hasPaths || entry[0] < paths.GetEntryCount());
    }
    nubrio::StringSlice key;
    (void)book.GetIndexKeyAt(position, key);
    nubrio::StoredTreeCursor cursor;
    bool changed = false;
    std::array<uint32_t, 2> range{};
    if (book.GetTreeCursorAt(position, cursor, changed, position / 2, range)) WalkTree(cursor);
  }
  const uint32_t first = book.FindMarkedPosition(0, length, false);
  const uint32_t last = book.FindMarkedPosition(0, length, true);
  // A book whose stored length overstates its records finds nothing
  // backward from the end it cannot read; what is found lies in the text.
  Check(first == BookReader::kNoPosition || first < length);
  Check(last == BookReader::kNoPosition || last < length);
  if (first != BookReader::kNoPosition && last != BookReader::kNoPosition) Check(first <= last);
  (void)book.FindMarkedPosition(length / 3, length / 2, false);
  LookUpNames(book);
  return 0;
}
