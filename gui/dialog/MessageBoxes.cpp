/*
 * Turns captions and texts, given directly or as string-table ids, into UTF-16 and shows them in a
 * platform message box, handing back MessageBoxW's answer.
 */
#include "gui/dialog/MessageBoxes.h"

#include "gui/dialog/TextHelpers.h"
#include "platform/ctl/MessageBox.h"

namespace nubrio {

namespace {

// Takes the caption before the text, while MessageBoxW wants the text first, so the two are
// swapped here.
int Show(platform::HWND owner, const std::u16string& caption, const std::u16string& text, platform::UINT flags) {
  return platform::MessageBoxW(owner, text.c_str(), caption.c_str(), flags | platform::MB_SETFOREGROUND);
}

}  // namespace

int MessageBoxText(platform::HWND owner, const TextString& caption, const TextString& text, platform::UINT flags) {
  return Show(owner, WideText(caption), WideText(text), flags);
}

int MessageBoxFromIds(platform::HWND owner, std::uint32_t captionId, std::uint32_t textId, platform::UINT flags) {
  return Show(owner, LoadText(captionId), LoadText(textId), flags);
}

int MessageBoxFromIdsWithText(platform::HWND owner, std::uint32_t captionId, std::uint32_t textId,
                              const TextString& insert, platform::UINT flags) {
  // Text "Open %s?" with insert "a%s" gives "Open a%s?", since a marker inside the insert is not
  // replaced again.
  return Show(owner, LoadText(captionId), ReplaceAll(LoadText(textId), u"%s", WideText(insert)), flags);
}

}  // namespace nubrio
