#pragma once

// Dictionaries where the reader's library finds them: query dictionaries
// (as `nubrio-tool mkdict --text` writes them) in the device root's
// "eBooks" folder.

#include <cstdint>
#include <filesystem>
#include <string>

namespace nubrio::test {

// From lines "KEY<tab>KIND<tab>GLOSS" (UTF-8 keys kept with utf8, the
// spelling tables with spelling).
void WriteLibraryDictionary(const std::filesystem::path& root, const std::string& name, std::uint32_t input,
                            std::uint32_t output, const std::string& words, bool utf8 = false, bool spelling = false);

}  // namespace nubrio::test
