#pragma once

#include <cstdint>

namespace nubrio {

// What a database written back must survive. The new file goes to a
// sibling that is renamed over the old one.
// - kPowerLoss: most files hold what a person made and must survive the
//   machine losing power: the new file and its folder reach the disk
//   before the write counts as done.
// - kWholeOnPowerLoss: the new file's data reach the disk before it
//   replaces the old one, but the folder is not waited for: a power cut
//   may bring back the old file, never an empty or torn one. For a change
//   that has only to outlive the writing process in a file that holds what
//   a person made (the bookkeeping of a book's opening in its side file).
// - kProcessDeath: nothing waits for the disk, and a power cut may leave
//   the file empty or torn. Only for a file that holds nothing a person
//   made and that the files it was made from rebuild (a cache).
enum class Durability : uint8_t { kPowerLoss, kWholeOnPowerLoss, kProcessDeath };

}  // namespace nubrio
