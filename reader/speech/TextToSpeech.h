#pragma once

// The speech plug-in as a document view uses it: loaded by name from the
// program's folder, its six entry points resolved, a speech handle opened
// and bound to the main window, two events (stop: the program asks the
// plug-in to stop; done: the plug-in has stopped speaking) and a lock.
// Without the plug-in every operation does nothing and Speak succeeds; a
// plug-in that lacks an entry point is refused with a message box.
//
// The plug-in speaks on its own thread and posts the progress message to
// the main window as each word starts; the view counts them here, turning
// the page when the word at the shown page's end is reached.

#include <cstdint>

#include "core/stream/ByteStream.h"
#include "core/system/SyncObjects.h"
#include "core/text/StringSlice.h"
#include "platform/Types.h"
#include "platform/shell/SpeechPlugin.h"

namespace nubrio {

class PlaceMoves;
class ViewSurroundings;

class TextToSpeech {
 public:
  // The plug-in's name in the program folder.
  static constexpr char16_t kLibraryName[] = u"verazarave_text_to_speech";
  // Stop waits this long for the plug-in to say it is done.
  static constexpr std::uint32_t kStopWaitMs = 1500;
  static constexpr std::int32_t kNever = -1;

  // Loads and opens the plug-in; IsLoaded tells the outcome.
  TextToSpeech(ViewSurroundings& view,
               PlaceMoves& moves);
  ~TextToSpeech();
  TextToSpeech(const TextToSpeech&) = delete;
  TextToSpeech& operator=(const TextToSpeech&) = delete;

  [[nodiscard]] bool IsLoaded() const { return m_loaded; }
  [[nodiscard]] bool IsActive() const { return m_active; }
  // Starts speaking the text; true when not loaded.
  [[nodiscard]] bool Speak(const StringSlice& text);
  void SetFirstSetting(std::int32_t value) { Set(value, 0, 0, 0); }
  void SetSecondSetting(std::int32_t value) { Set(0, value, 0, 0); }
  void SetThirdSetting(std::int32_t value) { Set(0, 0, value, 0); }
  void SetFourthSetting(std::int32_t value) { Set(0, 0, 0, value); }
  // 0 speaks a text; 1 reads the book on, the plug-in asking for the next
  // sentence when one is done.
  void SetReadMode(std::int32_t mode);
  // Asks the plug-in to stop and waits for it, kStopWaitMs at most.
  void Stop();
  void ClearStop();
  // Whether the plug-in has stopped speaking; the event is looked at, not
  // taken. False when not loaded.
  [[nodiscard]] bool IsDone();
  // One progress message came: the page turns when the word at its end
  // starts; a turn that fails stops the speech.
  void OnProgress();

  // The reading state of the view: where the item source stood after the
  // last sentence, and the word that ends the shown page (kNever: none).
  [[nodiscard]] ByteStream& SourceState() { return m_sourceState; }
  void SetTurnAt(std::int32_t word) { m_turnAt = word; }

 private:
  [[nodiscard]] bool Load();
  void Set(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth);

  ViewSurroundings& m_view;
  PlaceMoves& m_moves;
  bool m_loaded = false;
  bool m_active = true;
  ByteStream m_sourceState;
  std::int32_t m_spokenCount = 0;
  std::int32_t m_turnAt = kNever;
  platform::HMODULE m_library = nullptr;
  void* m_speech = nullptr;
  TtsOpenSpeech m_open = nullptr;
  TtsSet m_set = nullptr;
  TtsSpeak m_speak = nullptr;
  TtsCloseSpeech m_close = nullptr;
  TtsSetCom m_setCom = nullptr;
  TtsSetReadMode m_setReadMode = nullptr;
  Event m_stopEvent;
  Event m_doneEvent;
  Mutex m_lock;
};

}  // namespace nubrio
