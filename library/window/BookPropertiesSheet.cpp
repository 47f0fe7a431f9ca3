/*
 * Shows one book on two pages that work on the same LibraryListRow, which must outlive the sheet
 * because both pages hold references to it. BookDetailsPage keeps the rating in m_rating while the
 * user taps or spins, and hands it to the model in OnOK. ReadingListPage keeps its state in the
 * list view itself, and OnOK reads the check marks back into the item's categories. A newly named
 * list is the exception: OnEndLabelEdit stores it at once, without waiting for OK.
 */
#include "library/window/BookPropertiesSheet.h"

#include <algorithm>

#include "core/time/TimeValue.h"
#include "gui/dialog/TextHelpers.h"
#include "library/LibraryItem.h"
#include "library/LibraryModel.h"
#include "library/window/LibraryListRow.h"
#include "library/window/ListViewRows.h"
#include "library/window/ReadingListNames.h"
#include "platform/ctl/Controls.h"
#include "platform/ctl/ListView.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr std::uint32_t kPropertiesTitle = 5437;
constexpr std::uint32_t kReadingListTitle = 5162;
constexpr int kStarArea = 1023;
constexpr int kIconControl = 1024;
constexpr int kListControl = 1033;
constexpr int kNewListLink = 40074;
constexpr WORD kStarIcon = 127;
constexpr WORD kEmptyStarIcon = 140;
constexpr int kStarSide = 16;
constexpr int kStarCount = 5;
constexpr COLORREF kLinkColor = RGB(0, 0, 192);

struct LabelText {
  int control;
  std::uint32_t text;
};
constexpr LabelText kLabels[] = {{1012, 5276}, {1013, 5122}, {1015, 5137}, {1016, 5278},
                                 {1017, 5277}, {1018, 5367}, {1020, 5432}};

}  // namespace

BookDetailsPage::BookDetailsPage(LibraryModel& model, LibraryListRow& row) : m_model(model), m_row(row) {
  m_templateId = kTemplate;
  m_titleId = kPropertiesTitle;
  // A stored rating above five is cut to five here, and OK then writes five back.
  m_rating = static_cast<int>(std::min<std::uint32_t>(row.Item().rating, kStarCount));
  m_star = LoadIconW(nullptr, MakeIntResource(kStarIcon));
  m_emptyStar = LoadIconW(nullptr, MakeIntResource(kEmptyStarIcon));
}

BookDetailsPage::~BookDetailsPage() {
  for (HICON icon : {m_star, m_emptyStar}) {
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
}

void BookDetailsPage::OnInitDialog() {
  for (const LabelText& label : kLabels) {
    SetItemText(label.control, (LoadText(label.text) + u":").c_str());
  }
  const LibraryItem& item = m_row.Item();
  SetItemText(1006, item.title.c_str());
  SetItemText(1007, item.author.c_str());
  for (auto [control, kind] : {std::pair{1008, LibrarySortKey::kSize}, std::pair{1010, LibrarySortKey::kPurchaseDate},
                               std::pair{1009, LibrarySortKey::kLastRead}}) {
    TextString text;
    m_row.GetColumnText(text, static_cast<int>(kind));
    SetItemText(control, WideText(text).c_str());
  }
  SetItemText(1011, LoadText(FileKindStringOf(item.typeCode)).c_str());
  SetItemText(1021, item.path.c_str());
  if (HICON icon = LoadIconW(nullptr, MakeIntResource(kLibraryIconResources[static_cast<int>(m_row.Icon())]))) {
    SendMessageW(GetItem(kIconControl), STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    DestroyIcon(icon);
  }
}

// Gives the star control's rectangle in the page's client coordinates, which painting and taps
// use. GetWindowRect answers in screen coordinates, so the page's client origin is subtracted: a
// control at 130, 220 on a page starting at 100, 200 gives 30, 20. Without the control the
// rectangle is all zero.
RECT BookDetailsPage::StarArea() const {
  RECT area{};
  HWND control = GetItem(kStarArea);
  if (control == nullptr) {
    return area;
  }
  GetWindowRect(control, &area);
  POINT origin{0, 0};
  ClientToScreen(GetWindow(), &origin);
  return RECT{area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
}

void BookDetailsPage::OnPaint(HDC hdc) {
  const RECT area = StarArea();
  for (int i = 0; i < kStarCount; ++i) {
    HICON icon = i < m_rating ? m_star : m_emptyStar;
    if (icon != nullptr) {
      DrawIconEx(hdc, area.left + i * kStarSide, area.top, icon, kStarSide, kStarSide, 0, nullptr, DI_NORMAL);
    }
  }
}

void BookDetailsPage::SetRating(int rating) {
  rating = std::clamp(rating, 0, kStarCount);
  if (rating == m_rating) {
    return;
  }
  // Only the stars that change are drawn again.
  const RECT area = StarArea();
  // Going from 2 to 4 redraws the strip from 32 to 64 pixels right of the area's left edge, the
  // third and fourth stars. Min and max give the same strip when the rating falls.
  const RECT changed{area.left + std::min(rating, m_rating) * kStarSide, area.top,
                     area.left + std::max(rating, m_rating) * kStarSide, area.top + kStarSide};
  m_rating = rating;
  InvalidateRect(GetWindow(), &changed, FALSE);
}

void BookDetailsPage::OnMouse(int x, int y, bool up) {
  const RECT area = StarArea();
  // Acts on the press and ignores the release. Only the 16-pixel band of the stars counts,
  // whatever the control's height.
  if (up || y < area.top || y >= area.top + kStarSide) {
    return;
  }
  if (std::optional<int> rating = RatingAtTap(x, area.left, kStarSide)) {
    SetRating(*rating);
  }
}

void BookDetailsPage::OnDeltaPos(NMUPDOWN* change) {
  if (change != nullptr) {
    // SetRating clamps the sum, so spinning past either end stops at 0 or 5.
    SetRating(m_rating + change->iDelta);
  }
}

bool BookDetailsPage::OnOK() {
  (void)m_model.SetRating(m_row.Item(), static_cast<std::uint32_t>(m_rating));
  return true;
}

ReadingListPage::ReadingListPage(LibraryModel& model, LibraryListRow& row) : m_model(model), m_row(row) {
  m_templateId = kTemplate;
  m_titleId = kReadingListTitle;
}

void ReadingListPage::OnInitDialog() {
  HWND list = GetItem(kListControl);
  PrepareReadingListView(list, true);
  for (const std::u16string& name : m_model.GetCategories()) {
    AddRow(name, m_row.Item().HasCategory(name));
  }
}

void ReadingListPage::AddRow(const std::u16string& name, bool checked) {
  HWND list = GetItem(kListControl);
  const int index = AppendListRow(list, name);
  SetListRowChecked(list, index, checked);
}

std::vector<std::u16string> ReadingListPage::RowNames() const { return ListRowTexts(GetItem(kListControl)); }

bool ReadingListPage::OnCtlColorStatic(HDC hdc, HWND control) {
  if (control != GetItem(kNewListLink)) {
    return false;
  }
  SetTextColor(hdc, kLinkColor);
  return true;
}

void ReadingListPage::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  if (LOWORD(wParam) != kNewListLink) {
    return;
  }
  HWND list = GetItem(kListControl);
  // The new row starts checked and is named in place. It is appended, so its index is the row
  // count less one, and the list must have the focus before LVM_EDITLABELW can open the editor.
  AddRow(ProposedReadingListName(RowNames()), true);
  const int last = ListRowCount(list) - 1;
  SetFocus(list);
  SendMessageW(list, LVM_EDITLABELW, static_cast<WPARAM>(last), 0);
}

void ReadingListPage::OnEndLabelEdit(WPARAM /*wParam*/, LPARAM lParam) {
  const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
  HWND list = GetItem(kListControl);
  if (info == nullptr) {
    return;
  }
  const int index = info->item.iItem;
  // A cancelled edit arrives with a null text and is treated like an empty name.
  const std::u16string name = info->item.pszText != nullptr ? std::u16string(info->item.pszText) : std::u16string();
  // The tests run left to right, so the model's AddCategory is tried only with a name that is
  // neither empty nor taken. If one of them fails, the row is deleted at the end.
  if (!name.empty() && !m_model.CategoryExists(name) && m_model.AddCategory(name)) {
    SetListRowText(list, index, name);
    if (m_row.Item().AddCategory(name)) {
      (void)m_model.SaveCategories(m_row.Item());
    }
    return;
  }
  SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

bool ReadingListPage::OnOK() {
  HWND list = GetItem(kListControl);
  LibraryItem& item = m_row.Item();
  // The book's lists are rebuilt from the rows, so an unchecked name drops out and a page without
  // check marks saves an empty set. Entry i of the names must be row i of the list.
  item.categories.clear();
  const std::vector<std::u16string> names = RowNames();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (IsListRowChecked(list, i)) {
      (void)item.AddCategory(names[static_cast<std::size_t>(i)]);
    }
  }
  (void)m_model.SaveCategories(item);
  return true;
}

BookPropertiesSheet::BookPropertiesSheet(LibraryModel& model, LibraryListRow& row) {
  Add(new BookDetailsPage(model, row));
  Add(new ReadingListPage(model, row));
}

bool BookPropertiesSheet::Run(HWND owner, ReaderFrameFace* frame) {
  SetTextIds(kPropertiesTitle, 0);
  return DialogPageList::Run(owner, frame, false);
}

}  // namespace nubrio
