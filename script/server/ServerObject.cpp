/*
 * Runs a server page's script in slices and answers its calls on the page objects. Prepare sets up
 * the scope, SetPageUrl clears the output and sets the query, and Start begins a run. The caller
 * then repeats Run, taking output between slices, until it returns true and Finish is due. While
 * the script runs, Poll decides after each instruction whether to pause, from the piece count, the
 * flush flag and the budget. Methods that stop the script return an error and leave the reason in
 * m_endState, which Finish reads to tell a deliberate stop from a script error.
 */
#include "script/server/ServerObject.h"

#include "core/text/QueryValue.h"
#include "core/text/TextCodecs.h"
#include "core/text/TextString.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptContext.h"
#include "script/exec/ScriptExecutor.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

using Code = ScriptNameCode;

constexpr std::uint32_t kYieldAfterPieces = 10;
constexpr std::u16string_view kErrorOpening = u"><html><body></table>";
constexpr std::u16string_view kErrorScript = u"<br/><b>Script</b>: ";

constexpr std::uint32_t C(Code code) { return NameCode(code); }

// One member that a page object answers to. Members not marked writable are methods or
// collections, reached through CallPageMethod.
struct PageMember {
  std::int32_t object;
  Code code;
  bool writable;  // a property whose writes are accepted and ignored
};

// A name missing here is refused by ResolveMember, so a new method needs a row as well as a case
// in CallPageMethod. A new writable property needs a row, and a case in GetValue unless it should
// read as 0.
constexpr PageMember kPageMembers[] = {
    {289, Code::Write, false},      {289, Code::End, false},         {289, Code::Redirect, false},
    {289, Code::Flush, false},      {289, Code::AppendToLog, false}, {289, Code::AddHeader, false},
    {289, Code::clear, false},      {289, Code::Buffer, true},       {289, Code::ContentType, true},
    {289, Code::Status, true},      {290, Code::HTMLEncode, false},  {290, Code::URLEncode, false},
    {290, Code::ScriptTimeout, true}, {291, Code::QueryString, false}, {291, Code::ServerVariables, false},
    {292, Code::Contents, false},   {292, Code::Timeout, true},      {292, Code::SessionID, true},
    {292, Code::CodePage, true},    {292, Code::LCID, true},         {293, Code::Use, false},
};

// Escaped for mark-up text and attribute values alike.
bool EscapeMarkup(const StringSlice& text, StringSlice& escaped) {
  // The input is copied out before the result is assigned, so text and escaped may be the same
  // object, as they are in WriteErrorText.
  TextString source;
  TextString result;
  if (text.IsEmpty()) {
    escaped.Release();
    return true;
  }
  return text.CopyToString(source) && Xml::EscapeText(source, result, true) && escaped.AssignString(result);
}

ScriptErrorCode ArgumentText(ScriptValueStack& stack, std::uint32_t argumentCount, std::uint32_t i,
                             StringSlice& text) {
  return stack.Heap().ToText(stack.Argument(argumentCount, i), text);
}

ScriptErrorCode StringResult(ScriptHeap& heap, const StringSlice& text, ScriptValue& result) {
  // Made in a local and moved only on success, so a failure leaves result as it was.
  ScriptValue made;
  const ScriptErrorCode error = heap.NewString(text, made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

}  // namespace

// The heap may have done work before this object existed; starting m_workCharged at its present
// count keeps that work off the script's budget.
ServerObject::ServerObject(ScriptHeap& heap, ScriptCompiler& engine, platform::HINSTANCE strings)
    : m_heap(heap), m_engine(engine), m_strings(strings), m_scope(heap), m_workCharged(heap.GetWorkDone()) {}

// The run goes first, because it was started on the scope and global value that are released after
// it.
ServerObject::~ServerObject() {
  if (m_run != nullptr) {
    (void)ScriptExecutor::Finish(m_run, nullptr);
    m_run = nullptr;
  }
  ReleaseScope();
  m_heap.Release(m_shared);
}

void ServerObject::ReleaseScope() {
  m_scope.Clear();
  m_heap.Release(m_global);
}

ScriptErrorCode ServerObject::Prepare(ScriptProgram& program, ScriptValue shared) {
  m_program.Assign(&program);
  m_heap.Release(m_shared);
  m_heap.AddRef(shared, m_shared);
  // Drops the scope and global of an earlier Prepare, so that preparing again does not stack a
  // second set on the first.
  ReleaseScope();
  ScriptErrorCode error = ScriptInstallBuiltins(m_engine, m_heap, m_global, this);
  if (!IsError(error)) {
    error = m_scope.PushObject(this, true);
  }
  return error;
}

bool ServerObject::SetPageUrl(const StringSlice& url) {
  if (m_run != nullptr) {
    (void)ScriptExecutor::Finish(m_run, nullptr);
    m_run = nullptr;
  }
  // The instruction count and m_budgetSpent are not reset here, so the budget keeps counting
  // across page URLs and restarts.
  m_output.clear();
  m_pieceCount = 0;
  m_writtenUnits = 0;
  m_piecesAtYield = 0;
  m_flushRequested = false;
  m_endState = ServerEndState::kRunning;
  m_redirectUrl.Release();
  m_framesetUrl.Release();
  m_pageUrl = url;
  m_queryText.Release();
  const std::u16string_view view = url.View();
  const size_t mark = view.find(u'?');
  // The leading "&" puts a separator before the first name too: for "p?a=1&b=2" the text becomes
  // "&a=1&b=2", and for a URL with no query just "&".
  return m_queryText.AppendChars(u"&") &&
         (mark == std::u16string_view::npos || m_queryText.AppendChars(view.substr(mark + 1)));
}

bool ServerObject::Start() {
  if (m_run != nullptr) {
    (void)ScriptExecutor::Finish(m_run, nullptr);
  }
  // Output and end state are left alone; only SetPageUrl clears them. Without a program there is
  // no run, and the result is false.
  m_run = m_program ? ScriptExecutor::Start(m_engine, *m_program.Get(), m_scope, m_heap, m_global, nullptr)
                    : nullptr;
  return m_run != nullptr;
}

// Called after every instruction: the budget is counted over the whole
// opening, re-runs included, in steps as a page's run counts them (the
// characters the heap worked on count too).
bool ServerObject::Poll(void* self) {
  auto& server = *static_cast<ServerObject*>(self);
  const std::uint64_t workSteps = (server.m_heap.GetWorkDone() - server.m_workCharged) / kScriptUnitsPerStep;
  // Only whole steps are charged and the remainder waits for the next poll. If a step were 100
  // units, 250 new units would add 2 steps and leave 50 uncharged.
  server.m_workCharged += workSteps * kScriptUnitsPerStep;
  server.m_instructions += 1 + workSteps;
  if (server.m_instructions > server.m_instructionBudget) {
    server.m_budgetSpent = true;
    return true;
  }
  // After a yield at 0 pieces, 10 more do not pause the run but the 11th does. Both marks are
  // reset here, otherwise the next instruction would yield again.
  if (server.m_flushRequested || server.m_pieceCount - server.m_piecesAtYield > kYieldAfterPieces) {
    server.m_piecesAtYield = server.m_pieceCount;
    server.m_flushRequested = false;
    return true;
  }
  return false;
}

bool ServerObject::Run() {
  if (m_run == nullptr) {
    return true;
  }
  bool done = false;
  (void)ScriptExecutor::Run(*m_run, done, &Poll, this);
  // Poll's true only pauses the run, so a spent budget is turned into an error and an end here. A
  // script that ended in the same slice keeps its own result.
  if (m_budgetSpent && !done) {
    m_run->SetError(ScriptErrorCode::kNoResources);
    done = true;
  }
  return done;
}

ScriptErrorReport ServerObject::Finish(std::uint32_t errorCode) {
  ScriptErrorReport report = ScriptExecutor::Finish(m_run, nullptr);
  // Cleared so that Start, SetPageUrl and the destructor do not finish the same run twice.
  m_run = nullptr;
  // An errorCode from the caller wins over everything, even a page that ended or redirected; the
  // detail is dropped because it belonged to the run's own error.
  if (errorCode != 0) {
    report.code = errorCode;
    report.detail.Release();
  } else if (report.code == 0 || m_endState != ServerEndState::kRunning) {
    m_lastReport = report;
    return report;
  }
  WriteErrorText(report);
  m_lastReport = report;
  return report;
}

void ServerObject::WriteErrorText(const ScriptErrorReport& report) {
  StringSlice message;
  StringSlice url;
  StringSlice text;
  // The opening closes a tag or table the page may have left open, so the message is not swallowed
  // by it. Message and URL are escaped because either may hold mark-up characters. Pieces already
  // written stay in front.
  if (!FormatScriptError(report, message) || !EscapeMarkup(message, message) || !EscapeMarkup(m_pageUrl, url) ||
      !text.AppendChars(kErrorOpening) || !text.Append(message) || !text.AppendChars(kErrorScript) ||
      !text.Append(url)) {
    m_endState = ServerEndState::kOutputFailed;
    return;
  }
  // The error text is written even after a failed piece or past the
  // limits: it is what the reader is shown.
  m_output.push_back(std::move(text));
  ++m_pieceCount;
}

void ServerObject::OutputText(const StringSlice& text) {
  // A failed output stays failed until SetPageUrl, so no later, smaller piece can slip in after a
  // gap.
  if (m_endState == ServerEndState::kOutputFailed) {
    return;
  }
  // A piece that lands exactly on the unit limit is still stored; one that would pass it is
  // refused whole, not cut.
  if (m_pieceCount >= kMaxOutputPieces || m_writtenUnits + text.Length() > kMaxOutputUnits) {
    m_endState = ServerEndState::kOutputFailed;
    return;
  }
  m_output.push_back(text);
  ++m_pieceCount;
  m_writtenUnits += text.Length();
}

void ServerObject::TakeOutput(std::vector<StringSlice>& pieces) {
  pieces.clear();
  // The caller's emptied vector becomes the next buffer. m_pieceCount is not reset, as the piece
  // limit and the yield distance both count from the start of the page.
  pieces.swap(m_output);
}

bool ServerObject::HasMember(std::int32_t object, std::uint32_t code) {
  for (const PageMember& member : kPageMembers) {
    if (member.object == object && C(member.code) == code) {
      return true;
    }
  }
  return false;
}

bool ServerObject::IsWritableProperty(std::int32_t object, std::uint32_t code) {
  for (const PageMember& member : kPageMembers) {
    if (member.object == object && C(member.code) == code) {
      return member.writable;
    }
  }
  return false;
}

ScriptErrorCode ServerObject::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  const std::uint32_t code = name.Code();
  // Names resolve in two steps. For Response.Write, the bare name Response puts 289 into index
  // with code 0; Write then arrives with that index and fills in code. A page name counts only
  // when nothing has been resolved yet.
  if (reference.index == MemberRef::kNoIndex && reference.code == 0 &&
      IsPageObject(static_cast<std::int32_t>(code))) {
    reference = {this, static_cast<std::int32_t>(code), 0, 0};
    return ScriptErrorCode::kNone;
  }
  if (IsPageObject(reference.index)) {
    // A code already set means a member of a member, which page objects do not have.
    if (reference.code != 0 || !HasMember(reference.index, code)) {
      return ScriptErrorCode::kMemberUnknown;
    }
    reference.object = this;
    reference.code = code;
    return ScriptErrorCode::kNone;
  }
  return ScriptHostSite::ResolveMember(name, reference, create);
}

ScriptErrorCode ServerObject::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  if (IsPageObject(reference.index)) {
    // The value is dropped: a later read still gives the fixed value from GetValue. Assigning to a
    // method or collection is an error.
    return IsWritableProperty(reference.index, reference.code) ? ScriptErrorCode::kNone
                                                               : ScriptErrorCode::kCannotSetValue;
  }
  return ScriptHostSite::SetValue(reference, heap, value);
}

ScriptErrorCode ServerObject::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                       std::uint32_t wantedTag) {
  // Methods and collections have no value of their own here, so reading one is left to the host
  // site, as are all names that are not page objects.
  if (!IsPageObject(reference.index) || !IsWritableProperty(reference.index, reference.code)) {
    return ScriptHostSite::GetValue(reference, heap, value, wantedTag);
  }
  heap.Release(value);
  switch (static_cast<Code>(reference.code)) {
    case Code::Buffer:
      return heap.NewBoolean(true, value);
    case Code::ContentType:
      return heap.NewString(u"text/html", value);
    case Code::Status:
      return heap.NewInteger(1, value);
    // ScriptTimeout, Timeout, SessionID, CodePage and LCID all read as 0.
    default:
      return heap.NewInteger(0, value);
  }
}

ScriptErrorCode ServerObject::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                         ScriptValueStack& stack, ScriptValue& result) {
  if (!IsPageObject(reference.index)) {
    return ScriptHostSite::CallMethod(reference, argumentCount, stack, result);
  }
  stack.Heap().Release(result);
  // Set beforehand, so methods that give nothing back, such as Write, and a query name that is not
  // found yield undefined.
  result = ScriptValue::Undefined();
  return CallPageMethod(reference, argumentCount, stack, result);
}

ScriptErrorCode ServerObject::CallPageMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                             ScriptValueStack& stack, ScriptValue& result) {
  constexpr auto kBadCount = ScriptErrorCode::kBadParameterCount;
  // Request and Session are called as themselves, as their QueryString and
  // Contents.
  std::uint32_t code = reference.code;
  if (code == 0 && reference.index == 291) {
    code = C(Code::QueryString);
  } else if (code == 0 && reference.index == 292) {
    code = C(Code::Contents);
  }
  switch (static_cast<Code>(code)) {
    case Code::Write:
      return argumentCount == 1 ? Write(argumentCount, stack) : kBadCount;
    case Code::End:
      if (argumentCount != 0) {
        return kBadCount;
      }
      // The state is set before the error is returned; the error stops the script and the state
      // tells Finish that the stop was intended.
      m_endState = ServerEndState::kEnded;
      return ScriptErrorCode::kUnhandledException;
    case Code::Redirect: {
      if (argumentCount != 1) {
        return kBadCount;
      }
      const ScriptErrorCode error = ArgumentText(stack, argumentCount, 0, m_redirectUrl);
      // Checked before the state changes, so an argument that cannot be made into text is reported
      // as an ordinary script error, not as a redirect.
      if (IsError(error)) {
        return error;
      }
      m_endState = ServerEndState::kRedirected;
      return ScriptErrorCode::kUnhandledException;
    }
    case Code::Flush:
      // Nothing is sent here; Poll sees the flag after the current instruction and makes the run
      // yield. Arguments are not checked.
      m_flushRequested = true;
      return ScriptErrorCode::kNone;
    case Code::AppendToLog:
      return argumentCount == 1 ? ScriptErrorCode::kNone : kBadCount;
    case Code::AddHeader: {
      if (argumentCount != 2) {
        return kBadCount;
      }
      // The name is converted only so that a bad argument still fails; neither the name nor the
      // value is kept.
      StringSlice name;
      return ArgumentText(stack, argumentCount, 0, name);
    }
    case Code::HTMLEncode:
    case Code::URLEncode:
      return argumentCount == 1 ? Encode(code, stack, result) : kBadCount;
    case Code::QueryString:
      return QueryString(argumentCount, stack, result);
    case Code::ServerVariables:
      // Every variable reads as an empty string, whatever name is asked for.
      return argumentCount == 1 ? StringResult(stack.Heap(), StringSlice(), result) : kBadCount;
    case Code::Contents:
      return argumentCount == 1 ? SessionMember(stack, result) : kBadCount;
    case Code::Use:
      // Only recorded for GetFramesetUrl; unlike Redirect, the script runs on.
      return argumentCount == 1 ? ArgumentText(stack, argumentCount, 0, m_framesetUrl) : kBadCount;
    default:
      return kBadCount;
  }
}

ScriptErrorCode ServerObject::Write(std::uint32_t argumentCount, ScriptValueStack& stack) {
  StringSlice text;
  const ScriptErrorCode error = ArgumentText(stack, argumentCount, 0, text);
  if (IsError(error)) {
    return error;
  }
  OutputText(text);
  // Once OutputText has refused a piece, the error returned here stops the script, which would
  // otherwise run on with nowhere to write.
  return m_endState == ServerEndState::kRunning ? ScriptErrorCode::kNone : ScriptErrorCode::kBadParameterCount;
}

ScriptErrorCode ServerObject::Encode(std::uint32_t code, ScriptValueStack& stack, ScriptValue& result) {
  StringSlice text;
  const ScriptErrorCode error = ArgumentText(stack, 1, 0, text);
  if (IsError(error)) {
    return error;
  }
  StringSlice encoded = text;
  // Each encoder reports only success or failure, and a failure is passed on as lack of memory.
  const bool ok = code == C(Code::HTMLEncode) ? EscapeMarkup(text, encoded) : encoded.EscapeUri(true, true);
  return ok ? StringResult(stack.Heap(), encoded, result) : ScriptErrorCode::kNoMemory;
}

// A name is looked up as "&" name "=" in the query, the name encoded as
// URLEncode writes it; the value runs to the next "&" and is decoded.
ScriptErrorCode ServerObject::QueryString(std::uint32_t argumentCount, ScriptValueStack& stack,
                                          ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  if (argumentCount == 0) {
    StringSlice whole;
    // Skips the "&" that SetPageUrl put in front.
    whole.AssignTail(m_queryText, 1);
    return StringResult(heap, whole, result);
  }
  if (argumentCount != 1) {
    return ScriptErrorCode::kBadParameterCount;
  }
  StringSlice name;
  ScriptErrorCode error = ArgumentText(stack, argumentCount, 0, name);
  if (IsError(error)) {
    return error;
  }
  StringSlice key;
  // Both separators belong to the key, so that "b" cannot match inside "ab=1" or "bc=1".
  if (!name.EscapeUri(true, true) || !key.AppendChars(u"&") || !key.Append(name) || !key.AppendChars(u"=")) {
    return ScriptErrorCode::kNoMemory;
  }
  const std::u16string_view query = m_queryText.View();
  const size_t found = query.find(key.View());
  // A missing name is no error; the result stays undefined.
  if (found == std::u16string_view::npos) {
    return ScriptErrorCode::kNone;
  }
  // With "&a=1&b=2" and the name "b", the key "&b=" is found at 4, so the value starts at 7; no
  // "&" follows, so it runs to the end at 8 and gives "2". When a name occurs twice, the first one
  // counts.
  const size_t start = found + key.Length();
  const size_t end = query.find(u'&', start);
  StringSlice value;
  value.AssignRange(m_queryText, static_cast<std::uint32_t>(start),
                    static_cast<std::uint32_t>((end == std::u16string_view::npos ? query.size() : end) - start));
  // Decoding works on a second slice, so that value is still there to fall back on.
  StringSlice decoded = value;
  // A value that is no valid escape is given as it stands.
  return StringResult(heap, DecodeQueryValue(decoded) ? decoded : value, result);
}

// Session(name): a reference to the shared object's member, which the
// script reads or assigns like a variable.
ScriptErrorCode ServerObject::SessionMember(ScriptValueStack& stack, ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  const MemberRef* shared = heap.GetReference(m_shared);
  // Session needs a shared value that refers to an object; with any other value handed to Prepare,
  // the call fails here.
  if (shared == nullptr || shared->object == nullptr) {
    return ScriptErrorCode::kObjectUnknown;
  }
  StringSlice text;
  ScriptErrorCode error = ArgumentText(stack, 1, 0, text);
  if (IsError(error)) {
    return error;
  }
  ScriptName name;
  name.SetText(text);
  MemberRef member{shared->object, MemberRef::kNoIndex, 0, 0};
  // Resolved on the shared object itself, not through this class, so a key named like a page
  // object is an ordinary key. The true asks for a missing member to be created, which lets a
  // script assign to a new name.
  error = shared->object->ResolveMember(name, member, true);
  if (IsError(error)) {
    return error;
  }
  ScriptValue made;
  // A reference is returned rather than the member's value, since an assignment to Session(name)
  // has to reach the shared object.
  error = heap.NewReference(member, made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

}  // namespace nubrio
