// The page scripts' host site: the host objects and their members, the
// calls that become host commands, the properties over the view's state,
// widget events, and the global scope with its "__global_recordset".
#include "reader/view/PageScriptHost.h"

#include <algorithm>
#include <array>

#include "book/document/BookIndexTable.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/system/ParsedUrl.h"
#include "database/query/QueryResult.h"
#include "layout/forms/PageFormSet.h"
#include "library/AppStrings.h"
#include "reader/view/EntryArgument.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageActivity.h"
#include "reader/view/PageForms.h"
#include "reader/view/ReaderMessages.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"
#include "script/builtins/ScriptErrorReport.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptExecutor.h"
#include "script/host/ScriptTimers.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

using Name = ScriptNameCode;

// Stands for "no object yet": ObjectOf gives it for a reference with a negative index, so no real
// object may have code 0.
constexpr std::uint32_t kTopLevel = 0;
// Both ends belong to the range. ResolveMember takes only codes from 23 to 41 as objects, and
// CallMethod refuses a reference whose index lies outside them.
constexpr std::uint32_t kFirstObject = 23;
constexpr std::uint32_t kLastObject = 41;
// This range, both ends included, serves to refuse names: under "window", a code from 45 to 267
// that is not a window member is unknown, while a code outside it may still be looked up as a
// script's own name.
constexpr std::uint32_t kFirstHostMember = 45;
constexpr std::uint32_t kLastHostMember = 267;
constexpr std::uint32_t kShowAnnotationMember = 80;
constexpr std::uint32_t kParseError = 5037;
constexpr char16_t kGlobalRecordSetName[] = u"__global_recordset";

constexpr std::uint32_t Code(Name name) { return static_cast<std::uint32_t>(name); }

// A run that stopped on an error is shown as a script that does not
// compile is, with the error, the script's name and the line besides the
// engine's sentence.
void ShowRunError(ViewSurroundings& view, const ScriptErrorReport& report) {
  // Nothing is shown without a message service, for a run that ended without an error (code 0), or
  // when the report cannot be put into words.
  ReaderMessages* messages = view.Services().messages;
  std::array<StringSlice, 4> arguments;
  std::array<StringSlice, 3> details;
  if (messages == nullptr || report.code == 0 || !FormatScriptError(report, arguments[0]) ||
      !GetScriptErrorArguments(report, details)) {
    return;
  }
  // The engine's sentence is already in arguments[0]; the three details fill places 1 to 3, so the
  // two array sizes must stay one apart.
  std::move(details.begin(), details.end(), arguments.begin() + 1);
  (void)messages->AskUserFormatted(kNoCaption, StringId::kScriptRunError, MessageBoxStyle::kError, arguments);
}

std::uint32_t ObjectOf(const MemberRef& reference) {
  return reference.index < 0 ? kTopLevel : static_cast<std::uint32_t>(reference.index);
}

// Which objects a name may stand for under another (kTopLevel: none).
bool IsObjectAllowed(std::uint32_t parent, std::uint32_t object) {
  switch (parent) {
    case kTopLevel:
      // "hash" has a meaning only below "location"; on its own at the top level it is left to the
      // ordinary name lookup.
      return object != Code(Name::hash);
    case Code(Name::document):
      return object == Code(Name::bookmarks) || object == Code(Name::selection) ||
             object == Code(Name::location);
    case Code(Name::window):
      return object == Code(Name::document) || object == Code(Name::history) ||
             object == Code(Name::location) || object == Code(Name::voice) || object == Code(Name::index);
    case Code(Name::location):
      return object == Code(Name::hash);
    default:
      return false;
  }
}

// These names also work without "window." in front, because ResolveMember tests a top-level name
// against this same list. A member added here therefore becomes a bare name in every page script.
bool IsWindowMember(std::uint32_t member) {
  switch (member) {
    case Code(Name::open):
    case Code(Name::close):
    case Code(Name::increase_font):
    case Code(Name::decrease_font):
    case Code(Name::browse):
    case Code(Name::display_tip):
    case Code(Name::play_music):
    case Code(Name::start_recorder):
    case Code(Name::play_music_ex):
    case Code(Name::index_search):
    case Code(Name::move_table):
    case Code(Name::display_bookmark_tip):
    case Code(Name::filtered_index_search):
    case Code(Name::dial):
    case Code(Name::cond_index_search):
    case Code(Name::start_popup_viewer):
    case Code(Name::start_external_app):
    case Code(Name::open_sync):
    case Code(Name::send_to_pda):
    case Code(Name::start_web_browser):
    case Code(Name::rearrange):
    case Code(Name::alert):
    case Code(Name::sql_search):
    case Code(Name::sql_bullet_search):
    case Code(Name::scroll):
    case Code(Name::current_index_entry):
    case Code(Name::display_wordlist):
    case Code(Name::flash_message):
    case Code(Name::add_to_wordlist):
    case Code(Name::add_entry_to_wordlist):
    case Code(Name::display_search_history):
    case Code(Name::ideogram_search):
    case Code(Name::debug_alert):
      return true;
    default:
      // These two ranges rely on the order of the name codes: a code placed between parseInt and
      // isFinite, or between setTimeout and clearInterval, becomes a window member too.
      return (member >= Code(Name::parseInt) && member <= Code(Name::isFinite)) ||
             (member >= Code(Name::setTimeout) && member <= Code(Name::clearInterval));
  }
}

// Whether the member is one of the object's.
bool IsMemberOf(std::uint32_t object, std::uint32_t member) {
  // An object without a case here has no members. "hash" is one of them: it is only assigned to,
  // which SetValue handles.
  switch (object) {
    case Code(Name::window):
      return IsWindowMember(member);
    case Code(Name::document):
      return member == Code(Name::close) ||
             (member >= Code(Name::goto_page) && member <= Code(Name::search)) ||
             member == Code(Name::goto_random_entry);
    case Code(Name::bookmarks):
      return (member >= Code(Name::add) && member <= Code(Name::next)) || member == Code(Name::Goto) ||
             member == Code(Name::edit) || member == Code(Name::Remove) || member == kShowAnnotationMember;
    case Code(Name::history):
      return member == Code(Name::back) || member == Code(Name::forward) ||
             member == Code(Name::set_checkpoint) || member == Code(Name::goto_checkpoint) ||
             member == Code(Name::clear) || member == Code(Name::length);
    case Code(Name::cart):
      return member == Code(Name::add) || member == Code(Name::Remove) || member == Code(Name::reset) ||
             member == Code(Name::submit) || member == Code(Name::Export);
    case Code(Name::selection):
      return (member >= Code(Name::copy) && member <= Code(Name::lookup)) || member == Code(Name::text) ||
             member == Code(Name::language);
    case Code(Name::location):
      return member == Code(Name::replace) || member == Code(Name::href) || member == Code(Name::search);
    case Code(Name::voice):
      return member >= Code(Name::read) && member <= Code(Name::system_play);
    case Code(Name::index):
      return member == Code(Name::seek);
    case Code(Name::audio):
      return member == Code(Name::play) || member == Code(Name::stop) || member == Code(Name::set_volume) ||
             member == Code(Name::pause) || member == Code(Name::resume) || member == Code(Name::show) ||
             member == Code(Name::goto_track);
    default:
      return false;
  }
}

// Must cover the same range as the timer part of IsWindowMember; a timer name accepted there but
// missed here would be sent on as a host command.
bool IsTimerMember(std::uint32_t member) {
  return member >= Code(Name::setTimeout) && member <= Code(Name::clearInterval);
}

}  // namespace

PageScriptHost::PageScriptHost(ViewSurroundings& view,
                               ShownPage& shown,
                               PageActivity& activity,
                               Navigator& navigator,
                               PageForms& forms)
    : m_view(view),
      m_shown(shown),
      m_activity(activity),
      m_navigator(navigator),
      m_forms(forms) {}

PageScriptHost::~PageScriptHost() = default;

// Names are bound to the active view's scripts, which need not be this object. Code that follows a
// resolved reference must therefore use reference.object or Target(), not its own members.
PageScriptHost& PageScriptHost::Target() { return m_view.ActiveViewScripts(); }

Document* PageScriptHost::GetCurrentDocument() { return m_shown.GetOpenDocument(); }

// Resolves one name of a dotted path at a time, keeping the object in index and the member in
// code. For "document.close", the first call sets index to document and leaves code 0; the second
// finds no object called close below document and sets code to close. The order matters: objects
// are tried first, then host members, then form names, then the script's own names.
ScriptErrorCode PageScriptHost::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  const std::uint32_t code = name.Code();
  const std::uint32_t parent = ObjectOf(reference);
  // A code other than 0 means a member was already reached, so a further name can be neither an
  // object nor a host member.
  if (reference.code == 0 && code >= kFirstObject && code <= kLastObject) {
    if (IsObjectAllowed(parent, code)) {
      reference.object = &Target();
      reference.index = static_cast<std::int32_t>(code);
      return ScriptErrorCode::kNone;
    }
  }
  const bool hostObject = parent >= kFirstObject && parent <= kLastObject;
  if (reference.code == 0 && (hostObject || parent == kTopLevel)) {
    // A bare name is looked up as a window member and gets window's index, so "alert" and
    // "window.alert" yield the same reference.
    const std::uint32_t object = parent == kTopLevel ? Code(Name::window) : parent;
    if (IsMemberOf(object, code)) {
      reference.object = &Target();
      reference.index = static_cast<std::int32_t>(object);
      reference.code = code;
      return ScriptErrorCode::kNone;
    }
  }
  // The page's forms are members of "document", by their names.
  if (parent == Code(Name::document) && reference.code == 0 && !IsMemberOf(parent, code)) {
    // The forms are those of the target view, and asking for the set makes it when the view has
    // none yet. The result, found or not, is final: the name is not looked up anywhere else.
    return Target().m_forms.Set().ResolveMember(name, reference, create);
  }
  // The objects below "window" and "document" hold no further names; a
  // host member that is not the object's own is no member at all.
  if (hostObject && (parent != Code(Name::window) || (code >= kFirstHostMember && code <= kLastHostMember))) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // What comes here is a top-level name the host does not know, or a name below "window" outside
  // the host member range: variables and functions of the scripts themselves.
  return ScriptHostSite::ResolveMember(name, reference, create);
}

// The base site is asked first, and only its "member unknown" answer leads to the host's own
// calls. Timer calls go to the view's timers; the others become a HostCommand holding the member,
// the object and the arguments as text, in their order.
ScriptErrorCode PageScriptHost::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                           ScriptValueStack& stack, ScriptValue& result) {
  const ScriptErrorCode base = ScriptHostSite::CallMethod(reference, argumentCount, stack, result);
  if (base != ScriptErrorCode::kMemberUnknown) {
    return base;
  }
  // From here on the reference must name a built-in member of a host object. The casts of
  // reference.object below depend on this check, since ResolveMember stores a PageScriptHost with
  // such an index.
  if (reference.code >= kFirstRuntimeNameCode || reference.index < 0 ||
      static_cast<std::uint32_t>(reference.index) < kFirstObject ||
      static_cast<std::uint32_t>(reference.index) > kLastObject) {
    return ScriptErrorCode::kInvalidType;
  }
  if (IsTimerMember(reference.code)) {
    // The timers are those of the view the name was bound to, not necessarily of this host's view.
    ScriptTimers* timers = static_cast<PageScriptHost*>(reference.object)->m_view.GetScriptTimers();
    if (timers == nullptr) {
      return ScriptErrorCode::kInvalidType;
    }
    // The call is addressed anew to the timers object, which has no object index; only the member
    // code is carried over.
    const MemberRef own{timers, MemberRef::kNoIndex, reference.code, 0};
    return timers->CallMethod(own, argumentCount, stack, result);
  }
  // Only the last argument of this one command is treated as an entry and expanded. With three
  // arguments, 0 and 1 go in as plain text and 2 is expanded; with none, the loop does not run.
  const bool expandsEntry = reference.index == static_cast<std::int32_t>(Code(Name::window)) &&
                            reference.code == Code(Name::add_entry_to_wordlist);
  HostCommand command(reference.code, static_cast<std::uint32_t>(reference.index));
  ScriptHeap& heap = stack.Heap();
  for (std::uint32_t i = 0; i < argumentCount; ++i) {
    const ScriptValue argument = stack.Argument(argumentCount, i);
    if (expandsEntry && i + 1 == argumentCount) {
      const ScriptErrorCode error = ExpandEntryArgument(heap, argument, command);
      if (IsError(error)) {
        return error;
      }
      continue;
    }
    StringSlice text;
    const ScriptErrorCode error = heap.ToText(argument, text);
    if (IsError(error)) {
      return error;
    }
    // Every value that is neither a string nor an object is marked as a number, whatever its tag.
    const bool isNumber = !argument.Is(ScriptTag::kString) && !argument.Is(ScriptTag::kObject);
    if (!command.Append(text, isNumber)) {
      return ScriptErrorCode::kNoMemory;
    }
  }
  PageScriptHost& target = *static_cast<PageScriptHost*>(reference.object);
  // Notes past their caps end the script as memory running out does, so
  // a page that adds them in a loop or on a timer stops there.
  if (!target.RunHostCommand(command, &result) && target.IsNoteOverCap(command)) {
    return ScriptErrorCode::kNoMemory;
  }
  // Any other failed command does not stop the script: the host's false is dropped, and the script
  // goes on with whatever the result holds.
  return ScriptErrorCode::kNone;
}

// Asked only after a command has failed, to tell a full note store from other failures. It
// concerns bookmarks.add with exactly one argument, the note's text.
bool PageScriptHost::IsNoteOverCap(const HostCommand& command) const {
  if (command.GetObject() != Code(Name::bookmarks) || command.GetMember() != Code(Name::add) ||
      command.Count() != 1) {
    return false;
  }
  AnnotationFile* file = m_shown.GetAnnotationFile();
  const std::size_t length = command.At(0).text.Length();
  // A note of exactly the maximum length is still within the cap. Without an annotation file only
  // the length can be over it.
  return length > AnnotationFile::kMaxNoteLength || (file != nullptr && !file->HasRoomForNote(length));
}

// Answers what the host computes itself and leaves the rest to the base site. The old value is
// released before a new one is written over it, so that what it held in the heap is given back.
ScriptErrorCode PageScriptHost::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                         std::uint32_t wantedTag) {
  const std::uint32_t object = ObjectOf(reference);
  // These names are constants: they resolve like objects, with no member, and their value is their
  // own name code.
  if (reference.code == 0 && object >= Code(Name::BUL_CROSS_RED) && object <= Code(Name::BUL_HOSPITAL)) {
    heap.Release(value);
    return heap.NewInteger(static_cast<std::int32_t>(object), value);
  }
  // Must stay ahead of the general history test further down, which refuses to read any other
  // history member.
  if (reference.code != 0 && object == Code(Name::history) && reference.code == Code(Name::length)) {
    heap.Release(value);
    return heap.NewInteger(static_cast<std::int32_t>(m_navigator.History().Count()), value);
  }
  if (reference.code != 0 && object == Code(Name::selection)) {
    // Nothing is selected until the page selection comes.
    heap.Release(value);
    value = ScriptValue::Undefined();
    // Two members read as undefined without an error; reading another fails. The caller's old
    // value is gone in both cases.
    return reference.code == 158 || reference.code == 105 ? ScriptErrorCode::kNone
                                                          : ScriptErrorCode::kCannotGetValue;
  }
  if (reference.code != 0 && object == Code(Name::location)) {
    StringSlice href;
    // The text comes from the shown document's address at each read, so it follows navigation;
    // without a document the read fails and leaves the caller's value untouched.
    if (!m_shown.HasDocument() || !m_shown.GetUrl().BuildText(href, true)) {
      return ScriptErrorCode::kCannotGetValue;
    }
    StringSlice text = href;
    if (reference.code == Code(Name::search)) {
      if (!ParsedUrl::GetQuery(href, text, true)) {
        // An address without a query gives an empty string, not an error, so a script can test
        // location.search freely.
        text.Clear();
      }
    } else if (reference.code != 159) {
      return ScriptErrorCode::kCannotGetValue;
    }
    heap.Release(value);
    return heap.NewString(text, value);
  }
  if (reference.code != 0 && object == Code(Name::history)) {
    return ScriptErrorCode::kCannotGetValue;
  }
  return ScriptHostSite::GetValue(reference, heap, value, wantedTag);
}

ScriptErrorCode PageScriptHost::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  // "hash" is resolved as an object, so an assignment to location.hash arrives with code 0. It
  // moves to the named anchor; the script is not told when there is no such place, and only a
  // value that cannot be made text is an error.
  if (reference.code == 0 && ObjectOf(reference) == Code(Name::hash)) {
    StringSlice anchor;
    const ScriptErrorCode error = heap.ToText(value, anchor);
    if (IsError(error)) {
      return error;
    }
    (void)m_navigator.GoToAnchor(anchor);
    return ScriptErrorCode::kNone;
  }
  return ScriptHostSite::SetValue(reference, heap, value);
}

// Compiles and runs the script in the active view, with the host and then the source object in
// scope; a null source leaves the host alone there. It returns true only when the script compiled,
// ran to its end without an error and, if asked for, gave its result as text.
bool PageScriptHost::RunWidgetEvent(ScriptObject* source, const StringSlice& script, StringSlice* result) {
  PageScriptHost& host = Target();
  ViewSurroundings& view = host.m_view;
  ScriptHeap* heap = view.GetScriptHeap();
  // EnsureGlobal also makes the engine, so host.m_engine may be used below only after it has
  // succeeded.
  if (heap == nullptr || !host.EnsureGlobal()) {
    return false;
  }
  // The script can close the view it runs in. After the run, the host's members are touched only
  // while this guard says the view is alive.
  LifetimeGuard guard(&view.Lifetime());
  ScriptProgramRef program(ScriptProgram::Create());
  if (!program) {
    return false;
  }
  ScriptScopeChain scope(*heap);
  if (IsError(scope.PushObject(&host, true)) ||
      (source != nullptr && IsError(scope.PushObject(source, false)))) {
    return false;
  }
  // For the length of the script, a history that is recording is switched to kOnce; any other mode
  // is left as it is. The old mode is kept so that it can be put back at the end.
  const NavigationHistory::Recording saved = host.m_navigator.History().GetRecording();
  if (saved == NavigationHistory::Recording::kOn) {
    host.m_navigator.History().SetRecording(NavigationHistory::Recording::kOnce);
  }
  ScriptCompileError compileError;
  bool ok = host.m_engine->CompileText(script, *program.Get(), compileError);
  // A script that does not compile is reported to the user and never started, so the script depth
  // and the result stay as they were.
  if (!ok) {
    if (ReaderMessages* messages = m_view.Services().messages) {
      (void)messages->AskUserById(kNoCaption, kParseError, MessageBoxStyle::kError);
    }
  } else {
    ScriptValue value;
    // While it runs, a new document keeps the global scope it runs in.
    ++host.m_scriptDepth;
    // The event's last value is its result text, when the caller wants one.
    ScriptContext* context = ScriptExecutor::Start(*host.m_engine, *program.Get(), scope, *heap,
                                                   host.m_global, nullptr, result != nullptr);
    // A widget's script runs a bounded number of instructions.
    bool done = context == nullptr;
    // A null context means the run never started; done is then already true, which skips the
    // stepping but still lets Finish run and give its report.
    if (!done) {
      (void)ScriptExecutor::RunWithin(*context, kPageScriptSteps, done);
    }
    // Finish is called however the run went, also when the step limit cut it short. In that case
    // done is still false, and the event counts as failed even if the report has no error.
    const ScriptErrorReport report = ScriptExecutor::Finish(context, &value, false);
    if (guard.IsAlive()) {
      // Balances the increment made before the start. If it were left out, EnsureGlobal would keep
      // a stale global scope for good, because it replaces one only at depth 0.
      --host.m_scriptDepth;
      ShowRunError(view, report);
    }
    ok = context != nullptr && done && report.code == 0;
    // A script that leaves no value is still a success and does not touch the caller's text; a
    // value that cannot be made text turns the success into a failure.
    if (ok && result != nullptr && !value.IsEmpty() && IsError(heap->ToText(value, *result))) {
      ok = false;
    }
    heap->Release(value);
  }
  scope.Clear();
  // When the mode was kOnce on entry, as in an event raised within another script's run, it is not
  // written back: that would overwrite whatever state this run left for the outer one.
  if (guard.IsAlive() && saved != NavigationHistory::Recording::kOnce) {
    host.m_navigator.History().SetRecording(saved);
  }
  return ok;
}

bool PageScriptHost::RunHostCommand(const HostCommand& command, ScriptValue* result) {
  return m_activity.RunHostCommand(command, result);
}

// Makes what a script run needs, and does nothing when it is already there. The global scope is
// built when there is none, or when it is stale and no script runs. Stale at depth 1, the old
// scope is kept and true returned; the first call after the depth is back at 0 replaces it.
bool PageScriptHost::EnsureGlobal() {
  ScriptHeap* heap = m_view.GetScriptHeap();
  if (heap == nullptr) {
    return false;
  }
  // The engine is made once and kept from document to document; only the global scope is replaced.
  if (m_engine == nullptr) {
    m_engine = std::make_unique<ScriptCompiler>();
  }
  // A new document starts a fresh global scope, once no script of the old
  // one runs any more.
  if (!m_global.IsEmpty() && (!m_globalStale || m_scriptDepth > 0)) {
    return true;
  }
  heap->Release(m_global);
  m_global = ScriptValue();
  m_globalStale = false;
  return !IsError(ScriptInstallBuiltins(*m_engine, *heap, m_global, this));
}

// Only marks the global scope as stale, since the script that leaves the document may still be
// running in it. The release is left to EnsureGlobal.
void PageScriptHost::LeaveDocument() {
  ReleaseMembers();
  m_globalStale = true;
}

// Frees the scope at once, without looking at the script depth. The value is emptied even when
// there is no heap, so the next EnsureGlobal builds a new scope.
void PageScriptHost::ReleaseGlobal() {
  if (ScriptHeap* heap = m_view.GetScriptHeap()) {
    heap->Release(m_global);
  }
  m_global = ScriptValue();
}

// Keeps the table, the rows and the place in this host, then makes the script variable from them.
// As they are kept, RebindGlobalRecordSet can make the variable again without the caller, for
// instance in a fresh global scope.
bool PageScriptHost::BindGlobalRecordSet(BookIndexTable& table, QueryResult* result,
                                         const IndexPosition& position) {
  RefPtr<QueryResult> rows(result);
  if (!rows) {
    // A result without a condition holds every entry of its table.
    rows.Adopt(new (std::nothrow) QueryResult(RefPtr<BookIndexTable>(&table)));
    if (!rows) {
      return false;
    }
  }
  m_globalRecordTable = RefPtr<BookIndexTable>(&table);
  m_globalRecordResult = rows;
  // The position is turned into the entry's ordinal in the table, which is what the record set is
  // opened at.
  m_globalRecordOrdinal = table.OrdinalFromPosition(position);
  return RebindGlobalRecordSet();
}

// The rows are this host's, but the variable is set in the active view's scope, through that
// view's heap. False when nothing was bound before, or when that view has no heap or global scope.
bool PageScriptHost::RebindGlobalRecordSet() {
  PageScriptHost& host = Target();
  ScriptHeap* heap = host.m_view.GetScriptHeap();
  if (!m_globalRecordResult || heap == nullptr || !host.EnsureGlobal()) {
    return false;
  }
  ScriptValue value;
  ScriptErrorCode error =
      m_globalRecordResult->CreateRecordSet(RowPosition::At(m_globalRecordOrdinal), *heap, value);
  if (!IsError(error)) {
    error = ScriptSetMemberByName(*heap, host, StringSlice(std::u16string_view(kGlobalRecordSetName)), value);
  }
  // The local value is given up on failure as on success; on success the script reaches the record
  // set through its named member.
  heap->Release(value);
  return !IsError(error);
}

}  // namespace nubrio
