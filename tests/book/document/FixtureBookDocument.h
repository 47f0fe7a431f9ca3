/*
 * Writes a PalmDatabaseFixture to disk, opens it through a BookReader and gives that reader to a
 * BookDatabase, from which Table takes index tables by resource name. The constructor records
 * failure without reporting it, so a test checks Opened() before it uses the book.
 */
#pragma once

// A fixture book written under a temporary device root and opened as the
// document manager opens books, for the tests of its tables.

#include <memory>
#include <string>
#include <string_view>

#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "core/files/OpenFlags.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::test {

class FixtureBookDocument {
 public:
  explicit FixtureBookDocument(const PalmDatabaseFixture& fixture) {
    fixture.WriteTo(m_root / "book.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    auto reader = std::make_unique<BookReader>();
    m_opened =
        reader->Open(PalmDatabase::Open(u"\\book.pdb",
                                        OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                        DatabaseCreator{}, DatabaseType{}, &error),
                     1252, 65002) == BookError::kNone;
    // The database is made even when opening failed, so the operators have an object to refer to.
    m_book.Adopt(new BookDatabase(std::move(reader)));
  }
  [[nodiscard]] bool Opened() const { return m_opened; }
  BookDatabase& operator*() { return *m_book; }
  BookDatabase* operator->() { return m_book.Get(); }

  [[nodiscard]] RefPtr<BookIndexTable> Table(std::u16string_view name) {
    return BookIndexTable::FromTable(m_book->OpenResourceByName(StringSlice(name)));
  }

 private:
  // Declared before m_book and so destroyed after it: the book lets go of its file before the
  // directory goes.
  TempDeviceRoot m_root;
  RefPtr<BookDatabase> m_book;
  bool m_opened = false;
};

}  // namespace nubrio::test
