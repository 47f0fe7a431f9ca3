/*
 * Opens "oeb:cart" URLs through the document manager and reads the pages that come back as books.
 * The list comes from the log database; with an action, its items are also looked up in the
 * dictionary whose path the configuration holds. Where no page can be made, the manager returns
 * nothing, and for the interactions page the reporter gets a message with the reason. The tests
 * check the page text or the message after each opening.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/document/CartDocument.h"
#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "book/log/LogDatabase.h"
#include "book/sidefile/GlobalConfigFile.h"
#include "tests/fixtures/gen/LexiconFixture.h"
#include "tests/book/stream/StreamWalk.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// "oeb:cart" opens the log's named list as a book in memory; an action
// other than "interactions" opens nothing.
TEST(CartDocumentTest, CartUrlOpensTheNamedListAsABook) {
  test::TempDeviceRoot root;
  std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(TextString(u"\\log.vrp"));
  ASSERT_NE(log, nullptr);
  log->GetNamedList().Set(u"picks", {u"one", u"two"});
  DocumentManager manager;
  // Only the log is given: a plain list needs neither a reporter nor a configuration.
  manager.SetParameters(nullptr, nullptr, nullptr, log.get());
  ParsedUrl url;
  ASSERT_TRUE(url.SetText(StringSlice(u"oeb:cart?name=picks&title=Picked"), nullptr));
  RefPtr<Document> document = manager.GetDocument(url);
  ASSERT_TRUE(document);
  TextStream* stream = document->GetReader();
  ASSERT_NE(stream, nullptr);
  StringSlice title;
  ASSERT_TRUE(stream->GetTitle(title));
  EXPECT_EQ(title.View(), u"Picked");
  const std::string text = test::WalkStreamText(*stream);
  EXPECT_NE(text.find("picks: 2 item(s)"), std::string::npos) << text;
  EXPECT_NE(text.find("<p>two</p>"), std::string::npos) << text;

  ParsedUrl action;
  // The list exists, so it is the action together with a list name other than "interactions" that
  // makes this open nothing.
  ASSERT_TRUE(action.SetText(StringSlice(u"oeb:cart?name=picks&action=1"), nullptr));
  EXPECT_FALSE(manager.GetDocument(action));
}

// The interactions of the log's "interactions" list, found in the
// configured dictionary.
class InteractionsPage : public ::testing::Test {
 protected:
  // Writes the dictionary file but leaves its path out of the configuration, so that each test
  // decides whether and where the manager finds one.
  void SetUp() override {
    test::BuildLexiconBook().WriteTo(m_root / "lex.pdb");
    m_log = LogDatabase::OpenFile(TextString(u"\\log.vrp"));
    ASSERT_NE(m_log, nullptr);
    ASSERT_EQ(m_config.Open(TextString(u"\\c.vrp"), false), 0);
    m_manager.SetParameters(&m_reporter, nullptr, &m_config, m_log.get());
  }
  RefPtr<Document> Open() {
    ParsedUrl url;
    EXPECT_TRUE(url.SetText(StringSlice(u"oeb:cart?name=interactions&title=Checked&action=1"), nullptr));
    return m_manager.GetDocument(url);
  }
  // The message the openings so far showed last; 0 for none.
  uint32_t Told() {
    // Takes the id before clearing, so each call covers just the openings since the call before
    // it.
    const uint32_t id = m_reporter.GetShown().empty() ? 0 : m_reporter.GetShown().back().stringId;
    m_reporter.Clear();
    return id;
  }

  // Declared first, so the log and the configuration close before the folder with their files is
  // removed.
  test::TempDeviceRoot m_root;
  RecordingMessageReporter m_reporter;
  std::unique_ptr<LogDatabase> m_log;
  GlobalConfigFile m_config;
  DocumentManager m_manager;
};

TEST_F(InteractionsPage, ListsTheInteractingPairs) {
  // Three items make three pairs. Aspirin and ibuprofen are both of the class nsaid and do not
  // interact, which leaves the two pairs with warfarin.
  m_log->GetNamedList().Set(u"interactions", {u"aspirin", u"warfarin", u"ibuprofen"});
  // The same call succeeds below once the path is set, without a new manager: the configuration is
  // read at each opening.
  EXPECT_FALSE(Open()) << "no dictionary configured";
  EXPECT_EQ(Told(), DocumentMessage::kInteractionsNoDictionary);
  ASSERT_EQ(m_config.SetDictionaryPath(u"\\lex.pdb"), StoreStatus::kDone);
  RefPtr<Document> document = Open();
  ASSERT_TRUE(document);
  EXPECT_EQ(Told(), 0u);
  StringSlice title;
  ASSERT_TRUE(document->GetReader()->GetTitle(title));
  EXPECT_EQ(title.View(), u"Checked");
  const std::string text = test::WalkStreamText(*document->GetReader());
  EXPECT_NE(text.find("Interactions found: 2"), std::string::npos) << text;
  EXPECT_NE(text.find("<b>aspirin</b> (nsaid) and <b>warfarin</b> (anticoagulant)"), std::string::npos) << text;
  EXPECT_NE(text.find("<b>warfarin</b> (anticoagulant) and <b>ibuprofen</b> (nsaid)"), std::string::npos) << text;
}

// Each page not made says why.
TEST_F(InteractionsPage, NothingWhenAnItemIsUnknownOrNothingInteracts) {
  ASSERT_EQ(m_config.SetDictionaryPath(u"\\lex.pdb"), StoreStatus::kDone);
  // A list that was never set is told like one in which nothing interacts.
  EXPECT_FALSE(Open()) << "no list";
  EXPECT_EQ(Told(), DocumentMessage::kInteractionsNone);
  // One item the dictionary does not know is enough to refuse the page, although the other item is
  // known.
  m_log->GetNamedList().Set(u"interactions", {u"aspirin", u"tylenol"});
  EXPECT_FALSE(Open());
  EXPECT_EQ(Told(), DocumentMessage::kInteractionsUnknownItem);
  m_log->GetNamedList().Set(u"interactions", {u"aspirin", u"ibuprofen"});
  EXPECT_FALSE(Open());
  EXPECT_EQ(Told(), DocumentMessage::kInteractionsNone);
  // The pair would interact, so the message can only come from the dictionary file that is not
  // there.
  ASSERT_EQ(m_config.SetDictionaryPath(u"\\missing.pdb"), StoreStatus::kDone);
  m_log->GetNamedList().Set(u"interactions", {u"aspirin", u"warfarin"});
  EXPECT_FALSE(Open());
  EXPECT_EQ(Told(), DocumentMessage::kInteractionsNotAReference);
}

}  // namespace
}  // namespace nubrio
