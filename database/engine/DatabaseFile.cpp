// Saving a database to its ".ebase" file and loading one from it.
#include <new>

#include "core/files/OpenFlags.h"
#include "core/palm/PalmDatabase.h"
#include "database/engine/Database.h"
#include "database/file/DatabaseImageFormat.h"
#include "database/file/DatabaseImageReader.h"
#include "database/file/DatabaseImageWriter.h"
#include "platform/fs/DevicePath.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kSaveFlags = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenAlways;
constexpr std::uint32_t kSaveExistingFlags = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenExisting;
constexpr std::uint32_t kOpenFlags = OpenFlag::kRead | OpenFlag::kOpenExisting;

// The file's records become the one image record. The write-back puts the
// new file beside the old one and renames it over it, so a crash leaves the
// old file or the new one.
bool WriteImageRecord(PalmDatabase& file, const ImageBytes& image) {
  bool ok = file.SetInfo(nullptr, nullptr, nullptr, &kDatabaseFileType, &kDatabaseFileCreator);
  while (ok && file.GetRecordCount() > 0) {
    ok = file.DeleteRecord(static_cast<std::uint16_t>(file.GetRecordCount() - 1));
  }
  const std::span<const std::uint8_t> bytes = image.Bytes();
  RecordPtr record = ok ? file.InsertRecord(0, static_cast<std::uint32_t>(bytes.size())) : nullptr;
  ok = record != nullptr && record->Write(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (record != nullptr) {
    file.ReleaseRecord(std::move(record), true);
  }
  return ok && file.Flush();
}

}  // namespace

// The image is made whole before the file is touched: a database that
// cannot be written leaves the file as it was, and the file is never closed
// with changes that its destructor would write back.
std::uint32_t Database::Save() {
  ImageBytes image;
  // Pages save databases: a link never takes the file out of the reader's
  // own folders.
  if (m_path.empty() || !platform::LiesInOwnFolders(m_path) || !WriteDatabaseImage(*this, image)) {
    return 1;
  }
  // A file that is there but is no Palm database is not replaced: it may
  // be the user's file that a damaged disk cut short.
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> file =
      PalmDatabase::Open(m_path.c_str(), kSaveExistingFlags, kDatabaseFileCreator, kDatabaseFileType, &error);
  if (file == nullptr && error == PalmOpenError::kCannotOpen) {
    file = PalmDatabase::Open(m_path.c_str(), kSaveFlags, kDatabaseFileCreator, kDatabaseFileType, &error);
  }
  if (file == nullptr) {
    return 1;
  }
  const bool written = WriteImageRecord(*file, image);
  file->DiscardChanges();
  return written ? 0 : 1;
}

DatabaseLoadError Database::Load(PalmDatabase& file) {
  if (TableCount() > 0) {
    return DatabaseLoadError::kCannotLoad;
  }
  RecordPtr record = file.GetRecord(0, false);
  if (record == nullptr) {
    return DatabaseLoadError::kCannotLoad;
  }
  const DatabaseLoadError error = ReadDatabaseImage(record->GetBytes(), *this);
  file.ReleaseRecord(std::move(record), false);
  return error;
}

DatabaseLoadError LoadDatabase(PalmDatabase& file, Database*& database) {
  database = new (std::nothrow) Database;
  if (database == nullptr) {
    return DatabaseLoadError::kNoMemory;
  }
  const DatabaseLoadError error = database->Load(file);
  if (error != DatabaseLoadError::kNone) {
    database->Release();
    database = nullptr;
  }
  return error;
}

Database* OpenDatabaseFile(const char16_t* path, DatabaseLoadError* error) {
  DatabaseLoadError code = DatabaseLoadError::kCannotOpen;
  Database* database = nullptr;
  PalmOpenError openError = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> file =
      PalmDatabase::Open(path, kOpenFlags, kDatabaseFileCreator, kDatabaseFileType, &openError);
  if (file != nullptr) {
    code = LoadDatabase(*file, database);
  }
  if (database != nullptr) {
    database->SetPath(path);
  }
  if (error != nullptr) {
    *error = code;
  }
  return database;
}

}  // namespace nubrio
