// Lookup of the mark-up names: the compiled keyword tree against a hash map
// of the same names, both asked for every name in the case it is written in
// books (lower case) and in the case it is stored in (upper case).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/keywords/MarkupName.h"

namespace {

using nubrio::GetMarkupNameTree;
using nubrio::KeywordNode;

// The stored names, recovered from the tree itself so the benchmark has one
// source of truth for its input.
void CollectNames(std::span<const KeywordNode> nodes, std::uint32_t index, std::u16string& prefix,
                  std::vector<std::pair<std::u16string, std::uint16_t>>& out) {
  const KeywordNode& node = nodes[index];
  if (node.higher != 0) {
    CollectNames(nodes, index - node.higher, prefix, out);
  }
  if (node.lower != 0) {
    CollectNames(nodes, index + node.lower, prefix, out);
  }
  prefix.push_back(node.character);
  if (node.value != 0) {
    out.emplace_back(prefix, node.value);
  }
  if (node.equal != 0) {
    CollectNames(nodes, index + node.equal, prefix, out);
  }
  prefix.pop_back();
}

std::vector<std::pair<std::u16string, std::uint16_t>> StoredNames() {
  std::vector<std::pair<std::u16string, std::uint16_t>> names;
  std::u16string prefix;
  CollectNames(GetMarkupNameTree().Nodes(), 0, prefix, names);
  return names;
}

std::vector<std::u16string> Queries(bool lowerCase) {
  std::vector<std::u16string> queries;
  for (auto& [name, code] : StoredNames()) {
    std::u16string query = name;
    for (char16_t& c : query) {
      if (lowerCase && c >= u'A' && c <= u'Z') {
        c = static_cast<char16_t>(c + 32);
      }
    }
    queries.push_back(query);
  }
  return queries;
}

// The codes summed when every query finds its name.
unsigned StoredCodeSum() {
  unsigned sum = 0;
  for (const auto& [name, code] : StoredNames()) {
    sum += code;
  }
  return sum;
}

void BM_KeywordTree(benchmark::State& state) {
  const std::vector<std::u16string> queries = Queries(state.range(0) != 0);
  const unsigned expected = StoredCodeSum();
  const nubrio::KeywordTree& tree = GetMarkupNameTree();
  for (auto _ : state) {
    unsigned sum = 0;
    for (const std::u16string& query : queries) {
      sum += tree.Lookup(query);
    }
    if (sum != expected) {
      state.SkipWithError("a name was not found or found with another code");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * queries.size()));
}
BENCHMARK(BM_KeywordTree)->Arg(0)->Arg(1)->ArgName("lower");

void BM_UnorderedMap(benchmark::State& state) {
  const std::vector<std::u16string> queries = Queries(state.range(0) != 0);
  const unsigned expected = StoredCodeSum();
  std::unordered_map<std::u16string, std::uint16_t> map;
  for (auto& [name, code] : StoredNames()) {
    map.emplace(name, code);
  }
  std::u16string folded;
  for (auto _ : state) {
    unsigned sum = 0;
    for (const std::u16string& query : queries) {
      // The map holds upper-case names, so a case-insensitive lookup folds first.
      folded.assign(query);
      for (char16_t& c : folded) {
        if (c >= u'a' && c <= u'z') {
          c = static_cast<char16_t>(c - 32);
        }
      }
      auto found = map.find(folded);
      sum += found == map.end() ? 0 : found->second;
    }
    if (sum != expected) {
      state.SkipWithError("a name was not found or found with another code");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * queries.size()));
}
BENCHMARK(BM_UnorderedMap)->Arg(0)->Arg(1)->ArgName("lower");

}  // namespace
