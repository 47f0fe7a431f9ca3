#include <ostream>

#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr size_t kShownCharacters = 80;

std::string UrlText(const ParsedUrl& url) {
  StringSlice text;
  return url.GetFullText(text) ? Utf16ToUtf8(text.Data(), text.Length()) : std::string("?");
}

// One line for a link: the URL it resolves to, then the document it opens
// (and, when it has an anchor, the resource the anchor names), or null.
bool FollowLink(ToolDocuments& documents, const ParsedUrl& base, const std::string& link, std::ostream& out) {
  documents.reporter.Clear();
  ParsedUrl url;
  StringSlice text;
  if (!text.AssignString(TextFromUtf8(link)) || !url.SetText(text, &base)) {
    out << "url=none\n";
    return false;
  }
  out << "url=" << UrlText(url) << ' ';
  const bool anchored = !url.GetAnchor().IsEmpty();
  ParsedUrl documentUrl = url;
  RefPtr<Document> document = documents.manager.GetDocument(documentUrl);
  if (!document) {
    PrintNull(out, documents.reporter);
    return false;
  }
  out << "kind=" << DescribeKind(*document) << " title=" << TitleOf(*document);
  if (anchored) {
    RefPtr<BookResource> resource = documents.manager.OpenResource(url);
    out << " resource=";
    if (resource) {
      out << resource->Size();
    } else {
      out << "none";
    }
  }
  PrintMessages(out, documents.reporter);
  out << " text=" << TextStartOf(*document, kShownCharacters) << '\n';
  return true;
}

// Links as they are written inside a document, resolved against its URL
// and opened as the reader follows them.
int RunLink(ToolInvocation& call) {
  if (call.args.size() < 2) {
    call.err << "usage: nubrio-tool [--report] link BASE LINK...\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  ParsedUrl base;
  RefPtr<Document> document;
  if (UrlOfArgument(call.args[0], base)) {
    ParsedUrl opened = base;
    document = documents.manager.GetDocument(opened);
  }
  if (!document) {
    call.err << "nubrio-tool: link: " << call.args[0] << " does not open\n";
    return 1;
  }
  bool all = true;
  for (size_t i = 1; i < call.args.size(); ++i) {
    all = FollowLink(documents, base, call.args[i], call.out) && all;
  }
  return all ? 0 : 1;
}

const CommandRegistrar kLink{{"link", "BASE LINK...",
                              "follows links written inside the document BASE: the URL each resolves to and what "
                              "it opens",
                              &RunLink}};

}  // namespace
}  // namespace nubrio::tool
