#pragma once

// A document opened for the layout commands: its item source and paginator
// as the reader makes them, over a headless surface of the page's size at
// the asked font, black on white, with the test icons.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "book/document/Document.h"
#include "layout/dump/BoxIcons.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/DocumentPictures.h"
#include "layout/flow/Paginator.h"
#include "tools/nubrio-tool/DocumentArgument.h"

namespace nubrio::tool {

struct LayoutOptions {
  std::string file;
  MeasuringSurface::Faces faces = MeasuringSurface::Faces::kTest;
  int fontSize = 0;
  int width = 0;
  int height = 0;
  int margins[4] = {0, 0, 0, 0};
  bool valid = true;

  // Takes the option at args[i] (and its value, moving i past it) or the
  // file; false for anything else.
  [[nodiscard]] bool Take(const std::vector<std::string>& args, std::size_t& i);
  [[nodiscard]] bool Complete() const { return valid && !file.empty() && fontSize > 0 && width > 0; }
};

class LayoutDocument {
 public:
  explicit LayoutDocument(const LayoutOptions& options);
  ~LayoutDocument();
  LayoutDocument(const LayoutDocument&) = delete;
  LayoutDocument& operator=(const LayoutDocument&) = delete;

  // Opens the file and applies the layout; false after telling err why.
  [[nodiscard]] bool Open(std::ostream& err, const char* command);
  [[nodiscard]] Paginator& GetPaginator() { return *m_paginator; }
  [[nodiscard]] MeasuringSurface& GetSurface() { return m_surface; }
  [[nodiscard]] Document& GetDocument() { return *m_document; }

 private:
  LayoutOptions m_options;
  ToolDocuments m_documents;
  MeasuringSurface m_surface;
  BoxIconSource m_icons;
  RefPtr<Document> m_document;
  std::unique_ptr<DocumentPictures> m_pictures;
  ItemSource* m_source = nullptr;
  Paginator* m_paginator = nullptr;
};

}  // namespace nubrio::tool
