#include <cstdio>
#include <ostream>

#include "layout/BookFormatter.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

std::string Utf8Of(const StringSlice& text) { return Utf16ToUtf8(text.Data(), text.Length()); }

// A number of an item as a signed word: -1 none, -2 a script.
int64_t Signed(uint32_t number) { return static_cast<int32_t>(number); }

std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// What a book's formatter answers of it (its settings flag and its key);
// nothing for a document that is no book.
void PrintFormatter(Document& document, std::ostream& out) {
  ItemSource* source = nullptr;
  Paginator* paginator = nullptr;
  if (!document.CreateItemSource(source, &paginator)) {
    return;
  }
  if (auto* formatter = dynamic_cast<BookFormatter*>(paginator)) {
    out << "formatter flag=" << (formatter->QuerySettingsFlag(DisplaySettings()) ? 1 : 0)
        << " key=" << formatter->ComputeDocumentKey() << '\n';
  }
  document.ReleaseItemSource(source, paginator);
}

// What the head of a document names, as the reader's streams report it:
// the title (a file's own name when its head names none), the language and
// the reference list.
int RunHeadMeta(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool head-meta FILE|BOOK\n";
    return 2;
  }
  ToolDocuments documents(false);
  RefPtr<Document> document = OpenArgumentDocument(call.args[0], documents, call.err);
  if (!document) {
    return 1;
  }
  TextStream* stream = document->GetReader();
  if (stream == nullptr) {
    call.err << "nubrio-tool: " << call.args[0] << " has no text\n";
    return 1;
  }
  StringSlice title;
  if (!stream->GetTitle(title)) title.Release();
  const uint32_t count = stream->GetMetadataCount(TextStream::kMetadataItems);
  call.out << "title=\"" << Utf8Of(title) << "\" language=" << Hex4(stream->GetLanguage()) << " items=" << count
           << '\n';
  for (uint32_t i = 0; i < count; ++i) {
    EntryInfo item;
    if (!stream->GetMetadataItem(i, TextStream::kMetadataItems, item)) break;
    call.out << "item name=\"" << Utf8Of(item.name) << "\" value=\"" << Utf8Of(item.value) << "\" third=\""
             << Utf8Of(item.third) << "\" number=" << Signed(item.numbers[0]) << '\n';
  }
  PrintFormatter(*document, call.out);
  return 0;
}

const CommandRegistrar kHeadMeta{
    {"head-meta", "FILE|BOOK", "the title, language and reference list that a document's head names", &RunHeadMeta}};

}  // namespace
}  // namespace nubrio::tool
