// Random queries over random lower-case keys, run beside SQLite over the
// same rows: like, =, <>, and, or, not, parentheses, kind links (as
// "ord in (select ...)") and null tests must give SQLite's rows, walked
// forward, backward and in random alternation, with and without the
// n-gram companion. Keys are code page 1252 without a weight table, so
// order, equality and like agree with SQLite's.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

#include "tests/database/query/QueryBook.h"

namespace nubrio {
namespace {

constexpr int kWords = 400;
constexpr int kQueries = 160;
constexpr int kAlternations = 40;
// The empty string stands for no kind: Sqlite stores it as NULL, and Atom picks from index 1 on so
// that no condition compares with an empty kind.
const char* const kKinds[] = {"", "k0", "k1", "k2"};

// One condition in both languages. The two texts must come from the same draws, since a difference
// between them would show up as a difference in rows.
struct Condition {
  std::string ours;
  std::string sqlite;
};

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : m_random(seed) {}

  // Gives 1 to maxLength letters, never an empty word. A letter repeated in letters is drawn more
  // often: in "abcde_%%" the percent sign has 2 chances in 8 and each other character has 1.
  std::string Word(int maxLength, const char* letters) {
    std::string word;
    const int length = Pick(1, maxLength);
    const auto count = static_cast<int>(std::char_traits<char>::length(letters));
    for (int i = 0; i < length; ++i) word.push_back(letters[Pick(0, count - 1)]);
    return word;
  }

  Condition Atom() {
    switch (Pick(0, 6)) {
      case 0:
      case 1: {
        const std::string pattern = Word(4, "abcde_%%");
        const bool negated = Pick(0, 3) == 0;
        return {Cat("orth ", negated ? "not " : "", "like '", pattern, "'"),
                Cat(negated ? "NOT " : "", "key LIKE '", pattern, "'")};
      }
      case 2: {
        const std::string key = Word(3, "abcde");
        const bool negated = Pick(0, 2) == 0;
        return {Cat("orth ", negated ? "<>" : "=", " '", key, "'"), Cat("key ", negated ? "<>" : "=", " '", key, "'")};
      }
      case 3:
      case 4: {
        // About one link in six names k9, which no word has, so = must give no rows and <> must
        // give all of them.
        const std::string kind = Pick(0, 5) == 0 ? "k9" : kKinds[Pick(1, 3)];
        const bool negated = Pick(0, 2) == 0;
        // In plain SQL, kind <> 'k0' is null for a word without a kind and drops its row. Testing
        // ord against a subquery is true or false for each row, so NOT keeps the words without a
        // kind, as the query language does.
        const std::string in = Cat("ord IN (SELECT ord FROM w WHERE kind = '", kind, "')");
        return {Cat("kind ", negated ? "<>" : "=", " '", kind, "'"), negated ? Cat("NOT ", in) : in};
      }
      default: {
        const bool negated = Pick(0, 1) == 0;
        return {Cat("kind is ", negated ? "not " : "", "null"), Cat("kind IS ", negated ? "NOT " : "", "NULL")};
      }
    }
  }

  Condition Tree(int depth) {
    // Depth 0 ends the recursion, and higher up one draw in three ends it early. Tree(3) thus
    // holds at most 8 atoms.
    if (depth == 0 || Pick(0, 2) == 0) return Atom();
    const Condition left = Tree(depth - 1);
    switch (Pick(0, 3)) {
      case 0:
        return {Cat("not (", left.ours, ")"), Cat("NOT (", left.sqlite, ")")};
      default: {
        const Condition right = Tree(depth - 1);
        const char* op = Pick(0, 1) == 0 ? "and" : "or";
        // Each operand gets its own parentheses in both texts, so the rows cannot hang on how
        // either language ranks not, and and or.
        return {Cat("(", left.ours, ") ", op, " (", right.ours, ")"),
                Cat("(", left.sqlite, ") ", op, " (", right.sqlite, ")")};
      }
    }
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

  template <class... Pieces>
  static std::string Cat(const Pieces&... pieces) {
    std::string text;
    (text.append(pieces), ...);
    return text;
  }

 private:
  std::mt19937 m_random;
};

class Sqlite {
 public:
  explicit Sqlite(const std::vector<test::DictionaryWord>& sorted) {
    EXPECT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    Exec("CREATE TABLE w (ord INTEGER, key TEXT, kind TEXT)");
    // ord is the word's index in sorted, so that list must have the order of the book's index or
    // the ordinals would not compare. The values go in unescaped, which works because the drawn
    // keys and kinds hold no apostrophe.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const std::string kind = sorted[i].kind.empty() ? "NULL" : Generator::Cat("'", sorted[i].kind, "'");
      Exec(Generator::Cat("INSERT INTO w VALUES (", std::to_string(i), ", '", sorted[i].key, "', ", kind, ")"));
    }
  }
  ~Sqlite() { sqlite3_close(m_db); }

  void Exec(const std::string& sql) { EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

  std::vector<std::uint32_t> Ordinals(const std::string& condition) {
    std::vector<std::uint32_t> ordinals;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = Generator::Cat("SELECT ord FROM w WHERE ", condition, " ORDER BY key, ord");
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ordinals.push_back(static_cast<std::uint32_t>(sqlite3_column_int(statement, 0)));
    }
    sqlite3_finalize(statement);
    return ordinals;
  }

 private:
  sqlite3* m_db = nullptr;
};

// Steps n and p from before the first match, against the list: the place
// is -1 before it, the list's size past the end.
void CheckAlternation(QueryResult& result, const std::vector<std::uint32_t>& expected, Generator& random,
                      const std::string& query) {
  QueryCursor cursor;
  (void)result.First(cursor);
  // The position is put back before the first match after First has run, to agree with place,
  // which starts at -1.
  cursor.SetPosition(IndexPosition::None());
  auto place = static_cast<std::int64_t>(-1);
  const auto size = static_cast<std::int64_t>(expected.size());
  for (int step = 0; step < kAlternations; ++step) {
    const bool forward = random.Pick(0, 1) == 0;
    if (forward) {
      (void)result.Next(cursor);
      // Steps beyond an end stay there: with two matches, four steps forward give places 0, 1, 2
      // and 2, and one step back then gives 1.
      place = std::min(place + 1, size);
    } else {
      (void)result.Previous(cursor);
      place = std::max<std::int64_t>(place - 1, -1);
    }
    const IndexPosition& at = cursor.GetPosition();
    if (place < 0) {
      ASSERT_TRUE(at.IsNone()) << query << " step " << step;
    } else if (place == size) {
      ASSERT_TRUE(at.IsPastEnd()) << query << " step " << step;
    } else {
      ASSERT_FALSE(at.IsSentinel()) << query << " step " << step;
      ASSERT_EQ(result.GetTable()->OrdinalFromPosition(at), expected[static_cast<std::size_t>(place)])
          << query << " step " << step;
    }
  }
}

TEST(QueryOracle, RandomConditionsGiveSqlitesRowsBothWaysWithAndWithoutTheCompanion) {
  Generator random(21);
  std::vector<test::DictionaryWord> words;
  for (int i = 0; i < kWords; ++i) {
    words.push_back({random.Word(5, "abcdef"), kKinds[random.Pick(0, 3)], ""});
  }
  std::vector<test::DictionaryWord> sorted = words;
  // Equal keys must keep the order in which they were drawn: a plain sort could swap two of them
  // with different kinds, and their ordinals would no longer fit the book's.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  Sqlite sqlite(sorted);
  test::QueryBook plain(words, {false, 4096});
  test::QueryBook companion(words, {true, 4096});
  ASSERT_TRUE(plain.Opened() && companion.Opened());
  for (int q = 0; q < kQueries; ++q) {
    // The same generator also picks the steps in CheckAlternation, so a change to kAlternations
    // changes the later conditions too. The fixed seed makes a run repeatable.
    const Condition condition = random.Tree(3);
    const std::vector<std::uint32_t> expected = sqlite.Ordinals(condition.sqlite);
    const std::string query = "select * from words where " + condition.ours;
    const std::u16string text(query.begin(), query.end());
    for (test::QueryBook* book : {&plain, &companion}) {
      ScriptErrorCode error = ScriptErrorCode::kNone;
      RefPtr<QueryResult> result = book->Run(text, &error);
      ASSERT_TRUE(result) << query << " error " << static_cast<unsigned>(error);
      EXPECT_EQ(test::Walk(*result), expected) << query;
      std::vector<std::uint32_t> back = test::Walk(*result, true);
      std::reverse(back.begin(), back.end());
      EXPECT_EQ(back, expected) << query << " (backward)";
      CheckAlternation(*result, expected, random, query);
    }
  }
}

}  // namespace
}  // namespace nubrio
