// The layer's native controls on a 240 x 320 screen at 96 dpi in DejaVu
// Sans: the demo set's dialog 9001 made from its template, initialised and
// painted, then closed; and a list view given 5 000 rows of text and icon,
// then sorted by their texts, as a list window's owner fills one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/Dialogs.h"
#include "platform/ctl/ListView.h"
#include "platform/res/ResourceSet.h"
#include "platform/win/Win.h"
#include "tools/nubrio-tool/res/DemoResources.h"

namespace {

using namespace nubrio::platform;

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kRows = 5000;

INT_PTR DemoProc(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == WM_INITDIALOG) {
    for (const char16_t* text : {u"One", u"Two", u"Three"}) {
      SendDlgItemMessageW(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessageW(dialog, 1003, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  return FALSE;
}

void BM_DialogOpenedAndPainted(benchmark::State& state) {
  HeadlessBackend backend(BackendOptions{kWidth, kHeight, 96, 16});
  AddResourceSet(&nubrio::tool::DemoResources());
  for (auto _ : state) {
    HWND dialog = CreateDialogParamW(nullptr, MakeIntResource(9001), nullptr, &DemoProc, 0);
    backend.RunUntilIdle();
    benchmark::DoNotOptimize(backend.PixelAt(10, 10));
    DestroyWindow(dialog);
    backend.RunUntilIdle();
  }
  RemoveResourceSet(&nubrio::tool::DemoResources());
}
BENCHMARK(BM_DialogOpenedAndPainted)->Unit(benchmark::kMillisecond);

// Rows in a scrambled order, compared by their texts.
int CompareTexts(LPARAM first, LPARAM second, LPARAM texts) {
  const auto& all = *reinterpret_cast<const std::vector<std::u16string>*>(texts);
  return all[static_cast<size_t>(first)].compare(all[static_cast<size_t>(second)]);
}

void BM_ListRowsInsertedAndSorted(benchmark::State& state) {
  HeadlessBackend backend(BackendOptions{kWidth, kHeight, 96, 16});
  std::vector<std::u16string> texts;
  for (int i = 0; i < kRows; ++i) {
    const std::string text = "Row " + std::to_string((i * 7919) % kRows);
    texts.emplace_back(text.begin(), text.end());
  }
  HWND list = CreateWindowExW(0, WC_LISTVIEW, u"", WS_POPUP | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, kWidth,
                              kHeight, nullptr, nullptr, nullptr, nullptr);
  LVCOLUMNW column;
  column.mask = LVCF_WIDTH;
  column.cx = kWidth;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (auto _ : state) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < kRows; ++i) {
      LVITEMW item;
      item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
      item.iItem = i;
      item.pszText = texts[static_cast<size_t>(i)].data();
      item.lParam = i;
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&texts), reinterpret_cast<LPARAM>(&CompareTexts));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    backend.RunUntilIdle();
    state.PauseTiming();
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    state.ResumeTiming();
  }
  DestroyWindow(list);
}
BENCHMARK(BM_ListRowsInsertedAndSorted)->Unit(benchmark::kMillisecond);

}  // namespace
