/*
 * Fills the two pages of the About sheet and keeps their controls fitted to the page. The sheet's
 * constructor adds both pages and its destructor deletes them; each page names its template and
 * title when constructed. Texts are set when a page's dialog starts, and sizes are worked out
 * again whenever the page is resized.
 */
#include "library/about/AboutSheet.h"

#include <algorithm>
#include <string>

#include "core/system/ProgramVersion.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/ctl/Controls.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr std::uint32_t kSheetTitle = 5083;
constexpr std::uint32_t kAboutTitle = 5410;
constexpr std::uint32_t kCreditsTitle = 5336;
constexpr std::uint32_t kNoticeText = 5820;
constexpr std::uint32_t kFirstCredit = 5822;
constexpr std::uint32_t kLastCredit = 5827;
constexpr int kIconControl = 1070;
constexpr int kVersionControl = 1071;
constexpr int kNoticeControl = 1115;
constexpr int kProgramTitleControl = 1093;
constexpr int kCreditsControl = 1075;
constexpr WORD kProgramIcon = 126;
constexpr int kEdgeGap = 6;

std::u16string Decimal(std::uint32_t value) {
  std::u16string text;
  // The digits are ASCII, so each char widens directly to one UTF-16 unit.
  for (char c : std::to_string(value)) {
    text += static_cast<char16_t>(c);
  }
  return text;
}

// Keeps the control's top and left and stretches it to the gap from the
// page's right edge.
void StretchRight(HWND page, HWND control, int right) {
  if (control == nullptr) {
    return;
  }
  RECT rect;
  GetWindowRect(control, &rect);
  POINT origin{0, 0};
  // GetWindowRect answers in screen coordinates but MoveWindow wants the page's own, so the page's
  // client origin is subtracted.
  ClientToScreen(page, &origin);
  const int left = rect.left - origin.x;
  const int top = rect.top - origin.y;
  // On a page narrower than the control's left edge plus the gap, the width stops at 0 instead of
  // going negative. With right 240 and left 50 it is 184.
  MoveWindow(control, left, top, std::max(right - kEdgeGap - left, 0), rect.bottom - rect.top, TRUE);
}

}  // namespace

AboutPage::AboutPage() {
  m_templateId = kTemplate;
  m_titleId = kAboutTitle;
}

std::u16string AboutPage::VersionText() {
  return u"Nubrio\u00AE Reader\nv." + Decimal(kVersionMajor) + u"." + Decimal(kVersionMinor) + u" - Build " +
         Decimal(kVersionBuild);
}

void AboutPage::OnInitDialog() {
  // Without the icon the rest of the page is still filled.
  if (HICON icon = LoadIconW(nullptr, MakeIntResource(kProgramIcon))) {
    SendMessageW(GetItem(kIconControl), STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    DestroyIcon(icon);
  }
  SetItemText(kVersionControl, VersionText().c_str());
  SetItemText(kNoticeControl, LoadText(kNoticeText).c_str());
  SetItemText(kProgramTitleControl, kProductTitle);
}

void AboutPage::OnSize(RECT client) {
  for (int id : {kVersionControl, kNoticeControl, kProgramTitleControl}) {
    StretchRight(GetWindow(), GetItem(id), client.right);
  }
}

CreditsPage::CreditsPage() {
  m_templateId = kTemplate;
  m_titleId = kCreditsTitle;
}

std::u16string CreditsPage::CreditsText() {
  std::u16string text;
  // Both ends are included, so ids 5822 to 5827 give six paragraphs.
  for (std::uint32_t id = kFirstCredit; id <= kLastCredit; ++id) {
    // The blank line goes before a paragraph and only once there is text, so none leads or trails
    // the whole.
    if (!text.empty()) {
      text += u"\r\n\r\n";
    }
    text += LoadText(id);
  }
  return text;
}

void CreditsPage::OnInitDialog() { SetItemText(kCreditsControl, CreditsText().c_str()); }

void CreditsPage::OnSize(RECT client) {
  if (HWND edit = GetItem(kCreditsControl)) {
    // The gap is taken off on both sides: a client width of 240 leaves 228.
    MoveWindow(edit, kEdgeGap, kEdgeGap, std::max<int>(client.right - 2 * kEdgeGap, 0),
               std::max<int>(client.bottom - 2 * kEdgeGap, 0), TRUE);
  }
}

AboutSheet::AboutSheet() {
  // The pages live on the heap until DeleteAll in the sheet's destructor.
  Add(new AboutPage);
  Add(new CreditsPage);
}

bool AboutSheet::Run(HWND owner, ReaderFrameFace* frame) {
  // The title id has to be in place before the base class runs the sheet.
  SetTextIds(kSheetTitle, 0);
  return DialogPageList::Run(owner, frame, false);
}

}  // namespace nubrio
