/*
 * Runs a whole document through the paginator and dumps the resulting flow. RunFlow opens the file
 * through ToolDocuments, gets an ItemSource from the document and attaches it to a Paginator,
 * which measures with a MeasuringSurface in place of a real display. Settings and measurer are set
 * before the reader is attached, and DumpFlow then drives the paginator and writes the output.
 */
#include <memory>
#include <ostream>
#include <string>

#include "layout/dump/FlowDump.h"
#include "layout/flow/Paginator.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/markup/ItemSource.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/LayoutArguments.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Every item of a document through the flow builder at a display size.
int RunFlow(ToolInvocation& call) {
  std::string file;
  std::string font;
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    if (call.args[i] == "--font" && i + 1 < call.args.size()) {
      font = call.args[++i];
    } else if (file.empty()) {
      file = call.args[i];
    } else {
      // A second file name empties the first, so the check below answers with the usage text.
      file.clear();
      break;
    }
  }
  MeasuringSurface::Faces faces = MeasuringSurface::Faces::kTest;
  int size = 0;
  if (file.empty() || !ParseFont(font, faces, size)) {
    call.err << "usage: nubrio-tool flow FILE --font test:N|dejavu:N\n";
    return 2;
  }
  ToolDocuments documents(false);
  ParsedUrl url;
  RefPtr<Document> document;
  if (UrlOfArgument(file, url)) {
    document = documents.manager.GetDocument(url);
  }
  ItemSource* made = nullptr;
  if (!document || !document->CreateItemSource(made, nullptr)) {
    call.err << "nubrio-tool flow: " << file << " cannot be read\n";
    return 1;
  }
  // CreateItemSource hands back a raw pointer that is owned from here on. The source is declared
  // after the document, so it is destroyed first.
  std::unique_ptr<ItemSource> source(made);
  MeasuringSurface surface(faces);
  Paginator paginator;
  DisplaySettings settings;
  settings.fontSize = static_cast<std::int8_t>(size);
  paginator.SetDisplaySettings(settings);
  paginator.SetMeasurer(&surface.Measurer());
  paginator.AttachReader(source.get());
  const bool ok = DumpFlow(paginator, call.out);
  // The result is kept in ok so that the reader is detached after a failed dump as well, while the
  // source still exists.
  paginator.DetachReader();
  if (!ok) {
    call.err << "nubrio-tool flow: the flow builder failed\n";
    return 1;
  }
  return 0;
}

const CommandRegistrar kFlow{{"flow", "FILE --font test:N|dejavu:N",
                              "every item of a document through the flow builder at display size N", &RunFlow}};

}  // namespace
}  // namespace nubrio::tool
