// Records of any bytes in a tagged store, then a script of field reads,
// writes, text reads, growth and deletion taken from the input: every
// access stays inside its record.
#include <cstdint>
#include <cstring>

#include "core/files/OpenFlags.h"
#include "core/palm/TaggedRecordStore.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

class FuzzStore : public TaggedRecordStore {
 public:
  FuzzStore() { SetDatabase(PalmDatabase::Open(nullptr, OpenFlag::kMemoryOnly | 3, {}, {}, nullptr), true); }
  bool OpenFromPath(const TextString&) override { return false; }
  bool Open() override { return false; }
  bool UpgradeRecords() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStore store;
  fuzz::ByteReader in(data, size);
  PalmDatabase& db = *store.GetDatabase();
  for (uint32_t records = in.BigEndian(1) % 6; records > 0; --records) {
    uint32_t length = in.BigEndian(1);
    // A record of under 256 bytes in a memory-only database is always made
    // and takes every byte written inside it.
    RecordPtr record = db.InsertRecord(db.GetRecordCount(), length);
    Check(record != nullptr);
    for (uint32_t i = 0; i < length; ++i) {
      uint8_t byte = static_cast<uint8_t>(in.BigEndian(1));
      Check(record->Write(i, &byte, 1));
    }
    db.ReleaseRecord(std::move(record), true);
  }
  constexpr uint32_t kTags[] = {FourCc("BPAR"), FourCc("DATA"), 0};
  while (!in.AtEnd()) {
    uint32_t op = in.BigEndian(1) % 8;
    uint32_t id = in.BigEndian(1) % 3 == 0 ? TaggedRecordStore::kRecordZero : in.BigEndian(1);
    uint32_t offset = in.BigEndian(1) % 3 == 0 ? in.BigEndian(4) : in.BigEndian(1);
    uint32_t tag = kTags[in.BigEndian(1) % 3];
    uint32_t value = 0;
    uint32_t length = 0;
    uint8_t block[32] = {};
    switch (op) {
      case 0:
        (void)store.GetU32(id, offset, &value, tag);
        break;
      case 1:
        (void)store.GetBytes32(id, offset, block, tag);
        break;
      case 2:
        store.SetU32(id, offset, value, tag);
        break;
      case 3:
        (void)store.ReadText(id, &length, tag);
        break;
      case 4:
        (void)store.LockRecordAt(static_cast<uint16_t>(id), &length, tag);
        break;
      case 5:
        // Growth may be refused (a missing record, a size past the limit);
        // the script goes on with the store as it is.
        (void)store.GrowRecord(static_cast<uint16_t>(id), offset & 0xFFFF, &value, &length, tag);
        break;
      case 6:
        store.WriteRecord(&id, block, offset % 33, tag, static_cast<uint16_t>(in.BigEndian(2)));
        break;
      default:
        store.DeleteRecord(id, tag);
        break;
    }
  }
  return 0;
}
