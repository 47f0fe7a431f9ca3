// Runs any text as a widget's event script on a view over a small book:
// the script reaches the reader through the host objects ("window",
// "document", "history", "location"...), whose commands it may call with
// any arguments. A script that does not compile is reported; one that runs
// too long is stopped; nothing it names is run by the shell.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/ShellFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nubrio;
  if (size > 4096) {
    return 0;
  }
  fuzz::ShellFuzzReader& reader = fuzz::ShellFuzzReader::Get();
  ReaderView* view = reader.Start();
  fuzz::Check(view != nullptr);
  const std::u16string text(data, data + size);
  StringSlice result;
  const Point point{5, 5};
  (void)view->OnWidgetEvent(nullptr, StringSlice(std::u16string_view(text)), &point, &result);
  reader.Finish();
  return 0;
}
