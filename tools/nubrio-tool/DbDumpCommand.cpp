/*
 * Loads the database file named by its one argument and prints it as text.
 */
#include <ostream>

#include "database/file/DatabaseDump.h"
#include "tools/nubrio-tool/DatabaseArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

int RunDbDump(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool db-dump FILE\n";
    return 2;
  }
  RefPtr<Database> database = OpenDatabaseArgument(call.args[0], call);
  // The error code has already been printed by OpenDatabaseArgument, so only the status is left to
  // return.
  if (!database) {
    return 1;
  }
  call.out << DumpDatabase(*database);
  return 0;
}

const CommandRegistrar kDbDump{
    {"db-dump", "FILE", "a database file: tables, columns, rows and pooled texts", &RunDbDump}};

}  // namespace
}  // namespace nubrio::tool
