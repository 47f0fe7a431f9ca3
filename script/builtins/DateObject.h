#pragma once

// DateObject: the global "Date" constructor and the dates it makes. All
// calendar work, zone conversion, text forms and parsing are TimeValue's;
// this class decides which members exist, how their arguments are read and
// defaulted, and which TimeValue routine each one calls. Both kinds live
// as long as values hold them.

#include <cstdint>

#include "core/time/TimeValue.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class DateObject : public ScriptObject {
 public:
  // The constructor object the global "Date" names (its own time is
  // invalid); null when memory runs out.
  [[nodiscard]] static DateObject* NewConstructor();
  // A value of a new date holding the time.
  static ScriptErrorCode NewInstance(ScriptHeap& heap, TimeValue time, ScriptValue& value);

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  // The date itself: its time as a number when a number is wanted, else
  // its toString text.
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  void Notify(ScriptNotification event, ScriptHeap& heap) override;

  [[nodiscard]] TimeValue GetTime() const { return m_time; }
  [[nodiscard]] bool IsConstructor() const { return m_constructor; }

 private:
  DateObject(bool constructor, TimeValue time) : m_constructor(constructor), m_time(time) {}

  ScriptErrorCode CallConstructor(std::uint32_t code, std::uint32_t argumentCount, ScriptValueStack& stack,
                                  ScriptValue& result);
  ScriptErrorCode CallInstance(std::uint32_t code, bool utc, std::uint32_t argumentCount,
                               ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode Construct(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode SetFields(std::uint32_t code, bool utc, std::uint32_t argumentCount,
                            ScriptValueStack& stack);
  // The date's fields, worked out once for several getters in a row.
  [[nodiscard]] const TimeFields& Fields(bool utc);

  bool m_constructor;
  TimeValue m_time;
  // The last decomposition: of which time, in which frame, under which
  // reading of the zone.
  struct FieldsCache {
    bool valid = false;
    double time = 0;
    bool utc = false;
    std::uint64_t zone = 0;
    TimeFields fields;
  };
  FieldsCache m_fields;
};

}  // namespace nubrio
