/*
 * Opens a generated forms book as a document, lays out its text and checks how the forms table
 * stored in the book and the controls on the page stand in for each other. FormsBook does the
 * setup: it writes the database to a temporary directory, opens it, attaches the document to a
 * PageFormSet and hooks that set into the flow builder, so that layout creates the controls. Some
 * tests read the table directly through FormTable, others go through the set to send a form,
 * resolve script names or follow a script value over a relayout. The rest check the text form of
 * stored lists and compare the fuzz seeds with the fixture's records.
 */
#include "layout/forms/FormTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "core/files/OpenFlags.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageFormSet.h"
#include "layout/forms/StoredFieldControl.h"
#include "layout/forms/TextInputControl.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "script/values/ScriptHeap.h"
#include "tests/fixtures/gen/FormsBookFixture.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

// Answers every call with success and keeps only the addresses, so that a test can compare the
// exact URL a send produced.
class NavigationOwner final : public FormOwner {
 public:
  bool RunFormScript(ScriptObject* /*thisObject*/, const StringSlice& /*script*/, const Point* /*point*/,
                     StringSlice* /*result*/) override {
    return true;
  }
  bool NavigateTo(const StringSlice& url) override {
    navigations.emplace_back(url.View());
    return true;
  }
  void ShowFormMessage(std::uint32_t /*title*/, std::uint32_t /*text*/) override {}

  std::vector<std::u16string> navigations;
};

// The forms book opened as a document, and its text laid out as the reader
// lays out the book's page.
class FormsBook {
  // Declared first and so destroyed last: the book, opened from a file in this directory, is gone
  // before the directory is.
  TempDeviceRoot m_root;

 public:
  // bookPlace changes nothing but the kind of the document's URL. File and text are the same, so a
  // difference between the two settings comes from the URL kind alone.
  explicit FormsBook(bool bookPlace = false) : fixture(BuildFormsBook()) {
    fixture.database.WriteTo(m_root / "forms.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    auto reader = std::make_unique<BookReader>();
    opened = reader->Open(PalmDatabase::Open(u"\\forms.pdb",
                                             OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                             DatabaseCreator{}, DatabaseType{}, &error),
                          1252, 65002) == BookError::kNone;
    book.Adopt(new BookDatabase(std::move(reader)));
    ParsedUrl url;
    url.SetKind(bookPlace ? UrlKind::kBookLink : UrlKind::kDocument);
    book->SetUrl(url);
    text = std::make_unique<PagedText>(fixture.text, ReaderKind::kMarkup);
    // Owner, listener and document are set before the layout, because the layout calls the hook
    // and the controls that Field finds come from it.
    set.SetOwner(&owner);
    set.SetListener(&text->GetSurface().Surface());
    set.AttachDocument(book.Get());
    text->GetPaginator().GetFlowBuilder().SetFormHook(&set);
    LayOut();
  }
  // The set is declared after the text and destroyed before it, so the flow builder must give up
  // its pointer to the set here. The forms go while the owner, the text and the book are still
  // alive.
  ~FormsBook() {
    text->GetPaginator().GetFlowBuilder().SetFormHook(nullptr);
    set.RemoveForms(0);
  }

  void LayOut() {
    text->GetPaginator().Invalidate(3);
    // A fatal assertion returns from this function only; a constructor or test that called it runs
    // on.
    ASSERT_NE(text->GetPaginator().LayOutCurrentPage(), nullptr);
  }
  [[nodiscard]] RefPtr<BookIndexTable> Table() {
    return BookIndexTable::FromTable(book->OpenResourceByName(StringSlice(u"special_table=forms")));
  }
  [[nodiscard]] FormField* Field(std::u16string_view form, std::u16string_view name) {
    PageForm* found = set.FindForm(form);
    return found != nullptr ? found->FindField(-1, name) : nullptr;
  }
  // A question mark stands for a missing control or one without a value, which keeps a failed
  // lookup apart from an empty field.
  [[nodiscard]] std::u16string Value(FormControl* control) {
    std::u16string value;
    return control != nullptr && control->GetValueText(value) ? value : u"?";
  }

  FormsBookFixture fixture;
  bool opened = false;
  RefPtr<BookDatabase> book;
  std::unique_ptr<PagedText> text;
  NavigationOwner owner;
  PageFormSet set;
};

// Sends one key event per character, so the text takes the path of real typing and is added behind
// what the field holds: "b c" typed into "Bo" gives "Bob c".
void TypeInto(FormControl* control, std::u16string_view characters) {
  auto* input = dynamic_cast<TextInputControl*>(control);
  ASSERT_NE(input, nullptr);
  for (char16_t c : characters) {
    KeyEvent key;
    key.code = TextInputControl::kCharacter;
    key.character = c;
    EXPECT_TRUE(input->HandleKey(key));
  }
}

TEST(FormTable, ReadsFormsAndFieldsAndRefusesWhatIsNoField) {
  FormsBook f;
  ASSERT_TRUE(f.opened);
  RefPtr<BookIndexTable> index = f.Table();
  ASSERT_TRUE(index);
  FormTable table(*index);

  const struct {
    std::u16string_view key;
    bool field;  // read as a field
    std::uint32_t kind;
    // Position of the control in the book's text, or -1 for a field the page does not show.
    std::int32_t id;
    std::u16string_view valueText;  // the stored field's text form
  } cases[] = {
      {u"order.who", true, 2, static_cast<std::int32_t>(f.fixture.who), u"Ann"},
      {u"order.gift", true, 4, static_cast<std::int32_t>(f.fixture.gift), u"checked"},
      {u"order.size", true, 12, static_cast<std::int32_t>(f.fixture.size), u"N1;M"},
      {u"order.code", true, 7, -1, u"A7"},
      {u"note.text", true, 2, static_cast<std::int32_t>(f.fixture.note), u"hi"},
      // A form's entry has no kind.
      {u"order", false, 0, -1, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
    IndexPosition at;
    // The form's own key is found as well; it is ReadField that tells it from a field, by failing.
    ASSERT_TRUE(table.Find(c.key, at));
    FieldTableEntry entry;
    ASSERT_EQ(table.ReadField(at, entry), c.field);
    if (!c.field) {
      continue;
    }
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.id, c.id);
    RefPtr<StoredFieldControl> stored;
    stored.Adopt(new StoredFieldControl());
    // Reads the same entry a second way, through the control that stands in for a field.
    ASSERT_TRUE(stored->FillFromIndexEntry(*index, at));
    EXPECT_EQ(f.Value(stored.Get()), c.valueText);
  }
  IndexPosition missing;
  EXPECT_FALSE(table.Find(u"order.nothing", missing));

  IndexPosition order;
  ASSERT_TRUE(table.Find(u"order", order));
  FormTableEntry form;
  ASSERT_TRUE(table.ReadForm(order, form));
  EXPECT_EQ(form.action, u"https://example.org/order?x=1") << "its pieces joined";
  EXPECT_EQ(form.methodText, u"get");
  EXPECT_EQ(form.start, f.fixture.who);
  EXPECT_EQ(form.end, f.fixture.note);
  EXPECT_TRUE(form.persistent);
  EXPECT_FALSE(form.autoSubmit);

  // A position's key links to its form.
  IndexPosition note;
  // The key is the position written in decimal digits. FollowLink moves the index position itself
  // on to the form's entry, which is why ReadForm then takes the same variable.
  const std::string digits = std::to_string(f.fixture.note);
  ASSERT_TRUE(table.Find(std::u16string(digits.begin(), digits.end()), note));
  ASSERT_TRUE(table.FollowLink(note));
  ASSERT_TRUE(table.ReadForm(note, form));
  EXPECT_EQ(form.name, u"note");
  EXPECT_EQ(form.methodText, u"post");
  // The variable still held the order form's range before this read, so an old value left behind
  // would show here.
  EXPECT_EQ(form.start, 0u);
  EXPECT_EQ(form.end, 0u);
}

TEST(PageFormSet, BookControlsFindTheirFormsThroughTheTable) {
  FormsBook f;
  ASSERT_TRUE(f.set.HasFormsTable());
  ASSERT_EQ(f.set.GetForms().size(), 2u);
  PageForm* order = f.set.FindForm(u"order");
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(order->IsPersistent());
  EXPECT_EQ(order->GetMethod(), FormMethod::kGet);
  PageForm* note = f.set.FindForm(u"note");
  ASSERT_NE(note, nullptr) << "by the link of its control's position";
  EXPECT_EQ(note->GetMethod(), FormMethod::kPost);
  ASSERT_NE(note->FindField(static_cast<std::int32_t>(f.fixture.note), u"note"), nullptr);

  // A field the page does not show is sent from the table's entry once a
  // script reaches it.
  FormControl* code = nullptr;
  ASSERT_TRUE(f.set.CreateSubstituteFromTable(*order, u"code", code));
  EXPECT_EQ(code->GetFieldKind(), FormFieldKind::kHidden);
  FormControl* none = nullptr;
  EXPECT_FALSE(f.set.CreateSubstituteFromTable(*order, u"nothing", none));
  EXPECT_EQ(none, nullptr);

  TypeInto(f.Field(u"order", u"who")->control, u"b c");
  // The page's state decides, not the table's: the table stores the check box as checked and the
  // list as N1;M, yet neither is sent.
  ASSERT_TRUE(order->Send());
  ASSERT_EQ(f.owner.navigations.size(), 1u);
  // The action already has a query, so the fields are joined to it with an ampersand. The space in
  // "Bob c" goes as %20, and code=A7 comes from the substitute made above.
  const std::u16string& url = f.owner.navigations[0];
  // The list has no row chosen and the check box is clear: neither is sent.
  EXPECT_EQ(url, u"https://example.org/order?x=1&who=Bob%20c&code=A7");
}

TEST(PageFormSet, ScriptsReachFormsOfTheTableByName) {
  FormsBook f;
  f.set.RemoveForms(0);
  EXPECT_FALSE(f.set.HasFormsTable()) << "removing every form lets the table go";
  // Attaching brings the table back but lays nothing out, so the form resolved below does not come
  // from a control on the page.
  f.set.AttachDocument(f.book.Get());
  ScriptName name;
  ASSERT_TRUE(name.SetText(std::u16string_view(u"order")));
  MemberRef member;
  ASSERT_EQ(f.set.ResolveMember(name, member, false), ScriptErrorCode::kNone);
  EXPECT_EQ(member.object, f.set.FindForm(u"order"));
  ScriptName unknown;
  ASSERT_TRUE(unknown.SetText(std::u16string_view(u"other")));
  EXPECT_EQ(f.set.ResolveMember(unknown, member, false), ScriptErrorCode::kMemberUnknown);
}

// A script value that holds a control goes on to what stands in for it
// when the page lets the control go, and to the next layout's control.
TEST(FormControl, ScriptValuesFollowTheFieldAcrossLayouts) {
  // A substitute from the table brings the table's value as the field's
  // default; one made in a book's place keeps the page's.
  const struct {
    bool bookPlace;
    // The table stores Ann for this field and the page gives Bo, so the text tells which of the
    // two the default was taken from.
    std::u16string_view defaultValue;
  } cases[] = {{false, u"Ann"}, {true, u"Bo"}};
  for (const auto& [bookPlace, defaultValue] : cases) {
    SCOPED_TRACE(bookPlace ? "a place in a book" : "a book file");
    ScriptHeap heap;
    FormsBook f(bookPlace);
    FormField* who = f.Field(u"order", u"who");
    ASSERT_NE(who, nullptr);
    FormControl* first = who->control;
    TypeInto(first, u"b c");
    ScriptValue held;
    ASSERT_EQ(heap.NewObject(first, held), ScriptErrorCode::kNone);
    // Reads the heap cell anew at each call, because the object it refers to is exchanged during
    // the test. The pointer in first must not be used once the page has been let go.
    auto object = [&] { return dynamic_cast<FormControl*>(heap.GetObjectCell(held)->ref.object); };

    // Lets the page go without laying it out again, to see the state between two layouts: one
    // stored control has taken the input's place in both the field and the script value.
    f.text->GetPaginator().Invalidate(3);
    FormControl* standIn = object();
    ASSERT_NE(standIn, nullptr);
    EXPECT_NE(dynamic_cast<StoredFieldControl*>(standIn), nullptr);
    EXPECT_EQ(f.Value(standIn), u"Bob c");
    EXPECT_EQ(f.Field(u"order", u"who")->control, standIn);
    EXPECT_EQ(f.Field(u"order", u"who")->defaultValue, defaultValue);

    f.LayOut();
    FormControl* next = object();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(dynamic_cast<TextInputControl*>(next), nullptr);
    EXPECT_EQ(f.Field(u"order", u"who")->control, next);
    EXPECT_EQ(f.Value(next), u"Bob c");
    heap.Release(held);
  }
}

// A stored list keeps the text form lists keep, and sends its row's value
// only when a row is chosen and its rows do not come from a query.
TEST(StoredField, ListTextAndSubmitValue) {
  const struct {
    std::u16string_view text;
    bool taken;
    std::u16string_view submitted;  // "-" when nothing is sent
  } cases[] = {
      {u"N1;M", true, u"M"},          {u"N0;a;b", true, u"a;b"}, {u"I2;select x", true, u"-"},
      {u"N;x", false, u"-"},          {u"X1;y", false, u"-"},    {u"N-1;x", false, u"-"},
      {u"N99999999999;x", false, u"-"}, {u"", false, u"-"},      {u"N1", false, u"-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    RefPtr<StoredFieldControl> list;
    list.Adopt(new StoredFieldControl());
    // 12 is the kind the forms table gives the list order.size.
    ASSERT_TRUE(list->SetKind(12));
    EXPECT_EQ(list->SetValueText(c.text), c.taken);
    std::u16string text;
    ASSERT_TRUE(list->GetValueText(text));
    // An accepted text comes back unchanged and a refused one reads as empty. Only the first
    // semicolon separates, so N0;a;b has the value a;b.
    EXPECT_EQ(text, c.taken ? c.text : u"");
    // Set beforehand to the mark for nothing sent, which stays if the call writes no value.
    std::u16string submitted = u"-";
    (void)list->GetSubmitValue(submitted);
    EXPECT_EQ(submitted, c.submitted);
  }
}

// The forms_table fuzz target's seeds: the forms book's table framed as the
// target reads it ([big-endian u16 size][bytes] per record), whole and cut
// inside its second data record. NUBRIO_REWRITE_SEEDS=1 writes them again.
TEST(FormTable, FuzzSeedsAreTheFixtureTable) {
  constexpr std::size_t kFirstIndexRecord = 2;
  std::vector<std::uint8_t> framed;
  // A reference bound to a member of a temporary keeps the whole temporary alive, so the records
  // last to the end of the test.
  const std::vector<FixtureRecord>& records = BuildFormsBook().database.records;
  for (std::size_t i = kFirstIndexRecord; i < records.size(); ++i) {
    const std::vector<std::uint8_t>& bytes = records[i].data;
    // High byte first: a record of 300 bytes is framed as 1, 44. Two bytes hold sizes up to 65535.
    framed.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    framed.push_back(static_cast<std::uint8_t>(bytes.size()));
    framed.insert(framed.end(), bytes.begin(), bytes.end());
  }
  // Two whole frames and 40 bytes of the third, its two size bytes included, so that the third
  // promises more data than follows. Records of 100 and 200 bytes would put the cut at 2 + 100 + 2
  // + 200 + 40 = 344. The framed bytes must reach at least that far.
  const std::size_t cut = 2 + records[kFirstIndexRecord].data.size() + 2 + records[kFirstIndexRecord + 1].data.size() + 40;
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds = {
      {"forms_book", framed},
      {"forms_book_cut", std::vector<std::uint8_t>(framed.begin(), framed.begin() + static_cast<std::ptrdiff_t>(cut))},
      {"empty", {0, 0}},
  };
  const std::filesystem::path corpus = std::filesystem::path(NUBRIO_SOURCE_DIR) / "fuzz/corpus/forms_table";
  // Only the presence of the variable counts; a value of 0 turns rewriting on too.
  const bool rewrite = std::getenv("NUBRIO_REWRITE_SEEDS") != nullptr;
  for (const auto& [name, bytes] : seeds) {
    // Written before the comparison, so a rewriting run checks the files it has just made.
    if (rewrite) WriteFileBytes(corpus / name, bytes);
    EXPECT_EQ(ReadFileBytes(corpus / name), bytes) << name;
  }
}

}  // namespace
}  // namespace nubrio::test
