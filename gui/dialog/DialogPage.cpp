/*
 * Shows a chain of dialog pages as one maximized property sheet. Run turns each page into a sheet
 * record that carries the page object, and PageProc takes the object from that record when the
 * page's window is created. From then on PageProc answers activation and apply itself and passes
 * other messages to the base dialog procedure. The caption and link text come from two string ids
 * shared by all page lists, so SetTextIds has to be called before Run.
 */
#include "gui/dialog/DialogPage.h"

#include <optional>
#include <string>
#include <vector>

#include "core/system/ShellApi.h"
#include "gui/dialog/DialogTracking.h"
#include "gui/dialog/ReaderFrameFace.h"
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/WindowUtilities.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/ctl/PropertySheet.h"
#include "platform/res/Accelerators.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kSheetVersion = 524;
std::uint32_t g_captionId = 0;
std::uint32_t g_linkId = 0;

// The text is copied whole, without a length check, so the buffer must hold it and a closing zero.
// With id 0 the buffer is left as it was.
void CopyText(std::uint32_t id, LPARAM buffer) {
  if (id == 0 || buffer == 0) {
    return;
  }
  const std::u16string text = LoadText(id);
  auto* out = reinterpret_cast<char16_t*>(buffer);
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
}

}  // namespace

// Posted rather than sent, so a page's handler can call this and return before the sheet acts on
// the button.
void DialogPage::PressCancel() { PostMessageW(m_sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }

void DialogPage::PressOK() { PostMessageW(m_sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }

INT_PTR DialogPage::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // For a sheet page, lParam points to its PROPSHEETPAGEW, whose own lParam is the page pointer
    // stored by Run.
    auto* page = reinterpret_cast<DialogPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    page->Attach(window);
    page->OnInitDialog();
    return 1;
  }
  auto* page = reinterpret_cast<DialogPage*>(GetWindowLongW(window, DWL_USER));
  // Messages can arrive before WM_INITDIALOG, when no page is stored with the window yet.
  if (page != nullptr && message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == PSN_SETACTIVE) {
      // The page learns the sheet's window here, so PressOK and PressCancel have a target only
      // once the page has been activated.
      page->m_sheet = header->hwndFrom;
      page->OnSetActive();
      return 0;
    }
    if (header->code == PSN_APPLY) {
      if (!page->OnOK()) {
        SetWindowLongW(window, DWLP_MSGRESULT, PSNRET_INVALID);
      }
      return 0;
    }
  }
  return DialogProc(window, message, wParam, lParam);
}

DialogPageList::~DialogPageList() = default;

void DialogPageList::Add(DialogPage* page) {
  if (page == nullptr) {
    return;
  }
  // Walking the links instead of the pages lets an empty chain and a filled one end in the same
  // assignment.
  DialogPage** link = &m_first;
  while (*link != nullptr) {
    link = &(*link)->m_next;
  }
  *link = page;
  ++m_count;
}

// Pages must come from new; the list's destructor deletes none, so this call is what frees them.
void DialogPageList::DeleteAll() {
  while (m_first != nullptr) {
    // The link is read first because it goes with the deleted page.
    DialogPage* next = m_first->m_next;
    delete m_first;
    m_first = next;
  }
  m_count = 0;
  SetTextIds(0, 0);
}

void DialogPageList::SetTextIds(std::uint32_t captionId, std::uint32_t linkId) {
  g_captionId = captionId;
  g_linkId = linkId;
}

int DialogPageList::SheetCallback(HWND sheet, UINT message, LPARAM lParam) {
  switch (message) {
    case PSCB_INITIALIZED: {
      // The sheet's window exists by this message, so its tab control can be restyled, with the
      // tabs at the bottom, and the menu bar created.
      auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
      if (tab != nullptr) {
        const auto style = static_cast<DWORD>(GetWindowLongW(tab, GWL_STYLE));
        SetWindowLongW(tab, GWL_STYLE, static_cast<LONG_PTR>(style | TCS_BOTTOM | TCS_FLATBUTTONS));
      }
      (void)CreateMenuBar(sheet, 0);
      return 1;
    }
    case PSCB_GETVERSION: return kSheetVersion;
    case PSCB_GETTITLE: CopyText(g_captionId, lParam); return 1;
    case PSCB_GETLINKTEXT: CopyText(g_linkId, lParam); return 1;
    default: return 1;
  }
}

bool DialogPageList::Run(HWND parent, ReaderFrameFace* owner, bool leaveFullScreen) {
  // Lives until Run returns, so the main window's title comes back on each way out, the early
  // return included.
  ProductTitle title(MainWindowOf(owner, parent));
  if (m_first == nullptr) {
    return false;
  }
  std::vector<std::u16string> titles;
  std::vector<PROPSHEETPAGEW> records;
  for (DialogPage* page = m_first; page != nullptr; page = page->m_next) {
    // All titles are stored before any record is built, because records keep raw pointers into
    // them. Filling both vectors in one loop could move the strings as the vector grows and leave
    // earlier pointers dangling.
    titles.push_back(LoadText(page->m_titleId));
  }
  size_t index = 0;
  for (DialogPage* page = m_first; page != nullptr; page = page->m_next, ++index) {
    PROPSHEETPAGEW record;
    record.dwFlags = PSP_USETITLE;
    record.pszTemplate = MakeIntResource(page->m_templateId);
    record.pszTitle = titles[index].c_str();
    record.pfnDlgProc = &DialogPage::PageProc;
    record.lParam = reinterpret_cast<LPARAM>(page);
    records.push_back(record);
  }
  const std::u16string caption = LoadText(g_captionId);
  PROPSHEETHEADERW header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK | PSH_MAXIMIZE;
  header.hwndParent = parent;
  header.pszCaption = caption.c_str();
  header.nPages = static_cast<UINT>(records.size());
  header.nStartPage = static_cast<UINT>(m_start);
  header.ppsp = records.data();
  header.pfnCallback = &DialogPageList::SheetCallback;
  // Remembered so that the toggle after the sheet happens only if full screen was left here.
  const bool fullScreen = leaveFullScreen && owner != nullptr && owner->IsFullScreen();
  if (fullScreen) {
    owner->ToggleFullScreen({.storeInSettings = true, .activate = true});
  }
  if (owner != nullptr && owner->GetSurface() != nullptr) {
    // Must come before the sheet opens and takes the focus.
    owner->GetSurface()->SaveFocus();
  }
  const INT_PTR result = PropertySheetW(&header);
  TrackSheetEnded();
  // The main window gets the focus only when the owner is missing or could not give it back to its
  // list.
  if (owner == nullptr || !owner->RestoreListFocus()) {
    if (HWND main = MainWindowOf(owner, parent)) {
      SetFocus(main);
    }
  }
  if (fullScreen) {
    owner->ToggleFullScreen({.storeInSettings = true, .activate = true});
  }
  ShowInputPanel(false);
  // Both 0 and the -1 of a failed sheet count as not accepted.
  return result > 0;
}

}  // namespace nubrio
