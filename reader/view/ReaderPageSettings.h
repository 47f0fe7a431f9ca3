#pragma once

// ReaderPageSettings: what a book's page view consults of the reader's
// theme and settings, read afresh at each question.

#include <cstdint>

#include "layout/view/PageViewOwner.h"

namespace nubrio {

class ViewSurroundings;

class ReaderPageSettings final : public PageViewSettings {
 public:
  explicit ReaderPageSettings(const ViewSurroundings& view) : m_view(view) {}
  ReaderPageSettings(const ReaderPageSettings&) = delete;
  ReaderPageSettings& operator=(const ReaderPageSettings&) = delete;

  [[nodiscard]] std::int32_t GetMetric(std::uint32_t id) override;
  [[nodiscard]] std::uint32_t GetLayoutValue() override;
  // No reader setting forbids selecting by pen, so a tap on the page is
  // always a gesture of its own.
  [[nodiscard]] bool PenSelectionAllowed() override { return true; }

 private:
  const ViewSurroundings& m_view;
};

}  // namespace nubrio
