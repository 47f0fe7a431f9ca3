/*
 * Writes and checks the tagged records that let a history entry restore a picture or cover page.
 * Each reader tests the remaining length first, then the tag and version, and does not rewind the
 * stream when these fail to match.
 */
#include "reader/picture/PictureStateRecords.h"

#include "core/stream/ByteStream.h"

namespace nubrio {

bool WritePictureViewRecord(std::uint32_t stateWord, ByteStream& stream) {
  const std::uint32_t words[3] = {kPictureViewMagic, kStateRecordVersion, stateWord};
  return stream.WriteWordsBigEndian(words, 3);
}

bool ReadPictureViewRecord(ByteStream& stream, std::uint32_t& stateWord) {
  if (stream.Remaining() < 12) {
    return false;
  }
  std::uint32_t header[2] = {};
  if (!stream.ReadWordsBigEndian(header, 2) || header[0] != kPictureViewMagic || header[1] != kStateRecordVersion) {
    return false;
  }
  // Read into a local first, so a failed read cannot disturb the caller's stateWord.
  std::uint32_t word = 0;
  if (!stream.ReadWordsBigEndian(&word, 1)) {
    return false;
  }
  stateWord = word;
  return true;
}

bool WriteCoverViewRecord(ByteStream& stream) {
  const std::uint32_t words[2] = {kCoverViewMagic, kStateRecordVersion};
  return stream.WriteWordsBigEndian(words, 2);
}

bool ReadCoverViewRecord(ByteStream& stream) {
  if (stream.Remaining() < 8) {
    return false;
  }
  std::uint32_t header[2] = {};
  return stream.ReadWordsBigEndian(header, 2) && header[0] == kCoverViewMagic && header[1] == kStateRecordVersion;
}

}  // namespace nubrio
