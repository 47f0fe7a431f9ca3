#include <algorithm>
#include <ostream>

#include "tools/nubrio-tool/BlockOutput.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The whole text, chunk by chunk: each chunk is one record's (or window's)
// text, and the next starts where this one's decoded text ends. The file
// opens as the reader opens it, by its kind; text files have no raw bytes
// to give.
int RunText(ToolInvocation& call) {
  bool raw = call.HasOption("--raw");
  std::vector<std::string> files;
  for (const std::string& arg : call.args) {
    if (arg == "--raw") {
      raw = true;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 1) {
    call.err << "usage: nubrio-tool text [--raw] BOOK|FILE.txt|FILE.html\n";
    return 2;
  }
  ToolDocuments documents(true);
  RefPtr<Document> document = OpenArgumentDocument(files[0], documents, call.err);
  if (!document) {
    return 1;
  }
  TextStream* book = document->GetReader();
  // A picture or audio file is one binary resource, without text.
  bool binaryFile = document->GetPalmDatabase() == nullptr && document->HasBinaryContent();
  if (book == nullptr || binaryFile) {
    call.err << "nubrio-tool: " << files[0] << " has no text\n";
    return 1;
  }
  BlockOutput output(call.out);
  uint32_t length = book->GetTextLength();
  uint32_t offset = 0;
  while (offset < length) {
    ChunkDescriptor chunk;
    if (!book->GetChunk(offset, chunk, 0, raw)) {
      call.err << "nubrio-tool: the text at offset " << offset << " cannot be read\n";
      return 1;
    }
    bool written = raw ? output.WriteBytes(chunk.Bytes(), chunk.length)
                       : output.WriteUtf16AsUtf8(chunk.Units(), chunk.length);
    book->ReleaseChunk(chunk.chunkId);
    if (!written) {
      call.err << "nubrio-tool: the text at offset " << offset << " cannot be written\n";
      return 1;
    }
    uint64_t next = uint64_t{chunk.recordStart} + chunk.decodedLength;
    offset = next > offset ? static_cast<uint32_t>(std::min<uint64_t>(next, length)) : offset + 1;
  }
  if (!output.Flush()) {
    call.err << "nubrio-tool: the text cannot be written\n";
    return 1;
  }
  return 0;
}

const CommandRegistrar kText{{"text", "[--raw] BOOK|FILE.txt|FILE.html",
                              "the decoded text of a book or text file as UTF-8 (--raw: a book's bytes in its code page)",
                              &RunText}};

}  // namespace
}  // namespace nubrio::tool
