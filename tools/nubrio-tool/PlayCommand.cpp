// nubrio-tool play: plays Ogg Vorbis files one after the other through the
// audio player on the null or wav device, with the clock stepped by hand
// a second at a time, and prints what the player tells its listener.
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClock.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/audio/WaveOutPlayer.h"
#include "tools/nubrio-tool/AudioFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The device plays a whole step on its own thread, refilling each buffer
// as it finishes; the player's reports are taken after each step, in the
// order they were made. Long steps keep a file's writing free of waits.
constexpr uint64_t kStepMs = 1000;
// A day of audio at most, should a track never end.
constexpr uint64_t kMaxSteps = 24ull * 3600 * 1000 / kStepMs;

struct PlayOptions {
  platform::AudioBackendSpec device;
  int seek = 0;
  std::vector<std::string> files;
};

bool ParseRates(std::string_view text, platform::DWORD& formats) {
  formats = 0;
  while (!text.empty()) {
    const size_t comma = std::min(text.find(','), text.size());
    uint32_t rate = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + comma, rate);
    const platform::DWORD bits = platform::WaveFormatBitsOfRate(rate);
    if (code != std::errc() || end != text.data() + comma || bits == 0) {
      return false;
    }
    formats |= bits;
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return formats != 0;
}

bool ParseArguments(const std::vector<std::string>& args, PlayOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--device" && hasValue) {
      std::optional<platform::AudioBackendSpec> spec = platform::ParseAudioBackendSpec(args[++i]);
      if (!spec || spec->kind == platform::AudioBackendKind::kSdl) {
        return false;
      }
      options.device.kind = spec->kind;
      options.device.path = spec->path;
    } else if (args[i] == "--rates" && hasValue) {
      if (!ParseRates(args[++i], options.device.formats)) {
        return false;
      }
    } else if (args[i] == "--seek" && hasValue) {
      const std::string& text = args[++i];
      auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), options.seek);
      if (code != std::errc() || end != text.data() + text.size() || options.seek < 0) {
        return false;
      }
    } else {
      options.files.push_back(args[i]);
    }
  }
  return !options.files.empty();
}

class FilePlaylist final : public AudioPlaylist {
 public:
  explicit FilePlaylist(const std::vector<std::string>& files) : m_files(files) {}
  [[nodiscard]] int TrackCount() const override { return static_cast<int>(m_files.size()); }
  [[nodiscard]] RefPtr<AudioSource> OpenTrack(int index) override {
    RefPtr<OggSource> source = OpenOggFile(m_files[static_cast<size_t>(index)]);
    return RefPtr<AudioSource>(source.Get());
  }

 private:
  const std::vector<std::string>& m_files;
};

class PrintingListener final : public AudioPlayerListener {
 public:
  explicit PrintingListener(std::ostream& out) : m_out(out) {}
  void OnPosition(WaveOutPlayer& /*player*/, int track, int seconds) override {
    m_out << "position " << track << ' ' << seconds << '\n';
  }
  void OnTrackEnd(WaveOutPlayer& player) override {
    m_out << "end " << player.TrackIndex() << '\n';
    ended = true;
  }
  void OnTrackChanging(WaveOutPlayer& player) override { m_out << "changing " << player.TrackIndex() << '\n'; }
  void OnPlayStateChanged(WaveOutPlayer& /*player*/, bool playing) override {
    m_out << "state " << (playing ? 1 : 0) << '\n';
  }

  bool ended = false;

 private:
  std::ostream& m_out;
};

void PrintOpen(std::ostream& out, const WaveOutPlayer& player) {
  const AudioFormat& source = player.SourceFormat();
  const AudioFormat& device = player.DeviceFormat();
  out << "open " << source.channels << "ch " << source.rate << "Hz -> " << device.channels << "ch " << device.rate
      << "Hz buffers=" << player.BufferCount() << '\n';
}

int RunPlay(ToolInvocation& call) {
  PlayOptions options;
  if (!ParseArguments(call.args, options)) {
    call.err << "usage: nubrio-tool play [--device null|wav:PATH] [--rates R,...] [--seek S] FILE...\n";
    return 2;
  }
  // The headless back end makes the audio clock manual: it moves only as
  // the loop below steps it.
  platform::HeadlessBackend backend;
  platform::SetAudioBackend(options.device);
  FilePlaylist playlist(options.files);
  PrintingListener listener(call.out);
  WaveOutPlayer player;
  player.SetListener(&listener);
  player.SetPlaylist(&playlist);

  int status = 0;
  for (int track = 0; track < playlist.TrackCount(); ++track) {
    if (!player.PlayTrack(track, false, track == 0 ? options.seek : 0)) {
      call.err << "nubrio-tool: cannot play " << options.files[static_cast<size_t>(track)] << '\n';
      status = 1;
      continue;
    }
    PrintOpen(call.out, player);
    listener.ended = false;
    for (uint64_t step = 0; step < kMaxSteps && !listener.ended && player.IsPlaying(); ++step) {
      (void)platform::AudioClock::AdvanceBy(kStepMs);
      backend.RunUntilIdle();
    }
  }
  player.Stop();
  platform::SetAudioBackend(platform::AudioBackendSpec());
  return status;
}

const CommandRegistrar kPlay{{"play", "[--device null|wav:PATH] [--rates R,...] [--seek S] FILE...",
                              "plays Ogg Vorbis files on a device of the clock stepped by hand, printing the "
                              "player's reports",
                              &RunPlay}};

}  // namespace
}  // namespace nubrio::tool
