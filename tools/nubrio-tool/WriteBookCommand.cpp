/*
 * Writes book files through BookWriter, either from a marked-up text file or from a generated cart
 * page. Both commands parse the same options, create the writer on the first free argument, write
 * the content, and end in Finish, which closes the file and decides whether it stays. Text goes in
 * before the header, so a header failure is known only after the content is written. Usage errors
 * exit with 2, other failures with 1.
 */
#include <filesystem>
#include <ostream>
#include <sstream>

#include "book/writer/BookWriter.h"
#include "book/writer/GeneratedBooks.h"
#include "platform/backend/Utf8.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

struct BookOptions {
  int32_t codePage = 65001;
  std::string title;
  uint32_t language = 0;
  bool hasId = false;
  uint32_t id = 0;
  // The words that are not options, in order; each command gives them meaning by position, with
  // OUT first.
  std::vector<std::string> rest;
};

// The limit of ten digits keeps stoull from overflowing and throwing. Ten digits can still exceed
// 32 bits: 4294967296 reaches the last line and fails there, with value already overwritten by 0.
bool ParseNumber(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const uint64_t number = std::stoull(text);
  value = static_cast<uint32_t>(number);
  return number <= 0xFFFFFFFF;
}

bool ParseOptions(const std::vector<std::string>& args, BookOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    uint32_t number = 0;
    // A value that does not parse or is not one of the three code pages fails this branch and
    // falls through to the "--" test, so "--cp 437" makes the whole parse fail.
    if (arg == "--cp" && hasValue && ParseNumber(args[i + 1], number) &&
        (number == 1252 || number == 65001 || number == 65002)) {
      options.codePage = static_cast<int32_t>(number);
    } else if (arg == "--title" && hasValue) {
      options.title = args[i + 1];
    } else if (arg == "--language" && hasValue && ParseNumber(args[i + 1], number)) {
      options.language = number;
    } else if (arg == "--id" && hasValue && ParseNumber(args[i + 1], number)) {
      options.hasId = true;
      options.id = number;
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      return false;
    } else {
      options.rest.push_back(arg);
      // Skips the increment at the end of the loop body, which steps over an option's value; a
      // free word has none.
      continue;
    }
    ++i;
  }
  return true;
}

// "{#N}" writes the placeholder of link N, "{@N}" makes the place its
// target; the text between is UTF-8.
void WriteMarkedText(BookWriter& writer, const std::string& text) {
  // Text before from has been written; at is where the search for the next brace goes on, and may
  // run ahead of from.
  size_t from = 0;
  size_t at = 0;
  while ((at = text.find('{', at)) != std::string::npos) {
    const size_t close = text.find('}', at);
    uint32_t link = 0;
    // At least one digit is needed between the sign and the closing brace. In "a{#7}b" at is 1 and
    // close is 4, so "7" is read, "a" is written, then placeholder 7, and from becomes 5, leaving
    // "b" for the last write.
    const bool marker = close != std::string::npos && close > at + 2 && (text[at + 1] == '#' || text[at + 1] == '@') &&
                        ParseNumber(text.substr(at + 2, close - at - 2), link);
    if (!marker) {
      // A brace that starts no marker stays in the pending text. The search moves on by one
      // character, so "{{#1}" writes "{" and then placeholder 1.
      ++at;
      continue;
    }
    writer.WriteText(platform::Utf8ToUtf16(std::string_view(text).substr(from, at - from)));
    if (text[at + 1] == '#') {
      writer.WriteLinkPlaceholder(link);
    } else {
      writer.AddLinkTarget(link);
    }
    at = from = close + 1;
  }
  writer.WriteText(platform::Utf8ToUtf16(std::string_view(text).substr(from)));
}

// The book at OUT, or nothing there: a book that fails is not kept.
int Finish(ToolInvocation& call, BookWriter& writer, bool headerWritten, const std::string& out) {
  // Both figures are taken while the writer is still open, for the report after Close.
  const uint16_t records = writer.GetTextRecordCount();
  const uint32_t length = writer.GetPosition();
  // Close stands first so that it runs even when the header failed, and the file is closed before
  // it is removed.
  if (!writer.Close() || !headerWritten) {
    std::error_code ignored;
    // The error_code form does not throw; if the removal fails, the command still reports the
    // error.
    std::filesystem::remove(HostPathOfArgument(out), ignored);
    call.out << "error\n";
    return 1;
  }
  call.out << "wrote " << out << " records=" << records << " length=" << length << '\n';
  return 0;
}

bool CreateWriter(ToolInvocation& call, BookWriter& writer, const std::string& out, int32_t codePage) {
  const std::u16string path = DevicePathOfHostFile(out);
  if (path.empty() || !writer.Create(path.c_str(), codePage)) {
    call.err << "nubrio-tool: cannot create " << out << '\n';
    return false;
  }
  return true;
}

int RunWriteBook(ToolInvocation& call) {
  BookOptions options;
  if (!ParseOptions(call.args, options) || options.rest.size() != 2) {
    call.err << "usage: nubrio-tool write-book [--cp 1252|65001|65002] [--title T] [--language N] [--id N] "
                "OUT IN\n";
    return 2;
  }
  std::string text;
  // The input is read before the output is created, so an unreadable IN leaves nothing at OUT.
  if (!ReadFileArgument(options.rest[1], kBookTextLimit, text, call.err)) {
    return 1;
  }
  BookWriter writer;
  if (!CreateWriter(call, writer, options.rest[0], options.codePage)) return 1;
  WriteMarkedText(writer, text);
  std::vector<uint8_t> title;
  BookWriterHeader header;
  header.uniqueId = options.hasId ? options.id : writer.NewUniqueId();
  header.language = options.language;
  // A title that cannot be encoded is left out and the book is still written.
  if (!options.title.empty() && writer.EncodeText(platform::Utf8ToUtf16(options.title), title)) header.title = title;
  const bool written = writer.WriteHeader(header);
  return Finish(call, writer, written, options.rest[0]);
}

int RunCartBook(ToolInvocation& call) {
  BookOptions options;
  // OUT and TITLE are required, but the item list may be empty. Of the parsed options only the
  // code page is used here.
  if (!ParseOptions(call.args, options) || options.rest.size() < 2) {
    call.err << "usage: nubrio-tool cart-book [--cp CP] OUT TITLE ITEM...\n";
    return 2;
  }
  std::vector<std::u16string> items;
  for (size_t i = 2; i < options.rest.size(); ++i) items.push_back(platform::Utf8ToUtf16(options.rest[i]));
  const std::u16string title = platform::Utf8ToUtf16(options.rest[1]);
  BookWriter writer;
  if (!CreateWriter(call, writer, options.rest[0], options.codePage)) return 1;
  const bool written = WriteCartBook(writer, title, title, items);
  return Finish(call, writer, written, options.rest[0]);
}

const CommandRegistrar kWriteBook{
    {"write-book", "[--cp 1252|65001|65002] [--title T] [--language N] [--id N] OUT IN",
     "writes IN (UTF-8) as a book through the book writer: {#N} is link N's placeholder, {@N} its target",
     &RunWriteBook}};
const CommandRegistrar kCartBook{{"cart-book", "[--cp CP] OUT TITLE ITEM...",
                                  "writes the generated cart page of the items as a book", &RunCartBook}};

}  // namespace
}  // namespace nubrio::tool
