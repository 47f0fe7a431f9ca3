// Any bytes as an Ogg Vorbis stream through our own input: the source
// opens it or refuses it; its format, length and position are sane; it
// reads to its end (at most 1 MB of samples), seeks without harm and reads
// on from there; and the same again through the resampling filter towards
// a device format chosen by the last byte, whose reads are whole output
// frames.
#include <cstdint>
#include <vector>

#include "book/document/BookMemoryResource.h"
#include "fuzz/FuzzCheck.h"
#include "reader/audio/OggSource.h"
#include "reader/audio/ResampleSource.h"

namespace {

using namespace nubrio;

constexpr uint64_t kMaxOutput = 1u << 20;
// What is read after a seek: enough to decode from there.
constexpr uint64_t kAfterSeek = 64u << 10;

// Reads in pieces of `piece` bytes until the end or the cap; checks that
// every read stays within its buffer and, when asked, holds whole frames.
void ReadToEnd(AudioSource& source, uint32_t piece, uint32_t frameBytes, uint64_t cap = kMaxOutput) {
  std::vector<char> buffer(piece);
  uint64_t total = 0;
  uint32_t read = 0;
  while (total < cap && source.Read(buffer.data(), piece, read)) {
    fuzz::Check(read > 0 && read <= piece);
    fuzz::Check(frameBytes == 0 || read % frameBytes == 0);
    total += read;
  }
}

void Probe(AudioSource& source, uint8_t control, uint32_t piece, uint32_t frameBytes) {
  fuzz::Check(source.GetDuration() >= -1);
  fuzz::Check(source.GetPosition() >= -1);
  ReadToEnd(source, piece, frameBytes);
  (void)source.Seek(control % 4);
  ReadToEnd(source, piece, frameBytes, kAfterSeek);
  (void)source.Seek(0x7FFFFFFF);
  (void)source.Seek(-1);
  fuzz::Check(source.GetPosition() >= -1);
}

RefPtr<OggSource> Open(const uint8_t* data, size_t size) {
  RefPtr<OggSource> source;
  source.Adopt(new OggSource(BookMemoryResource::Create(data, size)));
  return source;
}

}  // namespace

// Tremor itself drops a few bytes of its header state on some streams it
// refuses; that is the library's, not ours, and bounded by each open.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t control = size > 0 ? data[size - 1] : 0;

  RefPtr<OggSource> plain = Open(data, size);
  AudioFormat format;
  if (plain->GetFormat(format)) {
    fuzz::Check(format.channels > 0 && format.rate > 0 && format.bytesPerSample == 2);
  }
  Probe(*plain, control, 4096 + control, 0);

  RefPtr<OggSource> inner = Open(data, size);
  auto* filter = new ResampleSource(RefPtr<AudioSource>(inner.Get()));
  RefPtr<AudioSource> filtered;
  filtered.Adopt(filter);
  AudioFormat device;
  device.rate = (control & 0x30) == 0 ? 11025 : (control & 0x30) == 0x10 ? 22050 : 44100;
  device.channels = (control & 0x40) != 0 ? 1 : 2;
  if (filter->SetOutputFormat(device)) {
    Probe(*filtered, control, 1024, device.FrameBytes());
  }
  return 0;
}
