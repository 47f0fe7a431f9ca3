#pragma once

// ServerContext: what the server-side pages of one document manager share.
// The heap and string-table context come from the manager's owner; the
// engine is the pages' own, with no message host, since a page shows its
// script errors in its text rather than in a message box. Shared objects
// (what a page keeps in Session) are named by the page's URL without its
// query, so they span the openings of one page with any query, and live as
// long as the context.

#include <cstdint>
#include <vector>

#include "core/text/StringSlice.h"
#include "platform/Types.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/server/ServerObject.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptHeap;

class ServerContext {
 public:
  ServerContext(ScriptHeap& heap, platform::HINSTANCE strings) : m_heap(heap), m_strings(strings) {}
  ServerContext(const ServerContext&) = delete;
  ServerContext& operator=(const ServerContext&) = delete;
  ~ServerContext();

  [[nodiscard]] ScriptHeap& Heap() const { return m_heap; }
  [[nodiscard]] platform::HINSTANCE Strings() const { return m_strings; }
  [[nodiscard]] ScriptCompiler& Engine() { return m_engine; }

  // A new value of the shared object of that name, made on first use;
  // false when memory runs out.
  [[nodiscard]] bool GetSharedObject(const StringSlice& name, ScriptValue& value);
  [[nodiscard]] size_t GetSharedObjectCount() const { return m_shared.size(); }

  // Instructions one opening of a page may run.
  [[nodiscard]] std::uint64_t GetInstructionBudget() const { return m_instructionBudget; }
  void SetInstructionBudget(std::uint64_t budget) { m_instructionBudget = budget; }

 private:
  struct SharedObject {
    StringSlice name;
    ScriptValue value;
  };

  ScriptHeap& m_heap;
  platform::HINSTANCE m_strings;
  ScriptCompiler m_engine;
  std::vector<SharedObject> m_shared;
  std::uint64_t m_instructionBudget = ServerObject::kDefaultInstructionBudget;
};

}  // namespace nubrio
