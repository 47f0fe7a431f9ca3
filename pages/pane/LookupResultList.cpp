/*
 * Keeps lookup results and serves them to a list as rows. Items stay in m_items in the order they
 * were added, and Sort only fills m_order, which maps a row to its item; while m_order is empty,
 * row and item number are the same. The readers of an item's contents go through ItemAt and so
 * follow the sorted order, whereas stepping and numbering work on row numbers alone.
 */
#include "pages/pane/LookupResultList.h"

#include <algorithm>
#include <new>

namespace nubrio {

namespace {

// The primary languages written without an alphabet (Chinese, Japanese,
// Korean), whose rows are not marked.
bool IsIdeographicLanguage(std::uint16_t language) {
  // The low ten bits hold the primary language, so every regional variant is covered: 0x0411 gives
  // 17 and 0x0804 gives 4.
  const std::uint32_t primary = language & 0x3FFu;
  return primary == 4 || primary == 17 || primary == 18;
}

bool CopyText(const StringSlice& from, StringSlice& to) {
  to.Clear();
  return to.AppendChars(from.View());
}

}  // namespace

// Both texts are copied before the list is touched, so a failed copy leaves it unchanged. The
// number returned is the item's place in m_items, not its row.
std::int32_t LookupResultList::AddItem(const LookupResult& item) {
  LookupResult copy;
  if (!CopyText(item.firstText, copy.firstText) || !CopyText(item.secondText, copy.secondText)) {
    return -1;
  }
  copy.firstLanguage = item.firstLanguage;
  copy.secondLanguage = item.secondLanguage;
  copy.weight = item.weight;
  copy.link = item.link;
  try {
    m_items.push_back(std::move(copy));
    // Once sorted, the map must grow with the items. The new item becomes the last row whatever
    // its weight, until Sort runs again.
    if (!m_order.empty()) {
      m_order.push_back(static_cast<std::uint32_t>(m_items.size() - 1));
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<std::int32_t>(m_items.size() - 1);
}

std::uint32_t LookupResultList::MapPosition(const RowPosition& position) const {
  if (!position.IsRow() || position.index >= m_items.size()) {
    return RowPosition::kAtEnd;
  }
  return m_order.empty() ? position.index : m_order[position.index];
}

const LookupResult* LookupResultList::ItemAt(const RowPosition& position) const {
  const std::uint32_t index = MapPosition(position);
  return index < m_items.size() ? &m_items[index] : nullptr;
}

// Heaviest first: weights 5, 9, 5 give the order 1, 0, 2. Items are not moved, so numbers returned
// by AddItem stay valid.
void LookupResultList::Sort() {
  std::vector<std::uint32_t> order(m_items.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  // A stable sort keeps items of equal weight in the order they came.
  std::stable_sort(order.begin(), order.end(),
                   [this](std::uint32_t a, std::uint32_t b) { return m_items[a].weight > m_items[b].weight; });
  m_order = std::move(order);
}

TableItemRecord LookupResultList::GetFlags(const RowPosition& position) const {
  TableItemRecord record;
  const LookupResult* item = ItemAt(position);
  if (item == nullptr) {
    return record;
  }
  // An item with a link in one of the ideographic languages gets neither flag.
  if (!item->link) {
    record.bytes[3] = kNoLinkFlag;
  } else if (!IsIdeographicLanguage(item->firstLanguage)) {
    record.bytes[0] = kLinkFlag;
  }
  return record;
}

StringSlice LookupResultList::GetSecondText(const RowPosition& position) const {
  const LookupResult* item = ItemAt(position);
  return item != nullptr ? item->secondText : StringSlice();
}

RefPtr<LinkTarget> LookupResultList::GetLink(const RowPosition& position) const {
  const LookupResult* item = ItemAt(position);
  return item != nullptr ? item->link : RefPtr<LinkTarget>();
}

RowPosition LookupResultList::Previous(const RowPosition& position) {
  const auto count = static_cast<std::uint32_t>(m_items.size());
  if (count == 0 || position.beforeStart != 0 || (position.IsRow() && position.index == 0)) {
    return RowPosition::BeforeStart();
  }
  // From the end mark, or a row past the last item, the step back lands on the last row.
  if (position.atEnd != 0 || position.index >= count) {
    return RowPosition::At(count - 1);
  }
  return RowPosition::At(position.index - 1);
}

RowPosition LookupResultList::Next(const RowPosition& position) {
  const auto count = static_cast<std::uint32_t>(m_items.size());
  if (count == 0 || position.atEnd != 0) {
    return RowPosition::AtEnd();
  }
  if (position.beforeStart != 0) {
    return RowPosition::At(0);
  }
  return position.index + 1 >= count ? RowPosition::AtEnd() : RowPosition::At(position.index + 1);
}

void LookupResultList::GetText(const RowPosition& position, StringSlice& text) {
  const LookupResult* item = ItemAt(position);
  text = item != nullptr ? item->firstText : StringSlice();
}

// Rows count from 1, because FromOrdinal reads 0 as the place before the start. With three items,
// row 2 gives 3, and ordinal 4 gives the end mark.
std::uint32_t LookupResultList::Ordinal(const RowPosition& position) {
  if (!position.IsRow()) {
    return position.Get();
  }
  return position.index < m_items.size() ? position.index + 1 : RowPosition::kAtEnd;
}

RowPosition LookupResultList::FromOrdinal(std::uint32_t ordinal) {
  if (ordinal == 0) {
    return RowPosition::BeforeStart();
  }
  return ordinal <= m_items.size() ? RowPosition::At(ordinal - 1) : RowPosition::AtEnd();
}

// Answers with the row number, not the item number behind m_order.
std::uint32_t LookupResultList::IndexOf(const RowPosition& position) {
  return position.IsRow() && position.index < m_items.size() ? position.index : kUnknown;
}

}  // namespace nubrio
