// Any bytes as a file of every kind the reader opens by extension (the
// first byte picks the extension), opened through the DocumentManager as a
// user would open it: its title, the start of its text, its records and
// resources. Checks that every chunk goes back and that the document dies
// with its last reference.
#include <cstdint>
#include <filesystem>
#include <string>

#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"

namespace {

using nubrio::fuzz::Check;

constexpr const char* kExtensions[] = {"pdb", "prc", "vrg", "ebase", "xelo", "htm", "html", "txt", "gif", "bmp", "ogg"};
constexpr size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

// The file lives in a folder of its own, which is the device root; it is
// deleted after each input.
const std::filesystem::path& Folder() { return nubrio::fuzz::FuzzFolder("document"); }

void ReadText(nubrio::TextStream& reader) {
  uint32_t offset = 0;
  nubrio::ChunkDescriptor chunk;
  for (int steps = 0; steps < 64 && reader.GetChunk(offset, chunk, 0, false); ++steps) {
    volatile char16_t sink = chunk.length > 0 ? chunk.Units()[chunk.length - 1] : 0;
    static_cast<void>(sink);
    static_cast<void>(reader.ChunkToSectionOffset(chunk.recordStart, chunk.length / 2, 0));
    reader.ReleaseChunk(chunk.chunkId);
    const uint64_t next = uint64_t{chunk.recordStart} + chunk.decodedLength;
    if (next <= offset || next > 0xFFFFFFFF) {
      break;
    }
    offset = static_cast<uint32_t>(next);
  }
}

void ReadResource(nubrio::BookResource& resource) {
  uint8_t buffer[64];
  uint32_t read = 0;
  static_cast<void>(resource.Read(resource.Size() / 2, buffer, sizeof buffer, read));
  Check(read <= sizeof buffer);
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  if (resource.GetData(data, size)) {
    Check(size == resource.Size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::string name = std::string("doc.") + kExtensions[data[0] % kExtensionCount];
  Check(nubrio::fuzz::WriteWholeFile(Folder() / name, data + 1, size - 1));
  const std::filesystem::path file = Folder() / name;
  struct Remover {
    const std::filesystem::path& path;
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } remover{file};
  nubrio::RecordingMessageReporter reporter;
  nubrio::DocumentManager manager;
  manager.SetParameters(&reporter, nullptr, nullptr, nullptr);
  nubrio::ParsedUrl url;
  const std::u16string path = u"\\" + std::u16string(name.begin(), name.end());
  Check(url.Parse(nubrio::StringSlice(path), false));
  nubrio::RefPtr<nubrio::Document> document = manager.GetDocument(url);
  if (!document) {
    Check(manager.GetCachedDocumentCount() == 0);
    return 0;
  }
  nubrio::StringSlice title;
  static_cast<void>(document->GetTitle(title));
  if (nubrio::TextStream* reader = document->GetReader()) {
    ReadText(*reader);
  }
  for (uint32_t number : {0u, 1u, 2u, 0xFFFFu}) {
    if (nubrio::RefPtr<nubrio::BookResource> resource = document->OpenResourceByNumber(number)) {
      ReadResource(*resource);
    }
  }
  static_cast<void>(document->OpenResourceByName(nubrio::StringSlice(u"eo=a%5Cb")));
  Check(document->GetOpenResourceCount() == 0);
  // Resources named by anchors, and a path that goes on inside the file,
  // come through the same door and share the open document.
  for (const char16_t* anchor : {u"$1", u"$eo=a%5Cb", u"$table=x", u""}) {
    nubrio::ParsedUrl named;
    Check(named.Parse(nubrio::StringSlice(path), false));
    named.SetAnchor(nubrio::StringSlice(anchor));
    if (nubrio::RefPtr<nubrio::BookResource> resource = manager.OpenResource(named)) {
      ReadResource(*resource);
    }
  }
  nubrio::ParsedUrl inside;
  Check(inside.Parse(nubrio::StringSlice(path + u"\\a\\b"), false));
  nubrio::RefPtr<nubrio::Document> walked = manager.GetDocument(inside);
  Check(!walked || walked.Get() == document.Get());
  walked.Reset();
  Check(document->GetOpenResourceCount() == 0);
  document.Reset();
  Check(manager.GetCachedDocumentCount() == 0);
  return 0;
}
