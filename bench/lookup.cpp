// Word look-up in a dictionary of 1 000 000 random keys of 3-10 letters
// (German, so compounds are tried) with 2 000 suffix rules and the "lex"
// spelling tables: FindWord of keys, of forms that only a rule turns into
// keys, and of 12-letter words that are nothing at all; SearchAs1252 of
// 7-letter misspellings; ScoreSimilarity of pairs of keys. The counter
// peak_heap_bytes is the most heap in use beyond what was in use before the
// book was opened (the book itself is mapped).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "book/index/InflectionRule.h"
#include "core/files/OpenFlags.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/IndexFixture.h"
#include "tests/fixtures/gen/LexiconFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kKeyCount = 1000000;
constexpr size_t kRuleCount = 2000;
constexpr size_t kQueryCount = 1024;
constexpr uint32_t kGerman = 0x0407;
constexpr uint32_t kOpenFlags =
    nubrio::OpenFlag::kRead | nubrio::OpenFlag::kOpenExisting | nubrio::OpenFlag::kShareRead;

// Draws each letter from the caller's generator, so a fixed seed gives the same text on each run;
// length 0 gives an empty string.
std::string RandomLetters(std::mt19937& random, size_t length) {
  std::string out;
  for (size_t i = 0; i < length; ++i) out += static_cast<char>('a' + random() % 26);
  return out;
}

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::mt19937 random(2026);
    std::vector<std::string> made(kKeyCount);
    // The length is 3 plus 0 to 7, so 3 to 10 letters. Keys may repeat: about 125 000 of them have
    // three letters, and only 17 576 such words exist.
    for (std::string& key : made) key = RandomLetters(random, 3 + random() % 8);
    // IsKey's binary search needs this order, and MainIndex adds its entries in it.
    std::sort(made.begin(), made.end());
    return made;
  }();
  return keys;
}

bool IsKey(const std::string& word) { return std::binary_search(Keys().begin(), Keys().end(), word); }

// Rules <2> inflected ending reversed <3> base ending reversed, of every
// class.
const std::vector<Bytes>& Rules() {
  static const std::vector<Bytes> rules = [] {
    std::mt19937 random(25);
    std::set<Bytes> made;
    // The set drops a rule drawn twice, so the loop runs until there are 2 000 different ones. The
    // inflected ending has 1 to 3 letters, the base ending 0 to 2; {2, 'n', 'e', 3, 't'} pairs the
    // inflected "en" with the base "t". Letters start at 97, so none can be taken for the marks 2
    // and 3.
    while (made.size() < kRuleCount) {
      Bytes rule = {2};
      for (char c : RandomLetters(random, 1 + random() % 3)) rule.push_back(static_cast<uint8_t>(c));
      rule.push_back(3);
      for (char c : RandomLetters(random, random() % 3)) rule.push_back(static_cast<uint8_t>(c));
      made.insert(rule);
    }
    return std::vector<Bytes>(made.begin(), made.end());
  }();
  return rules;
}

std::vector<std::vector<uint8_t>> MainIndex() {
  nubrio::test::IndexFixtureOptions options;
  options.language = kGerman;
  options.spelling = nubrio::test::LexiconSpelling();
  options.tagx = {{42, 1, 0x03, 0}, {0, 0, 0, 1}};
  std::vector<nubrio::test::IndexEntryFixture> entries;
  entries.reserve(kKeyCount);
  // The entries carry the same values under 42, so only their keys tell them apart. That 42 must
  // match the one in options.tagx.
  for (const std::string& key : Keys()) entries.push_back({Bytes(key.begin(), key.end()), {{42, {0, 1, 2}}}});
  return nubrio::test::BuildIndex(entries, options);
}

std::vector<std::vector<uint8_t>> RuleIndex() {
  nubrio::test::IndexFixtureOptions options;
  options.tagx = {{27, 1, 0x03, 0}, {0, 0, 0, 1}};
  std::vector<nubrio::test::IndexEntryFixture> entries;
  for (const Bytes& rule : Rules()) entries.push_back({rule, {{27, {0, 1, 2}}}});
  return nubrio::test::BuildIndex(entries, options);
}

std::u16string WriteBook() {
  nubrio::test::BookFixtureOptions options;
  options.headerLength = 232;
  options.title = "Lookup Bench";
  std::vector<std::vector<uint8_t>> main = MainIndex();
  // The main index is taken to start at record 2 and the rules to follow it directly: 100 main
  // records would put the rules at 102. This has to be worked out before main is moved from below,
  // and the 2 must change if more records come to lie ahead of the extra ones.
  const auto rulesRecord = static_cast<uint32_t>(2 + main.size());
  options.indexRecords = {{0, 2}, {5, rulesRecord}};
  options.extraRecords = std::move(main);
  for (std::vector<uint8_t>& record : RuleIndex()) options.extraRecords.push_back(std::move(record));
  const std::string text = "<html><body><p>bench</p></body></html>";
  (void)nubrio::bench::RunRoot();
  // The name here and the one in the returned device path must stay the same, or OpenBook will not
  // find the book.
  nubrio::test::BuildBook(Bytes(text.begin(), text.end()), options)
      .database.WriteTo(nubrio::bench::RunRoot() / "nubrio-bench-lookup.pdb");
  return u"\\nubrio-bench-lookup.pdb";
}

const std::u16string& BookPath() {
  static const std::u16string path = WriteBook();
  return path;
}

// Bytes in allocated blocks as glibc's allocator counts them; a mapped file is not among them.
size_t HeapInUse() { return mallinfo2().uordblks; }

// The book opened as the reader opens it, its main index and the heap in
// use before.
struct OpenBook {
  // On a refused book the constructor returns early and leaves book and table null, so callers
  // test table before they use it.
  OpenBook() {
    // Fetched before the heap is read: the first call builds the whole book, and the keys and
    // rules it leaves in memory must count as in use before.
    const std::u16string& path = BookPath();
    before = HeapInUse();
    nubrio::PalmOpenError error = nubrio::PalmOpenError::kNone;
    auto reader = std::make_unique<nubrio::BookReader>();
    if (reader->Open(nubrio::PalmDatabase::Open(path.c_str(), kOpenFlags, {}, {}, &error), 1252, 65002) !=
        nubrio::BookError::kNone) {
      return;
    }
    book.Adopt(new nubrio::BookDatabase(std::move(reader)));
    table = nubrio::BookIndexTable::FromTable(
        book->OpenResourceByName(nubrio::StringSlice(u"special_table=default")));
  }
  size_t before = 0;
  nubrio::RefPtr<nubrio::BookDatabase> book;
  // Declared after book, so it is released first, while this struct still holds the book.
  nubrio::RefPtr<nubrio::BookIndexTable> table;
};

// Widens byte by byte, which is right only for ASCII; the words here are made of a to z.
std::vector<std::u16string> Wide(const std::vector<std::string>& words) {
  std::vector<std::u16string> wide;
  for (const std::string& word : words) wide.emplace_back(word.begin(), word.end());
  return wide;
}

std::vector<std::u16string> ExactQueries() {
  // The fixed seed gives both exact benchmarks the same queries, so their times differ by the
  // inflections option and not by the words.
  std::mt19937 random(7);
  std::vector<std::string> made;
  for (size_t i = 0; i < kQueryCount; ++i) made.push_back(Keys()[random() % kKeyCount]);
  return Wide(made);
}

// Keys inflected by a rule into words that are not keys themselves.
std::vector<std::u16string> RuleQueries() {
  std::mt19937 random(8);
  std::vector<std::string> made;
  while (made.size() < kQueryCount) {
    const std::string& key = Keys()[random() % kKeyCount];
    Bytes inflected;
    // A pair that the rule refuses is dropped, and both a new key and a new rule are drawn. With
    // the inflected ending "en" and the base ending "t", the key "abt" becomes "aben".
    if (!nubrio::ApplyRuleToWord(true, Bytes(key.begin(), key.end()), Rules()[random() % kRuleCount], true,
                                 inflected)) {
      continue;
    }
    const std::string word(inflected.begin(), inflected.end());
    // A form that happens to be a key would be found without any rule and would not time the rule
    // path.
    if (!IsKey(word)) made.push_back(word);
  }
  return Wide(made);
}

// Keys have at most 10 letters, so for length 12 the first 1 024 draws are all kept; the key test
// matters for lengths from 3 to 10.
std::vector<std::u16string> Misses(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> made;
  while (made.size() < kQueryCount) {
    std::string word = RandomLetters(random, length);
    if (!IsKey(word)) made.push_back(word);
  }
  return Wide(made);
}

// 7-letter keys with one letter changed into a word that is no key.
std::vector<std::u16string> Misspellings() {
  std::mt19937 random(9);
  std::vector<std::string> made;
  // 1 024 / 16 gives 64 words. About one key in eight has 7 letters; the others are passed over.
  while (made.size() < kQueryCount / 16) {
    std::string word = Keys()[random() % kKeyCount];
    if (word.size() != 7) continue;
    // The new letter may equal the old one; the word is then still a key, and the test below drops
    // it.
    word[random() % 7] = static_cast<char>('a' + random() % 26);
    if (!IsKey(word)) made.push_back(word);
  }
  return Wide(made);
}

// Times one look-up per iteration, going round the queries. There must be at least one query, as
// the first is read without a test of the size. mustFind is the answer expected of each of them.
void FindWords(benchmark::State& state, const std::vector<std::u16string>& queries, bool inflections,
               bool mustFind) {
  OpenBook open;
  if (!open.table) {
    state.SkipWithError("book refused");
    return;
  }
  nubrio::WordSearchOptions options;
  options.inflections = inflections;
  size_t peak = 0;
  size_t next = 0;
  std::vector<nubrio::IndexPosition> found;
  for (auto _ : state) {
    // Clearing keeps the capacity, so the vector's storage is reused from one look-up to the next.
    found.clear();
    const bool any = open.table->FindWord(queries[next], found, options);
    // A wrong answer marks the run as failed, since the time of the other outcome would be
    // reported under this name.
    if (any != mustFind) state.SkipWithError(mustFind ? "word not found" : "a miss was found");
    benchmark::DoNotOptimize(found.data());
    // The heap is read once per pass over the queries, which spreads the cost of the reading over
    // the whole pass.
    if (++next == queries.size()) {
      next = 0;
      peak = std::max(peak, HeapInUse() - open.before);
    }
  }
  // Read once more for a run that ended before a full pass, where peak is still 0.
  state.counters["peak_heap_bytes"] = static_cast<double>(std::max(peak, HeapInUse() - open.before));
  state.SetItemsProcessed(state.iterations());
}

void BM_FindWord_Exact(benchmark::State& state) { FindWords(state, ExactQueries(), true, true); }
void BM_FindWord_ExactNoInflections(benchmark::State& state) {
  FindWords(state, ExactQueries(), false, true);
}
void BM_FindWord_ThroughRule(benchmark::State& state) { FindWords(state, RuleQueries(), true, true); }
void BM_FindWord_MissWithCompounds(benchmark::State& state) {
  std::vector<std::u16string> misses = Misses(12, 10);
  // Compounds of two keys are found, so only words nothing makes up count.
  OpenBook open;
  // If the book was refused, this erases every word; FindWords then meets the same refusal and
  // returns before it reads a query. This first book stays open meanwhile, but its heap is already
  // in the second one's before, so it does not add to the peak.
  std::erase_if(misses, [&](const std::u16string& word) {
    std::vector<nubrio::IndexPosition> found;
    return !open.table || open.table->FindWord(word, found, {});
  });
  FindWords(state, misses, true, false);
}

void BM_SearchAs1252_Misspelling(benchmark::State& state) {
  const std::vector<std::u16string> queries = Misspellings();
  OpenBook open;
  if (!open.table) {
    state.SkipWithError("book refused");
    return;
  }
  size_t peak = 0;
  size_t next = 0;
  for (auto _ : state) {
    nubrio::CandidateList candidates(6);
    if (!open.table->SearchAs1252(queries[next], candidates, true)) state.SkipWithError("no suggestion");
    benchmark::DoNotOptimize(candidates.Entries().data());
    next = (next + 1) % queries.size();
    // Read in each iteration while candidates is still alive, so the list's own heap is counted.
    peak = std::max(peak, HeapInUse() - open.before);
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.SetItemsProcessed(state.iterations());
}

void BM_ScoreSimilarity(benchmark::State& state) {
  OpenBook open;
  nubrio::SpellingTables spelling;
  // The table is tested first because the header is reached through it.
  if (!open.table ||
      !spelling.Parse(open.table->GetHeaderView().bytes, open.table->GetHeaderView().headerLength)) {
    state.SkipWithError("no spelling tables");
    return;
  }
  std::mt19937 random(11);
  std::vector<Bytes> words;
  for (size_t i = 0; i < kQueryCount; ++i) {
    const std::string& key = Keys()[random() % kKeyCount];
    words.emplace_back(key.begin(), key.end());
  }
  size_t next = 0;
  for (auto _ : state) {
    // Scores each word against its neighbour, the last against the first: words 0 and 1, then 1
    // and 2, up to 1 023 and 0.
    benchmark::DoNotOptimize(spelling.ScoreSimilarity(words[next], words[(next + 1) % words.size()], 0));
    next = (next + 1) % words.size();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FindWord_Exact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWord_ExactNoInflections)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWord_ThroughRule)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWord_MissWithCompounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchAs1252_Misspelling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreSimilarity)->Unit(benchmark::kMicrosecond);

}  // namespace
