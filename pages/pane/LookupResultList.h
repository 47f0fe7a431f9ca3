#pragma once

// The results of a look-up as the two-pane window's list shows them: one
// item per dictionary entry found, with the line shown, a second text, the
// entry's two languages, a weight and the link that opens the entry. Items
// keep the order they were added in unless Sort has ordered them by
// weight (heaviest first, equal weights in their order).

#include <cstdint>
#include <vector>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "database/rows/TableSource.h"
#include "layout/style/LinkTarget.h"

namespace nubrio {

struct LookupResult {
  StringSlice firstText;
  StringSlice secondText;
  std::uint16_t firstLanguage = 0;
  std::uint16_t secondLanguage = 0;
  std::uint32_t weight = 0;
  RefPtr<LinkTarget> link;
};

class LookupResultList final : public TableSource {
 public:
  // Row flags (GetFlags): the first byte marks a row that opens an entry
  // in a dictionary of an alphabetic language, the last a row that opens
  // nothing and cannot be selected.
  static constexpr std::uint8_t kLinkFlag = 1;
  static constexpr std::uint8_t kNoLinkFlag = 1;

  LookupResultList() = default;

  // The new item's index; -1 when memory fails. The texts are copied and
  // the link shared.
  [[nodiscard]] std::int32_t AddItem(const LookupResult& item);
  [[nodiscard]] std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_items.size()); }
  // The item shown at a position: past-last (kAtEnd) for a position at or
  // beyond the count, the order map applied.
  [[nodiscard]] std::uint32_t MapPosition(const RowPosition& position) const;
  // Null for a mark or a position beyond the items.
  [[nodiscard]] const LookupResult* ItemAt(const RowPosition& position) const;
  void Sort();
  [[nodiscard]] TableItemRecord GetFlags(const RowPosition& position) const;
  // Every language maps to 0 here, so every pair is 0.
  [[nodiscard]] std::uint32_t GetLanguagePair(const RowPosition& /*position*/) const { return 0; }
  [[nodiscard]] StringSlice GetSecondText(const RowPosition& position) const;
  // The link with a reference of its own; null when the item has none.
  [[nodiscard]] RefPtr<LinkTarget> GetLink(const RowPosition& position) const;

  // Table source.
  [[nodiscard]] RowPosition Previous(const RowPosition& position) override;
  [[nodiscard]] RowPosition Next(const RowPosition& position) override;
  void GetText(const RowPosition& position, StringSlice& text) override;
  void GetFormatted(const RowPosition& position, StringSlice& text) override { GetText(position, text); }
  void GetItemRecord(const RowPosition& position, TableItemRecord& item) override { item = GetFlags(position); }
  [[nodiscard]] std::uint32_t GetIcon(const RowPosition& /*position*/) override { return kNoIcon; }
  void GetShortId(const RowPosition& /*position*/, StringSlice& text) override { text.Clear(); }
  [[nodiscard]] std::uint32_t Ordinal(const RowPosition& position) override;
  [[nodiscard]] RowPosition FromOrdinal(std::uint32_t ordinal) override;
  [[nodiscard]] std::uint32_t Count() override { return GetCount(); }
  [[nodiscard]] std::uint32_t IndexOf(const RowPosition& position) override;

 private:
  ~LookupResultList() override = default;

  std::vector<LookupResult> m_items;
  // Item index per shown position; empty until sorted.
  std::vector<std::uint32_t> m_order;
};

}  // namespace nubrio
