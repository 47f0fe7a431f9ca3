#pragma once

// What stopped the program from starting: the code of the Error that the
// start-up chain returns, from the configuration file to the main window.

namespace nubrio {

enum class StartFailure : int {
  kConfigFile = 1,
  kNoFrame = 2,
  kSettings = 3,
  kNoView = 4,
  kWindowClass = 5,
  kMainWindow = 6,
  // Another reader on the same device root: its name cannot be had, or it
  // does not answer.
  kInstanceName = 7,
};

}  // namespace nubrio
