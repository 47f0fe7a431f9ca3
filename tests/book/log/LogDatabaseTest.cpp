#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/log/LogDatabase.h"
#include "book/log/LogDump.h"
#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "platform/fs/FaultPoints.h"
#include "tests/fixtures/gen/PeripheryFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

const TextString kPath(u"\\log.vrp");

std::unique_ptr<LogDatabase> OpenLog() {
  std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(kPath);
  EXPECT_NE(log, nullptr);
  return log;
}

// What the file on disk holds, read by a log opened afresh.
std::string DumpOnDisk() {
  std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(kPath);
  return log != nullptr ? DumpLog(*log->GetDatabase()) : "<no log>";
}

// Texts sort as bytes; a text inserted before others moves every index
// that names them (uses, forms); a second form of a text goes on from the
// first one's sequence.
TEST(LogDatabaseTest, IndexesFollowTheirTextsThroughInsertions) {
  test::TempDeviceRoot root;
  {
    std::unique_ptr<LogDatabase> log = OpenLog();
    ASSERT_TRUE(log->AddEntry(u"b"));
    ASSERT_TRUE(log->AddEntry(u"a"));
    ASSERT_TRUE(log->AddEntry(u"ab"));
    ASSERT_TRUE(log->AddEntry(u"a"));
    log->Suggest(u"  ab \r\n");
    log->Suggest(u"ab");
    for (const char16_t* value : {u"x", u"y"}) {
      std::unique_ptr<LogEntryWriter> entry = log->BeginEntry({u"act", 1, 0});
      ASSERT_NE(entry, nullptr);
      ASSERT_TRUE(entry->AddField(u"q", value));
      entry->Commit();
    }
  }
  std::unique_ptr<LogDatabase> log = OpenLog();
  ASSERT_TRUE(log->AddEntry(u"0"));
  EXPECT_EQ(DumpOnDisk(),
            "0 text form=0,0 \"0\"\n"
            "1 text form=0,0 \"a\"\n"
            "2 text form=0,0 \"ab\"\n"
            "3 text form=0,0 \"b\"\n"
            "4 text form=1,0 \"act\"\n"
            "5 use \"ab\" text=2 count=2\n"
            "6 form text=4 seq=0 size=30 \"q=x\"\n"
            "7 form text=4 seq=1 size=30 \"q=y\"\n");
}

// A form that is not committed leaves no record, though other changes are
// written back while it is open; the text it names is kept.
TEST(LogDatabaseTest, UncommittedFormsNeverReachTheFile) {
  test::TempDeviceRoot root;
  std::unique_ptr<LogDatabase> log = OpenLog();
  std::unique_ptr<FormHistoryWriter> form = log->FindText(u"send", 2, 1);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->AddPair(u"lost", u"1"));
  ASSERT_TRUE(log->AddEntry(u"typed"));
  EXPECT_EQ(DumpOnDisk(), "0 text form=0,0 \"typed\"\n1 text form=2,1 \"send\"\n");
  EXPECT_FALSE(form->Close());
  EXPECT_EQ(DumpOnDisk(), "0 text form=0,0 \"typed\"\n1 text form=2,1 \"send\"\n");

  // A log closed under an open writer cuts it off.
  form = log->FindText(u"send", 2, 1);
  ASSERT_NE(form, nullptr);
  log.reset();
  form->Commit();
  EXPECT_FALSE(form->Close());
  EXPECT_EQ(DumpOnDisk(), "0 text form=0,0 \"typed\"\n1 text form=2,1 \"send\"\n");
}

// Texts are at most 65535 bytes of UTF-8; a form entry longer than a record
// goes on in the form's next one and is read where it starts.
TEST(LogDatabaseTest, LengthsAtTheirLimits) {
  test::TempDeviceRoot root;
  std::unique_ptr<LogDatabase> log = OpenLog();
  EXPECT_TRUE(log->AddEntry(std::u16string(65535, u'x')));
  EXPECT_FALSE(log->AddEntry(std::u16string(32768, u'\u00E9')));
  EXPECT_FALSE(log->AddEntry(u""));
  std::unique_ptr<FormHistoryWriter> form = log->FindText(u"big", 0, 0);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->AddPair(u"v", std::u16string(20000, u'z')));
  ASSERT_TRUE(form->AddPair(u"w", u"1"));
  form->Commit();
  ASSERT_TRUE(form->Close());
  const std::string dump = DumpOnDisk();
  const std::string tail = "2 form text=0 seq=0 size=31008 \"v=" + std::string(20000, 'z') +
                           "\"\n3 form text=0 seq=1 size=" + std::to_string(20 + 4 + 40004 - 30988 + 10) + " \"w=1\"\n";
  ASSERT_GE(dump.size(), tail.size());
  EXPECT_EQ(dump.substr(dump.size() - tail.size()), tail);
}

TEST(LogDatabaseTest, SuggestCountsUsesOfRecentEntries) {
  test::TempDeviceRoot root;
  std::unique_ptr<LogDatabase> log = OpenLog();
  log->Suggest(u"nothing typed yet");
  const std::u16string longer = u"abcdefghijklmnopqrstuvwxyz0123456789";
  ASSERT_TRUE(log->AddEntry(longer));
  log->Suggest(u" \t\r\n ");
  log->Suggest(longer + u"-one");
  log->Suggest(longer + u"-two");  // the same first 32 bytes: the same use
  log->Suggest(u"abcdefghijXYZ");  // an entry keeps its first 10 characters
  log->Suggest(u"abcdefghiX");
  EXPECT_EQ(DumpOnDisk(),
            "0 text form=0,0 \"abcdefghijklmnopqrstuvwxyz0123456789\"\n"
            "1 use \"abcdefghijXYZ\" text=0 count=1\n"
            "2 use \"abcdefghijklmnopqrstuvwxyz012345\" text=0 count=2\n");
}

// A file that is no log is kept aside under a name never written over, and
// a new log begins where it was.
TEST(LogDatabaseTest, DamagedFilesAreKeptAside) {
  test::TempDeviceRoot root;
  for (test::DamagedLog which : {test::DamagedLog::kTruncated, test::DamagedLog::kWrongType}) {
    const std::vector<uint8_t> damaged = test::BuildDamagedLog(which).Build();
    test::WriteFileBytes(root / "log.vrp", damaged);
    std::unique_ptr<LogDatabase> log = OpenLog();
    const bool first = which == test::DamagedLog::kTruncated;
    EXPECT_EQ(WidePath(log->GetSetAsidePath()), first ? u"\\log.vrp.bad" : u"\\log.vrp.bad2");
    EXPECT_TRUE(log->AddEntry(u"new"));
    EXPECT_EQ(test::ReadFileBytes(root / (first ? "log.vrp.bad" : "log.vrp.bad2")), damaged);
  }
  EXPECT_EQ(test::ReadFileBytes(root / "log.vrp.bad"), test::BuildDamagedLog(test::DamagedLog::kTruncated).Build());
  EXPECT_EQ(DumpOnDisk(), "0 text form=0,0 \"new\"\n");
}

// A record that does not parse is dumped as damaged and passed over by the
// look-ups: the text it held is stored again, sound.
TEST(LogDatabaseTest, DamagedRecordsArePassedOver) {
  test::TempDeviceRoot root;
  test::BuildDamagedLog(test::DamagedLog::kLengthPastRecord).WriteTo(root / "log.vrp");
  std::unique_ptr<LogDatabase> log = OpenLog();
  EXPECT_TRUE(log->GetSetAsidePath().IsEmpty());
  EXPECT_EQ(DumpLog(*log->GetDatabase()),
            "0 text form=0,0 \"a\"\n1 damaged\n2 text form=0,0 \"c\"\n3 use \"a\" text=0 count=3\n"
            "4 form text=1 seq=0 size=40 \"q=1\" \"r=\xC3\xA9\"\n");
  ASSERT_TRUE(log->AddEntry(u"b"));
  ASSERT_TRUE(log->AddEntry(u"c"));
  EXPECT_EQ(DumpOnDisk(),
            "0 text form=0,0 \"a\"\n1 text form=0,0 \"b\"\n2 damaged\n3 text form=0,0 \"c\"\n"
            "4 use \"a\" text=0 count=3\n5 form text=2 seq=0 size=40 \"q=1\" \"r=\xC3\xA9\"\n");
}

// A damaged form record that holds a whole text index moves with its
// text, as the sound ones do: it sorts by that index, so the log stays in
// order for the binary searches.
TEST(LogDatabaseTest, DamagedRecordsMoveWithTheirTexts) {
  test::TempDeviceRoot root;
  test::PalmDatabaseFixture file = test::SoundLog();
  std::vector<uint8_t> damaged = test::LogFormRecord(1, 1, {"x=1"});
  test::PutBigEndian32(damaged, 12, 1252);
  file.AddRecord(damaged);
  file.WriteTo(root / "log.vrp");
  std::unique_ptr<LogDatabase> log = OpenLog();
  ASSERT_TRUE(log->AddEntry(u"0"));
  EXPECT_EQ(DumpOnDisk(),
            "0 text form=0,0 \"0\"\n1 text form=0,0 \"a\"\n2 text form=0,0 \"b\"\n3 text form=0,0 \"c\"\n"
            "4 use \"a\" text=1 count=3\n5 form text=2 seq=0 size=40 \"q=1\" \"r=\xC3\xA9\"\n6 damaged\n");
  RecordPtr record = log->GetDatabase()->GetRecord(6, false);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Lock()[7], 2);
  log->GetDatabase()->ReleaseRecord(std::move(record), false);
}

// Records out of order are sorted again, every index moved with its text.
TEST(LogDatabaseTest, RecordsOutOfOrderAreSortedAgain) {
  test::TempDeviceRoot root;
  test::BuildDamagedLog(test::DamagedLog::kOutOfOrder).WriteTo(root / "log.vrp");
  EXPECT_EQ(DumpOnDisk(),
            "0 text form=0,0 \"a\"\n1 text form=0,0 \"b\"\n2 text form=0,0 \"c\"\n"
            "3 use \"a\" text=0 count=3\n4 form text=1 seq=0 size=30 \"q=1\"\n");
  std::unique_ptr<LogDatabase> log = OpenLog();
  ASSERT_TRUE(log->AddEntry(u"b"));
  EXPECT_EQ(log->GetDatabase()->GetRecordCount(), 5);
}

// A write-back that fails leaves the file as it was and reports it; the
// change is written with the next one.
TEST(LogDatabaseTest, FailedWriteBackKeepsTheFile) {
  test::TempDeviceRoot root;
  std::unique_ptr<LogDatabase> log = OpenLog();
  ASSERT_TRUE(log->AddEntry(u"first"));
  platform::FailNthFileWrite(1);
  EXPECT_FALSE(log->AddEntry(u"second"));
  platform::FailNthFileWrite(0);
  EXPECT_EQ(DumpOnDisk(), "0 text form=0,0 \"first\"\n");
  ASSERT_TRUE(log->AddEntry(u"third"));
  EXPECT_EQ(DumpOnDisk(), "0 text form=0,0 \"first\"\n1 text form=0,0 \"second\"\n2 text form=0,0 \"third\"\n");
}

TEST(LogDatabaseTest, TheReaderOpensItInTheDataFolder) {
  test::TempDeviceRoot root;
  // The reader prepares its folders before it opens the log.
  std::filesystem::create_directory(root / "Windows");
  ApplicationPaths paths;
  std::unique_ptr<LogDatabase> log = LogDatabase::Open(paths);
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->AddEntry(u"kept"));
  TextString path;
  paths.GetLogFilePath(path);
  EXPECT_TRUE(WidePath(path).ends_with(u"\\NubrioLog.vrp"));
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(log->GetDatabase()->GetHeader().type, FourCc("LogF"));
  EXPECT_EQ(log->GetDatabase()->GetHeader().attributes & 0x0008, 0);
}

}  // namespace
}  // namespace nubrio
