// Bytes as the building calls of a query over a 300-key index (patterns,
// anagrams, keys, null tests, constants, keys of another table, linked
// entries, parameters bound or not, operators, the scope flag), mirrored
// by a plain evaluation of every key. Within a budget of steps, the walk
// forward must give the mirror's first keys, the walk backward its last
// ones, and a run of steps either way the keys around where it stands.
//
// Input: byte 0 picks the book (bit 0: with the n-gram companion) and the
// scope flag (bit 1 clear: scope on); byte 1 counts the calls (at most
// 16), each a byte whose low 3 bits name it and whose high bits are its
// flags, followed by its text or its choices; after the calls, a byte per
// parameter binds it (or not), and the bytes left steer the alternation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "database/query/QueryParser.h"
#include "fuzz/QueryFuzzBook.h"

namespace {

using nubrio::QueryResult;
using nubrio::fuzz::Check;
using Keys = std::vector<bool>;

constexpr std::uint32_t kWordCount = 300;
constexpr std::size_t kMaxCalls = 16;
constexpr std::size_t kMaxInput = 1024;
constexpr std::uint32_t kAlternations = 16;
constexpr std::size_t kWalkSteps = 64;
const char* const kKinds[] = {"", "ab", "c", "dea"};

struct Dictionary {
  std::vector<nubrio::test::DictionaryWord> words;  // in key order
  std::vector<std::string> kinds;                   // in key order
};

const Dictionary& Words() {
  static const Dictionary dictionary = [] {
    Dictionary made;
    std::mt19937 random(300);
    for (std::uint32_t i = 0; i < kWordCount; ++i) {
      std::string key;
      const std::uint32_t length = 1 + random() % 5;
      for (std::uint32_t k = 0; k < length; ++k) key.push_back(static_cast<char>('a' + random() % 5));
      const char* kind = kKinds[random() % 4];
      made.words.push_back({key, kind, random() % 3 == 0 ? "gloss" : ""});
    }
    std::ranges::stable_sort(made.words, {}, &nubrio::test::DictionaryWord::key);
    for (const char* kind : kKinds) {
      if (*kind != '\0') made.kinds.emplace_back(kind);
    }
    return made;
  }();
  return dictionary;
}

struct Book {
  nubrio::RefPtr<nubrio::BookDatabase> database;
  nubrio::RefPtr<nubrio::BookIndexTable> words;
  nubrio::RefPtr<nubrio::BookIndexTable> kinds;
};

nubrio::RefPtr<nubrio::BookIndexTable> TableOf(nubrio::BookDatabase& book, const char16_t* query) {
  nubrio::RefPtr<QueryResult> result;
  Check(nubrio::RunQuery(query, &book, result) == nubrio::ScriptErrorCode::kNone);
  return nubrio::RefPtr<nubrio::BookIndexTable>(result->GetTable());
}

Book& BookOf(bool companion) {
  auto open = [](bool withCompanion) {
    Book book;
    book.database = nubrio::fuzz::OpenQueryBook("query-tree", withCompanion ? "companion.pdb" : "plain.pdb",
                                                Words().words, withCompanion);
    book.words = TableOf(*book.database, u"select * from words");
    book.kinds = TableOf(*book.database, u"select * from kind");
    Check(book.words->GetEntryCount() == kWordCount && book.kinds->GetEntryCount() == Words().kinds.size());
    return book;
  };
  static Book plain = open(false);
  static Book withCompanion = open(true);
  return companion ? withCompanion : plain;
}

// --- The mirror: the same postfix list, each leaf with the keys it holds.

enum class Kind : std::uint8_t { kOr, kAnd, kScopedAnd, kScope, kLeaf };

struct Node {
  Kind kind = Kind::kLeaf;
  std::uint32_t size = 1;
  Keys keys;  // a leaf's, before negation
  bool negated = false;
  std::int32_t parameter = -1;  // the parameter's number
};

class Mirror {
 public:
  [[nodiscard]] std::uint32_t OpenTrees() const { return m_open; }

  void AddLeaf(Keys keys, bool negated, std::int32_t parameter = -1) {
    m_nodes.push_back({Kind::kLeaf, 1, std::move(keys), negated, parameter});
    ++m_open;
  }
  void AddOperator(Kind kind) {
    const std::uint32_t end = static_cast<std::uint32_t>(m_nodes.size());
    std::uint32_t size = 1 + m_nodes[end - 1].size;
    if (kind != Kind::kScope) size += m_nodes[end - 1 - m_nodes[end - 1].size].size;
    m_nodes.push_back({kind, size, {}, false, -1});
    m_open -= kind == Kind::kScope ? 0 : 1;
  }
  // OR and AND swap and pass the negation on; leaves flip; scope kinds keep it.
  void Negate(std::uint32_t node) {
    Node& at = m_nodes[node];
    if (at.kind == Kind::kOr || at.kind == Kind::kAnd) {
      at.kind = at.kind == Kind::kOr ? Kind::kAnd : Kind::kOr;
      const std::uint32_t right = node - 1;
      Negate(right);
      Negate(right - m_nodes[right].size);
    } else if (at.kind == Kind::kLeaf) {
      at.negated = !at.negated;
    }
  }
  void NegateLast() { Negate(static_cast<std::uint32_t>(m_nodes.size() - 1)); }
  void Bind(std::int32_t parameter, const Keys& keys) {
    for (Node& node : m_nodes) {
      if (node.parameter == parameter) node.keys = keys;
    }
  }

  [[nodiscard]] Keys Evaluate(bool scope) const {
    if (m_nodes.empty()) return Keys(kWordCount, true);
    return Evaluate(static_cast<std::uint32_t>(m_nodes.size() - 1), scope);
  }

 private:
  [[nodiscard]] Keys Evaluate(std::uint32_t node, bool scope) const {
    const Node& at = m_nodes[node];
    if (at.kind == Kind::kLeaf) {
      Keys keys = at.keys;
      if (at.negated) keys.flip();
      return keys;
    }
    if (at.kind == Kind::kScope) return scope ? Keys(kWordCount, true) : Evaluate(node - 1, scope);
    const std::uint32_t right = node - 1;
    const std::uint32_t left = right - m_nodes[right].size;
    Keys keys = Evaluate(left, scope);
    if (at.kind == Kind::kScopedAnd && scope) return keys;
    const Keys other = Evaluate(right, scope);
    for (std::uint32_t i = 0; i < kWordCount; ++i) {
      keys[i] = at.kind == Kind::kOr ? keys[i] || other[i] : keys[i] && other[i];
    }
    return keys;
  }

  std::vector<Node> m_nodes;
  std::uint32_t m_open = 0;
};

// --- Plain evaluations of the leaves.

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// SQL's like over folded letters: after a "%" a failed match retries with
// the "%" taking one more character.
bool Like(std::string_view key, std::string_view pattern) {
  std::size_t k = 0;
  std::size_t p = 0;
  std::size_t star = std::string_view::npos;
  std::size_t retry = 0;
  while (k < key.size()) {
    if (p < pattern.size() && pattern[p] == '%') {
      star = p++;
      retry = k;
    } else if (p < pattern.size() && (pattern[p] == '_' || Fold(pattern[p]) == key[k])) {
      ++p;
      ++k;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      k = ++retry;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}


bool Anagram(std::string_view key, std::string letters, std::uint32_t blanks, std::uint32_t allowance) {
  for (char c : key) {
    const std::size_t at = letters.find(c);
    if (at != std::string::npos) {
      letters.erase(at, 1);
    } else if (blanks > 0) {
      --blanks;
    } else {
      return false;
    }
  }
  return letters.size() + blanks <= allowance;
}

template <class Test>
Keys KeysWhere(Test test) {
  Keys keys(kWordCount);
  for (std::uint32_t i = 0; i < kWordCount; ++i) keys[i] = test(Words().words[i]);
  return keys;
}

Keys KeysOfKind(std::uint32_t kind) {
  return KeysWhere([&](const nubrio::test::DictionaryWord& word) { return word.kind == Words().kinds[kind]; });
}

// --- Reading the input.

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  [[nodiscard]] bool Empty() const { return m_at >= m_size; }
  std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::string Text(const char* alphabet, std::uint32_t maxLength) {
    const std::uint32_t length = Byte() % (maxLength + 1);
    const std::size_t letters = std::char_traits<char>::length(alphabet);
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) text.push_back(alphabet[Byte() % letters]);
    return text;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct Builder {
  QueryResult& result;
  Mirror& mirror;
  Book& book;
  std::int32_t parameters = 0;

  void Operator(std::uint32_t code) {
    const bool expected = code == 4 ? mirror.OpenTrees() >= 1
                          : code == 3 ? mirror.OpenTrees() >= 1
                          : code < 3  ? mirror.OpenTrees() >= 2
                                      : false;
    Check(result.AddOperator(code) == expected);
    if (!expected) return;
    if (code == 4) {
      mirror.NegateLast();
    } else {
      mirror.AddOperator(static_cast<Kind>(code));
    }
  }

  void Like(Input& input, std::uint8_t flags) {
    const bool negated = (flags & 1) != 0;
    const bool strict = (flags & 2) != 0;
    const std::string pattern = input.Text("abcdeB_%", 6);
    const bool added = result.AddPattern(Wide(pattern), negated ? QueryResult::kModeNotLike : QueryResult::kModeLike,
                                         strict);
    // Only a strict like that the companion cannot narrow is refused.
    Check(added || (strict && !negated));
    // The index has no weight table: its keys are in byte order, so the
    // pattern's first letters narrow no range and are matched as the rest
    // are, by folded characters.
    if (added) mirror.AddLeaf(KeysWhere([&](const auto& word) { return ::Like(word.key, pattern); }), negated);
  }

  void Anagram(Input& input, std::uint8_t flags) {
    const bool negated = (flags & 1) != 0;
    std::string text = input.Text("abcde?", 6);
    std::uint32_t allowance = 0;
    if ((flags & 2) != 0) {
      allowance = input.Byte() % 4;
      text += "%" + std::to_string(allowance);
    }
    Check(result.AddPattern(Wide(text), negated ? QueryResult::kModeNotAnagram : QueryResult::kModeAnagram, false));
    std::string letters;
    std::uint32_t blanks = 0;
    for (char c : text.substr(0, text.find('%'))) {
      if (c == '?') {
        ++blanks;
      } else {
        letters.push_back(c);
      }
    }
    mirror.AddLeaf(KeysWhere([&](const auto& word) { return ::Anagram(word.key, letters, blanks, allowance); }),
                   negated);
  }

  void Equal(Input& input, std::uint8_t flags) {
    const bool negated = (flags & 1) != 0;
    const std::string key = input.Text("abcde", 4);
    Check(result.AddPattern(Wide(key), negated ? QueryResult::kModeNotEqual : QueryResult::kModeEqual, false));
    mirror.AddLeaf(KeysWhere([&](const auto& word) { return word.key == key; }), negated);
  }

  void Null(std::uint8_t flags) {
    const bool negated = (flags & 1) != 0;
    static constexpr std::uint32_t kTags[] = {nubrio::test::kDictionaryGlossTag, nubrio::test::kDictionaryKindTag,
                                              nubrio::test::kDictionaryListTag, 0};
    const std::uint32_t tag = kTags[(flags >> 1) % 4];
    Check(result.AddNullTest(tag, negated));
    // "is null": the entry has no value of the tag.
    mirror.AddLeaf(KeysWhere([&](const auto& word) {
                     if (tag == nubrio::test::kDictionaryGlossTag) return word.gloss.empty();
                     if (tag == nubrio::test::kDictionaryKindTag) return word.kind.empty();
                     return true;
                   }),
                   negated);
  }

  void KeyInTable(std::uint8_t flags) {
    const bool negated = (flags & 1) != 0;
    const bool own = (flags & 2) != 0;
    Check(result.AddKeyInTable(own ? book.words : book.kinds, negated));
    mirror.AddLeaf(KeysWhere([&](const auto& word) {
                     return own || std::ranges::find(Words().kinds, word.key) != Words().kinds.end();
                   }),
                   negated);
  }

  void Link(Input& input, std::uint8_t flags) {
    const bool negated = (flags & 1) != 0;
    if ((flags & 2) != 0) {
      Check(result.AddParameter(book.kinds, negated));
      mirror.AddLeaf(Keys(kWordCount, false), negated, parameters++);
      return;
    }
    const std::uint32_t kind = input.Byte() % (Words().kinds.size() + 1);
    const bool listTag = (flags & 4) == 0;
    const nubrio::IndexPosition position =
        kind < Words().kinds.size() ? book.kinds->PositionFromOrdinal(kind) : nubrio::IndexPosition::PastEnd();
    const bool added = result.AddLinkedEntry(book.kinds, position,
                                             listTag ? nubrio::test::kDictionaryListTag : nubrio::test::kDictionaryKindTag,
                                             negated);
    // Only a kind's list names entries: another tag or no entry is refused.
    Check(added == (listTag && kind < Words().kinds.size()));
    if (added) mirror.AddLeaf(KeysOfKind(kind), negated);
  }

  void Call(Input& input) {
    const std::uint8_t byte = input.Byte();
    const auto flags = static_cast<std::uint8_t>(byte >> 3);
    switch (byte & 7) {
      case 0:
        return Operator(flags % 6);
      case 1:
        return Like(input, flags);
      case 2:
        return Anagram(input, flags);
      case 3:
        return Equal(input, flags);
      case 4:
        return Null(flags);
      case 5:
        Check(result.AddConstant((flags & 1) != 0));
        return mirror.AddLeaf(Keys(kWordCount, true), (flags & 1) != 0);
      case 6:
        return KeyInTable(flags);
      default:
        return Link(input, flags);
    }
  }
};

std::vector<std::uint32_t> Ordinals(const Keys& keys) {
  std::vector<std::uint32_t> ordinals;
  for (std::uint32_t i = 0; i < kWordCount; ++i) {
    if (keys[i]) ordinals.push_back(i);
  }
  return ordinals;
}

// Steps n and p from before the first match against the list: the place
// is -1 before it and the list's size past the end.
void CheckAlternation(QueryResult& result, const std::vector<std::uint32_t>& expected, Input& input) {
  nubrio::QueryCursor cursor;
  Check(cursor.Reset(result.NodeCount()));
  cursor.SetPosition(nubrio::IndexPosition::None());
  std::int64_t place = -1;
  const auto size = static_cast<std::int64_t>(expected.size());
  std::uint8_t steps = 0;
  for (std::uint32_t step = 0; step < kAlternations; ++step) {
    if (step % 8 == 0) steps = input.Byte();
    const bool forward = ((steps >> (step % 8)) & 1) == 0;
    (void)(forward ? result.Next(cursor) : result.Previous(cursor));
    place = forward ? std::min(place + 1, size) : std::max<std::int64_t>(place - 1, -1);
    const std::uint32_t at = nubrio::fuzz::PlaceOf(result, cursor);
    if (place < 0) {
      Check(at == nubrio::kNoOrdinal);
    } else if (place == size) {
      Check(at == nubrio::kPastEndOrdinal);
    } else {
      Check(at == expected[static_cast<std::size_t>(place)]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  Input input(data, size);
  const std::uint8_t setup = input.Byte();
  Book& book = BookOf((setup & 1) != 0);
  const bool scope = (setup & 2) == 0;
  nubrio::RefPtr<QueryResult> result(new QueryResult(book.words));
  result->Release();
  result->SetScope(scope);
  Mirror mirror;
  Builder builder{*result, mirror, book};
  const std::size_t calls = input.Byte() % (kMaxCalls + 1);
  for (std::size_t i = 0; i < calls && !input.Empty(); ++i) builder.Call(input);
  nubrio::QueryCursor binding;
  Check(binding.Reset(result->NodeCount()));
  for (std::int32_t n = 0; n < builder.parameters; ++n) {
    const std::uint32_t kind = input.Byte() % (Words().kinds.size() + 1);
    if (kind == Words().kinds.size()) continue;
    Check(result->ReadActiveTableEntry(static_cast<std::uint32_t>(n), book.kinds->PositionFromOrdinal(kind), binding));
    mirror.Bind(n, KeysOfKind(kind));
  }
  const std::vector<std::uint32_t> expected = Ordinals(mirror.Evaluate(scope));
  // Each walk takes at most the budget of steps: the first matches
  // forward, the last ones backward.
  const std::size_t shown = std::min<std::size_t>(expected.size(), kWalkSteps);
  bool complete = false;
  const std::vector<std::uint32_t> forward = nubrio::fuzz::WalkMatches(*result, false, kWalkSteps, complete);
  Check(std::ranges::equal(forward, std::span(expected).first(shown)) && complete == (expected.size() < kWalkSteps));
  std::vector<std::uint32_t> back = nubrio::fuzz::WalkMatches(*result, true, kWalkSteps, complete);
  std::ranges::reverse(back);
  Check(std::ranges::equal(back, std::span(expected).last(shown)) && complete == (expected.size() < kWalkSteps));
  CheckAlternation(*result, expected, input);
  return 0;
}
