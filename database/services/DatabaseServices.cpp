/*
 * Connects Database to the document loader and to scripts. Installing puts two functions into the
 * shared document handlers and registers one static service, which opens databases through a
 * document manager and turns query results into record sets. The service prefers the current
 * document's manager and falls back on the one given at installation. Removal undoes both
 * registrations.
 */
#include "database/services/DatabaseServices.h"

#include <new>

#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"
#include "database/engine/Database.h"
#include "database/query/QueryParser.h"
#include "database/query/RecordSet.h"
#include "script/host/ScriptDataService.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

Document* LoadDatabaseDocument(PalmDatabase& file, const ParsedUrl& /*url*/) {
  // LoadDatabase's error is dropped, so a null pointer is the only sign of failure the caller
  // gets.
  Database* database = nullptr;
  (void)LoadDatabase(file, database);
  return database;
}

Document* CreateDatabaseDocument(const ParsedUrl& /*url*/) { return new (std::nothrow) Database; }

class DatabaseScriptService final : public ScriptDataService {
 public:
  void SetManager(DocumentManager* manager) { m_manager = manager; }

  ScriptErrorCode OpenDatabase(Document* current, ParsedUrl& url, ScriptHeap& heap,
                               ScriptValue& result) override {
    DocumentManager* manager = current != nullptr ? current->GetManager() : m_manager;
    // Having no manager is not a script error: the call succeeds and leaves result untouched, as
    // it does below when no Database was opened.
    if (manager == nullptr) {
      return ScriptErrorCode::kNone;
    }
    RefPtr<Document> document = manager->OpenDatabase(url);
    // Gives null both for a failed open and for a document of another kind.
    auto* database = dynamic_cast<Database*>(document.Get());
    if (database == nullptr) {
      return ScriptErrorCode::kNone;
    }
    ScriptValue made;
    const ScriptErrorCode error = heap.NewObject(database, made);
    if (!IsError(error)) {
      heap.Move(made, result);
    }
    return error;
  }

  ScriptErrorCode ExecuteQuery(Document* current, const StringSlice& query, ScriptHeap& heap,
                               ScriptValue& result) override {
    RefPtr<QueryResult> found;
    const ScriptErrorCode error = RunQuery(query.View(), current, found);
    if (IsError(error)) {
      return error;
    }
    return found->CreateRecordSet(RowPosition::BeforeStart(), heap, result);
  }

 private:
  // Not owned: the manager must outlive its use here, until RemoveDatabaseServices clears it.
  DocumentManager* m_manager = nullptr;
};

DatabaseScriptService g_service;

}  // namespace

void InstallDatabaseServices(DocumentManager* managerWithoutDocument) {
  // The current set is read, changed and put back, so handlers for other document kinds survive.
  DocumentHandlers handlers = GetDocumentHandlers();
  handlers.loadDatabase = &LoadDatabaseDocument;
  handlers.createDatabase = &CreateDatabaseDocument;
  InstallDocumentHandlers(handlers);
  g_service.SetManager(managerWithoutDocument);
  InstallScriptDataService(&g_service);
}

void RemoveDatabaseServices() {
  DocumentHandlers handlers = GetDocumentHandlers();
  handlers.loadDatabase = nullptr;
  handlers.createDatabase = nullptr;
  InstallDocumentHandlers(handlers);
  g_service.SetManager(nullptr);
  InstallScriptDataService(nullptr);
}

}  // namespace nubrio
