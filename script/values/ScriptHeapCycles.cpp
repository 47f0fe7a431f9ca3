// The heap's search for objects that hold only each other. Every
// reference to an object cell is counted; those the collectable objects
// hold are taken away, so what is left came from outside them (a stack, a
// frame, a page's global, any object that says nothing of what it holds).
// The objects of such cells are kept, and everything they reach; the other
// collectable objects are held by nothing but each other. Those are pinned
// (a reference more on each of their cells), made to let go of what they
// hold, and unpinned: the last reference on each goes, and the objects with
// it, one after the other.
#include <memory>
#include <new>

#include "script/objects/ScriptObject.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

// Where the search places an object (ScriptObject::m_cycleMark).
enum CycleMark : std::uint8_t {
  kUnseen = 0,
  kHeldFromOutside,  // says nothing of what it holds
  kCollectable,      // held by nothing but collectable objects, so far
  kKept,             // reached from outside
};

constexpr std::uint32_t kPinned = 0xFFFFFFFF;

template <class Function>
class Visitor final : public ScriptValueVisitor {
 public:
  explicit Visitor(Function function) : m_function(function) {}
  void Visit(ScriptValue value) override { m_function(value); }

 private:
  Function m_function;
};

template <class T>
std::unique_ptr<T[]> NewArray(std::uint32_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count == 0 ? 1 : count]);
}

}  // namespace

std::uint32_t ScriptHeap::CollectCycles() {
  const std::uint32_t cellCount = m_objects.Count();
  if (!CanCollect() || cellCount == 0) {
    return 0;
  }
  // outside[i]: references to object cell i that no collectable object holds.
  const std::unique_ptr<std::uint32_t[]> outside = NewArray<std::uint32_t>(cellCount);
  const std::unique_ptr<ScriptObject*[]> collectable = NewArray<ScriptObject*>(cellCount);
  const std::unique_ptr<ScriptObject*[]> work = NewArray<ScriptObject*>(cellCount);
  if (!outside || !collectable || !work) {
    return 0;
  }
  for (std::uint32_t i = 0; i < cellCount; ++i) {
    const ObjectCell& cell = m_objects.At(i);
    outside[i] = IsLiveCount(cell.count) && cell.ref.object != nullptr ? cell.count : 0;
  }
  Visitor inner([&](ScriptValue value) {
    if (value.Is(ScriptTag::kObject) && value.Index() < cellCount && outside[value.Index()] > 0) {
      --outside[value.Index()];
    }
  });
  std::uint32_t collectableCount = 0;
  for (std::uint32_t i = 0; i < cellCount; ++i) {
    const ObjectCell& cell = m_objects.At(i);
    ScriptObject* object = IsLiveCount(cell.count) ? cell.ref.object : nullptr;
    if (object == nullptr || object->m_cycleMark != kUnseen) {
      continue;
    }
    const bool tells = object->VisitHeldValues(inner);
    object->m_cycleMark = tells ? kCollectable : kHeldFromOutside;
    if (tells) {
      collectable[collectableCount++] = object;
    }
  }
  MarkHeldFromOutside(cellCount, outside.get(), work.get());

  // What is still only collectable is held by nothing else: its cells are
  // pinned before anything is let go of, so that none goes too soon.
  std::uint32_t garbageCount = 0;
  for (std::uint32_t k = 0; k < collectableCount; ++k) {
    if (collectable[k]->m_cycleMark == kCollectable) {
      collectable[garbageCount++] = collectable[k];
    }
  }
  for (std::uint32_t i = 0; i < cellCount; ++i) {
    ObjectCell& cell = m_objects.At(i);
    const bool garbage =
        IsLiveCount(cell.count) && cell.ref.object != nullptr && cell.ref.object->m_cycleMark == kCollectable;
    outside[i] = garbage ? kPinned : 0;
    if (garbage) {
      ScriptValue pin;
      AddRef(ScriptValue::Make(ScriptTag::kObject, i), pin);
    }
  }
  for (std::uint32_t i = 0; i < cellCount; ++i) {
    ObjectCell& cell = m_objects.At(i);
    if (IsLiveCount(cell.count) && cell.ref.object != nullptr) {
      cell.ref.object->m_cycleMark = kUnseen;
    }
  }
  m_collecting = true;
  for (std::uint32_t k = 0; k < garbageCount; ++k) {
    collectable[k]->ReleaseHeldValues();
  }
  for (std::uint32_t i = 0; i < cellCount; ++i) {
    if (outside[i] == kPinned) {
      ScriptValue pin = ScriptValue::Make(ScriptTag::kObject, i);
      Release(pin);
    }
  }
  m_collecting = false;
  return garbageCount;
}

void ScriptHeap::MarkHeldFromOutside(std::uint32_t cellCount, const std::uint32_t* outside,
                                     ScriptObject** work) {
  std::uint32_t waiting = 0;
  auto keep = [&](ScriptObject* object) {
    if (object != nullptr && object->m_cycleMark == kCollectable) {
      object->m_cycleMark = kKept;
      work[waiting++] = object;
    }
  };
  for (std::uint32_t i = 0; i < cellCount; ++i) {
    if (outside[i] > 0) {
      keep(m_objects.At(i).ref.object);
    }
  }
  Visitor reach([&](ScriptValue value) {
    if (value.Is(ScriptTag::kObject) && value.Index() < cellCount) {
      keep(m_objects.At(value.Index()).ref.object);
    }
  });
  while (waiting > 0) {
    (void)work[--waiting]->VisitHeldValues(reach);
  }
}

bool ScriptHeap::HasRoomAfterCollecting(std::uint64_t bytes) {
  if (m_lastCollectionFruitless && m_account->Charged() - m_chargedAtCollection < m_budget / 16) {
    return false;
  }
  Collect();
  return GetHeldBytes() + bytes <= m_budget;
}

void ScriptHeap::Collect() {
  if (!CanCollect()) {
    return;
  }
  const std::uint64_t before = GetHeldBytes();
  (void)CollectCycles();
  const std::uint64_t after = GetHeldBytes();
  m_lastCollectionFruitless = before - (after < before ? after : before) < m_budget / 16;
  m_chargedAtCollection = m_account->Charged();
  m_objectsKeptAtCollection = m_liveCounts[static_cast<std::uint32_t>(ScriptTag::kObject)];
}

}  // namespace nubrio
