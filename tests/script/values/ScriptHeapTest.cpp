#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "script/compiler/ScriptCompiler.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptObject.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

// Counts its notifications and runs a hook on the last one.
class RecordingObject : public ScriptObject {
 public:
  void Notify(ScriptNotification event, ScriptHeap& heap) override {
    (event == ScriptNotification::kReferenced ? referenced : unreferenced) += 1;
    if (event == ScriptNotification::kUnreferenced && onUnreferenced) {
      onUnreferenced(heap);
    }
  }
  int referenced = 0;
  int unreferenced = 0;
  std::function<void(ScriptHeap&)> onUnreferenced;
};

TEST(ScriptHeap, ReusesCellsLastFreedFirst) {
  ScriptHeap heap;
  ScriptValue a;
  ASSERT_FALSE(IsError(heap.NewNumber(1, a)));
  const std::uint32_t first = a.Index();
  heap.Release(a);
  EXPECT_TRUE(a.IsEmpty());
  ASSERT_FALSE(IsError(heap.NewNumber(2, a)));
  EXPECT_EQ(a.Index(), first);

  // With a value kept alive the pool stays, and freed cells come back in
  // the reverse order of their freeing.
  ScriptValue b;
  ScriptValue c;
  ASSERT_FALSE(IsError(heap.NewNumber(3, b)));
  ASSERT_FALSE(IsError(heap.NewNumber(4, c)));
  const std::uint32_t bIndex = b.Index();
  const std::uint32_t cIndex = c.Index();
  heap.Release(b);
  heap.Release(c);
  ScriptValue d;
  ScriptValue e;
  ASSERT_FALSE(IsError(heap.NewNumber(5, d)));
  ASSERT_FALSE(IsError(heap.NewNumber(6, e)));
  EXPECT_EQ(d.Index(), cIndex);
  EXPECT_EQ(e.Index(), bIndex);
  EXPECT_EQ(heap.GetNumberCell(d)->value, 5);
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kNumber), 3u);
  for (ScriptValue* v : {&a, &d, &e}) {
    heap.Release(*v);
  }
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kNumber), 0u);
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kNumber), 0u);
}

TEST(ScriptHeap, ReleasingTheLastStringEmptiesThePool) {
  ScriptHeap heap;
  std::vector<ScriptValue> strings(40);
  for (ScriptValue& value : strings) {
    ASSERT_FALSE(IsError(heap.NewString(u"text", value)));
  }
  ScriptValue copy;
  heap.AddRef(strings[39], copy);
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kString), 40u);
  for (ScriptValue& value : strings) {
    heap.Release(value);
  }
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kString), 40u);  // copy still holds cell 39
  EXPECT_EQ(heap.GetStringCell(copy)->text.View(), u"text");
  heap.Release(copy);
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kString), 0u);
  ScriptValue next;
  ASSERT_FALSE(IsError(heap.NewString(u"again", next)));
  EXPECT_EQ(next.Index(), 0u);
  heap.Release(next);
}

TEST(ScriptHeap, HandlesWithoutCellsAndStaleHandles) {
  ScriptHeap heap;
  ScriptValue undefined = ScriptValue::Undefined();
  ScriptValue copy;
  heap.AddRef(undefined, copy);
  EXPECT_EQ(copy, undefined);
  heap.Release(copy);
  EXPECT_TRUE(copy.IsEmpty());

  // Integers past what a handle holds live in cells.
  constexpr std::int32_t kLarge = ScriptValue::kMaxInteger + 1;
  ScriptValue a;
  ScriptValue keep;
  ASSERT_FALSE(IsError(heap.NewInteger(kLarge, a)));
  ASSERT_FALSE(IsError(heap.NewInteger(kLarge + 1, keep)));
  const ScriptValue stale = a;
  heap.Release(a);
  ScriptValue again = stale;
  heap.Release(again);  // a free cell: nothing happens
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kInteger), 1u);

  ScriptValue moved;
  heap.Move(keep, moved);
  EXPECT_TRUE(keep.IsEmpty());
  EXPECT_EQ(heap.GetIntegerCell(moved)->value, kLarge + 1);
  // A move onto another reference on the same cell leaves one reference.
  ScriptValue same;
  heap.AddRef(moved, same);
  heap.Move(same, moved);
  EXPECT_TRUE(same.IsEmpty());
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kInteger), 1u);
  heap.Release(moved);

  EXPECT_TRUE(SameValueHandle(ScriptValue::Undefined(), ScriptValue::Make(ScriptTag::kUndefined, 5)));
  EXPECT_FALSE(SameValueHandle(ScriptValue::Make(ScriptTag::kNumber, 1), ScriptValue::Make(ScriptTag::kNumber, 2)));
  EXPECT_TRUE(ScriptValue{0x1234567F}.IsEmpty());
}

// Integers of 28 bits and the whole numbers arithmetic gives live in their
// handles; the rest, and -0, in cells. Either way the language sees the
// same integer or number.
TEST(ScriptHeap, SmallIntegersAndWholeNumbersNeedNoCell) {
  ScriptHeap heap;
  struct Case {
    bool integer;
    double value;
    ScriptTag tag;
    ScriptTag kind;
  };
  constexpr double kMax = ScriptValue::kMaxInteger;
  constexpr double kMin = ScriptValue::kMinInteger;
  const Case cases[] = {
      {true, 7, ScriptTag::kSmallInteger, ScriptTag::kInteger},
      {true, kMax, ScriptTag::kSmallInteger, ScriptTag::kInteger},
      {true, kMin, ScriptTag::kSmallInteger, ScriptTag::kInteger},
      {true, kMax + 1, ScriptTag::kInteger, ScriptTag::kInteger},
      {true, kMin - 1, ScriptTag::kInteger, ScriptTag::kInteger},
      {false, -12, ScriptTag::kWholeNumber, ScriptTag::kNumber},
      {false, 0, ScriptTag::kWholeNumber, ScriptTag::kNumber},
      {false, kMax, ScriptTag::kWholeNumber, ScriptTag::kNumber},
      {false, kMax + 1, ScriptTag::kNumber, ScriptTag::kNumber},
      {false, kMin - 1, ScriptTag::kNumber, ScriptTag::kNumber},
      {false, -0.0, ScriptTag::kNumber, ScriptTag::kNumber},
      {false, 2.5, ScriptTag::kNumber, ScriptTag::kNumber},
  };
  for (const Case& c : cases) {
    ScriptValue value;
    ASSERT_FALSE(IsError(c.integer ? heap.NewInteger(static_cast<std::int32_t>(c.value), value)
                                   : heap.NewNumeric(c.value, value)));
    EXPECT_EQ(value.Tag(), c.tag) << c.value;
    EXPECT_EQ(value.Kind(), c.kind) << c.value;
    EXPECT_EQ(value.HasCell(), c.tag == ScriptTag::kInteger || c.tag == ScriptTag::kNumber) << c.value;
    double number = 1;
    ASSERT_TRUE(heap.NumericValue(value, number));
    EXPECT_EQ(number, c.value);
    EXPECT_EQ(std::signbit(number), std::signbit(c.value));
    heap.Release(value);
  }
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kInteger) + heap.GetLiveCount(ScriptTag::kNumber), 0u);
}

TEST(ScriptHeap, TellsAnObjectOnceWhenTheLastCellLetsGo) {
  ScriptHeap heap;
  RecordingObject object;
  ScriptValue first;
  ScriptValue second;
  ASSERT_FALSE(IsError(heap.NewObject(&object, first)));
  ASSERT_FALSE(IsError(heap.NewObject(&object, second)));
  EXPECT_EQ(object.referenced, 2);
  EXPECT_EQ(object.GetValueCellCount(), 2u);
  ScriptValue shared;
  heap.AddRef(first, shared);  // a reference more, no new cell
  EXPECT_EQ(object.referenced, 2);
  heap.Release(first);
  heap.Release(shared);
  EXPECT_EQ(object.unreferenced, 0);
  heap.Release(second);
  EXPECT_EQ(object.unreferenced, 1);
  EXPECT_EQ(object.GetValueCellCount(), 0u);
}

// The object is told after its cell is free, so it may make and free values
// in its notification and find the heap whole.
TEST(ScriptHeap, AnObjectMayUseTheHeapWhenLetGo) {
  ScriptHeap heap;
  RecordingObject object;
  ScriptValue keep;
  ASSERT_FALSE(IsError(heap.NewString(u"kept", keep)));
  ScriptValue held;
  ASSERT_FALSE(IsError(heap.NewObject(&object, held)));
  const std::uint32_t freedCell = held.Index();
  std::uint32_t reusedCell = 0xFFFFFFFF;
  object.onUnreferenced = [&](ScriptHeap& h) {
    ScriptValue made;
    ASSERT_FALSE(IsError(h.NewObject(nullptr, made)));
    reusedCell = made.Index();
    ScriptValue text;
    ASSERT_FALSE(IsError(h.NewString(u"made while going", text)));
    EXPECT_EQ(h.GetStringCell(keep)->text.View(), u"kept");
    h.Release(text);
    h.Release(made);
    // The pools are not emptied under the release that is telling us.
    EXPECT_EQ(h.GetPoolCount(ScriptTag::kObject), 1u);
  };
  heap.Release(held);
  EXPECT_EQ(object.unreferenced, 1);
  EXPECT_EQ(reusedCell, freedCell);
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kObject), 0u);  // emptied once the release is done
  heap.Release(keep);
}

TEST(ScriptHeap, AChainOfDynamicObjectsGoesWithItsLastValue) {
  ScriptHeap heap;
  ScriptValue outer;
  ScriptValue inner;
  ASSERT_FALSE(IsError(heap.NewDynamicObject(outer)));
  ASSERT_FALSE(IsError(heap.NewDynamicObject(inner)));
  auto* outerObject = static_cast<DynamicScriptObject*>(heap.GetReference(outer)->object);
  ScriptName name;
  ASSERT_TRUE(name.SetText(u"child"));
  MemberRef member{outerObject, MemberRef::kNoIndex, 0, 0};
  ASSERT_FALSE(IsError(outerObject->ResolveMember(name, member, true)));
  ASSERT_FALSE(IsError(outerObject->SetValue(member, heap, inner)));
  heap.Release(inner);
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kObject), 2u);  // outer's value and its member
  heap.Release(outer);  // both objects go; the sanitizer checks nothing is touched after
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kObject), 0u);
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kObject), 0u);
}

// The last hold on the next link of a chain: it lets go of it when no
// value holds it any more, as a dying dynamic object lets go of its
// members, with less memory for a long chain.
class Link : public ScriptObject {
 public:
  explicit Link(ScriptValue next) : m_next(next) {}
  void Notify(ScriptNotification event, ScriptHeap& heap) override {
    if (event == ScriptNotification::kUnreferenced) {
      heap.Release(m_next);
      delete this;
    }
  }

 private:
  ScriptValue m_next;
};

// Freeing the head of a chain frees every link one after the other, not
// one inside the other, so a long chain does not exhaust the stack.
TEST(ScriptHeap, AMillionLinkChainGoesInBoundedStack) {
  ScriptHeap heap;
  heap.SetMemoryBudget(0);
  ScriptValue head;
  for (int i = 0; i < 1000000; ++i) {
    ScriptValue link;
    ASSERT_FALSE(IsError(heap.NewObject(new Link(head), link)));
    head = link;
  }
  heap.Release(head);
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kObject), 0u);
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kObject), 0u);
}

// An object that goes while it waits to be told it is let go (its owner
// deletes it when a dying object lets go of it) is not told afterwards.
TEST(ScriptHeap, AnObjectDeletedWhileItWaitsIsNotTold) {
  ScriptHeap heap;
  auto* owned = new RecordingObject();
  ScriptValue ownedValue;
  ASSERT_FALSE(IsError(heap.NewObject(owned, ownedValue)));
  RecordingObject owner;
  ScriptValue ownerValue;
  ASSERT_FALSE(IsError(heap.NewObject(&owner, ownerValue)));
  owner.onUnreferenced = [&](ScriptHeap& h) {
    h.Release(ownedValue);  // owned now waits to be told
    delete owned;
  };
  heap.Release(ownerValue);
  EXPECT_EQ(owner.unreferenced, 1);
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kObject), 0u);
}

TEST(ScriptHeap, ADyingObjectLeavesItsValues) {
  ScriptHeap heap;
  ScriptValue value;
  {
    RecordingObject object;
    ASSERT_FALSE(IsError(heap.NewObject(&object, value)));
  }
  ASSERT_NE(heap.GetReference(value), nullptr);
  EXPECT_EQ(heap.GetReference(value)->object, nullptr);
  StringSlice text;
  ASSERT_FALSE(IsError(heap.ToText(value, text)));
  EXPECT_EQ(text.View(), u"null");

  RecordingObject old;
  RecordingObject replacement;
  ScriptValue a;
  ScriptValue b;
  ASSERT_FALSE(IsError(heap.NewObject(&old, a)));
  ASSERT_FALSE(IsError(heap.NewObject(&old, b)));
  heap.ReplaceObject(&old, &replacement);
  EXPECT_EQ(heap.GetReference(b)->object, &replacement);
  EXPECT_EQ(replacement.GetValueCellCount(), 2u);
  EXPECT_EQ(replacement.referenced, 1);
  EXPECT_EQ(old.GetValueCellCount(), 0u);
  heap.Release(a);
  heap.Release(b);
  EXPECT_EQ(replacement.unreferenced, 1);
  EXPECT_EQ(old.unreferenced, 0);
  heap.Release(value);
}

TEST(ScriptHeap, LetsGoOfHeldObjectsWhenItGoes) {
  RecordingObject object;
  {
    ScriptHeap heap;
    ScriptValue a;
    ScriptValue b;
    ASSERT_FALSE(IsError(heap.NewObject(&object, a)));
    ASSERT_FALSE(IsError(heap.NewObject(&object, b)));
    ScriptValue dynamic;
    ASSERT_FALSE(IsError(heap.NewDynamicObject(dynamic)));  // deleted with the heap
  }
  EXPECT_EQ(object.unreferenced, 1);
  EXPECT_EQ(object.GetValueCellCount(), 0u);
}

TEST(ScriptHeap, NewValueRefusesTagsWithoutCells) {
  ScriptHeap heap;
  ScriptValue value = ScriptValue::Undefined();
  EXPECT_EQ(heap.NewValue(ScriptTag::kUndefined, value), ScriptErrorCode::kBadHeapState);
  EXPECT_TRUE(value.IsEmpty());
  ASSERT_FALSE(IsError(heap.NewValue(ScriptTag::kObject, value)));
  const MemberRef* reference = heap.GetReference(value);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->object, nullptr);
  EXPECT_EQ(reference->index, -1);
  heap.Release(value);
}

}  // namespace
}  // namespace nubrio

namespace nubrio {
namespace {

// What values hold is counted (cells, their strings' characters, objects
// and members), given back when they go, and past the budget no text,
// cell or member is made.
TEST(ScriptHeapBudget, CountsWhatValuesHoldAndRefusesPastIt) {
  ScriptHeap heap;
  heap.SetMemoryBudget(16384);
  const std::uint64_t idle = heap.GetHeldBytes();
  ScriptValue text;
  ASSERT_FALSE(IsError(heap.NewString(std::u16string(1000, u'a'), text)));
  const std::uint64_t withText = heap.GetHeldBytes();
  EXPECT_GE(withText, idle + 2000);
  EXPECT_FALSE(IsError(heap.AppendText(text, StringSlice(std::u16string(3000, u'b')))));
  EXPECT_GE(heap.GetHeldBytes(), withText + 6000);
  // The next append would pass the budget: it is refused and builds nothing.
  EXPECT_EQ(heap.AppendText(text, StringSlice(std::u16string(5000, u'c'))), ScriptErrorCode::kNoMemory);
  EXPECT_EQ(heap.GetStringCell(text)->text.Length(), 4000u);

  ScriptValue object;
  ASSERT_FALSE(IsError(heap.NewDynamicObject(object)));
  auto* dynamic = static_cast<DynamicScriptObject*>(heap.GetReference(object)->object);
  EXPECT_TRUE(dynamic->AddMember(std::u16string_view(u"small")));
  EXPECT_FALSE(dynamic->AddMember(std::u16string(4000, u'n')));
  EXPECT_EQ(dynamic->GetMemberCount(), 1u);

  // Cells are refused too once the budget is spent.
  std::vector<ScriptValue> numbers;
  ScriptErrorCode error = ScriptErrorCode::kNone;
  while (!IsError(error) && numbers.size() < 10000) {
    numbers.emplace_back();
    error = heap.NewNumber(1, numbers.back());
  }
  EXPECT_EQ(error, ScriptErrorCode::kNoMemory);
  for (ScriptValue& number : numbers) {
    heap.Release(number);
  }
  heap.Release(object);
  heap.Release(text);
  EXPECT_EQ(heap.GetHeldBytes(), idle);
}

// The budget counts what the allocator hands out for what values hold:
// whole pages and tables of a member list, its index and its names'
// buffers, and a compiled program's pages. Measured where the allocator
// tells what it gave out (not under a sanitizer's own allocator).
TEST(ScriptHeapBudget, CountsWhatTheAllocatorGivesOut) {
  const struct {
    const char* shape;
    std::function<void(ScriptHeap&, std::vector<ScriptValue>&, std::vector<ScriptProgramRef>&)> make;
  } cases[] = {
      {"objects of two members",
       [](ScriptHeap& heap, std::vector<ScriptValue>& values, std::vector<ScriptProgramRef>&) {
         for (int i = 0; i < 20000; ++i) {
           values.emplace_back();
           ASSERT_FALSE(IsError(heap.NewDynamicObject(values.back())));
           auto* object = static_cast<DynamicScriptObject*>(heap.GetReference(values.back())->object);
           ASSERT_TRUE(object->AddMember(std::u16string_view(u"x")));
           ASSERT_TRUE(object->AddMember(std::u16string_view(u"next")));
         }
       }},
      {"an object of many members",
       [](ScriptHeap& heap, std::vector<ScriptValue>& values, std::vector<ScriptProgramRef>&) {
         values.emplace_back();
         ASSERT_FALSE(IsError(heap.NewDynamicObject(values.back())));
         auto* object = static_cast<DynamicScriptObject*>(heap.GetReference(values.back())->object);
         for (int i = 0; i < 100000; ++i) {
           const std::string name = "m" + std::to_string(i);
           ASSERT_TRUE(object->AddMember(std::u16string(name.begin(), name.end())));
         }
       }},
      {"small programs",
       [](ScriptHeap& heap, std::vector<ScriptValue>&, std::vector<ScriptProgramRef>& programs) {
         ScriptCompiler engine;
         for (int i = 0; i < 2000; ++i) {
           programs.emplace_back(ScriptProgram::Create());
           ScriptCompileError error;
           ASSERT_TRUE(engine.CompileText(StringSlice(u"function f() { return 1; }"), *programs.back().Get(), error));
           programs.back()->ChargeTo(heap.GetAccount());
         }
       }},
  };
  for (const auto& c : cases) {
    ScriptHeap heap;
    heap.SetMemoryBudget(0);
    std::vector<ScriptValue> values;
    std::vector<ScriptProgramRef> programs;
    values.reserve(30000);
    programs.reserve(3000);
    const std::uint64_t held = heap.GetHeldBytes();
    const std::size_t given = mallinfo2().uordblks;
    c.make(heap, values, programs);
    const double allocated = static_cast<double>(mallinfo2().uordblks - given);
    const double counted = static_cast<double>(heap.GetHeldBytes() - held);
    for (ScriptValue& value : values) {
      heap.Release(value);
    }
    if (allocated <= 0) {
      GTEST_SKIP() << "the allocator does not tell what it gave out";
    }
    EXPECT_GE(counted, 0.8 * allocated) << c.shape;
    EXPECT_LE(counted, 2 * allocated) << c.shape;
  }
}

}  // namespace
}  // namespace nubrio

namespace nubrio {
namespace {

// Objects that hold each other and nothing else: the heap's search for
// cycles frees them, and what hangs from them, and keeps whatever a value
// outside them still reaches.
class ScriptHeapCycles : public ::testing::Test {
 protected:
  ScriptValue NewObject() {
    ScriptValue value;
    EXPECT_FALSE(IsError(heap.NewDynamicObject(value)));
    return value;
  }
  void Set(ScriptValue object, std::u16string_view name, ScriptValue value) {
    auto* dynamic = static_cast<DynamicScriptObject*>(heap.GetReference(object)->object);
    ScriptName member;
    ASSERT_TRUE(member.SetText(name));
    MemberRef reference{dynamic, MemberRef::kNoIndex, 0, 0};
    ASSERT_FALSE(IsError(dynamic->ResolveMember(member, reference, true)));
    ASSERT_FALSE(IsError(dynamic->SetValue(reference, heap, value)));
  }
  // Two objects that hold each other, and a third that the first holds.
  ScriptValue NewPairWithTail() {
    ScriptValue a = NewObject();
    ScriptValue b = NewObject();
    ScriptValue tail = NewObject();
    Set(a, u"b", b);
    Set(b, u"a", a);
    Set(a, u"tail", tail);
    heap.Release(b);
    heap.Release(tail);
    return a;
  }

  ScriptHeap heap;
};

TEST_F(ScriptHeapCycles, FreesWhatOnlyHoldsItselfAndKeepsWhatIsHeld) {
  ScriptValue dropped = NewPairWithTail();
  ScriptValue kept = NewPairWithTail();
  ScriptValue self = NewObject();
  Set(self, u"self", self);  // one cell, held by its own member
  heap.Release(dropped);
  heap.Release(self);
  EXPECT_EQ(heap.CollectCycles(), 4u);
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kObject), 4u);  // kept's three cells and its own value
  EXPECT_EQ(heap.CollectCycles(), 0u);
  heap.Release(kept);
  EXPECT_EQ(heap.CollectCycles(), 3u);
  EXPECT_EQ(heap.GetLiveCount(ScriptTag::kObject), 0u);
  EXPECT_EQ(heap.GetPoolCount(ScriptTag::kObject), 0u);
}

// A budget spent on dropped cycles is found again when it runs out.
TEST_F(ScriptHeapCycles, ABudgetSpentOnDroppedCyclesIsFoundAgain) {
  heap.SetMemoryBudget(std::uint64_t{1} << 20);
  for (int i = 0; i < 10000; ++i) {
    ScriptValue a;
    ScriptValue b;
    ASSERT_FALSE(IsError(heap.NewDynamicObject(a))) << i;
    ASSERT_FALSE(IsError(heap.NewDynamicObject(b))) << i;
    Set(a, u"b", b);
    Set(b, u"a", a);
    heap.Release(a);
    heap.Release(b);
  }
  EXPECT_LE(heap.GetHeldBytes(), heap.GetMemoryBudget());
}

// What is kept and nothing frees fills the budget: the search that found
// nothing is not made again at every refusal, only once enough was made
// since or a page's global let go of its members.
TEST_F(ScriptHeapCycles, AFruitlessSearchIsNotRepeatedAtEveryRefusal) {
  heap.SetMemoryBudget(std::uint64_t{1} << 20);
  DynamicScriptObject global;
  ScriptValue globalValue;
  ASSERT_FALSE(IsError(heap.NewObject(&global, globalValue)));
  ScriptValue pair = NewPairWithTail();
  Set(globalValue, u"pair", pair);
  heap.Release(pair);
  std::vector<ScriptValue> kept;
  ScriptErrorCode error = ScriptErrorCode::kNone;
  while (!IsError(error)) {  // the refusal that ends this searched, and found nothing
    kept.emplace_back();
    error = heap.NewDynamicObject(kept.back());
  }
  Set(globalValue, u"pair", ScriptValue::Undefined());  // the pair now holds only itself
  EXPECT_EQ(heap.NewDynamicObject(kept.back()), ScriptErrorCode::kNoMemory);
  global.ReleaseMembers();
  EXPECT_FALSE(IsError(heap.NewDynamicObject(kept.back())));
  for (ScriptValue& value : kept) {
    heap.Release(value);
  }
  heap.Release(globalValue);
}

}  // namespace
}  // namespace nubrio
