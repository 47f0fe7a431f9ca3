// The demo set's dialog (an edit, a check box, a combo box and a button
// under a title) driven by any sequence of keys, typed characters, taps
// and pen drags, and controls disabled, hidden and shown again in between.
// After each step the focus is on an enabled, visible window or nowhere.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/Dialogs.h"
#include "platform/res/ResourceSet.h"
#include "platform/win/Win.h"
#include "tools/nubrio-tool/res/DemoResources.h"

namespace {

using namespace nubrio::platform;
using nubrio::fuzz::Check;

// At 48 dpi the dialog is half its size: a quarter of the pixels to paint
// (every pixel filled is counted for coverage), for runs of a millisecond.
constexpr int kDpi = 48;
constexpr int kWidth = 120;
constexpr int kHeight = 110;
constexpr std::size_t kMaxSteps = 16;
constexpr WORD kDemoDialog = 9001;
constexpr int kControls[] = {1091, 1001, 1002, 1003, 1004};
constexpr UINT kKeys[] = {VK_TAB, VK_SPACE, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT,
                          VK_HOME, VK_END, VK_BACK, VK_DELETE, VK_F4, VK_PRIOR, VK_NEXT, 'A'};
constexpr const char16_t* kTexts[] = {u"a", u"hello", u"\u00e9t\u00e9", u" ", u"0123456789"};

INT_PTR DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  if (message == WM_INITDIALOG) {
    for (const char16_t* text : {u"One", u"Two", u"Three"}) {
      SendDlgItemMessageW(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessageW(dialog, 1003, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  return message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) ? TRUE : FALSE;
}

// Dispatches what is ready as a modeless dialog's owner would.
void Pump(HeadlessBackend& backend, HWND dialog) {
  MSG msg;
  for (int guard = 0; guard < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (msg.message == WM_QUIT) {
      continue;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  (void)backend;
}

void CheckFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr) {
    Check(IsWindowVisible(focus) != FALSE);
    Check((GetWindowLongW(focus, GWL_STYLE) & WS_DISABLED) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One back end for the whole run: each input gets a new dialog.
  static HeadlessBackend& backend = *[] {
    BackendOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.testFont = true;
    options.dpi = kDpi;
    auto* made = new HeadlessBackend(options);
    AddResourceSet(&nubrio::tool::DemoResources());
    return made;
  }();
  HWND dialog = CreateDialogParamW(nullptr, MakeIntResource(kDemoDialog), nullptr, &DemoProc, 0);
  Check(dialog != nullptr);
  nubrio::fuzz::ByteReader bytes(data, size);
  for (std::size_t step = 0; step < kMaxSteps && !bytes.AtEnd() && IsWindow(dialog); ++step) {
    const std::uint8_t action = bytes.Byte();
    const std::uint8_t argument = bytes.Byte();
    switch (action % 6) {
      case 0: {
        const bool shift = (argument & 0x80) != 0;
        if (shift) {
          backend.KeyDown(VK_SHIFT);
        }
        backend.Key(kKeys[argument % std::size(kKeys)]);
        if (shift) {
          backend.KeyUp(VK_SHIFT);
        }
        break;
      }
      case 1: backend.Type(kTexts[argument % std::size(kTexts)]); break;
      case 2:
        backend.Tap(argument % kWidth, bytes.Byte() % kHeight);
        break;
      case 3:
        backend.PointerDown(argument % kWidth, bytes.Byte() % kHeight);
        backend.PointerMove(bytes.Byte() % kWidth, bytes.Byte() % kHeight);
        backend.PointerUp(bytes.Byte() % kWidth, bytes.Byte() % kHeight);
        break;
      case 4: EnableWindow(GetDlgItem(dialog, kControls[argument % std::size(kControls)]), (argument & 0x80) != 0); break;
      default:
        ShowWindow(GetDlgItem(dialog, kControls[argument % std::size(kControls)]), (argument & 0x80) != 0 ? SW_SHOW : SW_HIDE);
        break;
    }
    Pump(backend, dialog);
    CheckFocus();
  }
  if (IsWindow(dialog)) {
    DestroyWindow(dialog);
  }
  Pump(backend, dialog);
  for (UINT key : {VK_SHIFT, VK_CONTROL}) {
    backend.KeyUp(key);
  }
  backend.RunUntilIdle();
  return 0;
}
