#pragma once

// Documents named on the command line, opened through a DocumentManager as
// the reader opens them, and what the commands print of them.

#include <ostream>
#include <string>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "core/files/ApplicationPaths.h"
#include "core/system/ParsedUrl.h"

namespace nubrio::tool {

// An "oeb:" URL or another scheme as written; else a file argument, a host
// path or under "--root" a device path (a file that exists is taken whole,
// otherwise the text from the first '$' or '#' on is the anchor).
[[nodiscard]] bool UrlOfArgument(const std::string& argument, ParsedUrl& url);

// A document manager whose messages are kept, reporting only when asked.
// Database files open as databases while it lives, and databases named by
// "oeb:database?name=" are files of the database folder under the device
// root; so are those that scripts the tool runs open.
struct ToolDocuments {
  explicit ToolDocuments(bool report);
  ~ToolDocuments();
  ToolDocuments(const ToolDocuments&) = delete;
  ToolDocuments& operator=(const ToolDocuments&) = delete;

  RecordingMessageReporter reporter;
  ApplicationPaths folders;
  DocumentManager manager;
};

// Opens a file or URL named on the command line as the reader opens it: by
// its kind, through the document manager. The messages the open showed go
// to err, as warnings when the document opened, else as the reason it did
// not. Null when nothing opened.
[[nodiscard]] RefPtr<Document> OpenArgumentDocument(const std::string& argument, ToolDocuments& documents,
                                                    std::ostream& err);

// "book", "html", "text", "file" (a picture or audio file) or "database".
[[nodiscard]] const char* DescribeKind(Document& document);
[[nodiscard]] std::string TitleOf(Document& document);
// The first characters of the document's decoded text, on one line.
[[nodiscard]] std::string TextStartOf(Document& document, size_t characters);
// " msg=ID" for each message shown.
void PrintMessages(std::ostream& out, const RecordingMessageReporter& reporter);
// "null" and the messages: nothing opened.
void PrintNull(std::ostream& out, const RecordingMessageReporter& reporter);

}  // namespace nubrio::tool
