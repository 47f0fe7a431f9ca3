/*
 * Compiles script text, runs it in a fresh heap and collects what a test can check: error codes,
 * line, printed output, the text of the global "result" and the cells left alive. RunScript
 * converts and compiles, then hands the program to RunProgramText, which builds the site,
 * built-ins and scope, drives the executor until it is done or out of steps, and tears everything
 * down before counting. PrintSite stands as the global and gathers print's text, while Utf16 and
 * Utf8 convert at the borders, as the engine works on UTF-16.
 */
#include "tests/script/support/ScriptRun.h"

#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptContext.h"
#include "script/exec/ScriptExecutor.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio::test {

// The lead byte gives the length n and the top bits, and each following byte adds six more. The
// bytes C3 A9 give 0x03, then 0x03 << 6 | 0x29 = 0xE9.
std::u16string Utf16(std::string_view utf8) {
  std::u16string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint32_t c = lead;
    std::size_t n = 1;
    if (lead >= 0xF0) {
      c = lead & 0x07;
      n = 4;
    } else if (lead >= 0xE0) {
      c = lead & 0x0F;
      n = 3;
    } else if (lead >= 0xC0) {
      c = lead & 0x1F;
      n = 2;
    }
    // The second condition keeps a sequence cut off by the end of the text from reading past it.
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += n;
    // Past 0xFFFF a character takes two units. 0x1F600 less 0x10000 is 0xF600, whose upper ten
    // bits 0x3D and lower ten 0x200 give D83D DE00.
    if (c > 0xFFFF) {
      c -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
  }
  return text;
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // Joins a surrogate pair and steps over its second unit, so D83D DE00 becomes 0x1F600 again
    // and is written as four bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Checked ahead of the host site's own lookup, so resolving print adds no member even when create
// is set.
ScriptErrorCode PrintSite::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  if (reference.NamesObjectItself() && name.View() == u"print") {
    reference = {this, kPrintIndex, 0, 0};
    return ScriptErrorCode::kNone;
  }
  return ScriptHostSite::ResolveMember(name, reference, create);
}

// print can be called but not read as a value, so a script that tries to copy it gets an error.
ScriptErrorCode PrintSite::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                    std::uint32_t wantedTag) {
  if (reference.index == kPrintIndex) {
    return ScriptErrorCode::kCannotGetValue;
  }
  return ScriptHostSite::GetValue(reference, heap, value, wantedTag);
}

// The arguments stay on the stack and result is left as it came. If an argument has no text the
// call stops there, with the earlier texts already in output and no newline after them.
ScriptErrorCode PrintSite::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                      ScriptValueStack& stack, ScriptValue& result) {
  if (reference.index != kPrintIndex) {
    return ScriptHostSite::CallMethod(reference, argumentCount, stack, result);
  }
  for (std::uint32_t i = 0; i < argumentCount; ++i) {
    StringSlice text;
    const ScriptErrorCode error = stack.Heap().ToText(stack.Argument(argumentCount, i), text);
    if (IsError(error)) {
      return error;
    }
    output += (i > 0 ? " " : "") + Utf8(text.View());
  }
  output += '\n';
  return ScriptErrorCode::kNone;
}

namespace {

// counter[0] counts the calls and counter[1] is the interval: with 3 it asks for a stop at calls
// 3, 6 and 9. The interval must not be zero, so the callback is passed only when stopEvery is
// above zero.
bool StopCounterCallback(void* argument) {
  auto* counter = static_cast<std::uint32_t*>(argument);
  return ++counter[0] % counter[1] == 0;
}

std::uint32_t LiveCells(const ScriptHeap& heap) {
  std::uint32_t total = 0;
  for (ScriptTag tag : {ScriptTag::kBoolean, ScriptTag::kNumber, ScriptTag::kObject, ScriptTag::kInteger,
                        ScriptTag::kString}) {
    total += heap.GetLiveCount(tag);
  }
  return total;
}

}  // namespace

// The heap is declared outside the inner block so that it outlives the site and scope and can
// still be searched and counted once they are gone.
ScriptRunOutcome RunProgramText(ScriptProgram& program, std::uint32_t stopEvery, std::uint64_t steps) {
  ScriptRunOutcome outcome;
  ScriptHeap heap;
  ScriptCompiler engine;
  {
    PrintSite site;
    ScriptValue global;
    ScriptScopeChain scope(heap);
    ScriptErrorCode error = ScriptInstallBuiltins(engine, heap, global, &site);
    if (!IsError(error)) {
      error = scope.PushObject(&site, true);
    }
    ScriptErrorReport report;
    // A failed setup never starts the program. Its error goes into the same report as a run's
    // error, so callers find both in runCode.
    if (IsError(error)) {
      report.code = static_cast<std::uint32_t>(error);
    } else {
      ScriptContext* context = ScriptExecutor::Start(engine, program, scope, heap, global, nullptr);
      // Declared outside the loop, so the count goes on over suspensions instead of starting again
      // at each resumption.
      std::uint32_t counter[2] = {0, stopEvery};
      bool done = context == nullptr;
      if (!done) {
        context->LimitSteps(steps);
      }
      // Each pass resumes the run where the last one stopped. The code Run returns is dropped
      // because the report from Finish is what the outcome uses.
      while (!done && !context->StepsSpent()) {
        (void)ScriptExecutor::Run(*context, done, stopEvery > 0 ? &StopCounterCallback : nullptr, counter);
      }
      outcome.ended = done;
      report = ScriptExecutor::Finish(context, nullptr);
    }
    outcome.runCode = report.code;
    outcome.line = report.line;
    outcome.detail = Utf8(report.detail.View());
    outcome.output = site.output;
    // Must be read while the site and heap still hold the value. A failed run, a missing member or
    // an empty value leaves the result text empty.
    const std::int32_t member = site.FindMember(u"result");
    const ScriptValue value = member >= 0 ? site.GetMemberValue(static_cast<std::uint32_t>(member)) : ScriptValue();
    StringSlice text;
    if (report.code == 0 && !value.IsEmpty() && !IsError(heap.ToText(value, text))) {
      outcome.result = Utf8(text.View());
    }
    // Both must let go before the search for cycles, or what they hold would still count as
    // reached and show up in liveCells.
    heap.Release(global);
    scope.Clear();
  }
  (void)heap.CollectCycles();
  outcome.liveCells = LiveCells(heap);
  return outcome;
}

// On a compile error nothing runs, and runCode and ended keep their defaults, so look at
// compileCode first.
ScriptRunOutcome RunScript(std::string_view utf8, std::uint32_t stopEvery, std::uint64_t steps) {
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  ScriptCompileError error;
  const std::u16string text = Utf16(utf8);
  if (!engine.CompileText(StringSlice(text), *program.Get(), error)) {
    ScriptRunOutcome outcome;
    outcome.compileCode = error.code;
    outcome.line = error.line;
    outcome.detail = Utf8(error.text.View());
    return outcome;
  }
  return RunProgramText(*program.Get(), stopEvery, steps);
}

}  // namespace nubrio::test
