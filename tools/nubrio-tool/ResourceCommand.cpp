/*
 * Opens the resource that a URL argument names, through a document manager made for this one call,
 * and prints its size and type, with a record number if it has one.
 */
#include <ostream>

#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The resource a URL's anchor names: "book.prc$2" is record 2.
int RunResource(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool [--report] resource URL$NAME\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  ParsedUrl url;
  RefPtr<BookResource> resource;
  if (UrlOfArgument(call.args[0], url)) {
    resource = documents.manager.OpenResource(url);
  }
  // An argument that does not convert to a URL also leaves the pointer null, so both failures
  // print the same way.
  if (!resource) {
    PrintNull(call.out, documents.reporter);
    return 1;
  }
  call.out << "size=" << resource->Size();
  // A negative index means there is no record number to show.
  if (resource->GetRecordIndex() >= 0) {
    call.out << " record=" << resource->GetRecordIndex();
  }
  call.out << " type=" << resource->TypeCode() << '\n';
  return 0;
}

const CommandRegistrar kResource{{"resource", "URL$NAME",
                                  "size of the resource a URL's anchor names ($N: record N)", &RunResource}};

}  // namespace
}  // namespace nubrio::tool
