#pragma once

// What laying out lines and tables reads of the pages' owner: the page's
// next items, the fonts of text styles, the measurer, the display settings,
// the reader's position and the window a clipped table shows. The line
// builder, the word breaker and the table layout see nothing else of it.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "layout/flow/DisplaySettings.h"
#include "layout/flow/FlowBuilder.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class ClippedTables;
class ItemSource;
class SurfaceStyles;

class LineLayoutSite {
 public:
  virtual ~LineLayoutSite() = default;

  // Reads the page's next items into its flow (FetchItems).
  [[nodiscard]] virtual FlowBuilder& GetFlowBuilder() = 0;
  // The fonts of text styles and the measurer they are selected into.
  [[nodiscard]] virtual SurfaceStyles& Styles() = 0;
  [[nodiscard]] virtual const DisplaySettings& GetDisplaySettings() const = 0;
  [[nodiscard]] virtual ItemSource* GetReader() const = 0;
  // The tables the page clips, which give the window a table is seen
  // through.
  [[nodiscard]] virtual ClippedTables& Tables() = 0;
};

}  // namespace nubrio
