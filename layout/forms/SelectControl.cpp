#include "layout/forms/SelectControl.h"

#include <algorithm>
#include <string>

#include "layout/forms/FormImages.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/Theme.h"
#include "layout/forms/FormDrawing.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using namespace form_drawing;
using Name = ScriptNameCode;

constexpr std::uint32_t kUp = 3;
constexpr std::uint32_t kDown = 4;
constexpr std::uint32_t kOpenKey = 23;
constexpr std::uint32_t kSelectionColor = 39;
constexpr RgbColor kButtonFace{0xDCDCDC};

// The number of a text form's index, up to the ";" (digits only).
bool ParseIndex(std::u16string_view text, std::uint32_t& index) {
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

SelectControl::SelectControl(const Theme* theme) : m_view(*this), m_theme(theme) {
  m_dropImage.Adopt(SharedFormImage(kDropImage));
  Size size;
  bool widthKnown = false;
  bool heightKnown = false;
  if (m_dropImage && m_dropImage->GetNaturalSize(size, widthKnown, heightKnown)) {
    m_buttonWidth = size.width + 6;
  }
}

SelectControl::~SelectControl() {
  m_popup.reset();
  DetachFromForm();
  m_view.Detach();
}

void SelectControl::SetRows(std::uint32_t rows) {
  m_combo = rows == 1;
  m_rows = m_combo ? 0 : rows;
}

void SelectControl::AddOption(std::u16string_view label, std::u16string_view value) {
  m_options.push_back(Option{false, std::u16string(value), std::u16string(label)});
}

void SelectControl::SelectIndex(std::uint32_t index, bool exclusive) {
  if (m_queryMode || index >= m_options.size()) {
    return;
  }
  if (exclusive) {
    for (std::size_t i = 0; i < m_options.size(); ++i) {
      m_options[i].selected = i == index;
    }
    m_selected = index;
  } else {
    m_options[index].selected = true;
  }
  Refresh();
}

bool SelectControl::GetSubmitValue(std::u16string& out) {
  if (m_queryMode || !HasRow()) {
    return false;
  }
  out = m_options[m_selected].value;
  return true;
}

bool SelectControl::GetValueText(std::u16string& out) {
  out.clear();
  if (m_queryMode) {
    const std::uint32_t index = m_selected >= kBeforeFirst ? 0 : m_selected;
    out = u"I";
    for (char c : std::to_string(index)) {
      out += static_cast<char16_t>(c);
    }
    out += u';';
    out += m_query;
    return true;
  }
  if (!HasRow()) {
    return true;
  }
  out = u"N";
  for (char c : std::to_string(m_selected)) {
    out += static_cast<char16_t>(c);
  }
  out += u';';
  out += m_options[m_selected].value;
  return true;
}

bool SelectControl::SetValueText(std::u16string_view text) {
  if (text.empty()) {
    return true;
  }
  if (text[0] != u'I' && text[0] != u'N') {
    return false;
  }
  const std::size_t semicolon = text.find(u';');
  std::uint32_t index = 0;
  if (semicolon == std::u16string_view::npos || !ParseIndex(text.substr(1, semicolon - 1), index)) {
    return false;
  }
  if (text[0] == u'I') {
    SetQuery(text.substr(semicolon + 1));
    return true;
  }
  SelectIndex(index, true);
  return true;
}

bool SelectControl::GetPlainText(std::u16string& out) {
  if (!HasRow() || m_queryMode) {
    return false;
  }
  out = m_options[m_selected].label;
  return true;
}

std::int32_t SelectControl::LineHeight() const {
  const SurfaceUpdate update(GetSurface());
  DrawingSurface* surface = update.Get();
  if (surface == nullptr) {
    return 0;
  }
  SelectFont(*surface);
  return surface->GetFontAscent() + surface->GetFontDescent();
}

bool SelectControl::MeasureControl(Size& size, std::int32_t& baseline) {
  const SurfaceUpdate update(GetSurface());
  DrawingSurface* surface = update.Get();
  if (surface == nullptr) {
    return false;
  }
  SelectFont(*surface);
  Size m;
  if (!surface->MeasureText(u"m", 1, m)) {
    return false;
  }
  std::int32_t width = (m_widthChars < 1 ? static_cast<std::int32_t>(kDefaultWidth) : m_widthChars) * m.width;
  for (const Option& option : m_options) {
    Size label;
    if (surface->MeasureText(option.label.data(), static_cast<std::uint32_t>(option.label.size()), label)) {
      width = std::max(width, label.width + 4);
    }
  }
  const std::int32_t line = LineHeight();
  baseline = surface->GetFontDescent() + 3;
  if (m_combo) {
    // The field's frame and margins, the drop button, the control's frame.
    size = Size{width + 6 + m_buttonWidth + 2, line + 6};
    return true;
  }
  const auto rows = std::min<std::uint32_t>(m_rows == 0 ? kDefaultRows : m_rows,
                                            std::max<std::uint32_t>(1, static_cast<std::uint32_t>(m_options.size())));
  size = Size{width + 2, static_cast<std::int32_t>(rows) * line + 2};
  return true;
}

bool SelectControl::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (clip != nullptr && !clip->Intersects(rect)) {
    return true;
  }
  Fill(surface, rect, kWhite);
  Frame(surface, rect, kBlack);
  SelectFont(surface);
  surface.SetTextColor(kBlack);
  surface.SetBackColor(kWhite);
  if (!surface.PushState()) {
    return false;
  }
  if (m_combo) {
    const Rect field{rect.x + 1, rect.y + 1, std::max(0, rect.width - m_buttonWidth - 2), rect.height - 2};
    Frame(surface, field, kBlack);
    if (HasRow()) {
      surface.IntersectClip(Shrunk(field, 2, 2));
      const std::u16string& label = m_options[m_selected].label;
      surface.SetBackColor(kWhite);
      surface.DrawText(label.data(), static_cast<std::uint32_t>(label.size()), Point{field.x + 2, field.y + 2});
      surface.ResetClip();
    }
    const Rect button{field.x + field.width, rect.y + 1, m_buttonWidth, rect.height - 2};
    Fill(surface, button, kButtonFace);
    Frame(surface, button, kBlack);
    if (m_dropImage) {
      Size size;
      bool widthKnown = false;
      bool heightKnown = false;
      if (m_dropImage->GetNaturalSize(size, widthKnown, heightKnown)) {
        (void)m_dropImage->Draw(surface,
                                Rect{button.x + (button.width - size.width) / 2,
                                     button.y + (button.height - size.height) / 2, size.width, size.height},
                                clip);
      }
    }
  } else {
    const Rect inner = Shrunk(rect, 1, 1);
    surface.IntersectClip(inner);
    DrawRows(surface, inner, 0, kNoRow);
  }
  surface.PopState();
  return true;
}

void SelectControl::DrawRows(DrawingSurface& surface, const Rect& inner, std::uint32_t first,
                             std::uint32_t highlighted) {
  SelectFont(surface);
  const std::int32_t line = std::max(1, LineHeight());
  const RgbColor selection = m_theme != nullptr ? m_theme->GetColor(kSelectionColor) : RgbColor{0xC56A31};
  for (std::size_t i = first; i < m_options.size(); ++i) {
    const std::int32_t y = inner.y + static_cast<std::int32_t>(i - first) * line;
    if (y >= inner.y + inner.height) {
      break;
    }
    const bool marked = highlighted == kNoRow ? m_options[i].selected : i == highlighted;
    const RgbColor back = marked ? selection : kWhite;
    if (marked) {
      Fill(surface, Rect{inner.x, y, inner.width, line}, back);
    }
    surface.SetTextColor(marked ? kWhite : kBlack);
    surface.SetBackColor(back);
    const std::u16string& label = m_options[i].label;
    surface.DrawText(label.data(), static_cast<std::uint32_t>(label.size()), Point{inner.x + 1, y});
  }
}

bool SelectControl::OpenDropDown() {
  if (!m_combo || m_queryMode || GetSurface() == nullptr) {
    return false;
  }
  if (!m_popup) {
    m_popup = std::make_unique<DropDownPopup>(GetSurface(), *this);
  }
  const Rect& rect = GetPlacement();
  return m_popup->Open(Point{rect.x, rect.y + rect.height + 1}, Point{rect.x, rect.y - 1}, &m_view, rect.width);
}

bool SelectControl::CloseDropDown() {
  if (!IsDropDownOpen()) {
    return false;
  }
  (void)m_popup->SetOpen(false);
  return true;
}

void SelectControl::OnDropDownChosen(std::uint32_t row) {
  if (row >= m_options.size()) {
    return;
  }
  const bool changed = row != m_selected;
  SelectIndex(row, true);
  if (changed) {
    RaiseEvent(ControlEvent::kChange);
  }
}

bool SelectControl::PointerDown(const Point& point) {
  if (!m_view.IsVisible()) {
    return false;
  }
  m_view.SetFocus();
  if (m_combo) {
    return OpenDropDown();
  }
  const std::int32_t line = LineHeight();
  if (line > 0) {
    const std::int32_t row = (point.y - GetPlacement().y - 1) / line;
    if (row >= 0 && static_cast<std::uint32_t>(row) < m_options.size() &&
        static_cast<std::uint32_t>(row) != m_selected) {
      SelectIndex(static_cast<std::uint32_t>(row), true);
      RaiseEvent(ControlEvent::kChange);
    }
  }
  return true;
}

bool SelectControl::PointerUp(const Point& /*point*/) { return true; }

bool SelectControl::Key(const KeyEvent& key) {
  if (m_combo && key.code == kOpenKey) {
    return OpenDropDown();
  }
  if (key.code != kUp && key.code != kDown) {
    return false;
  }
  std::uint32_t next = m_selected;
  if (key.code == kDown) {
    next = HasRow() ? m_selected + 1 : 0;
  } else if (HasRow() && m_selected > 0) {
    next = m_selected - 1;
  }
  if (next >= m_options.size() || next == m_selected) {
    return false;
  }
  SelectIndex(next, true);
  RaiseEvent(ControlEvent::kChange);
  return true;
}

ScriptErrorCode SelectControl::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  // A member of the control holds no members of its own here.
  if (IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const std::uint32_t code = name.Code();
  if (code == NameCode(Name::value) || code == NameCode(Name::selectedIndex) || code == NameCode(Name::source)) {
    return BindMember(code, reference);
  }
  return FormControl::ResolveMember(name, reference, create);
}

ScriptErrorCode SelectControl::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  if (reference.code == NameCode(Name::selectedIndex) && !m_queryMode) {
    std::int32_t index = -1;
    const ScriptErrorCode error = heap.ToInteger(value, index);
    if (!IsError(error) && index >= 0 && static_cast<std::uint32_t>(index) < m_options.size()) {
      SelectIndex(static_cast<std::uint32_t>(index), true);
    }
    return error;
  }
  return ScriptErrorCode::kCannotSetValue;
}

ScriptErrorCode SelectControl::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                        std::uint32_t wantedTag) {
  if (reference.code == NameCode(Name::value)) {
    if (m_queryMode) {
      return ScriptErrorCode::kCannotGetValue;
    }
    return heap.NewString(HasRow() ? std::u16string_view(m_options[m_selected].value) : std::u16string_view(), value);
  }
  if (reference.code == NameCode(Name::selectedIndex)) {
    if (m_queryMode) {
      return ScriptErrorCode::kCannotGetValue;
    }
    return heap.NewNumber(static_cast<double>(m_selected), value);
  }
  if (reference.code == NameCode(Name::source)) {
    return heap.NewString(std::u16string_view(m_query), value);
  }
  return FormControl::GetValue(reference, heap, value, wantedTag);
}

}  // namespace nubrio
