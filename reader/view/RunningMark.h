#pragma once

// The mark of a reader running: an empty file of its own beside the
// configuration, there from the first page shown until the view lets go
// of its book at the close. A start that finds it knows that the last run
// ended otherwise (it was killed, or crashed on its book) and does not
// reopen that book. Kept out of the configuration, the mark costs no
// rewrite of the settings: it is made and removed without waiting for the
// disk, and a power cut that loses either step costs only that one choice
// at the next start.

#include "core/text/TextString.h"

namespace nubrio {

class RunningMark {
 public:
  // Notes whether the last run left the mark at path.
  explicit RunningMark(TextString path);

  [[nodiscard]] bool LeftByLastRun() const { return m_leftByLastRun; }
  // A view holds the reader's book (true) or let it go (false). The mark
  // goes at once; it is made only once placing is allowed.
  void SetRunning(bool running);
  // The first page is shown: nothing is written before, so the mark is
  // made from now on.
  void AllowPlacing();

 private:
  void Place();

  TextString m_path;
  bool m_leftByLastRun = false;
  bool m_running = false;
  bool m_placingAllowed = false;
  // The file is there, made by this run or left by the last.
  bool m_present = false;
};

}  // namespace nubrio
