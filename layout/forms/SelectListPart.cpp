// The list part's options, selection, query, text form, measuring and
// drawing, and its view. The drop-down lives in SelectListDropDown.cpp.
#include "layout/forms/SelectListPart.h"

#include <algorithm>
#include <new>
#include <string>

#include "book/document/Document.h"
#include "database/query/QueryParser.h"
#include "database/query/QueryResult.h"
#include "gui/controls/ItemListControl.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/Theme.h"
#include "layout/forms/DropDownPopup.h"
#include "layout/forms/FormDrawing.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using namespace form_drawing;
using Name = ScriptNameCode;

// The id of a theme metric, not a size: the constructor asks the theme for the size under it.
constexpr std::uint32_t kListFontSize = 4;
// The item list draws its rows in this style: the position nibble puts the
// text on the line.
constexpr std::uint8_t kListFontStyle = 128;

// Colours for a list whose form was given no theme (the white, black and
// selection ids the item list reads; white for the others).
class PlainTheme final : public Theme {
 public:
  [[nodiscard]] RgbColor GetColor(std::uint32_t id) const override {
    switch (id) {
      case 38:
      case 41:
        return RgbColor{0x000000};
      case 39:
        return RgbColor{0xC56A31};
      default:
        return RgbColor{0xFFFFFF};
    }
  }
  // Without a theme the list therefore starts with font size 0, until SetFont gives another.
  [[nodiscard]] std::int32_t GetMetric(std::uint32_t /*id*/) const override { return 0; }
};

// The fallback is static, so the reference stays valid after the return and the item list can be
// built on it.
const Theme& ListTheme(const Theme* theme) {
  static const PlainTheme plain;
  return theme != nullptr ? *theme : plain;
}

// The digits are plain ASCII, so widening each character is enough.
void AppendNumber(std::u16string& out, std::uint32_t number) {
  for (char c : std::to_string(number)) {
    out += static_cast<char16_t>(c);
  }
}

// The number of a text form's index, up to the ";" (digits only, so never
// negative).
bool ParseIndex(std::u16string_view text, std::uint32_t& index) {
  // Nine digits give at most 999999999, which fits 32 bits, so the sum below cannot overflow. An
  // empty number, as in "N;", is refused.
  if (text.empty() || text.size() > 9) {
    return false;
  }
  index = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') {
      return false;
    }
    index = index * 10 + static_cast<std::uint32_t>(c - u'0');
  }
  return true;
}

}  // namespace

// The options as rows of the item list: row n is option n.
class SelectListPart::OptionSource final : public TableSource {
 public:
  // Keeps a pointer to the part's vector, not a copy, so options added later show up as rows
  // without a new source.
  explicit OptionSource(const std::vector<Option>& options) : m_options(&options) {}
  // The source is counted and may outlive the part. After this, Count gives 0, and the lookups
  // that test against it no longer reach the vector.
  void Forget() { m_options = nullptr; }

  [[nodiscard]] RowPosition Previous(const RowPosition& position) override {
    const std::uint32_t count = Count();
    if (position.atEnd != 0) {
      return count > 0 ? RowPosition::At(count - 1) : RowPosition::BeforeStart();
    }
    if (!position.IsRow() || position.index == 0) {
      return RowPosition::BeforeStart();
    }
    // An index past the end is first pulled back to the count: with 5 options, index 9 leads to
    // row 4, and index 3 to row 2.
    return RowPosition::At(std::min(position.index, count) - 1);
  }
  [[nodiscard]] RowPosition Next(const RowPosition& position) override {
    if (position.atEnd != 0) {
      return position;
    }
    // From before the start the next row is 0. With 3 options, row 2 leads to 3, which is not
    // below the count, so the end is returned.
    const std::uint32_t next = position.IsRow() ? position.index + 1 : 0;
    return next < Count() ? RowPosition::At(next) : RowPosition::AtEnd();
  }
  void GetText(const RowPosition& position, StringSlice& text) override {
    // Released first, so a position that is not an option leaves an empty text rather than the
    // previous one.
    text.Release();
    if (position.IsRow() && position.index < Count()) {
      text = StringSlice(std::u16string_view((*m_options)[position.index].label));
    }
  }
  void GetFormatted(const RowPosition& position, StringSlice& text) override { GetText(position, text); }
  [[nodiscard]] std::uint32_t GetIcon(const RowPosition& /*position*/) override { return kNoIcon; }
  void GetShortId(const RowPosition& /*position*/, StringSlice& text) override { text.Release(); }
  // Ordinals count from 1, so row 0 has ordinal 1. A position that is no row gives its raw value;
  // FromOrdinal turns ordinals outside 1 to the count into the place before the start.
  [[nodiscard]] std::uint32_t Ordinal(const RowPosition& position) override {
    return position.IsRow() ? position.index + 1 : position.Get();
  }
  [[nodiscard]] RowPosition FromOrdinal(std::uint32_t ordinal) override {
    return ordinal >= 1 && ordinal <= Count() ? RowPosition::At(ordinal - 1) : RowPosition::BeforeStart();
  }
  [[nodiscard]] std::uint32_t Count() override {
    return m_options != nullptr ? static_cast<std::uint32_t>(m_options->size()) : 0;
  }
  [[nodiscard]] std::uint32_t IndexOf(const RowPosition& position) override {
    return position.IsRow() && position.index < Count() ? position.index : kUnknown;
  }

 private:
  const std::vector<Option>* m_options;
};

SelectListPart::SelectListPart(const Theme* theme, TimerList* timers)
    : m_view(*this), m_theme(theme), m_timers(timers) {
  const Theme& look = ListTheme(theme);
  m_itemList = new (std::nothrow) ItemListControl(look, timers);
  m_optionSource.Adopt(new (std::nothrow) OptionSource(m_options));
  // Without an item list the part still exists and holds options; the methods that use the list
  // test the pointer first.
  if (m_itemList == nullptr) {
    return;
  }
  m_itemList->SetDisplayMode(kInPlaceMode);
  m_itemList->SetFont(
      FontDescriptor{static_cast<std::int8_t>(look.GetMetric(kListFontSize)), kListFontStyle, 1});
  m_itemList->SetListener(this);
  m_itemList->SetSource(m_optionSource.Get());
  (void)m_itemList->SetParent(&m_view);
}

// The order matters. The drop-down closes while the item list still exists, because OnDropDownGone
// works on it. The pointer is cleared after the delete, since the view's methods test it, and the
// source forgets the options before the vector goes.
SelectListPart::~SelectListPart() {
  (void)CloseDropDown();
  m_popupGuard.Detach();
  DetachFromForm();
  delete m_itemList;
  m_itemList = nullptr;
  if (m_optionSource) {
    m_optionSource->Forget();
  }
  m_view.Detach();
}

bool SelectListPart::AddOption(std::u16string_view label, std::u16string_view value) {
  if (m_options.size() >= kMaxOptions) {
    return false;
  }
  m_options.push_back(Option{false, std::u16string(value), std::u16string(label)});
  // A new label can change the width and the height, so the kept size no longer holds.
  m_measured = false;
  return true;
}

void SelectListPart::SelectIndex(std::uint32_t index, bool exclusive) {
  if (m_queryMode || index >= m_options.size()) {
    return;
  }
  // Without exclusive only the option's mark is set: m_selected, and with it the submitted value
  // and the text form, stays as it was.
  if (!exclusive) {
    m_options[index].selected = true;
    return;
  }
  for (std::size_t i = 0; i < m_options.size(); ++i) {
    m_options[i].selected = i == index;
  }
  m_selected = index;
  ShowSelectedRow();
}

// Scrolls to the chosen row and highlights nothing when m_selected is one of the two marks.
void SelectListPart::ShowSelectedRow() {
  if (m_itemList != nullptr && HasRow()) {
    m_itemList->ShowPosition(nullptr, RowPosition::At(m_selected), true);
  }
}

bool SelectListPart::GetSelectedLabel(std::u16string& out) {
  out.clear();
  if (!HasRow()) {
    return false;
  }
  if (!m_queryMode) {
    // HasRow only rules out the two marks. Choose stores a row's index without comparing it with
    // the options, so the range is tested here as well.
    if (m_selected >= m_options.size()) {
      return false;
    }
    out = m_options[m_selected].label;
    return true;
  }
  StringSlice text;
  m_result->GetFormatted(RowPosition::At(m_selected), text);
  out = text.View();
  return true;
}

void SelectListPart::SetDocument(Document* document) { m_document = RefPtr<Document>(document); }

// text must not be a view of m_query, because ClearQuery empties that string before it is read
// here.
ScriptErrorCode SelectListPart::SetQuery(std::u16string_view text) {
  ClearQuery();
  // Kept even if the query fails, so GetQuery and the source member still give the text that was
  // asked for. Query mode stays off in that case.
  m_query = text;
  RefPtr<QueryResult> result;
  const ScriptErrorCode error = RunQuery(text, m_document.Get(), result);
  if (IsError(error) || !result) {
    if (m_itemList != nullptr) {
      // No rows rather than the options: the list was asked for the query.
      m_itemList->SetSource(nullptr);
    }
    // A run that reports no error but brings no result still counts as a failure.
    return IsError(error) ? error : ScriptErrorCode::kSqlUnknownObject;
  }
  m_result = std::move(result);
  m_queryMode = true;
  // An index into the former rows means nothing in the new result, so the choice starts empty.
  m_selected = kNoRow;
  m_measured = false;
  if (m_itemList != nullptr) {
    m_itemList->SetSource(m_result.Get());
  }
  Refresh();
  return ScriptErrorCode::kNone;
}

void SelectListPart::ClearQuery() {
  m_query.clear();
  m_queryMode = false;
  m_result.Reset();
  m_selected = kBeforeFirst;
  m_measured = false;
  // After a failed query the list has no source at all, which also differs from the option source,
  // so the options come back here.
  if (m_itemList != nullptr && m_itemList->GetSource() != m_optionSource.Get()) {
    m_itemList->SetSource(m_optionSource.Get());
  }
}

ScriptErrorCode SelectListPart::GetRecordSet(ScriptHeap& heap, ScriptValue& value) {
  if (!m_queryMode || !m_result) {
    return ScriptErrorCode::kCannotGetValue;
  }
  // With no chosen row the record set stands before the first one.
  const RowPosition row = HasRow() ? RowPosition::At(m_selected) : RowPosition::BeforeStart();
  return m_result->CreateRecordSet(row, heap, value);
}

bool SelectListPart::GetSubmitValue(std::u16string& out) {
  // Both marks lie far above kMaxOptions, so this one comparison also covers having no selection.
  if (m_queryMode || m_selected >= m_options.size()) {
    return false;
  }
  out = m_options[m_selected].value;
  return true;
}

bool SelectListPart::GetValueText(std::u16string& out) {
  out.clear();
  if (m_queryMode) {
    out = u"I";
    // A query with no chosen row is written with index 0, as in "I0;" and the query, so it reads
    // the same as one on its first row.
    AppendNumber(out, HasRow() ? m_selected : 0);
    out += u';';
    out += m_query;
    return true;
  }
  if (m_selected >= m_options.size()) {
    return true;
  }
  // Option 2 with the value "red" becomes "N2;red".
  out = u"N";
  AppendNumber(out, m_selected);
  out += u';';
  out += m_options[m_selected].value;
  return true;
}

bool SelectListPart::SetValueText(std::u16string_view text) {
  if (text.empty()) {
    return true;
  }
  if (text[0] != u'I' && text[0] != u'N') {
    return false;
  }
  // The first semicolon ends the index, so a query may hold further ones. In "N2;red" it is at 2,
  // and the one character between is the number.
  const std::size_t semicolon = text.find(u';');
  std::uint32_t index = 0;
  if (semicolon == std::u16string_view::npos || !ParseIndex(text.substr(1, semicolon - 1), index)) {
    return false;
  }
  if (text[0] == u'I') {
    const std::u16string_view query = text.substr(semicolon + 1);
    // The same query is not run again; only the row changes.
    if (!m_queryMode || query != m_query) {
      if (IsError(SetQuery(query))) {
        return false;
      }
    }
    Choose(RowPosition::At(index));
    return true;
  }
  // The value after the semicolon is not compared with the option's. An index past the end changes
  // nothing, yet the answer is true because the text was well formed.
  SelectIndex(index, true);
  return true;
}

// Raises no event itself. OnItemActivated does so after calling it, while SetValueText restores a
// choice silently.
void SelectListPart::Choose(const RowPosition& row) {
  m_selected = row.IsRow() ? row.index : kNoRow;
  if (!m_queryMode && m_selected < m_options.size()) {
    for (std::size_t i = 0; i < m_options.size(); ++i) {
      m_options[i].selected = i == m_selected;
    }
  }
  ShowSelectedRow();
}

// The size is kept until the options, the font, the query, the rows or the width change; each of
// those clears m_measured.
bool SelectListPart::MeasureList(Size& size) {
  if (m_measured) {
    size = m_size;
    return true;
  }
  if (m_itemList == nullptr || GetSurface() == nullptr) {
    return false;
  }
  const SurfaceUpdate update(GetSurface());
  DrawingSurface* surface = update.Get();
  if (surface == nullptr) {
    return false;
  }
  // Zero rows, or a width below 1, means that nothing was set, and the defaults of 10 rows and 12
  // characters apply.
  const std::uint32_t rows = m_visibleRows == 0 ? kDefaultRows : m_visibleRows;
  const auto columns = static_cast<std::uint32_t>(m_widthChars < 1 ? kDefaultWidth : m_widthChars);
  std::int32_t rowHeight = 0;
  std::int32_t arrows = 0;
  Size content;
  // The rows of a query are not measured. content stays empty, so the box made from rows and
  // columns gives the size.
  if (!m_queryMode) {
    m_itemList->MeasureContent(content, rowHeight, arrows, surface);
  }
  Size box;
  m_itemList->MeasureRows(box, rows, columns, m_lineHeight, arrows, surface);
  if (content.width <= 0 || content.height <= 0) {
    content = box;
  } else if (m_visibleRows != 0 && m_visibleRows < m_options.size()) {
    content.height = box.height;
  }
  // One unit on each side for the frame, matching the inset in PlaceList: content of 100 by 50
  // gives 102 by 52.
  m_size = Size{content.width + 2, content.height + 2};
  m_measured = true;
  size = m_size;
  return true;
}

bool SelectListPart::MeasureControl(Size& size, std::int32_t& baseline) {
  baseline = 0;
  return MeasureList(size);
}

void SelectListPart::SetFont(std::int8_t size, std::uint8_t face) {
  // Compared before the base call, so that the test is against the font in force until now.
  if (size != FontSize() || face != FontFace()) {
    m_measured = false;
  }
  FormControl::SetFont(size, face);
  if (m_itemList != nullptr) {
    m_itemList->SetFont(FontDescriptor{size, kListFontStyle, face});
  }
}

void SelectListPart::PlaceAt(const Rect& rect) {
  FormControl::PlaceAt(rect);
  // While the drop-down is open, m_listRect belongs to the popup. OnDropDownGone takes up the page
  // placement later.
  if (!IsDropDownOpen()) {
    PlaceList(rect);
  }
}

// m_listRect includes the frame, while the item list is arranged one unit inside it so that its
// rows do not cover the border.
void SelectListPart::PlaceList(const Rect& rect) {
  m_listRect = rect;
  if (m_itemList != nullptr) {
    Rect out;
    (void)m_itemList->Arrange(out, Shrunk(rect, 1, 1));
  }
}

void SelectListPart::ShowOnPage(bool shown) {
  SetShownFlag(shown);
  (void)m_view.SetVisible(shown);
}

bool SelectListPart::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (m_itemList == nullptr) {
    return false;
  }
  // Lying outside the clip is not a failure: there is simply nothing to draw.
  if (clip != nullptr && !clip->Intersects(rect)) {
    return true;
  }
  // The rows are moved to where the page draws them now, but not while the popup holds the list.
  if (!IsDropDownOpen() && !(rect == m_listRect)) {
    PlaceList(rect);
  }
  // The background goes first and the rows last, as each would cover what was painted before it.
  Fill(surface, rect, kWhite);
  Frame(surface, rect, kBlack);
  return m_itemList->Paint(surface, clip);
}

// The drop-down closes before the choice is taken, and the guard stops the work if that ended the
// part. The event comes last, so nothing here touches the part after its handlers have run.
void SelectListPart::OnItemActivated(const RowPosition& row) {
  LifetimeGuard alive(&m_view.Lifetime());
  (void)CloseDropDown();
  if (!alive.IsAlive()) {
    return;
  }
  Choose(row);
  RaiseEvent(ControlEvent::kChange);
}

bool SelectListPart::StepSelection(bool forward) {
  RowSource* rows = m_itemList != nullptr ? m_itemList->GetSource() : nullptr;
  if (rows == nullptr) {
    return false;
  }
  // With nothing chosen, a step forward takes the first row. A step past either end yields no row,
  // so the choice stays and no event is raised.
  const RowPosition at = HasRow() ? RowPosition::At(m_selected) : RowPosition::BeforeStart();
  const RowPosition next = forward ? rows->Next(at) : rows->Previous(at);
  if (!next.IsRow()) {
    return false;
  }
  OnItemActivated(next);
  return true;
}

ScriptErrorCode SelectListPart::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  if (IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // These names are bound in both modes; whether one can be read or set in the current mode is
  // decided in GetValue and SetValue.
  switch (static_cast<Name>(name.Code())) {
    case Name::value:
    case Name::selectedIndex:
    case Name::source:
    case Name::recordset:
      return BindMember(name.Code(), reference);
    default:
      return FormControl::ResolveMember(name, reference, create);
  }
}

ScriptErrorCode SelectListPart::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  switch (static_cast<Name>(reference.code)) {
    case Name::selectedIndex: {
      if (m_queryMode) {
        return ScriptErrorCode::kCannotSetValue;
      }
      std::int32_t index = -1;
      const ScriptErrorCode error = heap.ToInteger(value, index);
      // The sign is tested before the cast, which would turn -1 into 4294967295. An unusable index
      // is ignored without an error and without an event.
      if (!IsError(error) && index >= 0 && static_cast<std::uint32_t>(index) < m_options.size()) {
        SelectIndex(static_cast<std::uint32_t>(index), true);
        RaiseEvent(ControlEvent::kSelectionSet);
      }
      return ScriptErrorCode::kNone;
    }
    case Name::source: {
      StringSlice text;
      const ScriptErrorCode error = heap.ToText(value, text);
      if (IsError(error)) {
        return error;
      }
      // Setting the query already held neither runs it again nor raises the event.
      if (StringSlice(std::u16string_view(m_query)).CompareTo(text, false) == 0) {
        return ScriptErrorCode::kNone;
      }
      const ScriptErrorCode result = SetQuery(text.View());
      // Raised even when the query failed, since the rows have changed in that case too.
      RaiseEvent(ControlEvent::kSelectionSet);
      return result;
    }
    default:
      return ScriptErrorCode::kCannotSetValue;
  }
}

ScriptErrorCode SelectListPart::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                         std::uint32_t wantedTag) {
  switch (static_cast<Name>(reference.code)) {
    case Name::value:
      if (m_queryMode) {
        return ScriptErrorCode::kCannotGetValue;
      }
      return heap.NewString(m_selected < m_options.size() ? std::u16string_view(m_options[m_selected].value)
                                                          : std::u16string_view(),
                            value);
    case Name::selectedIndex:
      if (m_queryMode) {
        return ScriptErrorCode::kCannotGetValue;
      }
      // The marks are passed on as numbers: with nothing chosen yet, a script reads 4294967294.
      return heap.NewNumber(static_cast<double>(m_selected), value);
    case Name::source:
      return heap.NewString(std::u16string_view(m_query), value);
    case Name::recordset:
      return GetRecordSet(heap, value);
    default:
      return FormControl::GetValue(reference, heap, value, wantedTag);
  }
}

}  // namespace nubrio
