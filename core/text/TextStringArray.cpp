/*
 * Keeps a growable array of texts where element i lives in slot i + 1, so m_used starts at 1. At
 * extends the array on demand, and allocation failures are recorded in the status block.
 */
#include "core/text/TextStringArray.h"

#include <new>

namespace nubrio {

void TextStringArray::Construct(size_t n) {
  DeleteArray();
  if (!Grow(n + 1)) {
    SetError(TextError::kArrayAllocation);
  }
}

bool TextStringArray::Grow(size_t capacity) {
  std::unique_ptr<TextString[]> slots(new (std::nothrow) TextString[capacity]);
  if (!slots) {
    return false;
  }
  for (size_t i = 0; i < m_used && i < m_capacity; ++i) {
    slots[i].MoveFrom(m_slots[i]);
  }
  // Frees the old slots, so references obtained from At before a growth are no longer valid.
  m_slots = std::move(slots);
  m_capacity = capacity;
  return true;
}

TextString& TextStringArray::At(size_t i) {
  if (m_capacity == 0 || i >= m_capacity - 1) {
    // With four slots, index 3 needs slot 4 and asks for 3 + 1 + 2 = 6.
    if (i > SIZE_MAX / 2 - 2 || !Grow(i + i / 2 + 2)) {
      SetError(TextError::kArrayAllocation);
      // Slot 0 holds no element, so writing through this reference leaves the elements intact.
      return m_slots ? m_slots[0] : m_fallback;
    }
  }
  if (i + 1 >= m_used) {
    m_used = i + 2;
  }
  return m_slots[i + 1];
}

size_t TextStringArray::Append(const TextString& text) {
  size_t index = GetCount();
  At(index).Assign(text);
  return index;
}

void TextStringArray::DeleteArray() {
  if (m_slots) {
    for (size_t i = m_capacity; i > 0; --i) {
      m_slots[i - 1].Reset();
    }
  }
  m_slots.reset();
  m_capacity = 0;
  m_used = 1;
}

void TextStringArray::Join(const TextString& separator, TextString& out, int32_t codePage) const {
  out.Clear();
  // An unset code page means the first element's.
  if (codePage == kCodePageUnset && GetCount() > 0) {
    codePage = Get(0).GetCodePage();
  }
  out.SetCodePage(codePage);
  for (size_t i = 0; i < GetCount(); ++i) {
    if (i > 0) {
      out.AppendConverted(separator);
    }
    out.AppendConverted(Get(i));
  }
}

}  // namespace nubrio
