#pragma once

// ScriptActivation: the dynamic object that holds a call's parameters and
// locals. Calls make and drop one each, so objects that no value holds any
// more are kept, emptied but with their room, for the next call.

#include "script/objects/DynamicScriptObject.h"

namespace nubrio {

class ScriptActivation : public DynamicScriptObject {
 public:
  // A kept object or a new one, without members; null when memory runs out.
  [[nodiscard]] static ScriptActivation* Acquire(ScriptHeap& heap);
  // Objects kept at most; others are deleted when let go.
  static constexpr std::uint32_t kKeptLimit = 64;

  // Once no value holds it, the object is emptied and kept (or deleted).
  void Notify(ScriptNotification event, ScriptHeap& heap) override;

 private:
  explicit ScriptActivation(ScriptHeap& heap) : DynamicScriptObject(heap) {}
};

}  // namespace nubrio
