/*
 * Compiles page scripts from text or loads stored ones, then runs, lists or saves them. Each
 * public function parses its options against a string of permitted flag letters and obtains a
 * program. The run and load commands then share RunCompiled, which builds a host around the
 * program, executes it in resumable stretches, lets timers fire and prints the result. Program
 * output goes to standard output, while errors and timings go to the error stream. Status 2 means
 * a wrong command line and 1 a failure to read, compile, load or finish.
 */
#include "tools/nubrio-tool/ScriptProgramCommands.h"

#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <ostream>

#include "core/stream/ByteStream.h"
#include "platform/backend/HeadlessBackend.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptContext.h"
#include "script/exec/ScriptExecutor.h"
#include "script/host/ScriptTimers.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptDisassembler.h"
#include "script/program/ScriptLiteralCoding.h"
#include "script/program/ScriptProgram.h"
#include "script/program/ScriptProgramLoader.h"
#include "script/values/ScriptHeap.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ScriptTimerWindow.h"
#include "tools/nubrio-tool/ScriptToolSite.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage =
    "usage: nubrio-tool script run [--time] [--steps N] [--stop-every N] [--screen WxH] [--advance MS]\n"
    "                              [--doc BOOK] (-e TEXT | FILE)\n"
    "       nubrio-tool script dis (-e TEXT | FILE)\n"
    "       nubrio-tool script save [--cp N] (-e TEXT | FILE)\n"
    "       nubrio-tool script load [--bytewise] [--time] [--steps N] [--stop-every N] [--screen WxH]\n"
    "                               [--advance MS] FILE\n"
    "--steps N: a run (and each timer's) ends after N steps, as the reader's do (a step: an instruction,\n"
    "          or 64 characters copied, compared or scanned); 0: no limit\n";

// Holds the options of all four commands. A command that does not permit a flag leaves that field
// at its default.
struct Options {
  bool time = false;
  // Instructions a run may take (0: no limit); the reader's by default.
  std::uint64_t steps = kPageScriptSteps;
  // Zero means that the run is not interrupted. The command line cannot set zero explicitly.
  std::uint32_t stopEvery = 0;
  std::int32_t codePage = kScriptStoredCodePage;
  bool bytewise = false;
  bool inlineText = false;
  std::string source;  // the text after -e, or the file
  // The work area the scripts see as the device's screen.
  std::uint32_t screenWidth = 240;
  std::uint32_t screenHeight = 320;
  // How far the virtual clock moves after the main text, firing timers.
  std::uint32_t advance = 0;
  std::string document;  // --doc: the document the host shows
};

// Accepts only a word that is a number from end to end. A word such as "12x" stores 12 before it
// fails, so callers must give up when this returns false.
bool ParseNumber(const std::string& word, std::uint32_t& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

// WxH within the sizes a back end accepts.
bool ParseScreen(const std::string& word, Options& options) {
  // Splits at the first x: "240x320" gives 240 and 320, and a second x makes the height fail to
  // parse.
  const std::size_t x = word.find('x');
  if (x == std::string::npos || !ParseNumber(word.substr(0, x), options.screenWidth) ||
      !ParseNumber(word.substr(x + 1), options.screenHeight)) {
    return false;
  }
  const auto fits = [](std::uint32_t side) {
    return side >= static_cast<std::uint32_t>(platform::kMinScreenSide) &&
           side <= static_cast<std::uint32_t>(platform::kMaxScreenSide);
  };
  // The check is made on the unsigned values, so the casts to int in RunCompiled do not change
  // them.
  return fits(options.screenWidth) && fits(options.screenHeight);
}

// Flags the command takes are listed in allowed ("t" --time, "s"
// --stop-every and --steps, "c" --cp, "b" --bytewise, "e" -e, "w" --screen
// and --advance, "d" --doc).
bool ParseOptions(const std::vector<std::string>& args, std::string_view allowed, Options& options) {
  // Exactly one source is accepted, either -e TEXT or a file name. A second one matches no branch
  // and is refused.
  bool haveSource = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--time" && allowed.find('t') != std::string_view::npos) {
      options.time = true;
    } else if (arg == "--bytewise" && allowed.find('b') != std::string_view::npos) {
      options.bytewise = true;
    } else if (arg == "--stop-every" && allowed.find('s') != std::string_view::npos && hasValue) {
      // Zero is refused because StopEvery divides by this number.
      if (!ParseNumber(args[++i], options.stopEvery) || options.stopEvery == 0) {
        return false;
      }
    } else if (arg == "--steps" && allowed.find('s') != std::string_view::npos && hasValue) {
      // Parsed here and not through ParseNumber, because the limit has 64 bits. Zero is allowed
      // and lifts the limit.
      const std::string& word = args[++i];
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), options.steps);
      if (error != std::errc() || end != word.data() + word.size()) {
        return false;
      }
    } else if (arg == "--screen" && allowed.find('w') != std::string_view::npos && hasValue) {
      if (!ParseScreen(args[++i], options)) {
        return false;
      }
    } else if (arg == "--advance" && allowed.find('w') != std::string_view::npos && hasValue) {
      if (!ParseNumber(args[++i], options.advance)) {
        return false;
      }
    } else if (arg == "--cp" && allowed.find('c') != std::string_view::npos && hasValue) {
      if (!ParseCodePage(args[++i], options.codePage)) {
        return false;
      }
    } else if (arg == "--doc" && allowed.find('d') != std::string_view::npos && hasValue) {
      options.document = args[++i];
    } else if (arg == "-e" && allowed.find('e') != std::string_view::npos && hasValue && !haveSource) {
      options.inlineText = true;
      // The next word is taken whatever it starts with, so a script may begin with a dash. A file
      // name given without -e may not.
      options.source = args[++i];
      haveSource = true;
    } else if (!haveSource && !arg.empty() && arg[0] != '-') {
      options.source = arg;
      haveSource = true;
    } else {
      // Also reached by a flag that the command does not permit and by one whose value is missing.
      return false;
    }
  }
  return haveSource;
}

// Empty text gives a default slice without calling AssignString.
StringSlice SliceOfUtf8(const std::string& utf8) {
  StringSlice slice;
  const TextString text = TextFromUtf8(utf8);
  if (!text.IsViewEmpty()) {
    (void)slice.AssignString(text);
  }
  return slice;
}

std::string Utf8Of(const StringSlice& text) { return Utf16ToUtf8(text.Data(), text.Length()); }

// The page's text: the -e argument or a UTF-8 file.
bool ReadSourceText(const Options& options, ToolInvocation& call, StringSlice& text) {
  // Starts as the -e text. For a file it holds the path only until ReadFileArgument replaces it
  // with the contents.
  std::string utf8 = options.source;
  if (!options.inlineText && !ReadFileArgument(options.source, kWholeTextLimit, utf8, call.err)) {
    return false;
  }
  text = SliceOfUtf8(utf8);
  return true;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Reports its own failures, so callers just return 1. The time covers compilation alone, since the
// text is read before the clock starts.
bool Compile(ScriptCompiler& engine, const Options& options, ToolInvocation& call, ScriptProgram& program,
             double& milliseconds) {
  StringSlice text;
  if (!ReadSourceText(options, call, text)) {
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  ScriptCompileError error;
  const bool compiled = engine.CompileText(text, program, error);
  milliseconds = MillisecondsSince(start);
  // The message, the line and the text the compiler attached go to the error stream, which leaves
  // standard output empty.
  if (!compiled) {
    call.err << "compile error " << static_cast<unsigned>(error.code) << " line " << error.line << ": "
             << Utf16ToUtf8(GetScriptCompileMessage(error.code).data(),
                            GetScriptCompileMessage(error.code).size())
             << Utf8Of(error.text) << "\n";
  }
  return compiled;
}

// Suspends the run every so many instructions.
struct StopCounter {
  // Must not be zero when StopEvery is used. The count keeps growing when the run is resumed.
  std::uint32_t every = 0;
  std::uint64_t count = 0;
};

// Asks for a stop on every multiple: with every at 3, calls 3, 6 and 9 return true and the others
// false.
bool StopEvery(void* argument) {
  auto& counter = *static_cast<StopCounter*>(argument);
  ++counter.count;
  return counter.count % counter.every == 0;
}

// Runs the main text with a fresh heap and a host-site global on a headless
// screen whose window runs the timers the text sets; after the text the
// virtual clock moves on by --advance, firing them. Then a global "result"
// that holds a value is printed. OpenDatabase opens the databases of the
// device root's database folder; with --doc the host shows that document,
// whose tables sql_execute queries.
int RunCompiled(ScriptProgram& program, const Options& options, ToolInvocation& call,
                double compileMilliseconds) {
  // Locals are destroyed in reverse order, so the document goes before its manager, the scope
  // before its heap, and the site before the timers it points to. Keep this order when adding to
  // them.
  ToolDocuments documents(false);
  RefPtr<Document> document;
  if (!options.document.empty()) {
    document = OpenArgumentDocument(options.document, documents, call.err);
    if (!document) {
      return 1;
    }
  }
  platform::BackendOptions screen;
  screen.width = static_cast<int>(options.screenWidth);
  screen.height = static_cast<int>(options.screenHeight);
  // Must exist before the timer window is made and outlive it, as the window belongs to this
  // headless screen.
  platform::HeadlessBackend backend(screen);
  ScriptTimerWindow window;
  ScriptHeap heap;
  ScriptCompiler engine;
  ScriptTimers timers;
  ScriptToolSite site(call.out, &timers);
  // Without --doc the pointer is null and the host has no document to show.
  site.SetDocument(document.Get());
  ScriptValue global;
  ScriptScopeChain scope(heap);
  const auto start = std::chrono::steady_clock::now();
  // The built-ins go in first. The site joins the scope chain only if that succeeded, so the first
  // error is the one reported.
  ScriptErrorCode error = ScriptInstallBuiltins(engine, heap, global, &site);
  if (!IsError(error)) {
    error = scope.PushObject(&site, true);
  }
  GlobalTextRunner runner(engine, heap, scope, global, options.steps, call.err);
  // Connected before the main text starts, so a timer it sets already has a window to wait on and
  // a runner for its text.
  timers.SetHost(&window.Timers(), &runner);
  ScriptErrorReport report;
  bool unfinished = false;
  if (IsError(error)) {
    // A failed setup is put into the same report as a failed run, so one block below prints both.
    report.code = static_cast<std::uint32_t>(error);
  } else {
    ScriptContext* context = ScriptExecutor::Start(engine, program, scope, heap, global, nullptr);
    // Lives outside the loop, so stops are counted over the whole run and not from each
    // resumption.
    StopCounter counter{options.stopEvery, 0};
    // A null context counts as done, which keeps LimitSteps and the loop away from it. Finish
    // still receives it and supplies the report.
    bool done = context == nullptr;
    if (!done) {
      context->LimitSteps(options.steps);
    }
    // Each pass resumes where the last stop left off. The StepsSpent test is what ends a script
    // that loops forever, because done would stay false. Without --stop-every no callback is
    // passed. The result of Run is dropped, since Finish returns the error.
    while (!done && !context->StepsSpent()) {
      (void)ScriptExecutor::Run(*context, done, options.stopEvery > 0 ? &StopEvery : nullptr, &counter);
    }
    // Called for unfinished runs as well. A run that used up its steps may have no error code, so
    // unfinished is kept separately.
    report = ScriptExecutor::Finish(context, nullptr);
    unfinished = !done;
  }
  if (unfinished) {
    call.err << "nubrio-tool: the script did not end within " << options.steps << " steps (--steps)\n";
  }
  // The clock moves only after the main text has ended without an error and within its steps.
  // Otherwise the timers it set do not fire.
  if (report.code == 0 && !unfinished && options.advance > 0) {
    backend.Advance(options.advance);
  }
  // Pending timers are dropped before the global and the scope they would run in are released.
  timers.CancelAll();
  // The run time includes installing the built-ins and whatever the timers did, not just the main
  // text.
  const double runMilliseconds = MillisecondsSince(start);
  int exitCode = unfinished ? 1 : 0;
  if (report.code != 0) {
    const std::u16string_view message = GetScriptErrorText(report.code);
    call.err << "runtime error " << report.code << " line " << report.line << ": "
             << Utf16ToUtf8(message.data(), message.size()) << Utf8Of(report.detail) << "\n";
    exitCode = 1;
  } else if (!unfinished) {
    // Looked up after the clock has moved, so a value that a timer stored in "result" is the one
    // printed. A negative index means there is no such member.
    const std::int32_t member = site.FindMember(u"result");
    const ScriptValue value =
        member >= 0 ? site.GetMemberValue(static_cast<std::uint32_t>(member)) : ScriptValue();
    StringSlice text;
    // An empty value, or one that cannot be turned into text, prints nothing and leaves the status
    // at 0.
    if (!value.IsEmpty() && !IsError(heap.ToText(value, text))) {
      call.out << Utf8Of(text) << "\n";
    }
  }
  // The global and the scope chain let go of their values here, while the heap that owns them
  // still exists.
  heap.Release(global);
  scope.Clear();
  if (options.time) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so 51200 prints as 50 MB. The figure is the peak of the
    // whole process, compilation included.
    call.err << "compile " << compileMilliseconds << " ms, run " << runMilliseconds << " ms, peak "
             << static_cast<double>(usage.ru_maxrss) / 1024.0 << " MB\n";
  }
  return exitCode;
}

}  // namespace

// Permits every flag letter except those for --cp and --bytewise, which concern stored programs.
int RunScriptRun(const std::vector<std::string>& args, ToolInvocation& call) {
  Options options;
  if (!ParseOptions(args, "tsewd", options)) {
    call.err << kUsage;
    return 2;
  }
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  double milliseconds = 0;
  // A program that could not be created stops the test before Compile dereferences it.
  if (!program || !Compile(engine, options, call, *program.Get(), milliseconds)) {
    return 1;
  }
  return RunCompiled(*program.Get(), options, call, milliseconds);
}

// Compiles but does not execute, so only the source itself is accepted and run options are
// refused.
int RunScriptDisassemble(const std::vector<std::string>& args, ToolInvocation& call) {
  Options options;
  if (!ParseOptions(args, "e", options)) {
    call.err << kUsage;
    return 2;
  }
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  double milliseconds = 0;
  if (!program || !Compile(engine, options, call, *program.Get(), milliseconds)) {
    return 1;
  }
  call.out << DisassembleScriptProgram(*program.Get());
  return 0;
}

// Stores the program in memory first, so when Save fails no partial program has reached standard
// output.
int RunScriptSave(const std::vector<std::string>& args, ToolInvocation& call) {
  Options options;
  if (!ParseOptions(args, "ce", options)) {
    call.err << kUsage;
    return 2;
  }
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  double milliseconds = 0;
  if (!program || !Compile(engine, options, call, *program.Get(), milliseconds)) {
    return 1;
  }
  ByteStream stream;
  if (!program->Save(stream, options.codePage)) {
    call.err << "nubrio-tool: the program cannot be stored in code page " << options.codePage << "\n";
    return 1;
  }
  std::string bytes(stream.Size(), '\0');
  // Rewound so that the bytes are taken from the start of the stream and fill the buffer, which
  // was sized from the whole stream.
  stream.SetPosition(0);
  stream.TakeBytesRaw(bytes.data(), stream.Size());
  call.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return 0;
}

// Leaves out the letter for -e, because a stored program is binary and has to come from a file. It
// also leaves out --doc.
int RunScriptLoad(const std::vector<std::string>& args, ToolInvocation& call) {
  Options options;
  if (!ParseOptions(args, "btsw", options)) {
    call.err << kUsage;
    return 2;
  }
  std::string bytes;
  if (!ReadFileArgument(options.source, kWholeTextLimit, bytes, call.err)) {
    return 1;
  }
  ScriptProgramRef program(ScriptProgram::Create());
  if (!program) {
    return 1;
  }
  ScriptProgramLoader loader(*program.Get());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  ScriptErrorCode error = ScriptErrorCode::kNone;
  // With --bytewise a 10-byte file takes up to 10 calls of one byte, which makes the loader resume
  // at every position. Otherwise one call gets the whole file.
  const std::size_t piece = options.bytewise ? 1 : bytes.size();
  // Stops at the first error or once the program is complete. An empty file has a piece size of 0,
  // but the loop body does not run, and the check below reports corrupt data.
  for (std::size_t at = 0; at < bytes.size() && !IsError(error) && !loader.IsComplete(); at += piece) {
    error = loader.Load(std::span<const std::uint8_t>(data + at, std::min(piece, bytes.size() - at)));
  }
  if (!IsError(error) && !loader.IsComplete()) {
    error = ScriptErrorCode::kCorruptData;  // the file ended before the program did
  }
  if (IsError(error)) {
    const std::u16string_view message = GetScriptErrorText(static_cast<std::uint32_t>(error));
    call.err << "load error " << static_cast<unsigned>(error) << ": "
             << Utf16ToUtf8(message.data(), message.size()) << "\n";
    return 1;
  }
  // Nothing was compiled, so --time shows a compile time of 0.
  return RunCompiled(*program.Get(), options, call, 0);
}

}  // namespace nubrio::tool
