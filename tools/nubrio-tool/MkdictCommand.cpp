// mkdict: a dictionary book to query, from a file of lines
// "KEY[<tab>KIND[<tab>GLOSS]]": an index "words" of the keys, an index
// "kind" of each kind's words, the string field "gloss" in the naming
// index and, with --companion, the n-gram index that speeds up "like";
// with --text the book's text is a paragraph per key that the key's entry
// points at.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "tests/fixtures/gen/QueryDictionaryFixture.h"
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

int RunMkdict(ToolInvocation& call) {
  test::DictionaryBookOptions options;
  std::vector<std::string> rest;
  for (const std::string& arg : call.args) {
    if (arg == "--companion") {
      options.companion = true;
    } else if (arg == "--text") {
      options.text = true;
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.size() != 2) {
    call.err << "usage: nubrio-tool mkdict [--companion] [--text] OUT WORDS\n";
    return 2;
  }
  std::ifstream in(HostPathOfArgument(rest[1]), std::ios::binary);
  if (!in) {
    call.err << "nubrio-tool: cannot read " << rest[1] << '\n';
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<test::DictionaryWord> words = test::ParseDictionaryLines(text);
  const std::filesystem::path out = HostPathOfArgument(rest[0]);
  if (out.empty() || !WriteBook(test::BuildQueryDictionary(words, options), out)) {
    call.err << "nubrio-tool: cannot write " << rest[0] << '\n';
    return 1;
  }
  call.out << "wrote " << rest[0] << " words=" << words.size() << '\n';
  return 0;
}

const CommandRegistrar kRegistrar{{"mkdict", "[--companion] [--text] OUT WORDS",
                                   "write a dictionary book to query from lines KEY[\\tKIND[\\tGLOSS]]", &RunMkdict}};

}  // namespace
}  // namespace nubrio::tool
