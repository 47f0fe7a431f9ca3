/*
 * Writes the cart and interactions pages into books held in memory, reads them back and checks the
 * resulting mark-up. ReadBack is the shared way from writer to text: it closes the writer, takes
 * its database, opens that in a reader and walks the text as UTF-8. It takes the database out of
 * the writer, so each page gets a writer of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/decode/BookReader.h"
#include "book/writer/BookWriter.h"
#include "book/writer/GeneratedBooks.h"
#include "tests/book/stream/StreamWalk.h"

namespace nubrio {
namespace {

std::string ReadBack(BookWriter& writer) {
  EXPECT_TRUE(writer.Close());
  std::unique_ptr<PalmDatabase> database = writer.TakeDatabase();
  // Failure is returned as text because ASSERT cannot be used in a function that returns a value;
  // the callers' comparisons then fail on it.
  if (database == nullptr) return "<no book>";
  BookReader book;
  if (book.Open(std::move(database), 1252, 65002) != BookError::kNone) return "<no book>";
  return test::WalkStreamText(book);
}

// Each contents entry links to its item's paragraph; item texts are shown
// as text, never read as mark-up.
TEST(GeneratedBooksTest, CartPageLinksEachItemToItsParagraph) {
  BookWriter writer;
  ASSERT_TRUE(writer.Create(nullptr, kCodePageUtf8));
  const std::vector<std::u16string> items = {u"Ann\u00E9e", u"a <b> & \"c\"", u"last"};
  ASSERT_TRUE(WriteCartBook(writer, u"mine", u"My cart", items));
  const std::string text = ReadBack(writer);
  EXPECT_EQ(text.rfind("<html><body>", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 14), "</body></html>");
  EXPECT_NE(text.find("mine: 3 item(s)"), std::string::npos) << text;
  // The first literal is split because a hex escape would swallow the following "e" as another
  // digit.
  const std::vector<std::string> shown = {
      "Ann\xC3\xA9"
      "e",
      "a &lt;b&gt; &amp; &quot;c&quot;", "last"};
  size_t from = 0;
  for (const std::string& item : shown) {
    // "filepos=" is 8 characters and the number 8 digits, so the ">" stands at from + 16.
    from = text.find("filepos=", from);
    ASSERT_NE(from, std::string::npos) << item;
    const size_t target = std::stoul(text.substr(from + 8, 8));
    EXPECT_EQ(text.substr(target, 3 + item.size()), "<p>" + item) << item;
    EXPECT_EQ(text.substr(from + 16, item.size() + 1), ">" + item);
    from += 16;
  }
}

TEST(GeneratedBooksTest, EmptyCartAndInteractionsPages) {
  BookWriter cart;
  ASSERT_TRUE(cart.Create(nullptr, kCodePageWindows1252));
  ASSERT_TRUE(WriteCartBook(cart, u"none", u"Empty", {}));
  EXPECT_NE(ReadBack(cart).find("<hr><p>The list is empty.</p></body></html>"), std::string::npos);

  BookWriter interactions;
  ASSERT_TRUE(interactions.Create(nullptr, kCodePageUtf16));
  // Two names, their two notes, then the link's target.
  const InteractionRow rows[] = {{u"A", u"B<", u"c1", u"c2", u"d.htm#3"}};
  ASSERT_TRUE(WriteInteractionsBook(interactions, u"Found", rows));
  EXPECT_EQ(ReadBack(interactions),
            "<html><body><h3>Found</h3><p>Interactions found: 1</p><p><b>A</b> (c1) and <b>B&lt;</b> (c2): "
            "<a href=\"d.htm#3\">description</a></p></body></html>");
}

}  // namespace
}  // namespace nubrio
