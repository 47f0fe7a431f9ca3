/*
 * Turns the raw bytes of an INDX record into the fields and block pointers that searches work
 * from. ParseEntries clears the view, checks the magic, header length and entry table, and is
 * enough for a data record; Parse runs it first and then adds what a header record needs. A
 * failure there rejects the record, while a ligature, weight or code table that does not fit is
 * left out and parsing goes on. DataRecordEntryCount serves the ordinal walk later, on a parsed
 * header record.
 */
#include "book/index/IndexRecordView.h"

#include "book/decode/RecordBytes.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

// Header field offsets.
constexpr uint32_t kLengthAt = 4;
constexpr uint32_t kTypeAt = 8;
constexpr uint32_t kKindAt = 12;
constexpr uint32_t kIdxtAt = 20;
constexpr uint32_t kCountAt = 24;
constexpr uint32_t kCodePageAt = 28;
constexpr uint32_t kLanguageAt = 32;
constexpr uint32_t kTotalAt = 36;
constexpr uint32_t kOrdtAt = 40;
constexpr uint32_t kLigtAt = 44;
constexpr uint32_t kLigtCountAt = 48;
constexpr uint32_t kStringRecordsAt = 52;
constexpr uint32_t kFollowingAt = 56;
constexpr uint32_t kTieBreakAt = 160;
constexpr uint32_t kOneByteCodesAt = 164;
constexpr uint32_t kCodeCountAt = 168;
constexpr uint32_t kCodeWeightsAt = 172;
constexpr uint32_t kCodeCharsAt = 176;
constexpr uint32_t kNameAt = 180;
constexpr uint32_t kNameLengthAt = 184;

// Header lengths from which the code tables and the name are read.
constexpr uint32_t kCodeTablesFrom = 180;
constexpr uint32_t kNameFrom = 184;

constexpr uint32_t kMinimumRecord = 9;
constexpr uint32_t kOrdtSize = 256;
constexpr uint32_t kMagicSize = 4;
constexpr uint32_t kLigatureSize = 4;
constexpr uint32_t kUnsetCodePage = 0xFFFFFFFF;

}  // namespace

uint32_t IndexRecordView::Field(uint32_t at) const {
  // The sum is taken in 64 bits so that it cannot wrap. With a header of 184 bytes the field at
  // 180 is read, as it ends exactly there, and the one at 184 gives 0. A cleared view has length
  // 0, so every field of it reads as 0.
  if (uint64_t{at} + 4 > headerLength) return 0;
  return ReadBigEndian32(bytes.data() + at);
}

bool IndexRecordView::ParseEntries(std::span<const uint8_t> record) {
  Clear();
  RecordBytes in(record);
  uint32_t length = 0;
  if (record.size() < kMinimumRecord || !in.HasMagic(0, "INDX") || !in.ReadBe32(kLengthAt, length) ||
      length > record.size()) {
    return false;
  }
  // Field depends on both of these, so they are set before its first call. The length was just
  // checked against the record, which is why Field need compare with the header length alone.
  bytes = record;
  headerLength = length;
  const uint32_t idxtAt = Field(kIdxtAt);
  entryCount = Field(kCountAt);
  indexType = Field(kTypeAt);
  recordKind = Field(kKindAt);
  // The table takes its magic and two bytes an entry: 3 entries need 10 bytes. Widening the count
  // first keeps a huge one from wrapping to a small size that would pass.
  if (!in.Has(idxtAt, kMagicSize + uint64_t{entryCount} * 2) || !in.HasMagic(idxtAt, "IDXT")) {
    Clear();
    return false;
  }
  idxt = record.data() + idxtAt + kMagicSize;
  return true;
}

bool IndexRecordView::Parse(std::span<const uint8_t> record) {
  if (!ParseEntries(record)) return false;
  RecordBytes in(record);
  totalEntries = Field(kTotalAt);
  stringRecordCount = Field(kStringRecordsAt);
  followingIndex = Field(kFollowingAt) != 0;
  const uint32_t ligtAt = Field(kLigtAt);
  const uint32_t ligtCount = Field(kLigtCountAt);
  // The magic is as long as one ligature, hence the count plus one: 5 ligatures need 24 bytes.
  if (ligtAt != 0 && ligtCount != 0 && in.Has(ligtAt, (uint64_t{ligtCount} + 1) * kLigatureSize) &&
      in.HasMagic(ligtAt, "LIGT")) {
    ligatures = record.subspan(ligtAt + kMagicSize, size_t{ligtCount} * kLigatureSize);
  }
  const uint32_t storedCodePage = Field(kCodePageAt);
  codePage = storedCodePage == kUnsetCodePage ? kCodePageWindows1252 : static_cast<int32_t>(storedCodePage);
  language = Field(kLanguageAt);
  const uint32_t ordtAt = Field(kOrdtAt);
  if (ordtAt != 0 && in.Has(ordtAt, kMagicSize + kOrdtSize) && in.HasMagic(ordtAt, "ORDT")) {
    collation.byteWeights = record.data() + ordtAt + kMagicSize;
  }
  collation.codeForm = codePage == kCodePageUtf16;
  // The last of the four code table fields starts at 176 and so ends at 180; a shorter header
  // would yield a partial set.
  if (headerLength >= kCodeTablesFrom) {
    ReadCodeTables(in);
  }
  // The name's length field may end past a header of 184 bytes: the record
  // still bounds it.
  uint32_t nameAt = 0;
  uint32_t nameLength = 0;
  // Read from the record and not through Field, which would give a length of 0 for headers of 184
  // to 187 bytes.
  if (headerLength >= kNameFrom && in.ReadBe32(kNameAt, nameAt) && in.ReadBe32(kNameLengthAt, nameLength)) {
    name = in.Sub(nameAt, nameLength);
  }
  tieBreak = Field(kTieBreakAt) != 0;
  return true;
}

// Both tables must end inside the record, else neither is used.
void IndexRecordView::ReadCodeTables(const RecordBytes& in) {
  collation.oneByteCodes = Field(kOneByteCodesAt) != 0;
  collation.codeCount = Field(kCodeCountAt);
  const uint32_t weightsAt = Field(kCodeWeightsAt);
  const uint32_t charsAt = Field(kCodeCharsAt);
  const uint64_t weightBytes = uint64_t{collation.codeCount} * collation.CodeWidth();
  const uint64_t charBytes = uint64_t{collation.codeCount} * 2;
  // An offset of 0 means the table is absent and passes unchecked. The data begins 4 bytes after
  // the offset, so 100 characters need 200 bytes from there. Both tables share one count, so it is
  // zeroed for both when either does not fit.
  if ((weightsAt != 0 && !in.Has(uint64_t{weightsAt} + kMagicSize, weightBytes)) ||
      (charsAt != 0 && !in.Has(uint64_t{charsAt} + kMagicSize, charBytes))) {
    collation.codeCount = 0;
  } else {
    if (weightsAt != 0) collation.codeWeights = bytes.data() + weightsAt + kMagicSize;
    if (charsAt != 0) collation.codeChars = bytes.data() + charsAt + kMagicSize;
  }
}

uint32_t IndexRecordView::DataRecordEntryCount(uint32_t index) const {
  KeyBytes key;
  uint32_t afterKey = 0;
  uint32_t count = 0;
  // The count is the two bytes right after the key: for an entry at 200 with a one-byte length and
  // 5 key bytes, they are at 206 and 207. BuildOrdinals gives a record that yields 0 here no
  // ordinals.
  if (!EntryAt(index, key, afterKey) || !RecordBytes(bytes).ReadBe16(afterKey, count)) return 0;
  return count;
}

}  // namespace nubrio
