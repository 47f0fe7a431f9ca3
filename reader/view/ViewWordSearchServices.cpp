/*
 * Turns a dictionary index's answers into match lists and hands a chosen entry to the page's
 * script. Both searches gather positions from the table and pass each through AddMatch, so they
 * succeed only when the caller's list ends up holding something.
 */
#include "reader/view/ViewWordSearchServices.h"

#include "book/document/BookIndexTable.h"
#include "reader/view/PageActivity.h"

namespace nubrio {

namespace {

// An entry whose key text cannot be read is left out, so a search that found positions may still
// answer false.
void AddMatch(BookIndexTable& table, const IndexPosition& position, std::vector<WordMatch>& matches) {
  WordMatch match;
  match.position = position;
  match.ordinal = table.OrdinalFromPosition(position);
  if (table.GetKeyText(position, match.key, true)) {
    matches.push_back(std::move(match));
  }
}

}  // namespace

// The pattern form of the search is the dictionary's own: the word is
// looked up as typed, with its inflections.
bool ViewWordSearchServices::FindSimilarWords(BookIndexTable& table, const StringSlice& text, bool /*pattern*/,
                                              std::vector<WordMatch>& matches) {
  std::vector<IndexPosition> positions;
  if (!table.FindWord(text.View(), positions, WordSearchOptions())) {
    return false;
  }
  for (const IndexPosition& position : positions) {
    AddMatch(table, position, matches);
  }
  return !matches.empty();
}

bool ViewWordSearchServices::SuggestSpellings(BookIndexTable& table, const StringSlice& text,
                                              std::vector<WordMatch>& suggestions) {
  // The list's capacity caps the suggestions at kMaxSuggestions.
  CandidateList candidates(kMaxSuggestions);
  if (!table.SearchAs1252(text.View(), candidates, false)) {
    return false;
  }
  for (const WordCandidate& candidate : candidates.Entries()) {
    AddMatch(table, candidate.position, suggestions);
  }
  return !suggestions.empty();
}

bool ViewWordSearchServices::ChooseRecord(BookIndexTable& table, QueryResult* result, const IndexPosition& position,
                                          const StringSlice& eventName) {
  // The record set is bound before the event is sent, so the script handling it finds the chosen
  // entry; if binding fails, no event goes out.
  return m_activity.BindGlobalRecordSet(table, result, position) &&
         m_activity.OnWidgetEvent(nullptr, eventName, nullptr, nullptr);
}

}  // namespace nubrio
