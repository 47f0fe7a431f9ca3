#pragma once

#include <cstdint>

#include "layout/markup/ItemSource.h"

namespace nubrio {

class OpenTagStack;

// One record of an OpenTagStack read as a tag, so that the style code reads
// stored and live tags alike.
class StoredTagView : public TagSource {
 public:
  StoredTagView(const OpenTagStack& stack, std::uint32_t record);

  [[nodiscard]] bool GetPosition(std::uint32_t& position) override;
  [[nodiscard]] std::uint32_t GetCurrentTag(bool& closing, bool& empty) override;
  [[nodiscard]] std::uint32_t GetAttributeCount() override { return m_count; }
  [[nodiscard]] const AttributeRecord* GetAttribute(std::uint32_t index) override;
  [[nodiscard]] bool GetAttributeText(std::uint32_t code, StringSlice& text) override;
  [[nodiscard]] bool GetAttributeValue(std::uint32_t code, std::uint32_t& value) override;

 private:
  const OpenTagStack& m_stack;
  std::uint32_t m_record;
  std::uint32_t m_count;
  AttributeRecord m_scratch;
};

}  // namespace nubrio
