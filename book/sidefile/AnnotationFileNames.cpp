#include "book/sidefile/AnnotationFileNames.h"

#include <algorithm>
#include <vector>

#include "book/document/FileExtensions.h"
#include "book/sidefile/SideFileLayout.h"
#include "book/sidefile/SideFileOpener.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"
#include "core/stream/ByteOrder.h"
#include "platform/fs/FindFile.h"
#include "platform/fs/HostName.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kSideExtension = u".vrp";
constexpr SideFileKind kAnnotationKind{DatabaseType{kTagBpar}, kTagBpar};
constexpr uint32_t kNoStamp = 0xFFFFFFFF;
// Where the identity stamp lies in record 0: after the tag and length words,
// at offset 24 of the header payload.
constexpr size_t kStampOffset = 8 + 24;
// Names beyond the whole file name, for the rare folder where that too is
// another book's.
constexpr int kNumberedNames = 2;

struct BookName {
  std::u16string folder;  // with its last separator
  std::u16string name;
  std::u16string base;         // the name without its extension
  size_t extensionLength = 0;  // with the dot; 0 without an extension
};

BookName SplitBookPath(std::u16string_view path) {
  BookName book;
  const size_t separator = path.find_last_of(u"\\/");
  const size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  book.folder = path.substr(0, nameStart);
  book.name = path.substr(nameStart);
  const size_t dot = book.name.find_last_of(u'.');
  const bool hasExtension = dot != std::u16string::npos && dot > 0;
  book.base = hasExtension ? book.name.substr(0, dot) : book.name;
  book.extensionLength = hasExtension ? book.name.size() - dot : 0;
  return book;
}

// The names a book's file may have, in the order they are given out.
std::vector<std::u16string> CandidateNames(const BookName& book) {
  std::vector<std::u16string> names{book.base + std::u16string(kSideExtension)};
  if (book.extensionLength == 0) {
    return names;
  }
  names.push_back(book.name + std::u16string(kSideExtension));
  for (int number = 2; number < 2 + kNumberedNames; ++number) {
    names.push_back(book.name + u'~' + static_cast<char16_t>(u'0' + number) + std::u16string(kSideExtension));
  }
  return names;
}

// The name earlier versions gave the file: ".vrp" written over the
// extension and the rest of it blanked; none when that is the name itself.
std::optional<std::u16string> PaddedName(const BookName& book) {
  if (book.extensionLength <= kSideExtension.size()) {
    return std::nullopt;
  }
  return book.base + std::u16string(kSideExtension) + std::u16string(book.extensionLength - kSideExtension.size(), u' ');
}

bool NameIsAmong(std::u16string_view name, const std::vector<std::u16string>& names) {
  for (const std::u16string& candidate : names) {
    if (platform::NamesEqualIgnoringCase(candidate, name)) {
      return true;
    }
  }
  return false;
}

// Whether a file of another document in the folder would look for its
// annotations under name. Every name a document gives out begins with its
// base name, which runs at least to the first dot of that name.
bool ClaimedByAnother(const BookName& book, std::u16string_view name) {
  const std::u16string pattern = book.folder + std::u16string(name.substr(0, name.find(u'.'))) + u'*';
  platform::WIN32_FIND_DATAW entry;
  platform::HANDLE find = platform::FindFirstFileW(pattern.c_str(), &entry);
  if (find == platform::INVALID_HANDLE_VALUE) {
    return false;
  }
  bool claimed = false;
  do {
    const std::u16string other(entry.cFileName);
    if ((entry.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        platform::NamesEqualIgnoringCase(other, book.name) ||
        GetFileKind(TextString(other.c_str())) == FileKind::kNone) {
      continue;
    }
    const BookName otherBook = SplitBookPath(other);
    std::vector<std::u16string> names = CandidateNames(otherBook);
    if (std::optional<std::u16string> padded = PaddedName(otherBook)) {
      names.push_back(*padded);
    }
    claimed = NameIsAmong(name, names);
  } while (!claimed && platform::FindNextFileW(find, &entry));
  platform::FindClose(find);
  return claimed;
}

// The identity stamp of an annotation file; none when the file is no
// annotation file a stamp can be read from.
std::optional<uint32_t> ReadStamp(const std::u16string& path) {
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> database = PalmDatabase::Open(
      path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting, DatabaseCreator{kTagXelo}, kAnnotationKind.type, &error);
  if (database == nullptr || !IsSideFileOfKind(*database, kAnnotationKind)) {
    return std::nullopt;
  }
  if (database->GetRecordCount() == 0) {
    return kNoStamp;
  }
  RecordView header(*database, 0);
  const std::span<const uint8_t> bytes = header.Bytes();
  if (!header.IsValid() || bytes.size() < kStampOffset + 4) {
    return kNoStamp;
  }
  return ReadBigEndian32(bytes.data() + kStampOffset);
}

bool FileIsThere(const std::u16string& path, const AnnotationFileExists& exists) {
  return exists ? exists(path) : FileExists(TextString(path.c_str()));
}

struct ExistingFile {
  std::u16string name;
  std::optional<uint32_t> stamp;
};

// The file at path, as this process has it open or else as the disk holds
// it; none when there is none.
std::optional<ExistingFile> FindFile(const BookName& book, const std::u16string& name,
                                     const OpenAnnotationStamp& openStamp, const AnnotationFileExists& exists) {
  const std::u16string path = book.folder + name;
  if (std::optional<uint32_t> stamp = openStamp ? openStamp(path) : std::nullopt) {
    return ExistingFile{name, stamp};
  }
  if (!FileIsThere(path, exists)) {
    return std::nullopt;
  }
  return ExistingFile{name, ReadStamp(path)};
}

// The first name of the list free in the folder; empty when none is.
std::u16string FirstFreeName(const BookName& book, const std::vector<std::u16string>& names,
                             const OpenAnnotationStamp& openStamp, const AnnotationFileExists& exists) {
  for (const std::u16string& name : names) {
    if (!FindFile(book, name, openStamp, exists)) {
      return name;
    }
  }
  return {};
}

}  // namespace

std::u16string AnnotationPathOf(std::u16string_view bookPath) {
  const BookName book = SplitBookPath(bookPath);
  return book.folder + CandidateNames(book).front();
}

std::u16string GuessAnnotationPath(std::u16string_view bookPath, const AnnotationFileExists& exists) {
  const BookName book = SplitBookPath(bookPath);
  const std::vector<std::u16string> names = CandidateNames(book);
  if (names.size() > 1 && FileIsThere(book.folder + names[1], exists)) {
    return book.folder + names[1];
  }
  return book.folder + names.front();
}

std::u16string FindAnnotationPath(std::u16string_view bookPath, BookIdentity& identity, AnnotationLookup lookup,
                                  const OpenAnnotationStamp& openStamp, const AnnotationFileExists& exists) {
  const BookName book = SplitBookPath(bookPath);
  if (book.name.empty()) {
    return {};
  }
  const std::vector<std::u16string> names = CandidateNames(book);
  std::vector<std::u16string> searched = names;
  const std::optional<std::u16string> padded = PaddedName(book);
  if (padded) {
    searched.push_back(*padded);
  }
  // A file stamped for the book is its own; the others wait until none is.
  std::vector<ExistingFile> existing;
  std::u16string chosen;
  for (const std::u16string& name : searched) {
    std::optional<ExistingFile> file = FindFile(book, name, openStamp, exists);
    if (!file) {
      continue;
    }
    existing.push_back(std::move(*file));
    if (existing.back().stamp && identity.Matches(*existing.back().stamp)) {
      chosen = name;
      break;
    }
  }
  if (chosen.empty() && !existing.empty() && !identity.IsKnown()) {
    // Without an identity to compare, a file under the book's whole name
    // is surely its own; else the one under the book's name is taken.
    auto rank = [&](const ExistingFile& file) { return file.name == names.front() ? 1 : file.name == padded ? 2 : 0; };
    chosen = std::min_element(existing.begin(), existing.end(),
                              [&](const ExistingFile& a, const ExistingFile& b) { return rank(a) < rank(b); })
                 ->name;
  }
  // An unstamped or unreadable file, or one that no other book could
  // claim, is the book's: its text changed since it was stamped.
  for (size_t i = 0; i < existing.size() && chosen.empty(); ++i) {
    const ExistingFile& file = existing[i];
    if (!file.stamp || *file.stamp == kNoStamp || !ClaimedByAnother(book, file.name)) {
      chosen = file.name;
    }
  }
  if (chosen.empty()) {
    const std::u16string free =
        lookup == AnnotationLookup::kWriting ? FirstFreeName(book, names, openStamp, exists) : std::u16string();
    return free.empty() ? std::u16string() : book.folder + free;
  }
  if (lookup == AnnotationLookup::kWriting && padded && chosen == *padded) {
    const std::u16string renamed = FirstFreeName(book, names, openStamp, exists);
    if (!renamed.empty() &&
        RenameFile(TextString((book.folder + chosen).c_str()), TextString((book.folder + renamed).c_str()))) {
      chosen = renamed;
    }
  }
  return book.folder + chosen;
}

}  // namespace nubrio
