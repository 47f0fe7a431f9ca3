// Audio links: "name#3;5,7" plays records 3, 5 and 7 of the audio file
// named (or of the open book, for an empty name) through the device's
// media player. Each record becomes a file of its own beside a playlist
// that the shell is asked to open; the shell records the request.
#include <array>
#include <string>

#include "book/document/BookResource.h"
#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "core/files/DiskFile.h"
#include "core/files/OpenFlags.h"
#include "core/text/TextString.h"
#include "platform/fs/DevicePath.h"
#include "platform/registry/Registry.h"
#include "platform/shell/ShellExecute.h"
#include "reader/audio/AudioLink.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kFolder = u"\\my documents";
constexpr std::uint32_t kCreateFlags = OpenFlag::kWrite | OpenFlag::kCreateAlways;
constexpr std::uint32_t kErrorCaption = 5018;
constexpr std::uint32_t kCannotOpen = 5021;
constexpr std::uint32_t kPlaylistFailed = 5026;
constexpr std::uint32_t kNoPlayer = 5038;
// A record larger than this is not written out.
constexpr std::uint64_t kMaxTrackBytes = 64ull * 1024 * 1024;

// A registered .wma class is taken as the sign of a media player. WritePlaylist chooses the
// playlist format by it.
bool HasMediaPlayer() {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyExW(platform::HKEY_CLASSES_ROOT, u".wma", 0, 0, &key) != platform::ERROR_SUCCESS) {
    return false;
  }
  platform::RegCloseKey(key);
  return true;
}

// A page's audio link has these written: never through a link that leads
// out of the reader's own folders.
bool WriteBytes(const std::u16string& path, const void* bytes, std::uint32_t size) {
  DiskFile file;
  // The folder check must come before Open, because kCreateAlways would already have emptied an
  // existing file.
  if (!platform::LiesInOwnFolders(path) ||
      !file.Open(path.c_str(), kCreateFlags, OpenFlag::kAttributeDefault)) {
    return false;
  }
  // A short write counts as a failure.
  return file.Write(bytes, size) == size;
}

std::u16string FileName(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Fills tracks with the paths in playing order. It stops at the first record that fails; the files
// written before that stay on disk and their paths stay in tracks, so use the list only when this
// returns true.
bool ReaderFrame::WriteTracks(const AudioLink& link, std::vector<std::u16string>& tracks) {
  RefPtr<Document> document;
  ReaderView* view = GetDocumentView();
  if (link.name.IsEmpty()) {
    if (view != nullptr && view->GetOpenDocument() != nullptr) {
      document.Assign(view->GetOpenDocument());
    }
  } else if (m_documentManager != nullptr) {
    ParsedUrl base;
    ParsedUrl url;
    // A name is resolved against the view's base URL. Without a view or a base there is no
    // document, and the message below follows.
    if (view != nullptr && view->Navigation().GetBaseUrl(base) && url.SetText(link.name, &base)) {
      document = m_documentManager->GetDocument(url);
    }
  }
  std::array<StringSlice, 1> name{link.name};
  if (!document) {
    (void)ShowFormattedMessage(kNoCaption, kCannotOpen, MessageBoxStyle::kError, name);
    return false;
  }
  std::u16string base = u"temp1_rec";
  for (std::size_t i = 0; i < link.records.size(); ++i) {
    RefPtr<BookResource> record;
    // A negative number is kept from the cast, where -1 would become 4294967295. The record stays
    // null and fails the check below.
    if (link.records[i] >= 0) {
      record = document->OpenResourceByNumber(static_cast<std::uint32_t>(link.records[i]));
    }
    const std::uint8_t* bytes = nullptr;
    std::uint64_t size = 0;
    // The limit also keeps the later casts to 32 bits exact: 64 MiB is 67108864 bytes.
    if (!record || !record->GetData(bytes, size) || size > kMaxTrackBytes) {
      (void)ShowFormattedMessage(kNoCaption, kCannotOpen, MessageBoxStyle::kError, name);
      return false;
    }
    std::u16string number;
    // Files are numbered by their place in the link, not by record: records 3, 5 and 7 become 0, 1
    // and 2.
    for (char c : std::to_string(i)) {
      number.push_back(static_cast<char16_t>(c));
    }
    std::u16string path = std::u16string(kFolder) + u"\\" + base + number + u".wma";
    bool written = WriteBytes(path, bytes, static_cast<std::uint32_t>(size));
    if (!written) {
      // If the file cannot be written under one name, the other is tried once. The switch lasts
      // for the following tracks: when track 1 fails under temp1_rec, the files are temp1_rec0,
      // temp2_rec1 and temp2_rec2.
      base = base == u"temp1_rec" ? u"temp2_rec" : u"temp1_rec";
      path = std::u16string(kFolder) + u"\\" + base + number + u".wma";
      written = WriteBytes(path, bytes, static_cast<std::uint32_t>(size));
    }
    // Released only after both attempts, since bytes points at the record's data.
    record->ReleaseData();
    if (!written) {
      (void)ShowMessage(static_cast<std::int32_t>(kErrorCaption), kNoPlayer, MessageBoxStyle::kError);
      return false;
    }
    tracks.push_back(path);
  }
  return true;
}

bool ReaderFrame::WritePlaylist(const AudioLink& link, StringSlice& playlistPath) {
  std::vector<std::u16string> tracks;
  // The tracks are written first because the playlist must name the paths really used, which can
  // mix both base names.
  if (!WriteTracks(link, tracks)) {
    return false;
  }
  const bool asx = HasMediaPlayer();
  std::u16string text;
  if (asx) {
    text = u"<Asx>";
    for (const std::u16string& track : tracks) {
      text += u"<Entry>\n<Ref href=\"" + track + u"\" />\n</Entry>\n";
    }
    text += u"</Asx>";
  } else {
    text = u"[Pocket WMP Playlist File v1.0]\r\n[Tracks]\r\n";
    for (const std::u16string& track : tracks) {
      // This format gets bare file names, which works because the tracks lie in the playlist's own
      // folder. The Asx form above gets full paths.
      text += FileName(track) + u"\r\n";
    }
    text += u"[Settings]\r\nCurrentTrack=0\r\n";
  }
  TextString converted;
  converted.AssignWide(text.c_str());
  const std::u16string path = std::u16string(kFolder) + (asx ? u"\\playlist.asx" : u"\\playlist.pmp");
  // The conversion must come first: GetData and GetByteLength are read for the bytes it leaves.
  if (!converted.ConvertToCodePage(0) || !WriteBytes(path, converted.GetData(), converted.GetByteLength())) {
    (void)ShowMessage(static_cast<std::int32_t>(kErrorCaption), kPlaylistFailed, MessageBoxStyle::kError);
    return false;
  }
  // The caller's slice is touched only once the playlist is on disk.
  playlistPath.Clear();
  return playlistPath.AppendChars(path);
}

bool ReaderFrame::PlayAudioLink(const StringSlice& link) {
  AudioLink parsed;
  StringSlice playlist;
  if (!ParseAudioLink(link, parsed) || !WritePlaylist(parsed, playlist)) {
    return false;
  }
  const std::u16string file(playlist.View());
  // The media player is another program: the request is recorded only.
  (void)ShellOpen(file.c_str(), u"", 0);
  // True means that the playlist was written. The result of the shell request is ignored.
  return true;
}

bool ReaderFrame::PlayAudioLinkWithNote(const StringSlice& link) {
  // No note is recorded when the link could not be played.
  if (!PlayAudioLink(link)) {
    return false;
  }
  RecordVoiceNote();
  return true;
}

}  // namespace nubrio
