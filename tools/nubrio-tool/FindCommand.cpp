// nubrio-tool find: a document searched as the reader searches it, every
// hit from the start (or from the end) in turn.
#include <memory>
#include <ostream>

#include "script/search/TextSearcher.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "usage: nubrio-tool find [--fold] [--word] [--back] PATTERN FILE\n";

// Options may stand anywhere among the words, and the two words left over are the pattern and the
// file, in that order.
int RunFind(ToolInvocation& call) {
  uint32_t flags = 0;
  bool back = false;
  std::vector<std::string> words;
  for (const std::string& arg : call.args) {
    if (arg == "--fold") {
      flags |= SearchFlag::kFoldCase;
    } else if (arg == "--word") {
      flags |= SearchFlag::kWholeWord;
    } else if (arg == "--back") {
      back = true;
    } else {
      words.push_back(arg);
    }
  }
  if (words.size() != 2) {
    call.err << kUsage;
    return 2;
  }
  // Declared before the document and the searcher, so the manager outlives both of them.
  ToolDocuments documents(false);
  RefPtr<Document> document = OpenArgumentDocument(words[1], documents, call.err);
  if (!document) {
    return 1;
  }
  std::unique_ptr<TextSearcher> searcher(document->CreateTextSearcher());
  StringSlice pattern;
  // A document may give no searcher; that and a pattern that cannot be stored end in the same
  // message.
  if (!searcher || !pattern.AssignString(TextFromUtf8(words[0]))) {
    call.err << "nubrio-tool: " << words[1] << " cannot be searched\n";
    return 1;
  }
  SearchDirection direction = back ? SearchDirection::kLast : SearchDirection::kFirst;
  uint32_t position = 0;
  SearchMatch match;
  uint32_t count = 0;
  // The loop itself changes neither position nor direction: moving on from one hit to the next is
  // left to FindNext, which ends the loop by returning false. With "--back" the hits print in the
  // order found, from the end.
  while (searcher->FindNext(pattern, position, match, flags, direction)) {
    call.out << match.start << ' ' << match.end << '\n';
    ++count;
  }
  // No hit is not a failure: it prints "count=0" and exits 0.
  call.out << "count=" << count << '\n';
  return 0;
}

const CommandRegistrar kFind{{"find", "[--fold] [--word] [--back] PATTERN FILE",
                              "every hit of a search through a document, forward or back", &RunFind}};

}  // namespace
}  // namespace nubrio::tool
