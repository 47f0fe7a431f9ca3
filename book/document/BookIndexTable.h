#pragma once

// BookIndexTable: one index of a book served as a table resource. Tables
// are named by URL parts: "table=" and "key_table=" with a name the book's
// naming index resolves, "special_table=" with one of the special names,
// "tableid=" with the record number of the index's header record. The
// table is also the index's reader.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "book/document/BookResource.h"
#include "book/index/CandidateList.h"
#include "book/index/IndexReader.h"
#include "book/index/InflectionKeys.h"
#include "book/index/WordLookup.h"
#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class BookDatabase;

class BookIndexTable final : public BookResource, public IndexReader {
 public:
  // A new table over the book's index of a kind, at a record number, or of
  // a name (BookReader::OpenNamedIndex modes); null when it does not open.
  [[nodiscard]] static RefPtr<BookIndexTable> OpenByKind(BookDatabase& book, uint32_t kind);
  [[nodiscard]] static RefPtr<BookIndexTable> OpenByNumber(BookDatabase& book, uint32_t record);
  [[nodiscard]] static RefPtr<BookIndexTable> OpenByName(BookDatabase& book, const StringSlice& name, uint32_t mode);
  // The resource as an index table when it is one, else null.
  [[nodiscard]] static RefPtr<BookIndexTable> FromTable(RefPtr<BookResource> resource);

  // 0 when the URL part names this table: "table=", "special_table=" and
  // "key_table=" parts compare whole with the table's name; a "tableid="
  // number compares with the first record (-1 smaller, 1 larger, 1 when
  // it does not parse); anything else gives 1.
  [[nodiscard]] int CompareTableName(const StringSlice& part) const;
  void SetTableName(const StringSlice& name);
  [[nodiscard]] const StringSlice& GetTableName() const { return m_tableName; }
  // Closes the index and lets its inflection table go.
  void CloseIndex();
  // The index is the book's main one (kind 0).
  [[nodiscard]] bool IsMainIndex();
  // The index stored right after this one's data and string records, when
  // the header says there is one.
  [[nodiscard]] RefPtr<BookIndexTable> OpenFollowingTable();
  // The book's "special_table=naming".
  [[nodiscard]] RefPtr<BookIndexTable> OpenNamingTable();
  // The index's own language when it has one below 0xFFFF; else, for the
  // main index, the book's dictionary input language when it declares one,
  // else the book's language.
  [[nodiscard]] uint32_t GetHeaderCode() override;

  // The first value of tag 1 (kinds 0 and 1; kind 0 falls back to tag 2)
  // or tag 2 (kind 2) of the entry found for the key; 0xFFFFFFFF when
  // there is none.
  [[nodiscard]] static uint32_t ReadTagNumber(std::u16string_view key, IndexReader& reader, uint32_t kind);
  // In the entry found for the key, tag 7 (or tag 6) read in groups: the
  // second value of the group whose first value is `value`; 255 when none.
  [[nodiscard]] static uint32_t FindValueInTag(std::u16string_view key, IndexReader& reader, uint32_t value,
                                               bool tag7);

  // The dictionary's inflection table ("special_table=inflex"): only the
  // main index has one, opened once and kept. True when the table has it.
  [[nodiscard]] bool OpenInflectionTable();
  [[nodiscard]] BookIndexTable* GetInflectionTable() const { return m_inflections.Get(); }
  // The key of entry n of the inflection table; false without one.
  [[nodiscard]] bool GetKeyByOrdinal(uint32_t ordinal, StringSlice& text);
  [[nodiscard]] InflectionKind GetInflectionKind();
  // In entry n of the inflection table, the value of tag 26 beside the
  // tag-5 string that equals the key (the ordinal of the entry of that
  // form); kNoInflectionCode when none does. The wide form converts the key
  // as FindWord does.
  static constexpr uint32_t kNoInflectionCode = 0xFFFFFFFF;
  [[nodiscard]] uint32_t FindInflectionCode(uint32_t ordinal, std::span<const uint8_t> key);
  [[nodiscard]] uint32_t FindInflectionCodeWide(uint32_t ordinal, std::u16string_view key);
  // Every value of the tag (one value per entry) as an entry of this index,
  // appended to the list.
  void CollectLinkedPositions(std::vector<IndexPosition>& list, IndexEntryReader& entry, uint32_t tag);

  // The word's entries, inflections and compound parts (WordLookup); the
  // word is converted to UTF-8 for a UTF-8 index, else to code page 1252.
  // False when nothing was found.
  [[nodiscard]] bool FindWord(std::u16string_view word, std::vector<IndexPosition>& out,
                              const WordSearchOptions& options);
  [[nodiscard]] bool FindWordEntries(std::span<const uint8_t> key, int32_t codePage, const WordSearchOptions& options,
                                     std::vector<IndexPosition>& out);
  // The word's entries, else spelling suggestions, into out (whose size
  // bounds them); converted as FindWord converts.
  [[nodiscard]] bool SearchAs1252(std::u16string_view word, CandidateList& out, bool scoreEqualKeysOnce);
  [[nodiscard]] bool LookupWord(std::span<const uint8_t> word, int32_t codePage, CandidateList& out,
                                bool scoreEqualKeysOnce);
  // The code page words are converted to for this index.
  [[nodiscard]] int32_t GetWordCodePage() const;

  [[nodiscard]] int CompareNumber(uint32_t /*n*/) const override { return 1; }
  [[nodiscard]] int CompareName(const StringSlice& name) const override { return CompareTableName(name); }
  [[nodiscard]] bool GetData(const uint8_t*& data, uint64_t& size) override;
  [[nodiscard]] uint64_t Size() const override { return 0; }
  [[nodiscard]] bool ReadAt(uint64_t /*position*/, void* /*destination*/, uint32_t /*count*/) override {
    return false;
  }
  [[nodiscard]] uint32_t TypeCode() const override { return kResourceTypeIndexTable; }

 private:
  explicit BookIndexTable(BookDatabase& book);
  ~BookIndexTable() override;
  [[nodiscard]] static RefPtr<BookIndexTable> Adopted(BookIndexTable* table, bool opened);

  [[nodiscard]] bool WordBytes(std::u16string_view word, std::vector<uint8_t>& bytes) const;
  // What the look-ups read of the inflection table, read again whenever
  // the table is not as it was then.
  [[nodiscard]] const InflectionKeys& HeldInflectionKeys();

  RefPtr<BookDatabase> m_book;
  StringSlice m_tableName;
  RefPtr<BookIndexTable> m_inflections;
  bool m_inflectionsTried = false;
  InflectionKeys m_inflectionKeys;
};

}  // namespace nubrio
