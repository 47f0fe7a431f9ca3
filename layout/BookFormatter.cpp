/*
 * Answers the two document-kind questions from the attached book's header, with a fallback for
 * when there is no book.
 */
#include "layout/BookFormatter.h"

#include "book/decode/BookReader.h"

namespace nubrio {
namespace {

// Keys that the readers of saved places take for "no key".
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint32_t kNoKeyButOne = 0xFFFFFFFE;

}  // namespace

bool BookFormatter::QuerySettingsFlag(const DisplaySettings& settings) {
  if (m_book == nullptr) {
    return DocumentKind::QuerySettingsFlag(settings);
  }
  const BookHeader& header = m_book->GetHeader();
  if (header.version == 1) {
    return false;
  }
  // A version 2 header with value88 at 0 gives 2, hence true; a stored 1 gives false.
  const std::uint32_t value = header.value88 != 0 ? header.value88 : header.version;
  return value != 1;
}

std::uint32_t BookFormatter::ComputeDocumentKey() {
  const std::uint32_t id = m_book != nullptr ? m_book->GetHeader().uniqueId : kNoKey;
  if (id == kNoKey || id == kNoKeyButOne) {
    return Identity().KeyFromText();
  }
  return id;
}

}  // namespace nubrio
