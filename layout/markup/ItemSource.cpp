/*
 * Lookup by attribute code and element skipping, built once on the virtual calls, so that a reader
 * has only to supply items and its current tag's attributes.
 */
#include "layout/markup/ItemSource.h"

#include "layout/style/AttributeValue.h"

namespace nubrio {

const AttributeRecord* TagSource::FindAttribute(std::uint32_t code) {
  const std::uint32_t count = GetAttributeCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const AttributeRecord* attribute = GetAttribute(i);
    if (attribute != nullptr && attribute->code == code) {
      return attribute;
    }
  }
  return nullptr;
}

bool TagSource::GetAttributeText(std::uint32_t code, StringSlice& text) {
  const AttributeRecord* attribute = FindAttribute(code);
  if (attribute == nullptr) {
    // Emptied so that a caller reusing one slice for several lookups cannot take the last value
    // for this one.
    text.Release();
    return false;
  }
  text = attribute->value;
  return true;
}

bool TagSource::GetAttributeValue(std::uint32_t code, std::uint32_t& value) {
  const AttributeRecord* attribute = FindAttribute(code);
  return attribute != nullptr && ParseAttributeValue(code, *attribute, value);
}

ItemResult ItemSource::SkipElement() {
  bool closing = false;
  bool empty = false;
  const std::uint32_t code = GetCurrentTag(closing, empty);
  ItemResult result = GetLastResult();
  if (result != ItemResult::kTag || closing || empty) {
    return result;
  }
  // Only tags of the opening tag's code count: with one such element nested in another, depth goes
  // 1, 2, 1, 0 and the second end tag stops the loop.
  for (std::uint32_t depth = 1;;) {
    result = Next();
    if (result == ItemResult::kEnd) {
      return result;
    }
    if (result != ItemResult::kTag || GetCurrentTag(closing, empty) != code) {
      continue;
    }
    if (closing) {
      if (--depth == 0) {
        return result;
      }
    } else if (!empty) {
      ++depth;
    }
  }
}

}  // namespace nubrio
