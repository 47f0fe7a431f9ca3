// What the running reader keeps in a book's side file across its runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kNone = 0xFFFFFFFF;

// What the book's side file on disk holds: the page of its place and the
// starts of its bookmarks.
struct SideFileOnDisk {
  bool found = false;
  uint32_t page = 0;
  uint32_t stamp = 0;
  std::vector<uint32_t> marks;
};

SideFileOnDisk ReadSideFile(const char16_t* bookPath) {
  SideFileOnDisk seen;
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->Open(TextString(bookPath), true) != 0) {
    return seen;
  }
  seen.found = true;
  uint32_t position = 0;
  ByteStream block;
  (void)file->GetReadingPosition(ReadingPosition::kFirst, seen.page, position, block);
  seen.stamp = file->GetIdentityStamp();
  BookmarkKey key;
  for (uint32_t id = file->FindBookmark(0, kNone, key); id != AnnotationFile::kNotFound;
       id = file->FindNextBookmark(key)) {
    BookmarkFields fields;
    if (file->GetBookmarkFields(id, fields) == StoreStatus::kDone) {
      seen.marks.push_back(fields.start);
    }
  }
  return seen;
}

ReaderView& View(Application& application) { return *application.GetDocumentWindow()->GetView(); }

class SideFileProgram : public ::testing::Test {
 protected:
  SideFileProgram() { test::WriteShellFixtures(run.Root() / "books"); }

  std::string Book(const char* name) const { return (run.Root() / "books" / name).string(); }

  test::ReaderRun run;
};

// A book read while it had no unique id keeps its place and bookmarks when
// it is keyed by its id: both are saved under the key of its text, which is
// taken once and rewritten under the id.
TEST_F(SideFileProgram, APlaceSavedUnderTheTextKeyStaysTheBooks) {
  const std::string html = test::SampleBookHtml(40000);
  const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(html.data()), html.size());
  test::BookFixtureOptions keyless;
  keyless.uniqueId = kNone;
  test::BuildBook(text, keyless).database.WriteTo(run.Root() / "books" / "novel.pdb");
  ASSERT_EQ(run.Run({Book("novel.pdb")}, "key PgDn\nkey PgDn\n",
                    [](Application& application) {
                      EXPECT_NE(View(application).CreateAnnotationFromText(60, 70, 1, 0, u"mine"), kNone);
                    }),
            RunResult::kLoopEnded);
  ASSERT_EQ(ReadSideFile(u"\\books\\novel.pdb").page, 3u);

  test::BookFixtureOptions keyed;
  keyed.uniqueId = 0x00C0FFEE;
  test::BuildBook(text, keyed).database.WriteTo(run.Root() / "books" / "novel.pdb");
  ASSERT_EQ(run.Run({Book("novel.pdb")}, "print state\n"), RunResult::kLoopEnded);
  EXPECT_NE(run.TakeOutput().find(" page=3 "), std::string::npos);
  const SideFileOnDisk kept = ReadSideFile(u"\\books\\novel.pdb");
  EXPECT_EQ(kept.marks, std::vector<uint32_t>{60});
  EXPECT_EQ(kept.stamp, 0x00C0FFEEu);
}

}  // namespace
}  // namespace nubrio
