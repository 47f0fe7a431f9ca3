/*
 * Prints a book's header as name=value lines, then walks the extended header in record 0, one line
 * for each entry. A missing title prints as empty, and a record 0 that cannot be had only leaves
 * out the entries.
 */
#include <ostream>

#include "book/decode/BookHeader.h"
#include "tools/nubrio-tool/BookText.h"

namespace nubrio::tool {
namespace {

const char* CompressionName(BookCompression compression) {
  switch (compression) {
    case BookCompression::kLz77: return "lz77";
    case BookCompression::kHuffman: return "huffman";
    case BookCompression::kNone: break;
  }
  return "none";
}

// Quotes the data when it holds no control byte; bytes from 0x80 up pass unchanged, and empty data
// prints as an empty pair of quotes. Anything else becomes hex, cut after 64 bytes: the bytes 0
// and 31 give 001f.
void PrintData(std::ostream& out, std::span<const uint8_t> data) {
  bool printable = true;
  for (uint8_t b : data) printable = printable && b >= 0x20 && b != 0x7F;
  if (printable) {
    out << '"' << std::string(data.begin(), data.end()) << '"';
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < data.size() && i < 64; ++i) {
    out << kHex[data[i] >> 4] << kHex[data[i] & 15];
  }
  if (data.size() > 64) out << "...";
}

int RunBookInfo(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool book-info BOOK\n";
    return 2;
  }
  std::unique_ptr<BookReader> book = OpenHostBook(call.args[0], call.err);
  if (!book) {
    return 1;
  }
  const BookHeader& header = book->GetHeader();
  StringSlice title;
  bool hasTitle = book->GetTitle(title);
  call.out << "version=" << header.version << "\ncompression=" << CompressionName(header.compression)
           << "\nrecords=" << header.textRecordCount << "\nrecord-size=" << header.textRecordSize
           << "\ncode-page=" << header.codePage << "\nkind=" << header.bookType
           << "\ntext-length=" << book->GetTextLength() << "\ntrailing-flags=" << header.trailingFlags
           << "\ntitle=" << (hasTitle ? Utf16ToUtf8(title.Data(), title.Length()) : std::string()) << '\n';
  PalmDatabase* database = book->GetDatabase();
  // Held until the walk is over, because the cursor reads from this record's bytes.
  RecordPtr record0 = database->GetRecord(0, false);
  if (record0) {
    ExthCursor cursor(GetExthBlock(record0->GetBytes()));
    uint32_t type = 0;
    std::span<const uint8_t> data;
    while (cursor.Next(type, data)) {
      call.out << "exth " << type << " = ";
      PrintData(call.out, data);
      call.out << '\n';
    }
    database->ReleaseRecord(std::move(record0), false);
  }
  return 0;
}

const CommandRegistrar kBookInfo{
    {"book-info", "BOOK", "a book's header: version, compression, records, code page, title, extended header",
     &RunBookInfo}};

}  // namespace
}  // namespace nubrio::tool
