#include "reader/frame/DictionarySearch.h"

#include "book/document/DocumentManager.h"
#include "book/index/CandidateList.h"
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
  tables.naming = tables.table->OpenNamingTable();
  tables.lookupKey = BookIndexTable::FromTable(tables.document->OpenResourceByName(StringSlice(kLookupKeyTable)));
  return true;
}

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
    found.clear();
  }
}

}  // namespace

bool IsIdeographicLanguage(std::uint32_t language) {
  const std::uint32_t primary = language & kPrimaryLanguageMask;
  return primary == 4 || primary == 17 || primary == 18;
}

bool OpenDictionaryTables(DocumentManager& manager, const StringSlice& text, DictionaryTables& tables) {
  tables = DictionaryTables();
  tables.path = std::u16string(text.View());
  ParsedUrl url;
  return url.Parse(text, true) && OpenTables(manager, url, tables);
}

void FindCandidates(DictionaryCatalog& catalog, std::uint32_t source, std::uint32_t alternative,
                    std::uint32_t target, std::uint32_t mode, std::vector<DictionaryCandidate>& candidates) {
  std::vector<std::uint32_t> found;
  if (!catalog.FindDictionaries(source, alternative, target, found, mode)) {
    return;
  }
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
  for (const DictionaryCandidate& candidate : candidates) {
    SearchedDictionary dictionary;
    dictionary.title = StringSlice(std::u16string_view(candidate.title));
    if (OpenDictionaryTables(manager, StringSlice(std::u16string_view(candidate.path)), dictionary.tables)) {
      std::vector<IndexPosition> found;
      FindEntries(dictionary.tables, word, inflect, found);
      if (found.size() > kMaxDictionaryMatches) {
        found.resize(kMaxDictionaryMatches);
      }
      dictionary.matchCount = static_cast<std::int32_t>(found.size());
      for (const IndexPosition& position : found) {
        DictionaryMatch match;
        match.searched = static_cast<std::uint32_t>(searched.size());
        match.position = position;
        if (!dictionary.tables.table->GetKeyText(position, match.headword, false)) {
          match.headword = word;
        }
        matches.push_back(std::move(match));
      }
    }
    searched.push_back(std::move(dictionary));
  }
}

}  // namespace nubrio
