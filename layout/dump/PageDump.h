#pragma once

// Pages as text, the form the paginate command prints and the golden tests
// compare:
//   page N start S end E lines L
// and with lines, under each page, one line a line record:
//   line y=Y h=H base=B free=F gaps=G "TEXT"
// TEXT holds the runs, a space for each space item and "-" for each
// hyphen marker; Y is counted from the page's top.

#include <cstdint>
#include <ostream>

namespace nubrio {

class PageSlot;
class Paginator;

void WritePage(const Paginator& paginator, const PageSlot& slot, bool lines, std::ostream& out);

// The page's tables, each as
//   table x=X y=Y w=W h=H cols=W0,W1,... [window=X,Y,W,H max=MX,MY]
// then its cells in grid order,
//   cell R,C x=X y=Y w=W h=H "TEXT"
// in page coordinates, rows counted from the page's part of the table.
void WriteTables(const Paginator& paginator, const PageSlot& slot, std::ostream& out);

// Lays the document out from page 1, turning forward to the last page and,
// with back, back again to page 1, writing every page shown. At most
// maxPages pages are turned to each way. False when a page cannot be laid
// out.
bool DumpPagination(Paginator& paginator, bool lines, bool back, std::uint32_t maxPages, std::ostream& out,
                    bool tables = false);

}  // namespace nubrio
