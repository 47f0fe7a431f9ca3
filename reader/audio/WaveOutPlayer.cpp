/*
 * Feeds decoded audio to the wave output device through a ring of small buffers. Open puts the
 * source, or a resampling filter around it, on a paused device. Resume sends empty buffers, which
 * come back to Refill on the device thread to be filled and queued again until the source runs dry
 * or m_stopping is set. Refill leaves events under m_lock and posts a message, and OnDeviceMessage
 * hands them to the listener. m_lock and m_sourceLock are never held together, so decoding does
 * not hold up a reader of the position.
 */
#include "reader/audio/WaveOutPlayer.h"

#include <new>

#include "platform/audio/AudioClock.h"
#include "reader/audio/ResampleSource.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr uint32_t kDrainStepMs = 10;

WAVEFORMATEX WaveFormatOf(const AudioFormat& format) {
  WAVEFORMATEX wave;
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = static_cast<WORD>(format.channels);
  wave.nSamplesPerSec = format.rate;
  wave.wBitsPerSample = static_cast<WORD>(8 * format.bytesPerSample);
  // For 16-bit stereo at 44100 this is 4 bytes a frame, and 176400 bytes a second below.
  wave.nBlockAlign = static_cast<WORD>(format.channels * wave.wBitsPerSample / 8);
  wave.nAvgBytesPerSec = wave.nBlockAlign * format.rate;
  return wave;
}

// The 16-bit format of the device's capabilities closest to the source's
// rate: the lowest rate that is not below it, else 44100, then 22050,
// then 11025. Stereo sources try the stereo formats first.
bool ChooseDeviceFormat(const AudioFormat& source, DWORD formats, AudioFormat& chosen) {
  struct Rates {
    DWORD low, middle, high;
  };
  const Rates stereo{WAVE_FORMAT_1S16, WAVE_FORMAT_2S16, WAVE_FORMAT_4S16};
  const Rates mono{WAVE_FORMAT_1M16, WAVE_FORMAT_2M16, WAVE_FORMAT_4M16};
  // Answers 0 when none of the three rates is offered. With all of them, 16000 goes up to 22050
  // and 48000 comes down to 44100.
  auto pick = [&](const Rates& rates) -> uint32_t {
    if ((formats & rates.low) != 0 && source.rate <= 11025) return 11025;
    if ((formats & rates.middle) != 0 && source.rate <= 22050) return 22050;
    if ((formats & rates.high) != 0) return 44100;
    if ((formats & rates.middle) != 0) return 22050;
    if ((formats & rates.low) != 0) return 11025;
    return 0;
  };
  chosen = AudioFormat();
  if (source.channels == 2) {
    chosen.channels = 2;
    chosen.rate = pick(stereo);
    if (chosen.rate != 0) {
      return true;
    }
  }
  chosen.channels = 1;
  chosen.rate = pick(mono);
  if (chosen.rate == 0) {
    // No listed mono format either: the source's own rate is tried in mono, and the second open in
    // OpenDevice decides.
    chosen.rate = source.rate;
  }
  return chosen.rate != 0;
}

}  // namespace

WaveOutPlayer::WaveOutPlayer() : m_window(*this) {}

WaveOutPlayer::~WaveOutPlayer() { Stop(); }

void WaveOutPlayer::SetListener(AudioPlayerListener* listener) {
  m_listener = listener != nullptr ? listener : &m_quietListener;
}

bool WaveOutPlayer::Open(RefPtr<AudioSource> source, bool paused) {
  Stop();
  if (!source || !m_window.Ensure()) {
    return false;
  }
  AudioFormat format;
  // OpenDevice may put a filter in place of source, so the source's own format is read before it.
  if (!source->GetFormat(format) || !OpenDevice(source)) {
    return false;
  }
  m_sourceFormat = format;
  if (!AllocateBuffers()) {
    (void)waveOutClose(m_device);
    m_device = nullptr;
    return false;
  }
  // Buffers written to a paused device wait there until Resume restarts it.
  waveOutPause(m_device);
  {
    std::lock_guard lock(m_lock);
    m_frameBytes = m_deviceFormat.channels * 2;
    m_frameRate = m_deviceFormat.rate;
    m_countdown = static_cast<int32_t>(m_frameRate);
    m_queued = 0;
    m_duration = -1;
    m_durationKnown = false;
    m_stopping = false;
    m_reclaiming = false;
    m_position = 0;
    m_framesPlayed = 0;
    // A plain pointer for the device thread; m_source holds the reference that keeps it alive.
    m_deviceSource = source.Get();
    m_notifyWindow = m_window.Handle();
    ++m_generation;
    m_events.clear();
  }
  m_source = std::move(source);
  m_playing = false;
  // Asked now, before the device thread decodes, so that later reads
  // never wait for it.
  (void)GetDuration();
  if (!paused) {
    m_listener->OnPosition(*this, TrackIndex(), 0);
    Resume();
  }
  return true;
}

bool WaveOutPlayer::OpenDevice(RefPtr<AudioSource>& source) {
  AudioFormat format;
  (void)source->GetFormat(format);
  const auto callback = reinterpret_cast<DWORD_PTR>(&DeviceCallback);
  const auto instance = reinterpret_cast<DWORD_PTR>(this);
  WAVEFORMATEX wave = WaveFormatOf(format);
  if (waveOutOpen(&m_device, WAVE_MAPPER, &wave, callback, instance, CALLBACK_FUNCTION) == MMSYSERR_NOERROR) {
    m_deviceFormat = format;
    return true;
  }
  m_device = nullptr;
  WAVEOUTCAPSW caps;
  AudioFormat chosen;
  if (waveOutGetDevCapsW(WAVE_MAPPER, &caps, sizeof(caps)) != MMSYSERR_NOERROR ||
      !ChooseDeviceFormat(format, caps.dwFormats, chosen)) {
    return false;
  }
  RefPtr<ResampleSource> filter;
  filter.Adopt(new (std::nothrow) ResampleSource(source));
  if (!filter || !filter->SetOutputFormat(chosen)) {
    return false;
  }
  wave = WaveFormatOf(chosen);
  if (waveOutOpen(&m_device, WAVE_MAPPER, &wave, callback, instance, CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    m_device = nullptr;
    return false;
  }
  m_deviceFormat = chosen;
  // The caller now holds the filter, which pulls from the original source.
  source.Assign(filter.Get());
  return true;
}

bool WaveOutPlayer::AllocateBuffers() {
  const uint32_t bytesPerSecond = m_deviceFormat.channels * 2 * m_deviceFormat.rate;
  // About a quarter of a second and two spare: 44100 stereo gives 176400 / 4096 + 2 = 45 buffers,
  // 46080 bytes in all. The ring is replaced only while no device is open on the old one, since
  // Open stops first.
  const int count = static_cast<int>(bytesPerSecond / 4096 + 2);
  if (count != m_bufferCount || !m_buffers) {
    m_buffers.reset(new (std::nothrow) Buffer[static_cast<size_t>(count)]);
    m_bufferCount = m_buffers ? count : 0;
  }
  for (int i = 0; i < m_bufferCount; ++i) {
    m_buffers[i].header = WAVEHDR();
    m_buffers[i].player = this;
  }
  return m_buffers != nullptr;
}

int WaveOutPlayer::Queued() const {
  std::lock_guard lock(m_lock);
  return m_queued;
}

void WaveOutPlayer::Drain() {
  {
    std::lock_guard lock(m_lock);
    // Refill takes no source from now on, so returning buffers leave the queue. One that was
    // already decoding may still be written once more and is retired on its next return.
    m_stopping = true;
  }
  for (uint32_t waited = 0; waited < kDrainLimitMs && Queued() > 0; waited += kDrainStepMs) {
    SleepOnDeviceClock(m_device, kDrainStepMs);
  }
  if (Queued() == 0) {
    return;
  }
  // The device did not play its queue out in time: take the buffers back.
  std::unique_lock lock(m_lock);
  m_reclaiming = true;
  // waveOutReset hands the buffers back through the callback, and Refill takes m_lock, so holding
  // it across the call could deadlock.
  lock.unlock();
  waveOutReset(m_device);
  lock.lock();
  m_drained.wait(lock, [this] { return m_queued == 0; });
  m_reclaiming = false;
}

void WaveOutPlayer::Pause() {
  if (!IsPlaying()) {
    return;
  }
  // The queue plays out before the pause, so the clock has counted what the source gave and every
  // buffer is free for Resume.
  Drain();
  waveOutPause(m_device);
  SetPlayState(false);
}

void WaveOutPlayer::Resume() {
  if (m_device == nullptr || m_playing) {
    return;
  }
  {
    std::lock_guard lock(m_lock);
    m_stopping = false;
  }
  SetPlayState(true);
  // Every free buffer goes to the device empty: it comes straight back,
  // and the device thread fills it, so no decoding happens here.
  for (int i = 0; i < m_bufferCount; ++i) {
    WAVEHDR& header = m_buffers[i].header;
    // Still with the device.
    if ((header.dwFlags & WHDR_PREPARED) != 0) {
      continue;
    }
    header = WAVEHDR();
    header.lpData = m_buffers[i].data;
    header.dwUser = reinterpret_cast<DWORD_PTR>(&m_buffers[i]);
    waveOutPrepareHeader(m_device, &header, sizeof(header));
    {
      std::lock_guard lock(m_lock);
      // Counted before the write, because the buffer can come back on the device thread before
      // waveOutWrite returns.
      ++m_queued;
    }
    if (waveOutWrite(m_device, &header, sizeof(header)) != MMSYSERR_NOERROR) {
      waveOutUnprepareHeader(m_device, &header, sizeof(header));
      std::lock_guard lock(m_lock);
      --m_queued;
    }
  }
  waveOutRestart(m_device);
}

void WaveOutPlayer::Stop() {
  if (m_device == nullptr) {
    return;
  }
  // A paused device plays nothing out, and the drain would wait its whole limit.
  if (!m_playing && Queued() > 0) {
    waveOutRestart(m_device);
  }
  Drain();
  (void)waveOutClose(m_device);
  m_device = nullptr;
  {
    std::lock_guard lock(m_lock);
    m_deviceSource = nullptr;
    ++m_generation;
    m_events.clear();
  }
  // Released after the device is closed, when no callback can be reading from it.
  m_source.Reset();
  SetPlayState(false);
}

int32_t WaveOutPlayer::GetDuration() {
  if (!m_source) {
    return -1;
  }
  {
    std::lock_guard lock(m_lock);
    if (m_durationKnown) {
      return m_duration;
    }
  }
  int32_t duration = -1;
  {
    std::lock_guard sourceLock(m_sourceLock);
    // A source that is not ready leaves the duration unknown, to be asked for again; an answer of
    // -1 from a ready one is kept.
    if (!m_source->IsReady()) {
      return -1;
    }
    duration = m_source->GetDuration();
  }
  std::lock_guard lock(m_lock);
  m_duration = duration;
  m_durationKnown = true;
  return duration;
}

void WaveOutPlayer::SetVolume(uint16_t volume) {
  if (m_device != nullptr) {
    // One level for both channels, left in the low word and right in the high one: 0x8000 becomes
    // 0x80008000.
    waveOutSetVolume(m_device, static_cast<DWORD>(volume) | static_cast<DWORD>(volume) << 16);
  }
}

uint32_t WaveOutPlayer::GetVolume() const {
  DWORD volume = 0;
  return m_device != nullptr && waveOutGetVolume(m_device, &volume) == MMSYSERR_NOERROR ? volume : 0;
}

void WaveOutPlayer::DeviceCallback(HWAVEOUT device, UINT message, DWORD_PTR /*instance*/, DWORD_PTR param1,
                                   DWORD_PTR /*param2*/) {
  if (message != WOM_DONE) {
    return;
  }
  auto* header = reinterpret_cast<WAVEHDR*>(param1);
  // Resume and Refill store the buffer's address in dwUser, which leads back to the player.
  auto* buffer = reinterpret_cast<Buffer*>(header->dwUser);
  buffer->player->Refill(device, *buffer);
}

void WaveOutPlayer::Refill(HWAVEOUT device, Buffer& buffer) {
  WAVEHDR& header = buffer.header;
  AudioSource* source = nullptr;
  {
    std::lock_guard lock(m_lock);
    if ((header.dwFlags & WHDR_PREPARED) != 0) {
      if (m_frameBytes != 0) {
        // The clock counts audio played, not decoded: a full buffer of 16-bit stereo adds 1024 / 4
        // = 256 frames, an empty one from Resume adds 0.
        AdvancePositionLocked(header.dwBufferLength / m_frameBytes);
      }
      waveOutUnprepareHeader(device, &header, sizeof(header));
      // Resume takes this bit as the mark of a buffer in use, so it is cleared whatever the call
      // above answered.
      header.dwFlags &= ~WHDR_PREPARED;
    }
    if (!m_stopping) {
      source = m_deviceSource;
    }
  }
  uint32_t read = 0;
  if (source != nullptr) {
    std::lock_guard sourceLock(m_sourceLock);
    (void)source->Read(buffer.data, kBufferBytes, read);
  }
  std::lock_guard lock(m_lock);
  // m_reclaiming is looked at again here because it may have been set during decoding. A buffer
  // written now would keep Drain waiting.
  if (read > 0 && !m_reclaiming) {
    header = WAVEHDR();
    header.lpData = buffer.data;
    header.dwBufferLength = read;
    header.dwUser = reinterpret_cast<DWORD_PTR>(&buffer);
    waveOutPrepareHeader(device, &header, sizeof(header));
    if (waveOutWrite(device, &header, sizeof(header)) == MMSYSERR_NOERROR) {
      return;
    }
    waveOutUnprepareHeader(device, &header, sizeof(header));
    header.dwFlags &= ~WHDR_PREPARED;
  }
  --m_queued;
  if (m_queued == 0) {
    m_drained.notify_all();
    // The queue running empty without a stop or pause means the track is over.
    if (!m_stopping) {
      PostLocked(Event{Event::Kind::kTrackEnd, m_generation, m_trackIndex, m_position});
    }
  }
}

void WaveOutPlayer::PostLocked(const Event& event) {
  m_events.push_back(event);
  // One message covers all the events waiting. If posting fails the flag stays false and the next
  // event tries again.
  if (!m_messagePosted && m_notifyWindow != nullptr) {
    m_messagePosted = PostMessageW(m_notifyWindow, kAudioDeviceMessage, 0, 0) != FALSE;
  }
}

void WaveOutPlayer::OnDeviceMessage() {
  std::deque<Event> events;
  {
    std::lock_guard lock(m_lock);
    // Taken out under the lock and delivered without it, since the listener may call back into the
    // player.
    events.swap(m_events);
    m_messagePosted = false;
  }
  for (const Event& event : events) {
    {
      std::lock_guard lock(m_lock);
      // Checked for each event, as the listener may have changed the track during the one before.
      if (event.generation != m_generation) {
        continue;
      }
    }
    if (event.kind == Event::Kind::kPosition) {
      m_listener->OnPosition(*this, event.track, event.seconds);
    } else {
      HandleTrackEnd(event.generation);
    }
  }
}

void WaveOutPlayer::HandleTrackEnd(uint32_t generation) {
  uint64_t framesPlayed = 0;
  {
    std::lock_guard lock(m_lock);
    // A very short source can empty the queue several times while Resume is still sending buffers.
    // The first event handled with the queue empty releases m_source, and later ones stop here.
    if (generation != m_generation || m_queued != 0 || m_stopping || !m_source) {
      return;
    }
    framesPlayed = m_framesPlayed;
    m_deviceSource = nullptr;
  }
  m_source.Reset();
  // A track that played nothing does not lead on to the next one: a list
  // of such tracks played in a loop would never stop.
  if (framesPlayed == 0) {
    Stop();
    return;
  }
  m_listener->OnTrackEnd(*this);
}

}  // namespace nubrio
