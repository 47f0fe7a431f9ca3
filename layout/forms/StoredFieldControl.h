#pragma once

// An invisible field: a HIDDEN input, or a field that stands in for a
// control not laid out on any shown page. It keeps a value in the text
// form of the kind it was made with.

#include <cstdint>
#include <string>

#include "book/index/IndexPosition.h"
#include "layout/forms/FormControl.h"

namespace nubrio {

class IndexReader;
struct FieldTableEntry;

class StoredFieldControl final : public FormControl {
 public:
  StoredFieldControl() = default;

  // A HIDDEN input's value: kind 7.
  void SetHidden(std::u16string_view value);
  // A kind from 2 to 14; false for any other.
  [[nodiscard]] bool SetKind(std::uint32_t kind);
  void SetNotSendable(bool notSendable) { m_notSendable = notSendable; }
  // What a check box sends when checked; nothing for other kinds.
  void KeepCheckValue(std::u16string_view value) {
    if (IsCheckKind()) {
      m_value = value;
    }
  }
  // The field as a book's forms table records it: its kind, value, check
  // and selection. False for a kind outside 2 to 14 or a text that cannot
  // be read.
  [[nodiscard]] bool FillFromIndexEntry(IndexReader& index, const IndexPosition& entry);
  [[nodiscard]] bool FillFromEntry(const FieldTableEntry& entry);

  [[nodiscard]] bool Draw(DrawingSurface& /*surface*/, const Rect& /*rect*/, const Rect* /*clip*/) override {
    return true;
  }
  [[nodiscard]] bool MeasureControl(Size& size, std::int32_t& baseline) override {
    size = Size{};
    baseline = 0;
    return m_kind == static_cast<std::uint32_t>(FormFieldKind::kHidden);
  }
  [[nodiscard]] FormFieldKind GetFieldKind() override { return static_cast<FormFieldKind>(m_kind); }
  [[nodiscard]] bool IsSuccessful() override;
  [[nodiscard]] bool GetSubmitValue(std::u16string& out) override;
  [[nodiscard]] bool HasSendableValue() override;
  bool SetValueText(std::u16string_view text) override;
  [[nodiscard]] bool GetValueText(std::u16string& out) override;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  ~StoredFieldControl() override { DetachFromForm(); }
  [[nodiscard]] bool IsTextKind() const { return m_kind == 2 || m_kind == 3 || m_kind == 7; }
  [[nodiscard]] bool IsCheckKind() const { return m_kind == 4 || m_kind == 11; }
  [[nodiscard]] bool IsListKind() const { return m_kind == 12; }
  // A list's selection in the text form lists keep: "N" index ";" value,
  // or "I" index ";" query for a list whose rows come from a query.
  [[nodiscard]] bool SetListText(std::u16string_view text);
  [[nodiscard]] std::u16string ListText() const;

  std::uint32_t m_kind = 0;
  std::u16string m_value;
  // For a list, set when its rows come from the query its value holds.
  bool m_checked = false;
  bool m_notSendable = false;
  std::int32_t m_selected = -1;
};

}  // namespace nubrio
