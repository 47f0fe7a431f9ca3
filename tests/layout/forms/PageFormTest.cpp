/*
 * Lays out small HTML pages with forms and drives the controls that layout creates, by key events,
 * clicks and direct calls. Fixture hooks a PageFormSet into the flow builder, so a layout fills
 * the set, and RecordingOwner stands at the other end. A click on the submit button runs its
 * script through the owner, which submits the form and resets it; the form hands its address back
 * to the owner, where the tests compare it as whole text. Other tests check that values outlive
 * their controls over relayouts, page turns and a saved state, and how fields are escaped,
 * ordered, measured and limited.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "core/stream/ByteStream.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "layout/forms/CheckBoxControl.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageFormSet.h"
#include "layout/forms/TextInputControl.h"
#include "layout/markup/ClickArea.h"
#include "tests/layout/support/PagedText.h"

namespace nubrio::test {
namespace {

// The action brings a query of its own, and the submit button has no name, so tests reach it as
// the control named by an empty string.
constexpr const char* kFormPage =
    "<html><body><form name=f action=\"https://example.org/act?x=1\" vrp:persistent=yes><input name=a><br>"
    "<input name=d><br><input type=checkbox name=c value=on><br><input type=submit><br><select name=s>"
    "<option>one<option value=2 selected>two</select></form></body></html>";

// Runs the one script the buttons carry and writes down navigations.
class RecordingOwner final : public FormOwner {
 public:
  // Returns true whatever the script was and leaves the result untouched; only the submit script
  // of a control inside a form does anything.
  bool RunFormScript(ScriptObject* thisObject, const StringSlice& script, const Point* /*point*/,
                     StringSlice* /*result*/) override {
    auto* control = dynamic_cast<FormControl*>(thisObject);
    if (control != nullptr && control->GetForm() != nullptr && script.View() == u"form.submit()") {
      PageForm* form = control->GetForm();
      // The reset depends on a successful submit, so a form that could not be sent keeps what was
      // typed.
      if (form->Submit()) {
        form->Reset();
      }
    }
    return true;
  }
  bool NavigateTo(const StringSlice& url) override {
    navigations.emplace_back(url.View());
    return true;
  }
  void ShowFormMessage(std::uint32_t title, std::uint32_t text) override {
    // Packs both numbers into one, the title in front: title 12 and text 34 give 120034. This
    // stays unambiguous while text numbers are below 10000.
    messages.push_back(title * 10000 + text);
  }

  std::vector<std::u16string> navigations;
  std::vector<std::uint32_t> messages;
};

// Controls are looked up by name at each call and not kept, because each layout replaces them.
struct Fixture {
  explicit Fixture(const char* html = kFormPage) : text(html, ReaderKind::kMarkup) {
    set.SetOwner(&owner);
    set.SetListener(&text.GetSurface().Surface());
    text.GetPaginator().GetFlowBuilder().SetFormHook(&set);
    LayOut();
  }
  // The set is the last member and is destroyed first, so the flow builder inside the text has to
  // drop its pointer before that.
  ~Fixture() { text.GetPaginator().GetFlowBuilder().SetFormHook(nullptr); }

  void LayOut() {
    Paginator& paginator = text.GetPaginator();
    // Without this the page already laid out could be used again; the tests call LayOut a second
    // time to get new controls.
    paginator.Invalidate(3);
    ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  }
  // Reaches the first form only, and needs a page that has one.
  PageForm& Form() { return *set.GetForms().at(0); }
  // Null means that no field has this name or that the field holds no control. The id of -1 leaves
  // the search to the name.
  FormControl* Control(std::u16string_view name) {
    FormField* field = Form().FindField(-1, name);
    return field != nullptr ? field->control : nullptr;
  }
  void Type(std::u16string_view name, std::u16string_view characters) {
    auto* input = dynamic_cast<TextInputControl*>(Control(name));
    ASSERT_NE(input, nullptr);
    for (char16_t c : characters) {
      KeyEvent key;
      key.code = TextInputControl::kCharacter;
      key.character = c;
      EXPECT_TRUE(input->HandleKey(key));
    }
  }
  std::u16string Value(std::u16string_view name) {
    std::u16string value;
    FormControl* control = Control(name);
    return control != nullptr && control->GetValueText(value) ? value : u"?";
  }

  PagedText text;
  RecordingOwner owner;
  PageFormSet set;
};

TEST(PageForm, SubmitNavigatesWithTheQueryAndResets) {
  Fixture f;
  ASSERT_EQ(f.set.GetForms().size(), 1u);
  EXPECT_EQ(f.Form().GetName(), u"f");
  // The second option is selected and has the value 2, hence N1;2.
  EXPECT_EQ(f.Value(u"s"), u"N1;2");
  f.Type(u"a", u"b c");
  // Sent as its single Latin-1 byte, %E9, and not as the two bytes of UTF-8.
  f.Type(u"d", u"\u00E9");
  ASSERT_NE(f.Control(u"c"), nullptr);
  EXPECT_TRUE(f.Control(u"c")->SetValueText(u"checked"));
  // The click runs the button's script in RecordingOwner, which resets the form after the submit.
  // That is why a is empty and c unchecked below, though both were sent.
  f.Control(u"")->RaiseEvent(ControlEvent::kClick);
  EXPECT_EQ(f.owner.navigations,
            (std::vector<std::u16string>{u"https://example.org/act?x=1&a=b%20c&d=%E9&c=on&s=2"}));
  EXPECT_EQ(f.Value(u"a"), u"");
  EXPECT_EQ(f.Value(u"c"), u"unchecked");
}

// Key records as the main window makes them reach a field in its own
// column of the key tables: characters (Space and digits among them) are
// typed, Back, Escape and the arrows edit, and the keys that move the focus
// or turn the page go on. Enter in a form with a SUBMIT button sends it.
TEST(PageForm, AFieldReadsTheKeyTablesInItsOwnColumn) {
  // Makes a key that names an entry of the key tables: the flag says so and the code is the
  // table's number. The helper after it makes keys with a plain code and no flag.
  const auto table = [](KeyTable which, char16_t character = 0) {
    KeyEvent key;
    key.flags = KeyEvent::kActionTable;
    key.code = static_cast<std::uint32_t>(which);
    key.character = character;
    return key;
  };
  const auto code = [](std::uint32_t value) {
    KeyEvent key;
    key.code = value;
    return key;
  };
  const struct {
    const char* name;
    KeyEvent key;
    bool consumed;
    // The text after the key, starting from "ab" with the caret at its end. Left is consumed
    // though it changes nothing; Up is not consumed.
    std::u16string text;
  } cases[] = {
      {"space", table(KeyTable::kSpace, u' '), true, u"ab "},
      {"digit", table(KeyTable::kDigit1, u'1'), true, u"ab1"},
      {"back", table(KeyTable::kBack), true, u"a"},
      {"left", table(KeyTable::kLeft), true, u"ab"},
      {"escape", table(KeyTable::kEscape), true, u""},
      {"up", table(KeyTable::kUp), false, u"ab"},
      {"tab", code(0x40B), false, u"ab"},
      {"page down", code(11), false, u"ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page for each case, so that no key meets the edits of the one before.
    Fixture f("<html><body><form name=f action=go><input name=a value=ab></form></body></html>");
    auto* input = dynamic_cast<TextInputControl*>(f.Control(u"a"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->HandleKey(c.key), c.consumed);
    EXPECT_EQ(f.Value(u"a"), c.text);
    // Without a SUBMIT button Enter is left to the page.
    EXPECT_FALSE(input->HandleKey(table(KeyTable::kReturn)));
  }
  Fixture f;
  f.Type(u"a", u"x");
  auto* input = dynamic_cast<TextInputControl*>(f.Control(u"a"));
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->HandleKey(table(KeyTable::kReturn)));
  // The empty field d is still sent, as "d=", while the clear check box is left out.
  EXPECT_EQ(f.owner.navigations, std::vector<std::u16string>{u"https://example.org/act?x=1&a=x&d=&s=2"});
}

TEST(PageForm, RelayoutKeepsTypedValues) {
  Fixture f;
  f.Type(u"a", u"b c");
  // The markup gives this field no value, so the text in the new control can only be what was
  // typed before.
  f.LayOut();
  EXPECT_EQ(f.Value(u"a"), u"b c");
}

TEST(PageForm, StoredFormWithoutLogFailsAndBlockedSubmitKeepsValues) {
  Fixture f(
      "<html><body><form name=g action=\"http://example.org/log\" onsubmit=\"false\"><input name=a value=\"b c\">"
      "</form></body></html>");
  // No log database: the send fails and nothing is reset.
  f.Type(u"a", u"!");
  EXPECT_FALSE(f.Form().Send());
  // The "!" was typed behind the markup's "b c"; both are still there after the failed send.
  EXPECT_EQ(f.Value(u"a"), u"b c!");
  EXPECT_TRUE(f.owner.navigations.empty());
}

// A form longer than a page: fields a, b (checked box), c (unchecked box),
// s (a list) and t0..t39, then the submit button on a later page.
std::string LongFormPage() {
  std::string html =
      "<html><body><form name=f action=\"go\"><input name=a value=x><br>"
      "<input type=checkbox name=b value=yes checked><br><input type=checkbox name=c value=on><br>"
      "<select name=s><option>one<option value=2 selected>two</select><br>";
  for (int i = 0; i < 40; ++i) {
    // Each value is the field's own number, so a lost or misplaced field shows in the address, as
    // in t7=7.
    html += "<input name=t" + std::to_string(i) + " value=" + std::to_string(i) + "><br>";
  }
  return html + "<input type=submit></form></body></html>";
}

// The controls of the pages turned away from are gone; what the fields
// held is still sent with the rest from the last page.
TEST(PageForm, AFormOverSeveralPagesIsSentWholeFromItsLastPage) {
  // Declared before the fixture, so the characters behind c_str outlive it.
  const std::string html = LongFormPage();
  Fixture f(html.c_str());
  f.Type(u"a", u"!");
  Paginator& paginator = f.text.GetPaginator();
  int turns = 0;
  // The limit ends the loop if the button never appears; the check for the button below then
  // fails.
  while (f.Control(u"") == nullptr && turns < 20) {
    ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), static_cast<std::int32_t>(MoveCode::kTurn)));
    // Needed only as an out argument: the layout that follows is asked for whether or not the page
    // was kept.
    bool currentKept = false;
    (void)paginator.DiscardPagesExcept(paginator.GetPageStartPosition(), currentKept);
    ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
    ++turns;
  }
  ASSERT_GT(turns, 0);
  ASSERT_EQ(dynamic_cast<TextInputControl*>(f.Control(u"a")), nullptr) << "the first page's controls are still there";
  ASSERT_NE(f.Control(u""), nullptr);
  f.Control(u"")->RaiseEvent(ControlEvent::kClick);
  // The action "go" has no query, so the first field follows a question mark. The typed "!" comes
  // from the first page, and the clear check box c is absent.
  std::u16string expected = u"go?a=x!&b=yes&s=2";
  for (int i = 0; i < 40; ++i) {
    const std::string part = "&t" + std::to_string(i) + "=" + std::to_string(i);
    expected += std::u16string(part.begin(), part.end());
  }
  EXPECT_EQ(f.owner.navigations, std::vector<std::u16string>{expected});
}

// Every way to a page shows its controls once it is painted, whether the
// page was laid out before it was shown (a turn) or after (a far move, a
// place restored).
TEST(PageForm, TheControlsOfAShownPageShowHoweverThePageWasReached) {
  const std::string html = LongFormPage();
  struct Case {
    const char* way;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    bool (*reach)(Paginator&);
  };
  const Case cases[] = {
      {"turns", [](Paginator& p) {
         return p.Move(p.GetPageStartPosition(), static_cast<std::int32_t>(MoveCode::kTurn)) &&
                p.Move(p.GetPageStartPosition(), static_cast<std::int32_t>(MoveCode::kTurn));
       }},
      {"page number", [](Paginator& p) { return p.GoToPage(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    Fixture f(html.c_str());
    Paginator& paginator = f.text.GetPaginator();
    paginator.ShowCurrentPage();
    ASSERT_TRUE(c.reach(paginator));
    bool currentKept = false;
    (void)paginator.DiscardPagesExcept(paginator.GetPageStartPosition(), currentKept);
    (void)paginator.PaintCurrentPage();
    PageSlot* slot = paginator.GetCurrentSlot();
    ASSERT_NE(slot, nullptr);
    int shown = 0;
    int hidden = 0;
    for (std::uint32_t i = 0; i < slot->areas.Count(); ++i) {
      ClickArea& area = slot->areas.At(i);
      // Areas without an object and objects that are no form control, such as links, are passed
      // over.
      if (auto* control = area.object ? dynamic_cast<FormControl*>(area.object->GetElement()) : nullptr) {
        ++(control->IsShown() ? shown : hidden);
      }
    }
    // Without this a page with no controls at all would pass the check for hidden ones.
    EXPECT_GT(shown, 0);
    EXPECT_EQ(hidden, 0);
  }
}

// What Python's URL quoting makes of the Latin-1 bytes 1 to 255; empty
// when there is no python3.
std::string PythonQuotedLatin1() {
  // The safe list names the punctuation that must stay as it is; letters and digits stay anyway. A
  // space becomes %20 and an ampersand %26. Errors go to the null device, so a missing interpreter
  // prints nothing.
  FILE* pipe = popen(
      "python3 -c \"import urllib.parse,sys; sys.stdout.write(urllib.parse.quote(bytes(range(1,256)), "
      "safe=\\\"!'()*-._~\\\"))\" 2>/dev/null",
      "r");
  if (pipe == nullptr) {
    return {};
  }
  std::string out;
  char buffer[256];
  for (std::size_t n = 0; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, n);
  }
  // The exit status is nonzero when the shell finds no python3 or the command fails. Output read
  // up to then is dropped, and the caller skips its test on the empty string.
  return pclose(pipe) == 0 ? out : std::string();
}

TEST(PageForm, SendEscapesAsPythonQuotesLatin1) {
  const std::string expected = PythonQuotedLatin1();
  if (expected.empty()) {
    GTEST_SKIP() << "python3 is not installed";
  }
  Fixture f("<html><body><form name=f action=\"go\"><input name=v></form></body></html>");
  std::u16string value;
  // Starts at 1 to match the range given to Python, and so takes in control characters and the
  // marks that have a meaning in a query.
  for (char16_t c = 1; c < 256; ++c) {
    value += c;
  }
  // Characters from 256 up go as they are.
  value += u"\u0152";
  ASSERT_TRUE(f.Control(u"v")->SetValueText(value));
  ASSERT_TRUE(f.Form().Send());
  ASSERT_EQ(f.owner.navigations.size(), 1u);
  // Quoted text is plain ASCII, so widening it character by character is exact.
  EXPECT_EQ(f.owner.navigations[0], u"go?v=" + std::u16string(expected.begin(), expected.end()) + u"\u0152");
}

TEST(PageFormSet, StateRoundTripsAndRefusesBadCounts) {
  // Outlives the first fixture, whose set is gone before the second one reads the stream.
  ByteStream saved;
  {
    Fixture f;
    f.Type(u"a", u"q r!");
    ASSERT_TRUE(f.set.SaveState(saved, false));
  }
  // Writing leaves the position at the end; reading has to start at the beginning.
  saved.SetPosition(0);
  Fixture g;
  // The fixture's own layout has already made a form, which has to go before the state is
  // restored.
  g.set.RemoveForms(0);
  ASSERT_TRUE(g.set.RestoreState(saved));
  // The restored state waits in the set until the next layout makes the form it belongs to.
  EXPECT_EQ(g.set.CountSavedStates(), 1u);
  g.LayOut();
  EXPECT_EQ(g.Value(u"a"), u"q r!");

  ByteStream bad;
  // A count with no data behind it. The refusal also has to leave no saved states, as the last
  // check shows.
  const std::uint32_t hugeCount = 0x40000000;
  (void)bad.WriteWordsBigEndian(&hugeCount, 1);
  bad.SetPosition(0);
  EXPECT_FALSE(g.set.RestoreState(bad));
  EXPECT_EQ(g.set.CountSavedStates(), 0u);
}

TEST(PageForm, TabIndexedControlsComeFirstInFocusOrder) {
  Fixture f("<html><body><a href=x>l</a><form name=f><input name=a><input name=b tabindex=2>"
            "<input name=c tabindex=1></form></body></html>");
  ObjectPagedArray<ClickArea>* areas = f.text.GetPaginator().Links().GetLinkAreas();
  ASSERT_NE(areas, nullptr);
  std::vector<FormControl*> order;
  for (std::uint32_t i = 0; i < areas->Count(); ++i) {
    // A cast of a null pointer stays null, so the link keeps its place in the list as a null
    // entry.
    InlineDrawable* element = areas->At(i).object ? areas->At(i).object->GetElement() : nullptr;
    order.push_back(dynamic_cast<FormControl*>(element));
  }
  // Tab indexes 1 and 2 come first, in rising order; the link and the field without an index
  // follow in page order.
  EXPECT_EQ(order, (std::vector<FormControl*>{f.Control(u"c"), f.Control(u"b"), nullptr, f.Control(u"a")}));
}

TEST(TextInput, LimitsAndSizes) {
  // MAXLENGTH n admits n characters; a SIZE of 0, like none, is twelve
  // characters wide.
  Fixture f("<html><body><form name=f><input name=a maxlength=2><input name=b size=0><input name=c>"
            "<input name=d size=3></form></body></html>");
  // Type expects each key to be consumed, so the third character is taken by the field though it
  // is not added.
  f.Type(u"a", u"xyz");
  EXPECT_EQ(f.Value(u"a"), u"xy");
  std::int32_t widths[3] = {0, 0, 0};
  const char16_t* names[3] = {u"b", u"c", u"d"};
  for (int i = 0; i < 3; ++i) {
    FormControl* control = f.Control(names[i]);
    ASSERT_NE(control, nullptr);
    Size size;
    std::int32_t baseline = 0;
    ASSERT_TRUE(control->MeasureControl(size, baseline)) << i;
    // Without these four units the width is proportional to the number of characters, which the
    // comparisons below depend on.
    widths[i] = size.width - 4;
  }
  EXPECT_EQ(widths[0], widths[1]);
  // Compared crosswise to avoid a division that rounds: at 6 units a character, 72 * 3 and 18 * 12
  // are both 216.
  EXPECT_EQ(widths[0] * 3, widths[2] * 12);
}

// Case matters: "Checked" is not "checked" and falls to the intermediate state, while an empty
// text counts as unchecked.
TEST(CheckBox, StateFromText) {
  const struct {
    std::u16string_view text;
    CheckState state;
  } cases[] = {{u"", CheckState::kUnchecked},
               {u"checked", CheckState::kChecked},
               {u"unchecked", CheckState::kUnchecked},
               {u"Checked", CheckState::kIntermediate},
               {u"intermediate", CheckState::kIntermediate}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckBoxControl::StateOfText(c.text), c.state);
  }
}

}  // namespace
}  // namespace nubrio::test
