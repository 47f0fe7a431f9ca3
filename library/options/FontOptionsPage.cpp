/*
 * Lets the user pick font size, family, ClearType and link underlining, with a live sample.
 * Changes to the slider, the family or the ClearType box lead to RebuildPreview, which replaces
 * the sample font and invalidates the window; OnPaint then draws with that font and with the
 * colours of the colour page. Settings are written in OnOK alone, so the sample can change without
 * touching them. The page owns the sample font, and the colour page must stay alive as long as
 * this page paints.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/text/TextString.h"
#include "gui/dialog/UiFonts.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/OptionsPages.h"
#include "platform/ctl/Controls.h"
#include "platform/font/FontFamilies.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kSize = 1060;
constexpr int kFamily = 1004;
constexpr int kClearType = 1058;
constexpr int kUnderline = 1059;
constexpr int kPreview = 1063;
constexpr int kPreviewLabel = 1068;
constexpr char16_t kSample[] = u"AaBbCcDdEe 0123";
constexpr COLORREF kRuleColor = RGB(192, 192, 192);

// Called once for each family; data carries the vector of ScreenFamilies, and a return of 1 keeps
// the enumeration going.
int AppendFamily(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD /*type*/, LPARAM data) {
  reinterpret_cast<std::vector<std::u16string>*>(data)->emplace_back(font->lfFaceName);
  return 1;
}

// The face names the screen enumerates, sorted, each once.
std::vector<std::u16string> ScreenFamilies(HWND window) {
  std::vector<std::u16string> names;
  HDC hdc = GetDC(window);
  (void)EnumFontFamiliesW(hdc, nullptr, &AppendFamily, reinterpret_cast<LPARAM>(&names));
  ReleaseDC(window, hdc);
  // Sorting has to come first, because std::unique drops only equal names that stand next to each
  // other.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Gives an empty string when the text cannot be converted, which the caller then treats as a
// family that is not found.
std::u16string Wide(TextString& text) {
  if (!text.ConvertToUtf16() || text.GetWide() == nullptr) {
    return {};
  }
  return std::u16string(text.GetWide(), text.GetViewCharCount());
}

// Moves the child's screen rectangle into the parent's client coordinates by taking off the client
// origin: a left edge at 130 with the origin at 100 becomes 30.
RECT ChildRect(HWND parent, HWND child) {
  RECT rect{};
  POINT origin{0, 0};
  GetWindowRect(child, &rect);
  ClientToScreen(parent, &origin);
  return RECT{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
}

}  // namespace

FontOptionsPage::FontOptionsPage(ShellCommands& shell, const ColorOptionsPage& colors)
    : OptionsPage(shell, 1, 114, 5342), m_colors(colors) {}

FontOptionsPage::~FontOptionsPage() {
  if (m_preview != nullptr) {
    DeleteObject(m_preview);
  }
}

void FontOptionsPage::OnInitDialog() {
  ReaderSettings* settings = Settings();
  HWND slider = GetItem(kSize);
  if (settings != nullptr) {
    // The range is set before the position, since a trackbar limits the position to its current
    // range.
    SendMessageW(slider, TBM_SETRANGEMIN, FALSE, settings->GetMinimumFontStep());
    SendMessageW(slider, TBM_SETRANGEMAX, FALSE, settings->GetMaximumFontStep());
    // A tick step below 1 is raised to 1.
    SendMessageW(slider, TBM_SETTICFREQ, static_cast<WPARAM>(std::max<int>(settings->GetFontTickStep(), 1)), 0);
    SendMessageW(slider, TBM_SETPOS, TRUE, settings->GetCurrentFontStep());
    SetItemChecked(kClearType, settings->GetClearType());
    SetItemChecked(kUnderline, settings->Options().underlineLinks != 0);
  }
  const std::vector<std::u16string> families = ScreenFamilies(GetWindow());
  for (const std::u16string& family : families) {
    (void)ComboAddString(kFamily, family.c_str());
  }
  TextString current;
  std::u16string wanted;
  if (settings != nullptr && settings->GetFontFamily(false, current)) {
    wanted = Wide(current);
  }
  // Tries the stored family, then the platform's usual one, then entry 0. The position in the
  // vector serves as the combo index, so both must keep the same order.
  auto found = std::find(families.begin(), families.end(), wanted);
  if (found == families.end()) {
    found = std::find(families.begin(), families.end(), IsSmartphone() ? u"Zuvo" : u"Tahoma");
  }
  ComboSetSelection(kFamily, found != families.end() ? static_cast<int>(found - families.begin()) : 0);
  // The page paints the sample where the static stands.
  ShowItem(kPreview, false);
  RebuildPreview();
}

// Needs the combo and slider to be filled, so OnInitDialog calls it last. The old font is deleted
// before its handle is overwritten, or each change would leak one.
void FontOptionsPage::RebuildPreview() {
  if (m_preview != nullptr) {
    DeleteObject(m_preview);
  }
  const int index = ComboGetSelection(kFamily);
  std::u16string face(64, u'\0');
  // The buffer holds 63 characters and the terminator; a longer name or a missing selection leaves
  // the face name empty.
  if (index >= 0 && ComboGetItemTextLength(kFamily, index) < 64) {
    ComboGetItemText(kFamily, index, face.data());
  }
  // Cuts the string at its first null, so that the padding is not part of the name.
  face.resize(std::char_traits<char16_t>::length(face.c_str()));
  int points = static_cast<int>(SendMessageW(GetItem(kSize), TBM_GETPOS, 0, 0));
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Scales the size on dense screens: 12 at 192 dpi becomes 24, while at 96 dpi or less it stays
  // 12.
  if (dpi > 96) {
    points = points * dpi / 96;
  }
  m_preview = CreateUiFont(GetWindow(), std::max(points, 1), face.c_str(), false, IsItemChecked(kClearType), false,
                           false);
  InvalidateItem(kPreview);
  InvalidateRect(GetWindow(), nullptr, TRUE);
}

void FontOptionsPage::OnHScroll(WPARAM wParam, LPARAM /*lParam*/) {
  const WORD code = LOWORD(wParam);
  // Dragging the thumb redraws the sample as it moves; key presses and channel clicks redraw it
  // when they end.
  if (code == TB_THUMBTRACK || code == TB_ENDTRACK) {
    RebuildPreview();
  }
}

void FontOptionsPage::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  const int id = LOWORD(wParam);
  if ((id == kFamily && HIWORD(wParam) == CBN_SELCHANGE) || (id == kClearType && HIWORD(wParam) == BN_CLICKED)) {
    RebuildPreview();
  }
}

void FontOptionsPage::OnPaint(HDC hdc) {
  HWND label = GetItem(kPreviewLabel);
  HWND preview = GetItem(kPreview);
  if (label == nullptr || preview == nullptr) {
    return;
  }
  RECT client;
  GetClientRect(GetWindow(), &client);
  const RECT labelRect = ChildRect(GetWindow(), label);
  const int middle = (labelRect.top + labelRect.bottom) / 2;
  HBRUSH rule = CreateSolidBrush(kRuleColor);
  // A rule one pixel high, level with the label's middle, from 60 pixels right of the label's left
  // edge to 5 short of the window's right edge.
  const RECT line{labelRect.left + 60, middle, client.right - 5, middle + 1};
  FillRect(hdc, &line, rule);
  DeleteObject(rule);
  RECT sample = ChildRect(GetWindow(), preview);
  HBRUSH background = CreateSolidBrush(m_colors.GetBackgroundColor());
  // The background goes down first, because the text is drawn transparent over it.
  FillRect(hdc, &sample, background);
  DeleteObject(background);
  HGDIOBJ old = SelectObject(hdc, m_preview);
  SetTextColor(hdc, m_colors.GetTextColor());
  SetBkMode(hdc, TRANSPARENT);
  DrawTextW(hdc, kSample, -1, &sample, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Putting the old font back frees m_preview from the device context, so that RebuildPreview or
  // the destructor can delete it.
  SelectObject(hdc, old);
}

bool FontOptionsPage::OnOK() {
  ReaderSettings* settings = Settings();
  if (settings == nullptr) {
    return true;
  }
  const auto step = static_cast<std::int8_t>(SendMessageW(GetItem(kSize), TBM_GETPOS, 0, 0));
  (void)settings->SetFontSize(step);
  const int index = ComboGetSelection(kFamily);
  // With no selection, or a name too long for the buffer, the stored family stays as it was.
  if (index >= 0 && ComboGetItemTextLength(kFamily, index) < 64) {
    std::u16string face(64, u'\0');
    ComboGetItemText(kFamily, index, face.data());
    TextString name;
    name.AssignWide(face.c_str());
    settings->SetFontFamily(name, false);
  }
  settings->SetClearType(IsItemChecked(kClearType));
  settings->Options().underlineLinks = IsItemChecked(kUnderline) ? 1 : 0;
  return true;
}

}  // namespace nubrio
