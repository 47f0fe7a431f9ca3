/*
 * Answers questions about files from folder listings held in memory, so that repeated queries on
 * one folder read the disk once. Get is the centre: it reads a folder on first use, indexes its
 * names by exact and by folded spelling, and stores the result under the folder's key. Find splits
 * a path into folder and name and searches that listing; the queries for existence, times and size
 * go through FindFile, which leaves folders out.
 */
#include "library/FolderListings.h"

#include <algorithm>

#include "platform/fs/FindFile.h"
#include "platform/fs/HostName.h"
#include "platform/time/FileTime.h"

namespace nubrio {

namespace {

// Folds unit by unit, so the length stays the same. Get and Find must use the same folding for
// their keys to meet.
std::u16string Folded(std::u16string_view text) {
  std::u16string folded;
  folded.reserve(text.size());
  for (char16_t c : text) {
    folded.push_back(platform::FoldNameUnit(c));
  }
  return folded;
}

// A folder as it is spelled: two spellings may resolve to two host folders
// that differ only in letter case.
std::u16string FolderKey(std::u16string_view folder) {
  // Separators are unified and trailing ones removed, so "\Books/" and "\Books" share one listing;
  // the root's key is the empty string.
  std::u16string key(folder);
  std::replace(key.begin(), key.end(), u'/', u'\\');
  while (!key.empty() && key.back() == u'\\') {
    key.pop_back();
  }
  return key;
}

// As the file queries count a write time: 0 before 1970, clamped to 32
// bits.
std::uint32_t SecondsSince1970(const platform::FILETIME& time) {
  const std::uint64_t ticks = platform::FileTimeToTicks(time);
  // The subtraction below is unsigned, so an earlier time would wrap to a huge number of seconds.
  if (ticks <= static_cast<std::uint64_t>(platform::kFileTimeUnixEpoch)) {
    return 0;
  }
  const std::uint64_t seconds = (ticks - platform::kFileTimeUnixEpoch) / platform::kFileTimeTicksPerSecond;
  return seconds > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(seconds);
}

// Hidden entries are kept and flagged, leaving it to the caller to drop them. A folder that cannot
// be listed gives an empty vector.
std::vector<ListedEntry> ReadFolder(std::u16string_view folder) {
  std::vector<ListedEntry> entries;
  std::u16string pattern(folder);
  while (!pattern.empty() && (pattern.back() == u'\\' || pattern.back() == u'/')) {
    pattern.pop_back();
  }
  // For the root the trimmed name is empty, which makes the pattern "\*".
  pattern += u"\\*";
  platform::WIN32_FIND_DATAW data;
  platform::HANDLE find = platform::FindFirstFileW(pattern.c_str(), &data);
  if (find == platform::INVALID_HANDLE_VALUE) {
    return entries;
  }
  do {
    ListedEntry entry;
    entry.name = data.cFileName;
    entry.folder = (data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (data.dwFileAttributes & platform::FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.writeTime = SecondsSince1970(data.ftLastWriteTime);
    entry.creationTime = SecondsSince1970(data.ftCreationTime);
    // Widened before the shift, so sizes from 4 GiB up survive: high 1 and low 0 give 4294967296.
    entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entries.push_back(std::move(entry));
  } while (platform::FindNextFileW(find, &data));
  platform::FindClose(find);
  return entries;
}

}  // namespace

// A stored listing is returned as it was read, so later changes on disk do not show in it. An
// empty result is stored too, and a missing folder is not tried again.
const FolderListings::Listing& FolderListings::Get(std::u16string_view folder) {
  std::u16string key = FolderKey(folder);
  auto known = m_folders.find(key);
  if (known != m_folders.end()) {
    return known->second;
  }
  Listing listing;
  listing.entries = ReadFolder(folder);
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    // The maps hold indexes, not pointers, so they remain right when the listing is moved into
    // m_folders.
    listing.exact.emplace(listing.entries[i].name, i);
    // emplace keeps the first index for a key: of "Book.prc" and "book.prc", the one listed first
    // answers folded look-ups.
    listing.folded.emplace(Folded(listing.entries[i].name), i);
  }
  return m_folders.emplace(std::move(key), std::move(listing)).first->second;
}

const std::vector<ListedEntry>& FolderListings::List(std::u16string_view folder) { return Get(folder).entries; }

const ListedEntry* FolderListings::Find(std::u16string_view path) {
  // For "\book.prc" the split is at 0, giving an empty folder part, which lists the root.
  const std::size_t split = path.find_last_of(u"\\/");
  const std::u16string_view folder = split == std::u16string_view::npos ? std::u16string_view() : path.substr(0, split);
  const std::u16string_view name = split == std::u16string_view::npos ? path : path.substr(split + 1);
  if (name.empty() || name == u"." || name == u"..") {
    return nullptr;
  }
  const Listing& listing = Get(folder);
  // The exact spelling goes first, so when two names differ only in letter case each can still be
  // reached by its own.
  auto exact = listing.exact.find(std::u16string(name));
  if (exact != listing.exact.end()) {
    return &listing.entries[exact->second];
  }
  // The listing is in name order: the first name that differs only in
  // letter case is the one a path resolves to.
  auto folded = listing.folded.find(Folded(name));
  return folded != listing.folded.end() ? &listing.entries[folded->second] : nullptr;
}

const ListedEntry* FolderListings::FindFile(std::u16string_view path) {
  const ListedEntry* entry = Find(path);
  return entry != nullptr && !entry->folder ? entry : nullptr;
}

bool FolderListings::FileExists(std::u16string_view path) { return FindFile(path) != nullptr; }

// 0 stands for a missing file or a folder as well as for a time before 1970, so it does not prove
// that the file is absent.
std::uint32_t FolderListings::WriteTime(std::u16string_view path) {
  const ListedEntry* entry = FindFile(path);
  return entry != nullptr ? entry->writeTime : 0;
}

std::uint32_t FolderListings::CreationTime(std::u16string_view path) {
  const ListedEntry* entry = FindFile(path);
  return entry != nullptr ? entry->creationTime : 0;
}

bool FolderListings::FileSize(std::u16string_view path, std::uint64_t& size) {
  const ListedEntry* entry = FindFile(path);
  if (entry == nullptr) {
    return false;
  }
  // Left untouched when there is no such file, so the return value has to be checked first; an
  // empty file gives true with size 0.
  size = entry->size;
  return true;
}

}  // namespace nubrio
