#pragma once

// Counts a text's pages from the first, a few pages a step, between the
// messages of the window that shows it: once a page shown was gone to, its
// number is only an estimate until the count reaches it. The pages are laid
// out as turning forward from the first page lays them out, into a slot of
// the counter's own; each listed page with an estimated number that the
// count passes takes the number of the counted page that holds its start,
// and the page count is known once the last page is laid out (the page
// builder's site hears of it as of any last page).

#include <cstdint>

#include "layout/flow/PageRecord.h"
#include "layout/flow/PageSlot.h"

namespace nubrio {

class PageBuilder;
class PageList;

class PageCounter {
 public:
  enum class Progress : std::uint8_t { kGoing, kDone, kFailed };

  [[nodiscard]] bool IsRunning() const { return m_running; }
  // From the first page (home); false when memory runs out.
  [[nodiscard]] bool Start(const PageRecord& home);
  void Stop();
  // Lays out up to pageCount more pages: done once the last one is laid
  // out, failed when a page cannot be. renumbered is set when a listed page
  // took its number.
  [[nodiscard]] Progress Step(PageBuilder& builder, PageList& pages, std::uint32_t pageCount, bool& renumbered);

 private:
  PageRecord m_next;
  PageSlot m_slot;
  bool m_running = false;
};

}  // namespace nubrio
