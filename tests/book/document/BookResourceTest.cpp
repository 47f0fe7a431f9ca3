/*
 * Reads book resources from their two sources, runs of database records and ranges of plain files,
 * through the same calls for size, clamped reads and whole data. Audio sources are then made over
 * such resources by a handler the test installs, which is called only for data that starts as Ogg
 * does. The last test follows an "eo=" name through a reader with made-up metadata to the record
 * run it stands for. Reference counts and pointer comparisons show who holds a resource and when
 * it is shared.
 */
#include "book/document/BookResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "book/document/BookDatabase.h"
#include "book/document/BookFactory.h"
#include "book/document/BookFileResource.h"
#include "book/document/BookRecordResource.h"
#include "book/document/DocumentHandlers.h"
#include "core/files/OpenFlags.h"
#include "tests/book/document/ScopedDocumentHandlers.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kReadFlags = OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead;

// The error code is dropped; callers learn of a failure from the null pointer.
std::unique_ptr<PalmDatabase> OpenDatabase(const char16_t* path) {
  PalmOpenError error = PalmOpenError::kNone;
  return PalmDatabase::Open(path, kReadFlags, DatabaseCreator{}, DatabaseType{}, &error);
}

// The texts have 4, 5, 6 and 6 bytes, so the run of records 1 to 3 has 17, and each length makes
// it visible where one record ends.
test::PalmDatabaseFixture ThreeRecords() {
  test::PalmDatabaseFixture fixture;
  fixture.AddRecord(std::string("zero"));
  fixture.AddRecord(std::string("first"));
  fixture.AddRecord(std::string("second"));
  fixture.AddRecord(std::string("third!"));
  return fixture;
}

// The buffer is cut to what was read, so the result shows short reads by its size, while ok
// carries the return value apart from it.
Bytes ReadAll(BookResource& resource, uint64_t position, uint32_t count, bool& ok) {
  Bytes out(count);
  uint32_t read = 0;
  ok = resource.Read(position, out.data(), count, read);
  out.resize(read);
  return out;
}

TEST(BookRecordResource, ServesOneRecordOrARunAcrossRecords) {
  test::TempDeviceRoot root;
  ThreeRecords().WriteTo(root / "db.pdb");
  std::unique_ptr<PalmDatabase> database = OpenDatabase(u"\\db.pdb");
  ASSERT_TRUE(database);

  RefPtr<BookResource> one = BookRecordResource::Create(*database, StringSlice(), 2, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Size(), 6u);
  // The sign places the resource's own number against the asked one: record 2 against 1 gives 1,
  // against 3 gives -1.
  EXPECT_EQ(one->CompareNumber(2), 0);
  EXPECT_EQ(one->CompareNumber(1), 1);
  EXPECT_EQ(one->CompareNumber(3), -1);
  EXPECT_NE(one->CompareName(StringSlice()), 0) << "a resource asked for by number has no name";
  bool ok = false;
  // From position 3 of 6 bytes only 3 are left of the 100 asked for. A read that starts at or past
  // the end fails instead of giving 0 bytes.
  EXPECT_EQ(ReadAll(*one, 3, 100, ok), test::Bytes("ond"));
  EXPECT_TRUE(ok) << "a read is clamped to the size";
  EXPECT_TRUE(ReadAll(*one, 6, 1, ok).empty());
  EXPECT_FALSE(ok) << "nothing is left at the end";
  EXPECT_TRUE(ReadAll(*one, 99, 1, ok).empty());
  EXPECT_FALSE(ok);

  RefPtr<BookResource> run = BookRecordResource::Create(*database, StringSlice(u"eo=x"), 1, 3);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->Size(), 17u);
  EXPECT_EQ(run->CompareName(StringSlice(u"eo=x")), 0);
  // Crosses two borders: 2 bytes are left of "first", all 6 of "second" follow, and 2 of "third!"
  // complete the 10.
  EXPECT_EQ(ReadAll(*run, 3, 10, ok), test::Bytes("stsecondth"));
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  ASSERT_TRUE(run->GetData(data, size)) << "a mapped file keeps the records one after the other";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "firstsecondthird!");

  // The database has records 0 to 3. A start past them, a run whose end passes them and an empty
  // run are each refused.
  EXPECT_FALSE(BookRecordResource::Create(*database, StringSlice(), 4, 1));
  EXPECT_FALSE(BookRecordResource::Create(*database, StringSlice(), 2, 3));
  EXPECT_FALSE(BookRecordResource::Create(*database, StringSlice(), 1, 0));
}

TEST(BookFileResource, ServesARangeOfAFile) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "clip.ogg", "OggS and more bytes");
  struct Case {
    uint64_t start;
    int64_t end;
    bool ok;
    const char* content;
  };
  // The end is exclusive, so 5 to 8 gives "and". The file has 19 bytes: starting at 19 gives a
  // valid empty resource, while an end of 20, an end before the start and a negative end other
  // than kToEnd are refused.
  const Case cases[] = {
      {0, BookFileResource::kToEnd, true, "OggS and more bytes"},
      {5, 8, true, "and"},
      {19, BookFileResource::kToEnd, true, ""},
      {8, 5, false, ""},
      {0, 20, false, ""},
      {0, -2, false, ""},
  };
  for (const Case& c : cases) {
    RefPtr<BookResource> file = BookFileResource::Create(u"\\clip.ogg", c.start, c.end);
    ASSERT_EQ(static_cast<bool>(file), c.ok) << c.start << " " << c.end;
    if (!file) {
      continue;
    }
    EXPECT_EQ(file->Size(), std::strlen(c.content));
    bool ok = false;
    // The result of the read is not checked, because the same line also runs for the empty range,
    // where nothing is left to read.
    EXPECT_EQ(ReadAll(*file, 0, 64, ok), test::Bytes(c.content));
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    ASSERT_TRUE(file->GetData(data, size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), c.content);
  }
  EXPECT_FALSE(BookFileResource::Create(u"\\missing.ogg", 0, BookFileResource::kToEnd));
}

class FakeAudio final : public AudioSource {
 public:
  static inline int s_made = 0;
  // Keeps a reference to the resource, so the test can see from the count whether a source is
  // alive.
  explicit FakeAudio(BookResource& resource) : m_resource(&resource) { ++s_made; }

 private:
  RefPtr<BookResource> m_resource;
};

// The content decides, not the file name: one file holds RIFF data under an .ogg name, and the
// other has 3 bytes, too few for the four of "OggS".
TEST(BookResource, OpensAudioSourcesOnlyOverOggData) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "clip.ogg", "OggS....");
  test::WriteFileText(root / "wave.ogg", "RIFF....");
  test::WriteFileText(root / "tiny.ogg", "Ogg");
  DocumentHandlers handlers = GetDocumentHandlers();
  handlers.createAudioSource = [](BookResource& resource) -> AudioSource* { return new FakeAudio(resource); };
  test::ScopedDocumentHandlers withAudio(handlers);
  FakeAudio::s_made = 0;

  RefPtr<AudioSource> source;
  for (const char16_t* path : {u"\\wave.ogg", u"\\tiny.ogg"}) {
    RefPtr<BookResource> file = BookFileResource::Create(path, 0, BookFileResource::kToEnd);
    ASSERT_TRUE(file);
    EXPECT_FALSE(OpenAudioSource(*file, source));
    EXPECT_FALSE(source);
  }
  RefPtr<BookResource> ogg = BookFileResource::Create(u"\\clip.ogg", 0, BookFileResource::kToEnd);
  ASSERT_TRUE(OpenAudioSource(*ogg, source));
  EXPECT_EQ(FakeAudio::s_made, 1);
  EXPECT_EQ(ogg->ReferenceCount(), 2u) << "the source holds the resource";
  AudioSource* first = source.Get();
  // The pointer still holds the first source. Making the second must release it, or the count
  // below would be 3: the test's own pointer and two sources.
  ASSERT_TRUE(OpenAudioSource(*ogg, source));
  EXPECT_NE(source.Get(), first);
  EXPECT_EQ(ogg->ReferenceCount(), 2u) << "the previous source was released";
  handlers.createAudioSource = nullptr;
  test::ScopedDocumentHandlers withoutAudio(handlers);
  EXPECT_FALSE(OpenAudioSource(*ogg, source)) << "without the shell's audio there is no source";
}

// A book whose metadata maps one path to a range of places.
class PathBookReader final : public BookReader {
 public:
  uint32_t start = 0;
  uint32_t end = 0;
  std::u16string lastName;

  // Answers requests of kind 8 itself and leaves other kinds to the real reader. The place is
  // filled in from start and end even for a name it does not know; only the return value tells the
  // two apart.
  bool FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra) override {
    if (kind != 8) {
      return BookReader::FindMetadata(name, kind, item, extra);
    }
    lastName = name;
    item.Init();
    item.kind = 8;
    item.numbers[3] = 40;
    item.numbers[0] = start;
    item.numbers[1] = end;
    return name == u"ch/1";
  }
};

// "eo=" runs come from the book's metadata: only runs inside the book's
// records after record 0, with a 16-bit count, are served.
TEST(BookDatabase, ServesRecordRunsTheMetadataNames) {
  test::TempDeviceRoot root;
  const std::string html = test::SampleBookHtml(20000);
  test::BuildBook(test::Bytes(html), {}).database.WriteTo(root / "book.prc");
  auto reader = std::make_unique<PathBookReader>();
  // The reader moves into the database below, so this pointer stays usable just as long as the
  // book is held.
  PathBookReader* paths = reader.get();
  ASSERT_EQ(reader->Open(OpenDatabase(u"\\book.prc"), 1252, 65002), BookError::kNone);
  const uint32_t records = reader->GetDatabase()->GetRecordCount();
  RefPtr<Document> book;
  book.Adopt(new BookDatabase(std::move(reader)));

  SubpathTarget target;
  // The query goes, "%5C" becomes a backslash and that becomes a slash, which turns "ch%5C1?q=2"
  // into "ch/1".
  ASSERT_TRUE(book->ResolveSubpath(StringSlice(u"ch%5C1?q=2"), target));
  EXPECT_EQ(paths->lastName, u"ch/1") << "decoded, without its query, with '/' for '\\'";

  struct Case {
    uint32_t start;
    uint32_t end;
    bool ok;
  };
  // Places count from 0 after record 0, so place p is record p + 1, and the end is exclusive.
  // Place records - 2 is therefore the last record, and an end of records would pass it.
  // 0xFFFFFFFF would wrap to 0 when 1 is added, and 70000 does not fit 16 bits.
  const Case cases[] = {
      {0, 2, true},
      {records - 2, records - 1, true},
      {records - 2, records, false},
      {3, 3, false},
      {5, 4, false},
      {0xFFFFFFFF, 1, false},
      {0xFFFFFFFE, 0xFFFFFFFF, false},
      {0, 70000, false},
  };
  for (const Case& c : cases) {
    paths->start = c.start;
    paths->end = c.end;
    RefPtr<BookResource> run = book->OpenResourceByName(StringSlice(u"eo=ch%5C1"));
    ASSERT_EQ(static_cast<bool>(run), c.ok) << c.start << " " << c.end;
    if (run) {
      EXPECT_EQ(run->GetRecordIndex(), static_cast<int32_t>(c.start + 1));
      EXPECT_EQ(book->OpenResourceByName(StringSlice(u"eo=ch%5C1")).Get(), run.Get()) << "shared while alive";
    }
  }
  // Wrong case, a malformed number, a longer name and the empty name find nothing and must not
  // fall through to some other resource.
  for (const char16_t* name : {u"Table=words", u"tableid=x", u"special_table=Naming", u"special_table=naming2", u""}) {
    EXPECT_FALSE(book->OpenResourceByName(StringSlice(name)));
  }
}

}  // namespace
}  // namespace nubrio
