#pragma once

// The search half of a dictionary look-up: a dictionary's tables opened by
// its file path, and a word searched in every candidate dictionary, each
// match kept with its dictionary. Dictionaries of Chinese, Japanese and
// Korean are searched by their exact keys and the fall-back search; the
// others by the word search with its inflections. A single character of
// those scripts is first looked for as a key of its own in every
// dictionary.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "book/index/IndexPosition.h"
#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class DictionaryCatalog;
class DocumentManager;
class ParsedUrl;

// A dictionary's document and its "special_table=default" table, with the
// naming and "special_table=lookup_key" tables when it has them.
struct DictionaryTables {
  std::u16string path;
  RefPtr<Document> document;
  RefPtr<BookIndexTable> table;
  RefPtr<BookIndexTable> naming;
  RefPtr<BookIndexTable> lookupKey;
};

struct DictionaryMatch {
  // The dictionary's place among those searched.
  std::uint32_t searched = 0;
  IndexPosition position;
  StringSlice headword;
};

// A dictionary to search: its file path (or URL) and its title.
struct DictionaryCandidate {
  std::u16string path;
  std::u16string title;
};

struct SearchedDictionary {
  // -1: the dictionary did not open.
  std::int32_t matchCount = -1;
  StringSlice title;
  DictionaryTables tables;
};

// Matches kept from one dictionary at most.
inline constexpr std::uint32_t kMaxDictionaryMatches = 256;

// Opens the dictionary at a path or URL silently (the manager's reporting
// is restored afterwards); true when its default table exists.
[[nodiscard]] bool OpenDictionaryTables(DocumentManager& manager, const StringSlice& url, DictionaryTables& tables);

// The same for a parsed URL, which may name the book by its title; the
// tables' path is then the book's own URL, as later look-ups open it.
[[nodiscard]] bool OpenDictionaryTablesAt(DocumentManager& manager, ParsedUrl& url, DictionaryTables& tables);

// True for the primary languages written without an alphabet.
[[nodiscard]] bool IsIdeographicLanguage(std::uint32_t language);

// The catalog's dictionaries for a word of language source (alternative)
// read in language target, in the catalog's order.
void FindCandidates(DictionaryCatalog& catalog, std::uint32_t source, std::uint32_t alternative,
                    std::uint32_t target, std::uint32_t mode, std::vector<DictionaryCandidate>& candidates);

// Searches each candidate; the dictionaries searched and the matches, in
// the candidates' order.
void SearchDictionaries(DocumentManager& manager, std::span<const DictionaryCandidate> candidates,
                        const StringSlice& word, bool inflect, std::vector<SearchedDictionary>& searched,
                        std::vector<DictionaryMatch>& matches);

}  // namespace nubrio
