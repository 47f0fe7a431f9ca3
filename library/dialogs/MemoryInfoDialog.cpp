/*
 * Shows the figures of MemoryInfo in a three-column list and two lines of text. RunOver registers
 * the dialog as a library listener for the length of the modal run, OnInitDialog builds the icons
 * and columns, and Fill replaces the rows and texts. Fill runs once at the start and again on
 * folder changes, gathering everything anew each time.
 */
#include "library/dialogs/MemoryInfoDialog.h"

#include "gui/dialog/UiFonts.h"
#include "library/LibraryModel.h"
#include "library/dialogs/MemoryInfo.h"
#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr std::uint32_t kMainMemoryIcon = 213;
constexpr std::uint32_t kStorageCardIcon = 212;

// The message takes its column and text from the record and its row from wParam, so the row must
// already be inserted. The cast drops const because the field is shared with calls that write;
// here the text is just read.
void SetCell(HWND list, int row, int column, const std::u16string& text) {
  LVITEMW item;
  item.iSubItem = column;
  item.pszText = const_cast<char16_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

MemoryInfoDialog::MemoryInfoDialog(LibraryModel& model) : m_model(model) {
  m_templateId = kTemplate;
  m_titleId = 5082;
}

MemoryInfoDialog::~MemoryInfoDialog() {
  if (m_images != nullptr) {
    ImageList_Destroy(m_images);
  }
}

bool MemoryInfoDialog::RunOver(HWND owner) {
  // Registration must be paired with the removal after Run, or the model would keep calling a
  // dialog that is gone.
  m_model.AddListener(this);
  const bool result = Run(owner, nullptr, true);
  m_model.RemoveListener(this);
  return result;
}

void MemoryInfoDialog::OnInitDialog() {
  HWND list = GetItem(kList);
  int size = 0;
  // The order of the two icons is fixed: Fill picks image 0 for main memory and 1 for a storage
  // card.
  m_images = CreateIconImageList(GetWindow(), 2, size);
  (void)ImageListAddResourceIcon(m_images, kMainMemoryIcon, size);
  (void)ImageListAddResourceIcon(m_images, kStorageCardIcon, size);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
  RECT client;
  GetClientRect(list, &client);
  const int width = client.right - client.left;
  // The last column takes what rounding leaves: a width of 101 splits into 44, 28 and 29.
  const int widths[] = {width * 44 / 100, width * 28 / 100, width - width * 44 / 100 - width * 28 / 100};
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNW record;
    record.mask = LVCF_WIDTH | LVCF_TEXT;
    record.pszText = const_cast<char16_t*>(u"");
    record.cx = widths[column];
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&record));
  }
  Fill();
}

void MemoryInfoDialog::Fill() {
  HWND list = GetItem(kList);
  // Covers a folder change reported while the list does not exist, as listening begins before Run.
  if (list == nullptr) {
    return;
  }
  const MemoryInfo info = MemoryInfo::Gather(m_model);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const MemoryPlaceRow& place : info.places) {
    LVITEMW item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = const_cast<char16_t*>(place.name.c_str());
    item.iImage = place.storageCard ? 1 : 0;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SetCell(list, row, 1, ByteSizeText(place.freeBytes));
    SetCell(list, row, 2, ByteSizeText(place.totalBytes));
    ++row;
  }
  SetItemText(kFreeSpace, info.FreeSpaceLine().c_str());
  SetItemText(kBookSpace, info.BookSpaceLine().c_str());
}

}  // namespace nubrio
