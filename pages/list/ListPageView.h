#pragma once

// The common page of the word lists (content kind 4) and of the search
// history (kind 5): a title on top, the rows of a table source in the
// toolkit's item list in the middle and a message line at the bottom. The
// page keeps its list's place in a saved place ("LIST" and the list's
// state), passes the list's commands on and refuses the reader actions
// that make no sense over a list. The two pages add what their rows do.

#include <cstdint>
#include <memory>
#include <string>

#include "core/containers/RefCounted.h"
#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "database/rows/TableSource.h"
#include "gui/controls/ItemListListener.h"
#include "gui/surface/FontDescriptor.h"
#include "gui/view/ContainerView.h"
#include "library/host/SpecialContent.h"
#include "pages/wordsearch/TextRunBox.h"

namespace nubrio {

class ShownDocument;
class DrawingSurface;
class ItemListControl;
class PageWindow;

class ListPageView : public SpecialContent, public ContainerView, protected ItemListListener {
 public:
  // "LIST" as its bytes read.
  static constexpr std::uint32_t kStateCode = 0x5453494C;
  static constexpr std::uint32_t kTipMilliseconds = 1500;

  ListPageView(ContentKind kind, ShownDocument& owner, PageWindow* window, DrawingSurface* surface);
  ~ListPageView() override;

  // The rows, and the selection and flags of the first refresh.
  void Configure(RefPtr<TableSource> records, std::int32_t selection, std::uint32_t flags);
  // The message from the string table (0: none).
  void SetMessage(std::uint32_t id);
  void SetMessageText(const StringSlice& text);
  void SetTitle(const StringSlice& title) { m_title = title; }
  // Names the page from its rows; the base only keeps what it was given.
  virtual void UpdateTitle() {}
  // Brings the row into view and selects it (a mark selects nothing).
  void SelectRow(const RowPosition& row);
  // The selected row: the list's own selection once it has laid rows out,
  // else the row last asked for; a mark when none.
  [[nodiscard]] RowPosition GetSelectedRow() const;
  // Lays the page out again and repaints it.
  void RefreshPage();
  // Tells the view that what the page shows moved (its place is part of
  // the reading state); sent at the next paint once pending.
  void NotifyChanged();
  [[nodiscard]] bool IsNoticePending() const { return m_noticePending; }
  [[nodiscard]] bool HasRecordSetName();

  [[nodiscard]] TableSource* GetRecords() const { return m_records.Get(); }
  [[nodiscard]] const StringSlice& GetTitle() const { return m_title; }
  [[nodiscard]] const StringSlice& GetMessage() const { return m_message; }
  [[nodiscard]] std::uint32_t GetMessageId() const { return m_messageId; }
  [[nodiscard]] std::uint32_t GetFlags() const { return m_flags; }
  [[nodiscard]] ItemListControl* GetList() const { return m_list.get(); }
  // The text of the last tip shown, for the tests and the tools.
  [[nodiscard]] const StringSlice& GetLastTip() const { return m_lastTip; }
  // "page kind=K title="T" message="M"", then "row I "TEXT"" for every row
  // in the order shown.
  [[nodiscard]] std::string DescribePage();

  // Special content.
  [[nodiscard]] ContentKind GetKind() const override { return m_kind; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override { return -1; }
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  void Refresh() override { RefreshPage(); }
  [[nodiscard]] View& GetView() override { return *this; }
  void Paint(const Rect* dirty) override { Draw(dirty); }

  // The view part.
  void SetActive(bool active, std::uint32_t argument) override;
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool HandleKey(const KeyEvent& key) override;
  void Draw(const Rect* dirty) override;
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
  [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override;
  void OnFocusChanged(bool gained) override;
  Rect& Arrange(Rect& out, const Rect& available) override;

 protected:
  // A tip over the page for the time given.
  void ShowTip(std::uint32_t stringId, std::uint32_t milliseconds);
  [[nodiscard]] ShownDocument& Owner() const { return m_owner; }
  [[nodiscard]] PageWindow* Window() const { return m_window; }

 private:
  // The list and both panes take the reader's font (size and face slot).
  void ApplyFont();
  void Layout();
  // Lays a pane's text out in the page's width at most a third of its
  // height high; its height (0 without text).
  std::int32_t LayoutPane(TextRunBox& pane, const StringSlice& text, std::int32_t top, bool atBottom);
  void FillMargins(DrawingSurface& surface);

  ContentKind m_kind;
  ShownDocument& m_owner;
  PageWindow* m_window;
  DrawingSurface* m_surface;
  RefPtr<TableSource> m_records;
  std::unique_ptr<ItemListControl> m_list;
  StringSlice m_title;
  StringSlice m_message;
  std::uint32_t m_messageId = 0;
  StringSlice m_lastTip;
  TextRunBox m_titlePane;
  TextRunBox m_messagePane;
  // The reader's font; the margins of the panes are half its size.
  FontDescriptor m_font{16, 0, 0};
  Rect m_rect;
  Rect m_listRect;
  std::uint32_t m_flags = 0;
  bool m_active = false;
  bool m_noticePending = false;
  // The row asked for before the list laid its rows out.
  RowPosition m_wanted = RowPosition::AtEnd();
};

}  // namespace nubrio
