/*
 * Loads a speech plug-in at construction, binds it to the main window and to two shared events and
 * a lock, and passes speech requests on to it. The constructor runs Load once; m_loaded is fixed
 * from then on and guards the calls into the plug-in. Speak restarts the word count, and
 * OnProgress raises it with each message and turns the page at the word given to SetTurnAt. Stop
 * raises the stop event, which stays raised until ClearStop lowers it, and then waits on the done
 * event.
 */
#include "reader/speech/TextToSpeech.h"

#include <string>

#include "core/files/ApplicationPaths.h"
#include "core/text/TextString.h"
#include "platform/ctl/MessageBox.h"
#include "platform/shell/Modules.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

constexpr char16_t kWrongVersionText[] =
    u"You are using a wrong version of the Verazarave Voice interface that does not implement all the functions in "
    u"the API. Aborting.";
constexpr char16_t kWrongVersionCaption[] = u"You're dead!";
// The page step the speech turns pages with: a whole page on.
constexpr std::int32_t kTurnForward = 2;

std::u16string LibraryPath() {
  TextString folder;
  std::u16string path;
  // When the program folder can't be had, the path stays empty and the bare library name is
  // returned, which leaves the search to the system loader.
  if (GetProgramFolder(folder) && folder.ConvertToUtf16() && folder.GetWide() != nullptr) {
    path.assign(folder.GetWide(), folder.GetViewCharCount());
  }
  return path + TextToSpeech::kLibraryName;
}

template <typename T>
T Resolve(platform::HMODULE library, const char16_t* name) {
  return reinterpret_cast<T>(platform::GetProcAddressW(library, name));
}

}  // namespace

TextToSpeech::TextToSpeech(ViewSurroundings& view,
                           PlaceMoves& moves)
    : m_view(view),
      m_moves(moves) {
  platform::KeepSpeechPluginExports();
  // Both events are manual-reset: the plug-in looks at stop without taking
  // it, and the program looks at done the same way.
  (void)m_stopEvent.Create(nullptr, nullptr, true, false);
  (void)m_doneEvent.Create(nullptr, nullptr, true, true);
  (void)m_lock.Create(nullptr, nullptr);
  m_loaded = Load();
  // The destructor frees the library only when m_loaded is set, so a library that loaded but was
  // then refused has to be freed here.
  if (!m_loaded && m_library != nullptr) {
    platform::FreeLibrary(m_library);
    m_library = nullptr;
  }
}

bool TextToSpeech::Load() {
  const std::u16string path = LibraryPath();
  m_library = platform::LoadLibraryW(path.c_str());
  if (m_library == nullptr) {
    return false;
  }
  m_open = Resolve<TtsOpenSpeech>(m_library, u"tts_open_speech");
  m_set = Resolve<TtsSet>(m_library, u"tts_set");
  m_speak = Resolve<TtsSpeak>(m_library, u"tts_speak");
  m_close = Resolve<TtsCloseSpeech>(m_library, u"tts_close_speech");
  m_setCom = Resolve<TtsSetCom>(m_library, u"tts_set_com");
  m_setReadMode = Resolve<TtsSetReadMode>(m_library, u"tts_set_read_mode");
  if (m_open == nullptr) {
    return false;
  }
  // A library without the open function is dropped silently above; the message box is kept for one
  // that has it but lacks another entry point.
  if (m_set == nullptr || m_speak == nullptr || m_close == nullptr || m_setCom == nullptr ||
      m_setReadMode == nullptr) {
    (void)platform::MessageBoxW(nullptr, kWrongVersionText, kWrongVersionCaption, platform::MB_ICONERROR);
    return false;
  }
  if (m_open(&m_speech) != 0 || m_speech == nullptr) {
    return false;
  }
  ViewHost* frame = m_view.Services().host;
  platform::HWND window = frame != nullptr ? frame->GetMainWindow() : nullptr;
  if (m_stopEvent.GetHandle() == nullptr || m_doneEvent.GetHandle() == nullptr || m_lock.GetHandle() == nullptr ||
      m_setCom(m_speech, window, m_stopEvent.GetHandle(), m_doneEvent.GetHandle(), m_lock.GetHandle()) != 0) {
    // The speech is already open here, and the destructor won't close it after a failed load, so
    // it is closed before the library goes.
    m_close(m_speech);
    m_speech = nullptr;
    return false;
  }
  return true;
}

TextToSpeech::~TextToSpeech() {
  if (m_loaded) {
    Stop();
    m_close(m_speech);
    platform::FreeLibrary(m_library);
  }
}

bool TextToSpeech::Speak(const StringSlice& text) {
  if (!m_loaded) {
    return true;
  }
  m_spokenCount = 0;
  const std::u16string units(text.View());
  return m_speak(m_speech, reinterpret_cast<const std::uint16_t*>(units.c_str()),
                 static_cast<int>(units.size())) != 0;
}

void TextToSpeech::Set(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth) {
  if (m_loaded) {
    (void)m_set(m_speech, first, second, third, fourth);
  }
}

void TextToSpeech::SetReadMode(std::int32_t mode) {
  if (m_loaded) {
    (void)m_setReadMode(m_speech, mode, this);
  }
}

void TextToSpeech::Stop() {
  if (m_loaded) {
    m_stopEvent.Set();
    (void)m_doneEvent.Wait(kStopWaitMs);
  }
}

void TextToSpeech::ClearStop() { m_stopEvent.Reset(); }

bool TextToSpeech::IsDone() { return m_loaded && m_doneEvent.Wait(0); }

void TextToSpeech::OnProgress() {
  if (!m_loaded) {
    return;
  }
  // The count is compared before it is raised, so words count from 0: with m_turnAt at 5, the
  // sixth message turns the page. kNever is -1 and matches no count that starts at 0.
  if (m_spokenCount == m_turnAt && !m_moves.StepPages(kTurnForward, 1, 255)) {
    Stop();
  }
  ++m_spokenCount;
}

}  // namespace nubrio
