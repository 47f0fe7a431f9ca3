// The script engine on the scripts of bench/scripts, each compiled and run
// in process with a fresh heap and global, beside the same file run by
// duk and mujs as whole processes when they are on the PATH (best of 3,
// in milliseconds, as the counters duk_ms and mujs_ms; -1 when absent).
// Counters: ms (ours, per compile and run), peak_MB (the process's peak
// resident size so far), live_cells (heap cells left once the run and its
// global are gone: 0). A script whose output differs from a peer's fails.
// Also timed: compiling generated text (bytes per second). Every script
// runs in the zone Europe/Paris, ours and the peers alike.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/time/TimeZone.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptExecutor.h"
#include "script/host/ScriptHostSite.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

// While statics are initialised, the lambda behind kRegistered sets the time zone and registers
// one benchmark per .js file, plus one for compiling generated text. BenchScript reads its file
// once and hands the text to CompileAndRun for each iteration, where a PrintSite on the scope
// chain collects what the script prints. After the timed loop it runs each peer through RunPeer
// and compares the two output strings byte for byte. The peers are spawned with environ, which is
// how the TZ set at registration reaches them.
extern char** environ;

namespace nubrio {
namespace {

// print(v, ...) into a string, as the peers' print writes.
class PrintSite : public ScriptHostSite {
 public:
  [[nodiscard]] bool HasStableResolution() const override { return true; }
  [[nodiscard]] std::int32_t GetPlainMemberIndex(const MemberRef& reference) const override {
    return GetRuntimeMemberIndex(reference);
  }
  // Claims the name print only while the reference still names the object itself, and marks the
  // reference with kPrintIndex so that CallMethod knows it again later. All other names, and the
  // create flag, go to the base class.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override {
    if (reference.NamesObjectItself() && name.View() == u"print") {
      reference = {this, kPrintIndex, 0, 0};
      return ScriptErrorCode::kNone;
    }
    return ScriptHostSite::ResolveMember(name, reference, create);
  }
  // print can be called but not read: taking it as a value ends in kCannotGetValue.
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wanted) override {
    return reference.index == kPrintIndex ? ScriptErrorCode::kCannotGetValue
                                          : ScriptHostSite::GetValue(reference, heap, value, wanted);
  }
  // Joins the arguments with single spaces and ends with a newline, so print('a', 1) appends "a 1"
  // and a line end. If an argument cannot be turned into text the call stops there, and the text
  // of the arguments before it stays in output. The result is not written for print.
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t count, ScriptValueStack& stack,
                             ScriptValue& result) override {
    if (reference.index != kPrintIndex) {
      return ScriptHostSite::CallMethod(reference, count, stack, result);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      StringSlice text;
      const ScriptErrorCode error = stack.Heap().ToText(stack.Argument(count, i), text);
      if (IsError(error)) {
        return error;
      }
      output += i > 0 ? " " : "";
      // One byte is written per UTF-16 unit, and a unit of 0x80 or above becomes a question mark.
      for (char16_t c : text.View()) {
        output += static_cast<char>(c < 0x80 ? c : '?');
      }
    }
    output += '\n';
    return ScriptErrorCode::kNone;
  }
  std::string output;

 private:
  // GetValue and CallMethod tell print by this index alone, so a reference with the same index
  // from the base class would be taken for print too.
  static constexpr std::int32_t kPrintIndex = 1;
};

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps line ends as
// they are, which the comparison with the peers depends on.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Makes one UTF-16 unit per byte without decoding UTF-8, so ASCII text comes through unchanged.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Adds up only the tags listed here; cells of a tag added to the heap later would go uncounted
// until it joins the list.
std::uint32_t LiveCells(const ScriptHeap& heap) {
  std::uint32_t total = 0;
  for (ScriptTag tag :
       {ScriptTag::kBoolean, ScriptTag::kNumber, ScriptTag::kObject, ScriptTag::kInteger, ScriptTag::kString}) {
    total += heap.GetLiveCount(tag);
  }
  return total;
}

// An error of 0 means success, 1 that the built-ins or the scope could not be set up, and 1000 or
// more that the text did not compile; otherwise it is the executor's own code. After a compile
// error the output and liveCells keep their defaults.
struct RunResult {
  std::string output;
  std::uint32_t error = 0;
  std::uint32_t liveCells = 0;
};

RunResult CompileAndRun(const std::u16string& text) {
  RunResult run;
  ScriptHeap heap;
  ScriptCompiler engine;
  {
    // The inner block destroys the program, scope and site before LiveCells reads the heap, so
    // that only real leftovers are counted. The site is declared first and so destroyed last,
    // because the scope is given a bare pointer to it.
    PrintSite site;
    ScriptValue global;
    ScriptScopeChain scope(heap);
    ScriptProgramRef program(ScriptProgram::Create());
    ScriptCompileError compileError;
    if (!engine.CompileText(StringSlice(text), *program.Get(), compileError)) {
      // The offset keeps compile errors apart from run errors: compile code 7 is reported as 1007.
      run.error = 1000 + static_cast<std::uint32_t>(compileError.code);
      return run;
    }
    if (IsError(ScriptInstallBuiltins(engine, heap, global, &site)) || IsError(scope.PushObject(&site, true))) {
      run.error = 1;
    } else {
      run.error = ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, nullptr, nullptr).code;
    }
    // The global and the scope's entries are given up while the heap is still alive; a global kept
    // here would show up in live_cells.
    heap.Release(global);
    scope.Clear();
    run.output = site.output;
  }
  run.liveCells = LiveCells(heap);
  return run;
}

// Returns the first executable match in PATH order, or an empty string when there is none or PATH
// is unset. An empty PATH entry leaves the bare program name, which is looked for in the current
// directory.
std::string Which(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate.string();
    }
  }
  return {};
}

// A negative time means that no run was measured, and BenchScript then skips the comparison.
struct PeerRun {
  double milliseconds = -1;
  std::string output;
};

// The peer on the file as a whole process, best of three; its output kept.
PeerRun RunPeer(const char* name, const std::filesystem::path& script) {
  PeerRun best;
  const std::string program = Which(name);
  if (program.empty()) {
    return best;
  }
  const std::string output = std::filesystem::temp_directory_path() / ("bench_script_" + std::string(name));
  for (int attempt = 0; attempt < 3; ++attempt) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is redirected. O_TRUNC makes each attempt overwrite the last, so the file
    // read after the loop holds the third attempt's output alone.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string argument = script.string();
    char* argv[] = {const_cast<char*>(program.c_str()), argument.data(), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return best;
    }
    int status = 0;
    // The clock stops once the process has ended, so the time includes its start-up and exit,
    // unlike our own figure.
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    // The first time replaces the -1, and later ones only when shorter: 12, 9 and 11 ms leave 9.
    if (best.milliseconds < 0 || ms < best.milliseconds) {
      best.milliseconds = ms;
    }
  }
  best.output = ReadFile(output);
  std::filesystem::remove(output);
  return best;
}

// Linux gives ru_maxrss in kilobytes. The peak never falls, so a script reports at least as much
// as those run before it.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BenchScript(benchmark::State& state, const std::filesystem::path& script) {
  const std::u16string text = Widen(ReadFile(script));
  RunResult run;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run = CompileAndRun(text);
    // A separate sum feeds the ms counter: 30 ms over three iterations is reported as 10.
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (run.error != 0) {
      state.SkipWithError(("script error " + std::to_string(run.error)).c_str());
      return;
    }
  }
  state.counters["ms"] = total / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["live_cells"] = run.liveCells;
  // The peers run after the timed loop, so their time does not enter the benchmark's own figure.
  for (const char* peer : {"duk", "mujs"}) {
    const PeerRun peerRun = RunPeer(peer, script);
    state.counters[std::string(peer) + "_ms"] = peerRun.milliseconds;
    if (peerRun.milliseconds >= 0 && peerRun.output != run.output) {
      state.SkipWithError((std::string(peer) + " printed something else").c_str());
    }
  }
}

// Statements of every kind, functions and literals, repeated with fresh
// names up to about a megabyte.
std::u16string GeneratedText() {
  std::string text;
  // The size is tested before each round, so the text ends with whole statements and may pass
  // 1048576 characters by part of one round. Round 3 defines f3, loops over i3 and tests x3, so
  // the compiler keeps meeting new names.
  for (int i = 0; text.size() < (1u << 20); ++i) {
    const std::string n = std::to_string(i);
    text += "function f" + n + "(a, b) { var t = a * " + n + " + b; if (t > 10) { return t - 1; } else return 0; }\n";
    text += "for (var i" + n + " = 0; i" + n + " < 10; i" + n + "++) { s = 's" + n + "' + o.m" + n +
            "(1, 'x').length; }\n";
    text += "while (x" + n + " != 0x1F) { x" + n + " = -x" + n + " + 1.5e3 / (2 - y[" + n + "]) && !z; }\n";
  }
  return Widen(text);
}

void BenchCompileGenerated(benchmark::State& state) {
  const std::u16string text = GeneratedText();
  for (auto _ : state) {
    // The compiler and the program are made anew in each iteration, so no names or code carry over
    // from the last one; making them is part of the time.
    ScriptCompiler engine;
    ScriptProgramRef program(ScriptProgram::Create());
    ScriptCompileError error;
    if (!engine.CompileText(StringSlice(text), *program.Get(), error)) {
      state.SkipWithError("the generated text does not compile");
      return;
    }
    benchmark::DoNotOptimize(program->GetCodeCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// Initialised for its side effects, before main. TZ has to be set before ReloadTimeZone, and both
// before any script runs. A folder that cannot be opened throws from directory_iterator.
const bool kRegistered = [] {
  setenv("TZ", "Europe/Paris", 1);
  platform::ReloadTimeZone();
  const std::filesystem::path folder = NUBRIO_BENCH_SCRIPTS;
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".js") {
      scripts.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting keeps the order of the benchmarks stable between runs.
  std::sort(scripts.begin(), scripts.end());
  for (const std::filesystem::path& script : scripts) {
    // The lambda holds its own copy of the path, because it runs after the local vector is gone.
    benchmark::RegisterBenchmark(("BM_Script/" + script.stem().string()).c_str(),
                                 [script](benchmark::State& state) { BenchScript(state, script); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::RegisterBenchmark("BM_CompileGenerated", BenchCompileGenerated)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace nubrio
