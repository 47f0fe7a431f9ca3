#pragma once

// String objects: the global "String" constructor and the string instances
// that member access on a text makes (s.length, s.charAt(0)). An instance
// shares the text of the value it was made from. Both live as long as
// values hold them.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "script/objects/ScriptObject.h"
#include "script/values/ScriptMemoryAccount.h"

namespace nubrio {

class ScriptHeap;

class StringObject : public ScriptObject {
 public:
  // The constructor object the global "String" names; null when memory runs out.
  [[nodiscard]] static StringObject* NewConstructor();
  // A value of a new instance holding the text.
  static ScriptErrorCode NewInstance(ScriptHeap& heap, const StringSlice& text, ScriptValue& value);

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  void Notify(ScriptNotification event, ScriptHeap& heap) override;

  [[nodiscard]] const StringSlice& Text() const { return m_text; }
  [[nodiscard]] bool IsConstructor() const { return m_constructor; }

 private:
  StringObject(const StringSlice& text, bool constructor) : m_text(text), m_constructor(constructor) {}

  ScriptErrorCode CallConstructor(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                                  ScriptValue& result);

  StringSlice m_text;
  ScriptMemoryCharge m_charge;
  bool m_constructor = false;
};

// The methods of string instances, each computing into a result value made
// beforehand (a number for the index methods, a string for the rest).
ScriptErrorCode RunStringMethod(const StringSlice& text, std::uint32_t code, std::uint32_t argumentCount,
                                ScriptValueStack& stack, ScriptValue result);

}  // namespace nubrio
