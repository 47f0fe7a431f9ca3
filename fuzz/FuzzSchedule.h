#pragma once

// For targets whose every input runs through much of the program and so
// touches tens of thousands of coverage features: the entropic schedule's
// bookkeeping over them takes a third to a half of the run time, and the
// plain schedule reaches the same coverage in the same time at a higher
// rate. Called from LLVMFuzzerInitialize; a run that names a schedule
// keeps it.

#include <cstring>
#include <vector>

namespace nubrio::fuzz {

inline void PreferPlainSchedule(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-entropic=", 10) == 0) {
      return;
    }
  }
  static std::vector<char*> arguments;
  static char plainSchedule[] = "-entropic=0";
  arguments.assign(*argv, *argv + *argc);
  // libFuzzer reads its flags from the arguments after this call; the
  // first argument is the program.
  arguments.insert(arguments.begin() + 1, plainSchedule);
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
}

}  // namespace nubrio::fuzz
