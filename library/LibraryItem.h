#pragma once

// One file the library knows: a book read from a Palm database, a text or
// an HTML file, with what the library list shows of it and, for a
// dictionary, its input and output languages. The library model owns its
// items; the cache stores and restores every field but the present flag.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nubrio {

// Type codes the library gives the files that are not Palm books.
inline constexpr uint32_t kTextItemType = 701;
inline constexpr uint32_t kHtmlItemType = 702;
// The type of a Palm book whose header names none.
inline constexpr uint32_t kDefaultBookType = 2;
// A Palm text document ("TEXt"/"REAd").
inline constexpr uint32_t kPalmDocType = 3;
inline constexpr uint16_t kNoLanguages = 65535;
inline constexpr uint32_t kNoFolder = 0xFFFFFFFF;
inline constexpr uint32_t kNoIdentity = 0xFFFFFFFF;

struct LibraryItem {
  std::u16string path;  // the key of the item
  std::u16string title;
  uint32_t typeCode = kDefaultBookType;
  uint16_t languages = kNoLanguages;  // input << 8 | output
  std::u16string bookName;            // the database name: it names the annotation file
  uint32_t annotationTime = 0;        // seconds since 1970, 0 = no annotation file
  uint32_t fileTime = 0;
  std::u16string author;
  uint32_t fileSize = 0;
  uint32_t creationTime = 0;
  uint32_t lastReadTime = 0;
  uint32_t rating = 0;
  std::vector<std::u16string> categories;
  uint32_t folderIndex = kNoFolder;
  // The first tells whether the file opened when it was last checked.
  std::array<uint8_t, 3> options = {1, 0, 0};
  uint32_t identity = kNoIdentity;
  bool present = true;

  // Neither 0 nor 65535.
  [[nodiscard]] bool IsDictionary() const { return languages != 0 && languages != kNoLanguages; }
  [[nodiscard]] uint32_t InputLanguage() const { return languages >> 8; }
  [[nodiscard]] uint32_t OutputLanguage() const { return languages & 0xFF; }
  [[nodiscard]] bool Opened() const { return options[0] != 0; }
  [[nodiscard]] bool HasCategory(const std::u16string& name) const;
  // False when it had it already.
  bool AddCategory(const std::u16string& name);
  // False when it did not have it.
  bool RemoveCategory(const std::u16string& name);
};

// The languages word of a book header's input and output languages: each
// primary language keeps its low 8 bits, so the pair fits 16 bits.
[[nodiscard]] uint16_t PackLanguages(uint32_t input, uint32_t output);

}  // namespace nubrio
