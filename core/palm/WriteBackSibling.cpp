#include "core/palm/WriteBackSibling.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "core/files/OpenFlags.h"
#include "platform/fs/DirectoryApi.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/FindFile.h"
#include "platform/fs/HostName.h"
#include "platform/time/Clock.h"

namespace nubrio {

namespace {

using namespace platform;

constexpr std::u16string_view kPrefix = u"~pd";
constexpr std::u16string_view kSuffix = u".tmp";
constexpr char16_t kNumberMark = u'~';
constexpr size_t kNumberDigits = 4;
constexpr uint32_t kNumbers = 0x10000;
constexpr uint32_t kSiblingFlags = OpenFlag::kRead | OpenFlag::kWrite;

std::u16string NameOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string SiblingName(const std::u16string& databaseName, uint32_t number) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string name(kPrefix);
  name += databaseName;
  name += kNumberMark;
  for (int shift = 12; shift >= 0; shift -= 4) {
    name += kHex[(number >> shift) & 0xF];
  }
  name += kSuffix;
  return name;
}

bool IsHexDigit(char16_t unit) { return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'F'); }

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return FoldNameUnit(x) == FoldNameUnit(y);
         });
}

// Whether name is a sibling of the database named databaseName, in the form
// SiblingName gives them: never one of a database whose name merely starts
// the same way. Names compare as device paths do, ignoring case.
bool IsSiblingOf(std::u16string_view name, const std::u16string& databaseName) {
  size_t fixed = kPrefix.size() + databaseName.size() + 1;
  if (name.size() != fixed + kNumberDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
      !SameName(name.substr(kPrefix.size(), databaseName.size()), databaseName) ||
      name[fixed - 1] != kNumberMark || !name.ends_with(kSuffix)) {
    return false;
  }
  for (size_t i = fixed; i < fixed + kNumberDigits; ++i) {
    if (!IsHexDigit(name[i])) {
      return false;
    }
  }
  return true;
}

bool LockNow(DiskFile& file) {
  return LockFileEx(file.GetHandle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFF,
                    0xFFFFFFFF, nullptr);
}

}  // namespace

WriteBackSibling::~WriteBackSibling() {
  if (!m_path.empty() && !m_placed) {
    DWORD cause = GetLastError();
    // Removed while still locked, so that no one takes it for a stale one
    // and removes another file that took its name meanwhile.
    DeleteFileW(m_path.c_str());
    SetLastError(cause);
  }
  m_file.Close();
}

bool WriteBackSibling::CreateNamed(const std::u16string& path) {
  if (!m_file.Open(path.c_str(), kSiblingFlags | OpenFlag::kCreateNew, OpenFlag::kAttributeDefault)) {
    return false;
  }
  // Another write-back's clean-up may have taken the new file for a stale
  // one between its creation and the lock: then it is gone, or going.
  if (!LockNow(m_file) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    m_file.Close();
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  // Given before a byte is written: the data is never readable by more
  // people than the file it replaces lets read it.
  if (!SetReplacementAccess(m_file.GetHandle(), m_databasePath.c_str())) {
    DWORD cause = GetLastError();
    DeleteFileW(path.c_str());
    m_file.Close();
    SetLastError(cause == ERROR_FILE_EXISTS ? ERROR_ACCESS_DENIED : cause);
    return false;
  }
  m_path = path;
  return true;
}

bool WriteBackSibling::Create(const std::u16string& databasePath) {
  static std::atomic<uint32_t> nextNumber{GetTickCount()};
  m_databasePath = databasePath;
  std::u16string folder = DiskFile::FolderOf(databasePath);
  std::u16string name = NameOf(databasePath);
  for (uint32_t attempt = 0; attempt < kNumbers; ++attempt) {
    if (CreateNamed(folder + SiblingName(name, nextNumber++ & 0xFFFF))) {
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (GetLastError() != ERROR_INVALID_NAME) {
    return false;
  }
  // A name too long for the host to add to: a plain temporary name, which
  // a later clean-up cannot tell as this database's.
  WCHAR plain[MAX_PATH];
  if (GetTempFileNameW(folder.c_str(), kPrefix.data(), 0, plain) == 0) {
    return false;
  }
  if (!m_file.Open(plain, kSiblingFlags | OpenFlag::kOpenExisting, OpenFlag::kAttributeDefault) ||
      !LockNow(m_file) || !SetReplacementAccess(m_file.GetHandle(), databasePath.c_str())) {
    DeleteFileW(plain);
    return false;
  }
  m_path = plain;
  return true;
}

bool WriteBackSibling::ReplaceDatabase(Durability durability) {
  // The data reach the disk before the name does: a file system that does
  // not order them could otherwise leave the name on an empty file after a
  // power cut, the old database gone with it.
  if (durability != Durability::kProcessDeath && !m_file.Flush()) {
    return false;
  }
  // Renamed while still open and locked: the lock goes with the file.
  const DWORD through = durability == Durability::kPowerLoss ? MOVEFILE_WRITE_THROUGH : 0;
  m_placed = MoveFileExW(m_path.c_str(), m_databasePath.c_str(), MOVEFILE_REPLACE_EXISTING | through);
  return m_placed;
}

void WriteBackSibling::RemoveStale(const std::u16string& databasePath) {
  DWORD cause = GetLastError();
  std::u16string folder = DiskFile::FolderOf(databasePath);
  std::u16string name = NameOf(databasePath);
  std::vector<std::u16string> siblings;
  WIN32_FIND_DATAW entry;
  std::u16string pattern = folder + std::u16string(kPrefix) + u"*" + std::u16string(kSuffix);
  HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    SetLastError(cause);
    return;
  }
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsSiblingOf(entry.cFileName, name)) {
      siblings.push_back(folder + entry.cFileName);
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  for (const std::u16string& sibling : siblings) {
    DiskFile file;
    // A lock that cannot be had is a write-back still at work.
    if (file.Open(sibling.c_str(), kSiblingFlags | OpenFlag::kOpenExisting, OpenFlag::kAttributeDefault) &&
        LockNow(file)) {
      DeleteFileW(sibling.c_str());
    }
  }
  SetLastError(cause);
}

}  // namespace nubrio
