#pragma once

// The pages a paginator knows: the home page (where the body starts) and up
// to eight more records, found by start or by the link to the page each was
// turned to from, stored over the least recently found. A page has one page
// before and one after it, so a new link drops older links that disagree.

#include <cstdint>

#include "layout/flow/PageRecord.h"

namespace nubrio {

class PageList {
 public:
  static constexpr std::uint32_t kCapacity = 8;

  PageList() = default;
  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;

  // The home page; its states are those of the body's start once found.
  [[nodiscard]] bool HasHome() const { return m_homeValid; }
  [[nodiscard]] PageRecord& Home() { return m_home; }
  [[nodiscard]] const PageRecord& Home() const { return m_home; }
  [[nodiscard]] std::uint32_t HomeStart() const { return m_homeValid ? m_home.start : kNoPage; }
  void SetHomeFound() { m_homeValid = true; }
  // No home page and no records.
  void Clear();

  [[nodiscard]] PageRecord* FindByStart(std::uint32_t start);
  // The page a link gives for steps (+-1, +-2 one page, +-3 three pages)
  // from the page at position; at or before the home page going back, the
  // home page. Stamps what it finds.
  [[nodiscard]] PageRecord* Find(std::uint32_t position, std::int32_t steps);
  // Takes the record's contents into the list (the home page only learns
  // its link): over the record of the same start or the same link, else a
  // free entry, else the least recently found that does not start at
  // current. displaced: the start the entry held before, if not the record's
  // (a free entry holds 0), else kNoPage. Null when no entry could be had.
  [[nodiscard]] PageRecord* Store(PageRecord& record, std::uint32_t current, std::uint32_t& displaced);
  // The known page start nearest at or before position (the home page at
  // the least).
  [[nodiscard]] const PageRecord* NearestStartBefore(std::uint32_t position) const;
  // The last listed record (the home page aside) that holds the position;
  // with numbered, only those that know their number.
  [[nodiscard]] const PageRecord* LastListedHolding(std::uint32_t position, bool numbered) const;
  void Stamp(PageRecord& record) { record.stamp = m_useCounter++; }
  // Every listed record with an estimated number that starts from start up
  // to end (the page numbered number, counted from the first) takes that
  // number; true when one did.
  bool NumberPagesIn(std::uint32_t start, std::uint32_t end, std::uint32_t number);

  // Forgets the two records least recently found other than keep's.
  void DropOldestTwo(std::uint32_t keep);
  // Keeps only the records starting at a or b (the home page stays);
  // true when any was dropped.
  [[nodiscard]] bool KeepOnly(std::uint32_t a, std::uint32_t b);
  // Keeps only the record starting at start (and the home page), with its
  // end and link forgotten, as the home page's are: pages end elsewhere now.
  void KeepOnlyUnended(std::uint32_t start);

 private:
  void DropConflictingLinks(const PageRecord& record);
  void ClearList();

  PageRecord m_home;
  bool m_homeValid = false;
  PageRecord m_list[kCapacity];
  std::uint32_t m_listCount = 0;
  std::uint32_t m_useCounter = 0;
};

}  // namespace nubrio
