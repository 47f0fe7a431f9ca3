#include "script/host/ScriptHostSite.h"

#include <limits>

#include "core/system/ParsedUrl.h"
#include "script/builtins/MathObject.h"
#include "script/host/ScriptDataService.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

constexpr auto kRuntimeOffset = static_cast<std::int32_t>(kFirstRuntimeNameCode);

bool IsGlobalName(std::uint32_t code) {
  return code == NameCode(ScriptNameCode::OpenDatabase) ||
         (code >= NameCode(ScriptNameCode::encodeURI) && code <= NameCode(ScriptNameCode::decodeURIComponent)) ||
         (code >= NameCode(ScriptNameCode::parseInt) && code <= NameCode(ScriptNameCode::undefined));
}

bool IsGlobalIndex(std::int32_t index) { return index == MemberRef::kNoIndex || index == ScriptHostSite::kWindowIndex; }

}  // namespace

ScriptHostSite::~ScriptHostSite() { DetachFromValues(); }

bool ScriptHostSite::ToRuntimeMember(const MemberRef& reference, MemberRef& member) {
  if (reference.index < kRuntimeOffset) {
    return false;
  }
  member = reference;
  member.index -= kRuntimeOffset;
  return true;
}

ScriptErrorCode ScriptHostSite::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  if (reference.code != 0) {
    return ScriptErrorCode::kMemberUnknown;
  }
  if (reference.index == MemberRef::kNoIndex && IsGlobalName(name.Code())) {
    reference.object = this;
    reference.code = name.Code();
    return ScriptErrorCode::kNone;
  }
  if (!IsGlobalIndex(reference.index)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // Through "window" or not, a run-time member is the same member.
  MemberRef member = reference;
  member.index = MemberRef::kNoIndex;
  const ScriptErrorCode error = DynamicScriptObject::ResolveMember(name, member, create);
  if (IsError(error)) {
    return error;
  }
  member.index += kRuntimeOffset;
  member.object = this;
  reference = member;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptHostSite::GetMemberByIndex(std::uint32_t context, std::uint32_t index, const MemberRef& current,
                                                 MemberRef& member, StringSlice& name, std::uint8_t flag) {
  if (index < kFirstRuntimeNameCode) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const ScriptErrorCode error =
      DynamicScriptObject::GetMemberByIndex(context, index - kFirstRuntimeNameCode, current, member, name, flag);
  if (!IsError(error)) {
    member.index += kRuntimeOffset;
  }
  return error;
}

ScriptErrorCode ScriptHostSite::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  MemberRef member;
  if (!ToRuntimeMember(reference, member)) {
    return ScriptErrorCode::kCannotSetValue;
  }
  return DynamicScriptObject::SetValue(member, heap, value);
}

ScriptErrorCode ScriptHostSite::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                         std::uint32_t wantedTag) {
  MemberRef member;
  if (ToRuntimeMember(reference, member)) {
    return DynamicScriptObject::GetValue(member, heap, value, wantedTag);
  }
  if (!IsGlobalIndex(reference.index)) {
    return ScriptErrorCode::kCannotGetValue;
  }
  switch (static_cast<ScriptNameCode>(reference.code)) {
    case ScriptNameCode::NaN:
      heap.Release(value);
      return heap.NewNumber(std::numeric_limits<double>::quiet_NaN(), value);
    case ScriptNameCode::Infinity:
      heap.Release(value);
      return heap.NewNumber(std::numeric_limits<double>::infinity(), value);
    case ScriptNameCode::undefined:
      heap.Release(value);
      value = ScriptValue::Undefined();
      return ScriptErrorCode::kNone;
    default:
      return ScriptErrorCode::kCannotGetValue;
  }
}

ScriptErrorCode ScriptHostSite::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                           ScriptValueStack& stack, ScriptValue& result) {
  stack.Heap().Release(result);
  result = ScriptValue::Undefined();
  MemberRef member;
  if (ToRuntimeMember(reference, member)) {
    return DynamicScriptObject::CallMethod(member, argumentCount, stack, result);
  }
  if (!IsGlobalIndex(reference.index)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const ScriptErrorCode error = CallGlobal(reference, argumentCount, stack, result);
  if (!IsError(error) && result.IsEmpty()) {
    return ScriptErrorCode::kBadParameterCount;
  }
  return error;
}

ScriptErrorCode ScriptHostSite::CallGlobal(const MemberRef& reference, std::uint32_t argumentCount,
                                           ScriptValueStack& stack, ScriptValue& result) {
  const auto code = static_cast<ScriptNameCode>(reference.code);
  switch (code) {
    case ScriptNameCode::parseInt:
    case ScriptNameCode::parseFloat:
    case ScriptNameCode::isNaN:
    case ScriptNameCode::isFinite: {
      MathObject math;
      return math.CallMethod(reference, argumentCount, stack, result);
    }
    case ScriptNameCode::encodeURI:
    case ScriptNameCode::decodeURI:
    case ScriptNameCode::encodeURIComponent:
    case ScriptNameCode::decodeURIComponent: {
      if (argumentCount != 1) {
        return ScriptErrorCode::kBadParameterCount;
      }
      ScriptHeap& heap = stack.Heap();
      StringSlice text;
      const ScriptErrorCode error = heap.ToText(stack.Argument(1, 0), text);
      if (IsError(error)) {
        return error;
      }
      const bool encode = code == ScriptNameCode::encodeURI || code == ScriptNameCode::encodeURIComponent;
      const bool component = code == ScriptNameCode::encodeURIComponent || code == ScriptNameCode::decodeURIComponent;
      if (!text.EscapeUri(encode, component)) {
        return ScriptErrorCode::kUnhandledException;
      }
      ScriptValue made;
      const ScriptErrorCode madeError = heap.NewString(text, made);
      if (!IsError(madeError)) {
        heap.Move(made, result);
      }
      return madeError;
    }
    case ScriptNameCode::OpenDatabase:
      return CallOpenDatabase(argumentCount, stack, result);
    default:
      return ScriptErrorCode::kMemberUnknown;
  }
}

ScriptErrorCode ScriptHostSite::CallOpenDatabase(std::uint32_t argumentCount, ScriptValueStack& stack,
                                                 ScriptValue& result) {
  if (argumentCount < 1) {
    return ScriptErrorCode::kBadParameterCount;
  }
  ScriptHeap& heap = stack.Heap();
  StringSlice text;
  const ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), text);
  if (IsError(error)) {
    return error;
  }
  ParsedUrl url;
  if (!url.SetText(text, nullptr)) {
    return ScriptErrorCode::kNoMemory;
  }
  ScriptDataService* service = GetScriptDataService();
  return service != nullptr ? service->OpenDatabase(GetCurrentDocument(), url, heap, result)
                            : ScriptErrorCode::kNone;
}

}  // namespace nubrio
