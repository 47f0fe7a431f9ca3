#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/host/ScriptHostSite.h"
#include "tests/script/support/ScriptFixture.h"

namespace nubrio {
namespace {

class HostSite : public test::ScriptFixture {
 protected:
  ~HostSite() override { site->ReleaseMembers(); }

  // The reference a name resolves to on the site, through the global
  // object (index -1) or "window" (index 25).
  ScriptErrorCode Resolve(std::u16string_view text, MemberRef& reference, bool create = true,
                          std::int32_t through = MemberRef::kNoIndex) {
    ScriptName name;
    EXPECT_TRUE(name.SetText(text));
    reference = {site.get(), through, 0, 0};
    return site->ResolveMember(name, reference, create);
  }
  std::u16string Read(std::u16string_view text) {
    MemberRef reference;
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

  std::unique_ptr<ScriptHostSite> site = std::make_unique<ScriptHostSite>();
};

TEST_F(HostSite, RuntimeMembersAreNumberedFrom319) {
  MemberRef x;
  ASSERT_FALSE(IsError(Resolve(u"x", x)));
  EXPECT_EQ(x.index, 319);
  EXPECT_EQ(x.object, site.get());
  ASSERT_FALSE(IsError(site->SetValue(x, heap, Integer(5))));
  EXPECT_EQ(Read(u"x"), u"5");

  // Through "window" a name is the same run-time member.
  MemberRef throughWindow;
  ASSERT_FALSE(IsError(Resolve(u"x", throughWindow, false, ScriptHostSite::kWindowIndex)));
  EXPECT_EQ(throughWindow.index, 319);
  MemberRef y;
  ASSERT_FALSE(IsError(Resolve(u"y", y, true, ScriptHostSite::kWindowIndex)));
  EXPECT_EQ(y.index, 320);
  MemberRef unknown;
  EXPECT_EQ(Resolve(u"z", unknown, false, ScriptHostSite::kWindowIndex), ScriptErrorCode::kMemberUnknown);
  EXPECT_EQ(unknown.index, ScriptHostSite::kWindowIndex);

  MemberRef enumerated;
  StringSlice name;
  ASSERT_FALSE(IsError(site->GetMemberByIndex(0, 320, {}, enumerated, name, 0)));
  EXPECT_EQ(name.View(), u"y");
  EXPECT_EQ(enumerated.index, 320);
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
  EXPECT_EQ(nan.code, 250u);
  EXPECT_EQ(site->SetValue(nan, heap, Integer(1)), ScriptErrorCode::kCannotSetValue);
  // Names of later hosts are plain run-time members for now.
  MemberRef later;
  ASSERT_FALSE(IsError(Resolve(u"navigator", later)));
  EXPECT_GE(later.index, 319);
}

// The URI functions escape in Latin-1 and keep characters from U+0100 up.
TEST_F(HostSite, GlobalFunctions) {
  EXPECT_EQ(Run(u"parseInt", {String(u"0x1A")}), u"26");
  EXPECT_EQ(Run(u"parseFloat", {String(u".5")}), u"0.5");
  EXPECT_EQ(Run(u"isNaN", {String(u"x")}), u"true");
  EXPECT_EQ(Run(u"isFinite", {Integer(1)}), u"true");
  EXPECT_EQ(Run(u"encodeURIComponent", {String(u"a b/\u00e9")}), u"a%20b%2F%E9");
  EXPECT_EQ(Run(u"encodeURI", {String(u"a b/")}), u"a%20b/");
  EXPECT_EQ(Run(u"decodeURIComponent", {String(u"a%20b%2F")}), u"a b/");
  EXPECT_EQ(Run(u"decodeURI", {String(u"%zz")}), u"error 28");
  EXPECT_EQ(Run(u"encodeURI", {}), u"error 13");
  EXPECT_EQ(Run(u"encodeURI", {String(u"a"), String(u"b")}), u"error 13");
  EXPECT_EQ(CallText({site.get(), 44, 0, 0}, {}), u"error 4");
  EXPECT_EQ(CallText({site.get(), MemberRef::kNoIndex, NameCode(ScriptNameCode::NaN), 0}, {}), u"error 4");
}

TEST_F(HostSite, LeavesItsValuesWhenDestroyed) {
  const ScriptValue held = Object(site.get());
  MemberRef x;
  ASSERT_FALSE(IsError(Resolve(u"x", x)));
  // The site holds a value of itself: destroying it must first take it out
  // of that value, then release its members.
  ASSERT_FALSE(IsError(site->SetValue(x, heap, Object(site.get()))));
  site.reset();
  EXPECT_EQ(heap.GetReference(held)->object, nullptr);
  site = std::make_unique<ScriptHostSite>();
}

}  // namespace
}  // namespace nubrio
