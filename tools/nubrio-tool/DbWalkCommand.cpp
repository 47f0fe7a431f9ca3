/*
 * Lists the rows of one database table, one line per row, forward or backward. RunDbWalk reads the
 * arguments, opens the database, looks the table up by name and steps a DatabaseRecordSet from
 * position to position. PrintRow turns each position into a line through the TableSource
 * interface, so it does not depend on how the rows are stored.
 */
#include <ostream>

#include "database/file/DatabaseDump.h"
#include "database/rows/DatabaseRecordSet.h"
#include "tools/nubrio-tool/DatabaseArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "usage: nubrio-tool db-walk [--back] FILE TABLE\n";

// One row as a list shows it.
void PrintRow(TableSource& source, const RowPosition& position, std::ostream& out) {
  StringSlice text;
  StringSlice formatted;
  StringSlice shortId;
  source.GetText(position, text);
  source.GetFormatted(position, formatted);
  source.GetShortId(position, shortId);
  out << source.Ordinal(position) << ' ' << DumpQuoted(text.View()) << ' ' << DumpQuoted(formatted.View())
      << ' ' << source.GetIcon(position) << ' ' << DumpQuoted(shortId.View()) << '\n';
}

int RunDbWalk(ToolInvocation& call) {
  std::vector<std::string> args = call.args;
  // The option counts only as the first word. "FILE TABLE --back" leaves three words and ends in
  // the usage text.
  const bool back = !args.empty() && args.front() == "--back";
  if (back) {
    args.erase(args.begin());
  }
  if (args.size() != 2) {
    call.err << kUsage;
    return 2;
  }
  RefPtr<Database> database = OpenDatabaseArgument(args[0], call);
  if (!database) {
    return 1;
  }
  const std::int32_t table = database->FindTable(Utf16FromUtf8(args[1]));
  if (table == DatabaseEngine::kNoTable) {
    call.out << DumpUtf8(DatabaseErrorText(DatabaseError::kTableNotFound)) << '\n';
    return 1;
  }
  RefPtr<DatabaseRecordSet> source;
  source.Adopt(new DatabaseRecordSet(*database, table));
  call.out << "count=" << source->Count() << '\n';
  // Both start positions lie outside the rows, so the first step lands on the first or last row.
  // An empty table yields no row at that step, and the command ends after its count line.
  RowPosition position = back ? RowPosition::AtEnd() : RowPosition::BeforeStart();
  for (;;) {
    position = back ? source->Previous(position) : source->Next(position);
    if (!position.IsRow()) {
      return 0;
    }
    PrintRow(*source, position, call.out);
  }
}

const CommandRegistrar kDbWalk{
    {"db-walk", "[--back] FILE TABLE",
     "a database table as lists show it: ordinal, text, formatted text, icon, short id", &RunDbWalk}};

}  // namespace
}  // namespace nubrio::tool
