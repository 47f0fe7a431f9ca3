#pragma once

// ServerObject: the global object of a server-side script page and the run
// of its script. It answers the page objects (Response, Server, Request,
// Session, Frameset) by their name codes and hands every other name to the
// host site. What the script writes is kept as pieces that the page's text
// stream takes as they come: a run yields after a flush or after more than
// ten pieces, so a long page is shown while its script still runs. A run
// also stops for good past its instruction budget, so no page can hold the
// reader in a loop.

#include <cstdint>
#include <vector>

#include "core/text/StringSlice.h"
#include "platform/Types.h"
#include "script/builtins/ScriptErrorReport.h"
#include "script/host/ScriptHostSite.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

class ScriptCompiler;
class ScriptContext;

enum class ServerEndState : std::uint32_t {
  kRunning = 0,
  kEnded = 1,         // Response.End
  kRedirected = 2,    // Response.Redirect
  kOutputFailed = 3,  // a piece could not be stored
};

class ServerObject : public ScriptHostSite {
 public:
  static constexpr std::uint64_t kDefaultInstructionBudget = 100000000;
  // Past these the output cannot be stored (end state 3).
  static constexpr std::uint32_t kMaxOutputPieces = 1u << 20;
  static constexpr std::uint64_t kMaxOutputUnits = 1u << 25;

  // The string-table context is what GetHostContext answers.
  ServerObject(ScriptHeap& heap, ScriptCompiler& engine, platform::HINSTANCE strings);
  // A pending run is finished, not run further.
  ~ServerObject() override;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

  [[nodiscard]] platform::HINSTANCE GetHostContext() const { return m_strings; }

  // The program to run and the value of the page's shared object (Session);
  // the built-ins are installed and the scope made. kNoMemory on failure.
  ScriptErrorCode Prepare(ScriptProgram& program, ScriptValue shared);
  // The page's URL text; its query (after the first '?') is what Request
  // reads. Output, end state and any run are cleared.
  [[nodiscard]] bool SetPageUrl(const StringSlice& url);
  void SetInstructionBudget(std::uint64_t budget) { m_instructionBudget = budget; }

  // Starts a run of the program from its beginning; false when memory runs
  // out (the run's error then says so).
  [[nodiscard]] bool Start();
  // Runs on until the script yields or ends; true when it has ended (Finish
  // is then due).
  [[nodiscard]] bool Run();
  [[nodiscard]] bool IsRunning() const { return m_run != nullptr; }
  // Ends the run. A script error that End or Redirect did not cause
  // replaces the rest of the output with the error text; errorCode, when
  // not 0, is the error to report instead of the run's own.
  ScriptErrorReport Finish(std::uint32_t errorCode = 0);
  // What the last finished run reported.
  [[nodiscard]] const ScriptErrorReport& GetLastReport() const { return m_lastReport; }

  // Appends a piece of output; past the limits, or when memory runs out,
  // the end state becomes kOutputFailed.
  void OutputText(const StringSlice& text);
  // The pieces written since the last call.
  void TakeOutput(std::vector<StringSlice>& pieces);
  [[nodiscard]] std::uint64_t GetWrittenUnits() const { return m_writtenUnits; }

  [[nodiscard]] ServerEndState GetEndState() const { return m_endState; }
  [[nodiscard]] const StringSlice& GetRedirectUrl() const { return m_redirectUrl; }
  [[nodiscard]] const StringSlice& GetFramesetUrl() const { return m_framesetUrl; }
  [[nodiscard]] const StringSlice& GetPageUrl() const { return m_pageUrl; }
  [[nodiscard]] std::uint64_t GetInstructionCount() const { return m_instructions; }

 private:
  // The page objects, numbered by their name codes.
  static constexpr std::int32_t kResponse = 289;
  static constexpr std::int32_t kFrameset = 293;

  static bool Poll(void* self);
  [[nodiscard]] static bool IsPageObject(std::int32_t index) { return index >= kResponse && index <= kFrameset; }
  [[nodiscard]] static bool HasMember(std::int32_t object, std::uint32_t code);
  [[nodiscard]] static bool IsWritableProperty(std::int32_t object, std::uint32_t code);
  ScriptErrorCode CallPageMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                                 ScriptValue& result);
  ScriptErrorCode Write(std::uint32_t argumentCount, ScriptValueStack& stack);
  ScriptErrorCode Encode(std::uint32_t code, ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode QueryString(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode SessionMember(ScriptValueStack& stack, ScriptValue& result);
  void WriteErrorText(const ScriptErrorReport& report);
  void ReleaseScope();

  ScriptHeap& m_heap;
  ScriptCompiler& m_engine;
  platform::HINSTANCE m_strings;
  ScriptScopeChain m_scope;
  ScriptValue m_global;
  ScriptContext* m_run = nullptr;
  ScriptErrorReport m_lastReport;
  ScriptValue m_shared;
  ScriptProgramRef m_program;
  ServerEndState m_endState = ServerEndState::kRunning;
  StringSlice m_redirectUrl;
  StringSlice m_framesetUrl;
  StringSlice m_pageUrl;
  StringSlice m_queryText;  // "&" and the URL's query

  std::vector<StringSlice> m_output;  // written since the last TakeOutput
  std::uint32_t m_pieceCount = 0;
  std::uint64_t m_writtenUnits = 0;
  std::uint32_t m_piecesAtYield = 0;
  bool m_flushRequested = false;
  std::uint64_t m_instructions = 0;
  // The heap's work already counted in m_instructions.
  std::uint64_t m_workCharged = 0;
  std::uint64_t m_instructionBudget = kDefaultInstructionBudget;
  bool m_budgetSpent = false;
};

}  // namespace nubrio
