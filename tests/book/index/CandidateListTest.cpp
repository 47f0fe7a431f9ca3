/*
 * Feeds scored keys to a CandidateList of limited size and compares what remains, written as text,
 * with the expected ranking. A second test follows the bar, the score that a new candidate has to
 * beat.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "book/index/CandidateList.h"

namespace nubrio {
namespace {

struct Step {
  uint32_t entry;  // in record 1
  int32_t score;
  const char* key;
};

// "ENTRY:SCORE:KEY" per candidate, best first.
std::string Fill(uint32_t most, std::initializer_list<Step> steps) {
  // All positions lie in record 1, so the entry number alone decides which of two is earlier.
  CandidateList list(most);
  for (const Step& step : steps) {
    const std::string key = step.key;
    list.Add({1, step.entry}, step.score, std::vector<uint8_t>(key.begin(), key.end()));
  }
  std::string out;
  for (const WordCandidate& c : list.Entries()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(c.position.entry) + ":" + std::to_string(c.score) + ":" +
           std::string(c.key.begin(), c.key.end());
  }
  return out;
}

TEST(CandidateList, KeepsTheBestByScoreAndMergesEqualKeys) {
  struct Case {
    const char* what;
    uint32_t most;
    std::initializer_list<Step> steps;
    const char* list;
  };
  // In the merging case entries 5, 2 and 9 share "a": the lowest entry, 2, and the highest score,
  // 40, survive, though they came from different steps. In the full list of one, entry 1 would win
  // a merge, but its equal score is turned away first, so 3 stays.
  const Case cases[] = {
      {"highest first, ties in arrival order",
       6,
       {{1, 10, "a"}, {2, 30, "b"}, {3, 10, "c"}, {4, 20, "d"}},
       "2:30:b 4:20:d 1:10:a 3:10:c"},
      {"the last falls off", 2, {{1, 10, "a"}, {2, 30, "b"}, {3, 20, "c"}}, "2:30:b 3:20:c"},
      {"a full list takes only a better one",
       2,
       {{1, 30, "a"}, {2, 20, "b"}, {3, 20, "c"}, {4, 10, "d"}},
       "1:30:a 2:20:b"},
      {"equal keys merge: earlier entry, higher score",
       6,
       {{5, 10, "a"}, {2, 5, "a"}, {9, 40, "a"}},
       "2:40:a"},
      {"a merged score moves up", 6, {{1, 30, "a"}, {2, 20, "b"}, {3, 50, "b"}}, "2:50:b 1:30:a"},
      {"a full list ignores even an equal key that is no better", 1, {{3, 10, "a"}, {1, 10, "a"}}, "3:10:a"},
      {"keys compare as bytes", 6, {{1, 10, "a"}, {2, 10, "A"}}, "1:10:a 2:10:A"},
      {"size 0 keeps nothing", 0, {{1, 10, "a"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Fill(c.most, c.steps), c.list) << c.what;
}

TEST(CandidateList, TheBarIsTheLowestScoreOfAFullList) {
  CandidateList list(2);
  const std::vector<uint8_t> a = {'a'};
  const std::vector<uint8_t> b = {'b'};
  // Until the list is full the bar is the lowest int32_t, so it holds no usual score back. Once 7
  // and 3 fill both places, the bar is 3.
  EXPECT_EQ(list.GetBar(), std::numeric_limits<int32_t>::min());
  list.Add({1, 0}, 7, a);
  EXPECT_EQ(list.GetBar(), std::numeric_limits<int32_t>::min());
  list.Add({1, 1}, 3, b);
  EXPECT_EQ(list.GetBar(), 3);
}

}  // namespace
}  // namespace nubrio
