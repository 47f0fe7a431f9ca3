#pragma once

// A heap with helpers that make values and call methods the way the
// executor does: arguments pushed on a value stack, the first deepest.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/objects/ScriptObject.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio::test {

class ScriptFixture : public ::testing::Test {
 protected:
  ~ScriptFixture() override {
    for (ScriptValue& value : m_made) {
      heap.Release(value);
    }
  }

  // Values released when the test ends.
  ScriptValue Number(double x) { return Keep(heap.NewNumber(x, m_next)); }
  ScriptValue Integer(std::int32_t i) { return Keep(heap.NewInteger(i, m_next)); }
  ScriptValue Boolean(bool b) { return Keep(heap.NewBoolean(b, m_next)); }
  ScriptValue String(std::u16string_view text) { return Keep(heap.NewString(text, m_next)); }
  ScriptValue Object(ScriptObject* object) { return Keep(heap.NewObject(object, m_next)); }
  ScriptValue Keep(ScriptValue value) {
    m_made.push_back(value);
    return value;
  }

  // Calls reference's method with the arguments; the result is kept.
  ScriptErrorCode Call(const MemberRef& reference, std::initializer_list<ScriptValue> arguments,
                       ScriptValue& result) {
    ScriptValueStack stack(heap);
    for (ScriptValue argument : arguments) {
      ScriptValue copy;
      heap.AddRef(argument, copy);
      EXPECT_TRUE(stack.Push(copy));
    }
    result = ScriptValue::Empty();
    const ScriptErrorCode error =
        reference.object->CallMethod(reference, static_cast<std::uint32_t>(arguments.size()), stack, result);
    EXPECT_EQ(stack.Count(), arguments.size()) << "a method must not pop its arguments";
    Keep(result);
    return error;
  }

  // The result as text ("NaN", "true", ...), or "error N".
  std::u16string CallText(const MemberRef& reference, std::initializer_list<ScriptValue> arguments) {
    ScriptValue result;
    const ScriptErrorCode error = Call(reference, arguments, result);
    if (IsError(error)) {
      const std::string digits = std::to_string(static_cast<unsigned>(error));
      return u"error " + std::u16string(digits.begin(), digits.end());
    }
    return Text(result);
  }

  std::u16string Text(ScriptValue value) {
    StringSlice text;
    EXPECT_FALSE(IsError(heap.ToText(value, text)));
    return std::u16string(text.View());
  }

  ScriptHeap heap;

 private:
  ScriptValue Keep(ScriptErrorCode error) {
    EXPECT_FALSE(IsError(error));
    return Keep(m_next);
  }
  ScriptValue m_next;
  std::vector<ScriptValue> m_made;
};

}  // namespace nubrio::test
