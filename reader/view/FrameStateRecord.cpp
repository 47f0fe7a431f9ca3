/*
 * Writes and reads the places of a frame set as one word-aligned, big-endian record. Both
 * directions apply the same caps and padding, so a change to the field order or a size in
 * WritePlace needs the same change in ReadPlace. Space is reserved, or the remaining bytes are
 * checked, ahead of each group of raw stream calls. The reader puts the position back on failure,
 * while the writer leaves what it has already appended.
 */
#include "reader/view/FrameStateRecord.h"

#include <new>
#include <string>

#include "core/stream/ByteStream.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kHeadWords = 4;

// Rounds up to a whole word: 5 becomes 8, and 8 stays 8.
std::uint32_t Padded(std::uint32_t bytes) { return (bytes + 3) & ~std::uint32_t{3}; }

bool WritePlace(ByteStream& stream, const HistoryEntry& place) {
  // An empty frame keeps an empty URL.
  StringSlice url;
  // The kind is tested first, so an empty URL skips GetFullText and is written with a count of 0.
  if ((place.url.GetKind() != UrlKind::kEmpty && !place.url.GetFullText(url)) || url.Length() > kMaxSavedUrlUnits ||
      place.state.Size() > kMaxSavedFrameState) {
    return false;
  }
  const std::uint32_t units = url.Length();
  const std::uint32_t stateBytes = place.state.Size();
  // Must equal what the raw appends below put out, padding included. With 3 units and 5 state
  // bytes it is 4 + 8 + 12 + 8 = 32.
  const std::uint32_t size = 4 + Padded(units * 2) + 12 + Padded(stateBytes);
  if (!stream.ReserveAppend(size)) {
    return false;
  }
  stream.AppendWordsBigEndianRaw(&units, 1);
  stream.AppendU16sBigEndianRaw(reinterpret_cast<const std::uint16_t*>(url.Data()), units);
  stream.AlignWriteRaw(4);
  const std::uint32_t words[3] = {static_cast<std::uint32_t>(place.position), place.flags, stateBytes};
  stream.AppendWordsBigEndianRaw(words, 3);
  for (std::uint32_t i = 0; i < stateBytes; ++i) {
    const std::uint8_t byte = place.state.ByteAt(i);
    stream.AppendBytesRaw(&byte, 1);
  }
  stream.AlignWriteRaw(4);
  return true;
}

// False when a count passes its cap or the stream's end.
bool ReadPlace(ByteStream& stream, HistoryEntry& place) {
  std::uint32_t units = 0;
  if (stream.Remaining() < 4) {
    return false;
  }
  stream.TakeWordsBigEndianRaw(&units, 1);
  // The cap is tested before the sum, which keeps units * 2 from overflowing and bounds the string
  // allocated below. The 12 covers the three words after the URL.
  if (units > kMaxSavedUrlUnits || stream.Remaining() < Padded(units * 2) + 12) {
    return false;
  }
  std::u16string text(units, u'\0');
  stream.TakeU16sBigEndianRaw(reinterpret_cast<std::uint16_t*>(text.data()), units);
  stream.AlignRead(4);
  std::uint32_t words[3];
  stream.TakeWordsBigEndianRaw(words, 3);
  const std::uint32_t stateBytes = words[2];
  if (stateBytes > kMaxSavedFrameState || stream.Remaining() < Padded(stateBytes)) {
    return false;
  }
  // Clearing first lets a count of 0 units or 0 state bytes simply leave that field empty.
  place.Clear();
  if (units > 0 && !place.url.SetText(StringSlice(std::u16string_view(text)), nullptr)) {
    return false;
  }
  place.position = static_cast<std::int32_t>(words[0]);
  place.flags = words[1];
  if (stateBytes > 0) {
    std::string bytes(stateBytes, '\0');
    stream.TakeBytesRaw(bytes.data(), stateBytes);
    if (!place.state.WriteBytes(bytes.data(), stateBytes)) {
      return false;
    }
  }
  stream.AlignRead(4);
  return true;
}

}  // namespace

bool WriteFrameStateRecord(ByteStream& stream, const std::vector<const HistoryEntry*>& places,
                           std::uint32_t focused) {
  // Only the head is reserved here; WritePlace reserves for each place.
  if (places.size() > kMaxSavedFrames || !stream.AlignWrite(4) || !stream.ReserveAppend(kHeadWords * 4)) {
    return false;
  }
  const std::uint32_t head[kHeadWords] = {kFrameStatesTag, kFrameStatesVersion,
                                          static_cast<std::uint32_t>(places.size()), focused};
  stream.AppendWordsBigEndianRaw(head, kHeadWords);
  for (const HistoryEntry* place : places) {
    if (place == nullptr || !WritePlace(stream, *place)) {
      return false;
    }
  }
  return true;
}

FrameStates ReadFrameStateRecord(ByteStream& stream, std::vector<std::unique_ptr<HistoryEntry>>& places,
                                 std::uint32_t& focused) {
  places.clear();
  focused = kNoSavedFocus;
  // Taken before the alignment, so a caller that finds no record goes on from the exact byte where
  // it stood.
  const std::uint32_t start = stream.Position();
  stream.AlignRead(4);
  if (stream.Remaining() < kHeadWords * 4) {
    stream.SetPosition(start);
    return FrameStates::kAbsent;
  }
  std::uint32_t head[kHeadWords];
  stream.TakeWordsBigEndianRaw(head, kHeadWords);
  if (head[0] != kFrameStatesTag) {
    stream.SetPosition(start);
    return FrameStates::kAbsent;
  }
  if (head[1] != kFrameStatesVersion || head[2] > kMaxSavedFrames) {
    stream.SetPosition(start);
    return FrameStates::kBad;
  }
  for (std::uint32_t i = 0; i < head[2]; ++i) {
    auto place = std::unique_ptr<HistoryEntry>(new (std::nothrow) HistoryEntry);
    if (place == nullptr || !ReadPlace(stream, *place)) {
      // One bad place drops those already read, so the caller never gets a partial list.
      places.clear();
      stream.SetPosition(start);
      return FrameStates::kBad;
    }
    places.push_back(std::move(place));
  }
  focused = head[3] < places.size() ? head[3] : kNoSavedFocus;
  return FrameStates::kRead;
}

}  // namespace nubrio
