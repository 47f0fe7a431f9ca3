/*
 * Turns a command line argument into an open document and gives the commands short descriptions of
 * it. UrlOfArgument splits the argument into a file and an anchor, or takes it as a URL, and
 * OpenArgumentDocument passes the result to the manager in ToolDocuments and prints the messages
 * its reporter kept. The ToolDocuments object must exist before the open, since its constructor
 * connects the manager to the reporter and installs the services. DescribeKind, TitleOf and
 * TextStartOf then query the opened document.
 */
#include "tools/nubrio-tool/DocumentArgument.h"

#include <algorithm>
#include <filesystem>

#include "book/serverpage/ServerPageServices.h"
#include "database/services/DatabaseServices.h"
#include "platform/res/StringTable.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {

namespace {

// The first half of a UTF-16 pair; TextStartOf relies on it to count a pair as one character.
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool IsRegularFile(const std::string& argument) {
  const std::filesystem::path path = HostPathOfArgument(argument);
  // With an error code passed in, a path that cannot be examined gives false instead of an
  // exception.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Where the anchor of a host path begins: at the first '$' or '#' after the
// file's name (a folder may have either in its name), else at the first
// one; the end when the whole argument is a file or has no anchor.
size_t AnchorStart(const std::string& argument) {
  if (IsRegularFile(argument)) {
    return argument.size();
  }
  const size_t first = argument.find_first_of("$#");
  // For "a#b/book.htm#top" the first mark, at 1, leaves "a", which is no regular file; the next,
  // at 12, leaves "a#b/book.htm", and 12 is returned if that file exists.
  for (size_t mark = first; mark != std::string::npos; mark = argument.find_first_of("$#", mark + 1)) {
    if (IsRegularFile(argument.substr(0, mark))) {
      return mark;
    }
  }
  // Without a mark, first is npos, the largest size_t, so the minimum is the argument's length and
  // the anchor is empty.
  return std::min(argument.size(), first);
}

}  // namespace

bool UrlOfArgument(const std::string& argument, ParsedUrl& url) {
  if (argument.starts_with("oeb:") || argument.find("://") != std::string::npos) {
    StringSlice text;
    return text.AssignString(TextFromUtf8(argument)) && url.SetText(text, nullptr);
  }
  const size_t split = AnchorStart(argument);
  // The anchor keeps its leading '$' or '#', because split is the index of the mark itself.
  StringSlice anchor;
  if (!url.Parse(StringSlice(DevicePathOfHostFile(argument.substr(0, split))), false) ||
      !anchor.AssignString(TextFromUtf8(argument.substr(split)))) {
    return false;
  }
  url.SetAnchor(anchor);
  return true;
}

// The manager is given the addresses of reporter and folders. Both are declared before it, so they
// are destroyed after it; keep that order of members.
ToolDocuments::ToolDocuments(bool report) {
  manager.SetParameters(&reporter, &folders, nullptr, nullptr);
  static_cast<void>(manager.SetReportErrors(report));
  InstallDatabaseServices(&manager);
  InstallServerPageServices();
}

// The services go in the reverse order of their installation, and while the manager still lives,
// since the database services were given its address.
ToolDocuments::~ToolDocuments() {
  RemoveServerPageServices();
  RemoveDatabaseServices();
}

RefPtr<Document> OpenArgumentDocument(const std::string& argument, ToolDocuments& documents, std::ostream& err) {
  ParsedUrl url;
  RefPtr<Document> document;
  if (UrlOfArgument(argument, url)) {
    document = documents.manager.GetDocument(url);
  }
  const char* prefix = document ? "nubrio-tool: warning: " : "nubrio-tool: ";
  for (const RecordingMessageReporter::Shown& shown : documents.reporter.GetShown()) {
    const char16_t* text = platform::LoadStringW(nullptr, shown.stringId);
    const std::string message = text != nullptr ? Utf16ToUtf8(text, std::char_traits<char16_t>::length(text)) : "";
    err << prefix << argument << ": " << message << " (message " << shown.stringId << ")\n";
  }
  // Some failures leave no message, such as an argument that makes no URL. This line keeps them
  // from passing silently.
  if (!document && documents.reporter.GetShown().empty()) {
    err << "nubrio-tool: cannot open " << argument << '\n';
  }
  return document;
}

// The order of the tests decides the answer: a database is named before the other kinds are tried,
// and the reader is asked for last. A document without a reader is called "text".
const char* DescribeKind(Document& document) {
  if (document.IsDatabase()) {
    return "database";
  }
  if (document.GetPalmDatabase() != nullptr) {
    return "book";
  }
  if (document.HasBinaryContent()) {
    return "file";
  }
  TextStream* reader = document.GetReader();
  return reader != nullptr && reader->GetDocumentKind() == TextStream::kMarkupDocument ? "html" : "text";
}

std::string TitleOf(Document& document) {
  StringSlice title;
  return document.GetTitle(title) ? Utf16ToUtf8(title.Data(), title.Length()) : std::string();
}

// Chunk after chunk from the start: each chunk's record ends where the
// next one begins.
std::string TextStartOf(Document& document, size_t characters) {
  TextStream* reader = document.GetReader();
  std::u16string units;
  size_t counted = 0;
  uint32_t offset = 0;
  while (reader != nullptr && counted < characters && offset < reader->GetTextLength()) {
    ChunkDescriptor chunk;
    if (!reader->GetChunk(offset, chunk, 0, false)) {
      break;
    }
    // A high surrogate is stored but not counted, so the limit cannot fall inside a pair. With a
    // limit of 1 and a pair first in the text, both units are taken before the count reaches 1.
    for (uint32_t i = 0; i < chunk.length && counted < characters; ++i) {
      const char16_t unit = chunk.Units()[i];
      units.push_back(unit == u'\r' || unit == u'\n' || unit == u'\t' ? u' ' : unit);
      counted += IsHighSurrogate(unit) ? 0 : 1;
    }
    reader->ReleaseChunk(chunk.chunkId);
    // The sum is made in 64 bits so that it cannot wrap. A next offset that is not past the
    // current one ends the loop, which would otherwise read the same chunk forever.
    const uint64_t next = uint64_t{chunk.recordStart} + chunk.decodedLength;
    if (next <= offset) {
      break;
    }
    offset = static_cast<uint32_t>(std::min<uint64_t>(next, UINT32_MAX));
  }
  // If the text stops after a high surrogate, its second half never came; the lone unit is dropped
  // before the conversion to UTF-8.
  if (!units.empty() && IsHighSurrogate(units.back())) {
    units.pop_back();
  }
  return Utf16ToUtf8(units.data(), units.size());
}

void PrintMessages(std::ostream& out, const RecordingMessageReporter& reporter) {
  for (const RecordingMessageReporter::Shown& shown : reporter.GetShown()) {
    out << " msg=" << shown.stringId;
  }
}

void PrintNull(std::ostream& out, const RecordingMessageReporter& reporter) {
  out << "null";
  PrintMessages(out, reporter);
  out << '\n';
}

}  // namespace nubrio::tool
