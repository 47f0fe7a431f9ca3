#pragma once

#include <cstdint>

namespace nubrio {

// What a database written back must survive. Most files hold what a person
// made and must survive the machine losing power: the file and its folder
// reach the disk before the write counts as done. A file that only has to
// outlive the writing process (a mark that the next start looks for after
// a crash, a cache that the files it was made from rebuild) is renamed into
// place without waiting for the disk: the kernel holds it for every later
// reader.
enum class Durability : uint8_t { kPowerLoss, kProcessDeath };

}  // namespace nubrio
