/*
 * Prints the item stream of one document, with its reader either run straight through or replaced
 * between items. RunMarkup opens the document, makes a first source from it and gives
 * DumpItemStream that source, plus a factory for fresh ones when --resave is set.
 */
#include <memory>
#include <ostream>

#include "layout/dump/ItemStreamDump.h"
#include "layout/markup/ItemSource.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Passes no place for a paginator, as only the items are wanted. The bare pointer is wrapped at
// once, so the caller owns the source.
std::unique_ptr<ItemSource> MakeSource(Document& document) {
  ItemSource* source = nullptr;
  if (!document.CreateItemSource(source, nullptr)) {
    return nullptr;
  }
  return std::unique_ptr<ItemSource>(source);
}

// The item stream of a document as its reader reads it; with --resave each
// item is read by a fresh reader restored from the state saved after the
// item before.
int RunMarkup(ToolInvocation& call) {
  std::string file;
  bool resave = false;
  for (const std::string& argument : call.args) {
    if (argument == "--resave") {
      resave = true;
    } else if (file.empty()) {
      file = argument;
    } else {
      // A second file name clears the first, so the test below shows the usage.
      file.clear();
      break;
    }
  }
  if (file.empty()) {
    call.err << "usage: nubrio-tool markup FILE [--resave]\n";
    return 2;
  }
  ToolDocuments documents(false);
  ParsedUrl url;
  RefPtr<Document> document;
  if (UrlOfArgument(file, url)) {
    document = documents.manager.GetDocument(url);
  }
  std::unique_ptr<ItemSource> source = document ? MakeSource(*document) : nullptr;
  if (source == nullptr) {
    call.err << "nubrio-tool markup: " << file << " cannot be read\n";
    return 1;
  }
  // Left empty without --resave. When set, it captures the document by reference, which holds
  // because the document lives until this function returns.
  ItemSourceFactory factory;
  if (resave) {
    factory = [&document] { return MakeSource(*document); };
  }
  if (!DumpItemStream(std::move(source), call.out, factory)) {
    call.err << "nubrio-tool markup: the reader's state could not be saved and restored\n";
    return 1;
  }
  return 0;
}

const CommandRegistrar kMarkup{{"markup", "FILE [--resave]",
                                "the item stream of a book, HTML or text file (--resave: each item read by a "
                                "reader restored from the state saved before it)",
                                &RunMarkup}};

}  // namespace
}  // namespace nubrio::tool
