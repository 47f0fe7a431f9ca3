#pragma once

// The word list page (content kind 4) and the search history page (kind 5)
// as the document view makes them: each keeps its rows' record set, the
// selection and flags of its first refresh, its message, its title (the
// record set's name until the page names itself) and, for a word list,
// the word waiting to be added. The pages' own lists, keys and commands
// come with the list pages; until then the page paints its title and
// message, and keeps what it was asked so that the dispatcher's callers can
// be seen reaching it.

#include <cstdint>
#include <optional>

#include "core/containers/RefCounted.h"
#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "database/rows/TableSource.h"
#include "gui/view/View.h"
#include "pages/list/WordListEntry.h"
#include "reader/view/SpecialContent.h"

namespace nubrio {

class DrawingSurface;

class ListPageStandIn final : public SpecialContent, public View {
 public:
  ListPageStandIn(ContentKind kind, RefPtr<TableSource> records, DrawingSurface* surface);

  // The first refresh's selected row and flags.
  void Configure(std::int32_t selection, std::uint32_t flags) {
    m_selection = selection;
    m_flags = flags;
  }
  void SetMessage(std::uint32_t id, const StringSlice& text) {
    m_messageId = id;
    m_message = text;
  }
  void SetPendingEntry(const WordListEntry& entry) { m_pending = entry; }
  void SetTitle(const StringSlice& title) { m_title = title; }

  [[nodiscard]] TableSource* GetRecords() const { return m_records.Get(); }
  [[nodiscard]] std::int32_t GetSelection() const { return m_selection; }
  [[nodiscard]] std::uint32_t GetFlags() const { return m_flags; }
  [[nodiscard]] std::uint32_t GetMessageId() const { return m_messageId; }
  [[nodiscard]] const StringSlice& GetTitle() const { return m_title; }
  [[nodiscard]] const std::optional<WordListEntry>& GetPendingEntry() const { return m_pending; }
  // Whether the record set names its table.
  [[nodiscard]] bool HasRecordSetName();

  // SpecialContent.
  [[nodiscard]] ContentKind GetKind() const override { return m_kind; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override { return -1; }
  // The list's place comes with its own page: nothing is kept yet.
  [[nodiscard]] bool RestoreState(std::int32_t /*position*/, std::uint32_t /*flags*/, ByteStream& /*stream*/) override {
    return true;
  }
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& /*stream*/) override {
    position = -1;
    flags = 0;
    return true;
  }
  [[nodiscard]] View& GetView() override { return *this; }

  // The view part.
  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }

 private:
  ContentKind m_kind;
  RefPtr<TableSource> m_records;
  DrawingSurface* m_surface;
  Rect m_rect;
  std::int32_t m_selection = -1;
  std::uint32_t m_flags = 0;
  std::uint32_t m_messageId = 0;
  StringSlice m_message;
  StringSlice m_title;
  std::optional<WordListEntry> m_pending;
};

}  // namespace nubrio
