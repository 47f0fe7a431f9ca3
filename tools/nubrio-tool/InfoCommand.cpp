#include <filesystem>
#include <ostream>

#include "core/text/TextString.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr size_t kShownCharacters = 200;

const char* DescribeCodePage(int32_t codePage) {
  switch (codePage) {
    case kCodePage7Bit:
      return "7-bit text, no byte-order mark";
    case kCodePageUtf8:
      return "UTF-8";
    case kCodePageUtf16:
      return "UTF-16";
    default:
      return "?";
  }
}

// The file's size; for a file that is not a book, how it reads as a text
// file (unless it is too big to load whole); then the document the reader
// opens from it: kind, title and the start of its text, or the messages
// that tell why it does not open.
int RunInfo(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool info FILE\n";
    return 2;
  }
  std::error_code error;
  const std::filesystem::path path(call.args[0]);
  const std::filesystem::path host = HostPathOfArgument(call.args[0]);
  uintmax_t size = std::filesystem::file_size(host, error);
  if (error) {
    call.err << "nubrio-tool: cannot open " << path.string() << ": " << error.message() << '\n';
    return 1;
  }
  TextString text;
  // A file too big to load as one text is still opened as a document,
  // whose stream reads it a chunk at a time.
  const bool loaded = LoadHostTextFile(call.args[0], text) && text.IsOk();
  const bool tooBig = text.GetError() == TextError::kNoMemory;
  if (!loaded && !tooBig) {
    call.err << "nubrio-tool: info: " << path.string() << " cannot be read as text\n";
    return 1;
  }
  ToolDocuments documents(true);
  ParsedUrl url;
  RefPtr<Document> document;
  if (UrlOfArgument(call.args[0], url)) {
    document = documents.manager.GetDocument(url);
  }
  TextString shown;
  shown.FormatByteSize(size);
  call.out << "file=" << path.string() << " size=" << size << " (" << TextToUtf8(shown) << ")";
  if ((!document || document->GetPalmDatabase() == nullptr) && loaded) {
    call.out << " codepage=" << text.GetCodePage() << " (" << DescribeCodePage(text.GetCodePage()) << ")"
             << " characters=" << text.GetCharCount();
  } else if (!document || document->GetPalmDatabase() == nullptr) {
    call.out << " characters=? (over the " << (TextString::kMaxLoadedBytes >> 20) << " MB a text is loaded with)";
  }
  call.out << '\n';
  if (!document) {
    call.out << "kind=none";
    PrintMessages(call.out, documents.reporter);
    call.out << '\n';
    return 0;
  }
  call.out << "kind=" << DescribeKind(*document) << " title=" << TitleOf(*document);
  PrintMessages(call.out, documents.reporter);
  call.out << "\ntext=" << TextStartOf(*document, kShownCharacters) << '\n';
  return 0;
}

const CommandRegistrar kInfo{{"info", "FILE", "what the reader knows about a file: kind, title, text", &RunInfo}};

}  // namespace
}  // namespace nubrio::tool
