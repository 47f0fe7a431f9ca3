/*
 * Gives script objects their serials, unties them from the heap when they are destroyed, and
 * supplies the answers of an object that overrides nothing. Those answers refuse: names are
 * unknown, calls are an invalid type, reads and writes fail. A derived class overrides what it
 * supports.
 */
#include "script/objects/ScriptObject.h"

#include <atomic>

#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

// Atomic, so objects made on different threads get different serials; the first is 1. Relaxed
// order is enough, because only distinct numbers matter.
std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

ScriptObject::ScriptObject() : m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

void ScriptObject::TakeNewSerial() { m_serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed); }

ScriptObject::~ScriptObject() {
  // The derived part is already gone, so virtual calls now reach the versions in this class. Value
  // cells and a waiting notice are separate ties, and either would leave the heap pointing at a
  // dead object.
  DetachFromValues();
  if (m_waitsToBeTold && m_valueHeap != nullptr) {
    m_valueHeap->ForgetLetGo(*this);
  }
}

bool ScriptObject::HasStableResolution() const { return false; }

std::int32_t ScriptObject::GetPlainMemberIndex(const MemberRef& /*reference*/) const { return -1; }

void ScriptObject::DetachFromValues() {
  if (m_valueCells > 0 && m_valueHeap != nullptr) {
    m_valueHeap->DetachObject(this);
  }
}

ScriptObjectKind ScriptObject::GetKind(const MemberRef& /*reference*/) { return ScriptObjectKind::kHost; }

ScriptErrorCode ScriptObject::ResolveMember(const ScriptName& /*name*/, MemberRef& /*reference*/, bool /*create*/) {
  return ScriptErrorCode::kMemberUnknown;
}

ScriptErrorCode ScriptObject::GetMemberByIndex(std::uint32_t /*context*/, std::uint32_t /*index*/,
                                               const MemberRef& /*current*/, MemberRef& /*member*/,
                                               StringSlice& /*name*/, std::uint8_t /*flag*/) {
  return ScriptErrorCode::kMemberUnknown;
}

ScriptErrorCode ScriptObject::CallMethod(const MemberRef& /*reference*/, std::uint32_t /*argumentCount*/,
                                         ScriptValueStack& /*stack*/, ScriptValue& /*result*/) {
  return ScriptErrorCode::kInvalidType;
}

ScriptErrorCode ScriptObject::SetValue(const MemberRef& /*reference*/, ScriptHeap& /*heap*/, ScriptValue /*value*/) {
  return ScriptErrorCode::kCannotSetValue;
}

ScriptErrorCode ScriptObject::GetValue(const MemberRef& /*reference*/, ScriptHeap& /*heap*/, ScriptValue& /*value*/,
                                       std::uint32_t /*wantedTag*/) {
  return ScriptErrorCode::kCannotGetValue;
}

std::uint32_t ScriptObject::QueryOption(std::uint32_t /*option*/) { return 0; }

// Notices are ignored by default, so the object's lifetime stays with its owner.
void ScriptObject::Notify(ScriptNotification /*event*/, ScriptHeap& /*heap*/) {}

bool ScriptObject::VisitHeldValues(ScriptValueVisitor& /*visitor*/) { return false; }

void ScriptObject::ReleaseHeldValues() {}

}  // namespace nubrio
