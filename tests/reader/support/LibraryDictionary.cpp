/*
 * Builds a text query dictionary from lines of words and writes it under its name into the root's
 * "eBooks" folder, which is made first if need be.
 */
#include "tests/reader/support/LibraryDictionary.h"

#include "tests/fixtures/gen/QueryDictionaryFixture.h"

namespace nubrio::test {

void WriteLibraryDictionary(const std::filesystem::path& root, const std::string& name, std::uint32_t input,
                            std::uint32_t output, const std::string& words, bool utf8, bool spelling) {
  std::filesystem::create_directories(root / "eBooks");
  DictionaryBookOptions options;
  options.text = true;
  options.inputLanguage = input;
  options.outputLanguage = output;
  // The line parser below must get the same flag, as it reads the keys.
  options.utf8 = utf8;
  options.spelling = spelling;
  BuildQueryDictionary(ParseDictionaryLines(words, utf8), options).WriteTo(root / "eBooks" / name);
}

}  // namespace nubrio::test
