/*
 * Opens a list of URLs through one document manager and describes the first document: its kind,
 * title, reference count and opening text. Each document's reference is kept in a vector until the
 * command ends, so the printed count includes them. The first URL that yields no document ends the
 * run with status 1.
 */
#include <ostream>

#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr size_t kShownCharacters = 80;

// Opens each URL in turn while holding the ones before, as views sharing
// documents do: the same document comes back with one more reference.
int RunOpen(ToolInvocation& call) {
  if (call.args.empty()) {
    call.err << "usage: nubrio-tool [--report] open URL...\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  std::vector<RefPtr<Document>> opened;
  for (const std::string& argument : call.args) {
    ParsedUrl url;
    RefPtr<Document> document;
    // A URL that cannot be read leaves document null, so it ends in the same branch as one the
    // manager cannot open.
    if (UrlOfArgument(argument, url)) {
      document = documents.manager.GetDocument(url);
    }
    if (!document) {
      PrintNull(call.out, documents.reporter);
      return 1;
    }
    opened.push_back(document);
  }
  Document& first = *opened.front();
  bool same = true;
  for (const RefPtr<Document>& document : opened) {
    // Compares addresses, not contents: two equal documents held as separate objects print same=0.
    same = same && document.Get() == &first;
  }
  call.out << "kind=" << DescribeKind(first) << " title=" << TitleOf(first) << " same=" << (same ? 1 : 0)
           << " refs=" << first.ReferenceCount();
  PrintMessages(call.out, documents.reporter);
  call.out << "\ntext=" << TextStartOf(first, kShownCharacters) << '\n';
  return 0;
}

const CommandRegistrar kOpen{{"open", "URL...",
                              "opens documents through the document manager (--report first: show messages)",
                              &RunOpen}};

}  // namespace
}  // namespace nubrio::tool
