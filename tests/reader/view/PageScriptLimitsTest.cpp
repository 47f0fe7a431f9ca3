// A page's scripts cannot take the reader's memory or its time: a run that
// grows past the memory budget stops with error 1, a page cannot keep more
// than its share of timers, and afterwards the reader goes on turning pages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "script/host/ScriptTimers.h"
#include "script/values/ScriptHeap.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

std::string Paragraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "<p>Some words of a paragraph that take a line or two of the page.</p>";
  }
  return text;
}

// The page's first line is a link whose tap runs the script.
std::string PageWithScript(const std::string& script) {
  return "<html><body><a href=\"#top\" onclick=\"" + script + "\">run the script</a><br>" + Paragraphs(60) +
         "</body></html>";
}

// What a global of the page's scripts holds: the length of a text, or the
// integer; -1 when it holds neither.
double Global(ReaderView& view, std::u16string_view name) {
  const std::int32_t member = view.Scripts().FindMember(name);
  ScriptHeap& heap = *view.GetScriptHeap();
  const ScriptValue value =
      member >= 0 ? view.Scripts().GetMemberValue(static_cast<std::uint32_t>(member)) : ScriptValue();
  if (const StringCell* text = heap.GetStringCell(value)) {
    return text->text.Length();
  }
  double number = 0;
  return heap.NumericValue(value, number) ? number : -1;
}

TEST(PageScriptLimits, TheReaderGoesOnAfterAScriptMeetsItsLimits) {
  // A doubled text stops once the next doubling would not fit: it holds
  // between an eighth and a half of the budget.
  constexpr double kFilling = -1;
  const struct {
    const char* name;
    std::string script;  // on the link
    std::string events;  // after the tap
    const char16_t* global;
    double value;  // what the global holds once the script has stopped
  } cases[] = {
      {"doubling", "var s = 'x'; while (1) { s = s + s; }", "", u"s", kFilling},
      {"eval", "var s = 'x'; while (1) { s = eval('s + s'); }", "", u"s", kFilling},
      {"timer", "var s = 'x'; setInterval('s = s + s;', 0);", "wait 1000\n", u"s", kFilling},
      // The timer beyond the page's share stops the loop with error 14.
      {"many timers", "var i = 0; while (i != 100000) { setTimeout('n = i', 0); i++; }", "wait 100\n", u"n",
       ScriptTimers::kMaxEntries},
      {"events verb", "", "script var s = 'x'; while (1) { s = s + s; }\n", u"s", kFilling},
  };
  for (const auto& c : cases) {
    test::ReaderRun run;
    const auto page = run.Root() / "books" / "page.html";
    std::filesystem::create_directories(page.parent_path());
    test::WriteFileText(page, PageWithScript(c.script));
    double held = -2;
    std::uint64_t heldBytes = 0;
    ASSERT_EQ(run.Run({page.string()}, "print state\ntap 30 10\n" + c.events + "print state\nkey PgDn\nprint state\n",
                      [&](Application& application) {
                        ReaderView& view = *application.GetDocumentWindow()->GetView();
                        held = Global(view, c.global);
                        heldBytes = view.GetScriptHeap()->GetHeldBytes();
                      }),
              RunResult::kLoopEnded)
        << c.name;
    if (c.value == kFilling) {
      const double bytes = held * sizeof(char16_t);
      EXPECT_LE(bytes * 2, ScriptHeap::kDefaultMemoryBudget) << c.name << " " << held;
      EXPECT_GT(bytes * 8, ScriptHeap::kDefaultMemoryBudget) << c.name << " " << held;
    } else {
      EXPECT_EQ(held, c.value) << c.name;
    }
    EXPECT_LE(heldBytes, ScriptHeap::kDefaultMemoryBudget) << c.name;
    const std::vector<std::string> states = run.TakeStates();
    ASSERT_EQ(states.size(), 3u) << c.name;
    EXPECT_NE(states[1].find(" page=1 "), std::string::npos) << c.name << "\n" << states[1];
    EXPECT_NE(states[2].find(" page=2 "), std::string::npos) << c.name << "\n" << states[2];
  }
}

}  // namespace
}  // namespace nubrio
