// Index look-ups over 1 000 000 random keys of 3-10 letters in records of
// about 4 KB, with SQLite's prepared, indexed select beside them when it is
// found: FindKey in a 1252 index with a byte weight table and in an index
// of 2-byte character codes, and a walk of every entry with its key text
// and tags. Keys of 2-byte codes take twice the room: their records are of
// about 8 KB, so that the header record's entry offsets (16 bits) still
// reach every data record. The counter peak_heap_bytes is the most heap in use beyond what
// was in use before the index was opened (the book itself is mapped).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"
#include "core/files/OpenFlags.h"
#include "tests/fixtures/gen/IndexFixture.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"

#ifdef NUBRIO_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace {

// Times key look-ups and full walks in generated index files, with a database table as a
// yardstick. Keys and Queries are made once from fixed seeds and shared by all the benchmarks.
// WriteIndex stores each key with its place in the sorted order as the value of tag 1, and
// IndexPath keeps the paths of the two files. FindKey and WalkAll open a file through PalmDatabase
// and IndexReader before their timed loops, and the SQLite benchmark gets the same keys, values
// and queries.
constexpr size_t kKeyCount = 1000000;
constexpr size_t kQueryCount = 4096;
constexpr size_t kRecordBytes = 4096;
constexpr size_t kCodeRecordBytes = 8192;
constexpr uint32_t kOpenFlags = nubrio::OpenFlag::kRead | nubrio::OpenFlag::kOpenExisting | nubrio::OpenFlag::kShareRead;

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    // The generator's sequence is set by the standard and only reduced with %, so the same keys
    // come out on every platform.
    std::mt19937 random(2026);
    std::vector<std::string> made(kKeyCount);
    for (std::string& key : made) {
      const size_t length = 3 + random() % 8;
      for (size_t i = 0; i < length; ++i) key += static_cast<char>('a' + random() % 26);
    }
    // The index is built from entries in this order. Duplicates stay in: about an eighth of the
    // keys have three letters, far more than the 26 * 26 * 26 = 17576 such words, so a look-up may
    // have several equal entries to land on.
    std::sort(made.begin(), made.end());
    return made;
  }();
  return keys;
}

// Queries: keys of the index, in random order.
const std::vector<std::u16string>& Queries() {
  static const std::vector<std::u16string> queries = [] {
    std::mt19937 random(7);
    std::vector<std::u16string> made;
    for (size_t i = 0; i < kQueryCount; ++i) {
      // Taken from the keys themselves, so each query has a match and a miss in FindKey is an
      // error.
      const std::string& key = Keys()[random() % kKeyCount];
      made.emplace_back(key.begin(), key.end());
    }
    return made;
  }();
  return queries;
}

// The index written to a file under a temporary device root; its device path.
std::u16string WriteIndex(bool codeForm) {
  nubrio::test::IndexFixtureOptions options;
  options.maxRecordBytes = codeForm ? kCodeRecordBytes : kRecordBytes;
  if (codeForm) {
    options.codePage = 65002;
    // codeChars and codeWeights are parallel and must be filled in the same order. The control
    // characters take places 0 to 31 with weight 0; 'a' follows at place 32 with weight 100 + 97 =
    // 197, and 'z' ends at place 57 with weight 222. The weights rise with the letters, which
    // keeps the order the keys were sorted in.
    for (char16_t c = 0; c < 32; ++c) options.codeChars.push_back(c);
    for (char16_t c = u'a'; c <= u'z'; ++c) options.codeChars.push_back(c);
    for (char16_t c = 0; c < 32; ++c) options.codeWeights.push_back(0);
    for (char16_t c = u'a'; c <= u'z'; ++c) options.codeWeights.push_back(static_cast<uint16_t>(100 + c));
  } else {
    options.ordt = nubrio::test::IdentityOrdt();
    // Capitals get the weight of their small letters, 'A' becoming 65 - 65 + 97 = 97. The small
    // letters keep their own values, so the sorted order still holds.
    for (int c = 'A'; c <= 'Z'; ++c) (*options.ordt)[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 'a');
  }
  std::vector<nubrio::test::IndexEntryFixture> entries;
  entries.reserve(kKeyCount);
  for (size_t i = 0; i < kKeyCount; ++i) {
    const std::string& key = Keys()[i];
    std::vector<uint8_t> bytes = codeForm ? nubrio::test::CodesOf(std::u16string(key.begin(), key.end()), options)
                                          : std::vector<uint8_t>(key.begin(), key.end());
    entries.push_back({std::move(bytes), {{1, {static_cast<uint32_t>(i)}}}});
  }
  nubrio::test::PalmDatabaseFixture database;
  database.type = "BOOK";
  database.creator = "XELO";
  // The records are added in the order BuildIndex returns them, since the readers open the index
  // at record 0.
  for (std::vector<uint8_t>& record : nubrio::test::BuildIndex(entries, options)) database.AddRecord(record);
  (void)nubrio::bench::RunRoot();
  // Each form has its own file name, because both files are in use during one run.
  const std::string name = codeForm ? "nubrio-bench-index-codes.pdb" : "nubrio-bench-index-1252.pdb";
  database.WriteTo(nubrio::bench::RunRoot() / name);
  return u"\\" + std::u16string(name.begin(), name.end());
}

const std::u16string& IndexPath(bool codeForm) {
  // The first call writes both files, whichever form it asks for. That cost falls before the
  // callers' timed loops.
  static const std::u16string bytes = WriteIndex(false);
  static const std::u16string codes = WriteIndex(true);
  return codeForm ? codes : bytes;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void FindKey(benchmark::State& state, bool codeForm) {
  const std::u16string& path = IndexPath(codeForm);
  const std::vector<std::u16string>& queries = Queries();
  // Read after the path and the queries are ready, so that building the keys and files doesn't
  // count as heap used by the index.
  const size_t before = HeapInUse();
  nubrio::PalmOpenError error = nubrio::PalmOpenError::kNone;
  auto database = nubrio::PalmDatabase::Open(path.c_str(), kOpenFlags, {}, {}, &error);
  nubrio::IndexReader reader;
  if (!database || !reader.Open(*database, 0)) {
    state.SkipWithError("index refused");
    return;
  }
  size_t peak = 0;
  size_t next = 0;
  for (auto _ : state) {
    nubrio::IndexPosition position;
    if (!reader.FindKey(queries[next], position, false)) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(position);
    // The queries start over after 4096 look-ups, and the heap is sampled only then, which keeps
    // the cost of sampling small per look-up.
    if (++next == queries.size()) {
      next = 0;
      peak = std::max(peak, HeapInUse() - before);
    }
  }
  // One more sample at the end, since a run of fewer than 4096 look-ups would otherwise have none.
  state.counters["peak_heap_bytes"] = static_cast<double>(std::max(peak, HeapInUse() - before));
  state.SetItemsProcessed(state.iterations());
}

// Every entry in order: its key as text and every value of every tag.
void WalkAll(benchmark::State& state, bool codeForm) {
  const std::u16string& path = IndexPath(codeForm);
  const size_t before = HeapInUse();
  nubrio::PalmOpenError error = nubrio::PalmOpenError::kNone;
  auto database = nubrio::PalmDatabase::Open(path.c_str(), kOpenFlags, {}, {}, &error);
  nubrio::IndexReader reader;
  if (!database || !reader.Open(*database, 0)) {
    state.SkipWithError("index refused");
    return;
  }
  nubrio::IndexEntryReader entry(reader);
  nubrio::StringSlice text;
  size_t peak = 0;
  for (auto _ : state) {
    uint64_t sum = 0;
    size_t count = 0;
    // A default position stands before the first entry, so the first step lands on it. A result
    // other than 0 ends the walk.
    for (nubrio::IndexPosition at; reader.MovePosition(at, 1) == 0; ++count) {
      if (!reader.GetKeyText(at, text, false) || !entry.Seek(at)) {
        state.SkipWithError("entry unreadable");
        return;
      }
      sum += text.Length();
      uint32_t length = 0;
      uint32_t perEntry = 0;
      // A tag with length 0 has no values to read; for the others ReadValue is called until it
      // answers false. The values go into the sum, so the reading can't be optimised away.
      for (uint32_t tag = entry.NextTag(length, perEntry); tag != nubrio::IndexEntryReader::kNoTag;
           tag = entry.NextTag(length, perEntry)) {
        uint32_t value = 0;
        while (length > 0 && entry.ReadValue(value)) sum += value;
      }
      // Samples the heap at every 65536th entry, which makes 16 samples in a pass over 1000000
      // entries, the first at entry 0.
      if ((count & 0xFFFF) == 0) peak = std::max(peak, HeapInUse() - before);
    }
    // A walk that stops early would look fast, so the number of entries is checked on each pass.
    if (count != kKeyCount) state.SkipWithError("walk ended early");
    benchmark::DoNotOptimize(sum);
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kKeyCount));
}

void BM_FindKey_1252(benchmark::State& state) { FindKey(state, false); }
void BM_FindKey_Codes2(benchmark::State& state) { FindKey(state, true); }
void BM_WalkAll_1252(benchmark::State& state) { WalkAll(state, false); }
void BM_WalkAll_Codes2(benchmark::State& state) { WalkAll(state, true); }
BENCHMARK(BM_FindKey_1252);
BENCHMARK(BM_FindKey_Codes2);
BENCHMARK(BM_WalkAll_1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAll_Codes2)->Unit(benchmark::kMillisecond);

#ifdef NUBRIO_HAVE_SQLITE
// The same keys in an indexed SQLite table held in memory.
void BM_Sqlite_Select(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    state.SkipWithError("sqlite refused");
    return;
  }
  // One transaction holds all the inserts; otherwise each would be committed by itself. The index
  // is created after the commit, over the full table.
  sqlite3_exec(db, "create table w (key text, ord integer); begin", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "insert into w values (?, ?)", -1, &insert, nullptr);
  for (size_t i = 0; i < kKeyCount; ++i) {
    // SQLITE_STATIC tells SQLite not to copy the text. That holds here because Keys() lives until
    // the process ends.
    sqlite3_bind_text(insert, 1, Keys()[i].data(), static_cast<int>(Keys()[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, static_cast<int>(i));
    sqlite3_step(insert);
    // A statement has to be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "commit; create index w_key on w (key)", nullptr, nullptr, nullptr);
  std::vector<std::string> queries;
  // Narrowing to bytes loses nothing, as the keys hold only the letters a to z.
  for (const std::u16string& query : Queries()) queries.emplace_back(query.begin(), query.end());
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "select ord from w where key = ?", -1, &select, nullptr);
  size_t next = 0;
  for (auto _ : state) {
    const std::string& key = queries[next];
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // Steps to the first matching row only, even where the key occurs more than once.
    if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("key not found");
    // The column must be read before the reset, which ends the current row.
    benchmark::DoNotOptimize(sqlite3_column_int(select, 0));
    sqlite3_reset(select);
    if (++next == queries.size()) next = 0;
  }
  // Finalized before the close, because sqlite3_close refuses a connection that still has open
  // statements.
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Sqlite_Select);
#endif

}  // namespace
