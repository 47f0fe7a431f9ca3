// nubrio-tool resample: runs the player's resampler over samples given on
// the command line (printed back as text) or over a raw 16-bit
// little-endian file (written raw to standard output), in runs of a chosen
// output size.
#include <charconv>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/audio/Resampler.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Chunk sizes are in bytes, not in samples or frames.
constexpr uint32_t kDefaultChunk = 4096;
// 16777216 bytes. RunResample allocates a buffer of the chosen size up front, so this also bounds
// that allocation.
constexpr uint32_t kMaxChunk = 1u << 24;

// Samples are interleaved by channel. An empty rawFile means that they came from the command line,
// and it also selects text output.
struct ResampleOptions {
  AudioFormat in;
  AudioFormat out;
  uint32_t chunk = kDefaultChunk;
  std::vector<int16_t> samples;
  std::string rawFile;
};

// Succeeds only if the whole text is one number that fits T. "12x" fails because parsing stops at
// the x, "70000" fails for int16_t, and "-1" fails for an unsigned type. Leading spaces and a plus
// sign are refused as well.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (code != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// "RATE:CHANNELS".
std::optional<AudioFormat> ParseFormat(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<uint32_t> rate = ParseNumber<uint32_t>(text.substr(0, colon));
  // Takes everything after the first colon, so "22050:1:2" fails: "1:2" is not a whole number.
  std::optional<uint32_t> channels = ParseNumber<uint32_t>(text.substr(colon + 1));
  if (!rate || !channels) {
    return std::nullopt;
  }
  AudioFormat format;
  format.rate = *rate;
  format.channels = *channels;
  return format;
}

// A frame: "S" for one channel, "L,R" for two.
bool ParseFrame(std::string_view text, uint32_t channels, std::vector<int16_t>& samples) {
  for (uint32_t c = 0; c < channels; ++c) {
    // The last channel takes all the remaining text, so a surplus sample is refused: for two
    // channels "1,2,3" splits into "1" and "2,3", and the second does not parse.
    const size_t comma = c + 1 < channels ? text.find(',') : text.size();
    if (comma == std::string_view::npos) {
      return false;
    }
    std::optional<int16_t> sample = ParseNumber<int16_t>(text.substr(0, comma));
    if (!sample) {
      return false;
    }
    samples.push_back(*sample);
    // For the last sample comma equals the text size, and removing comma + 1 characters would run
    // past the end, hence the minimum.
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return text.empty();
}

// Options may stand anywhere among the positional words. An option that lacks its value is kept as
// a positional word and is then refused by the checks further down.
bool ParseArguments(const std::vector<std::string>& args, ResampleOptions& options, std::ostream& err) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--chunk" && i + 1 < args.size()) {
      std::optional<uint32_t> chunk = ParseNumber<uint32_t>(args[++i]);
      if (!chunk || *chunk == 0 || *chunk > kMaxChunk) {
        err << "nubrio-tool: --chunk takes a size from 1 to " << kMaxChunk << " bytes\n";
        return false;
      }
      options.chunk = *chunk;
    } else if (args[i] == "--file" && i + 1 < args.size()) {
      options.rawFile = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  std::optional<AudioFormat> in = positional.size() >= 2 ? ParseFormat(positional[0]) : std::nullopt;
  std::optional<AudioFormat> out = positional.size() >= 2 ? ParseFormat(positional[1]) : std::nullopt;
  // Exactly one source of samples is required. No file and only two positional words makes both
  // sides true, a file together with samples makes both false, and either case is an error.
  if (!in || !out || (options.rawFile.empty() == (positional.size() == 2))) {
    err << "usage: nubrio-tool resample [--chunk BYTES] IN OUT (SAMPLE...|--file RAW)\n";
    return false;
  }
  options.in = *in;
  options.out = *out;
  for (size_t i = 2; i < positional.size(); ++i) {
    if (!ParseFrame(positional[i], in->channels, options.samples)) {
      err << "nubrio-tool: not a frame of " << in->channels << " 16-bit samples: " << positional[i] << '\n';
      return false;
    }
  }
  return true;
}

// The input the resampler pulls from. It refers to the caller's vector, which must outlive it and
// keep its contents while the resampler runs.
struct SampleInput {
  const std::vector<int16_t>& samples;
  size_t offset = 0;  // bytes

  static uint32_t Read(void* context, void* buffer, uint32_t size) {
    auto* self = static_cast<SampleInput*>(context);
    // Counts in bytes, two to a sample. With three samples, reads of 4 bytes return 4, then 2,
    // then 0, and 0 is how the end shows.
    const size_t left = self->samples.size() * 2 - self->offset;
    const uint32_t take = static_cast<uint32_t>(std::min<size_t>(size, left));
    std::memcpy(buffer, reinterpret_cast<const char*>(self->samples.data()) + self->offset, take);
    self->offset += take;
    return take;
  }
};

int RunResample(ToolInvocation& call) {
  ResampleOptions options;
  if (!ParseArguments(call.args, options, call.err)) {
    return 2;
  }
  if (!options.rawFile.empty()) {
    std::string bytes;
    if (!ReadFileArgument(options.rawFile, kWholeTextLimit, bytes, call.err)) {
      return 1;
    }
    // An odd last byte is dropped: 5 bytes make 2 samples. The bytes are copied in as they are, so
    // the file must use the byte order of the host.
    options.samples.resize(bytes.size() / 2);
    std::memcpy(options.samples.data(), bytes.data(), options.samples.size() * 2);
  }
  Resampler resampler;
  // Runs before the chunk check, so formats that Setup refuses do not reach the division by the
  // output frame size.
  if (!resampler.Setup(options.in, options.out)) {
    call.err << "nubrio-tool: cannot resample " << options.in.rate << ":" << options.in.channels << " to "
             << options.out.rate << ":" << options.out.channels << '\n';
    return 1;
  }
  // A run that ended inside a frame would split it. With 4-byte frames a chunk of 8 passes and one
  // of 6 does not.
  if (options.chunk % options.out.FrameBytes() != 0) {
    call.err << "nubrio-tool: --chunk must hold whole output frames of " << options.out.FrameBytes() << " bytes\n";
    return 2;
  }
  SampleInput input{options.samples};
  std::vector<int16_t> output;
  std::vector<int16_t> run(options.chunk / 2);
  uint32_t made = 0;
  // A run shorter than the chunk is taken as the end. With a chunk of 8, 20 bytes of output come
  // as 8, 8 and 4, while 16 bytes need a third run that returns 0.
  do {
    made = resampler.Run(options.chunk, run.data(), &SampleInput::Read, &input);
    output.insert(output.end(), run.begin(), run.begin() + made / 2);
  } while (made == options.chunk);

  if (!options.rawFile.empty()) {
    // Raw output gets no newline or other text, so it can be redirected straight to a file.
    call.out.write(reinterpret_cast<const char*>(output.data()), static_cast<std::streamsize>(output.size() * 2));
    return 0;
  }
  const uint32_t channels = options.out.channels;
  // Steps by whole frames. Reading output[i + 1] for stereo relies on the output holding complete
  // pairs.
  for (size_t i = 0; i < output.size(); i += channels) {
    call.out << (i == 0 ? "" : " ") << output[i];
    if (channels == 2) {
      call.out << ',' << output[i + 1];
    }
  }
  call.out << '\n';
  return 0;
}

const CommandRegistrar kResample{{"resample", "[--chunk BYTES] IN OUT (SAMPLE...|--file RAW)",
                                  "the player's resampler over samples (RATE:CHANNELS, stereo frames L,R)",
                                  &RunResample}};

}  // namespace
}  // namespace nubrio::tool
