/*
 * Hands out shared objects from a list searched by name, making one when a name is first asked
 * for. The list holds a heap reference to each until the destructor, so the heap must outlive the
 * context; a caller gets a reference of its own to release.
 */
#include "book/serverpage/ServerContext.h"

#include <new>

#include "script/objects/DynamicScriptObject.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

ServerContext::~ServerContext() {
  for (SharedObject& shared : m_shared) {
    m_heap.Release(shared.value);
  }
}

bool ServerContext::GetSharedObject(const StringSlice& name, ScriptValue& value) {
  for (const SharedObject& shared : m_shared) {
    if (shared.name.View() == name.View()) {
      m_heap.AddRef(shared.value, value);
      return true;
    }
  }
  ScriptValue made;
  if (IsError(m_heap.NewDynamicObject(made))) {
    return false;
  }
  // Session("name") of a name never stored reads as undefined.
  const MemberRef* reference = m_heap.GetReference(made);
  if (auto* object = reference != nullptr ? dynamic_cast<DynamicScriptObject*>(reference->object) : nullptr) {
    object->SetKeepUndefined(true);
  }
  try {
    m_shared.push_back({name, made});
  } catch (const std::bad_alloc&) {
    // The list did not take the object, so its only reference is dropped here.
    m_heap.Release(made);
    return false;
  }
  m_heap.AddRef(made, value);
  return true;
}

}  // namespace nubrio
