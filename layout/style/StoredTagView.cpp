/*
 * Presents one stored record through the TagSource interface by forwarding each question to the
 * stack. The attribute count is taken once at construction and the stack is held by reference, so
 * the stack must outlive the view and keep that record unchanged. With kNoRecord the view acts as
 * a tag of code 0 without attributes.
 */
#include "layout/style/StoredTagView.h"

#include "layout/style/OpenTagStack.h"

namespace nubrio {

StoredTagView::StoredTagView(const OpenTagStack& stack, std::uint32_t record)
    : m_stack(stack), m_record(record), m_count(record == OpenTagStack::kNoRecord ? 0 : stack.CountAttributes(record)) {}

bool StoredTagView::GetPosition(std::uint32_t& position) {
  if (m_record == OpenTagStack::kNoRecord) {
    return false;
  }
  position = m_stack.RecordPosition(m_record);
  return true;
}

std::uint32_t StoredTagView::GetCurrentTag(bool& closing, bool& empty) {
  closing = false;
  empty = false;
  return m_record == OpenTagStack::kNoRecord ? 0 : m_stack.RecordCode(m_record);
}

// The result points into the view's single scratch record, so the next call overwrites it; copy
// what must last.
const AttributeRecord* StoredTagView::GetAttribute(std::uint32_t index) {
  bool parsed = false;
  std::uint32_t value = 0;
  if (index >= m_count || !m_stack.GetAttributeAt(m_record, index, m_scratch.code, parsed, value, m_scratch.value)) {
    return nullptr;
  }
  m_scratch.complete = true;
  return &m_scratch;
}

bool StoredTagView::GetAttributeText(std::uint32_t code, StringSlice& text) {
  if (m_record == OpenTagStack::kNoRecord) {
    text.Release();
    return false;
  }
  return m_stack.GetTextAttribute(m_record, code, text);
}

bool StoredTagView::GetAttributeValue(std::uint32_t code, std::uint32_t& value) {
  return m_record != OpenTagStack::kNoRecord && m_stack.GetParsedAttribute(m_record, code, value);
}

}  // namespace nubrio
