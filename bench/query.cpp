// Queries over a dictionary book of 1 000 000 random keys of 3-10 letters,
// with and without its n-gram companion, beside SQLite in the same run
// over the same keys with an index on (key, ord). Each iteration runs the
// query text and walks every match; SQLite's prepares its select and steps
// every row. Counters: matches (the same on both sides), keys_tested (the
// index entries our scans tested against a pattern), and peak_heap_bytes, the most heap in use during a query and its walk beyond
// what was in use before it (the book itself is mapped).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "core/files/OpenFlags.h"
#include "database/query/QueryParser.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"

namespace {

using namespace nubrio;

// One sorted list of random keys feeds both the book files and an in-memory SQLite table, each
// built on first use and kept, before any timed loop starts. Query runs a condition through
// RunQuery and steps a cursor over the result, while Sqlite prepares and steps the matching
// select. The matches and keys_tested counters hold the last iteration's figures, whereas the heap
// peak is the highest over all iterations. BM_TableSourceRows instead keeps a single result and
// times only reading its rows.
constexpr std::size_t kKeyCount = 1000000;
constexpr std::uint32_t kTableRows = 1000;
// Matches between two heap readings, which keeps their cost out of most steps; a short spike
// between readings goes unseen.
constexpr std::uint32_t kHeapSampleEvery = 1024;

const std::vector<test::DictionaryWord>& Words() {
  static const std::vector<test::DictionaryWord> words = [] {
    // A fixed seed, with plain remainders instead of library distributions, gives the same keys on
    // every run and platform.
    std::mt19937 random(2026);
    std::vector<test::DictionaryWord> made(kKeyCount);
    for (test::DictionaryWord& word : made) {
      // The remainder is 0 to 7: a draw of 29 leaves 5, so the key gets 8 letters.
      const std::size_t length = 3 + random() % 8;
      for (std::size_t i = 0; i < length; ++i) word.key += static_cast<char>('a' + random() % 26);
    }
    // Duplicates stay: about 125 000 keys have three letters, yet only 17 576 such words exist. A
    // key's place in this order becomes its ord in SQLite, so sorting by (key, ord) gives this
    // very list.
    std::ranges::stable_sort(made, {}, &test::DictionaryWord::key);
    return made;
  }();
  return words;
}

// Bytes in allocated heap blocks; large blocks that malloc maps separately are counted in another
// field of mallinfo2.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Writes the book anew, then opens it; the answer is null when the reader refuses it.
RefPtr<BookDatabase> OpenBook(bool companion) {
  const std::string name = companion ? "nubrio-bench-query-companion.pdb" : "nubrio-bench-query.pdb";
  // Must come before the open below, whose device path is resolved under this root.
  setenv("NUBRIO_ROOT", "/tmp", 1);
  test::BuildQueryDictionary(Words(), {companion, 4096}).WriteTo("/tmp/" + name);
  const std::u16string path = u"\\" + std::u16string(name.begin(), name.end());
  PalmOpenError error = PalmOpenError::kNone;
  auto reader = std::make_unique<BookReader>();
  RefPtr<BookDatabase> book;
  if (reader->Open(PalmDatabase::Open(path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                      DatabaseCreator{}, DatabaseType{}, &error),
                   1252, 65002) == BookError::kNone) {
    book.Adopt(new BookDatabase(std::move(reader)));
  }
  return book;
}

// The first call builds both books, whichever is asked for. The statics keep ownership, so callers
// must not release the pointer.
BookDatabase* Book(bool companion) {
  static const RefPtr<BookDatabase> plain = OpenBook(false);
  static const RefPtr<BookDatabase> withCompanion = OpenBook(true);
  return companion ? withCompanion.Get() : plain.Get();
}

sqlite3* SqliteKeys() {
  // One connection for the whole run; a failed open is remembered as null and not tried again.
  static sqlite3* const db = [] {
    sqlite3* made = nullptr;
    if (sqlite3_open(":memory:", &made) != SQLITE_OK) return static_cast<sqlite3*>(nullptr);
    // Keys are lower case: a case-sensitive like may use the index for its
    // prefix, as ours does.
    sqlite3_exec(made, "pragma case_sensitive_like = on; create table w (key text, ord integer); begin", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(made, "insert into w values (?, ?)", -1, &insert, nullptr);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
      const std::string& key = Words()[i].key;
      // SQLITE_STATIC makes no copy, which holds because the list from Words() is never changed or
      // freed during the run.
      sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 2, static_cast<int>(i));
      sqlite3_step(insert);
      // A statement must be reset before new values can be bound to it.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Building the index after the rows are in avoids updating it on every insert. It holds both
    // columns the select uses, so the table itself need not be read.
    sqlite3_exec(made, "commit; create index w_key on w (key, ord)", nullptr, nullptr, nullptr);
    return made;
  }();
  return db;
}

// The query run and walked to its end each iteration (backward from the
// last match with back).
void Query(benchmark::State& state, const char16_t* condition, bool companion, bool back) {
  BookDatabase* book = Book(companion);
  if (book == nullptr) {
    state.SkipWithError("book refused");
    return;
  }
  const std::u16string text = u"select * from words where " + std::u16string(condition);
  // Taken once the book is open, so the book's own allocations are not counted.
  const std::size_t before = HeapInUse();
  std::size_t peak = 0;
  std::uint32_t matches = 0;
  std::uint64_t tested = 0;
  for (auto _ : state) {
    RefPtr<QueryResult> result;
    if (IsError(RunQuery(text, book, result))) {
      state.SkipWithError("query refused");
      return;
    }
    // The count is read as a difference around the walk; any tests made inside RunQuery come
    // before this reading.
    const std::uint64_t testedBefore = result->GetTable()->PatternTests();
    QueryCursor cursor;
    (void)result->First(cursor);
    // From past the end, one step back lands on the last match. The First call above is made, and
    // timed, in this case too.
    if (back) {
      cursor.SetPosition(IndexPosition::PastEnd());
      (void)result->Previous(cursor);
    }
    matches = 0;
    // The walk relies on the cursor reaching a sentinel position when no match is left; the
    // results of the steps are ignored.
    while (!cursor.GetPosition().IsSentinel()) {
      if (++matches % kHeapSampleEvery == 0) peak = std::max(peak, HeapInUse() - before);
      (void)(back ? result->Previous(cursor) : result->Next(cursor));
    }
    // 2 500 matches are sampled at 1 024 and 2 048, then here; a walk of fewer than 1 024 is
    // sampled only here.
    peak = std::max(peak, HeapInUse() - before);
    tested = result->GetTable()->PatternTests() - testedBefore;
  }
  state.counters["matches"] = matches;
  state.counters["keys_tested"] = static_cast<double>(tested);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}

void Sqlite(benchmark::State& state, const char* condition, const char* order) {
  sqlite3* db = SqliteKeys();
  if (db == nullptr) {
    state.SkipWithError("sqlite refused");
    return;
  }
  // The order by makes SQLite deliver rows in the order our cursor walks them.
  const std::string sql = std::string("select ord from w where ") + condition + " order by " + order;
  std::uint32_t matches = 0;
  for (auto _ : state) {
    // Prepared and finalized inside the loop, because Query also parses its text on every
    // iteration.
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) {
      state.SkipWithError("sqlite refused the select");
      return;
    }
    matches = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int(select, 0));
      ++matches;
    }
    sqlite3_finalize(select);
  }
  state.counters["matches"] = matches;
}

constexpr const char* kForward = "key, ord";
// Both columns are reversed, so equal keys come out reversed too and the index can be read
// backward.
constexpr const char* kBackward = "key desc, ord desc";

void BM_Prefix(benchmark::State& state) { Query(state, u"orth like 'ab%'", false, false); }
void BM_Prefix_Sqlite(benchmark::State& state) { Sqlite(state, "key like 'ab%'", kForward); }
void BM_Infix(benchmark::State& state) { Query(state, u"orth like '%ab%'", false, false); }
void BM_Infix_Companion(benchmark::State& state) { Query(state, u"orth like '%ab%'", true, false); }
// With a leading % SQLite has no prefix to narrow the index range, so it tests every key.
void BM_Infix_Sqlite(benchmark::State& state) { Sqlite(state, "key like '%ab%'", kForward); }
void BM_PrefixAndSuffix(benchmark::State& state) { Query(state, u"orth like 'a%' and orth like '%e'", false, false); }
void BM_PrefixAndSuffix_Sqlite(benchmark::State& state) { Sqlite(state, "key like 'a%' and key like '%e'", kForward); }
void BM_OrBackward(benchmark::State& state) { Query(state, u"orth like 'b%' or orth like '%r'", false, true); }
void BM_OrBackward_Sqlite(benchmark::State& state) { Sqlite(state, "key like 'b%' or key like '%r'", kBackward); }
// SQLite has no such operator, so this query has no twin.
void BM_Anagram(benchmark::State& state) { Query(state, u"orth anagram_of 'aeinrst%2'", false, false); }

// A list page's rows: the result as a row source, 1 000 rows with their
// texts from the start.
void BM_TableSourceRows(benchmark::State& state) {
  BookDatabase* book = Book(false);
  // Lives across all iterations, so parsing and running the query are not timed.
  RefPtr<QueryResult> result;
  if (book == nullptr || IsError(RunQuery(u"select * from words where orth like 'c%'", book, result))) {
    state.SkipWithError("query refused");
    return;
  }
  const std::size_t before = HeapInUse();
  std::size_t peak = 0;
  StringSlice text;
  for (auto _ : state) {
    RowPosition row = RowPosition::BeforeStart();
    std::size_t length = 0;
    // The loop has no end check: about one key in 26 starts with c, some 38 000, far more than the
    // rows read.
    for (std::uint32_t i = 0; i < kTableRows; ++i) {
      row = result->Next(row);
      result->GetText(row, text);
      // Summing the lengths gives the texts a use, so the reads cannot be dropped as dead code.
      length += text.Length();
    }
    benchmark::DoNotOptimize(length);
    peak = std::max(peak, HeapInUse() - before);
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}

BENCHMARK(BM_Prefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prefix_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Infix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Infix_Companion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Infix_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefixAndSuffix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefixAndSuffix_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrBackward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrBackward_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anagram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSourceRows)->Unit(benchmark::kMillisecond);

}  // namespace
