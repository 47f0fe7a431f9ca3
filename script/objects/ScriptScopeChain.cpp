/*
 * Keeps a stack of counted heap values and resolves names through the objects they refer to, from
 * the last value back to the first. Each value stored here owns one reference, taken by Push or
 * CopyFrom, handed over by TakeFrom and given back by Clear. The heap must be set before anything
 * is pushed or resolved, and m_current is an index into the values, -1 for none.
 */
#include "script/objects/ScriptScopeChain.h"

#include "script/objects/ScriptObject.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

// The chain is emptied before its values are released: a release may run
// an object's code, which must find the chain as it will be. A short chain
// keeps its page for the next frame that uses it.
void ScriptScopeChain::Clear() {
  const std::uint32_t count = m_values.Count();
  m_current = -1;
  // Up to 16 values fit the local array. From 17 on the pages themselves are moved out, which is
  // why the count is read first.
  if (count <= kShortChain) {
    ScriptValue values[kShortChain];
    for (std::uint32_t i = 0; i < count; ++i) {
      values[i] = m_values.Get(i);
    }
    m_values.SetCount(0);
    for (std::uint32_t i = 0; i < count && m_heap != nullptr; ++i) {
      m_heap->Release(values[i]);
    }
    return;
  }
  TypedPagedArray<ScriptValue> values(kPageShift);
  values.MoveFrom(m_values);
  if (m_heap != nullptr) {
    for (std::uint32_t i = 0; i < count; ++i) {
      m_heap->Release(values.At(i));
    }
  }
}

std::uint64_t ScriptScopeChain::GetHeldBytes() const {
  return ScriptPagedBytes(m_values.Allocated(), sizeof(ScriptValue), kPageShift);
}

ScriptErrorCode ScriptScopeChain::CopyFrom(const ScriptScopeChain& other) {
  if (&other == this) {
    return ScriptErrorCode::kNone;
  }
  // Runs before m_heap changes, because the old values must be released to the heap they came
  // from. If the reservation below fails, this chain stays empty but already has the other's heap.
  Clear();
  m_heap = other.m_heap;
  const std::uint32_t count = other.Count();
  if (!m_values.Reserve(count)) {
    return ScriptErrorCode::kNoMemory;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    ScriptValue copy;
    if (m_heap != nullptr) {
      m_heap->AddRef(other.At(i), copy);
    } else {
      copy = other.At(i);
    }
    (void)m_values.Append(copy);
  }
  m_current = other.m_current;
  return ScriptErrorCode::kNone;
}

void ScriptScopeChain::TakeFrom(ScriptScopeChain& other) {
  if (&other == this) {
    return;
  }
  Clear();
  m_values.MoveFrom(other.m_values);
  m_heap = other.m_heap;
  m_current = other.m_current;
  other.m_current = -1;
}

ScriptErrorCode ScriptScopeChain::Push(ScriptValue value, bool makeCurrent) {
  if (m_heap == nullptr) {
    return ScriptErrorCode::kBadHeapState;
  }
  ScriptValue copy;
  m_heap->AddRef(value, copy);
  // The chain owns the copy only once it is appended; on failure that reference is given back
  // here. The caller's own reference is untouched either way.
  if (m_values.Append(copy) == TypedPagedArray<ScriptValue>::kNoIndex) {
    m_heap->Release(copy);
    return ScriptErrorCode::kNoMemory;
  }
  if (makeCurrent) {
    m_current = static_cast<std::int32_t>(m_values.Count() - 1);
  }
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptScopeChain::PushObject(ScriptObject* object, bool makeCurrent) {
  if (m_heap == nullptr) {
    return ScriptErrorCode::kBadHeapState;
  }
  ScriptValue value;
  ScriptErrorCode error = m_heap->NewObject(object, value);
  if (!IsError(error)) {
    error = Push(value, makeCurrent);
  }
  // Push took a reference of its own, so the temporary one goes whether or not the push worked.
  m_heap->Release(value);
  return error;
}

void ScriptScopeChain::GetCurrent(ScriptValue& value) {
  value = ScriptValue::Empty();
  if (m_current >= 0 && static_cast<std::uint32_t>(m_current) < m_values.Count() && m_heap != nullptr) {
    m_heap->AddRef(m_values.Get(static_cast<std::uint32_t>(m_current)), value);
  }
}

ScriptObject* ScriptScopeChain::GetTopObject() {
  if (m_values.Count() == 0 || m_heap == nullptr) {
    return nullptr;
  }
  const MemberRef* reference = m_heap->GetReference(m_values.Get(m_values.Count() - 1));
  return reference != nullptr ? reference->object : nullptr;
}

ScriptErrorCode ScriptScopeChain::Resolve(const ScriptName& name, ScriptValue& result) {
  result = ScriptValue::Empty();
  MemberRef reference;
  const ScriptErrorCode error = ResolveReference(name, reference);
  // Without an error the heap is known to be set, as ResolveReference answers an error for a null
  // one.
  return IsError(error) ? error : m_heap->NewReference(reference, result);
}

ScriptErrorCode ScriptScopeChain::ResolveReference(const ScriptName& name, MemberRef& result) {
  if (m_heap == nullptr) {
    return ScriptErrorCode::kObjectUnknown;
  }
  for (std::uint32_t i = m_values.Count(); i-- > 0;) {
    const MemberRef* held = m_heap->GetReference(m_values.Get(i));
    if (held == nullptr || held->object == nullptr) {
      continue;
    }
    // The object gets the reference it was reached through and overwrites it with the member's.
    result = *held;
    const ScriptErrorCode error = result.object->ResolveMember(name, result, false);
    // Only an unknown member sends the search outwards; success and any other error both end it at
    // this object.
    if (error != ScriptErrorCode::kMemberUnknown) {
      return error;
    }
  }
  // Nobody knows the name: the innermost scope is asked to make it.
  ScriptObject* innermost = GetTopObject();
  if (innermost == nullptr) {
    return ScriptErrorCode::kObjectUnknown;
  }
  // Starts again from the held reference, since the failed lookups above wrote to result.
  result = *m_heap->GetReference(m_values.Get(m_values.Count() - 1));
  const ScriptErrorCode error = result.object->ResolveMember(name, result, true);
  return error == ScriptErrorCode::kMemberUnknown ? ScriptErrorCode::kObjectUnknown : error;
}

}  // namespace nubrio
