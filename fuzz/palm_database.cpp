// Any bytes as a Palm database file: the mapped reader, the writable loader
// and the writable reader that reads records from the file on demand either
// refuse it with error 10 or answer every record inside the file; what the
// loader loads it writes back and reads again unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/OpenFlags.h"
#include "core/palm/PalmDatabase.h"
#include "core/palm/WritablePalmDatabase.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

// Copies each record into its own vector, so the result outlives the database and two databases
// can be compared with ==. A record that can't be had leaves an empty vector, which keeps
// positions equal to record indexes.
std::vector<std::vector<uint8_t>> ReadEverything(PalmDatabase& db, size_t fileSize) {
  std::vector<std::vector<uint8_t>> records;
  uint64_t total = 0;
  for (uint16_t i = 0; i < db.GetRecordCount(); ++i) {
    RecordPtr record = db.GetRecord(i, false);
    uint32_t size = 0;
    // The record and its size must agree: either both are there or neither is.
    Check((record != nullptr) == db.GetRecordSize(i, &size));
    if (record == nullptr) {
      records.emplace_back();
      continue;
    }
    Check(record->GetSize() == size && size <= fileSize);
    records.emplace_back(record->Lock(), record->Lock() + size);
    total += size;
    db.ReleaseRecord(std::move(record), false);
  }
  // The two calls below run only to exercise their bounds, so their answers are dropped. The read
  // starts halfway through the records: with 100 bytes in total, at offset 50.
  uint8_t scratch[64];
  (void)db.ReadAcrossRecords(0, static_cast<uint32_t>(total / 2), sizeof scratch, scratch);
  uint16_t index = 0;
  (void)db.FindByUniqueId(1, &index);
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path host = fuzz::FuzzFolder("pdb") / "in.pdb";
  Check(fuzz::WriteWholeFile(host, data, size));
  for (uint32_t flags : {41u, 11u}) {
    PalmOpenError error = PalmOpenError::kNone;
    std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(u"\\in.pdb", flags, {}, {}, &error);
    Check((db == nullptr) == (error != PalmOpenError::kNone));
    if (db == nullptr) {
      Check(error == PalmOpenError::kNotDatabase);
      continue;
    }
    std::vector<std::vector<uint8_t>> records = ReadEverything(*db, size);
    if (flags == 11u) {
      std::unique_ptr<WritablePalmDatabase> copy =
          WritablePalmDatabase::CreateNew(u"\\out.pdb", OpenFlag::kCreateAlways, {}, {});
      Check(copy != nullptr);
      // The count came from a uint16_t, so i reaches it without wrapping round.
      for (uint16_t i = 0; i < records.size(); ++i) {
        // Inserting at i always appends, which keeps the order. An empty vector becomes a record
        // of size 0, and writing 0 bytes to it must succeed too.
        RecordPtr record = copy->InsertRecord(i, static_cast<uint32_t>(records[i].size()));
        Check(record != nullptr &&
              record->Write(0, records[i].data(), static_cast<uint32_t>(records[i].size())));
        copy->ReleaseRecord(std::move(record), true);
      }
      Check(copy->WriteBack());
      copy->DiscardChanges();  // written: closing it need not write it again
      // The copy is closed before its file is opened again.
      copy.reset();
      // SIZE_MAX lifts the size limit, since the input's size says nothing about the copy's file.
      std::unique_ptr<PalmDatabase> again = PalmDatabase::Open(u"\\out.pdb", 41, {}, {}, &error);
      Check(again != nullptr && ReadEverything(*again, SIZE_MAX) == records);
    }
    // Nothing is to be written back to in.pdb, which is opened again below.
    db->DiscardChanges();
  }
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> onDemand =
      WritablePalmDatabase::OpenFile(u"\\in.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting, {}, {}, &error);
  Check((onDemand == nullptr) == (error != PalmOpenError::kNone));
  if (onDemand != nullptr) {
    (void)ReadEverything(*onDemand, size);
  } else {
    Check(error == PalmOpenError::kNotDatabase);
  }
  return 0;
}
