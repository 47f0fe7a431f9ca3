#pragma once

// The list of a SELECT control: the options (or the rows of a query of the
// document) drawn and scrolled by an item list, and the chosen row. In a
// list box it stands in the page; in a combo it is shown in a drop-down
// popup while open. Its text form is "N", the chosen index, ";" and that
// option's value, or, over a query, "I", the index, ";" and the query.

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/RefCounted.h"
#include "core/containers/RowPosition.h"
#include "core/system/LifetimeGuard.h"
#include "gui/controls/ItemListListener.h"
#include "gui/view/ContainerView.h"
#include "layout/forms/FormControl.h"

namespace nubrio {

class Document;
class DropDownPopup;
class ItemListControl;
class QueryResult;
class ScriptHeap;
class TableSource;
class Theme;
class TimerList;

class SelectListPart final : public FormControl, private ItemListListener {
 public:
  // The selection's marks: before the first row, and no row.
  static constexpr std::uint32_t kBeforeFirst = 0xFFFFFFFE;
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFF;
  static constexpr std::uint32_t kDefaultRows = 10;
  static constexpr std::int32_t kDefaultWidth = 12;
  // The item list's display modes: in the page, and in the drop-down.
  static constexpr std::uint32_t kInPlaceMode = 1;
  static constexpr std::uint32_t kDropDownMode = 2;
  // A page has at most this many options in one list.
  static constexpr std::uint32_t kMaxOptions = 0x100000;

  SelectListPart(const Theme* theme, TimerList* timers);

  void SetVisibleRows(std::uint32_t rows) {
    m_visibleRows = rows;
    m_measured = false;
  }
  void SetWidthChars(std::int32_t characters) {
    m_widthChars = characters;
    m_measured = false;
  }
  [[nodiscard]] bool AddOption(std::u16string_view label, std::u16string_view value);
  // Over a query, or at or past the end, nothing changes.
  void SelectIndex(std::uint32_t index, bool exclusive);
  [[nodiscard]] std::uint32_t GetSelectedIndex() const { return m_selected; }
  [[nodiscard]] std::uint32_t CountOptions() const { return static_cast<std::uint32_t>(m_options.size()); }
  [[nodiscard]] bool IsOptionSelected(std::uint32_t index) const {
    return index < m_options.size() && m_options[index].selected;
  }
  // The chosen row's text as the rows show it; false without one.
  [[nodiscard]] bool GetSelectedLabel(std::u16string& out);

  // The document whose tables a query reads (held counted).
  void SetDocument(Document* document);
  // Runs the query on the document; its rows become the list's. On an
  // error the list is left with no rows and the error is returned.
  [[nodiscard]] ScriptErrorCode SetQuery(std::u16string_view text);
  void ClearQuery();
  [[nodiscard]] bool IsQueryMode() const { return m_queryMode; }
  [[nodiscard]] const std::u16string& GetQuery() const { return m_query; }
  // A record set standing on the chosen row of the query.
  [[nodiscard]] ScriptErrorCode GetRecordSet(ScriptHeap& heap, ScriptValue& value);

  // The drop-down: below (its top-left corner), else above (its
  // bottom-left corner), else from the window's top; width 0 takes the
  // list's measured width.
  [[nodiscard]] bool OpenDropDown(const Point& below, const Point& above, View* anchor, std::int32_t width,
                                  bool takeFocus);
  bool CloseDropDown();
  [[nodiscard]] bool IsDropDownOpen() const;
  [[nodiscard]] const Rect& GetListRect() const { return m_listRect; }
  [[nodiscard]] ItemListControl* GetItemList() const { return m_itemList; }
  // The popup ended on its own (a tap outside, another popup): the list
  // is hidden again.
  void OnDropDownGone();

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  [[nodiscard]] bool MeasureControl(Size& size, std::int32_t& baseline) override;
  void SetFont(std::int8_t size, std::uint8_t face) override;
  void PlaceAt(const Rect& rect) override;
  void ShowOnPage(bool shown) override;
  [[nodiscard]] bool IsInteractive() override { return true; }
  [[nodiscard]] View* GetView() override { return &m_view; }
  [[nodiscard]] bool IsSuccessful() override { return true; }
  [[nodiscard]] bool GetSubmitValue(std::u16string& out) override;
  [[nodiscard]] bool HasSendableValue() override { return false; }
  bool SetValueText(std::u16string_view text) override;
  [[nodiscard]] bool GetValueText(std::u16string& out) override;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  struct Option {
    bool selected = false;
    std::u16string value;
    std::u16string label;
  };
  class OptionSource;

  // The part's view: the item list is its only child.
  class PartView final : public ContainerView {
   public:
    explicit PartView(SelectListPart& part) : m_part(part) {}
    [[nodiscard]] bool HasVisibility() override { return true; }
    bool SetVisible(bool visible) override;
    [[nodiscard]] bool IsVisible() override;
    void OnBroadcast(std::uint32_t code) override;
    // The item list had the key first: it bubbled up from there.
    bool HandleKey(const KeyEvent& /*key*/) override { return false; }
    void Draw(const Rect* dirty) override;
    void OnFocusChanged(bool gained) override;
    void SetActive(bool active, std::uint32_t argument) override;
    Rect& Arrange(Rect& out, const Rect& available) override;
    [[nodiscard]] bool Intersects(const Rect& rect) override;
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }

   private:
    SelectListPart& m_part;
  };

  ~SelectListPart() override;

  // ItemListListener
  void OnItemActivated(const RowPosition& row) override;
  std::int32_t OnListCommand(std::int32_t code) override;
  bool TranslateKey(const KeyEvent& key, std::int32_t& code) override;

  [[nodiscard]] bool HasRow() const { return m_selected < kBeforeFirst; }
  [[nodiscard]] bool MeasureList(Size& size);
  void PlaceList(const Rect& rect);
  void ShowSelectedRow();
  // Takes row as the selection and tells the control.
  void Choose(const RowPosition& row);
  [[nodiscard]] bool StepSelection(bool forward);

  PartView m_view;
  const Theme* m_theme;
  TimerList* m_timers;
  ItemListControl* m_itemList = nullptr;
  RefPtr<OptionSource> m_optionSource;
  std::vector<Option> m_options;
  std::uint32_t m_selected = kBeforeFirst;
  bool m_queryMode = false;
  std::u16string m_query;
  RefPtr<QueryResult> m_result;
  RefPtr<Document> m_document;
  std::uint32_t m_visibleRows = 0;
  std::int32_t m_widthChars = 0;
  Size m_size;
  std::int32_t m_lineHeight = 0;
  bool m_measured = false;
  Rect m_listRect;
  DropDownPopup* m_popup = nullptr;
  LifetimeGuard m_popupGuard;
  // Where the view returns when the drop-down closes.
  ContainerView* m_home = nullptr;
};

}  // namespace nubrio
