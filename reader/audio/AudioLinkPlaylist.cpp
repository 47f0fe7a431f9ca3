/*
 * Resolves an audio link once and then opens its tracks one at a time. Load fills the state that
 * the other methods read: the manager, the base URL, the name, and for a link with records the
 * book that holds them. An empty record list is what marks a single named file, and each method
 * branches on it.
 */
#include "reader/audio/AudioLinkPlaylist.h"

#include <new>

#include "book/document/DocumentManager.h"
#include "reader/audio/OggSource.h"

namespace nubrio {

namespace {

// The part of a name after its last folder separator.
StringSlice FileName(const StringSlice& name) {
  const std::u16string_view text = name.View();
  const std::size_t slash = text.find_last_of(u"/\\");
  StringSlice file;
  file.AssignTail(name, slash == std::u16string_view::npos ? 0 : static_cast<std::uint32_t>(slash + 1));
  return file;
}

}  // namespace

bool AudioLinkPlaylist::Load(DocumentManager& manager, const StringSlice& link, const ParsedUrl* base,
                             Document* current) {
  Clear();
  AudioLink parsed;
  if (link.IsEmpty() || !ParseAudioLink(link, parsed)) {
    return false;
  }
  // A set manager is what makes TrackCount report tracks, so the failure below has to go through
  // Clear. Only the pointer is kept: the manager has to outlive the loaded playlist.
  m_manager = &manager;
  if (base != nullptr) {
    m_base = *base;
    m_hasBase = true;
  }
  if (!parsed.records.empty()) {
    if (parsed.name.IsEmpty()) {
      m_book.Assign(current);
    } else {
      ParsedUrl url;
      if (url.SetText(parsed.name, m_hasBase ? &m_base : nullptr)) {
        m_book = manager.GetDocument(url);
      }
    }
    // Covers a missing current document, a name that does not resolve and a book that does not
    // open. Past this point a playlist with records has a book, which OpenTrack relies on without
    // a test.
    if (!m_book) {
      Clear();
      return false;
    }
  }
  m_name = parsed.name;
  m_records = std::move(parsed.records);
  return true;
}

void AudioLinkPlaylist::Clear() {
  m_manager = nullptr;
  m_base.Clear();
  m_hasBase = false;
  m_name.Release();
  m_records.clear();
  m_book.Reset();
}

int AudioLinkPlaylist::TrackCount() const {
  if (m_manager == nullptr) {
    return 0;
  }
  return m_records.empty() ? 1 : static_cast<int>(m_records.size());
}

RefPtr<AudioSource> AudioLinkPlaylist::OpenTrack(int index) {
  // Also turns away calls on a cleared playlist, whose count is 0, before the manager is used.
  if (index < 0 || index >= TrackCount()) {
    return {};
  }
  RefPtr<BookResource> data;
  if (m_records.empty()) {
    // The player names the track that does not open; the manager's own
    // box would be a second one.
    const bool reported = m_manager->SetReportErrors(false);
    data = m_manager->OpenResourceByName(m_name, m_hasBase ? &m_base : nullptr);
    m_manager->RestoreReportErrors(reported);
  } else if (std::int32_t record = m_records[static_cast<std::size_t>(index)]; record >= 0) {
    // A negative record number skips this, so its data stays empty and that one track gives null,
    // while the count and the other indexes are unchanged.
    data = m_book->OpenResourceByNumber(static_cast<std::uint32_t>(record));
  }
  if (!data) {
    return {};
  }
  RefPtr<OggSource> source;
  source.Adopt(new (std::nothrow) OggSource(std::move(data)));
  // Covers both a failed allocation, which nothrow turns into null, and data that the decoder did
  // not open.
  if (!source || !source->IsOpen()) {
    return {};
  }
  return RefPtr<AudioSource>(source.Get());
}

bool AudioLinkPlaylist::GetTrackName(int index, StringSlice& name) const {
  name.Release();
  if (index < 0 || index >= TrackCount()) {
    return false;
  }
  if (m_records.empty()) {
    name = FileName(m_name);
    return true;
  }
  // Numbered by place in the link and not by record: for "book#7;9", index 1 is "Track 2".
  return name.AppendChars(u"Track ") && name.AppendUnsigned(static_cast<std::uint32_t>(index) + 1, 10);
}

}  // namespace nubrio
