#pragma once

// ScriptHostSite: the global object of a page's scripts and the base of the
// views that host them. Variables and functions a script declares at top
// level become its run-time members, numbered from 319 up so that the codes
// below stay free for the names every page can use without declaring them:
// NaN, Infinity, undefined, parseInt, parseFloat, isNaN, isFinite, the URI
// coding functions, OpenDatabase, sql_execute, the column-type constants and the
// "navigator" and "device" objects with their properties. Derived hosts
// answer their own objects and commands first and hand everything else down
// to these operations.

#include <cstdint>

#include "script/objects/DynamicScriptObject.h"

namespace nubrio {

class Document;

class ScriptHostSite : public DynamicScriptObject {
 public:
  // The member index of "window", which is the site itself.
  static constexpr std::int32_t kWindowIndex = 25;
  // The indexes of the column-type constants, of "navigator" and of "device".
  static constexpr std::int32_t kFirstTypeIndex = 38;
  static constexpr std::int32_t kLastTypeIndex = 41;
  static constexpr std::int32_t kNavigatorIndex = 43;
  static constexpr std::int32_t kDeviceIndex = 44;

  ScriptHostSite() = default;
  // Leaves every value that holds the site before its members go.
  ~ScriptHostSite() override;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  // The fixed names by their codes and the run-time members: true for this
  // class itself.
  [[nodiscard]] bool HasStableResolution() const override;
  // Run-time members, for this class itself.
  [[nodiscard]] std::int32_t GetPlainMemberIndex(const MemberRef& reference) const override;
  ScriptErrorCode GetMemberByIndex(std::uint32_t context, std::uint32_t index, const MemberRef& current,
                                   MemberRef& member, StringSlice& name, std::uint8_t flag) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

  // The document the host shows, through whose manager OpenDatabase opens
  // databases; null for a host that shows none.
  [[nodiscard]] virtual Document* GetCurrentDocument() { return nullptr; }

 protected:
  // A run-time member's reference as the dynamic-object part numbers it;
  // false for references below the run-time range.
  [[nodiscard]] static bool ToRuntimeMember(const MemberRef& reference, MemberRef& member);
  // The dynamic-object part's member a run-time member's reference names,
  // -1 for any other reference (for a derived site whose GetValue reads its
  // run-time members as this class does).
  [[nodiscard]] std::int32_t GetRuntimeMemberIndex(const MemberRef& reference) const;

 private:
  ScriptErrorCode ResolveRuntimeMember(const ScriptName& name, MemberRef& reference, bool create);
  ScriptErrorCode GetFixedValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value);
  ScriptErrorCode CallGlobal(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result);
  ScriptErrorCode CallOpenDatabase(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode CallSqlExecute(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
};

}  // namespace nubrio
