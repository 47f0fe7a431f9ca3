/*
 * Exercises the dialog helpers: splitting argument lines, icons and fonts that depend on the dpi,
 * button and combo access by control id, file dialogs and the growing item array. Tests that need
 * windows, fonts or dialogs start a headless back end first, and file dialogs take their answers
 * from a queue filled before the call. Text goes in through the Text helper and is compared as
 * UTF-16 through WideText.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/TextStringArray.h"
#include "gui/dialog/ControlOperations.h"
#include "gui/dialog/FileDialogRunner.h"
#include "gui/dialog/StringItemArray.h"
#include "gui/dialog/SystemUtilities.h"
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/UiFonts.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/Controls.h"
#include "platform/ctl/Dialogs.h"
#include "platform/ctl/FileDialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio {
namespace {

using namespace platform;

TextString Text(std::u16string_view text) {
  TextString out;
  AssignUtf16(out, text);
  return out;
}

// Either kind of quote groups words and is dropped from the result, and an unclosed quote runs to
// the end of the line. An empty line gives no words.
TEST(UiUtilities, SplitArgumentsKeepsQuotedWordsWhole) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> words;
  };
  for (const Case& c : std::vector<Case>{
           {u"a  b\tc", {u"a", u"b", u"c"}},
           {u"\"two words\" 'and more'", {u"two words", u"and more"}},
           {uR"("say \"hi\"")", {u"say \"hi\""}},
           // Only a quote or a backslash is escaped: a path keeps its
           // backslashes.
           {uR"("\books\a.txt" "c:\\x")", {uR"(\books\a.txt)", uR"(c:\x)"}},
           {u"\"open", {u"open"}},
           {u"", {}},
       }) {
    TextStringArray words;
    // The count is asserted first, so the loop cannot index past the words that were split.
    ASSERT_EQ(SplitArguments(Text(c.line), words), static_cast<int>(c.words.size()));
    for (size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(WideText(words.At(i)), c.words[i]);
    }
  }
}

TEST(UiUtilities, FontsAndIconsFollowTheScreensDensity) {
  // 131 lies just above the 130 dpi at which icons switch from 16 to 32 pixels, and it also gives
  // the font a size that does not divide evenly.
  for (int dpi : {96, 131, 192}) {
    BackendOptions options;
    options.dpi = dpi;
    HeadlessBackend backend(options);
    int size = 0;
    HICON icon = LoadDpiIcon(nullptr, 233, size);
    EXPECT_EQ(size, dpi >= 130 ? 32 : 16);
    DestroyIcon(icon);
    HFONT font = CreateUiFont(nullptr, 0, nullptr, true, false, true, false);
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRICW metrics;
    GetTextMetricsW(hdc, &metrics);
    // 13 pixels of cell at 96 dpi, else a character of 8 points.
    if (dpi == 96) {
      EXPECT_EQ(metrics.tmHeight, 13);
    } else {
      // Cell height less internal leading is the character height. The division truncates: 8 * 131
      // / 72 gives 14, and 192 dpi gives 21.
      EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 8 * dpi / 72);
    }
    // The font has to leave the DC before it is deleted.
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    DeleteObject(font);
  }
}

TEST(UiUtilities, ButtonsAndCombosThroughTheirDialog) {
  HeadlessBackend backend;
  DLGTEMPLATE form;
  form.style = WS_POPUP;
  form.cx = 200;
  form.cy = 100;
  static constexpr DLGITEMTEMPLATE kItems[] = {
      {u"BUTTON", 10, u"Three", 0, 0, 100, 20, WS_CHILD | WS_VISIBLE | BS_AUTO3STATE},
      {u"COMBOBOX", 11, u"", 0, 30, 100, 20, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST},
  };
  form.items = kItems;
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  SendDlgItemMessageW(dialog, 10, BM_SETCHECK, BST_INDETERMINATE, 0);
  // The indeterminate third state does not count as checked.
  EXPECT_FALSE(IsButtonChecked(dialog, 10));
  SetButtonCheck(dialog, 10, true);
  EXPECT_TRUE(IsButtonChecked(dialog, 10));
  // Empty text is refused with -1 and adds no entry, so the next text gets index 0.
  EXPECT_EQ(ComboAddText(dialog, 11, Text(u"")), -1);
  EXPECT_EQ(ComboCount(dialog, 11), 0);
  EXPECT_EQ(ComboAddText(dialog, 11, Text(u"one")), 0);
  TextString selected;
  ComboGetSelectedText(dialog, 11, selected);
  // Adding an entry does not select it; the text stays empty until a selection is set.
  EXPECT_TRUE(selected.IsEmpty());
  ComboSetSelection(dialog, 11, 0);
  ComboGetSelectedText(dialog, 11, selected);
  EXPECT_EQ(WideText(selected), u"one");
  DestroyWindow(dialog);
}

TEST(UiUtilities, FileDialogsGiveThePathAndItsFolder) {
  HeadlessBackend backend;
  // Answers are queued before the dialog runs, as nobody is there to choose a file.
  QueueFileDialogAnswer(u"\\books\\a.txt");
  StringItemArray results;
  TextString folder = Text(u"\\");
  ASSERT_TRUE(RunFileDialog(nullptr, Text(u"Text|*.txt"), results, true, false, 1, &folder, nullptr));
  ASSERT_EQ(results.Count(), 1u);
  EXPECT_EQ(WideText(*results.At(0)), u"\\books\\a.txt");
  // The folder is also an output: it went in as the root and comes back as the chosen file's
  // folder, without a trailing backslash.
  EXPECT_EQ(WideText(folder), u"\\books");
  // An empty answer stands for a cancelled dialog, which returns false.
  QueueFileDialogAnswer(std::nullopt);
  TextString path;
  EXPECT_FALSE(OpenFileName(nullptr, Text(u"All|*.*"), path, 0, nullptr));
}

TEST(UiUtilities, StringItemsGrowByPages) {
  StringItemArray items;
  EXPECT_EQ(items.Append(Text(u"first")), 0);
  // Asking for an item past the end extends the array: At(40) makes the count 41, so the next
  // Append returns 41. The items between stay empty and the first keeps its text.
  ASSERT_NE(items.At(40), nullptr);
  EXPECT_EQ(items.Count(), 41u);
  EXPECT_EQ(items.Append(Text(u"last")), 41);
  EXPECT_EQ(WideText(*items.At(0)), u"first");
  EXPECT_TRUE(items.At(17)->IsEmpty());
  items.Free();
  EXPECT_EQ(items.Count(), 0u);
}

}  // namespace
}  // namespace nubrio
