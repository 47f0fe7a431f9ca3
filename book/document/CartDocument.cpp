/*
 * Turns a cart URL into a document. The query decides the path: with an action, only the
 * interactions page can result; without one, a named list from the log is written as a book in
 * memory and opened. A null result with alreadyHandled set means the user has already been shown
 * the reason.
 */
#include "book/document/CartDocument.h"

#include <string>
#include <vector>

#include "book/document/DocumentManager.h"
#include "book/document/InteractionsDocument.h"
#include "book/document/MessageReporter.h"
#include "book/document/WrittenBookDocument.h"
#include "book/log/LogDatabase.h"
#include "book/writer/BookWriter.h"
#include "book/writer/GeneratedBooks.h"
#include "core/encoding/Encoding.h"
#include "core/system/ParsedUrl.h"

namespace nubrio {

namespace {

// Gives the message for a failure, or 0 where there is nothing specific to tell, as when the page
// could not be written.
uint32_t MessageOf(InteractionsFailure why) {
  switch (why) {
    case InteractionsFailure::kNoDictionary: return DocumentMessage::kInteractionsNoDictionary;
    case InteractionsFailure::kNotAReference: return DocumentMessage::kInteractionsNotAReference;
    case InteractionsFailure::kUnknownItem: return DocumentMessage::kInteractionsUnknownItem;
    case InteractionsFailure::kNothingInteracts: return DocumentMessage::kInteractionsNone;
    case InteractionsFailure::kNone:
    case InteractionsFailure::kNotWritten: break;
  }
  return 0;
}

// The user hears why the list was not checked, in place of a bare failure.
Document* OpenInteractions(DocumentManager& manager, std::u16string_view title, bool& alreadyHandled) {
  InteractionsFailure why = InteractionsFailure::kNone;
  Document* page = OpenInteractionsDocument(manager, title, why);
  const uint32_t message = page == nullptr ? MessageOf(why) : 0;
  // The failure counts as handled only if a message really went out; with reporting off or no
  // reporter, the flag is left as it was.
  if (message != 0 && manager.GetReportErrors() && manager.GetReporter() != nullptr) {
    manager.GetReporter()->ShowMessage(message, MessageStyle::kInformation);
    alreadyHandled = true;
  }
  return page;
}

}  // namespace

Document* OpenCartDocument(DocumentManager& manager, ParsedUrl& url, uint32_t /*flags*/, bool& alreadyHandled) {
  std::vector<UrlQueryItem> parameters;
  static_cast<void>(url.ParseQuery(parameters));
  std::u16string name;
  std::u16string title;
  bool action = false;
  for (const UrlQueryItem& parameter : parameters) {
    // The mere presence of an action counts, even with an empty value. When a name or title is
    // repeated, the last one wins.
    if (parameter.id == UrlParameter::kAction) action = true;
    if (parameter.id == UrlParameter::kName) name = parameter.value.View();
    if (parameter.id == UrlParameter::kTitle) title = parameter.value.View();
  }
  if (action) return name == u"interactions" ? OpenInteractions(manager, title, alreadyHandled) : nullptr;
  LogDatabase* log = manager.GetLogDatabase();
  // Without a log, or without a list of that name, the book is still written, with an empty list.
  const std::vector<std::u16string>* list = log != nullptr ? log->GetNamedList().Find(name) : nullptr;
  BookWriter writer;
  if (!writer.Create(nullptr, kCodePageUtf8) ||
      !WriteCartBook(writer, name, title, list != nullptr ? *list : std::vector<std::u16string>())) {
    return nullptr;
  }
  return OpenWrittenBook(manager, writer);
}

}  // namespace nubrio
