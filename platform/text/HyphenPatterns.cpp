#include "platform/text/HyphenPatterns.h"

#include <hyphen.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "platform/text/IconvCodec.h"
#include "platform/text/OutputSink.h"
#include "platform/text/Utf16.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define NUBRIO_LEAK_CHECKS 1
#endif
#endif

namespace nubrio::platform {

struct LoadedPatterns {
  explicit LoadedPatterns(HyphenDict* loaded) : patterns(loaded) {}
  ~LoadedPatterns() { hnj_hyphen_free(patterns); }
  LoadedPatterns(const LoadedPatterns&) = delete;
  LoadedPatterns& operator=(const LoadedPatterns&) = delete;

  HyphenDict* patterns;
  // For a set that is not in UTF-8.
  std::unique_ptr<IconvCodec> codec;
  int leftMin = 2;
  int rightMin = 2;
};

namespace {

constexpr int kLeastMin = 2;
constexpr std::size_t kMaxTagLength = 16;

// "de-de" as "de_DE", and the language alone as "de".
bool SplitTag(std::string_view tag, std::string& full, std::string& language) {
  if (tag.empty() || tag.size() > kMaxTagLength) {
    return false;
  }
  const std::size_t dash = tag.find_first_of("-_");
  language.clear();
  for (char c : tag.substr(0, dash)) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      return false;
    }
    language += static_cast<char>(c | 0x20);
  }
  full = language;
  if (dash != std::string_view::npos) {
    full += '_';
    for (char c : tag.substr(dash + 1)) {
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
        return false;
      }
      full += static_cast<char>(c & ~0x20);
    }
  }
  return !language.empty();
}

HyphenDict* LoadFile(const std::string& name) {
#ifdef NUBRIO_LEAK_CHECKS
  // The library loses a few bytes of every set it reads (sets are read
  // once a process); they are not ours to free.
  __lsan::ScopedDisabler libraryLosses;
#endif
  const std::string path = std::string(HyphenPatterns::kPatternFolder) + "hyph_" + name + ".dic";
  return hnj_hyphen_load(path.c_str());
}

void AppendUtf8(char32_t c, std::vector<char>& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The replacement arrays of non-standard hyphenation, which the library
// allocates only when a pattern asks for one.
struct Replacements {
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  int count = 0;

  ~Replacements() {
    if (rep != nullptr) {
      for (int i = 0; i < count; ++i) {
        std::free(rep[i]);
      }
    }
    std::free(rep);
    std::free(pos);
    std::free(cut);
  }
};

}  // namespace

const HyphenPatterns* HyphenPatterns::ForLanguage(std::string_view tag) {
  static auto* loaded = new std::map<std::string, std::unique_ptr<HyphenPatterns>>();
  std::string full;
  std::string language;
  if (!SplitTag(tag, full, language)) {
    return nullptr;
  }
  const auto found = loaded->find(full);
  if (found != loaded->end()) {
    return found->second.get();
  }
  HyphenDict* patterns = LoadFile(full);
  if (patterns == nullptr && full != language) {
    patterns = LoadFile(language);
  }
  std::unique_ptr<HyphenPatterns>& set = (*loaded)[full];
  if (patterns == nullptr) {
    return nullptr;
  }
  std::unique_ptr<LoadedPatterns> wrapped(new (std::nothrow) LoadedPatterns(patterns));
  if (wrapped == nullptr) {
    hnj_hyphen_free(patterns);
    return nullptr;
  }
  wrapped->leftMin = std::max<int>(kLeastMin, patterns->lhmin);
  wrapped->rightMin = std::max<int>(kLeastMin, patterns->rhmin);
  if (patterns->utf8 == 0) {
    wrapped->codec = std::make_unique<IconvCodec>(patterns->cset);
  }
  set.reset(new (std::nothrow) HyphenPatterns(std::move(wrapped)));
  return set.get();
}

HyphenPatterns::HyphenPatterns(std::unique_ptr<LoadedPatterns> patterns) : m_patterns(std::move(patterns)) {}

HyphenPatterns::~HyphenPatterns() = default;

bool HyphenPatterns::Encode(std::u16string_view word, std::vector<char>& bytes) const {
  bytes.clear();
  for (char16_t unit : word) {
    // The library reads a word as a C string in places.
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || unit < 0x20) {
      return false;
    }
  }
  if (m_patterns->codec == nullptr) {
    for (char16_t unit : word) {
      AppendUtf8(unit, bytes);
    }
    return true;
  }
  bytes.resize(word.size());
  OutputSink<char> sink(bytes.data(), bytes.size());
  bool usedDefault = false;
  // A code page of several bytes a character would misplace the breaks.
  return m_patterns->codec->Encode(std::span<const char16_t>(word.data(), word.size()), sink, nullptr,
                                     usedDefault) &&
         !usedDefault && sink.Count() == word.size();
}

bool HyphenPatterns::FindBreaks(std::u16string_view lowerWord, std::vector<std::uint8_t>& breakAfter) const {
  breakAfter.assign(lowerWord.size(), 0);
  std::vector<char> bytes;
  if (lowerWord.empty() || lowerWord.size() > kMaxWordLength || !Encode(lowerWord, bytes)) {
    return false;
  }
  const int size = static_cast<int>(bytes.size());
  // The library also reads the word as a C string.
  bytes.push_back('\0');
  // It asks for five bytes beyond the word.
  std::vector<char> hyphens(bytes.size() + 5, 0);
  Replacements replacements;
  replacements.count = size;
  if (hnj_hyphen_hyphenate3(m_patterns->patterns, bytes.data(), size, hyphens.data(), nullptr, &replacements.rep,
                            &replacements.pos, &replacements.cut, m_patterns->leftMin, m_patterns->rightMin,
                            m_patterns->leftMin, m_patterns->rightMin) != 0) {
    return false;
  }
  // The vector counts characters (the library folds UTF-8 back to them).
  const std::size_t count = lowerWord.size();
  const auto left = static_cast<std::size_t>(m_patterns->leftMin);
  const auto right = static_cast<std::size_t>(m_patterns->rightMin);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const bool odd = (hyphens[i] & 1) != 0;
    // A break that changes the word's spelling is not taken.
    const bool respelled = replacements.rep != nullptr && replacements.rep[i] != nullptr;
    if (odd && !respelled && i + 1 >= left && count - (i + 1) >= right) {
      breakAfter[i] = 1;
    }
  }
  return true;
}

}  // namespace nubrio::platform
