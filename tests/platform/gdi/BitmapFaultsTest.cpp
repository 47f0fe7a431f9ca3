#include <gtest/gtest.h>

#include "platform/gdi/BitmapFaults.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/GdiObject.h"

namespace nubrio::platform {
namespace {

HBITMAP MakeDibSection() {
  BITMAPINFO info;
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = -4;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The Nth allocation from now fails as a device short of memory does, both
// kinds of bitmap count, and the ones after it succeed again.
TEST(BitmapFaults, TheNthAllocationFailsShortOfMemoryAndTheNextSucceed) {
  FailNthBitmapAllocation(2);
  HBITMAP first = CreateCompatibleBitmap(nullptr, 4, 4);
  SetLastError(0);
  HBITMAP second = MakeDibSection();
  const DWORD reason = GetLastError();
  HBITMAP third = MakeDibSection();
  FailNthBitmapAllocation(0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(reason, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_NE(third, nullptr);
  for (HBITMAP made : {first, third}) {
    if (made != nullptr) {
      DeleteObject(made);
    }
  }
}

}  // namespace
}  // namespace nubrio::platform
