#pragma once

// Language tags and their Windows LCIDs, the choice of the user-interface
// language, texts of the string tables, and files named by language.

#include <cstddef>
#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

class LanguageTable {
 public:
  // The LCID of the first row whose tag has exactly these characters; 0 when
  // none (or tag is null).
  [[nodiscard]] static uint16_t FindLcidByName(const char16_t* tag, size_t length);
  // As FindLcidByName, with ASCII letters of either case matching: language
  // tags are case-insensitive ("EN-US", "fr", "Fr").
  [[nodiscard]] static uint16_t FindLcidIgnoringCase(const char16_t* tag, size_t length);
  // The tag of an LCID, retried with the primary language alone for a
  // default sublanguage and with the default sublanguage for a bare primary
  // language; null when there is none.
  [[nodiscard]] static const char16_t* FindNameByLcid(uint32_t lcid, size_t& length);
};

// The primary languages of the user interface.
inline constexpr uint32_t kUiLanguageEnglish = 9;
inline constexpr uint32_t kUiLanguageFrench = 12;
// French texts of the string tables sit at the English id plus this.
inline constexpr uint32_t kFrenchResourceOffset = 1000;

// French when the system's default language is, else English.
[[nodiscard]] uint32_t GetUiLanguage();
// Chinese, Japanese or Korean: never, with the two interface languages.
[[nodiscard]] bool IsCjkUiLanguage();
// The id of the text in the interface language; decided once per process.
[[nodiscard]] uint32_t GetLocalizedResourceId(uint32_t id);
// The read-only text of a string-table entry in the interface language;
// null when the table has none. Nobody frees it.
[[nodiscard]] const char16_t* GetStringResource(uint32_t id);

// Puts a language tag in place of placeholder in pathTemplate and answers
// the first such path that names an existing file: the tag of
// language + sublanguage * 1024, then of the language alone, then of its
// default sublanguage ("neutral" stands in for a language without a tag).
[[nodiscard]] bool FindLocalizedFile(const TextString& pathTemplate, const TextString& placeholder, uint32_t language,
                                     uint32_t sublanguage, TextString& out);

}  // namespace nubrio
