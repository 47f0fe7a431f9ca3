/*
 * Offers the waveOut calls over a single output device whose back end is chosen by the current
 * audio settings. waveOutOpen checks the request, makes and starts a device, and registers it; the
 * handle is the device's address. The other calls look the handle up, check their arguments and
 * pass the work on. A buffer goes through prepare, write, the WOM_DONE callback and unprepare,
 * with its progress kept in the header's flags.
 */
#include "platform/audio/WaveOut.h"

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/ClockedWaveDevice.h"
#include "platform/audio/SdlWaveDevice.h"
#include "platform/audio/WaveDeviceRegistry.h"

namespace nubrio::platform {

namespace {

bool IsOurDevice(UINT_PTR deviceId) { return deviceId == 0 || deviceId == WAVE_MAPPER; }

const char16_t* BackendName(AudioBackendKind kind) {
  switch (kind) {
    case AudioBackendKind::kWav: return u"Nubrio wave file";
    case AudioBackendKind::kSdl: return u"Nubrio SDL audio";
    case AudioBackendKind::kNull: break;
  }
  return u"Nubrio null audio";
}

// When SDL cannot open the format, the call goes on to a clocked device without a file, so opening
// still succeeds and time still passes for the caller. Only a wave file that cannot be made gives
// null, with the reason in result.
std::unique_ptr<WaveDevice> MakeDevice(const AudioBackendSpec& spec, const WAVEFORMATEX& format, WaveOutProc callback,
                                       DWORD_PTR instance, MMRESULT& result) {
  if (spec.kind == AudioBackendKind::kSdl) {
    if (std::unique_ptr<SdlWaveDevice> device = SdlWaveDevice::Open(format, callback, instance)) {
      return device;
    }
  }
  std::unique_ptr<WavFileWriter> writer;
  if (spec.kind == AudioBackendKind::kWav) {
    writer = std::make_unique<WavFileWriter>();
    if (!writer->Open(spec.path, format)) {
      result = MMSYSERR_ERROR;
      return nullptr;
    }
  }
  const bool manual = AudioClock::IsManual();
  // The start time is read only for the manual clock; otherwise it is passed as 0.
  return std::make_unique<ClockedWaveDevice>(format, callback, instance, manual, manual ? AudioClock::NowMs() : 0,
                                             std::move(writer));
}

}  // namespace

UINT waveOutGetNumDevs() { return 1; }

MMRESULT waveOutGetDevCapsW(UINT_PTR deviceId, WAVEOUTCAPSW* caps, UINT capsSize) {
  if (!IsOurDevice(deviceId)) {
    return MMSYSERR_BADDEVICEID;
  }
  if (caps == nullptr || capsSize < sizeof(WAVEOUTCAPSW)) {
    return MMSYSERR_INVALPARAM;
  }
  const AudioBackendSpec spec = CurrentAudioBackend();
  *caps = WAVEOUTCAPSW();
  const char16_t* name = BackendName(spec.kind);
  // A name too long for szPname is cut, and the last element is left for the terminating zero.
  for (size_t i = 0; name[i] != 0 && i + 1 < std::size(caps->szPname); ++i) {
    caps->szPname[i] = name[i];
  }
  caps->dwFormats = spec.formats & kAllWaveFormats;
  caps->wChannels = 2;
  caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
  if (!IsOurDevice(deviceId)) {
    return MMSYSERR_BADDEVICEID;
  }
  const DWORD callbackType = flags & CALLBACK_TYPEMASK;
  // Only a function or no callback is accepted; windows, threads and events are refused, as are
  // other flags.
  if ((callbackType != CALLBACK_NULL && callbackType != CALLBACK_FUNCTION) ||
      (flags & ~(CALLBACK_TYPEMASK | WAVE_FORMAT_QUERY)) != 0) {
    return MMSYSERR_INVALFLAG;
  }
  // A query opens nothing, so it needs no place for a handle.
  if (format == nullptr || ((flags & WAVE_FORMAT_QUERY) == 0 && device == nullptr)) {
    return MMSYSERR_INVALPARAM;
  }
  const AudioBackendSpec spec = CurrentAudioBackend();
  if (!WaveFormatSupported(spec, *format)) {
    return WAVERR_BADFORMAT;
  }
  // Answered before MakeDevice, so that a query never creates or empties a wave file.
  if ((flags & WAVE_FORMAT_QUERY) != 0) {
    return MMSYSERR_NOERROR;
  }
  WaveOutProc proc = callbackType == CALLBACK_FUNCTION ? reinterpret_cast<WaveOutProc>(callback) : nullptr;
  MMRESULT result = MMSYSERR_NOERROR;
  std::shared_ptr<WaveDevice> opened = MakeDevice(spec, *format, proc, instance, result);
  if (opened == nullptr) {
    return result;
  }
  // The device was not registered yet, so it is destroyed on return and the caller gets no handle.
  if (!opened->Start()) {
    return MMSYSERR_NOMEM;
  }
  *device = opened.get();
  // Moving empties opened, so the handle has to be taken from it first.
  RegisterWaveDevice(std::move(opened));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
  std::shared_ptr<WaveDevice> device = FindWaveDevice(handle);
  if (device == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  const MMRESULT result = device->Close();
  // A device that is still playing or was called from its own callback stays registered, and its
  // handle stays good. After a successful close the local pointer keeps the device alive until
  // this call returns.
  if (result == MMSYSERR_NOERROR) {
    UnregisterWaveDevice(handle);
  }
  return result;
}

// Preparing only sets a flag, which waveOutWrite asks for. A null data pointer is accepted only
// with a length of 0.
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize) {
  if (FindWaveDevice(handle) == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  if (header == nullptr || headerSize < sizeof(WAVEHDR) || (header->lpData == nullptr && header->dwBufferLength != 0)) {
    return MMSYSERR_INVALPARAM;
  }
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize) {
  if (FindWaveDevice(handle) == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  if (header == nullptr || headerSize < sizeof(WAVEHDR)) {
    return MMSYSERR_INVALPARAM;
  }
  // The device clears this flag before it calls back, so a callback may unprepare the buffer it
  // was given.
  if ((header->dwFlags & WHDR_INQUEUE) != 0) {
    return WAVERR_STILLPLAYING;
  }
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// The header must be prepared and not already queued, since the same header twice in the queue
// would be finished twice.
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT headerSize) {
  std::shared_ptr<WaveDevice> device = FindWaveDevice(handle);
  if (device == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  if (header == nullptr || headerSize < sizeof(WAVEHDR)) {
    return MMSYSERR_INVALPARAM;
  }
  if ((header->dwFlags & WHDR_PREPARED) == 0) {
    return WAVERR_UNPREPARED;
  }
  if ((header->dwFlags & WHDR_INQUEUE) != 0) {
    return WAVERR_STILLPLAYING;
  }
  return device->Write(header);
}

MMRESULT waveOutPause(HWAVEOUT handle) {
  std::shared_ptr<WaveDevice> device = FindWaveDevice(handle);
  return device == nullptr ? MMSYSERR_INVALHANDLE : device->Pause();
}

MMRESULT waveOutRestart(HWAVEOUT handle) {
  std::shared_ptr<WaveDevice> device = FindWaveDevice(handle);
  return device == nullptr ? MMSYSERR_INVALHANDLE : device->Restart();
}

// The buffers are marked done on return, but their callbacks may still be on their way.
// waveOutClose can follow at once: the queue is empty, and closing waits for those callbacks.
MMRESULT waveOutReset(HWAVEOUT handle) {
  std::shared_ptr<WaveDevice> device = FindWaveDevice(handle);
  return device == nullptr ? MMSYSERR_INVALHANDLE : device->Reset();
}

// The low word is the left channel and the high word the right: 0x0000FFFF is left at full and
// right at zero.
MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume) {
  std::shared_ptr<WaveDevice> device = FindWaveDevice(handle);
  if (device == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  device->SetVolume(volume);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume) {
  std::shared_ptr<WaveDevice> device = FindWaveDevice(handle);
  if (device == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  if (volume == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  *volume = device->Volume();
  return MMSYSERR_NOERROR;
}

}  // namespace nubrio::platform
