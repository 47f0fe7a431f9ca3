/*
 * Turns an opened database into a document, and a resource with Ogg data into an audio source.
 * CreateBookDocument hands the database to a reader and the reader to a BookDatabase, so that each
 * step owns the one before and an early return frees what was built. Both functions fill their
 * result last, once nothing more can fail.
 */
#include "book/document/BookFactory.h"

#include <cstring>
#include <new>

#include "book/document/BookDatabase.h"
#include "book/document/DocumentHandlers.h"
#include "book/document/MessageReporter.h"

namespace nubrio {

BookError CreateBookDocument(std::unique_ptr<PalmDatabase> database, MessageReporter* reporter, int32_t codePage,
                             int32_t secondCodePage, RefPtr<Document>& document) {
  // The old document is let go first, so after a failure the caller holds none.
  document.Reset();
  if (!database) {
    return BookError::kNotFound;
  }
  std::unique_ptr<BookReader> reader(new (std::nothrow) BookReader);
  if (!reader) {
    return BookError::kNoMemory;
  }
  const BookError error = reader->Open(std::move(database), codePage, secondCodePage);
  // An odd record size passes this test and is then reported as a warning; the result is still
  // kNone.
  if (!BookReader::IsOpenedWith(error)) {
    return error;
  }
  if (error == BookError::kRecordSize && reporter != nullptr) {
    reporter->ShowMessage(DocumentMessage::kRecordSizeNotSupported, MessageStyle::kWarning);
  }
  auto* book = new (std::nothrow) BookDatabase(std::move(reader));
  if (book == nullptr) {
    return BookError::kNoMemory;
  }
  document.Adopt(book);
  return BookError::kNone;
}

bool OpenAudioSource(BookResource& resource, RefPtr<AudioSource>& source) {
  constexpr char kOggSignature[4] = {'O', 'g', 'g', 'S'};
  char head[sizeof kOggSignature] = {};
  uint32_t read = 0;
  auto create = GetDocumentHandlers().createAudioSource;
  // A resource shorter than the four signature bytes fails here, as does a program that has set no
  // audio handler.
  if (!resource.Read(0, head, sizeof head, read) || read != sizeof head ||
      std::memcmp(head, kOggSignature, sizeof head) != 0 || create == nullptr) {
    return false;
  }
  AudioSource* made = create(resource);
  if (made == nullptr) {
    return false;
  }
  source.Adopt(made);
  return true;
}

}  // namespace nubrio
