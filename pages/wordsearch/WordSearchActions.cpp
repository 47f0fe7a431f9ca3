// Keys and reader actions of the word-search view: typing moves the list to
// the first headword that matches, Enter opens the selection or runs the
// fall-back searches, and the list actions move the selection and scroll.
#include "book/document/BookIndexTable.h"
#include "database/query/QueryResult.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "gui/view/ListIndexStepping.h"
#include "library/ReaderSettings.h"
#include "library/host/PageWindow.h"
#include "pages/wordsearch/WildcardQuery.h"
#include "pages/wordsearch/WordSearchView.h"

namespace nubrio {

namespace {

// The input mode whose key tables give typed characters, erase and Enter.
constexpr std::uint32_t kSearchKeyMode = 5;
// Marks an action that carries no command; DoAction refuses it under kCarryOut.
constexpr std::uint32_t kNoCommand = 0xFFFFFF;
// In this mode and the next two, ApplyTypedText compares texts with EqualSkippingLetters instead
// of unit by unit.
constexpr std::uint32_t kModeNoLetters1 = 0x10000;
constexpr std::uint32_t kModeNoLetters2 = 0x20000;
constexpr std::uint32_t kModeNoLetters5 = 0x50000;

bool IsSkippedLetter(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'\u314F' && unit <= u'\u3163');
}

// Texts compared without ASCII letters and the Hangul vowels, for the input
// modes that compose syllables from them.
bool EqualSkippingLetters(std::u16string_view a, std::u16string_view b) {
  // The two indexes advance apart, so letters may stand at different places or on one side alone:
  // "가a" and "가" are equal, and so are "abc" and the empty text.
  std::size_t i = 0;
  std::size_t j = 0;
  while (true) {
    while (i < a.size() && IsSkippedLetter(a[i])) ++i;
    while (j < b.size() && IsSkippedLetter(b[j])) ++j;
    // Both skips have run by now, so trailing skipped letters do not count as a difference; the
    // texts are equal when both end together.
    if (i == a.size() || j == b.size()) {
      return i == a.size() && j == b.size();
    }
    if (a[i++] != b[j++]) {
      return false;
    }
  }
}

}  // namespace

// Turns a key into an action code through the tables of mode 5 and passes it to DoAction. False
// means that the key was not taken.
bool WordSearchView::HandleKey(const KeyEvent& key) {
  std::uint32_t code = ResolveKeyCode(key, kSearchKeyMode);
  if (code == KeyEvent::kCarryOutAction) {
    // The first lookup says only that a command is to be carried out; the second gives its number,
    // which travels as the argument.
    const std::uint32_t action = ResolveKeyAction(key, kSearchKeyMode);
    return action != KeyEvent::kNoAction && DoAction(WordSearchAction::kCarryOut, action, 0);
  }
  if (code == KeyEvent::kNoAction) {
    return false;
  }
  // A report that the box's text changed has no character to add, so Type gets kBoxChanged and
  // reads the whole text from the box.
  const std::uint32_t argument =
      (key.flags & KeyEvent::kTextChangedFlag) != 0 ? WordSearchAction::kBoxChanged : key.character;
  return DoAction(code, argument, 0);
}

bool WordSearchView::DoAction(std::uint32_t code, std::uint32_t argument, std::uint32_t /*unused*/) {
  using namespace WordSearchAction;
  // LayoutRows sets this when the query has no match at all. There is then no list to act on, and
  // each code leads back.
  if (m_emptyResult) {
    return GoBackOneLevel();
  }
  switch (code) {
    case kSelect: {
      const std::int32_t selected = Current().selected;
      // On a selected row whose text is clipped, Select shows the full text just below the row;
      // otherwise it pages forward.
      if (selected >= 0 && static_cast<std::size_t>(selected) < m_rows.size() &&
          !m_rows[static_cast<std::size_t>(selected)].fits) {
        const Rect& rect = m_rows[static_cast<std::size_t>(selected)].rect;
        ShowRowText(selected, Point{rect.x, rect.y + rect.height});
        return true;
      }
      return DoCommand(kPageForward, 0);
    }
    case kPageForwardKey:
    case kPageBackKey:
    case kRowForwardKey:
    case kRowBackKey:
    case kThreeForwardKey:
    // The key codes become command codes by one fixed distance, so both groups must keep the same
    // order and spacing when a code is added.
    case kThreeBackKey: return DoCommand(code + (kPageForward - kPageForwardKey), 0);
    case kEnter: return Enter();
    case kClear:
      if (m_searchBox != nullptr && Current().typed.IsEmpty()) {
        m_searchBox->SetText(StringSlice());
        Current().selected = -1;
        if (ReaderSettings* settings = Settings()) {
          settings->SetLastLookup(LastLookup());
        }
      }
      (void)Type(code, 0);
      // Escape then goes back, as it does from every other page.
      return GoBackOneLevel();
    case kCarryOut: return argument != kNoCommand && DoCommand(argument, 0);
    case kNextPaging:
    case kPreviousPaging:
    case kNextScrolling:
    case kPreviousScrolling: return MoveSelection(code);
    case kSetText: return true;
    case kTyped:
    case kErase: return Type(code, argument);
    default: return false;
  }
}

// With a search box, the box holds the text and is read back after the change. Without one, the
// text is built here from the level's typed text. Both ways end in ApplyTypedText, which moves the
// list.
bool WordSearchView::Type(std::uint32_t code, std::uint32_t argument) {
  if (m_searchBox == nullptr && (m_options & WordSearchOption::kIgnoreKeysWithoutBox) != 0) {
    return false;
  }
  const bool boxChanged = code == WordSearchAction::kTyped && argument == WordSearchAction::kBoxChanged;
  const auto character = static_cast<char16_t>(argument);
  StringSlice text;
  if (m_searchBox != nullptr) {
    if (boxChanged) {
      // What the view put into the box itself is known already.
      if (m_searchBox->IsSettingText()) {
        return true;
      }
    } else if (code == WordSearchAction::kTyped) {
      (void)m_searchBox->TypeCharacter(character);
    } else if (code == WordSearchAction::kErase && !m_searchBox->EraseLast()) {
      // Nothing to erase: nothing happens.
      return true;
    }
    // Read back rather than computed, because the result of TypeCharacter is ignored: what the box
    // now holds is what counts.
    text = m_searchBox->GetText();
  } else if (boxChanged) {
    return true;
  } else {
    // With m_newText set, a character starts a text of its own: after "cat", an "s" gives "s";
    // with it clear, the result is "cats".
    text = m_newText ? StringSlice() : Current().typed;
    if (code == WordSearchAction::kErase) {
      // An empty text must stop here, since the length less one below would wrap.
      if (text.IsEmpty()) {
        return true;
      }
      text.AssignRange(text, 0, text.Length() - 1);
    } else if (code == WordSearchAction::kTyped && text.Length() < SearchBox::kMaxCharacters) {
      // At kMaxCharacters this branch is passed over and the text stays as it is. A failed append
      // leaves the level's typed text untouched.
      if (!text.AppendChars(&character, 1)) {
        return false;
      }
    }
    if (m_window != nullptr) {
      (void)m_window->WindowTimers().StartOneShot(this, kTypeAheadMs, &m_typeAheadTimer, true);
    }
    m_newText = false;
  }
  ApplyTypedText(text, false);
  return true;
}

// Moves the list to the first headword at or after the text (its part
// before the first wildcard, when wildcard searches are on); a text found
// whole is selected, so that Enter opens it.
void WordSearchView::ApplyTypedText(const StringSlice& text, bool force) {
  LevelState& level = Current();
  const std::uint32_t mode = InputMode();
  const bool skipLetters = mode == kModeNoLetters1 || mode == kModeNoLetters2 || mode == kModeNoLetters5;
  const bool same = skipLetters ? EqualSkippingLetters(text.View(), level.typed.View())
                                : text.View() == level.typed.View();
  // An unchanged text leaves the list where it was scrolled to; force moves it to the text again.
  if (same && !force) {
    return;
  }
  // Stored before any repositioning, because UpdateHint reads the typed text from the level.
  level.typed = text;
  LevelSource source = CurrentSource();
  if (source.table == nullptr) {
    Reposition();
    return;
  }
  std::uint32_t wildcardAt = 0;
  const bool wildcard = FindWildcard(text, wildcardAt);
  // With wildcard searches on, "ca*t" has its wildcard at 2 and is looked up as "ca"; with them
  // off, the whole text is the key.
  StringSlice key = text;
  if (wildcard && (m_options & WordSearchOption::kWildcard) != 0) {
    key.AssignRange(text, 0, wildcardAt);
  }
  IndexPosition found;
  const bool matched = source.table->FindKey(key.View(), found, (m_options & WordSearchOption::kExact) != 0);
  // FindKey works on the whole table, but a query may show a part of it, so the position is moved
  // on to the next entry that the level lists.
  IndexPosition top = found.IsSentinel() ? LastEntry() : FirstAtOrAfter(found);
  // The query may have no match after the found key; the list then ends up at its last entry
  // instead of empty.
  if (top.IsSentinel()) {
    top = LastEntry();
  }
  level.top = top;
  // Row 0 is the top entry. It is selected only if the match itself became the top, not a later
  // entry the query moved on to; -1 lets Enter go on to the searches.
  level.selected = matched && top == found && !text.IsEmpty() && !wildcard ? 0 : -1;
  Reposition();
}

// The order matters: UpdateHint decides whether the hint pane stands and how high, LayoutPanes
// gives the list what is left, and LayoutRows fills that height. A hidden view does none of this.
void WordSearchView::Reposition() {
  if (!m_visible) {
    return;
  }
  UpdateHint();
  LayoutPanes();
  LayoutRows();
  LevelState& level = Current();
  // The new layout may hold fewer rows, as when a hint appears: with 8 rows left, a selection of 9
  // is dropped.
  if (level.selected >= static_cast<std::int32_t>(m_rows.size())) {
    level.selected = -1;
  }
  Repaint();
}

// Opens the selected row, or tries the searches that the options allow, one after another, until
// one of them takes the text. The key counts as handled whatever comes of it.
bool WordSearchView::Enter() {
  const std::int32_t selected = Current().selected;
  if (selected >= 0 && static_cast<std::size_t>(selected) < m_rows.size()) {
    (void)OpenEntry(selected);
    return true;
  }
  if ((m_options & WordSearchOption::kSearchMask) == 0 || m_searchBox == nullptr) {
    return true;
  }
  const StringSlice text = Current().typed;
  m_lastSearched = text;
  // The result reads the other way round from the searches below: true means there was no wildcard
  // and the chain goes on. After false the page may have been replaced, so the return must touch
  // no member.
  if ((m_options & WordSearchOption::kWildcard) != 0 && !RunWildcardSearch(text)) {
    return true;
  }
  if ((m_options & WordSearchOption::kExact) != 0 && RunExactSearch(text)) {
    return true;
  }
  if ((m_options & (WordSearchOption::kSimilar | WordSearchOption::kSimilarPattern)) != 0 &&
      RunSimilarSearch(text)) {
    return true;
  }
  if ((m_options & WordSearchOption::kCorrection) != 0 && RunCorrection(text)) {
    return true;
  }
  ShowSorry();
  return true;
}

// Past the last row 1035 turns the page and 1037 scrolls a row; before the
// first, 1036 and 1038 likewise back.
bool WordSearchView::MoveSelection(std::uint32_t code) {
  using namespace WordSearchAction;
  if (m_rows.empty()) {
    return false;
  }
  const bool forward = code == kNextPaging || code == kNextScrolling;
  const bool paging = code == kNextPaging || code == kPreviousPaging;
  const std::int32_t selected = Current().selected;
  // With no selection the step starts from kNoListIndex; pastEnd tells that it would leave the
  // shown rows on either side.
  ListStep step;
  (void)StepListIndex(forward, selected < 0 ? kNoListIndex : static_cast<std::uint32_t>(selected),
                      static_cast<std::uint32_t>(m_rows.size()), step);
  if (!step.pastEnd) {
    Current().selected = static_cast<std::int32_t>(step.next);
  } else if (paging) {
    if (ScrollRows(forward ? 1 : -1, true)) {
      // ScrollRows clears the selection and lays the rows out anew, so the selection is set after
      // it and the last row is counted on the new page.
      Current().selected = forward ? 0 : static_cast<std::int32_t>(m_rows.size()) - 1;
    }
  } else {
    (void)ScrollRows(forward ? 1 : -1, false);
    // ScrollRows shifts the selection along with its entry, so it is put back on the edge row.
    // With 10 rows and row 9 selected, one step forward makes it 8, then 9 again, now on the next
    // entry.
    Current().selected = forward ? static_cast<std::int32_t>(m_rows.size()) - 1 : 0;
  }
  Repaint();
  return true;
}

}  // namespace nubrio
