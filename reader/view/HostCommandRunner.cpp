/*
 * Turns a host command into calls on the view's navigator, annotations, display and services. Run
 * picks a handler by the command's object; the handler then picks by member, checks the arguments
 * and passes the work on. Window members that RunWindow does not know go on to RunWindowShell, and
 * voice and audio share one function. False can mean an unknown member, unfit arguments, a service
 * the view lacks or a refusal from the callee, and a caller cannot tell these apart. Only
 * current_index_entry and goto_checkpoint fill the script's result.
 */
#include "reader/view/HostCommandRunner.h"

#include <new>
#include <utility>

#include "core/system/ParsedUrl.h"
#include "database/query/RecordSet.h"
#include "library/Cart.h"
#include "library/host/HostCommand.h"
#include "library/host/ReaderAction.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/AnnotationController.h"
#include "reader/view/AudioHostCommands.h"
#include "reader/view/BookGuide.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageContent.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReaderLookups.h"
#include "reader/view/ReaderMessages.h"
#include "reader/view/ShellRequests.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewSurroundings.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

using Name = ScriptNameCode;

constexpr std::uint32_t Code(Name name) { return static_cast<std::uint32_t>(name); }

// The bookmarks member without a script name that shows one annotation.
constexpr std::uint32_t kShowAnnotation = 80;
constexpr std::uint32_t kFlashMilliseconds = 1000;
// The value alert passes to ShowTextPopup; display_tip lets the command choose 0, 1 or 2 in its
// place.
constexpr std::uint32_t kCentredTip = 2;
constexpr char16_t kBookmarksUrl[] = u"oeb:bookmarks";
constexpr char16_t kWordListUrl[] = u"oeb:database?name=nubrio_wordlist";
constexpr char16_t kHistoryUrl[] = u"oeb:database?name=nubrio_history";

// Groups the search members, which RunWindow takes out ahead of its own switch because all six go
// the same way, with the whole command handed to ReopenWithRequest.
bool IsSearch(std::uint32_t member) {
  switch (static_cast<Name>(member)) {
    case Name::index_search:
    case Name::filtered_index_search:
    case Name::cond_index_search:
    case Name::sql_search:
    case Name::sql_bullet_search:
    case Name::ideogram_search:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The services are copied here, so a service pointer the view changes later does not reach this
// runner. The other objects are held by reference and must outlive it.
HostCommandRunner::HostCommandRunner(ViewSurroundings& view,
                                     ShownPage& shown,
                                     PlaceMoves& moves,
                                     ViewDisplay& display,
                                     Navigator& navigator,
                                     AnnotationController& annotations,
                                     const BookGuide& guide,
                                     SpeechReader& speech)
    : m_view(view),
      m_shown(shown),
      m_moves(moves),
      m_display(display),
      m_navigator(navigator),
      m_annotations(annotations),
      m_guide(guide),
      m_speech(speech),
      m_services(view.Services()) {}

// True means only that there is an action runner to hand the action to; what the action then did
// is not reported.
bool HostCommandRunner::Action(std::uint32_t action) {
  if (m_services.actions == nullptr) {
    return false;
  }
  m_services.actions->ExecuteAction(action);
  return true;
}

bool HostCommandRunner::Run(const HostCommand& command, ScriptValue* result) {
  switch (static_cast<Name>(command.GetObject())) {
    case Name::window:
      // Picked out before RunWindow because it is the one window member that needs the result,
      // which RunWindow does not take.
      if (command.GetMember() == Code(Name::current_index_entry)) {
        return CurrentIndexEntry(command, result);
      }
      return RunWindow(command);
    case Name::document:
      return RunDocument(command);
    case Name::bookmarks:
      return RunBookmarks(command);
    case Name::history:
      return RunHistory(command, result);
    case Name::cart:
      return RunCart(command);
    case Name::selection:
      return RunSelection(command);
    case Name::location: {
      StringSlice url;
      return command.GetMember() == Code(Name::replace) && command.GetText(0, url) &&
             m_navigator.NavigateReplacing(url);
    }
    case Name::voice:
      return RunVoice(command);
    case Name::index: {
      StringSlice key;
      return command.GetMember() == Code(Name::seek) && command.GetText(0, key) && m_moves.SeekIndexEntry(key);
    }
    case Name::audio:
      return RunAudio(command);
    default:
      return false;
  }
}

// Takes a URL, then optionally a target, four rectangle numbers and a flag. Unfit rectangle
// numbers or an unfit flag fall back to defaults, but an unfit URL or target refuses the command.
bool HostCommandRunner::Open(const HostCommand& command) {
  StringSlice url;
  if (!command.GetText(0, url)) {
    return false;
  }
  StringSlice target;
  // One argument is a plain move in this view. With two or more, a target that is not text reaches
  // the return below with a count other than 1 and so answers false.
  if (command.Count() == 1 || !command.GetText(1, target)) {
    return command.Count() == 1 && m_moves.Navigate(url, false);
  }
  Rect rect;
  bool hasRect = false;
  std::int32_t words[4] = {};
  // Arguments 2 and 3 change places on the way into the rectangle: the numbers 10, 20, 30, 40 give
  // Rect{20, 10, 30, 40}. All four must be integers, or no rectangle is passed at all.
  if (command.Count() > 5 && command.GetInteger(3, words[0]) && command.GetInteger(2, words[1]) &&
      command.GetInteger(4, words[2]) && command.GetInteger(5, words[3])) {
    rect = Rect{words[0], words[1], words[2], words[3]};
    hasRect = true;
  }
  std::int32_t flag = 1;
  // Only an integer 0 as the seventh argument gives 0. A missing argument, one that is not an
  // integer, or a value such as 5 gives 1.
  if (command.Count() > 6 && command.GetInteger(6, flag) && flag == 0) {
    flag = 0;
  } else {
    flag = 1;
  }
  return m_moves.NavigateTarget(url, target, hasRect ? &rect : nullptr, static_cast<std::uint32_t>(flag));
}

// The command travels with the URL because three word list members open the same one, and only the
// command tells them apart.
bool HostCommandRunner::OpenDatabasePage(const char16_t* url, const HostCommand& command) {
  ParsedUrl parsed;
  return parsed.Parse(StringSlice(std::u16string_view(url)), false) &&
         m_moves.OpenInternalPage(parsed, command);
}

bool HostCommandRunner::RunWindow(const HostCommand& command) {
  const std::uint32_t member = command.GetMember();
  if (IsSearch(member)) {
    return m_navigator.ReopenWithRequest(command);
  }
  StringSlice text;
  std::int32_t number = 0;
  switch (static_cast<Name>(member)) {
    case Name::open:
      return Open(command);
    case Name::close:
      m_view.CloseWindow();
      return true;
    case Name::increase_font:
      return m_display.ChangeFontSize(1);
    case Name::decrease_font:
      return m_display.ChangeFontSize(-1);
    case Name::browse:
      return Action(ReaderAction::kChooseFile);
    case Name::scroll:
      return Action(ReaderAction::kStartScrolling);
    case Name::rearrange:
      if (!command.GetInteger(0, number)) {
        return false;
      }
      m_view.TileWindows(number != 0, true);
      return true;
    case Name::display_tip:
      // The range is checked before the cast, since -1 would otherwise become a huge unsigned
      // value.
      if (m_services.messages == nullptr || !command.GetText(0, text) || !command.GetInteger(1, number) ||
          number < 0 || number > 2) {
        return false;
      }
      m_services.messages->ShowTextPopup(text, nullptr, static_cast<std::uint32_t>(number));
      return true;
    case Name::alert:
    case Name::flash_message:
      // At(0) is read directly below, so the count has to be checked first. Extra arguments refuse
      // the command instead of being ignored.
      if (m_services.messages == nullptr || command.Count() != 1) {
        return false;
      }
      if (member == Code(Name::alert)) {
        m_services.messages->ShowTextPopup(command.At(0).text, nullptr, kCentredTip);
      } else {
        m_services.messages->FlashNotice(command.At(0).text, kFlashMilliseconds);
      }
      return true;
    case Name::display_bookmark_tip:
      if (m_services.lookups == nullptr || !command.GetInteger(0, number)) {
        return false;
      }
      m_services.lookups->ShowAnnotationText(static_cast<std::uint32_t>(number));
      return true;
    case Name::display_wordlist:
    case Name::add_to_wordlist:
    case Name::add_entry_to_wordlist:
      return OpenDatabasePage(kWordListUrl, command);
    case Name::display_search_history:
      return OpenDatabasePage(kHistoryUrl, command);
    case Name::move_table:
      return MoveTable(command);
    default:
      // Anything not matched above may still be a shell command, so the final refusal of an
      // unknown window member comes from RunWindowShell.
      return RunWindowShell(command);
  }
}

// Queries the guide from the current page and wraps the answer in a script object. The result is
// written only in the last step, so every failure leaves the caller's value as it was.
bool HostCommandRunner::CurrentIndexEntry(const HostCommand& command, ScriptValue* result) {
  StringSlice table;
  if (command.Count() > 1 || (command.Count() == 1 && !command.GetText(0, table))) {
    return false;
  }
  QueryCursor cursor;
  RefPtr<QueryResult> query = m_guide.QueryFromCurrentPage(table, cursor);
  ScriptHeap* heap = m_view.GetScriptHeap();
  // Without a result or a script heap there is nowhere to put a record set, so the answer just
  // tells whether the query gave one.
  if (!query || result == nullptr || heap == nullptr) {
    return static_cast<bool>(query);
  }
  // The cursor is moved into the record set and must not be used here afterwards.
  auto* recordSet = new (std::nothrow) RecordSet(query, std::move(cursor));
  if (recordSet == nullptr) {
    return false;
  }
  ScriptValue wrapped;
  if (IsError(heap->NewObject(recordSet, wrapped))) {
    // No script object took the record set over, so it is told that it is unreferenced; this
    // stands in the place of a delete.
    recordSet->Notify(ScriptNotification::kUnreferenced, *heap);
    return false;
  }
  // The old value is released before the new one moves in, so that what it held is not simply
  // overwritten.
  heap->Release(*result);
  heap->Move(wrapped, *result);
  return true;
}

bool HostCommandRunner::MoveTable(const HostCommand& command) {
  PageContent* page = m_shown.GetPageContent();
  // The paginator is used only while the page content is what the view shows; with other content
  // on show the command is refused.
  Paginator* paginator = page != nullptr && m_shown.GetCurrentContent() == page ? page->GetLayoutPaginator() : nullptr;
  if (paginator == nullptr || command.Count() == 0) {
    return false;
  }
  std::int32_t table = -1;
  // A first argument that is not an integer becomes -1, which the cast turns into 0xFFFFFFFF, the
  // position that stands for every table.
  if (!command.GetInteger(0, table)) {
    table = -1;
  }
  const auto position = static_cast<std::uint32_t>(table);
  // The argument count alone chooses between selecting and scrolling. A second argument that is
  // not an integer scrolls nothing and answers false.
  if (command.Count() == 1) {
    paginator->Tables().ToggleTableSelection(position);
    return true;
  }
  std::int32_t offset = 0;
  return command.GetInteger(1, offset) && paginator->Tables().ScrollTables(offset, 0, true, position);
}

// The commands that reach outside the program: each ends in a recorded
// request of the device's shell, and none runs anything a page names.
bool HostCommandRunner::RunWindowShell(const HostCommand& command) {
  // Tested once for all members, so the cases below can use the shell without a check of their
  // own.
  if (m_services.shell == nullptr) {
    return false;
  }
  StringSlice text;
  StringSlice parameter;
  switch (static_cast<Name>(command.GetMember())) {
    case Name::play_music:
      return command.GetText(0, text) && m_services.shell->PlayAudioLink(text);
    case Name::play_music_ex:
      return command.GetText(0, text) && m_services.shell->PlayAudioLinkWithNote(text);
    case Name::start_recorder:
      m_services.shell->RecordVoiceNote();
      return true;
    case Name::dial:
      return command.GetText(0, text) && m_services.shell->RunProgram(text);
    case Name::start_popup_viewer:
      if (!command.GetText(0, text)) {
        return false;
      }
      m_services.shell->OpenWithShell(text);
      return true;
    case Name::start_external_app:
      // The parameter may be left out and is then passed on empty, but one that is present and not
      // text refuses the command, so the program is not started without it.
      if (!command.GetText(0, text) || (command.Count() > 1 && !command.GetText(1, parameter))) {
        return false;
      }
      return m_services.shell->RunProgramWithText(text, parameter);
    case Name::start_web_browser:
      if (!command.GetText(0, text)) {
        return false;
      }
      m_services.shell->OpenWebLink(text);
      return true;
    default:
      return false;
  }
}

bool HostCommandRunner::RunDocument(const HostCommand& command) {
  std::int32_t number = 0;
  StringSlice text;
  switch (static_cast<Name>(command.GetMember())) {
    case Name::close:
      return m_navigator.GoBackToPreviousDocument();
    case Name::goto_page:
      // With no page number the move is left to the reader's own go-to-page action; with one, the
      // navigator is called directly.
      if (command.Count() == 0) {
        return Action(ReaderAction::kGoToPage);
      }
      return command.GetInteger(0, number) && m_navigator.GoToPage(number);
    case Name::goto_page_relative:
      // Only the sign of the number counts: 1 and 5 both pass 2, while 0 and -3 both pass -2.
      return command.GetInteger(0, number) && m_navigator.StepPages(number > 0 ? 2 : -2, 1, 255);
    case Name::goto_first_page:
      return m_navigator.GoToFirstPage();
    case Name::goto_last_page:
      return m_navigator.GoToLastPage();
    case Name::goto_toc:
      return m_navigator.GoToTableOfContents();
    case Name::goto_guide:
      // Negative numbers are refused before the cast to unsigned.
      return command.GetInteger(0, number) && number >= 0 &&
             m_navigator.GoToEntryNumber(static_cast<std::uint32_t>(number));
    case Name::search:
      return Action(ReaderAction::kFind);
    case Name::goto_random_entry:
      // A null pointer tells the navigator that no name was given, while an argument is passed as
      // text.
      if (command.Count() == 0) {
        return m_navigator.GoToRandomEntry(nullptr);
      }
      return command.GetText(0, text) && m_navigator.GoToRandomEntry(&text);
    default:
      return false;
  }
}

bool HostCommandRunner::RunBookmarks(const HostCommand& command) {
  const std::uint32_t member = command.GetMember();
  std::int32_t number = 0;
  StringSlice text;
  // This member is a bare number with no name to switch on, so it is compared before the switch.
  if (member == kShowAnnotation) {
    return command.GetInteger(0, number) && m_annotations.Show(static_cast<std::uint32_t>(number));
  }
  switch (static_cast<Name>(member)) {
    case Name::add:
      // The count picks the meaning: none toggles a bookmark, one adds a note with that text at
      // the selection, and more are refused.
      if (command.Count() == 0) {
        return Action(ReaderAction::kToggleBookmark);
      }
      return command.Count() == 1 && m_annotations.AddNoteAtSelection(command.At(0).text);
    case Name::display_list:
      return m_moves.Navigate(StringSlice(std::u16string_view(kBookmarksUrl)), false);
    case Name::previous:
      return m_navigator.GoToPreviousAnnotation();
    case Name::next:
      return m_navigator.GoToNextAnnotation();
    case Name::Goto:
      return command.GetText(0, text) && command.GetInteger(1, number) &&
             m_navigator.GoToAnnotation(&text, static_cast<std::uint32_t>(number), true);
    case Name::edit:
      if (m_services.lookups == nullptr || !command.GetInteger(0, number)) {
        return false;
      }
      m_services.lookups->EditAnnotation(static_cast<std::uint32_t>(number));
      return true;
    // True means that the number could be read; whether an annotation was deleted is not passed
    // on.
    case Name::Remove:
      if (!command.GetInteger(0, number)) {
        return false;
      }
      (void)m_annotations.DeleteWithLink(static_cast<std::uint32_t>(number));
      return true;
    default:
      return false;
  }
}

bool HostCommandRunner::RunHistory(const HostCommand& command, ScriptValue* result) {
  // No history member takes arguments, so a stray one refuses the command before anything moves.
  if (command.Count() != 0) {
    return false;
  }
  switch (static_cast<Name>(command.GetMember())) {
    case Name::back:
      return m_navigator.GoBack(true);
    case Name::forward:
      return m_navigator.GoForward();
    case Name::set_checkpoint:
      m_navigator.History().MarkNext();
      return true;
    // The outcome goes out twice, as the answer and, when there are a result and a heap, as a
    // script boolean. A failure to make the boolean does not change the answer.
    case Name::goto_checkpoint: {
      const bool returned = m_navigator.ReturnToMarkedEntry();
      if (result != nullptr && m_view.GetScriptHeap() != nullptr) {
        (void)m_view.GetScriptHeap()->NewBoolean(returned, *result);
      }
      return returned;
    }
    case Name::clear:
      m_navigator.ClearHistory();
      return true;
    default:
      return false;
  }
}

// The frame's carts by name: the name is given only when more arguments
// than the member needs are; the unnamed cart otherwise.
bool HostCommandRunner::RunCart(const HostCommand& command) {
  if (m_services.host == nullptr) {
    return false;
  }
  // Gives an argument as a string of its own, empty when the argument is missing or is not text,
  // so the calls below need no check for each one.
  auto text = [&command](std::uint32_t i) {
    StringSlice slice;
    return command.GetText(i, slice) ? std::u16string(slice.View()) : std::u16string();
  };
  const std::uint32_t count = command.Count();
  CartList& carts = m_services.host->GetCarts();
  switch (static_cast<Name>(command.GetMember())) {
    case Name::add: {
      if (count == 0) {
        return false;
      }
      // The name comes first, so it shifts the others: add(x) puts x in the unnamed cart, add(c,
      // x) puts x in cart c, and a third argument is passed along with the item.
      const bool named = count >= 2;
      const std::u16string cart = named ? text(0) : std::u16string();
      (void)carts.Get(cart).Add(text(named ? 1 : 0), count >= 3 ? text(2) : std::u16string());
      m_services.host->ConfirmCartAddition(cart);
      m_display.Reload();
      return true;
    }
    case Name::Remove: {
      StringSlice number;
      std::uint32_t index = 0;
      // The index is the last argument, with or without a cart name before it. It is read as text
      // and parsed as decimal, so the count must be tested first to keep count - 1 from wrapping.
      if (count == 0 || !command.GetText(count - 1, number) || !number.ParseUnsigned(10, index)) {
        return false;
      }
      (void)carts.Get(count >= 2 ? text(0) : std::u16string()).Remove(index);
      // The view is reloaded whether or not Remove took something out, as its outcome is dropped.
      m_display.Reload();
      return true;
    }
    case Name::reset:
      carts.Get(count >= 1 ? text(0) : std::u16string()).Clear();
      m_display.Reload();
      return true;
    case Name::submit:
      return m_services.host->SubmitCart(count >= 1 ? text(0) : std::u16string(),
                                         count >= 2 ? text(1) : std::u16string());
    case Name::Export:
      // Both arguments are required here, so unlike the other members export has no short form for
      // the unnamed cart.
      return count >= 2 && carts.Export(text(0), text(1));
    default:
      return false;
  }
}

// Each member becomes a reader action and its arguments are ignored, so the answer is false only
// for an unknown member or a view without an action runner.
bool HostCommandRunner::RunSelection(const HostCommand& command) {
  switch (static_cast<Name>(command.GetMember())) {
    case Name::copy:
      return Action(ReaderAction::kCopy);
    case Name::highlight:
      return Action(ReaderAction::kHighlight);
    case Name::annotate:
      return Action(ReaderAction::kAddNote);
    case Name::lookup:
      return Action(ReaderAction::kLookUp);
    default:
      return false;
  }
}

// Reading aloud (read, say) and the window's player (play, stop,
// set_volume, pause, resume, goto_track) and its page (show).
bool HostCommandRunner::RunVoice(const HostCommand& command) { return RunAudioHostCommand(m_view, m_navigator, m_speech, command); }

// Makes the same call as RunVoice; the whole command is passed, so its object still tells voice
// and audio apart.
bool HostCommandRunner::RunAudio(const HostCommand& command) { return RunAudioHostCommand(m_view, m_navigator, m_speech, command); }

}  // namespace nubrio
