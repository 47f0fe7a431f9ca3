/*
 * Builds the interactions page: it opens the configured dictionary, checks the log's named list
 * against its indexes, and writes the records found as a book that is then opened. The reason for
 * failure is set before each stage, so an early return already carries the right one. Rows are
 * copied out of the indexes as strings before writing starts.
 */
#include "book/document/InteractionsDocument.h"

#include <array>
#include <string>
#include <vector>

#include "book/document/BookDatabase.h"
#include "book/document/DocumentManager.h"
#include "book/document/WrittenBookDocument.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/InteractionChecker.h"
#include "book/log/LogDatabase.h"
#include "book/sidefile/GlobalConfigFile.h"
#include "book/writer/BookWriter.h"
#include "book/writer/GeneratedBooks.h"
#include "core/encoding/Encoding.h"
#include "core/system/ParsedUrl.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kListName = u"interactions";
constexpr uint32_t kTextPositionTag = 1;

// A key that cannot be read gives an empty string, so the row is still made with that cell blank.
std::u16string KeyText(IndexReader& index, const IndexPosition& position) {
  StringSlice key;
  return index.GetKeyText(position, key, false) ? std::u16string(key.View()) : std::u16string();
}

// The description's place in the dictionary's text, when its entry has one.
std::u16string DescriptionLink(IndexReader& descriptions, const IndexPosition& position,
                               std::u16string_view dictionary) {
  // Starts as the dictionary's path alone, which is what remains when any read below fails. With
  // the path "d.prc" and place 120 the result is "d.prc##-pos120".
  std::u16string link(dictionary);
  IndexEntryReader entry(descriptions);
  uint32_t length = 0;
  uint32_t perEntry = 0;
  uint32_t place = 0;
  if (entry.Seek(position) && entry.FindTag(kTextPositionTag, length, perEntry) && entry.ReadValue(place)) {
    link += u"##-pos";
    for (char c : std::to_string(place)) link += static_cast<char16_t>(c);
  }
  return link;
}

// Makes one row for each record, in the checker's order; item names and class names come from two
// different indexes.
std::vector<InteractionRow> RowsOf(InteractionChecker& checker, std::u16string_view dictionary) {
  std::vector<InteractionRow> rows;
  for (const InteractionRecord& record : checker.GetRecords()) {
    rows.push_back({KeyText(checker.GetItems(), record.first), KeyText(checker.GetItems(), record.second),
                    KeyText(checker.GetClasses(), record.firstClass),
                    KeyText(checker.GetClasses(), record.secondClass),
                    DescriptionLink(checker.GetDescriptions(), record.description, dictionary)});
  }
  return rows;
}

Document* OpenWritten(DocumentManager& manager, std::u16string_view title,
                      const std::vector<InteractionRow>& rows, InteractionsFailure& why) {
  BookWriter writer;
  // The steps run in order and stop at the first failure, so a book that was not fully written is
  // never opened.
  Document* written = writer.Create(nullptr, kCodePageUtf8) && WriteInteractionsBook(writer, title, rows)
                          ? OpenWrittenBook(manager, writer)
                          : nullptr;
  why = written != nullptr ? InteractionsFailure::kNone : InteractionsFailure::kNotWritten;
  return written;
}

}  // namespace

Document* OpenInteractionsDocument(DocumentManager& manager, std::u16string_view title,
                                   InteractionsFailure& why) {
  LogDatabase* log = manager.GetLogDatabase();
  GlobalConfigFile* configuration = manager.GetConfiguration();
  std::u16string path;
  // Covers a missing log or configuration as well as a path that is absent or empty.
  why = InteractionsFailure::kNoDictionary;
  if (log == nullptr || configuration == nullptr ||
      configuration->GetDictionaryPath(path) != StoreStatus::kDone || path.empty()) {
    return nullptr;
  }
  why = InteractionsFailure::kNotAReference;
  ParsedUrl url;
  if (!url.SetText(StringSlice(path), nullptr)) return nullptr;
  // A dictionary that does not open is told of as the reason, alone.
  const bool reporting = manager.SetReportErrors(false);
  // This reference keeps the dictionary open while the checker reads its database; being declared
  // earlier, it is let go after the checker.
  RefPtr<Document> dictionary = manager.GetDocument(url);
  (void)manager.RestoreReportErrors(reporting);
  // The cast gives null both for a document that did not open and for one of another class, so one
  // test below covers both.
  auto* book = dynamic_cast<BookDatabase*>(dictionary.Get());
  // Five record numbers are fetched, but only the first three go to the checker.
  std::array<uint16_t, 5> records{};
  if (book == nullptr || book->GetPalmDatabase() == nullptr ||
      !book->GetBookReader().GetIndexRecords(records)) {
    return nullptr;
  }
  InteractionChecker checker;
  if (!checker.Open(*book->GetPalmDatabase(), records[0], records[1], records[2])) return nullptr;
  why = InteractionsFailure::kNothingInteracts;
  const std::vector<std::u16string>* items = log->GetNamedList().Find(kListName);
  // A log without the list is reported as nothing interacting, not as an error.
  if (items == nullptr) return nullptr;
  checker.SetItems(*items);
  bool error = false;
  const bool found = checker.FindInteractions(error);
  // Tested before the result, so that a failed check is not taken for a list without interactions.
  if (error) {
    why = InteractionsFailure::kUnknownItem;
    return nullptr;
  }
  if (!found) return nullptr;
  return OpenWritten(manager, title, RowsOf(checker, path), why);
}

}  // namespace nubrio
