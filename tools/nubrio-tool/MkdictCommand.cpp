// mkdict: a dictionary book to query, from a file of lines
// "KEY[<tab>KIND[<tab>GLOSS]]": an index "words" of the keys (in the
// order of its weight table, which folds letter case and accents), an index
// "kind" of each kind's words, the reference table that names "words" (a
// page's index_search opens it by name) and holds the string field "gloss"
// and, with --companion, the n-gram index that speeds up "like";
// --lang IN:OUT declares the dictionary's languages and --text gives each
// entry a paragraph of the book's text.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Written beside OUT and renamed over it, so a failed run leaves OUT as
// it was.
bool WriteBook(const test::PalmDatabaseFixture& book, const std::filesystem::path& out) {
  std::filesystem::path temporary = out;
  temporary += ".tmp";
  const std::vector<std::uint8_t> bytes = book.Build();
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.good()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, out, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

// "IN:OUT", two decimal language ids.
bool ParseLanguages(const std::string& text, test::DictionaryBookOptions& options) {
  const size_t colon = text.find(':');
  const char* end = text.data() + text.size();
  if (colon == std::string::npos) return false;
  auto first = std::from_chars(text.data(), text.data() + colon, options.inputLanguage);
  auto second = std::from_chars(text.data() + colon + 1, end, options.outputLanguage);
  return first.ec == std::errc() && first.ptr == text.data() + colon && second.ec == std::errc() &&
         second.ptr == end && options.inputLanguage != 0;
}

int Usage(ToolInvocation& call) {
  call.err << "usage: nubrio-tool mkdict [--companion] [--lang IN:OUT] [--text] OUT WORDS\n";
  return 2;
}

int RunMkdict(ToolInvocation& call) {
  test::DictionaryBookOptions options;
  options.foldedOrder = true;
  std::vector<std::string> rest;
  for (size_t i = 0; i < call.args.size(); ++i) {
    const std::string& arg = call.args[i];
    if (arg == "--companion") {
      options.companion = true;
    } else if (arg == "--text") {
      options.text = true;
    } else if (arg == "--lang") {
      if (i + 1 == call.args.size() || !ParseLanguages(call.args[++i], options)) return Usage(call);
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.size() != 2) return Usage(call);
  std::string text;
  if (!ReadFileArgument(rest[1], kWholeTextLimit, text, call.err)) {
    return 1;
  }
  const std::vector<test::DictionaryWord> words = test::ParseDictionaryLines(text);
  const std::filesystem::path out = HostPathOfArgument(rest[0]);
  if (out.empty() || !WriteBook(test::BuildQueryDictionary(words, options), out)) {
    call.err << "nubrio-tool: cannot write " << rest[0] << '\n';
    return 1;
  }
  call.out << "wrote " << rest[0] << " words=" << words.size() << '\n';
  return 0;
}

const CommandRegistrar kRegistrar{{"mkdict", "[--companion] [--lang IN:OUT] [--text] OUT WORDS",
                                   "write a dictionary book to query from lines KEY[\\tKIND[\\tGLOSS]]", &RunMkdict}};

}  // namespace
}  // namespace nubrio::tool
