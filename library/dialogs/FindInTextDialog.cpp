/*
 * Runs the find bar: it takes a search text and options, searches the frame's document through a
 * TextFinder and has the frame select the hit. The last text and the last hit's start are kept in
 * function statics, so they outlast the bar and let a new one carry on. InitBar prepares the
 * finder and its starting position, OnOK does a search, and ShowDirection and ShowOptions keep the
 * controls in step with the state.
 */
#include "library/dialogs/FindInTextDialog.h"

#include <algorithm>

#include "book/document/Document.h"
#include "core/system/ShellApi.h"
#include "core/text/TextString.h"
#include "gui/dialog/ControlTexts.h"
#include "library/LibraryText.h"
#include "library/host/ReadingPlace.h"
#include "library/host/UserPrompts.h"
#include "platform/ctl/Controls.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kControls[] = {FindInTextDialog::kEdit,         FindInTextDialog::kFind,      FindInTextDialog::kMoreOptions,
                             FindInTextDialog::kClose,        FindInTextDialog::kOptionsLabel,
                             FindInTextDialog::kDirection,    FindInTextDialog::kMatchCase, FindInTextDialog::kWholeWord};
constexpr int kOptionControls[] = {FindInTextDialog::kOptionsLabel, FindInTextDialog::kDirection,
                                   FindInTextDialog::kMatchCase, FindInTextDialog::kWholeWord};
// The direction entries' words and the find button's words, by direction.
constexpr std::uint32_t kDirectionWords[] = {5215, 5388, 5382, 5216};
// Both tables are indexed by the numeric SearchDirection, which is also the combo's entry index.
// Their order must match the enum: entry 2 is direction 2 and puts word 5043 on the button.
constexpr std::uint32_t kButtonWords[] = {5313, 5314, 5043, 5315};
constexpr std::uint32_t kNotFoundText = 5392;
constexpr std::int32_t kNotFoundTitle = 5393;
constexpr std::uint32_t kNoMatch = 0xFFFFFFFF;

std::u16string& LastSearchText() {
  static std::u16string text;
  return text;
}

// Where the last search found its text: a new bar searches on after it
// while it stands on the page shown, so that "Find next" steps from hit to
// hit even though each menu command closes the bar first.
std::uint32_t& LastMatchStart() {
  static std::uint32_t start = kNoMatch;
  return start;
}

bool IsPortrait(std::uint32_t orientation) { return orientation == 0 || orientation == 3; }

}  // namespace

FindInTextDialog::FindInTextDialog() : DockedBar(kTemplate) {
  if (IsOrientationSupported()) {
    m_orientation = GetScreenOrientation();
  }
}

const std::u16string& FindInTextDialog::LastSearch() { return LastSearchText(); }

void FindInTextDialog::ForgetLastSearch() {
  // Both are reset together; a start left behind could fall within a page of another document and
  // set the next search's position there.
  LastSearchText().clear();
  LastMatchStart() = kNoMatch;
}

bool FindInTextDialog::OrientationsFit(std::uint32_t recorded, std::uint32_t current) {
  // Only a change between portrait and landscape counts: 0 and 3 fit each other, 0 and 1 do not. A
  // recorded kNoRotation fits any orientation.
  return recorded == kNoRotation || IsPortrait(recorded) == IsPortrait(current);
}

bool FindInTextDialog::FitsOrientation() const {
  return !IsOrientationSupported() || OrientationsFit(m_orientation, GetScreenOrientation());
}

std::span<const int> FindInTextDialog::ControlIds() const { return kControls; }

void FindInTextDialog::InitBar() {
  m_document = RefPtr<Document>(Frame() != nullptr ? Frame()->ReadDocument() : nullptr);
  // The finder must exist before ShowDirection below, which asks it for its direction. Its
  // callback captures this and reads m_document when called, giving a null searcher if there is no
  // document.
  m_finder = std::make_unique<TextFinder>([this] {
    Document* document = m_document.Get();
    return std::unique_ptr<TextSearcher>(document != nullptr ? document->CreateTextSearcher() : nullptr);
  });
  // The page range is half-open. On a page from 100 to 200, a last hit at 150 starts the finder at
  // 151, past that hit; a last hit at 200 or none starts it at 101. With no page shown it starts
  // at 0.
  std::uint32_t pageStart = 0;
  std::uint32_t pageEnd = 0;
  if (Frame() == nullptr || !Frame()->ShownPageRange(pageStart, pageEnd)) {
    m_finder->SetPosition(0);
  } else if (LastMatchStart() != kNoMatch && LastMatchStart() >= pageStart && LastMatchStart() < pageEnd) {
    m_finder->SetPosition(LastMatchStart() + 1);
  } else {
    m_finder->SetPosition(pageStart + 1);
  }
  for (std::uint32_t word : kDirectionWords) {
    (void)ComboAddString(kDirection, LoadLibraryString(word).c_str());
  }
  SetItemText(kEdit, LastSearchText().c_str());
  ShowDirection();
  ShowOptions(false);
  // Run after the remembered text is in the edit, so that the find button starts disabled when
  // there is none.
  OnEditUpdate(kEdit);
  // ShowOptions touches the input panel only in landscape, so it is raised here for portrait as
  // well.
  ShowInputPanel(true);
}

int FindInTextDialog::Height(int /*width*/) {
  // Must cover what Arrange lays out. With a line of 16 at 96 dpi a row is 22, so the collapsed
  // bar takes 5 + 22 + 5 + 16 + 10 = 58 and the two option rows add 2 * (22 + 5) = 54.
  const int collapsed = Inset() + RowHeight() + Inset() + LineHeight() + Scaled(10);
  return m_optionsShown ? collapsed + 2 * (RowHeight() + Inset()) : collapsed;
}

// Every word the find button may show fits it; the links, the label and
// the direction take their words' widths.
void FindInTextDialog::Arrange(int width) {
  const int inset = Inset();
  const int row = RowHeight();
  const int line = LineHeight();
  const int pad = Scaled(6);
  int buttonWidth = 0;
  for (std::uint32_t word : kButtonWords) {
    // Taking the widest word keeps the button and edit in place when the direction changes.
    buttonWidth = std::max(buttonWidth, TextWidth(LoadLibraryString(word)) + 2 * pad);
  }
  const int right = width - inset;
  // In a bar 240 wide with an inset of 5 and a button of 60, the edit runs from 5 to 170 and the
  // button from 175 to 235.
  MoveWindow(GetItem(kEdit), inset, inset, std::max(right - buttonWidth - 2 * inset, 0), row, TRUE);
  MoveWindow(GetItem(kFind), right - buttonWidth, inset, buttonWidth, row, TRUE);
  const int linksTop = 2 * inset + row;
  const int closeWidth = ItemTextWidth(kClose);
  // The options link is cut short if need be, so that it ends at least one inset before the close
  // link.
  MoveWindow(GetItem(kMoreOptions), inset, linksTop, std::min(ItemTextWidth(kMoreOptions), right - closeWidth - 2 * inset),
             line, TRUE);
  MoveWindow(GetItem(kClose), right - closeWidth, linksTop, closeWidth, line, TRUE);
  const int optionsTop = linksTop + line + inset;
  const int labelWidth = ItemTextWidth(kOptionsLabel);
  // The label is a line high and its row taller, so half the difference centres it beside the
  // combo.
  MoveWindow(GetItem(kOptionsLabel), inset, optionsTop + (row - line) / 2, labelWidth, line, TRUE);
  int directionWidth = 0;
  for (std::uint32_t word : kDirectionWords) {
    directionWidth = std::max(directionWidth, TextWidth(LoadLibraryString(word)));
  }
  // The combo's arrow stands at its right.
  MoveWindow(GetItem(kDirection), 2 * inset + labelWidth, optionsTop, directionWidth + row + 2 * pad, row, TRUE);
  const int boxesTop = optionsTop + row + inset;
  const int half = (width - 3 * inset) / 2;
  MoveWindow(GetItem(kMatchCase), inset, boxesTop, half, row, TRUE);
  MoveWindow(GetItem(kWholeWord), 2 * inset + half, boxesTop, half, row, TRUE);
}

void FindInTextDialog::ShowDirection() {
  // The finder holds the direction; the combo and the button only mirror it.
  const auto direction = static_cast<std::size_t>(m_finder->GetDirection());
  ComboSetSelection(kDirection, static_cast<int>(direction));
  SetItemText(kFind, LoadLibraryString(kButtonWords[direction]).c_str());
}

void FindInTextDialog::ShowOptions(bool shown) {
  // Set before HeightChanged, since Height reads it when the frame places the bar again.
  m_optionsShown = shown;
  for (int id : kOptionControls) {
    ShowItem(id, shown);
  }
  const std::uint32_t orientation = IsOrientationSupported() ? GetScreenOrientation() : 0;
  // In landscape the options and the input panel take turns; in portrait the panel is left as it
  // is. Without orientation support the screen counts as portrait.
  if (!IsPortrait(orientation)) {
    ShowInputPanel(!shown);
  }
  HeightChanged();
}

std::u16string FindInTextDialog::EditText() const {
  TextString text;
  GetItemTextString(GetWindow(), kEdit, text);
  if (text.IsEmpty() || !text.ConvertToUtf16() || text.GetWide() == nullptr) {
    return {};
  }
  return std::u16string(text.GetWide(), text.GetViewCharCount());
}

void FindInTextDialog::OnEditUpdate(int controlId) {
  if (controlId == kEdit) {
    EnableItem(kFind, !EditText().empty());
  }
}

void FindInTextDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  const int id = LOWORD(wParam);
  if (id == kDirection && HIWORD(wParam) == CBN_SELCHANGE) {
    const int entry = ComboGetSelection(kDirection);
    // Refuses the negative result of a combo with no selection, and anything beyond the four
    // directions, before the cast.
    if (entry >= 0 && entry < 4) {
      m_finder->SetDirection(static_cast<SearchDirection>(entry));
      ShowDirection();
    }
  } else if (id == kMoreOptions && HIWORD(wParam) == STN_CLICKED) {
    ShowOptions(!m_optionsShown);
  } else if (id == kClose && HIWORD(wParam) == STN_CLICKED && Frame() != nullptr) {
    Frame()->CloseDockedPopup();
  }
}

bool FindInTextDialog::OnOK() {
  ShowInputPanel(false);
  const std::u16string text = EditText();
  // Stored before the empty check, so clearing the edit also clears the text the next bar starts
  // with.
  LastSearchText() = text;
  if (text.empty()) {
    return false;
  }
  SearchMatch match;
  const TextFinder::Result result =
      m_finder->Find(StringSlice(text), IsItemChecked(kMatchCase), IsItemChecked(kWholeWord), match);
  // Taken before the frame is called, because selecting the hit or showing the prompt may let the
  // bar be closed; the controls are touched again only if the window still exists.
  HWND bar = GetWindow();
  if (result == TextFinder::Result::kFound) {
    // Only a hit moves the remembered start; a failed search leaves the earlier one.
    LastMatchStart() = match.start;
    if (Frame() != nullptr) {
      Frame()->SelectFoundText(match.start, match.end);
    }
  } else if (result == TextFinder::Result::kNotFound && Frame() != nullptr) {
    (void)Frame()->Prompts().AskUserById(kNotFoundTitle, kNotFoundText, MessageBoxStyle::kInformation);
  }
  if (IsWindow(bar)) {
    ShowDirection();
    SetFocus(GetItem(kEdit));
  }
  return false;
}

}  // namespace nubrio
