#pragma once

// The rows of the reading history the other way round: the history keeps
// its entries oldest first, and its page shows the newest on top. Every
// other question goes to the history unchanged.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "database/rows/TableSource.h"
#include "pages/history/ReadingHistory.h"

namespace nubrio {

class NewestFirstRows final : public TableSource {
 public:
  explicit NewestFirstRows(RefPtr<ReadingHistory> history) : m_history(std::move(history)) {}

  [[nodiscard]] ReadingHistory& GetHistory() const { return *m_history; }

  [[nodiscard]] RowPosition Previous(const RowPosition& position) override;
  [[nodiscard]] RowPosition Next(const RowPosition& position) override;
  void GetText(const RowPosition& position, StringSlice& text) override { m_history->GetText(position, text); }
  void GetFormatted(const RowPosition& position, StringSlice& text) override {
    m_history->GetFormatted(position, text);
  }
  [[nodiscard]] std::uint32_t GetIcon(const RowPosition& position) override { return m_history->GetIcon(position); }
  void GetShortId(const RowPosition& position, StringSlice& text) override { m_history->GetShortId(position, text); }
  [[nodiscard]] bool GetTableName(StringSlice& name, bool next) override { return m_history->GetTableName(name, next); }
  [[nodiscard]] std::uint32_t Ordinal(const RowPosition& position) override;
  [[nodiscard]] RowPosition FromOrdinal(std::uint32_t ordinal) override;
  [[nodiscard]] std::uint32_t Count() override { return m_history->Count(); }
  [[nodiscard]] std::uint32_t IndexOf(const RowPosition& position) override;

 private:
  ~NewestFirstRows() override = default;

  RefPtr<ReadingHistory> m_history;
};

}  // namespace nubrio
