#pragma once

// What a page asks of the device's shell: web links, programs, the media
// player's playlists and voice notes. Nothing a book names is ever run; the
// shell records each request.

#include "core/text/StringSlice.h"

namespace nubrio {

class ShellRequests {
 public:
  virtual void OpenWebLink(const StringSlice& url) = 0;
  virtual void OpenWithShell(const StringSlice& link) = 0;
  virtual bool RunProgram(const StringSlice& command) = 0;
  // The program opened on the text, or, when the text is empty, on the
  // word the last look-up used.
  [[nodiscard]] virtual bool RunProgramWithText(const StringSlice& program, const StringSlice& text) = 0;
  virtual bool PlayAudioLink(const StringSlice& link) = 0;
  virtual bool PlayAudioLinkWithNote(const StringSlice& link) = 0;
  virtual void RecordVoiceNote() = 0;

 protected:
  ~ShellRequests() = default;
};

}  // namespace nubrio
