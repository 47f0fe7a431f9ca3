// Restores a page of a small document (with a table longer than a page)
// from any bytes as a saved page state (the first four bytes give the
// page's start), among them states with the table open. A refused record leaves the
// current page as it was; an accepted one shows a page that starts at the
// saved start and lays out.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout/PagingFuzzing.h"

namespace {

constexpr std::uint8_t kDocument[] =
    "<html><head><title>T</title></head><body><h1>One</h1><p>The <b>reader</b> turned the <i>page</i> of a "
    "book.<p>A <a href=\"x.html\">link</a> and more text<br>on lines of its own.<ul><li>first<li>second</ul>"
    "<table border=1><tr><td>cell one</td><td>two</td></tr><tr><td>three</td><td>four</td></tr><tr><td>five</td>"
    "<td>six</td></tr></table><h1>Two</h1><p>The end.</body></html>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size < 4) {
    return 0;
  }
  fuzz::PagedInput input(fuzz::PagedKind::kHtml, kDocument, sizeof kDocument - 1, 120, 96, 12);
  fuzz::Check(input.IsReady());
  Paginator& paginator = input.GetPaginator();
  const std::uint32_t before = paginator.GetPageStartPosition();
  PagePosition position;
  position.start = (std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8) % 512;
  position.number = data[2] % 8;
  ByteStream stream;
  (void)stream.WriteBytes(data + 4, static_cast<std::uint32_t>(size - 4));
  stream.SetPosition(0);
  if (!paginator.RestorePagePosition(position, stream)) {
    fuzz::Check(paginator.GetPageStartPosition() == before);
    return 0;
  }
  const PageSlot* slot = paginator.LayOutCurrentPage();
  fuzz::Check(slot != nullptr && slot->start == paginator.GetPageStartPosition());
  // The state it saves now restores the same page.
  PagePosition saved;
  ByteStream state;
  fuzz::Check(paginator.SavePagePosition(saved, state));
  fuzz::WalkPages(paginator);
  state.SetPosition(0);
  fuzz::Check(paginator.RestorePagePosition(saved, state) && paginator.GetPageStartPosition() == saved.start);
  return 0;
}
