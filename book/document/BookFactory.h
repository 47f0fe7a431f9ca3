#pragma once

#include <cstdint>
#include <memory>

#include "book/decode/BookHeader.h"
#include "book/document/Document.h"
#include "core/containers/RefCounted.h"
#include "core/palm/PalmDatabase.h"

namespace nubrio {

class AudioSource;
class MessageReporter;

// The book factory: opens a book reader on the database with the default
// code page of books that name none and the code page to deliver text in,
// and wraps it in a BookDatabase that owns the database. An odd text record
// size is shown through the reporter (when there is one) as a warning and
// the book opens. Any other failure returns the reader's error code, and
// the database is deleted.
[[nodiscard]] BookError CreateBookDocument(std::unique_ptr<PalmDatabase> database, MessageReporter* reporter,
                                           int32_t codePage, int32_t secondCodePage, RefPtr<Document>& document);

// When the resource begins with the Ogg signature "OggS", source becomes a
// new audio source over it (the previous one is released) and the result
// is true; otherwise source is left as it was.
[[nodiscard]] bool OpenAudioSource(BookResource& resource, RefPtr<AudioSource>& source);

}  // namespace nubrio
