#pragma once

// Books written by the fixture generator and read back through a
// BookReader, as the decoding tests read them.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "book/decode/BookReader.h"
#include "core/encoding/Encoding.h"
#include "core/files/OpenFlags.h"
#include "tests/book/stream/StreamWalk.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::test {

// Writes the database as "book.pdb" under the root and opens it mapped.
inline std::unique_ptr<PalmDatabase> WriteAndOpen(const TempDeviceRoot& root, const PalmDatabaseFixture& db) {
  db.WriteTo(root / "book.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  return PalmDatabase::Open(u"\\book.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                            DatabaseCreator{}, DatabaseType{}, &error);
}

// The whole text as UTF-8; the walk leaves no chunk held.
inline std::string WalkText(BookReader& book) {
  std::string text = WalkStreamText(book);
  EXPECT_EQ(book.GetCachedChunkCount(), 0u);
  return text;
}

inline std::string ToCp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t c = 0;
    size_t used = DecodeUtf8Char(reinterpret_cast<const uint8_t*>(utf8.data()) + i, utf8.size() - i, c);
    out.push_back(static_cast<char>(UnicodeToCp1252Byte(c, '?')));
    i += used;
  }
  return out;
}

inline std::string Utf8Back(const std::string& cp1252) {
  std::string out;
  size_t size = 0;
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(cp1252.data()), cp1252.size());
  (void)ConvertToUtf8(bytes, kCodePageWindows1252, nullptr, size);
  out.resize(size);
  (void)ConvertToUtf8(bytes, kCodePageWindows1252, reinterpret_cast<uint8_t*>(out.data()), size);
  return out;
}

}  // namespace nubrio::test
