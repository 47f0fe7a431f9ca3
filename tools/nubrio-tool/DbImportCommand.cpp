/*
 * Appends rows read as tab-separated lines from standard input to a table of a database file.
 * RunDbImport parses the column words, opens or creates the database, adds the table and fields,
 * and looks up each column's slot; ImportLine then splits each line with SplitFields and stores
 * its cells by those slots. The database is saved once, after the last line, so a bad line ends
 * the run with status 1 before anything is saved.
 */
#include <charconv>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "database/file/DatabaseDump.h"
#include "tools/nubrio-tool/DatabaseArgument.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage =
    "usage: nubrio-tool db-import FILE TABLE NAME:TYPE... < TSV   (TYPE: string, uint, ubyte, pooled)\n";

// Name and type come from the command line; slot stays -1 until the fields are in the table and
// RunDbImport looks it up.
struct ImportColumn {
  std::u16string name;
  uint32_t type = 0;
  int32_t slot = -1;
};

bool ParseColumn(const std::string& word, ImportColumn& column) {
  // The last colon divides the word, so a name may contain colons itself: "a:b:uint" is the column
  // "a:b" of type uint. A colon in first place would mean an empty name.
  const size_t colon = word.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    return false;
  }
  const std::string type = word.substr(colon + 1);
  const std::pair<const char*, CellType> types[] = {{"string", CellType::kString},
                                                    {"uint", CellType::kUInt},
                                                    {"ubyte", CellType::kUByte},
                                                    {"pooled", CellType::kPooledString}};
  for (const auto& [typeName, cellType] : types) {
    if (type == typeName) {
      column.name = Utf16FromUtf8(word.substr(0, colon));
      column.type = static_cast<uint32_t>(cellType);
      return true;
    }
  }
  return false;
}

// A field of the line: "\N" alone is null; "\t", "\n" and "\\" stand for
// a tab, a line break and a backslash.
struct Field {
  // Kept apart from an empty text: ImportLine skips a null cell, but stores an empty string or, in
  // a number column, refuses it.
  bool null = false;
  std::string text;
};

// The result has one field more than the line has unescaped tabs, so an empty line gives one empty
// field and a trailing tab adds another. A backslash that starts no known escape is kept as it is.
std::vector<Field> SplitFields(const std::string& line) {
  std::vector<Field> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size() &&
               (line[i + 1] == 't' || line[i + 1] == 'n' || line[i + 1] == '\\')) {
      const char next = line[++i];
      fields.back().text += next == 't' ? '\t' : next == 'n' ? '\n' : '\\';
    } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == 'N' && fields.back().text.empty() &&
               (i + 2 == line.size() || line[i + 2] == '\t')) {
      fields.back().null = true;
      ++i;
    } else {
      fields.back().text += c;
    }
  }
  return fields;
}

// The row of a line, or false with the reason.
bool ImportLine(DatabaseTable& table, const std::vector<ImportColumn>& columns, const std::string& line,
                std::string& problem) {
  const std::vector<Field> fields = SplitFields(line);
  // Too many fields are an error, but a line may have fewer: the cells of the remaining columns
  // are not set.
  if (fields.size() > columns.size()) {
    problem = std::to_string(fields.size()) + " fields for " + std::to_string(columns.size()) + " columns";
    return false;
  }
  // The row is added before its fields are checked, so a bad number leaves a half-filled row in
  // memory; the caller then gives up without saving.
  const uint32_t row = table.AddNew();
  if (row == TableAccess::kNoRow) {
    problem = "out of memory";
    return false;
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    const ImportColumn& column = columns[i];
    if (fields[i].null) {
      continue;
    }
    const std::string& text = fields[i].text;
    if (table.IsNumberColumn(column.slot)) {
      uint32_t number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      // The whole text has to be a number that fits 32 bits: "12 " fails on the space left over,
      // 4294967296 on the range.
      if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        problem = "\"" + text + "\" is not a number";
        return false;
      }
      (void)table.SetNumber(row, column.slot, number);
    } else if (!table.SetString(row, column.slot, Utf16FromUtf8(text))) {
      problem = "out of memory";
      return false;
    }
  }
  return true;
}

int RunDbImport(ToolInvocation& call) {
  if (call.args.size() < 2) {
    call.err << kUsage;
    return 2;
  }
  // Without column words the list is empty, and every input line is then refused, since even an
  // empty one has one field.
  std::vector<ImportColumn> columns(call.args.size() - 2);
  for (size_t i = 2; i < call.args.size(); ++i) {
    if (!ParseColumn(call.args[i], columns[i - 2])) {
      call.err << "nubrio-tool: db-import: \"" << call.args[i] << "\" is not NAME:TYPE\n" << kUsage;
      return 2;
    }
  }
  const std::string& file = call.args[0];
  std::error_code ignored;
  // The overload with an error code is used so that a failed check does not throw a filesystem
  // error.
  RefPtr<Database> database = std::filesystem::exists(HostPathOfArgument(file), ignored)
                                  ? OpenDatabaseArgument(file, call)
                                  : NewDatabaseArgument(file);
  if (!database) {
    return 1;
  }
  const std::u16string tableName = Utf16FromUtf8(call.args[1]);
  DatabaseError error = DatabaseError::kNone;
  if (database->FindTable(tableName) == DatabaseEngine::kNoTable) {
    error = database->CreateTableNamed(StringSlice(tableName));
  }
  // Runs for a table that was found as well as for a new one. The first error stops it, and an
  // error from creating the table keeps it from starting, so one check below covers both.
  for (size_t i = 0; i < columns.size() && error == DatabaseError::kNone; ++i) {
    error = database->AddFieldNamed(tableName, StringSlice(columns[i].name), columns[i].type);
  }
  if (error != DatabaseError::kNone) {
    call.out << DumpUtf8(DatabaseErrorText(error)) << '\n';
    return 1;
  }
  DatabaseTable& table = *database->GetTable(database->FindTable(tableName));
  for (ImportColumn& column : columns) {
    // Looked up by name once all fields are in, because a column's place in the table need not
    // match its place on the command line.
    column.slot = table.FindColumn(column.name);
  }
  std::string line;
  for (size_t number = 1; std::getline(call.in, line); ++number) {
    // Lines ending in CR LF keep the CR after getline; left there, it would join the last field
    // and make a number fail.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::string problem;
    if (!ImportLine(table, columns, line, problem)) {
      call.out << "line " << number << ": " << problem << '\n';
      return 1;
    }
  }
  if (database->Save() != 0) {
    call.out << DumpUtf8(DatabaseErrorText(DatabaseError::kCannotSave)) << '\n';
    return 1;
  }
  // The count is that of the whole table, not of the lines just read.
  call.out << call.args[1] << " rows=" << table.LiveRowCount() << '\n';
  return 0;
}

const CommandRegistrar kDbImport{{"db-import", "FILE TABLE NAME:TYPE... < TSV",
                                  "adds rows of tab-separated lines to a database file, with what is missing",
                                  &RunDbImport}};

}  // namespace
}  // namespace nubrio::tool
