#pragma once

// What the query fuzz targets share: a query dictionary book written once
// to the target's folder and opened as a book document, and a check that
// a walk of a result's matches keeps to the index in its order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/document/BookDatabase.h"
#include "core/files/OpenFlags.h"
#include "database/query/QueryResult.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"

namespace nubrio::fuzz {

// The book of the words, written under the file name in the folder.
inline RefPtr<BookDatabase> OpenQueryBook(const char* folder, const std::string& name,
                                   const std::vector<test::DictionaryWord>& words, bool companion) {
  test::BuildQueryDictionary(words, {companion, 4096}).WriteTo(FuzzFolder(folder) / name);
  const std::u16string path = u"\\" + std::u16string(name.begin(), name.end());
  PalmOpenError error = PalmOpenError::kNone;
  auto reader = std::make_unique<BookReader>();
  Check(reader->Open(PalmDatabase::Open(path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                        DatabaseCreator{}, DatabaseType{}, &error),
                     1252, 65002) == BookError::kNone);
  RefPtr<BookDatabase> book;
  book.Adopt(new BookDatabase(std::move(reader)));
  return book;
}

// Ordinal of the cursor's place, or kNoOrdinal / kPastEndOrdinal at the
// ends.
inline std::uint32_t PlaceOf(QueryResult& result, const QueryCursor& cursor) {
  const IndexPosition& at = cursor.GetPosition();
  if (at.IsNone()) return kNoOrdinal;
  if (at.IsPastEnd()) return kPastEndOrdinal;
  const std::uint32_t ordinal = result.GetTable()->OrdinalFromPosition(at);
  Check(ordinal < result.EntryCount());
  return ordinal;
}

// The matches from the first on (back: from the last back) for at most
// steps steps; complete tells whether the walk reached the end.
inline std::vector<std::uint32_t> WalkMatches(QueryResult& result, bool back, std::uint32_t steps, bool& complete) {
  std::vector<std::uint32_t> ordinals;
  QueryCursor cursor;
  if (back) {
    Check(cursor.Reset(result.NodeCount()));
    cursor.SetPosition(IndexPosition::PastEnd());
    (void)result.Previous(cursor);
  } else {
    (void)result.First(cursor);
  }
  complete = false;
  for (std::uint32_t step = 0; step < steps; ++step) {
    const std::uint32_t ordinal = PlaceOf(result, cursor);
    if (ordinal == kNoOrdinal || ordinal == kPastEndOrdinal) {
      complete = true;
      break;
    }
    // Strictly in the walk's direction.
    if (!ordinals.empty()) Check(back ? ordinal < ordinals.back() : ordinal > ordinals.back());
    ordinals.push_back(ordinal);
    (void)(back ? result.Previous(cursor) : result.Next(cursor));
  }
  return ordinals;
}

}  // namespace nubrio::fuzz
