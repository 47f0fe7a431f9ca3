#pragma once

// Database: the built-in database, at once a document that the
// DocumentManager opens and caches by URL, the engine that owns its tables
// and their string pool, and the object scripts see ("[Object Database]").
// Its one reference count is the document's: record sets hold a reference
// each, and a script value holds one while any value refers to it.
// Saving and loading its ".ebase" file are in DatabaseFile.cpp; the script
// methods in DatabaseScript.cpp.

#include <cstdint>
#include <string>
#include <string_view>

#include "book/document/Document.h"
#include "core/containers/TypedPagedArray.h"
#include "database/engine/DatabaseEngine.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/DatabaseStringPool.h"
#include "database/engine/DatabaseTable.h"
#include "script/objects/ScriptHeldReference.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class PalmDatabase;

class Database final : public Document, public DatabaseEngine, public ScriptObject {
 public:
  Database();

  // Engine.
  [[nodiscard]] const StringSlice& GetName() const override { return m_name; }
  [[nodiscard]] std::int32_t FirstTable() const override { return NextUsedTable(0); }
  [[nodiscard]] std::int32_t NextTable(std::int32_t table) const override { return NextUsedTable(table + 1); }
  [[nodiscard]] std::int32_t FindTable(std::u16string_view name) const override;
  [[nodiscard]] StringSlice TableName(std::int32_t table) const override;
  [[nodiscard]] TableAccess* TableAt(std::int32_t table) override { return GetTable(table); }
  [[nodiscard]] DatabaseTable* GetTable(std::int32_t table) const;
  [[nodiscard]] std::uint32_t TableCount() const;
  [[nodiscard]] DatabaseStringPool& Pool() { return m_pool; }
  [[nodiscard]] const DatabaseStringPool& Pool() const { return m_pool; }

  // The new table's index; -1 for an empty or existing name, or no memory.
  [[nodiscard]] std::int32_t CreateTable(const StringSlice& name);
  // 1 when a record set is open on the table, else 0 (the table is gone).
  [[nodiscard]] std::uint32_t DropTable(std::int32_t table);

  // The operations scripts call, with the errors they report.
  [[nodiscard]] DatabaseError CreateTableNamed(const StringSlice& name);
  [[nodiscard]] DatabaseError DropTableNamed(std::u16string_view name);
  [[nodiscard]] DatabaseError AddFieldNamed(std::u16string_view table, const StringSlice& column,
                                            std::uint32_t type);
  [[nodiscard]] DatabaseError RemoveFieldNamed(std::u16string_view table, std::u16string_view column);

  [[nodiscard]] bool SetName(const StringSlice& name);
  [[nodiscard]] const StringSlice& GetTitleText() const { return m_title; }
  // What the database is called where it is shown (a window's title);
  // empty by default, and never saved with it.
  void SetTitle(const StringSlice& title) { m_title = StringSlice(title.View()); }
  [[nodiscard]] const std::u16string& GetPath() const { return m_path; }
  void SetPath(std::u16string path) { m_path = std::move(path); }

  // The ".ebase" file. Save writes the whole database to the file at its
  // path (0) or leaves the file as it was (1), as it does when a symbolic
  // link on the way leads out of the reader's own folders (the device root
  // and the storage cards). Load fills an empty database
  // from a file's record 0.
  [[nodiscard]] std::uint32_t Save();
  [[nodiscard]] DatabaseLoadError Load(PalmDatabase& file);

  // Document.
  void SetUrl(const ParsedUrl& url) override;
  [[nodiscard]] bool GetTitle(StringSlice& title) override;
  [[nodiscard]] bool HasBinaryContent() override { return false; }
  [[nodiscard]] RefPtr<BookResource> OpenResourceByNumber(std::uint32_t /*number*/) override { return {}; }
  [[nodiscard]] TextStream* GetReader() override { return nullptr; }
  [[nodiscard]] bool CreateItemSource(ItemSource*& source, Paginator** paginator) override;
  [[nodiscard]] bool IsDatabase() override { return true; }

  // Script object.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  void Notify(ScriptNotification event, ScriptHeap& heap) override;

 private:
  ~Database() override;

  [[nodiscard]] std::int32_t NextUsedTable(std::int32_t from) const;
  void TrimTables();
  ScriptErrorCode OpenTableValue(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
  [[nodiscard]] DatabaseError RunTextMethod(std::uint32_t code, std::uint32_t argumentCount,
                                            ScriptValueStack& stack, ScriptErrorCode& error);
  // What a method on the named table (and column) costs a script's step
  // budget, in the units its heap counts work in.
  [[nodiscard]] std::uint64_t TextMethodWork(std::uint32_t code, const StringSlice& table,
                                             const StringSlice& column) const;

  PointerArray m_tables;  // DatabaseTable*, owned; null for a dropped table
  DatabaseStringPool m_pool;
  StringSlice m_name;
  StringSlice m_title;
  ScriptHeldReference m_scriptHold;
  std::u16string m_path;
};

// The database in a file's record 0, or null with the load's code.
[[nodiscard]] DatabaseLoadError LoadDatabase(PalmDatabase& file, Database*& database);
// The database of an ".ebase" file, its path set for saving; null on any
// failure, with the code when error is given (11: the file does not open).
[[nodiscard]] Database* OpenDatabaseFile(const char16_t* path, DatabaseLoadError* error = nullptr);

}  // namespace nubrio
