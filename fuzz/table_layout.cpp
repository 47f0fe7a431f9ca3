// Any bytes made into tables: each byte picks a table part (TABLE, TR, TD,
// TH, their ends, text, a break) with attributes drawn from the bytes that
// follow (spans, widths, heights, borders, padding, alignment, colours).
// Every page is laid out forward and back; pages start where the ones
// before ended, and every cell lies inside its table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/layout/PagingFuzzing.h"
#include "layout/dump/TableCells.h"

namespace {

const char* const kAttributes[] = {" colspan=", " rowspan=", " width=", " height=", " border=", " cellpadding=",
                                   " valign=", " bgcolor=", " width=", " align="};
const char* const kValues[] = {"0", "1", "2", "3", "7", "50%", "100%", "120", "1000000000", "top", "bottom",
                               "middle", "center", "red", "-4", "x"};
const char* const kParts[] = {"<table", "<tr", "<td", "<th", "</td>", "</tr>", "</table>", "word ",
                              "longerwordthanmost ", "<br>", "<center>", "</center>", "<p>", " "};

std::string Markup(const std::uint8_t* data, std::size_t size) {
  std::string text = "<html><body>";
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    const std::string part = kParts[byte % (sizeof kParts / sizeof kParts[0])];
    text += part;
    if (part.size() > 1 && part[0] == '<' && part[1] == 't') {
      for (int count = (byte >> 4) % 3; count > 0 && i + 1 < size; --count) {
        const std::uint8_t attribute = data[++i];
        text += kAttributes[attribute % 10];
        text += kValues[(attribute >> 4) % 16];
      }
      text += '>';
    }
  }
  return text + "</body></html>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size < 2 || size > 4096) {
    return 0;
  }
  const std::string text = Markup(data + 2, size - 2);
  fuzz::PagedInput input(fuzz::PagedKind::kHtml, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                         fuzz::PageWidthOf(data[1]), fuzz::PageHeightOf(data[0]), fuzz::FontSizeOf(data[1]));
  if (!input.IsReady()) {
    return 0;
  }
  Paginator& paginator = input.GetPaginator();
  fuzz::WalkPages(paginator);
  for (std::uint32_t turned = 0; turned < fuzz::kMaxPages; ++turned) {
    const PageSlot* slot = paginator.LayOutCurrentPage();
    fuzz::Check(slot != nullptr);
    fuzz::Check(CellsLieInsideTheirTables(slot->flow));
    if (!paginator.CanMove(2) || !paginator.Move(paginator.GetPageStartPosition(), 2)) {
      break;
    }
  }
  return 0;
}
