/*
 * Tests of a ScriptHostSite through its member protocol: a name is resolved into a MemberRef,
 * which is then read, written, called or enumerated. HostSite owns the site and has helpers for
 * these steps; NavigatorAndDevice adds one that turns a failure of either step into text. Expected
 * failures appear as error values or as strings such as "error 4". One test runs whole scripts
 * through test::RunScript instead, to show how the same failures stop a run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/shim/DeviceServices.h"
#include "script/host/ScriptHostSite.h"
#include "tests/script/support/ScriptFixture.h"
#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

class HostSite : public test::ScriptFixture {
 protected:
  // A destructor body runs before members and base classes are destroyed, so the members are
  // released while the inherited heap still exists. It dereferences site, so a test that destroys
  // the site has to put another in its place.
  ~HostSite() override { site->ReleaseMembers(); }

  // The reference a name resolves to on the site, through the global
  // object (index -1) or "window" (index 25).
  ScriptErrorCode Resolve(std::u16string_view text, MemberRef& reference, bool create = true,
                          std::int32_t through = MemberRef::kNoIndex) {
    ScriptName name;
    EXPECT_TRUE(name.SetText(text));
    // Whatever the reference held before is overwritten with the starting point, so one MemberRef
    // can serve several calls. Index through decides whether the lookup starts at the global
    // object or at "window".
    reference = {site.get(), through, 0, 0};
    return site->ResolveMember(name, reference, create);
  }
  std::u16string Read(std::u16string_view text) {
    MemberRef reference;
    // Resolve is called with create left on, so a name the site doesn't know becomes a run-time
    // member here instead of failing. A misspelt name in a test therefore shows up in the text
    // read, not in this check.
    EXPECT_FALSE(IsError(Resolve(text, reference)));
    ScriptValue value;
    const ScriptErrorCode error = site->GetValue(reference, heap, value, kAnyTag);
    if (IsError(error)) {
      return u"error";
    }
    return Text(Keep(value));
  }
  std::u16string Run(std::u16string_view text, std::initializer_list<ScriptValue> arguments) {
    MemberRef reference;
    EXPECT_FALSE(IsError(Resolve(text, reference)));
    return CallText(reference, arguments);
  }

  // Held by pointer so that a test can destroy the site while the heap lives on.
  std::unique_ptr<ScriptHostSite> site = std::make_unique<ScriptHostSite>();
};

// The first new name, x, gets 319 and the second, y, gets 320, whether it is made through the
// global object or through "window".
TEST_F(HostSite, RuntimeMembersAreNumberedFrom319) {
  MemberRef x;
  ASSERT_FALSE(IsError(Resolve(u"x", x)));
  EXPECT_EQ(x.index, 319);
  EXPECT_EQ(x.object, site.get());
  ASSERT_FALSE(IsError(site->SetValue(x, heap, Integer(5))));
  EXPECT_EQ(Read(u"x"), u"5");

  // Through "window" a name is the same run-time member.
  MemberRef throughWindow;
  // With create off this passes only if the lookup finds the member already made through the
  // global object.
  ASSERT_FALSE(IsError(Resolve(u"x", throughWindow, false, ScriptHostSite::kWindowIndex)));
  EXPECT_EQ(throughWindow.index, 319);
  MemberRef y;
  ASSERT_FALSE(IsError(Resolve(u"y", y, true, ScriptHostSite::kWindowIndex)));
  EXPECT_EQ(y.index, 320);
  MemberRef unknown;
  // A failed lookup leaves the reference at its starting point, so the index is still that of
  // "window".
  EXPECT_EQ(Resolve(u"z", unknown, false, ScriptHostSite::kWindowIndex), ScriptErrorCode::kMemberUnknown);
  EXPECT_EQ(unknown.index, ScriptHostSite::kWindowIndex);

  MemberRef enumerated;
  StringSlice name;
  ASSERT_FALSE(IsError(site->GetMemberByIndex(0, 320, {}, enumerated, name, 0)));
  EXPECT_EQ(name.View(), u"y");
  EXPECT_EQ(enumerated.index, 320);
  // Index 5 lies below the run-time range, and enumeration doesn't return a member for it.
  EXPECT_EQ(site->GetMemberByIndex(0, 5, {}, enumerated, name, 0), ScriptErrorCode::kMemberUnknown);
  // Calling a run-time member is the dynamic object's business: not callable.
  EXPECT_EQ(CallText(x, {}), u"error 9");
}

TEST_F(HostSite, GlobalValues) {
  EXPECT_EQ(Read(u"NaN"), u"NaN");
  EXPECT_EQ(Read(u"Infinity"), u"Infinity");
  EXPECT_EQ(Read(u"undefined"), u"undefined");
  MemberRef nan;
  ASSERT_FALSE(IsError(Resolve(u"NaN", nan)));
  // The reference carries the name code 250 for this value. Reading through it works, as above,
  // while storing is refused.
  EXPECT_EQ(nan.code, 250u);
  EXPECT_EQ(site->SetValue(nan, heap, Integer(1)), ScriptErrorCode::kCannotSetValue);
}

// The column-type constants name database column types on any host site.
TEST_F(HostSite, ColumnTypes) {
  const struct {
    const char16_t* name;
    const char16_t* value;
  } cases[] = {
      {u"TYPE_STRING", u"0"}, {u"TYPE_POOLED_STRING", u"6"}, {u"TYPE_UBYTE", u"5"}, {u"TYPE_UINT", u"2"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.name), c.value) << test::Utf8(c.name);
  }
  MemberRef type;
  ASSERT_FALSE(IsError(Resolve(u"TYPE_UINT", type)));
  // The constant has a fixed index, well below the 319 at which run-time members start, and it
  // can't be overwritten.
  EXPECT_EQ(type.index, 41);
  EXPECT_EQ(site->SetValue(type, heap, Integer(1)), ScriptErrorCode::kCannotSetValue);
}

class NavigatorAndDevice : public HostSite {
 protected:
  // A property of navigator (43) or device (44): its value as text, or
  // "error N" for resolving or reading it.
  std::u16string Property(std::int32_t object, std::u16string_view text) {
    MemberRef reference{site.get(), object, 0, 0};
    ScriptName name;
    EXPECT_TRUE(name.SetText(text));
    // Create is on, so a name that neither object defines can still resolve and fail only when it
    // is read. Both steps report in the same form, so the text alone doesn't tell which of them
    // failed.
    const ScriptErrorCode resolved = site->ResolveMember(name, reference, true);
    if (IsError(resolved)) {
      return u"error " + Digits(resolved);
    }
    ScriptValue value;
    const ScriptErrorCode error = site->GetValue(reference, heap, value, kAnyTag);
    return IsError(error) ? u"error " + Digits(error) : Text(Keep(value));
  }
  static std::u16string Digits(ScriptErrorCode error) {
    const std::string digits = std::to_string(static_cast<unsigned>(error));
    // Decimal digits are ASCII, so widening each char gives the same digit in UTF-16.
    return std::u16string(digits.begin(), digits.end());
  }
};

TEST_F(NavigatorAndDevice, ResolveToTheirIndexesAtTheTopLevelOnly) {
  MemberRef reference;
  ASSERT_FALSE(IsError(Resolve(u"navigator", reference)));
  EXPECT_EQ(reference.index, ScriptHostSite::kNavigatorIndex);
  ASSERT_FALSE(IsError(Resolve(u"device", reference)));
  EXPECT_EQ(reference.index, ScriptHostSite::kDeviceIndex);
  // Through "window" they are ordinary run-time members.
  ASSERT_FALSE(IsError(Resolve(u"device", reference, true, ScriptHostSite::kWindowIndex)));
  EXPECT_GE(reference.index, 319);
}

// Each property on its own object only; another fixed name on them is
// unknown, any other name exists without a value.
TEST_F(NavigatorAndDevice, Properties) {
  // With a top of 26 this area is 640 - 26 = 614 high, yet screenHeight is expected to be 640. A
  // value computed as the height of the area would fail that case.
  platform::SetWorkArea(platform::RECT{0, 26, 480, 640});
  constexpr std::int32_t kNavigator = ScriptHostSite::kNavigatorIndex;
  constexpr std::int32_t kDevice = ScriptHostSite::kDeviceIndex;
  const struct {
    std::int32_t object;
    const char16_t* name;
    const char16_t* value;
  } cases[] = {
      {kNavigator, u"appVersion", u"5.2 build 563(WinCE)"},
      {kDevice, u"platform", u"WinCE"},
      {kDevice, u"screenWidth", u"480"},
      {kDevice, u"screenHeight", u"640"},
      {kDevice, u"hasPointer", u"true"},
      {kDevice, u"hasNumericKeyboard", u"false"},
      {kDevice, u"hasFullKeyboard", u"false"},
      {kNavigator, u"platform", u"error 4"},
      {kNavigator, u"getenv", u"error 4"},
      {kNavigator, u"length", u"error 4"},
      {kDevice, u"appVersion", u"error 4"},
      {kDevice, u"open", u"error 4"},
      {kNavigator, u"userAgent", u"error 7"},
      {kDevice, u"model", u"error 7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Property(c.object, c.name), c.value) << c.object << " " << test::Utf8(c.name);
  }
  // The work area is set outside the fixture and outlives the test, so it is set to 240 by 320 for
  // whatever runs next. The loop uses EXPECT, which carries on after a mismatch, so this line is
  // still reached.
  platform::SetWorkArea(platform::RECT{0, 0, 240, 320});
}

// navigator.language is the interface language, device.language the
// user's language with its sub-language.
TEST_F(NavigatorAndDevice, LanguagesFollowTheSystem) {
  const char* saved = std::getenv("LC_ALL");
  // The text is copied because setenv may invalidate the pointer that getenv returned. Later on,
  // saved is only compared with null, never read.
  const std::string savedAll = saved != nullptr ? saved : "";
  const struct {
    const char* locale;
    const char16_t* navigator;
    const char16_t* device;
  } cases[] = {{"fr_FR.UTF-8", u"fr", u"fr"}, {"C", u"en", u"en-us"}};
  for (const auto& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(Property(ScriptHostSite::kNavigatorIndex, u"language"), c.navigator) << c.locale;
    EXPECT_EQ(Property(ScriptHostSite::kDeviceIndex, u"language"), c.device) << c.locale;
  }
  // An unset variable and an empty one both leave savedAll empty, so the pointer decides between
  // setting the old text and removing the variable.
  if (saved != nullptr) {
    setenv("LC_ALL", savedAll.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

// Read in a script, a property that navigator or device lacks stops the
// run with error 7; storing into it is error 6; the known ones read.
TEST_F(NavigatorAndDevice, UnknownPropertiesAreErrorsWhenScriptsReadThem) {
  // These scripts don't use the fixture's site. An empty printed column with a nonzero code shows
  // that the statement after the failing one never ran. Even typeof doesn't suppress the error,
  // and navigator.platform gives 4, not 7, because platform is a fixed name that belongs to
  // device.
  const struct {
    const char* script;
    std::uint32_t code;
    const char* printed;
  } cases[] = {
      {"x = navigator.foo; print('read');", 7, ""},
      {"var y = device.model; print('read');", 7, ""},
      {"print(typeof navigator.userAgent);", 7, ""},
      {"print(navigator.foo + 1);", 7, ""},
      {"navigator.foo = 1;", 6, ""},
      {"x = device.platform; print(x);", 0, "WinCE\n"},
      {"print(typeof navigator.appVersion);", 0, "string\n"},
      {"x = navigator.platform;", 4, ""},
  };
  for (const auto& c : cases) {
    const test::ScriptRunOutcome outcome = test::RunScript(c.script);
    EXPECT_EQ(outcome.runCode, c.code) << c.script;
    EXPECT_EQ(outcome.output, c.printed) << c.script;
  }
}

// getenv never reads the host's environment.
TEST_F(NavigatorAndDevice, GetenvIsAlwaysUndefined) {
  // The references here are built by hand from an object index and a name code, without
  // ResolveMember, so the site's own checks of that pair are what is tested. getenv needs at least
  // one argument and accepts a second; appVersion is a value and can't be called.
  const MemberRef getenv{site.get(), ScriptHostSite::kDeviceIndex, NameCode(ScriptNameCode::getenv), 0};
  EXPECT_EQ(CallText(getenv, {String(u"PATH")}), u"undefined");
  EXPECT_EQ(CallText(getenv, {String(u"HOME"), Integer(1)}), u"undefined");
  EXPECT_EQ(CallText(getenv, {}), u"error 13");
  EXPECT_EQ(
      CallText({site.get(), ScriptHostSite::kNavigatorIndex, NameCode(ScriptNameCode::appVersion), 0}, {}),
      u"error 4");
  EXPECT_EQ(site->SetValue({site.get(), ScriptHostSite::kDeviceIndex, NameCode(ScriptNameCode::platform), 0},
                           heap, Integer(1)),
            ScriptErrorCode::kCannotSetValue);
}

// The URI functions escape in Latin-1 and keep characters from U+0100 up.
TEST_F(HostSite, GlobalFunctions) {
  EXPECT_EQ(Run(u"parseInt", {String(u"0x1A")}), u"26");
  EXPECT_EQ(Run(u"parseFloat", {String(u".5")}), u"0.5");
  EXPECT_EQ(Run(u"isNaN", {String(u"x")}), u"true");
  EXPECT_EQ(Run(u"isFinite", {Integer(1)}), u"true");
  // The character U+00E9 becomes the single escape %E9, not a two-byte UTF-8 sequence. The slash
  // is escaped here but kept by encodeURI on the next line.
  EXPECT_EQ(Run(u"encodeURIComponent", {String(u"a b/\u00e9")}), u"a%20b%2F%E9");
  EXPECT_EQ(Run(u"encodeURI", {String(u"a b/")}), u"a%20b/");
  EXPECT_EQ(Run(u"decodeURIComponent", {String(u"a%20b%2F")}), u"a b/");
  // "zz" isn't a pair of hexadecimal digits, so decoding fails instead of passing the text
  // through.
  EXPECT_EQ(Run(u"decodeURI", {String(u"%zz")}), u"error 28");
  EXPECT_EQ(Run(u"encodeURI", {}), u"error 13");
  EXPECT_EQ(Run(u"encodeURI", {String(u"a"), String(u"b")}), u"error 13");
  // Index 44 with code 0 names the device object itself, which isn't a function, and neither is
  // the value NaN.
  EXPECT_EQ(CallText({site.get(), 44, 0, 0}, {}), u"error 4");
  EXPECT_EQ(CallText({site.get(), MemberRef::kNoIndex, NameCode(ScriptNameCode::NaN), 0}, {}), u"error 4");
}

TEST_F(HostSite, LeavesItsValuesWhenDestroyed) {
  // A heap value that refers to the site and is still there after the site has gone.
  const ScriptValue held = Object(site.get());
  MemberRef x;
  ASSERT_FALSE(IsError(Resolve(u"x", x)));
  // The site holds a value of itself: destroying it must first take it out
  // of that value, then release its members.
  ASSERT_FALSE(IsError(site->SetValue(x, heap, Object(site.get()))));
  site.reset();
  // The value outlives the site, but its object pointer has been cleared, so it can't lead to
  // freed memory.
  EXPECT_EQ(heap.GetReference(held)->object, nullptr);
  // The fixture's destructor calls ReleaseMembers through site, which would be null without this.
  site = std::make_unique<ScriptHostSite>();
}

}  // namespace
}  // namespace nubrio
