#pragma once

// DatabaseEngine: a set of named tables as the code that lists or queries
// tables sees it. Tables are numbered by slots; a dropped table leaves its
// slot empty, and -1 (kNoTable) means there is none.

#include <cstdint>
#include <string_view>

#include "core/text/StringSlice.h"

namespace nubrio {

class TableAccess;

class DatabaseEngine {
 public:
  static constexpr std::int32_t kNoTable = -1;

  DatabaseEngine() = default;
  DatabaseEngine(const DatabaseEngine&) = delete;
  DatabaseEngine& operator=(const DatabaseEngine&) = delete;
  virtual ~DatabaseEngine() = default;

  [[nodiscard]] virtual const StringSlice& GetName() const = 0;
  [[nodiscard]] virtual std::int32_t FirstTable() const = 0;
  [[nodiscard]] virtual std::int32_t NextTable(std::int32_t table) const = 0;
  // Exact, case-sensitive.
  [[nodiscard]] virtual std::int32_t FindTable(std::u16string_view name) const = 0;
  // Empty for an empty slot.
  [[nodiscard]] virtual StringSlice TableName(std::int32_t table) const = 0;
  // Null for an empty slot.
  [[nodiscard]] virtual TableAccess* TableAt(std::int32_t table) = 0;
};

}  // namespace nubrio
