#include "script/exec/ScriptActivation.h"

#include <new>

namespace nubrio {

namespace {

// The kept objects of this thread (scripts run on one thread); they are
// deleted when the thread ends.
struct KeptActivations {
  ScriptActivation* objects[ScriptActivation::kKeptLimit] = {};
  std::uint32_t count = 0;

  ~KeptActivations() {
    while (count > 0) {
      delete objects[--count];
    }
  }
};

thread_local KeptActivations tKept;

}  // namespace

ScriptActivation* ScriptActivation::Acquire(ScriptHeap& heap) {
  if (tKept.count > 0) {
    return tKept.objects[--tKept.count];
  }
  return new (std::nothrow) ScriptActivation(heap);
}

void ScriptActivation::Notify(ScriptNotification event, ScriptHeap& heap) {
  if (event == ScriptNotification::kReferenced) {
    DynamicScriptObject::Notify(event, heap);
    return;
  }
  ClearMembers();
  if (tKept.count < kKeptLimit) {
    tKept.objects[tKept.count++] = this;
  } else {
    delete this;
  }
}

}  // namespace nubrio
