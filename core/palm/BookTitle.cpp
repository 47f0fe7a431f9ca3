/*
 * Opens a database, accepts it by its type and creator codes and takes the title from the header's
 * name. For one of the two kinds, ReadFullName then tries record 0, and a name found there takes
 * the place of the first. A record without a usable name is no failure.
 */
#include "core/palm/BookTitle.h"

#include <cstring>

#include "core/palm/PalmDatabase.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr int32_t kCodePage1252 = 1252;
// Record 0 must reach the full name's length field at 88.
constexpr uint32_t kFullNameHeaderSize = 92;

// The full name stored in a book's record 0, when the record holds one
// whose bytes lie inside the record.
bool ReadFullName(PalmDatabase& db, TextString& title) {
  RecordPtr record = db.GetRecord(0, false);
  if (record == nullptr) {
    return false;
  }
  const uint8_t* bytes = record->Lock();
  uint64_t size = record->GetSize();
  bool found = false;
  // The size test stands first, as the fields after it reach up to byte 91.
  if (size >= kFullNameHeaderSize && ReadBigEndian32(bytes + 20) >= 76 && ReadBigEndian32(bytes + 36) >= 3) {
    uint64_t offset = ReadBigEndian32(bytes + 84);
    uint64_t length = ReadBigEndian32(bytes + 88);
    auto codePage = static_cast<int32_t>(ReadBigEndian32(bytes + 28));
    // The length is held against the room left: in a 1000-byte record, offset 900 allows at most
    // 100 bytes.
    if (offset <= size && length <= size - offset) {
      title.AssignBytes(bytes + offset, static_cast<size_t>(length), codePage);
      found = title.IsOk();
    }
  }
  db.ReleaseRecord(std::move(record), false);
  return found;
}

}  // namespace

bool ReadBookTitle(const TextString& path, TextString& title) {
  TextString widePath(path);
  const char16_t* device = widePath.ConvertToUtf16() ? widePath.GetWide() : nullptr;
  if (device == nullptr) {
    return false;
  }
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(device, 41, {}, {}, &error);
  if (db == nullptr) {
    return false;
  }
  const PalmHeader& header = db->GetHeader();
  bool book = header.type == FourCc("BOOK") && header.creator == FourCc("XELO");
  bool text = header.type == FourCc("TEXt") && header.creator == FourCc("REAd");
  if (!book && !text) {
    return false;
  }
  title.AssignBytes(header.name, strnlen(header.name, sizeof header.name), kCodePage1252);
  if (book) {
    TextString fullName;
    // Read into a string of its own, so that a failure leaves the header's name in title.
    if (ReadFullName(*db, fullName)) {
      title.MoveFrom(fullName);
    }
  }
  return true;
}

}  // namespace nubrio
