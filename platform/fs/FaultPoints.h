#pragma once

// The file layer's fault-injection seam. Every write, sync and rename the
// layer makes passes a named point first, and every file it opens passes a
// count. Test and fuzz builds (NUBRIO_FILE_FAULTS, set when the build has
// tests) can end the process at the Nth point as a crash or a pulled plug
// would, make the Nth write fail as a full disk does, skip the syncs that
// make data durable, or count how often one file is opened. In every other
// build the points compile to nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace nubrio::platform {

enum class FilePoint : uint8_t { kWrite, kSync, kRename };

// "write", "sync" or "rename".
[[nodiscard]] const char* FilePointName(FilePoint point);

#if NUBRIO_FILE_FAULTS

// Counts the point; ends the process with SIGKILL when it is the one
// KillAtFilePoint asked for. hostPath is the file written or synced (a
// folder's ends in "/"), or the file renamed, to target.
void PassFilePoint(FilePoint point, std::string_view hostPath = {}, std::string_view target = {});
// True for the write that FailNthFileWrite or FailNextFileWriteTo asked to
// fail; hostPath is the written file's.
[[nodiscard]] bool InjectedWriteFailure(std::string_view hostPath = {});
[[nodiscard]] bool DurableSyncSkipped();

// The Nth point passed from now (1 = the next) ends the process with
// SIGKILL; 0 turns it off.
void KillAtFilePoint(unsigned n);
// The Nth write from now (1 = the next) fails with ERROR_DISK_FULL after
// writing nothing; 0 turns it off.
void FailNthFileWrite(unsigned n);
// The next write to a file whose host path holds pathPart fails so, as a
// full disk fails the save of one file while the others went out before;
// an empty part turns it off.
void FailNextFileWriteTo(std::string pathPart);
// Every write to such a file fails so, as on a disk that stays full, until
// room is made: an empty part (here or to FailNextFileWriteTo) turns it
// off.
void FailFileWritesTo(std::string pathPart);
// Syncs answer success without waiting for the disk: for fuzzing, where
// nothing has to survive a crash and a sync per input would set the pace.
void SkipDurableSync(bool skip);
// Records the names of the points passed from now on ("write write sync
// rename sync"); TakeFilePointTrace answers them and stops recording. With
// withFiles each name carries the file's name, and a rename's both
// ("write:a.tmp sync:a.tmp rename:a.tmp>a.pdb sync:books/").
void StartFilePointTrace(bool withFiles = false);
[[nodiscard]] std::string TakeFilePointTrace();

// Counts an open of the file at hostPath when it is being counted.
void PassFileOpen(std::string_view hostPath);
// Counts from now on the opens of files whose host path holds pathPart, so
// that a test sees a file read once where it was read twice;
// TakeFileOpenCount answers the count and stops counting.
void CountFileOpens(std::string pathPart);
[[nodiscard]] unsigned TakeFileOpenCount();

#else

inline void PassFilePoint(FilePoint /*point*/, std::string_view /*hostPath*/ = {}, std::string_view /*target*/ = {}) {}
[[nodiscard]] inline bool InjectedWriteFailure(std::string_view /*hostPath*/ = {}) { return false; }
[[nodiscard]] inline bool DurableSyncSkipped() { return false; }
inline void PassFileOpen(std::string_view /*hostPath*/) {}

#endif

}  // namespace nubrio::platform
