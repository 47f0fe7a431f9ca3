/*
 * Implements the script command: the first argument picks a subcommand and the rest are passed on
 * to it. Number formatting, number conversion, tokenising and unquoting are done here, while run,
 * dis, save and load are handed to functions declared in another header. The local subcommands
 * turn UTF-8 arguments into script types, call the script library, and write UTF-8 back. Those
 * that print lists collect all results first, so a failure part way leaves standard output empty.
 * Status 2 means bad arguments and 1 a failure during the work.
 */
#include <charconv>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/text/MemoryTextBlockProvider.h"
#include "script/names/ScriptName.h"
#include "script/source/QuoteScanner.h"
#include "script/source/ScriptScanner.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptNumberText.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/ScriptProgramCommands.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"
#include "tools/nubrio-tool/WholeTextScanner.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage =
    "usage: nubrio-tool script numfmt X...\n"
    "       nubrio-tool script tonumber TEXT...\n"
    "       nubrio-tool script lex [--block N] TEXT\n"
    "       nubrio-tool script unquote [--strip] [--refs] [--block N] TEXT\n"
    "       nubrio-tool script run [--time] [--stop-every N] [--screen WxH] [--advance MS] (-e TEXT | FILE)\n"
    "       nubrio-tool script dis (-e TEXT | FILE)\n"
    "       nubrio-tool script save [--cp N] (-e TEXT | FILE)\n"
    "       nubrio-tool script load [--bytewise] [--time] [--stop-every N] [--screen WxH] [--advance MS] FILE\n";

// Empty text skips the assignment and yields a default slice. The result of AssignString is
// dropped, so a failure there is not reported to the caller.
StringSlice SliceFromUtf8(const std::string& utf8) {
  StringSlice slice;
  TextString text = TextFromUtf8(utf8);
  if (!text.IsViewEmpty()) {
    (void)slice.AssignString(text);
  }
  return slice;
}

std::string SliceToUtf8(const StringSlice& slice) { return Utf16ToUtf8(slice.Data(), slice.Length()); }

// Copies the UTF-16 units into chars one by one, which works because number text is plain ASCII.
// The returned length bounds the copy, so no terminator is needed.
std::string NumberText(double x) {
  char16_t units[kScriptNumberTextSize];
  const std::uint32_t length = FormatScriptNumber(x, units);
  return std::string(units, units + length);
}

void PrintJoined(std::ostream& out, const std::vector<std::string>& words, const char* separator) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    out << (i > 0 ? separator : "") << words[i];
  }
  out << '\n';
}

// Each X read as the nearest double, written as the script writes numbers.
int RunNumberFormat(const std::vector<std::string>& args, ToolInvocation& call) {
  std::vector<std::string> texts;
  for (const std::string& arg : args) {
    char* end = nullptr;
    const double x = std::strtod(arg.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end at the x and is
    // refused. Empty text would leave end at the terminator and look like success, hence the
    // separate test.
    if (arg.empty() || *end != '\0') {
      call.err << "nubrio-tool: script numfmt: \"" << arg << "\" is not a number\n";
      return 2;
    }
    texts.push_back(NumberText(x));
  }
  PrintJoined(call.out, texts, " ");
  return 0;
}

// Each TEXT converted to a number as a script value converts it.
int RunToNumber(const std::vector<std::string>& args, ToolInvocation& call) {
  ScriptHeap heap;
  std::vector<std::string> texts;
  for (const std::string& arg : args) {
    ScriptValue value;
    double number = 0;
    // Goes through a real string value, so the conversion follows the rules of the script heap and
    // not those of strtod. Text that is not a number is therefore no error here.
    if (IsError(heap.NewString(SliceFromUtf8(arg), value)) || IsError(heap.ToNumber(value, number))) {
      call.err << "nubrio-tool: out of memory\n";
      return 1;
    }
    heap.Release(value);
    texts.push_back(NumberText(number));
  }
  PrintJoined(call.out, texts, " ");
  return 0;
}

// A small blockSize cuts the text into many blocks, which puts tokens across block borders and
// exercises the joining of their pieces.
struct SourceOptions {
  std::uint32_t blockSize = MemoryTextBlockProvider::kDefaultBlockSize;
  bool strip = false;
  bool references = false;
  std::vector<std::string> texts;
};

// Returns true only when exactly one text remains. With quoteOptions false, --strip and --refs are
// not options but ordinary text, so lex can be given "--strip" as its input.
bool ParseSourceOptions(const std::vector<std::string>& args, bool quoteOptions, SourceOptions& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--block") {
      if (i + 1 == args.size()) {
        return false;
      }
      const std::string& word = args[++i];
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), options.blockSize);
      // The whole word must be a number, and a block size of zero is refused.
      if (error != std::errc() || end != word.data() + word.size() || options.blockSize == 0) {
        return false;
      }
    } else if (quoteOptions && arg == "--strip") {
      options.strip = true;
    } else if (quoteOptions && arg == "--refs") {
      options.references = true;
    } else {
      options.texts.push_back(arg);
    }
  }
  return options.texts.size() == 1;
}

// The significant tokens the compiler gets: "code text", known names as
// 1000 + their name code, text that forms no token as "? text".
int RunLex(const std::vector<std::string>& args, ToolInvocation& call) {
  SourceOptions options;
  if (!ParseSourceOptions(args, false, options)) {
    call.err << kUsage;
    return 2;
  }
  MemoryTextBlockProvider provider(SliceFromUtf8(options.texts[0]), options.blockSize);
  ScriptSource source(GetScriptScannerDescriptor());
  source.SetSource(&provider, 0);
  std::vector<std::string> tokens;
  // Reads a token at a time until the text ends. The pieces are joined before the result is
  // examined further, because unmatched text is printed too.
  for (;;) {
    std::int32_t token = -1;
    const ReadTextResult result = source.ReadText(token, ScriptSource::kNoMaximum);
    if (result == ReadTextResult::kEndOfText) {
      break;
    }
    StringSlice text;
    if (result == ReadTextResult::kNoMemory || !source.JoinPieces(text)) {
      call.err << "nubrio-tool: out of memory\n";
      return 1;
    }
    std::uint32_t code = 0;
    bool valueKind = false;
    if (result == ReadTextResult::kNoToken) {
      tokens.push_back("? " + SliceToUtf8(text));
    } else if (source.GetTokenCode(token, code, valueKind)) {
      const bool identifier = token == static_cast<std::int32_t>(ScriptScannerToken::Identifier);
      // Zero stands for a name that is not known. A known name with code 7 prints as 1007, while
      // an unknown identifier prints the code of its token.
      const std::uint32_t name = identifier ? ScriptNames::Lookup(text.View()) : 0;
      tokens.push_back(std::to_string(name != 0 ? 1000 + name : code) + " " + SliceToUtf8(text));
    }
  }
  PrintJoined(call.out, tokens, " | ");
  return 0;
}

// TEXT as one token read in pieces of the block size, joined as the mark-up
// reader joins attribute values.
int RunUnquote(const std::vector<std::string>& args, ToolInvocation& call) {
  SourceOptions options;
  if (!ParseSourceOptions(args, true, options)) {
    call.err << kUsage;
    return 2;
  }
  MemoryTextBlockProvider provider(SliceFromUtf8(options.texts[0]), options.blockSize);
  QuoteScanner scanner(GetWholeTextScannerDescriptor());
  scanner.SetSource(&provider, 0);
  std::int32_t token = -1;
  StringSlice joined;
  // One read is enough, since the scanner treats the text as a single token. If it yields no
  // token, joined stays empty and a blank line is printed with status 0.
  const ReadTextResult result = scanner.ReadText(token, ScriptSource::kNoMaximum);
  if (result == ReadTextResult::kNoMemory ||
      (result == ReadTextResult::kToken && !scanner.JoinUnquoted(joined, options.references, options.strip, false))) {
    call.err << "nubrio-tool: out of memory\n";
    return 1;
  }
  call.out << SliceToUtf8(joined) << '\n';
  return 0;
}

// numfmt and tonumber need at least one argument, and without it they fall through to the usage
// text at the end. The other subcommands check their own arguments.
int RunScript(ToolInvocation& call) {
  if (call.args.empty()) {
    call.err << kUsage;
    return 2;
  }
  const std::string& what = call.args[0];
  // A copy without the subcommand word, so each handler sees its own arguments from index 0.
  const std::vector<std::string> args(call.args.begin() + 1, call.args.end());
  if (what == "numfmt" && !args.empty()) {
    return RunNumberFormat(args, call);
  }
  if (what == "tonumber" && !args.empty()) {
    return RunToNumber(args, call);
  }
  if (what == "lex") {
    return RunLex(args, call);
  }
  if (what == "unquote") {
    return RunUnquote(args, call);
  }
  if (what == "run") {
    return RunScriptRun(args, call);
  }
  if (what == "dis") {
    return RunScriptDisassemble(args, call);
  }
  if (what == "save") {
    return RunScriptSave(args, call);
  }
  if (what == "load") {
    return RunScriptLoad(args, call);
  }
  call.err << kUsage;
  return 2;
}

const CommandRegistrar kScript{{"script", "numfmt|tonumber|lex|unquote|run|dis|save|load ...",
                                "scripts: numbers as text and back, tokens, quoted text; compile, list, store "
                                "and run page scripts",
                                &RunScript}};

}  // namespace
}  // namespace nubrio::tool
