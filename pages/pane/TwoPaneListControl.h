#pragma once

// The look-up result list between the two texts of a two-pane window: the
// rows of a LookupResultList shown by the toolkit's item list, the link of
// an activated row handed to the window's owner, and the whole list saved
// with the window (count, rows, top row, selected row) so that a result
// shown before can be shown again from the navigation history.

#include <cstdint>
#include <memory>

#include "core/containers/RefCounted.h"
#include "core/stream/ByteStream.h"
#include "gui/controls/ItemListListener.h"
#include "layout/style/LinkTarget.h"
#include "pages/pane/LookupResultList.h"
#include "pages/pane/TwoPaneList.h"

namespace nubrio {

class DrawingSurface;
class ItemListControl;
class Theme;
class TimerList;

class TwoPaneListControl final : public TwoPaneList, private ItemListListener {
 public:
  // A list longer than this is not restored past it.
  static constexpr std::uint32_t kMaxRestoredItems = 65536;

  // Without a theme nothing is shown (the list is still kept and saved).
  TwoPaneListControl(const Theme* theme, TimerList* timers, DrawingSurface* surface);
  ~TwoPaneListControl() override;

  void SetSource(RefPtr<LookupResultList> list);
  [[nodiscard]] LookupResultList* GetSource() const { return m_list.Get(); }
  // -1: none. The selection is applied at the next paint.
  void SetTopIndex(std::int32_t index) { m_topIndex = index; }
  void SetSelectedIndex(std::int32_t index);
  [[nodiscard]] std::int32_t GetTopIndex() const;
  [[nodiscard]] std::int32_t GetSelectedIndex() const;

  // Two-pane list.
  void SetDisplayMode(std::uint32_t mode) override;
  [[nodiscard]] Size Measure(std::int32_t width) override;
  void SetBounds(const Rect& rect) override;
  void Paint(DrawingSurface& surface) override;
  [[nodiscard]] bool HandleKey(const KeyEvent& key) override;
  [[nodiscard]] bool SaveState(ByteStream& stream) override;
  [[nodiscard]] bool RestoreState(ByteStream& stream) override;
  void SetOwner(TwoPaneListOwner* owner) override { m_owner = owner; }
  void AttachTo(ContainerView* parent) override;
  void SetFont(std::int8_t size, std::uint8_t face) override;

 private:
  void OnItemActivated(const RowPosition& row) override;
  [[nodiscard]] bool SaveItem(ByteStream& stream, const LookupResult& item) const;
  // One item record; false when its head cannot be read.
  [[nodiscard]] bool RestoreItem(ByteStream& stream, LookupResultList& list) const;

  std::unique_ptr<ItemListControl> m_itemList;
  DrawingSurface* m_surface;
  RefPtr<LookupResultList> m_list;
  TwoPaneListOwner* m_owner = nullptr;
  std::int32_t m_topIndex = -1;
  std::int32_t m_selectedIndex = -1;
  bool m_selectionPending = false;
  bool m_painted = false;
};

}  // namespace nubrio
