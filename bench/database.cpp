// The built-in database beside SQLite, in the same run: a million rows of
// an 8-letter text, a pooled text of 1 000 and a number added (time and
// heap bytes a row); a FindFirst/FindNext walk against SQLite's unindexed
// "select rowid where s = ?"; saving 100 000 rows of four columns with
// fsync against SQLite's VACUUM INTO (and their image alone, without the
// file); loading them again.
#include "database/engine/Database.h"
#include "database/file/DatabaseImageWriter.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/rows/DatabaseRecordSet.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;

constexpr uint32_t kMillion = 1000000;
constexpr uint32_t kSavedRows = 100000;
constexpr uint32_t kPooledTexts = 1000;
// The 8-letter texts repeat every so many rows, so a walk finds ten rows.
constexpr uint32_t kDistinctTexts = kMillion / 10;

// Made once per process, at the first call; later calls return the same folder, so a saved file
// can be found again by name. mkdtemp writes the unique ending into name, which therefore has to
// be a writable array.
std::filesystem::path ScratchFolder() {
  static const std::filesystem::path folder = [] {
    char name[] = "/tmp/nubrio-bench-db-XXXXXX";
    if (::mkdtemp(name) == nullptr) {
      std::abort();
    }
    return std::filesystem::path(name);
  }();
  return folder;
}

// Row i's 8-letter text.
void Letters(uint32_t i, char16_t* text) {
  // The product wraps at 32 bits, as intended for scattering the letters. Row 0 gives "aaaaaaaa"
  // and row 1 a text that starts with "deg". No terminator is written, so callers pass the length
  // themselves.
  uint32_t value = i % kDistinctTexts * 2654435761u;
  for (int k = 0; k < 8; ++k) {
    text[k] = static_cast<char16_t>(u'a' + value % 26);
    // Seven divisions by 26 bring any 32-bit value to zero, so without the added term the eighth
    // letter would be 'a' in every text.
    value = value / 26 + (i % kDistinctTexts) * static_cast<uint32_t>(k + 1);
  }
}

// The two letters and the digit allow 26 * 26 * 10 = 6760 texts, so the 1000 used all differ: 27
// gives "dictBb0" and 999 gives "dictLm1".
std::u16string PooledText(uint32_t i) {
  return u"dict" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
         std::u16string(1, static_cast<char16_t>(u'a' + i / 26 % 26)) +
         std::u16string(1, static_cast<char16_t>(u'0' + i / 676 % 10));
}

// Builds the table that the benchmarks of the built-in database share. Fields are addressed by the
// order in which they are added: s is 0, p is 1, n is 2 and b, where asked for, is 3.
RefPtr<Database> MakeDatabase(uint32_t rows, bool fourColumns) {
  RefPtr<Database> database;
  database.Adopt(new Database);
  (void)database->CreateTable(StringSlice(u"t"));
  DatabaseTable& table = *database->GetTable(0);
  (void)table.AddField(StringSlice(u"s"), 0);
  (void)table.AddField(StringSlice(u"p"), 6);
  (void)table.AddField(StringSlice(u"n"), 2);
  if (fourColumns) {
    (void)table.AddField(StringSlice(u"b"), 5);
  }
  // Made before the row loop, so that building these strings is not paid for again with every row.
  std::u16string pooled[kPooledTexts];
  for (uint32_t i = 0; i < kPooledTexts; ++i) {
    pooled[i] = PooledText(i);
  }
  char16_t letters[8];
  for (uint32_t i = 0; i < rows; ++i) {
    const uint32_t row = table.AddNew();
    Letters(i, letters);
    // A failed row ends the program, since a shorter table would make the figures meaningless. Row
    // 1234 gets pooled text 234 and the number 1234.
    if (row == TableAccess::kNoRow || !table.SetString(row, 0, std::u16string_view(letters, 8)) ||
        !table.SetString(row, 1, pooled[i % kPooledTexts]) || !table.SetNumber(row, 2, i)) {
      std::abort();
    }
    if (fourColumns) {
      (void)table.SetNumber(row, 3, i);
    }
  }
  return database;
}

// Fills an in-memory table with the same texts as MakeDatabase, so the two sides can be compared.
// The caller closes the connection.
sqlite3* MakeSqlite(uint32_t rows, bool fourColumns) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db,
               fourColumns ? "CREATE TABLE t (s TEXT, p TEXT, n INTEGER, b INTEGER)"
                           : "CREATE TABLE t (s TEXT, p TEXT, n INTEGER)",
               nullptr, nullptr, nullptr);
  // One transaction round all the inserts; without it each insert would be a transaction of its
  // own and its overhead would swamp the figure.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, fourColumns ? "INSERT INTO t VALUES (?, ?, ?, ?)" : "INSERT INTO t VALUES (?, ?, ?)",
                     -1, &insert, nullptr);
  std::u16string pooled[kPooledTexts];
  for (uint32_t i = 0; i < kPooledTexts; ++i) {
    pooled[i] = PooledText(i);
  }
  char16_t letters[8];
  for (uint32_t i = 0; i < rows; ++i) {
    Letters(i, letters);
    // The length is in bytes, 16 for 8 letters. SQLITE_TRANSIENT makes SQLite take its own copy,
    // as the buffer is overwritten for the next row.
    sqlite3_bind_text16(insert, 1, letters, 16, SQLITE_TRANSIENT);
    const std::u16string& text = pooled[i % kPooledTexts];
    // The pooled strings stay unchanged until the statement is finalized, so SQLite may read them
    // in place.
    sqlite3_bind_text16(insert, 2, text.data(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 3, i);
    if (fourColumns) {
      // Keeps the low byte, so row 300 stores 44.
      sqlite3_bind_int64(insert, 4, i & 0xFF);
    }
    sqlite3_step(insert);
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

void AddMillionRows(benchmark::State& state) {
  double bytesPerRow = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    RefPtr<Database> database = MakeDatabase(kMillion, false);
    // Read while the database is still alive; after Reset the difference would no longer show its
    // rows.
    bytesPerRow = static_cast<double>(mallinfo2().uordblks - before) / kMillion;
    // Freeing a million rows is kept out of the time for adding them.
    state.PauseTiming();
    database.Reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_row"] = bytesPerRow;
}
BENCHMARK(AddMillionRows)->Unit(benchmark::kMillisecond);

void SqliteAddMillionRows(benchmark::State& state) {
  for (auto _ : state) {
    sqlite3* db = MakeSqlite(kMillion, false);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(SqliteAddMillionRows)->Unit(benchmark::kMillisecond);

// The text every tenth of the table shares with row 4242.
std::u16string WalkedText() {
  char16_t letters[8];
  // Rows 4242, 104242 and so on up to 904242 share this text.
  Letters(4242, letters);
  return std::u16string(letters, 8);
}

void FindWalk(benchmark::State& state) {
  RefPtr<Database> database = MakeDatabase(kMillion, false);
  RefPtr<DatabaseRecordSet> recordSet;
  recordSet.Adopt(new DatabaseRecordSet(*database, 0));
  const StringSlice text(WalkedText());
  uint32_t found = 0;
  for (auto _ : state) {
    found = 0;
    // FindNext takes no arguments: it goes on with the search that FindFirst began on the same
    // record set, so nothing else may search with it during the walk.
    for (uint32_t row = recordSet->FindFirst(u"s", text, 0); row != RowPosition::kAtEnd;
         row = recordSet->FindNext()) {
      ++found;
    }
  }
  state.counters["rows_found"] = found;
}
BENCHMARK(FindWalk)->Unit(benchmark::kMillisecond);

void SqliteFindWalk(benchmark::State& state) {
  sqlite3* db = MakeSqlite(kMillion, false);
  sqlite3_stmt* select = nullptr;
  // The table has no index on s, so each run of the statement scans all the rows.
  sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE s = ?", -1, &select, nullptr);
  const std::u16string text = WalkedText();
  uint32_t found = 0;
  for (auto _ : state) {
    // Counts one walk only, so rows_found can be compared directly with that of FindWalk.
    found = 0;
    sqlite3_bind_text16(select, 1, text.data(), 16, SQLITE_STATIC);
    while (sqlite3_step(select) == SQLITE_ROW) {
      ++found;
    }
    // Lets the next iteration bind and run the statement again from the first row.
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.counters["rows_found"] = found;
}
BENCHMARK(SqliteFindWalk)->Unit(benchmark::kMillisecond);

void SaveHundredThousandRows(benchmark::State& state) {
  // Places the device's root in the scratch folder, so the path "\saved.ebase" is the file whose
  // size is read at the end.
  platform::SetDeviceRoot(ScratchFolder());
  RefPtr<Database> database = MakeDatabase(kSavedRows, true);
  database->SetPath(u"\\saved.ebase");
  for (auto _ : state) {
    if (database->Save() != 0) {
      state.SkipWithError("the save failed");
      return;
    }
  }
  state.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(ScratchFolder() / "saved.ebase"));
}
BENCHMARK(SaveHundredThousandRows)->Unit(benchmark::kMillisecond);

// The image alone, without the file: what a save costs before the disk.
void ImageOfHundredThousandRows(benchmark::State& state) {
  RefPtr<Database> database = MakeDatabase(kSavedRows, true);
  for (auto _ : state) {
    // A new image for each iteration, so growing its buffer is part of the cost.
    ImageBytes image;
    if (!WriteDatabaseImage(*database, image)) {
      state.SkipWithError("the image failed");
      return;
    }
    benchmark::DoNotOptimize(image.Bytes().data());
  }
}
BENCHMARK(ImageOfHundredThousandRows)->Unit(benchmark::kMillisecond);

void SqliteVacuumIntoHundredThousandRows(benchmark::State& state) {
  sqlite3* db = MakeSqlite(kSavedRows, true);
  const std::filesystem::path file = ScratchFolder() / "vacuum.sqlite";
  const std::string sql = "VACUUM INTO '" + file.string() + "'";
  for (auto _ : state) {
    // VACUUM INTO refuses a file that already has content, so the previous one must go first; the
    // removal is timed as well.
    std::filesystem::remove(file);
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      // Leaves the loop rather than the function, so the connection is still closed below.
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  sqlite3_close(db);
}
BENCHMARK(SqliteVacuumIntoHundredThousandRows)->Unit(benchmark::kMillisecond);

void LoadHundredThousandRows(benchmark::State& state) {
  platform::SetDeviceRoot(ScratchFolder());
  RefPtr<Database> made = MakeDatabase(kSavedRows, true);
  made->SetPath(u"\\loaded.ebase");
  // Saved once before the loop, so only the loading is timed.
  if (made->Save() != 0) {
    state.SkipWithError("the save failed");
    return;
  }
  for (auto _ : state) {
    Database* database = OpenDatabaseFile(u"\\loaded.ebase");
    if (database == nullptr) {
      state.SkipWithError("the load failed");
      return;
    }
    // OpenDatabaseFile hands back a plain pointer with a reference to give up. Doing so inside the
    // loop counts the freeing with the load and keeps loaded databases from piling up.
    database->Release();
  }
}
BENCHMARK(LoadHundredThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
