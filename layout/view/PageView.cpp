/*
 * Turns keys, commands and focus changes into page moves, link focus and text selection on one
 * displayed page. HandleKey resolves a key under the current InputMode and hands the action to
 * HandleAction, where an active selection mode gets it first. Page state lives elsewhere: the
 * methods ask m_source for the paginator when they need it and must cope with a null one, while
 * m_mover, m_links and m_reader carry out what goes beyond the page. m_selectMode is the state
 * that ties key resolution, ToggleSelectionMode and the command check mark together. Changes of
 * rectangle or settings go to the paginator first and are then followed by RelayOut.
 */
#include "layout/view/PageView.h"

#include <cstdlib>

#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "layout/flow/PageSlot.h"
#include "layout/markup/ClickArea.h"
#include "layout/view/PageViewOwner.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kUnknownPageLength = 300;
constexpr std::uint8_t kStoreNextStep = 1;
constexpr std::uint32_t kRefreshBroadcast = 2;

// Modes a key record resolves by: no link focused, a link focused,
// selecting.
constexpr std::uint32_t kModePlain = 0;
constexpr std::uint32_t kModeLinkFocused = 1;
constexpr std::uint32_t kModeSelecting = 2;

// Whether the page shown ends with a region break, as its slot answers.
bool CurrentPageEndsWithBreak(Paginator* paginator) {
  // A missing paginator or slot counts as a page without a break.
  const PageSlot* slot = paginator != nullptr ? paginator->GetCurrentSlot() : nullptr;
  return slot != nullptr && slot->ContentEndsWithBreak();
}

// Kinds 1, 3 and 4 share one list of refused commands, and each adds one of its own: 0 for kind 1,
// 15 for kind 3, 7 for kind 4. Other kinds refuse nothing here.
bool IsRefusedForKind(std::uint32_t command, std::uint32_t kind) {
  if (kind != 1 && kind != 3 && kind != 4) {
    return false;
  }
  if (command == 8 || command == 16 || command == 24 || (command >= 41 && command <= 44) ||
      (command >= 50 && command <= 54)) {
    return true;
  }
  return (kind == 1 && command == 0) || (kind == 3 && command == 15) || (kind == 4 && command == 7);
}

}  // namespace

// The members are taken from the owners one by one and used for the view's whole life, so the
// objects behind them have to outlive it.
PageView::PageView(const PageViewOwners& owners)
    : m_source(owners.source),
      m_mover(owners.mover),
      m_links(owners.links),
      m_reader(owners.reader),
      m_settings(owners.settings) {}

PageView::PageView(PageViewOwner& owner) : PageView(owner.Owners()) {}

PageView::~PageView() = default;

std::uint32_t PageView::GetPageStart() {
  Paginator* paginator = m_source.GetPaginator();
  return paginator != nullptr ? paginator->GetPageStartPosition() : kNoPage;
}

bool PageView::SavePagePosition(PagePosition& position, ByteStream& stream) {
  Paginator* paginator = m_source.GetPaginator();
  if (paginator == nullptr || !paginator->SavePagePosition(position, stream)) {
    return false;
  }
  // The state block follows the page position and is announced by a marker word; with no state
  // bytes neither is written. Code that reads the stream has to expect both forms.
  if (m_stateBytes.Size() != 0) {
    const std::uint32_t marker = kStateTextMarker;
    stream.WriteWordsBigEndian(&marker, 1);
    stream.WriteBlock(m_stateBytes);
  }
  // Asked last, so that the answer covers the marker and the block as well.
  return stream.IsOk();
}

// Reports the position relative to the home start. With home at 100, a page starting at 250 and a
// document of 1000, the result is position 150 of 900. False, with the outputs unset, when there
// is no paginator or document or the document is empty.
bool PageView::GetScrollInfo(std::uint32_t& position, std::uint32_t& pageLength, std::uint32_t& total) {
  Paginator* paginator = m_source.GetPaginator();
  if (paginator == nullptr || !m_source.HasDocument() || m_source.GetDocumentLength() == 0) {
    return false;
  }
  pageLength = paginator->GetCurrentPageLength();
  if (pageLength == kNoPage) {
    pageLength = kUnknownPageLength;
  }
  position = paginator->GetPageStartPosition();
  total = m_source.GetDocumentLength();
  const std::uint32_t home = paginator->GetHomeStart();
  // A home start past the document's end is ignored, as the unsigned subtraction below would wrap
  // around. A page before home reads as position 0.
  if (home != kNoPage && home <= total) {
    position = position >= home ? position - home : 0;
    total -= home;
  }
  return true;
}

void PageView::ApplyDisplaySettings(const DisplaySettings& settings, std::uint32_t columns,
                                    const std::int32_t margins[4], bool fixedMargins) {
  if (Paginator* paginator = m_source.GetPaginator()) {
    paginator->SetDisplaySettings(settings);
    paginator->SetColumnCount(columns);
    paginator->SetMargins(margins[0], margins[1], margins[2], margins[3], fixedMargins);
  }
  // The selection is dropped before the new layout, and the layout comes after the paginator has
  // all its new settings.
  EndSelectionMode();
  m_source.RelayOut();
}

bool PageView::AcceptsPointer(const Point& point) { return m_source.GetPageRect().ContainsPoint(point); }

bool PageView::Intersects(const Rect& rect) { return m_source.GetPageRect().Intersects(rect); }

// Selecting outranks a focused link, so the same key can resolve to different actions in the three
// modes.
std::uint32_t PageView::InputMode() {
  if (m_selectMode != 0) {
    return kModeSelecting;
  }
  return m_source.GetFocusedArea() != PageDocumentSource::kNoArea ? kModeLinkFocused : kModePlain;
}

// The page view takes the action whether or not a page lies that way.
bool PageView::Turn(MoveCode move, std::uint8_t stepsToStore) {
  Paginator* paginator = m_source.GetPaginator();
  // While the mover is busy the move is dropped, not queued, yet the key still counts as handled.
  if (paginator != nullptr && !m_mover.IsBusy()) {
    (void)paginator->MoveAndNotify(move, stepsToStore);
  }
  return true;
}

bool PageView::HandleKey(const KeyEvent& key) {
  const std::uint32_t mode = InputMode();
  const std::uint32_t action = ResolveKeyCode(key, mode);
  // The key goes along with the action because kCharacter and kReaderAction read it again.
  return HandleAction(action, key);
}

// With no area focused, or none left that way, the owner decides: it may
// focus the page's first area or turn the page.
bool PageView::FocusNextArea(std::uint32_t action) {
  const std::int32_t focused = m_source.GetFocusedArea();
  const bool forward = action == static_cast<std::uint32_t>(PageAction::kNextLink) ||
                       action == static_cast<std::uint32_t>(PageAction::kNextLinkAlt);
  const std::int32_t next = forward ? m_source.FindNextArea(focused) : m_source.FindPreviousArea(focused);
  if (next == PageDocumentSource::kNoArea || focused == PageDocumentSource::kNoArea) {
    Paginator* paginator = m_source.GetPaginator();
    // The flags tell the owner whether it was asked because nothing was focused, rather than
    // because the areas ran out, and whether the page ends with a break.
    m_links.NavigateLinks(action, focused == PageDocumentSource::kNoArea,
                          CurrentPageEndsWithBreak(paginator));
    return true;
  }
  m_source.FocusArea(next);
  return true;
}

bool PageView::HandleAction(std::uint32_t action, const KeyEvent& key) {
  // Actions the selection does not consume fall through to the ordinary handling below, so some
  // keys keep their usual effect while selecting.
  if (m_selectMode != 0 && HandleSelectionAction(action)) {
    return true;
  }
  // Layout values below 2 move in steps; from 2 upward the paging actions below turn whole pages
  // instead.
  const bool stepwise = m_settings.GetLayoutValue() < 2;
  Paginator* paginator = m_source.GetPaginator();
  switch (static_cast<PageAction>(action)) {
    case PageAction::kScrollUp:
      ScrollTables(0, -kScrollStep);
      return true;
    case PageAction::kScrollLeft:
      ScrollTables(-kScrollStep, 0);
      return true;
    case PageAction::kScrollDown:
      ScrollTables(0, kScrollStep);
      return true;
    case PageAction::kScrollRight:
      ScrollTables(kScrollStep, 0);
      return true;
    case PageAction::kNextLink:
    case PageAction::kNextLinkAlt:
    case PageAction::kPreviousLink:
    case PageAction::kPreviousLinkAlt:
      return FocusNextArea(action);
    case PageAction::kNextPage:
      return Turn(MoveCode::kTurn);
    case PageAction::kPreviousPage:
      return Turn(MoveCode::kBackTurn);
    case PageAction::kPageDown:
      if (!stepwise) {
        return Turn(MoveCode::kTurn);
      }
      // A step would carry on from the current page's content, so a page that ends with a break is
      // turned whole, with one step passed on to be stored.
      return CurrentPageEndsWithBreak(paginator) ? Turn(MoveCode::kTurn, kStoreNextStep) : Turn(MoveCode::kStep);
    case PageAction::kPageUp:
      return Turn(stepwise ? MoveCode::kBackStep : MoveCode::kBackTurn);
    case PageAction::kForwardThree:
      // Without steps this goes through kPageDown, which then makes a plain forward turn.
      return stepwise ? Turn(MoveCode::kThree) : HandleAction(static_cast<std::uint32_t>(PageAction::kPageDown), key);
    case PageAction::kBackThree:
      return Turn(stepwise ? MoveCode::kBackThree : MoveCode::kBackTurn);
    case PageAction::kFirstPage:
    case PageAction::kLastPage:
      // The focus is dropped before the move, since it is an index into the areas of the page
      // being left.
      m_source.FocusArea(PageDocumentSource::kNoArea);
      if (action == static_cast<std::uint32_t>(PageAction::kFirstPage)) {
        m_mover.GoToFirstPage();
      } else {
        m_mover.GoToLastPage();
      }
      return true;
    case PageAction::kActivate: {
      const std::int32_t focused = m_source.GetFocusedArea();
      ObjectPagedArray<ClickArea>* areas = paginator != nullptr ? paginator->Links().GetLinkAreas() : nullptr;
      // The index is checked against the paginator's own list, which may be absent or shorter than
      // the focused index; the action then stays unhandled.
      if (focused == PageDocumentSource::kNoArea || areas == nullptr ||
          static_cast<std::uint32_t>(focused) >= areas->Count()) {
        return false;
      }
      ClickArea& area = areas->At(static_cast<std::uint32_t>(focused));
      m_links.ActivateArea(area, area.GetEndPoint());
      return true;
    }
    case PageAction::kCancel:
      // Cancel clears the link focus and the selection together and counts as handled even when
      // there was neither.
      if (m_source.GetFocusedArea() != PageDocumentSource::kNoArea) {
        m_source.FocusArea(PageDocumentSource::kNoArea);
      }
      EndSelectionMode();
      return true;
    case PageAction::kCharacter: {
      if (key.character < u'1' || key.character > u'9') {
        return false;
      }
      const std::int32_t count = m_source.CountAreas();
      if (count == 0) {
        return false;
      }
      // Digits count from 1 and are capped at the last area: on a page with 3 areas, key 2 focuses
      // index 1 and key 7 focuses index 2.
      m_source.FocusArea(std::min<std::int32_t>(key.character - u'1', count - 1));
      return true;
    }
    case PageAction::kReaderAction: {
      // The key is resolved a second time to get the reader's action code; without one the key is
      // left unhandled.
      const std::uint32_t readerAction = ResolveKeyAction(key, InputMode());
      if (readerAction == KeyEvent::kNoAction) {
        return false;
      }
      m_reader.ExecuteReaderAction(readerAction);
      return true;
    }
    default:
      return false;
  }
}

void PageView::OnBroadcast(std::uint32_t code) {
  if (m_source.GetPaginator() == nullptr) {
    return;
  }
  if (code == kRefreshBroadcast) {
    m_source.RefreshPage();
  }
}

// The page's clipped tables (the selected ones, or all when none is)
// move, and the page is painted again.
void PageView::ScrollTables(std::int32_t dx, std::int32_t dy) {
  if (Paginator* paginator = m_source.GetPaginator()) {
    (void)paginator->Tables().ScrollTables(dx, dy, true, ClippedTables::kSelectedOrAllTables);
  }
}

void PageView::EndSelectionMode() {
  // The mode is reset even when there is no paginator, so InputMode returns to the ordinary key
  // bindings in either case.
  m_selectMode = 0;
  if (Paginator* paginator = m_source.GetPaginator()) {
    paginator->Selection().ClearSelection(true);
  }
}

bool PageView::ToggleSelectionMode(std::uint32_t mode) {
  // With a mode already on, the requested mode is not looked at: asking for pen selection during
  // key selection just ends the selection, and a second call is needed to start the other one.
  if (m_selectMode != 0) {
    EndSelectionMode();
    return true;
  }
  Paginator* paginator = m_source.GetPaginator();
  if (m_source.GetFocusedArea() != PageDocumentSource::kNoArea) {
    // The link focus is given up first, so that cancelling the selection later does not bring back
    // a focused link.
    m_source.FocusArea(PageDocumentSource::kNoArea);
  }
  if (paginator != nullptr) {
    paginator->Selection().ClearSelection(true);
  }
  m_selectMode = mode;
  // The selection begins at the word under the pen, the page's first word
  // when there is none.
  if (paginator != nullptr &&
      (paginator->Selection().SelectPenWord(true, true) ||
       (paginator->Selection().MovePenWord(4) && paginator->Selection().SelectPenWord(true, true)))) {
    m_source.Invalidate();
  }
  return true;
}

// Actions 1 to 4 move the pen word, and the four codes after kSelectionExtend make the same moves
// while extending: kSelectionExtend + 3 becomes move 3.
bool PageView::HandleSelectionAction(std::uint32_t action) {
  Paginator* paginator = m_source.GetPaginator();
  const bool extend = action > kSelectionExtend && action <= kSelectionExtend + 4;
  if ((action >= 1 && action <= 4) || extend) {
    const std::uint32_t code = extend ? action - kSelectionExtend : action;
    // The selection is updated only if the pen word really moved. The first argument is true for a
    // plain move outside the extending mode, as when a selection is begun; otherwise the selection
    // grows.
    if (paginator != nullptr && paginator->Selection().MovePenWord(code)) {
      (void)paginator->Selection().SelectPenWord(!extend && m_selectMode != kSelectExtendingMode, true);
    }
    // Handled even when the pen word cannot move, so these codes do not reach the page's own
    // actions while selecting.
    return true;
  }
  if (action == static_cast<std::uint32_t>(PageAction::kActivate)) {
    // In key selection the first activation fixes the start and switches to extending; the next
    // one looks the selection up. The other modes look it up at once.
    if (m_selectMode == kSelectByKeysMode) {
      m_selectMode = kSelectExtendingMode;
    } else {
      m_reader.LookUpSelection();
    }
    return true;
  }
  if (action == static_cast<std::uint32_t>(PageAction::kCancel)) {
    EndSelectionMode();
    return true;
  }
  return false;
}

bool PageView::DoCommand(std::uint32_t command, std::uint32_t /*argument*/) {
  switch (static_cast<PageCommand>(command)) {
    case PageCommand::kPassDownNext:
      m_reader.PassDown(1);
      return true;
    case PageCommand::kPassDownPrevious:
      m_reader.PassDown(-1);
      return true;
    case PageCommand::kTurnForward:
      return Turn(MoveCode::kTurn);
    case PageCommand::kTurnBack:
      return Turn(MoveCode::kBackTurn);
    case PageCommand::kGoToCurrent:
      m_reader.GoTo(0, GetPageStart());
      return true;
    case PageCommand::kGoToLast:
      m_reader.GoTo(1, 0);
      return true;
    case PageCommand::kAction:
      // The reader gets the command's own code; its answer decides whether the command was
      // handled.
      return m_reader.DoAction(command);
    case PageCommand::kSelectByKeys:
      return ToggleSelectionMode(kSelectByKeysMode);
    case PageCommand::kSelectByPen:
      return ToggleSelectionMode(kSelectByPenMode);
    default:
      return false;
  }
}

bool PageView::IsCommandEnabled(std::uint32_t command) {
  // Refused before the document is looked at, so this range stays disabled even when the check
  // below would enable everything.
  if (command >= 26 && command <= 39) {
    return false;
  }
  if (!m_source.HasDocument()) {
    return true;
  }
  Paginator* paginator = m_source.GetPaginator();
  switch (static_cast<PageCommand>(command)) {
    case PageCommand::kTurnForward:
      // Turns ask about a distance of 2 and steps about 1, with the sign giving the direction. No
      // paginator means no move.
      return paginator != nullptr && paginator->CanMove(2);
    case PageCommand::kTurnBack:
      return paginator != nullptr && paginator->CanMove(-2);
    case PageCommand::kStepForward:
      return paginator != nullptr && paginator->CanMove(1);
    case PageCommand::kStepBack:
      return paginator != nullptr && paginator->CanMove(-1);
    default:
      break;
  }
  // These two need a paginator and fewer than two columns; the kind test below is not reached for
  // them.
  if (command == 79 || command == 82) {
    return paginator != nullptr && paginator->Geometry().GetColumnCount() < 2;
  }
  return !IsRefusedForKind(command, m_reader.GetCommandKind(command));
}

bool PageView::IsCommandChecked(std::uint32_t command) {
  // Any selection mode shows the mark, matching ToggleSelectionMode, which ends whichever mode is
  // on.
  return command == static_cast<std::uint32_t>(PageCommand::kSelectByKeys) && m_selectMode != 0;
}

void PageView::OnFocusChanged(bool gained) {
  Paginator* paginator = m_source.GetPaginator();
  if (paginator == nullptr) {
    return;
  }
  if (gained) {
    paginator->Links().RestoreFocusLink();
  } else {
    // Losing the focus sets the link to kNoPage; RestoreFocusLink is the counterpart when the
    // focus returns.
    paginator->Links().SetFocusLink(kNoPage, true, false);
  }
}

Rect& PageView::Arrange(Rect& out, const Rect& available) {
  if (Paginator* paginator = m_source.GetPaginator()) {
    // The page is laid out again only when the paginator's answer asks for it, which spares the
    // work on a repeated Arrange.
    if (paginator->SetPageRect(available)) {
      m_source.RelayOut();
    }
  }
  SetArranged(true);
  out = Rect{};
  return out;
}

std::uint32_t PageView::ResolvePosition(std::uint32_t /*argument*/, std::uint32_t position) {
  Paginator* paginator = m_source.GetPaginator();
  if (paginator == nullptr) {
    return position;
  }
  const std::uint32_t start = paginator->GetPageStartPosition();
  // A position on the current page is answered with the page's start. With this page at 400 and
  // the next at 900, 650 gives 400, while 900 and 399 come back unchanged. If no next page start
  // is known, everything from 400 on gives 400.
  const std::uint32_t next = paginator->GetRelativePageStart(2);
  if (start != kNoPage && position >= start && (next == kNoPage || position < next)) {
    return start;
  }
  return position;
}

void PageView::NotifyParent(View* focused, View* via, bool gained) {
  if (gained) {
    // The area is focused before the notice travels up, so the parents hear of it with the page
    // already in step. A loss of focus leaves the area alone here.
    m_source.FocusArea(m_source.FindAreaOfView(via != nullptr ? via : focused));
  }
  ContainerView::NotifyParent(focused, via, gained);
}

}  // namespace nubrio
