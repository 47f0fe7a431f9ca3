// The links of a clipped table's controls run "move_table" through the
// page's script: the icon's selects the table, the arrows' scroll it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/image/IconFactory.h"
#include "gui/image/ResourceImage.h"
#include "layout/flow/Paginator.h"
#include "layout/style/LinkTarget.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The program's icons for the run, as the program installs them.
class ProgramIcons {
 public:
  ProgramIcons() : m_before(SetIconFactory(&m_icons)) {}
  ~ProgramIcons() { (void)SetIconFactory(m_before); }

 private:
  ResourceIconFactory m_icons;
  IconFactory* m_before;
};

bool RunLink(ReaderView& view, const std::string& script) {
  const std::u16string text(script.begin(), script.end());
  RefPtr<LinkTarget> link;
  link.Adopt(new LinkTarget(LinkKind::kScript, StringSlice(std::u16string_view(text)), 0));
  return view.Links().Follow(nullptr, link.Get(), nullptr, nullptr);
}

TEST(MoveTable, TheControlsLinksSelectAndScrollAClippedTable) {
  ProgramIcons icons;
  test::ReaderRun run;
  std::string rows;
  for (int i = 0; i < 4; ++i) {
    rows += "<tr><td>abcdefghijklmnopqrstuvwxyz</td><td>abcdefghijklmnopqrstuvwxyz</td></tr>";
  }
  std::filesystem::create_directories(run.Root() / "books");
  test::WriteFileText(run.Root() / "books" / "wide.html",
                      "<html><body><table cellpadding=0>" + rows + "</table></body></html>");
  const RunResult result = run.Run({(run.Root() / "books" / "wide.html").string()}, "", [](Application& application) {
    ReaderView& view = *application.GetDocumentWindow()->GetView();
    Paginator* paginator = view.GetPageContent() != nullptr ? view.GetPageContent()->GetLayoutPaginator() : nullptr;
    ASSERT_NE(paginator, nullptr);
    const TypedPagedArray<TableScrollEntry>* tables = paginator->Tables().GetTableEntries();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->Count(), 1u);
    const TableScrollEntry& table = tables->Get(0);
    ASSERT_GT(table.maximum.x, 40);
    const std::string number = std::to_string(table.position);

    EXPECT_TRUE(RunLink(view, "move_table(" + number + ",40)"));
    EXPECT_EQ(tables->Get(0).current.x, 40);
    EXPECT_TRUE(RunLink(view, "move_table(" + number + ",-40)"));
    EXPECT_EQ(tables->Get(0).current.x, 0);
    // Held at its start: nothing moves.
    (void)RunLink(view, "move_table(" + number + ",-40)");
    EXPECT_EQ(tables->Get(0).current.x, 0);

    EXPECT_TRUE(RunLink(view, "move_table(" + number + ")"));
    EXPECT_TRUE(tables->Get(0).selected);
    // Not a number: every table takes the opposite of the first one's.
    EXPECT_TRUE(RunLink(view, "move_table('all')"));
    EXPECT_FALSE(tables->Get(0).selected);
  });
  EXPECT_EQ(result, RunResult::kLoopEnded);
}

}  // namespace
}  // namespace nubrio
