#include <gtest/gtest.h>

#include <string>

#include "book/document/CartDocument.h"
#include "book/document/DocumentManager.h"
#include "book/log/LogDatabase.h"
#include "tests/book/stream/StreamWalk.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// "oeb:cart" opens the log's named list as a book in memory; an action
// (the interactions page) is not made here.
TEST(CartDocumentTest, CartUrlOpensTheNamedListAsABook) {
  test::TempDeviceRoot root;
  std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(TextString(u"\\log.vrp"));
  ASSERT_NE(log, nullptr);
  log->GetNamedList().Set(u"picks", {u"one", u"two"});
  DocumentManager manager;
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
  ASSERT_TRUE(action.SetText(StringSlice(u"oeb:cart?name=interactions&action=1"), nullptr));
  EXPECT_FALSE(manager.GetDocument(action));
}

}  // namespace
}  // namespace nubrio
