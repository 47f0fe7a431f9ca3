/*
 * Keeps category names in hashed buckets and converts them to and from one stored text.
 * LoadFromText and Insert fill the buckets, and Contains searches the one bucket that BucketOf
 * picks. Names are compared unit by unit, so case matters.
 */
#include "book/sidefile/CategorySet.h"

#include <algorithm>

#include "core/text/TextString.h"

namespace nubrio {

size_t CategorySet::BucketOf(std::u16string_view name) {
  // AssignRaw takes a length in bytes, hence the multiplication. The mask works as a modulus only
  // while kBucketCount is a power of two.
  TextString text;
  text.AssignRaw(name.data(), name.size() * sizeof(char16_t), WidthClass::kUtf16, kCodePageUtf16);
  return text.ComputeHash() & (kBucketCount - 1);
}

void CategorySet::Clear() {
  for (std::vector<std::u16string>& bucket : m_buckets) {
    bucket.clear();
  }
  m_count = 0;
}

bool CategorySet::Insert(std::u16string_view name) {
  if (name.empty()) {
    return false;
  }
  std::vector<std::u16string>& bucket = m_buckets[BucketOf(name)];
  if (std::find(bucket.begin(), bucket.end(), name) != bucket.end()) {
    return false;
  }
  bucket.emplace_back(name);
  ++m_count;
  return true;
}

bool CategorySet::Contains(std::u16string_view name) const {
  const std::vector<std::u16string>& bucket = m_buckets[BucketOf(name)];
  return std::find(bucket.begin(), bucket.end(), name) != bucket.end();
}

uint32_t CategorySet::LoadFromText(std::u16string_view text) {
  Clear();
  uint32_t inserted = 0;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further separator, end is clamped to the text's size and the loop stops after this
    // piece. Empty pieces are refused by Insert: "A", U+0000, U+0000, "B" counts 2.
    size_t end = std::min(text.find(u'\0', start), text.size());
    inserted += Insert(text.substr(start, end - start)) ? 1 : 0;
    start = end + 1;
  }
  return inserted;
}

std::u16string CategorySet::JoinToText() const {
  std::u16string text;
  for (const std::vector<std::u16string>& bucket : m_buckets) {
    for (const std::u16string& name : bucket) {
      text += name;
      text.push_back(u'\0');
    }
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

}  // namespace nubrio
