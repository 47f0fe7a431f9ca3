#pragma once

#include "script/objects/ScriptObject.h"

namespace nubrio {

// The one reference a counted object keeps on itself while script values
// hold it, so that it lives as long as the longer of its owner and the
// script: taken at the first notice that a value holds the object, given
// back when none does.
class ScriptHeldReference {
 public:
  // Counted: any class with AddReference and Release.
  template <class Counted>
  void Follow(ScriptNotification event, Counted& object) {
    if (event == ScriptNotification::kReferenced && !m_held) {
      m_held = true;
      object.AddReference();
    } else if (event == ScriptNotification::kUnreferenced && m_held) {
      // The last reference may delete the object, and this with it.
      m_held = false;
      object.Release();
    }
  }

 private:
  bool m_held = false;
};

}  // namespace nubrio
