// nubrio-tool ogg-info: the format, length and decoded frames of an Ogg
// Vorbis file, as the audio player's source sees them.
#include <ostream>
#include <vector>

#include "tools/nubrio-tool/AudioFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

int RunOggInfo(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool ogg-info FILE\n";
    return 2;
  }
  // A null source means the file could not be opened. One that exists but is not open, or has no
  // format, is reported below as not being Ogg Vorbis.
  RefPtr<OggSource> source = OpenOggFile(call.args[0]);
  if (!source) {
    call.err << "nubrio-tool: cannot open " << call.args[0] << '\n';
    return 1;
  }
  AudioFormat format;
  if (!source->IsOpen() || !source->GetFormat(format)) {
    call.out << "not an Ogg Vorbis stream\n";
    return 1;
  }
  const int32_t duration = source->GetDuration();
  uint64_t bytes = 0;
  std::vector<char> buffer(1 << 16);
  uint32_t read = 0;
  // Decodes to the end: a false return from Read ends the loop, and the counted bytes owe nothing
  // to the stated duration.
  while (source->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), read)) {
    bytes += read;
  }
  // Bytes become frames by dividing by the size of one: if FrameBytes() is 4, 176400 bytes print
  // as frames=44100.
  call.out << "channels=" << format.channels << " rate=" << format.rate << " duration=" << duration
           << " frames=" << bytes / format.FrameBytes() << '\n';
  return 0;
}

const CommandRegistrar kOggInfo{
    {"ogg-info", "FILE", "channels, rate, duration in seconds and decoded frames of an Ogg Vorbis file", &RunOggInfo}};

}  // namespace
}  // namespace nubrio::tool
