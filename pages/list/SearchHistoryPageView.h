#pragma once

// The search history page: the reading history's entries, newest first; a
// row opens its entry at its place in its book, and action 104 empties the
// history.

#include <cstdint>

#include "pages/list/ListPageView.h"

namespace nubrio {

class ReadingHistory;

class SearchHistoryPageView final : public ListPageView {
 public:
  static constexpr std::uint32_t kTitleString = 5150;
  static constexpr std::uint32_t kClearAction = 104;

  SearchHistoryPageView(ShownDocument& owner, PageWindow* window, DrawingSurface* surface);

  // Goes to the row's entry; nothing when its place cannot be found.
  void OpenEntry(const RowPosition& row);

  void UpdateTitle() override;
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override;

 private:
  void OnItemActivated(const RowPosition& row) override { OpenEntry(row); }
  [[nodiscard]] ReadingHistory* History() const;
};

}  // namespace nubrio
