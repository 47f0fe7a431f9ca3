/*
 * Builds one tree of member-name lists per thread, rooted in an empty layout. Extended steps from
 * a layout to its child with one more name and makes that child only when it is not there yet, so
 * equal names added in equal order lead to the same layout. A child holds a counted reference to
 * its parent, while the parent's list of children counts nothing, and the destructor undoes both
 * links.
 */
#include "script/objects/ScriptObjectLayout.h"

#include <atomic>
#include <new>

namespace nubrio {

namespace {

std::atomic<std::uint64_t> g_nextLayoutSerial{1};

// Holds this thread's empty layout for as long as the thread runs.
struct EmptyLayoutHolder {
  ScriptObjectLayout* layout = nullptr;
  ~EmptyLayoutHolder() {
    if (layout != nullptr) {
      layout->Release();
    }
  }
};

thread_local EmptyLayoutHolder tEmpty;

}  // namespace

ScriptObjectLayout::ScriptObjectLayout(ScriptObjectLayout* parent, std::uint32_t count)
    : m_parent(parent), m_count(count), m_serial(g_nextLayoutSerial.fetch_add(1, std::memory_order_relaxed)) {}

ScriptObjectLayout::~ScriptObjectLayout() {
  if (m_parent != nullptr) {
    // Leaves the parent's list before the reference goes, since Release may delete the parent.
    m_parent->RemoveChild(this);
    m_parent->Release();
  }
}

ScriptObjectLayout* ScriptObjectLayout::AcquireEmpty() {
  if (tEmpty.layout == nullptr) {
    tEmpty.layout = new (std::nothrow) ScriptObjectLayout(nullptr, 0);
    if (tEmpty.layout == nullptr) {
      return nullptr;
    }
    // The count starts at 0: this reference is the holder's and the next one the caller's, so the
    // first call leaves it at 2.
    tEmpty.layout->AddRef();
  }
  tEmpty.layout->AddRef();
  return tEmpty.layout;
}

void ScriptObjectLayout::Release() {
  if (--m_references == 0) {
    delete this;
  }
}

ScriptObjectLayout* ScriptObjectLayout::Extended(std::u16string_view name, const StringSlice* shared) {
  // Searched before the limits are checked, so a full layout still leads to the extensions it has.
  for (std::uint32_t i = 0; i < m_childCount; ++i) {
    ScriptObjectLayout* child = m_children[i];
    if (child->m_names[m_count].View() == name) {
      child->AddRef();
      return child;
    }
  }
  if (m_count >= kMaxMembers || m_childCount >= kMaxExtensions) {
    return nullptr;
  }
  auto* child = new (std::nothrow) ScriptObjectLayout(this, m_count + 1);
  if (child == nullptr) {
    return nullptr;
  }
  child->m_names.reset(new (std::nothrow) StringSlice[m_count + 1]);
  bool made = child->m_names != nullptr;
  for (std::uint32_t i = 0; made && i < m_count; ++i) {
    child->m_names[i] = m_names[i];
  }
  if (made) {
    child->m_names[m_count] = shared != nullptr ? *shared : StringSlice(name);
    made = child->m_names[m_count].Length() == name.size();
  }
  if (!made || !AddChild(child)) {
    // The child is not in the list and has taken no reference on its parent yet, so its destructor
    // must find no parent to undo.
    child->m_parent = nullptr;
    delete child;
    return nullptr;
  }
  AddRef();
  child->AddRef();
  return child;
}

bool ScriptObjectLayout::AddChild(ScriptObjectLayout* child) {
  if (m_childCount == m_childRoom) {
    const std::uint32_t room = m_childRoom == 0 ? 4 : m_childRoom * 2;
    std::unique_ptr<ScriptObjectLayout*[]> children(new (std::nothrow) ScriptObjectLayout*[room]);
    if (children == nullptr) {
      return false;
    }
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
      children[i] = m_children[i];
    }
    m_children = std::move(children);
    m_childRoom = room;
  }
  m_children[m_childCount++] = child;
  return true;
}

void ScriptObjectLayout::RemoveChild(const ScriptObjectLayout* child) {
  for (std::uint32_t i = 0; i < m_childCount; ++i) {
    if (m_children[i] == child) {
      // The last child fills the gap, so the list keeps no order.
      m_children[i] = m_children[--m_childCount];
      return;
    }
  }
}

}  // namespace nubrio
