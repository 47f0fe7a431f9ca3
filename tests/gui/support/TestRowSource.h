#pragma once

// A row source of count rows, "Row 0" to "Row count-1", that a test can
// dress row by row: another text, a short text, an icon code, style bytes,
// rows that cannot be selected. Rows are numbered by their index, so a
// position is the row's index; it counts the rows it was asked for.

#include <cstdint>
#include <map>
#include <string>

#include "gui/controls/RowSource.h"

namespace nubrio::test {

class TestRowSource final : public RowSource {
 public:
  // A new source holding its first reference.
  [[nodiscard]] static TestRowSource* Make(std::uint32_t count) { return new TestRowSource(count); }

  // Another text than "Row I" (which may be empty).
  void SetText(std::uint32_t row, std::u16string text) {
    m_extras[row].text = std::move(text);
    m_extras[row].hasText = true;
  }
  void SetShortText(std::uint32_t row, std::u16string text) { m_extras[row].shortText = std::move(text); }
  void SetIcon(std::uint32_t row, std::uint32_t code) { m_extras[row].icon = code; }
  void SetSelectable(std::uint32_t row, bool selectable) { m_extras[row].record.bytes[3] = selectable ? 0 : 1; }
  // Style bits set, cleared and flipped.
  void SetStyle(std::uint32_t row, std::uint8_t set, std::uint8_t clear, std::uint8_t flip);
  // Every row without an icon of its own gets this one.
  void SetDefaultIcon(std::uint32_t code) { m_defaultIcon = code; }
  void SetRowCount(std::uint32_t count) { m_count = count; }
  // Whether Count answers the count or kUnknown.
  void SetCountKnown(bool known) { m_countKnown = known; }
  // The rows whose text was fetched, and the steps taken.
  [[nodiscard]] std::uint64_t Fetches() const { return m_fetches; }
  [[nodiscard]] std::uint64_t Steps() const { return m_steps; }
  void ResetCounts() { m_fetches = m_steps = 0; }

  [[nodiscard]] RowPosition Previous(const RowPosition& position) override;
  [[nodiscard]] RowPosition Next(const RowPosition& position) override;
  void GetFormatted(const RowPosition& position, StringSlice& text) override;
  void GetItemRecord(const RowPosition& position, TableItemRecord& item) override;
  [[nodiscard]] std::uint32_t GetIcon(const RowPosition& position) override;
  void GetShortId(const RowPosition& position, StringSlice& text) override;
  [[nodiscard]] std::uint32_t Ordinal(const RowPosition& position) override;
  [[nodiscard]] RowPosition FromOrdinal(std::uint32_t ordinal) override;
  [[nodiscard]] std::uint32_t Count() override { return m_countKnown ? m_count : kUnknown; }
  [[nodiscard]] std::uint32_t IndexOf(const RowPosition& position) override;

 private:
  struct Extras {
    std::u16string text;
    bool hasText = false;
    std::u16string shortText;
    std::uint32_t icon = kNoIcon;
    TableItemRecord record;
  };

  explicit TestRowSource(std::uint32_t count) : m_count(count) {}
  [[nodiscard]] bool IsRow(const RowPosition& position) const { return position.IsRow() && position.index < m_count; }
  [[nodiscard]] const Extras* ExtrasOf(const RowPosition& position) const;

  std::uint32_t m_count;
  bool m_countKnown = true;
  std::uint32_t m_defaultIcon = kNoIcon;
  std::map<std::uint32_t, Extras> m_extras;
  std::uint64_t m_fetches = 0;
  std::uint64_t m_steps = 0;
};

}  // namespace nubrio::test
