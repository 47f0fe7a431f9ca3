/*
 * Opens dictionaries and looks a word up in them. FindCandidates turns a language choice into file
 * paths and titles, and SearchDictionaries opens each path, searches it and appends the results to
 * two lists that belong together: a match refers to its dictionary by index in the searched list.
 * A dictionary that fails to open keeps its place there with a match count of -1, and its tables
 * must not be used.
 */
#include "reader/frame/DictionarySearch.h"

#include "book/document/DocumentManager.h"
#include "book/index/CandidateList.h"
#include "core/encoding/CharacterTables.h"
#include "core/encoding/Encoding.h"
#include "core/system/ParsedUrl.h"
#include "library/DictionaryCatalog.h"

namespace nubrio {

namespace {

constexpr char16_t kDefaultTable[] = u"special_table=default";
constexpr char16_t kLookupKeyTable[] = u"special_table=lookup_key";
constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;
// UTF-8 takes at most three bytes for a UTF-16 unit.
constexpr std::size_t kBytesPerUnit = 3;

bool OpenTables(DocumentManager& manager, ParsedUrl& url, DictionaryTables& tables) {
  // Reporting is off for the opening alone and is restored before any return, so a missing
  // dictionary stays silent without silencing later errors.
  const bool previous = manager.SetReportErrors(false);
  tables.document = manager.GetDocument(url);
  manager.RestoreReportErrors(previous);
  if (!tables.document) {
    return false;
  }
  tables.table = BookIndexTable::FromTable(tables.document->OpenResourceByName(StringSlice(kDefaultTable)));
  if (!tables.table) {
    return false;
  }
  // These two tables are optional: they may stay null and the dictionary still counts as open.
  tables.naming = tables.table->OpenNamingTable();
  tables.lookupKey = BookIndexTable::FromTable(tables.document->OpenResourceByName(StringSlice(kLookupKeyTable)));
  return true;
}

// Converts the word to the dictionary's code page, in which its keys are searched. The buffer
// starts at the largest size and is cut to what was written: "ab" gets six bytes and keeps two in
// UTF-8. An empty word fails.
bool WordBytes(const StringSlice& word, std::int32_t codePage, std::vector<std::uint8_t>& bytes) {
  bytes.assign(std::size_t{word.Length()} * kBytesPerUnit, 0);
  std::size_t size = bytes.size();
  if (word.IsEmpty() || !ConvertFromWide(word.View(), codePage, bytes.data(), size, nullptr)) {
    return false;
  }
  bytes.resize(size);
  return true;
}

// The entries of the word in one dictionary.
void FindEntries(DictionaryTables& tables, const StringSlice& word, bool inflect, std::vector<IndexPosition>& found) {
  BookIndexTable& table = *tables.table;
  // This branch ignores the inflect flag; the candidate list is created with the limit on matches.
  if (IsIdeographicLanguage(table.GetHeaderCode())) {
    std::vector<std::uint8_t> bytes;
    CandidateList candidates(kMaxDictionaryMatches);
    if (WordBytes(word, table.GetWordCodePage(), bytes) &&
        table.LookupWord(bytes, table.GetWordCodePage(), candidates, false)) {
      for (const WordCandidate& candidate : candidates.Entries()) {
        found.push_back(candidate.position);
      }
    }
    return;
  }
  WordSearchOptions options;
  options.inflections = inflect;
  if (!table.FindWord(word.View(), found, options)) {
    // Drops positions that a failed search may have left behind.
    found.clear();
  }
}

// The entries whose key is exactly the word, in index order.
void FindExactEntries(BookIndexTable& table, const StringSlice& word, std::vector<IndexPosition>& found) {
  std::vector<std::uint8_t> bytes;
  IndexSearchOptions options;
  options.keyCodePage = table.GetWordCodePage();
  IndexPosition position;
  if (!WordBytes(word, options.keyCodePage, bytes) || !table.Search(bytes, position, options)) {
    return;
  }
  // Search gives the first match and NextMatch moves the position on from it. The size is tested
  // first, so no step is taken once 256 are held.
  do {
    found.push_back(position);
  } while (found.size() < kMaxDictionaryMatches && table.NextMatch(position, true));
}

// A word of a single character that Chinese, Japanese and Korean write is
// a headword of its own: every dictionary is first searched for that key
// alone, and when any holds it those entries are all the matches, so the
// suggestions of the other searches (every key sharing the character)
// stay out. False when none holds it.
bool FindSingleCharacter(std::span<SearchedDictionary> searched, const StringSlice& word,
                         std::vector<std::vector<IndexPosition>>& found) {
  // The length counts UTF-16 units, so a character written as a surrogate pair has length 2 and
  // goes to the ordinary search.
  if (word.Length() != 1 || !IsCjkChar(word.View()[0])) {
    return false;
  }
  bool any = false;
  for (std::size_t i = 0; i < searched.size(); ++i) {
    // A dictionary that did not open has no table to search.
    if (searched[i].matchCount >= 0) {
      FindExactEntries(*searched[i].tables.table, word, found[i]);
      any = any || !found[i].empty();
    }
  }
  // When this is false every list in found is still empty, so the caller can fill the same lists
  // with the ordinary search.
  return any;
}

}  // namespace

bool IsIdeographicLanguage(std::uint32_t language) {
  // The low ten bits of a Windows language identifier are the primary language, the rest the
  // regional variant: 0x0411 gives 17, Japanese. Chinese is 4 and Korean 18.
  const std::uint32_t primary = language & kPrimaryLanguageMask;
  return primary == 4 || primary == 17 || primary == 18;
}

bool OpenDictionaryTables(DocumentManager& manager, const StringSlice& text, DictionaryTables& tables) {
  tables = DictionaryTables();
  // Set before parsing, so the path is kept even when opening fails.
  tables.path = std::u16string(text.View());
  ParsedUrl url;
  return url.Parse(text, true) && OpenTables(manager, url, tables);
}

bool OpenDictionaryTablesAt(DocumentManager& manager, ParsedUrl& url, DictionaryTables& tables) {
  tables = DictionaryTables();
  if (!OpenTables(manager, url, tables)) {
    return false;
  }
  // The book's path, decoded as the catalog gives dictionaries: the
  // history and the entry links keep it.
  StringSlice text;
  if (!url.BuildText(text, false) || text.IsEmpty()) {
    return false;
  }
  tables.path = std::u16string(text.View());
  return true;
}

void FindCandidates(DictionaryCatalog& catalog, std::uint32_t source, std::uint32_t alternative,
                    std::uint32_t target, std::uint32_t mode, std::vector<DictionaryCandidate>& candidates) {
  std::vector<std::uint32_t> found;
  if (!catalog.FindDictionaries(source, alternative, target, found, mode)) {
    return;
  }
  // Appends to candidates without clearing them. An entry without a file name is left out, while
  // one without a title is kept.
  for (std::uint32_t index : found) {
    DictionaryCandidate candidate;
    if (catalog.GetDictionaryFileName(index, candidate.path)) {
      (void)catalog.GetDictionaryTitle(index, candidate.title);
      candidates.push_back(std::move(candidate));
    }
  }
}

void SearchDictionaries(DocumentManager& manager, std::span<const DictionaryCandidate> candidates,
                        const StringSlice& word, bool inflect, std::vector<SearchedDictionary>& searched,
                        std::vector<DictionaryMatch>& matches) {
  // The list may already hold dictionaries from an earlier call; only those added from here on are
  // searched.
  const std::size_t first = searched.size();
  for (const DictionaryCandidate& candidate : candidates) {
    SearchedDictionary dictionary;
    dictionary.title = StringSlice(std::u16string_view(candidate.title));
    if (OpenDictionaryTables(manager, StringSlice(std::u16string_view(candidate.path)), dictionary.tables)) {
      dictionary.matchCount = 0;
    }
    searched.push_back(std::move(dictionary));
  }
  // Taken only after the loop, since push_back can move the elements and would leave an earlier
  // span dangling.
  const std::span<SearchedDictionary> opened(searched.begin() + static_cast<std::ptrdiff_t>(first), searched.end());
  std::vector<std::vector<IndexPosition>> found(opened.size());
  if (!FindSingleCharacter(opened, word, found)) {
    for (std::size_t i = 0; i < opened.size(); ++i) {
      if (opened[i].matchCount >= 0) {
        FindEntries(opened[i].tables, word, inflect, found[i]);
      }
    }
  }
  for (std::size_t i = 0; i < opened.size(); ++i) {
    SearchedDictionary& dictionary = opened[i];
    if (dictionary.matchCount < 0) {
      continue;
    }
    // Cut before counting, so matchCount equals the number of matches appended below.
    if (found[i].size() > kMaxDictionaryMatches) {
      found[i].resize(kMaxDictionaryMatches);
    }
    dictionary.matchCount = static_cast<std::int32_t>(found[i].size());
    for (const IndexPosition& position : found[i]) {
      DictionaryMatch match;
      // An index into the whole list: with two dictionaries there beforehand, the second new one
      // is 3.
      match.searched = static_cast<std::uint32_t>(first + i);
      match.position = position;
      if (!dictionary.tables.table->GetKeyText(position, match.headword, false)) {
        // Without a readable key the match shows the word that was searched.
        match.headword = word;
      }
      matches.push_back(std::move(match));
    }
  }
}

}  // namespace nubrio
