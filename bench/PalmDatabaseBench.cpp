// Opening a 10 000-record database mapped and reading every record, and
// writing back a 1 000-record database.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/Figures.h"
#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;

// Puts device paths such as \big.pdb under the benchmark run's own folder. It has to come before
// MakeDatabase or Open is given a path.
void UseScratchRoot() { platform::SetDeviceRoot(bench::RunRoot()); }

// Null when the database cannot be made in memory.
std::unique_ptr<WritablePalmDatabase> MakeDatabase(const char16_t* path, uint16_t records,
                                                   uint32_t recordSize) {
  std::unique_ptr<WritablePalmDatabase> db = WritablePalmDatabase::CreateNew(
      path, OpenFlag::kCreateAlways, DatabaseType{FourCc("BOOK")}, DatabaseCreator{FourCc("XELO")});
  if (db == nullptr) {
    return nullptr;
  }
  std::vector<uint8_t> bytes(recordSize, 'x');
  // Inserting at i, the current end, keeps the records in the order they were made. Every byte of
  // a record is 'x', which the reading benchmark relies on.
  for (uint16_t i = 0; i < records; ++i) {
    RecordPtr record = db->InsertRecord(i, recordSize);
    if (record == nullptr || !record->Write(0, bytes.data(), recordSize)) {
      return nullptr;
    }
    db->ReleaseRecord(std::move(record), true);
  }
  return db;
}

void OpenMappedAndReadEveryRecord(benchmark::State& state) {
  UseScratchRoot();
  std::unique_ptr<WritablePalmDatabase> made = MakeDatabase(u"\\big.pdb", 10000, 100);
  // The timed loop opens the database by path, so it must be on disk first. Making and writing it
  // stay outside the timing.
  if (made == nullptr || !made->WriteBack()) {
    state.SkipWithError("cannot write the database");
    return;
  }
  for (auto _ : state) {
    PalmOpenError error = PalmOpenError::kNone;
    // Opened afresh in each pass and closed when db leaves scope, so both count towards the time.
    std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(u"\\big.pdb", 41, {}, {}, &error);
    if (db == nullptr || db->GetRecordCount() != 10000) {
      state.SkipWithError("the database does not open with its records");
      return;
    }
    uint64_t sum = 0;
    for (uint16_t i = 0; i < db->GetRecordCount(); ++i) {
      RecordPtr record = db->GetRecord(i, false);
      if (record == nullptr || record->GetSize() != 100) {
        state.SkipWithError("a record cannot be read");
        return;
      }
      // Adds the last byte of each record, at index 99 of 100. With 'x' being 120, the 10,000
      // records must sum to 1,200,000.
      sum += record->Lock()[record->GetSize() - 1];
      db->ReleaseRecord(std::move(record), false);
    }
    // Every record ends in the 'x' it was written with.
    if (sum != 10000u * 'x') {
      state.SkipWithError("the records do not hold what was written");
      return;
    }
  }
}
BENCHMARK(OpenMappedAndReadEveryRecord)->Unit(benchmark::kMicrosecond);

// The database is built once before the loop, and each pass writes the same one back.
void WriteBackThousandRecords(benchmark::State& state) {
  UseScratchRoot();
  std::unique_ptr<WritablePalmDatabase> db = MakeDatabase(u"\\thousand.pdb", 1000, 1000);
  if (db == nullptr) {
    state.SkipWithError("cannot make the database");
    return;
  }
  for (auto _ : state) {
    if (!db->WriteBack()) {
      state.SkipWithError("write-back failed");
      return;
    }
  }
  // Counts record contents alone, 1000 records of 1000 bytes or 1,000,000 bytes a pass; the
  // headers and record list of the file are left out.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1000 * 1000);
}
BENCHMARK(WriteBackThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace
