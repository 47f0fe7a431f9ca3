#pragma once

// The tracks of an audio link (AudioLink), resolved against the URL of the
// page that names it: without record numbers the named file is the one
// track; with them, track i is record n_i of the named book, or of the
// current document when no name is given. Tracks are opened as they are
// played, each as an Ogg Vorbis source.

#include <cstdint>
#include <vector>

#include "book/document/Document.h"
#include "core/containers/RefCounted.h"
#include "core/system/ParsedUrl.h"
#include "reader/audio/AudioLink.h"
#include "reader/audio/AudioPlaylist.h"

namespace nubrio {

class DocumentManager;

class AudioLinkPlaylist final : public AudioPlaylist {
 public:
  // base (may be null) resolves the name; current is the book of a link
  // without a name. False, with no track, when the link is empty or its
  // book does not open.
  [[nodiscard]] bool Load(DocumentManager& manager, const StringSlice& link, const ParsedUrl* base,
                          Document* current);
  void Clear();

  [[nodiscard]] int TrackCount() const override;
  // Null for a track whose data is missing or not an Ogg Vorbis stream.
  [[nodiscard]] RefPtr<AudioSource> OpenTrack(int index) override;
  // The file's name, or "Track i+1" for a book's record.
  [[nodiscard]] bool GetTrackName(int index, StringSlice& name) const;

 private:
  DocumentManager* m_manager = nullptr;
  ParsedUrl m_base;
  bool m_hasBase = false;
  StringSlice m_name;
  std::vector<std::int32_t> m_records;
  RefPtr<Document> m_book;
};

}  // namespace nubrio
