/*
 * Collects the shared layout options word by word and turns the file they name into a laid-out
 * document. Take consumes one option or the file name; Open then gets the document, connects its
 * paginator to the surface, pictures and icons, and applies the layout. The document hands out the
 * item source and paginator together, and the destructor gives both back to it.
 */
#include "tools/nubrio-tool/LayoutDocument.h"

#include "layout/flow/SurfaceTextMeasurer.h"
#include "tools/nubrio-tool/LayoutArguments.h"

namespace nubrio::tool {

bool LayoutOptions::Take(const std::vector<std::string>& args, std::size_t& i) {
  const std::string& arg = args[i];
  const bool hasValue = i + 1 < args.size();
  if (arg == "--font" && hasValue) {
    return ParseFont(args[++i], faces, fontSize);
  }
  if (arg == "--page" && hasValue) {
    return ParsePageSize(args[++i], width, height);
  }
  if (arg == "--margins" && hasValue) {
    return ParseNumbers(args[++i], margins, 4, 0, 4096);
  }
  // An option in last place, such as a final "--font" without its value, also falls through to
  // here and is refused, as is a second file name.
  if (arg.rfind("--", 0) == 0 || !file.empty()) {
    return false;
  }
  file = arg;
  return true;
}

LayoutDocument::LayoutDocument(const LayoutOptions& options)
    : m_options(options), m_documents(false), m_surface(options.faces, options.width, options.height) {}

LayoutDocument::~LayoutDocument() {
  // The source goes back while the pictures still exist, because the paginator's flow builder
  // holds a bare pointer to them. Without a source there is nothing to return.
  if (m_document && m_source != nullptr) {
    m_document->ReleaseItemSource(m_source, m_paginator);
  }
  m_pictures.reset();
}

bool LayoutDocument::Open(std::ostream& err, const char* command) {
  ParsedUrl url;
  if (UrlOfArgument(m_options.file, url)) {
    m_document = m_documents.manager.GetDocument(url);
  }
  if (!m_document || !m_document->CreateItemSource(m_source, &m_paginator) || m_paginator == nullptr) {
    err << "nubrio-tool " << command << ": " << m_options.file << " cannot be read\n";
    return false;
  }
  DisplaySettings settings;
  settings.fontSize = static_cast<std::int8_t>(m_options.fontSize);
  m_paginator->SetDisplaySettings(settings);
  m_paginator->SetMeasurer(&m_surface.Measurer());
  m_paginator->SetSurface(&m_surface.Surface());
  m_pictures = std::make_unique<DocumentPictures>(*m_document, m_documents.manager);
  m_paginator->GetFlowBuilder().SetPictureOpener(m_pictures.get());
  m_paginator->Tables().SetIconSource(&m_icons);
  (void)m_paginator->SetPageRect(Rect{0, 0, m_options.width, m_options.height});
  const int* margins = m_options.margins;
  m_paginator->SetMargins(margins[0], margins[1], margins[2], margins[3], true);
  if (!m_paginator->ApplyLayout()) {
    err << "nubrio-tool " << command << ": " << m_options.file << " cannot be laid out\n";
    return false;
  }
  return true;
}

}  // namespace nubrio::tool
