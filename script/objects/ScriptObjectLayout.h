#pragma once

// ScriptObjectLayout: the names of a dynamic object's members, in the order
// they were made, shared by every object whose members were made with the
// same names in the same order (the objects one constructor makes, the
// activation objects of one function). An object that makes a member moves
// to the layout of one more name, found among those its own layout already
// led to; what a member access learnt of one object of a layout (the
// member's index) holds for every other object of it, without comparing
// names. Layouts are append-only, counted by the objects and the longer
// layouts that hold them, and go with the last of them. Scripts run on one
// thread: each thread has its own layouts.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/text/StringSlice.h"

namespace nubrio {

class ScriptObjectLayout {
 public:
  // Objects of more members keep their names themselves: a layout's names
  // are copied into each longer one.
  static constexpr std::uint32_t kMaxMembers = 16;
  // Layouts that one extends at most: an object adding a name none of them
  // has keeps its names itself (a layout is looked for among its siblings
  // one by one).
  static constexpr std::uint32_t kMaxExtensions = 32;

  // The layout of no members, of this thread, held by the caller; null when
  // memory runs out.
  [[nodiscard]] static ScriptObjectLayout* AcquireEmpty();

  ScriptObjectLayout(const ScriptObjectLayout&) = delete;
  ScriptObjectLayout& operator=(const ScriptObjectLayout&) = delete;

  void AddRef() { ++m_references; }
  void Release();

  [[nodiscard]] std::uint32_t Count() const { return m_count; }
  [[nodiscard]] const StringSlice& Name(std::uint32_t index) const { return m_names[index]; }
  // The index of the last member of that name, -1 when there is none.
  [[nodiscard]] std::int32_t Find(std::u16string_view name) const {
    for (std::uint32_t i = m_count; i-- > 0;) {
      if (m_names[i].View() == name) {
        return static_cast<std::int32_t>(i);
      }
    }
    return -1;
  }
  // The layout of these names and one more, held by the caller (the same
  // for every object that adds that name here); null at kMaxMembers, past
  // kMaxExtensions, or when memory runs out. A new layout shares the name's
  // characters with the slice given, else copies them.
  [[nodiscard]] ScriptObjectLayout* Extended(std::u16string_view name, const StringSlice* shared = nullptr);
  // The layout extending this one whose serial is that, held by the caller;
  // null when none does (it went, or was never made from this one).
  [[nodiscard]] ScriptObjectLayout* ExtensionOfSerial(std::uint64_t serial) {
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
      if (m_children[i]->m_serial == serial) {
        m_children[i]->AddRef();
        return m_children[i];
      }
    }
    return nullptr;
  }
  // A number no other layout of the process has, before or after.
  [[nodiscard]] std::uint64_t GetSerial() const { return m_serial; }

 private:
  ScriptObjectLayout(ScriptObjectLayout* parent, std::uint32_t count);
  ~ScriptObjectLayout();

  [[nodiscard]] bool AddChild(ScriptObjectLayout* child);
  void RemoveChild(const ScriptObjectLayout* child);

  // The layout this one extends (held), null for the empty one.
  ScriptObjectLayout* m_parent;
  std::unique_ptr<StringSlice[]> m_names;
  std::uint32_t m_count;
  std::uint32_t m_references = 0;
  std::uint64_t m_serial;
  // The layouts that extend this one (not held: each takes itself out as
  // it goes).
  std::unique_ptr<ScriptObjectLayout*[]> m_children;
  std::uint32_t m_childCount = 0;
  std::uint32_t m_childRoom = 0;
};

}  // namespace nubrio
