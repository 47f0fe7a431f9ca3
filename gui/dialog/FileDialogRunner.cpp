/*
 * Shows the system's open or save dialog and turns the answer into full paths. RunFileDialog does
 * the work, and the other functions only fix its mode; those for a single file collect into a
 * local list and copy out its first entry. When the user cancels or the dialog fails, the caller's
 * results, path and folder stay as they were.
 */
#include "gui/dialog/FileDialogRunner.h"

#include <algorithm>
#include <string>

#include "gui/dialog/TextHelpers.h"
#include "platform/ctl/FileDialogs.h"

namespace nubrio {

namespace {

// Both sizes are in characters and cover the whole answer, closing zeros included; a choice that
// does not fit makes the dialog call fail.
constexpr size_t kSingleBuffer = 260;
constexpr size_t kMultipleBuffer = 2600;

void Append(StringItemArray& results, const std::u16string& path) {
  TextString text;
  AssignUtf16(text, path);
  results.Append(text);
}

}  // namespace

bool RunFileDialog(platform::HWND owner, const TextString& filter, StringItemArray& results, bool open,
                   bool multiSelect, int filterIndex, TextString* folder, const TextString* title) {
  // The system wants zero-separated strings with an extra zero at the end: "Text|*.txt" becomes
  // "Text", a zero, "*.txt" and two zeros.
  std::u16string filters = WideText(filter);
  for (char16_t& c : filters) {
    if (c == u'|') {
      c = 0;
    }
  }
  filters.append(2, u'\0');
  // Zero-filled, so the dialog opens without a proposed file name.
  std::u16string buffer(multiSelect ? kMultipleBuffer : kSingleBuffer, u'\0');
  std::u16string fileTitle(buffer.size(), u'\0');
  const std::u16string initial = folder != nullptr ? WideText(*folder) : std::u16string();
  const std::u16string caption = title != nullptr ? WideText(*title) : std::u16string();
  platform::OPENFILENAMEW request;
  request.hwndOwner = owner;
  request.lpstrFilter = filters.c_str();
  // The system counts filters from 1.
  request.nFilterIndex = static_cast<platform::DWORD>(filterIndex);
  request.lpstrFile = buffer.data();
  request.nMaxFile = static_cast<platform::DWORD>(buffer.size());
  request.lpstrFileTitle = fileTitle.data();
  request.nMaxFileTitle = static_cast<platform::DWORD>(fileTitle.size());
  // Null instead of an empty string leaves the starting folder, and below it the title, to the
  // system's default.
  request.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
  request.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
  // OFN_EXPLORER goes with multiple choice because the old-style dialog separates names with
  // spaces instead of zeros.
  request.Flags = platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY |
                  (multiSelect ? platform::OFN_ALLOWMULTISELECT | platform::OFN_EXPLORER : 0);
  const bool chosen = (open ? platform::GetOpenFileNameW(&request) : platform::GetSaveFileNameW(&request)) != 0;
  if (!chosen) {
    return false;
  }
  const std::u16string path(buffer.c_str());
  const size_t offset = std::min<size_t>(request.nFileOffset, path.size());
  // The backslash before the file name is dropped unless it is the whole folder. "\Docs\a.txt" has
  // offset 6 and gives "\Docs"; "\a.txt" has offset 1 and keeps "\".
  const std::u16string chosenFolder = offset > 0 ? path.substr(0, offset - (path[offset - 1] == u'\\' && offset > 1 ? 1 : 0))
                                                 : std::u16string();
  if (!multiSelect) {
    Append(results, path);
  } else {
    // The folder, then names separated by zeros.
    for (size_t at = offset; at < buffer.size() && buffer[at] != 0;) {
      const std::u16string name(buffer.c_str() + at);
      // A folder that is just "\" already ends in the separator, so no second one is added.
      Append(results, chosenFolder + (chosenFolder.empty() || chosenFolder.back() != u'\\' ? u"\\" : u"") + name);
      at += name.size() + 1;
    }
  }
  // The same argument supplied the starting folder, so a caller that keeps it reopens the dialog
  // where the last choice was made.
  if (folder != nullptr) {
    AssignUtf16(*folder, chosenFolder);
  }
  return true;
}

bool OpenFileName(platform::HWND owner, const TextString& filter, TextString& path, int filterIndex, TextString* folder) {
  StringItemArray results;
  if (!RunFileDialog(owner, filter, results, true, false, filterIndex, folder, nullptr) || results.Count() == 0) {
    return false;
  }
  path.Assign(*results.At(0));
  return true;
}

bool OpenFileNames(platform::HWND owner, const TextString& filter, StringItemArray& results, TextString* folder) {
  return RunFileDialog(owner, filter, results, true, true, 0, folder, nullptr);
}

bool OpenFileNamesAt(platform::HWND owner, const TextString& filter, StringItemArray& results, int filterIndex,
                     TextString* folder) {
  return RunFileDialog(owner, filter, results, true, true, filterIndex, folder, nullptr);
}

bool SaveFileName(platform::HWND owner, const TextString& filter, TextString& path, TextString* folder) {
  StringItemArray results;
  if (!RunFileDialog(owner, filter, results, false, false, 0, folder, nullptr) || results.Count() == 0) {
    return false;
  }
  path.Assign(*results.At(0));
  return true;
}

}  // namespace nubrio
