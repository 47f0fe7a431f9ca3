#pragma once

// The bitmap allocations' fault-injection seam. Every bitmap the layer
// makes (compatible bitmaps and DIB sections) passes this point. Test and
// fuzz builds (NUBRIO_FILE_FAULTS, set when the build has tests) can make
// the Nth allocation fail as a device short of memory does, so that what
// callers do then is tested without exhausting the machine. In every other
// build the point compiles to nothing.

namespace nubrio::platform {

#if NUBRIO_FILE_FAULTS

// True for the allocation that FailNthBitmapAllocation asked to fail.
[[nodiscard]] bool InjectedBitmapFailure();
// The Nth bitmap allocation from now (1 = the next) fails with
// ERROR_NOT_ENOUGH_MEMORY; 0 turns it off.
void FailNthBitmapAllocation(unsigned n);

#else

[[nodiscard]] inline bool InjectedBitmapFailure() { return false; }

#endif

}  // namespace nubrio::platform
