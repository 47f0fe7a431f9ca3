// Form lists: list box and combo sizes, the text form a form keeps, the
// script members, the drop-down's placement and choices, and lists whose
// rows come from a query of the book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/ItemListControl.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageFormSet.h"
#include "layout/forms/SelectControl.h"
#include "script/names/ScriptName.h"
#include "tests/database/query/QueryBook.h"
#include "tests/gui/support/FakeTheme.h"
#include "tests/layout/support/PagedText.h"
#include "tests/script/support/ScriptFixture.h"

namespace nubrio::test {
namespace {

// Writes down the scripts the controls run; reads the book it is given.
class ListOwner final : public FormOwner {
 public:
  // Nothing is executed here: each call only appends the handler's text and reports success,
  // leaving the result untouched, so tests judge change notices by the size and contents of the
  // list.
  bool RunFormScript(ScriptObject* /*thisObject*/, const StringSlice& script, const Point* /*point*/,
                     StringSlice* /*result*/) override {
    scripts.emplace_back(script.View());
    return true;
  }
  bool NavigateTo(const StringSlice& /*url*/) override { return true; }
  void ShowFormMessage(std::uint32_t /*title*/, std::uint32_t /*text*/) override {}
  Document* GetFormDocument() override { return document; }
  const Theme* GetTheme() override { return theme; }

  // Kept in call order and not cleared by Open, so the counts a test expects add up over its whole
  // body.
  std::vector<std::u16string> scripts;
  // Borrowed, and overwritten by each Open with its second argument; a test that opens twice has
  // to pass its document again.
  Document* document = nullptr;
  // Borrowed and left alone by Open, so a test that wants a theme sets it beforehand.
  const Theme* theme = nullptr;
};

std::string Page(const std::string& body) {
  return "<html><body><form name=f>" + body + "</form></body></html>";
}

class SelectFixture : public ScriptFixture {
 protected:
  // The owner, the listener and the hook are in place before the page is laid out, because Select
  // afterwards looks for controls in the form set. On a second call the old text is destroyed
  // while the old set, which its flow builder still points to, exists; replacing the set first
  // would leave that hook dangling. A failed ASSERT returns from Open alone, and the calling test
  // runs on.
  void Open(const std::string& body, Document* document = nullptr) {
    owner.document = document;
    text = std::make_unique<PagedText>(Page(body), ReaderKind::kMarkup);
    set = std::make_unique<PageFormSet>();
    set->SetOwner(&owner);
    set->SetListener(&Surface());
    text->GetPaginator().GetFlowBuilder().SetFormHook(set.get());
    Paginator& paginator = text->GetPaginator();
    paginator.Invalidate(3);
    ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
    paginator.ShowCurrentPage();
    (void)paginator.PaintCurrentPage();
  }
  // Members are destroyed in reverse order of declaration, so the set goes before the text.
  // Clearing the hook first keeps the flow builder from pointing to a set that is gone. The text
  // is null when a test never called Open.
  void TearDown() override {
    if (text) {
      text->GetPaginator().GetFlowBuilder().SetFormHook(nullptr);
    }
  }
  DrawingSurface& Surface() { return text->GetSurface().Surface(); }
  // Searches the page's first form, the one Page wraps around the body. The name has to belong to
  // a select there, since the pointer is dereferenced right after the check and a failed EXPECT
  // does not stop the call.
  SelectControl& Select(std::u16string_view name) {
    FormField* field = set->GetForms().at(0)->FindField(-1, name);
    auto* select = field != nullptr ? dynamic_cast<SelectControl*>(field->control) : nullptr;
    EXPECT_NE(select, nullptr) << std::string(name.begin(), name.end());
    return *select;
  }
  // A refused GetValueText gives "?", which keeps it apart from the empty text that a list with
  // nothing chosen returns successfully.
  std::u16string Value(std::u16string_view name) {
    std::u16string value;
    return Select(name).GetValueText(value) ? value : u"?";
  }
  Size Measured(std::u16string_view name) {
    Size size;
    std::int32_t baseline = 0;
    EXPECT_TRUE(Select(name).MeasureControl(size, baseline));
    return size;
  }
  void Tap(const Point& point) {
    (void)Surface().OnPointerDown(point);
    (void)Surface().OnPointerUp(point);
  }
  // Four units in from the left and halfway down: a rectangle at (10, 20) of height 16 gives (14,
  // 28).
  static Point Inside(const Rect& rect) { return Point{rect.x + 4, rect.y + rect.height / 2}; }

  // A member as script reads it, or "error N".
  std::u16string Read(ScriptObject& control, std::u16string_view member) {
    MemberRef reference;
    reference.object = &control;
    ScriptName name;
    EXPECT_TRUE(name.SetText(member));
    ScriptErrorCode error = control.ResolveMember(name, reference, false);
    ScriptValue value;
    if (!IsError(error)) {
      // The read goes through the reference's object and not through control, so it follows the
      // reference wherever ResolveMember leaves it.
      error = reference.object->GetValue(reference, heap, value, kAnyTag);
    }
    // A member that does not resolve and one that resolves but cannot be read end in the same
    // form, so "error 7" does not tell which of the two steps failed.
    if (IsError(error)) {
      const std::string digits = std::to_string(static_cast<unsigned>(error));
      return u"error " + std::u16string(digits.begin(), digits.end());
    }
    return Text(Keep(value));
  }
  // Returns the error of whichever step fails first; when the name does not resolve, no value is
  // set.
  ScriptErrorCode Write(FormControl& control, std::u16string_view member, ScriptValue value) {
    MemberRef reference;
    reference.object = &control;
    ScriptName name;
    EXPECT_TRUE(name.SetText(member));
    const ScriptErrorCode error = control.ResolveMember(name, reference, false);
    return IsError(error) ? error : reference.object->SetValue(reference, heap, value);
  }

  // Declared first so that it is destroyed last, because the form set holds a pointer to it.
  ListOwner owner;
  std::unique_ptr<PagedText> text;
  std::unique_ptr<PageFormSet> set;
};

// SIZE absent or 1 makes a combo, and 2 or more a list box. No height is written as a fixed
// number: each is derived from another measured control, so the test does not depend on the font.
TEST_F(SelectFixture, SizeChoosesComboOrListBoxOfItsRows) {
  Open(
      "<select name=one size=1><option>a<option>b<option>c</select><br>"
      "<select name=none><option>a<option>b<option>c</select><br>"
      "<select name=two size=2><option>a<option>b<option>c</select><br>"
      "<select name=three size=3><option>a<option>b<option>c</select><br>"
      "<select name=wide size=5><option>a<option>b</select>");
  EXPECT_TRUE(Select(u"one").IsCombo());
  EXPECT_TRUE(Select(u"none").IsCombo());
  EXPECT_FALSE(Select(u"two").IsCombo());
  // A combo is its field's height and its frame.
  Size field;
  std::int32_t baseline = 0;
  ASSERT_TRUE(Select(u"one").GetEdit().MeasureControl(field, baseline));
  EXPECT_EQ(Measured(u"one").height, field.height + 2);
  // Takes off the frame of one unit at top and bottom, then divides by the rows. If the three-row
  // box measures 38, a row is (38 - 2) / 3 = 12 and the two-row box must measure 2 * 12 + 2 = 26.
  const std::int32_t row = (Measured(u"three").height - 2) / 3;
  // With rows of no height, boxes made of nothing but their frame would satisfy the comparisons
  // below.
  ASSERT_GT(row, 0);
  EXPECT_EQ(Measured(u"two").height, 2 * row + 2);
  // More rows asked for than there are options: the options' own height.
  EXPECT_EQ(Measured(u"wide").height, 2 * row + 2);
}

TEST_F(SelectFixture, TextFormRestoresOnlyWhatItCanHold) {
  Open("<select name=s size=2><option value=x>one<option value=y>two</select>");
  SelectControl& select = Select(u"s");
  // The form is "N", the zero-based index, a semicolon and the option's value. The cases run in
  // order on one control, so each "after" builds on the last text that took effect. "N0;" shows
  // that the value part may be missing: it is filled in from the option on reading back. The
  // refused texts have another letter, a negative index, no digits or no semicolon. True means
  // only that the form was understood, as "N3;" on two options shows.
  const struct {
    std::u16string_view text;
    bool accepted;
    std::u16string_view after;
  } cases[] = {
      {u"N1;y", true, u"N1;y"},
      {u"", true, u"N1;y"},
      // Past the end: nothing is chosen and nothing changes.
      {u"N3;", true, u"N1;y"},
      {u"N0;", true, u"N0;x"},
      {u"X1;y", false, u"N0;x"},
      {u"N-1;", false, u"N0;x"},
      {u"N;", false, u"N0;x"},
      {u"N1", false, u"N0;x"},
  };
  for (const auto& c : cases) {
    const std::string label(c.text.begin(), c.text.end());
    EXPECT_EQ(select.SetValueText(c.text), c.accepted) << label;
    EXPECT_EQ(Value(u"s"), c.after) << label;
  }
  // A list with nothing chosen has no text and sends nothing.
  Open("<select name=s size=2><option>one<option>two</select>");
  // Being empty and not "?", this shows that GetValueText succeeds even without a choice.
  EXPECT_EQ(Value(u"s"), u"");
  // An index past the end must not make a choice where there was none, either.
  EXPECT_TRUE(Select(u"s").SetValueText(u"N3;"));
  EXPECT_EQ(Value(u"s"), u"");
  std::u16string sent;
  EXPECT_FALSE(Select(u"s").GetSubmitValue(sent));
}

TEST_F(SelectFixture, ScriptMembersReadAndSetTheChoice) {
  Open("<select name=s><option value=x>one<option value=y selected>two</select>");
  SelectControl& select = Select(u"s");
  EXPECT_EQ(Read(select, u"value"), u"y");
  EXPECT_EQ(Read(select, u"selectedIndex"), u"1");
  // Rows that come from OPTION tags have no query, so the source is empty and the record set below
  // cannot be read. A list filled by a query is the reverse: there value and selectedIndex give
  // the error.
  EXPECT_EQ(Read(select, u"source"), u"");
  EXPECT_EQ(Read(select, u"recordset"), u"error 7");
  // The select answers for its form itself.
  MemberRef form;
  form.object = &select;
  ScriptName formName;
  ASSERT_TRUE(formName.SetText(u"form"));
  EXPECT_EQ(select.ResolveMember(formName, form, false), ScriptErrorCode::kNone);
  EXPECT_EQ(form.object, &select);
  // Two options allow the indexes 0 and 1. The cases run in order: -1 and 2 are ignored and leave
  // y, 0 chooses x, and 7 leaves x. An index out of range is no script error, so only reading the
  // value back shows that it was ignored.
  const struct {
    double index;
    std::u16string_view value;
  } cases[] = {{-1, u"y"}, {2, u"y"}, {0, u"x"}, {7, u"x"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Write(select, u"selectedIndex", Number(c.index)), ScriptErrorCode::kNone) << c.index;
    EXPECT_EQ(Read(select, u"value"), c.value) << c.index;
  }
  // The combo's field shows what a script chose.
  EXPECT_EQ(select.GetEdit().GetText(), u"one ");
  // The value can be read but not assigned; a script changes the choice through selectedIndex.
  EXPECT_EQ(Write(select, u"value", String(u"y")), ScriptErrorCode::kCannotSetValue);
}

TEST_F(SelectFixture, ListBoxKeysStepTheChoiceWithinItsRows) {
  Open("<select name=s size=3 onchange=\"changed\"><option value=x>one<option value=y>two</select>");
  Select(u"s").GetView()->SetFocus();
  // Code 3 steps back and 4 steps forward. From no choice, 3 does nothing, 4 takes the first row
  // and 4 again the second; a third 4 finds no further row and is reported as unhandled, not
  // wrapped round. 3 then returns to the first row and stops there. A list box has no drop-down to
  // close, so 24 is unhandled too.
  const struct {
    std::uint32_t code;
    bool handled;
    std::u16string_view value;
  } cases[] = {{3, false, u""},    {4, true, u"N0;x"},  {4, true, u"N1;y"},  {4, false, u"N1;y"},
               {3, true, u"N0;x"}, {3, false, u"N0;x"}, {24, false, u"N0;x"}};
  for (const auto& c : cases) {
    KeyEvent key;
    key.code = c.code;
    EXPECT_EQ(Surface().HandleKey(key), c.handled) << c.code;
    EXPECT_EQ(Value(u"s"), c.value) << c.code;
  }
  // One script for each of the three keys that moved the choice; the four unhandled ones ran none.
  EXPECT_EQ(owner.scripts.size(), 3u);
  // A tapped row is chosen (two rows: the list is as tall as they are).
  const Rect& rect = Select(u"s").GetPlacement();
  // With a height of 26 a row is 12, and the tap lands 1 + 12 + 6 = 19 units below the top: past
  // the frame and the first row, in the middle of the second. The keys left the first row chosen,
  // so the value can change only through the tap.
  const std::int32_t row = (rect.height - 2) / 2;
  Tap(Point{rect.x + 4, rect.y + 1 + row + row / 2});
  EXPECT_EQ(Value(u"s"), u"N1;y");
}

// A list box lays out the rows its SIZE asks for, with the reader's row
// margins; its chosen option is highlighted and in view from the first
// paint, and Down, as the reader's key record brings it, highlights the
// row after it, which Enter then chooses.
TEST_F(SelectFixture, ListBoxShowsItsRowsAndItsChoiceFromTheStart) {
  const FakeTheme theme;
  // Set before Open, which already lays out and paints the page.
  owner.theme = &theme;
  Open(
      "<select name=two size=2><option>a<option>b<option>c<option>d<option>e</select><br>"
      "<select name=three size=3><option>a<option selected>b<option>c<option>d<option>e</select><br>"
      "<select name=four size=4><option>a<option>b<option>c<option>d<option>e<option selected>f<option>g"
      "</select>");
  // The entry count follows SIZE and not the number of options, which is 5, 5 and 7 here. In
  // "four" the chosen option has index 5, beyond the first four rows, so the list has to be
  // scrolled for it to be in view.
  const struct {
    std::u16string_view name;
    std::uint32_t rows;
    std::uint32_t chosen;
  } cases[] = {{u"two", 2, SelectListPart::kBeforeFirst}, {u"three", 3, 1}, {u"four", 4, 5}};
  for (const auto& c : cases) {
    const std::string name(c.name.begin(), c.name.end());
    ItemListControl* items = Select(c.name).GetList().GetItemList();
    ASSERT_NE(items, nullptr) << name;
    EXPECT_EQ(items->GetEntryCount(), c.rows) << name;
    RowPosition highlighted;
    // False means that no row is highlighted; the position is then not looked at.
    EXPECT_EQ(items->GetSelectedPosition(highlighted), c.chosen != SelectListPart::kBeforeFirst) << name;
    if (c.chosen != SelectListPart::kBeforeFirst) {
      EXPECT_EQ(highlighted.index, c.chosen) << name;
    }
  }
  Select(u"three").GetView()->SetFocus();
  KeyEvent down;
  down.code = static_cast<std::uint32_t>(KeyTable::kDown);
  // With this flag the code is an entry of KeyTable; the other tests send bare codes without it.
  down.flags = KeyEvent::kActionTable;
  EXPECT_TRUE(Surface().HandleKey(down));
  RowPosition highlighted;
  ASSERT_TRUE(Select(u"three").GetList().GetItemList()->GetSelectedPosition(highlighted));
  EXPECT_EQ(highlighted.index, 2u);
  KeyEvent enter;
  enter.code = static_cast<std::uint32_t>(KeyTable::kReturn);
  enter.flags = KeyEvent::kActionTable;
  EXPECT_TRUE(Surface().HandleKey(enter));
  EXPECT_EQ(Value(u"three"), u"N2;c");
}

TEST_F(SelectFixture, TappedComboDropsDownAndTakesTheTappedRow) {
  Open(
      "<select name=s onchange=\"changed\"><option>one<option>two<option>three</select><br>"
      "<select name=t><option>a<option>b</select>");
  SelectControl& select = Select(u"s");
  Tap(Inside(select.GetPlacement()));
  ASSERT_TRUE(select.IsDropDownOpen());
  const Rect list = select.GetList().GetListRect();
  // The list starts one unit below the combo and takes its width, though its own measured width
  // may differ.
  EXPECT_EQ(list.y, select.GetPlacement().Bottom() + 1);
  EXPECT_EQ(list.width, select.GetPlacement().width);
  // The third row, tapped.
  Tap(Point{list.x + 4, list.y + list.height - 3});
  EXPECT_FALSE(select.IsDropDownOpen());
  EXPECT_EQ(Value(u"s"), u"N2;three");
  EXPECT_EQ(select.GetEdit().GetText(), u"three ");
  EXPECT_EQ(owner.scripts, (std::vector<std::u16string>{u"changed"}));
  // Choosing a row has already closed the list, and closing a closed list reports false.
  EXPECT_FALSE(select.CloseDropDown());

  // A tap outside closes it with nothing chosen; another combo's list
  // opening closes the first.
  Tap(Inside(select.GetPlacement()));
  ASSERT_TRUE(select.IsDropDownOpen());
  // Near the foot of the window, clear of the short list that hangs below the first combo.
  Tap(Point{230, 310});
  EXPECT_FALSE(select.IsDropDownOpen());
  EXPECT_TRUE(select.OpenDropDown());
  EXPECT_TRUE(Select(u"t").OpenDropDown());
  EXPECT_FALSE(select.IsDropDownOpen());
  EXPECT_TRUE(Select(u"t").CloseDropDown());
  EXPECT_FALSE(Select(u"t").CloseDropDown());
  EXPECT_EQ(Value(u"s"), u"N2;three");
  // Still the one script from the tapped row: opening a list, or closing it without a choice, is
  // not a change.
  EXPECT_EQ(owner.scripts.size(), 1u);

  // By keys: Enter opens, Up moves the highlight, Enter chooses; Escape
  // closes with nothing chosen.
  select.GetEdit().GetView()->SetFocus();
  // 23 is Enter, 3 Up and 24 Escape. The list opens on "three", Up highlights "two" and Enter
  // chooses it, which runs the second script. The next Enter opens the list again and Escape
  // closes it, so the value stays "N1;two". Every key counts as handled, Escape too, because a
  // list is open when it arrives.
  for (const std::uint32_t code : {23u, 3u, 23u, 23u, 24u}) {
    KeyEvent key;
    key.code = code;
    EXPECT_TRUE(Surface().HandleKey(key)) << code;
  }
  EXPECT_FALSE(select.IsDropDownOpen());
  EXPECT_EQ(Value(u"s"), u"N1;two");
  EXPECT_EQ(owner.scripts.size(), 2u);
}

TEST_F(SelectFixture, DropDownGoesBelowAboveOrFromTheTop) {
  std::string many = "<select name=many>";
  for (int i = 0; i < 40; ++i) {
    many += "<option>" + std::to_string(i);
  }
  Open("<select name=s><option>one<option>two<option>three</select>" + many + "</select>");
  SelectControl& select = Select(u"s");
  SelectListPart& list = select.GetList();
  Size measured;
  std::int32_t baseline = 0;
  ASSERT_TRUE(list.MeasureControl(measured, baseline));
  const std::int32_t height = measured.height;
  // Each case offers a point below and one above, in a window 320 high. With a list 38 high, the
  // first case fits below at 100. In the second, 310 + 38 passes 320, so the list ends at 300 and
  // starts at 262. The third begins at 282 and ends at exactly 320, which still counts as fitting.
  // A width of 0 asks for the list's own measured width.
  const struct {
    std::int32_t belowY, aboveY;
    std::int32_t width;
    std::int32_t y, listWidth;
  } cases[] = {
      {100, 80, 50, 100, 50},
      // No room below: the bottom-left corner goes to the point above.
      {310, 300, 0, 300 - height, measured.width},
      {320 - height, 0, 60, 320 - height, 60},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(list.OpenDropDown(Point{10, c.belowY}, Point{10, c.aboveY}, select.GetView(), c.width, false))
        << c.belowY;
    EXPECT_EQ(list.GetListRect(), (Rect{10, c.y, c.listWidth, height})) << c.belowY;
    EXPECT_TRUE(list.CloseDropDown());
    EXPECT_FALSE(list.CloseDropDown());
  }
  // Taller than either side: from the top, cut to the window.
  SelectListPart& tall = Select(u"many").GetList();
  // Forty rows fit neither the 170 units below nor the 130 above. The list then starts at 2 and is
  // 316 high, which leaves two units free at either end of the window.
  ASSERT_TRUE(tall.OpenDropDown(Point{0, 150}, Point{0, 130}, Select(u"many").GetView(), 0, false));
  EXPECT_EQ(tall.GetListRect().y, 2);
  EXPECT_EQ(tall.GetListRect().height, 320 - 4);
  EXPECT_TRUE(tall.CloseDropDown());
}

TEST_F(SelectFixture, QuerySourceFillsTheRowsAndRecordSetReadsTheChosenOne) {
  QueryBook book;
  ASSERT_TRUE(book.Opened());
  Open(
      "<select name=w size=4 src=\"sql:select * from words where orth like 'c%'\"/>"
      "<select name=bad size=2 src=\"sql:select * from nowhere\"/>",
      &book.Book());
  SelectControl& select = Select(u"w");
  SelectListPart& list = select.GetList();
  ASSERT_TRUE(list.IsQueryMode());
  ASSERT_NE(list.GetItemList(), nullptr);
  const std::u16string query = u"select * from words where orth like 'c%'";
  // A query list keeps "I", a row position, a semicolon and the query itself, so the text alone
  // can bring back both rows and choice. Position 0 stands for no row chosen.
  EXPECT_EQ(Value(u"w"), u"I0;" + query);
  EXPECT_EQ(Read(select, u"source"), query);
  EXPECT_EQ(Read(select, u"value"), u"error 7");
  EXPECT_EQ(Read(select, u"selectedIndex"), u"error 7");

  // The rows are the query's, first to last.
  RefPtr<QueryResult> expected = book.Run(query);
  ASSERT_TRUE(expected);
  auto* rows = dynamic_cast<TableSource*>(list.GetItemList()->GetSource());
  ASSERT_NE(rows, nullptr);
  const RowPosition first = rows->Next(RowPosition::BeforeStart());
  const RowPosition second = rows->Next(first);
  // The query has to match at least two words: the restored choice is the second row, and Up must
  // have a row to go to.
  ASSERT_TRUE(second.IsRow());
  EXPECT_EQ(first.Get(), expected->Next(RowPosition::BeforeStart()).Get());

  // A choice comes back from the text form, and the record set stands on it.
  const std::string digits = std::to_string(second.Get());
  const std::u16string state = u"I" + std::u16string(digits.begin(), digits.end()) + u";" + query;
  ASSERT_TRUE(select.SetValueText(state));
  EXPECT_EQ(Value(u"w"), state);
  StringSlice word;
  rows->GetText(second, word);
  // An empty word would let the comparison with the record set below succeed without proving
  // anything.
  ASSERT_FALSE(word.View().empty());
  MemberRef reference;
  reference.object = &select;
  ScriptName name;
  ASSERT_TRUE(name.SetText(u"recordset"));
  ASSERT_EQ(select.ResolveMember(name, reference, false), ScriptErrorCode::kNone);
  ScriptValue recordSet;
  ASSERT_EQ(reference.object->GetValue(reference, heap, recordSet, kAnyTag), ScriptErrorCode::kNone);
  Keep(recordSet);
  ASSERT_NE(heap.GetReference(recordSet), nullptr);
  // The record set offers the query's columns as members, so "orth" gives the word of the chosen
  // row.
  EXPECT_EQ(Read(*heap.GetReference(recordSet)->object, u"orth"), word.View());

  // The keys step through the query's rows.
  select.GetView()->SetFocus();
  KeyEvent up;
  up.code = 3;
  EXPECT_TRUE(Surface().HandleKey(up));
  const std::string firstDigits = std::to_string(first.Get());
  EXPECT_EQ(Value(u"w"), u"I" + std::u16string(firstDigits.begin(), firstDigits.end()) + u";" + query);
  // The first row is already chosen, so the key is unhandled, as in a list of options.
  EXPECT_FALSE(Surface().HandleKey(up));

  // A query that cannot run leaves an empty list and says why.
  SelectListPart& bad = Select(u"bad").GetList();
  EXPECT_FALSE(bad.IsQueryMode());
  // The page still opened and the control exists; it simply holds no choice.
  EXPECT_EQ(Value(u"bad"), u"");
  EXPECT_EQ(Write(select, u"source", String(u"select * from")), ScriptErrorCode::kSqlSyntax);
  // A failed assignment does not fall back on the earlier query: the list leaves query mode until
  // a valid source is set, as the next lines do.
  EXPECT_FALSE(list.IsQueryMode());
  EXPECT_EQ(Write(select, u"source", String(query)), ScriptErrorCode::kNone);
  EXPECT_TRUE(list.IsQueryMode());
}

}  // namespace
}  // namespace nubrio::test
