#pragma once

// ScriptDataService: what page scripts reach of books and databases, which
// the data side above the script engine provides. The data side installs
// its service at start-up; without one, OpenDatabase gives undefined.

#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

// The document a host shows, as the data side defines it; the engine only
// passes it on.
class Document;
class ParsedUrl;
class ScriptHeap;
class StringSlice;

class ScriptDataService {
 public:
  ScriptDataService() = default;
  ScriptDataService(const ScriptDataService&) = delete;
  ScriptDataService& operator=(const ScriptDataService&) = delete;
  virtual ~ScriptDataService() = default;

  // OpenDatabase (url) of a page that shows the document (null for none):
  // the database the URL opens, as an object value in result, or result
  // left undefined when it opens none.
  virtual ScriptErrorCode OpenDatabase(Document* current, ParsedUrl& url, ScriptHeap& heap,
                                       ScriptValue& result) = 0;
  // sql_execute (query) against the document's tables: a record set
  // standing on the first match as an object value, or the query's error.
  virtual ScriptErrorCode ExecuteQuery(Document* current, const StringSlice& query, ScriptHeap& heap,
                                       ScriptValue& result) = 0;
};

// The service every host uses from now on; null removes it.
void InstallScriptDataService(ScriptDataService* service);
[[nodiscard]] ScriptDataService* GetScriptDataService();

}  // namespace nubrio
