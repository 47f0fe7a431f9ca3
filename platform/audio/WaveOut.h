#pragma once

// The wave output device: one device (id 0, or WAVE_MAPPER), opened once
// per stream, 16-bit PCM in one or two channels at the rates the back end
// reports. Buffers play in the order written; each finished buffer comes
// back through the completion callback (WOM_DONE) on the device's own
// thread, with no lock of the layer held.

#include "platform/audio/WaveTypes.h"

namespace nubrio::platform {

[[nodiscard]] UINT waveOutGetNumDevs();
[[nodiscard]] MMRESULT waveOutGetDevCapsW(UINT_PTR deviceId, WAVEOUTCAPSW* caps, UINT capsSize);
// WAVERR_BADFORMAT for a format the back end does not take;
// WAVE_FORMAT_QUERY asks without opening.
[[nodiscard]] MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                                   DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued (waveOutReset first).
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// WAVERR_STILLPLAYING while the header is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// WAVERR_UNPREPARED for a header that is not prepared.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
// Every queued buffer is finished and handed back.
MMRESULT waveOutReset(HWAVEOUT device);
// Left volume in the low word, right in the high word; 0xFFFF is full.
// The samples are scaled by it as they are played.
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);

}  // namespace nubrio::platform
