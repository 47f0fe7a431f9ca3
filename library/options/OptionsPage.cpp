/*
 * Gives the options pages their common base: access to the shell and its settings, the remembered
 * page, and helpers for combos and list views with check boxes. It also holds the dictionary
 * lister that the general page calls through ListDictionaries. The remembered page and the lister
 * are program-wide, so they outlast any single sheet. A check list has to be prepared with its
 * columns before rows are added.
 */
#include "gui/dialog/SystemUtilities.h"
#include "gui/dialog/TextHelpers.h"
#include "library/host/ShellCommands.h"
#include "library/options/DictionaryChoices.h"
#include "library/options/OptionsPages.h"
#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

int g_rememberedPage = 0;
DictionaryLister g_dictionaries = nullptr;
constexpr DWORD kCheckListStyle = 0x10000026;
constexpr DWORD kNewerListStyle = 0x20000000;

}  // namespace

void SetDictionaryLister(DictionaryLister lister) { g_dictionaries = lister; }

// Until a lister is installed the result is an empty list, so callers need no check of their own.
std::vector<DictionaryChoice> ListDictionaries() { return g_dictionaries != nullptr ? g_dictionaries() : std::vector<DictionaryChoice>(); }

OptionsPage::OptionsPage(ShellCommands& shell, int index, std::uint16_t templateId, std::uint32_t titleId)
    : m_shell(shell), m_index(index) {
  m_templateId = templateId;
  m_titleId = titleId;
  m_embedded = true;
}

int OptionsPage::GetRememberedPage() { return g_rememberedPage; }

void OptionsPage::SetRememberedPage(int index) { g_rememberedPage = index; }

// An override that does not call this leaves the remembered page unchanged.
void OptionsPage::OnSetActive() { g_rememberedPage = m_index; }

// Can be null, so the pages test it before reading or storing options.
ReaderSettings* OptionsPage::Settings() const { return m_shell.WindowSettings(); }

void OptionsPage::FillCombo(int id, std::initializer_list<std::uint32_t> textIds) {
  for (std::uint32_t textId : textIds) {
    (void)ComboAddString(id, LoadText(textId).c_str());
  }
}

void OptionsPage::PrepareCheckList(int id, int columns) {
  HWND list = GetItem(id);
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  const bool known = GetOsVersion(major, minor);
  // The extra style is added from system version 4.20 on (4 * 100 + 20 = 420), and also when the
  // version cannot be read.
  const DWORD style = kCheckListStyle | (!known || major * 100 + minor >= 420 ? kNewerListStyle : 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style));
  RECT client;
  GetClientRect(list, &client);
  const int width = client.right - client.left;
  for (int column = 0; column < columns; ++column) {
    LVCOLUMNW record;
    record.mask = LVCF_WIDTH | LVCF_TEXT;
    record.pszText = const_cast<char16_t*>(u"");
    // The second column takes what the first leaves, so rounding loses no pixel: a width of 239
    // splits into 167 and 72.
    record.cx = columns == 1 ? width : column == 0 ? width * 70 / 100 : width - width * 70 / 100;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&record));
  }
}

int OptionsPage::AddListRow(int id, const std::u16string& text, int icon) {
  HWND list = GetItem(id);
  LVITEMW item;
  // A negative icon leaves the image flag out, for lists without icons.
  item.mask = LVIF_TEXT | (icon >= 0 ? LVIF_IMAGE : 0);
  // The current row count is the index just past the last row, so the new row is appended.
  item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<char16_t*>(text.c_str());
  item.iImage = icon;
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void OptionsPage::SetListCell(int id, int row, int column, const std::u16string& text) {
  LVITEMW item;
  item.iSubItem = column;
  item.pszText = const_cast<char16_t*>(text.c_str());
  SendMessageW(GetItem(id), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void OptionsPage::SetRowChecked(int id, int row, bool checked) {
  LVITEMW item;
  item.stateMask = LVIS_STATEIMAGEMASK;
  // A list view keeps its check box as a state image: 1 is unchecked, 2 is checked. The mask
  // limits the change to those bits, so selection and focus stay.
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageW(GetItem(id), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool OptionsPage::IsRowChecked(int id, int row) const {
  const auto state = static_cast<UINT>(
      SendMessageW(GetItem(id), LVM_GETITEMSTATE, static_cast<WPARAM>(row), static_cast<LPARAM>(LVIS_STATEIMAGEMASK)));
  // The state image index starts at bit 12, so a checked row has 0x2000, which shifts down to 2.
  return (state & LVIS_STATEIMAGEMASK) >> 12 == 2;
}

int OptionsPage::GetSelectedRow(int id) const {
  // Starting at -1 searches from the first row; the result is -1 when no row is selected.
  return static_cast<int>(SendMessageW(GetItem(id), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

}  // namespace nubrio
