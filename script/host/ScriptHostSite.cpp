/*
 * Gives page scripts their global scope: the names they declare at run time, plus fixed functions,
 * constants and the properties of navigator and device. A name is first resolved into a MemberRef,
 * and a later read, write or call goes by that reference alone. An index of 319 or more marks a
 * run-time member, which is shifted down by 319 and handed to DynamicScriptObject; a lower one
 * selects a fixed name by its index and code. Fixed values are worked out on each read and cannot
 * be assigned. Database calls go to the installed ScriptDataService together with the host's
 * current document.
 */
#include "script/host/ScriptHostSite.h"

#include <limits>
#include <typeinfo>

#include "core/encoding/LanguageName.h"
#include "core/encoding/LanguageTable.h"
#include "core/system/ParsedUrl.h"
#include "core/system/ProgramVersion.h"
#include "core/system/ShellApi.h"
#include "core/text/TextString.h"
#include "platform/text/Locale.h"
#include "script/builtins/MathObject.h"
#include "script/host/ScriptDataService.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

constexpr auto kRuntimeOffset = static_cast<std::int32_t>(kFirstRuntimeNameCode);

constexpr std::uint32_t Code(ScriptNameCode code) { return NameCode(code); }

// Both ends count. The callers depend on the order of the codes in ScriptNameCode: a code inserted
// between two ends joins that range and is accepted as a fixed name.
bool InRange(std::uint32_t code, ScriptNameCode first, ScriptNameCode last) {
  return code >= Code(first) && code <= Code(last);
}

bool IsGlobalIndex(std::int32_t index) {
  return index == MemberRef::kNoIndex || index == ScriptHostSite::kWindowIndex;
}

// The fixed members each index has: the global object's functions and
// values, and the properties of "navigator" and "device".
bool IsAllowedMember(std::int32_t index, std::uint32_t code) {
  switch (index) {
    case MemberRef::kNoIndex:
      return code == Code(ScriptNameCode::OpenDatabase) || code == Code(ScriptNameCode::sql_execute) ||
             InRange(code, ScriptNameCode::encodeURI, ScriptNameCode::decodeURIComponent) ||
             InRange(code, ScriptNameCode::parseInt, ScriptNameCode::undefined);
    case ScriptHostSite::kNavigatorIndex:
      return code == Code(ScriptNameCode::appVersion) || code == Code(ScriptNameCode::language);
    case ScriptHostSite::kDeviceIndex:
      return code == Code(ScriptNameCode::language) ||
             InRange(code, ScriptNameCode::platform, ScriptNameCode::getenv);
    default:
      return false;
  }
}

// Names of the host's fixed ranges, which no other object may take as its
// own properties.
bool IsFixedHostName(std::uint32_t code) {
  return (code >= 45 && code <= 267) || (code >= 295 && code <= 317) ||
         code == Code(ScriptNameCode::length) || code == Code(ScriptNameCode::getenv);
}

bool IsSubObjectIndex(std::int32_t index) {
  return index == ScriptHostSite::kNavigatorIndex || index == ScriptHostSite::kDeviceIndex;
}

// A text that ran into trouble while it was built is reported here as kNoMemory, so callers can
// fill a TextString and pass it on without checking it themselves.
ScriptErrorCode NewText(ScriptHeap& heap, const TextString& text, ScriptValue& value) {
  StringSlice slice;
  if (!text.IsOk() || !slice.AssignString(text)) {
    return ScriptErrorCode::kNoMemory;
  }
  return heap.NewString(slice, value);
}

ScriptErrorCode NewLanguageName(ScriptHeap& heap, std::uint32_t language, ScriptValue& value) {
  TextString name;
  GetLanguageName(language, name);
  return NewText(heap, name, value);
}

}  // namespace

ScriptHostSite::~ScriptHostSite() { DetachFromValues(); }

// The exact type is compared because a derived host may resolve names in its own way; it gets
// false here unless it overrides this method.
bool ScriptHostSite::HasStableResolution() const { return typeid(*this) == typeid(ScriptHostSite); }

// A derived host gets -1 even for a run-time member, since its own GetValue or SetValue might
// treat that member differently. One that reads them as this class does can use
// GetRuntimeMemberIndex.
std::int32_t ScriptHostSite::GetPlainMemberIndex(const MemberRef& reference) const {
  return typeid(*this) == typeid(ScriptHostSite) ? GetRuntimeMemberIndex(reference) : -1;
}

std::int32_t ScriptHostSite::GetRuntimeMemberIndex(const MemberRef& reference) const {
  MemberRef member;
  return ToRuntimeMember(reference, member) ? MemberOf(member) : -1;
}

bool ScriptHostSite::ToRuntimeMember(const MemberRef& reference, MemberRef& member) {
  // Fixed indexes and kNoIndex lie below 319, so this one comparison separates the two kinds.
  // Index 321, for example, becomes the dynamic part's member 2. On false, member is left as it
  // was.
  if (reference.index < kRuntimeOffset) {
    return false;
  }
  member = reference;
  member.index -= kRuntimeOffset;
  return true;
}

ScriptErrorCode ScriptHostSite::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  // A code is set only once a fixed member has been reached, and such a member has no members of
  // its own here.
  if (reference.code != 0) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const std::uint32_t code = name.Code();
  // Code 0 means the name is not in the table, so at global level it can only be one that a script
  // declares.
  if (code == 0 && reference.index == MemberRef::kNoIndex) {
    return ResolveRuntimeMember(name, reference, create);
  }
  // These names become the index, with the code left at 0, because the name's code doubles as the
  // member index. For navigator.language the first call stores index 43, and the second finds that
  // index and stores the code of language.
  if (reference.index == MemberRef::kNoIndex &&
      (code == static_cast<std::uint32_t>(kNavigatorIndex) ||
       code == static_cast<std::uint32_t>(kDeviceIndex) ||
       InRange(code, ScriptNameCode::TYPE_STRING, ScriptNameCode::TYPE_UINT))) {
    reference.object = this;
    reference.index = static_cast<std::int32_t>(code);
    return ScriptErrorCode::kNone;
  }
  if (IsAllowedMember(reference.index, code)) {
    reference.object = this;
    reference.code = code;
    return ScriptErrorCode::kNone;
  }
  // The allowed properties were accepted above, so device.getenv never gets this far, while
  // navigator.getenv is refused as a fixed host name.
  if (IsSubObjectIndex(reference.index)) {
    if (IsFixedHostName(code)) {
      return ScriptErrorCode::kMemberUnknown;
    }
    // Any other property of navigator or device exists, but has no value:
    // it is read as a variable is, so reading it is an error (not a
    // reference kept, as for a method).
    reference.object = this;
    // The code stays 0, which matches no property in GetFixedValue, so a read ends in
    // kCannotGetValue.
    reference.flag = 1;
    return ScriptErrorCode::kNone;
  }
  // Column-type constants and run-time members end here: only the global object, named directly or
  // as window, can look up or create run-time members.
  if (!IsGlobalIndex(reference.index)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  return ResolveRuntimeMember(name, reference, create);
}

// Through "window" or not, a run-time member is the same member.
ScriptErrorCode ScriptHostSite::ResolveRuntimeMember(const ScriptName& name, MemberRef& reference, bool create) {
  // The work is done on a copy, so a failed lookup leaves the caller's reference unchanged. The
  // index is shifted up by 319 only after success, which keeps it clear of the fixed indexes.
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

ScriptErrorCode ScriptHostSite::GetMemberByIndex(std::uint32_t context, std::uint32_t index,
                                                 const MemberRef& current, MemberRef& member,
                                                 StringSlice& name, std::uint8_t flag) {
  // Enumeration uses the shifted numbers too: index 319 asks the dynamic part for its member 0,
  // and the member it returns is shifted back up. Fixed names are not listed.
  if (index < kFirstRuntimeNameCode) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const ScriptErrorCode error = DynamicScriptObject::GetMemberByIndex(context, index - kFirstRuntimeNameCode,
                                                                      current, member, name, flag);
  if (!IsError(error)) {
    member.index += kRuntimeOffset;
  }
  return error;
}

ScriptErrorCode ScriptHostSite::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  MemberRef member;
  // Only run-time members can be written. An assignment to NaN, for example, carries index -1 and
  // fails with kCannotSetValue.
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
  // The new value is built apart and the old one released only after success, so a failed read of
  // a fixed name leaves value untouched. An empty result stands for undefined.
  ScriptValue made;
  const ScriptErrorCode error = GetFixedValue(reference, heap, made);
  if (!IsError(error)) {
    heap.Release(value);
    value = made.IsEmpty() ? ScriptValue::Undefined() : made;
  }
  return error;
}

// The values of the fixed names; made is left empty for undefined.
ScriptErrorCode ScriptHostSite::GetFixedValue(const MemberRef& reference, ScriptHeap& heap,
                                              ScriptValue& made) {
  // One entry for each index from kFirstTypeIndex to kLastTypeIndex, in that order: index 39 picks
  // entry 1 and gives 6. The table and the two bounds must change together.
  static constexpr std::int32_t kColumnTypes[] = {0, 6, 5, 2};
  if (reference.index >= kFirstTypeIndex && reference.index <= kLastTypeIndex && reference.code == 0) {
    return heap.NewInteger(kColumnTypes[reference.index - kFirstTypeIndex], made);
  }
  const auto code = static_cast<ScriptNameCode>(reference.code);
  if (reference.index == kNavigatorIndex) {
    if (code == ScriptNameCode::appVersion) {
      TextString version;
      GetVersionText(version);
      return NewText(heap, version, made);
    }
    if (code == ScriptNameCode::language) {
      return NewLanguageName(heap, GetUiLanguage(), made);
    }
    return ScriptErrorCode::kCannotGetValue;
  }
  if (reference.index == kDeviceIndex) {
    platform::RECT area{};
    switch (code) {
      case ScriptNameCode::language:
        return NewLanguageName(heap, platform::GetUserDefaultLangID(), made);
      case ScriptNameCode::platform: {
        TextString name;
        GetPlatformName(name);
        return NewText(heap, name, made);
      }
      case ScriptNameCode::screenWidth:
        // When the work area cannot be had, the script reads 0 instead of getting an error.
        return heap.NewInteger(GetWorkArea(&area) ? static_cast<std::int32_t>(area.right) : 0, made);
      case ScriptNameCode::screenHeight:
        return heap.NewInteger(GetWorkArea(&area) ? static_cast<std::int32_t>(area.bottom) : 0, made);
      case ScriptNameCode::hasPointer:
        // The three answers come from the platform type alone: kSmartphone has only the numeric
        // keyboard, kOther has a pointer and a full keyboard, and any further type has just the
        // pointer.
        return heap.NewBoolean(GetPlatformType() != PlatformType::kSmartphone, made);
      case ScriptNameCode::hasNumericKeyboard:
        return heap.NewBoolean(GetPlatformType() == PlatformType::kSmartphone, made);
      case ScriptNameCode::hasFullKeyboard:
        return heap.NewBoolean(GetPlatformType() == PlatformType::kOther, made);
      default:
        return ScriptErrorCode::kCannotGetValue;
    }
  }
  if (!IsGlobalIndex(reference.index)) {
    return ScriptErrorCode::kCannotGetValue;
  }
  switch (code) {
    case ScriptNameCode::NaN:
      return heap.NewNumber(std::numeric_limits<double>::quiet_NaN(), made);
    case ScriptNameCode::Infinity:
      return heap.NewNumber(std::numeric_limits<double>::infinity(), made);
    case ScriptNameCode::undefined:
      // Success with made left empty is how undefined is reported; GetValue turns it into the
      // undefined value.
      return ScriptErrorCode::kNone;
    default:
      return ScriptErrorCode::kCannotGetValue;
  }
}

ScriptErrorCode ScriptHostSite::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                           ScriptValueStack& stack, ScriptValue& result) {
  // The result starts out as undefined, so a call that succeeds without producing a value, such as
  // OpenDatabase with no service installed, still gives the script something to read.
  stack.Heap().Release(result);
  result = ScriptValue::Undefined();
  MemberRef member;
  if (ToRuntimeMember(reference, member)) {
    return DynamicScriptObject::CallMethod(member, argumentCount, stack, result);
  }
  ScriptErrorCode error = ScriptErrorCode::kMemberUnknown;
  if (reference.index == kDeviceIndex && reference.code == Code(ScriptNameCode::getenv)) {
    // A book must not learn anything of the host's environment: every
    // name is unknown, after the argument's own conversion.
    StringSlice name;
    error = argumentCount == 0 ? ScriptErrorCode::kBadParameterCount
                               : stack.Heap().ToText(stack.Argument(argumentCount, 0), name);
  } else if (IsGlobalIndex(reference.index)) {
    error = CallGlobal(reference, argumentCount, stack, result);
  }
  // A fixed function that reports success but leaves an empty result counts as called with wrong
  // arguments. Undefined is a value and passes. Run-time members returned earlier and skip this
  // check.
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
      // The reference goes on unchanged, so its code still tells which of the four functions was
      // called.
      return math.CallMethod(reference, argumentCount, stack, result);
    }
    case ScriptNameCode::encodeURI:
    case ScriptNameCode::decodeURI:
    case ScriptNameCode::encodeURIComponent:
    case ScriptNameCode::decodeURIComponent: {
      // The URI functions take exactly one argument, while OpenDatabase and sql_execute need at
      // least one and ignore the rest.
      if (argumentCount != 1) {
        return ScriptErrorCode::kBadParameterCount;
      }
      ScriptHeap& heap = stack.Heap();
      StringSlice text;
      const ScriptErrorCode error = heap.ToText(stack.Argument(1, 0), text);
      if (IsError(error)) {
        return error;
      }
      // Two flags cover the four functions: encodeURIComponent sets both, encodeURI only encode,
      // decodeURIComponent only component, and decodeURI neither.
      const bool encode = code == ScriptNameCode::encodeURI || code == ScriptNameCode::encodeURIComponent;
      const bool component =
          code == ScriptNameCode::encodeURIComponent || code == ScriptNameCode::decodeURIComponent;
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
    case ScriptNameCode::sql_execute:
      return CallSqlExecute(argumentCount, stack, result);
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
  // The only failure reported for the URL at this point is lack of memory; whether it opens a
  // database is left to the service.
  if (!url.SetText(text, nullptr)) {
    return ScriptErrorCode::kNoMemory;
  }
  ScriptDataService* service = GetScriptDataService();
  return service != nullptr ? service->OpenDatabase(GetCurrentDocument(), url, heap, result)
                            : ScriptErrorCode::kNone;
}

// A page without a data service cannot query: the result stays undefined.
ScriptErrorCode ScriptHostSite::CallSqlExecute(std::uint32_t argumentCount, ScriptValueStack& stack,
                                               ScriptValue& result) {
  if (argumentCount < 1) {
    return ScriptErrorCode::kBadParameterCount;
  }
  ScriptHeap& heap = stack.Heap();
  StringSlice query;
  const ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), query);
  if (IsError(error)) {
    return error;
  }
  ScriptDataService* service = GetScriptDataService();
  return service != nullptr ? service->ExecuteQuery(GetCurrentDocument(), query, heap, result)
                            : ScriptErrorCode::kNone;
}

}  // namespace nubrio
