#pragma once

// A query dictionary book (tests/fixtures/gen/QueryDictionaryFixture.h)
// written under a temporary device root and opened as a book document,
// with the query runner and a walk of a result for the tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "book/document/BookDatabase.h"
#include "core/files/OpenFlags.h"
#include "database/query/QueryParser.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::test {

// The words of the example, a line each.
inline constexpr char kExampleWords[] =
    "act\narc\nbat\tanimal\tflies\ncab\tthing\ncaf\xC3\xA9\tplace\ncan\ncan\ncar\tthing\ncart\tthing\n"
    "cat\tanimal\tpurrs\ncoat\ncot\ndog\tanimal\tbarks\nrat\tanimal\tgnaws\nstar\ntac\ntaco\tfood\ntar\n"
    "zoo\tplace\n";

class QueryBook {
 public:
  QueryBook(const std::vector<DictionaryWord>& words, const DictionaryBookOptions& options)
      : QueryBook(BuildQueryDictionary(words, options)) {}
  // Any book the fixture writer made.
  explicit QueryBook(const PalmDatabaseFixture& database) {
    database.WriteTo(m_root / "q.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    auto reader = std::make_unique<BookReader>();
    m_opened = reader->Open(PalmDatabase::Open(u"\\q.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                               DatabaseCreator{}, DatabaseType{}, &error),
                            1252, 65002) == BookError::kNone;
    m_book.Adopt(new BookDatabase(std::move(reader)));
  }
  explicit QueryBook(bool companion = false)
      : QueryBook(ParseDictionaryLines(kExampleWords), DictionaryBookOptions{companion, 4096}) {}

  [[nodiscard]] bool Opened() const { return m_opened; }
  [[nodiscard]] BookDatabase& Book() { return *m_book; }

  // The query's result, or none with the error.
  [[nodiscard]] RefPtr<QueryResult> Run(std::u16string_view query, ScriptErrorCode* error = nullptr) {
    RefPtr<QueryResult> result;
    const ScriptErrorCode code = RunQuery(query, m_book.Get(), result);
    if (error != nullptr) *error = code;
    return result;
  }

 private:
  TempDeviceRoot m_root;
  RefPtr<BookDatabase> m_book;
  bool m_opened = false;
};

// Every match from the first on (or from the last back).
inline std::vector<std::uint32_t> Walk(QueryResult& result, bool back = false) {
  std::vector<std::uint32_t> ordinals;
  QueryCursor cursor;
  (void)result.First(cursor);
  if (back) {
    cursor.SetPosition(IndexPosition::PastEnd());
    (void)result.Previous(cursor);
  }
  for (std::size_t guard = 0; !cursor.GetPosition().IsSentinel() && guard < 1000000; ++guard) {
    ordinals.push_back(result.GetTable()->OrdinalFromPosition(cursor.GetPosition()));
    (void)(back ? result.Previous(cursor) : result.Next(cursor));
  }
  return ordinals;
}

}  // namespace nubrio::test
