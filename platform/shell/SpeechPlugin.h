/* The speech plug-in's interface, in C: the six entry points a plug-in
 * library exports, and the functions the program exports for it (the
 * executables are linked to export their symbols). A plug-in speaks on a
 * thread of its own; it reaches the program only through these.
 *
 * Handles are the program's own: the speech handle is the plug-in's, the
 * window and the two events and the lock are the program's. Results: 0 is
 * success for every entry point but tts_speak, which answers non-zero on
 * success. */
#ifndef NUBRIO_PLATFORM_SHELL_SPEECH_PLUGIN_H
#define NUBRIO_PLATFORM_SHELL_SPEECH_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Entry points of the plug-in. */
typedef int (*TtsOpenSpeech)(void** speech);
typedef int (*TtsSetCom)(void* speech, void* window, void* stopEvent, void* doneEvent, void* lock);
typedef int (*TtsSpeak)(void* speech, const uint16_t* text, int length);
typedef int (*TtsSet)(void* speech, int first, int second, int third, int fourth);
typedef int (*TtsSetReadMode)(void* speech, int mode, void* context);
typedef int (*TtsCloseSpeech)(void* speech);

/* Messages a plug-in posts to the window: a word starts; the text read in
 * read mode 1 is done and the reader may go on. */
enum { kSpeechProgressMessage = 0x8006, kSpeechContinueMessage = 0x8005 };

/* What the program exports. A wait answers 0 when the event was set in
 * time, 1 when the time ran out and -1 for a handle that is not one. */
int nubrio_post_message(void* window, unsigned message, uintptr_t wParam, intptr_t lParam);
int nubrio_set_event(void* event);
int nubrio_reset_event(void* event);
int nubrio_wait_event(void* event, unsigned milliseconds);
int nubrio_lock(void* lock, unsigned milliseconds);
int nubrio_unlock(void* lock);

#ifdef __cplusplus
}

namespace nubrio::platform {

// Keeps the exports above in the program that links the caller: a loader
// of plug-ins calls it once.
void KeepSpeechPluginExports();

}  // namespace nubrio::platform
#endif

#endif
