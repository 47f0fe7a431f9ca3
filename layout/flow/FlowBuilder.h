#pragma once

// The flow builder turns each item the reader produced into items of a page
// flow, each carrying the source position it was read at: text runs and
// spaces, breaks, block and text styles from the tags, pictures and rules,
// anchor markers, form controls and the parts of tables. It reads the
// styles it needs through a FlowStyleSite and knows nothing of pages.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "gui/surface/FontDescriptor.h"
#include "layout/flow/FlowRecords.h"
#include "layout/flow/SurfaceStyles.h"
#include "layout/style/StyleRecord.h"
#include "layout/style/TagStyle.h"

namespace nubrio {

class AnchorMarkerOwner;
class DrawingSurface;
class FormHook;
class InlineDrawable;
class ItemSource;
class OpenTagStack;
class PageFlow;
class PageGeometry;
class TagSource;
class TextMeasurer;

// A reader position nobody knows.
inline constexpr std::uint32_t kUnknownReaderPosition = 0xFFFFFFFF;

// What one page's layout works on: its style stack and its flow.
struct LayoutContext {
  OpenTagStack* styles = nullptr;
  PageFlow* flow = nullptr;
  // Set when something selected another font on the surface.
  bool reselectFont = false;
  // Where the reader stood after the last item built: nothing else moves
  // the reader while one page is laid out, so the next fetch starts there
  // without asking it again (kUnknownReaderPosition: it must be asked).
  std::uint32_t readerPosition = kUnknownReaderPosition;
  // The width of a space in the font last met: a page measures it again
  // only where the font changes, and looks at the font again only after a
  // tag.
  FontDescriptor spaceFont{};
  std::int32_t spaceWidth = -1;
  bool spaceFontCurrent = false;

  // After a layout of part of the page through a copy of this context.
  void TakeReadState(const LayoutContext& copy) {
    readerPosition = copy.readerPosition;
    spaceFont = copy.spaceFont;
    spaceWidth = copy.spaceWidth;
    spaceFontCurrent = copy.spaceFontCurrent;
  }
};

// Opens the pictures of IMG tags; without one, a page shows no pictures.
class PictureOpener {
 public:
  virtual ~PictureOpener() = default;
  // A new reference to the picture, null when there is none.
  [[nodiscard]] virtual InlineDrawable* OpenByUrl(const StringSlice& url) = 0;
  [[nodiscard]] virtual InlineDrawable* OpenRecord(std::uint32_t index) = 0;
};

// What the flow builder reads: the text styles on the surface (those of
// tags, the default and the BODY's, the fonts of text styles), and the
// page's geometry, whose page size picks a picture's record.
// Told the states after each tag a layout reads, so that where a page ends
// short of tags already read its states can be read again from the last tag
// before the end rather than from the page's start.
class TagStateKeeper {
 public:
  virtual ~TagStateKeeper() = default;
  // The tag read at tagPosition was taken into styles; the reader stands
  // at reached (kUnknownPosition when it cannot say).
  virtual void KeepAfterTag(std::uint32_t tagPosition, std::uint32_t reached, const OpenTagStack& styles) = 0;
};

class FlowStyleSite {
 public:
  virtual ~FlowStyleSite() = default;
  [[nodiscard]] virtual SurfaceStyles& Styles() = 0;
  [[nodiscard]] virtual const PageGeometry& Geometry() const = 0;
};

class FlowBuilder {
 public:
  explicit FlowBuilder(FlowStyleSite& site) : m_site(site) {}
  FlowBuilder(const FlowBuilder&) = delete;
  FlowBuilder& operator=(const FlowBuilder&) = delete;

  // The reader, where spaces are measured, pictures opened, anchors told
  // and form controls made (none owned; each may be null).
  void SetSource(ItemSource* source) {
    m_source = source;
    m_itemsRead = 0;
  }
  // Items FetchItems read since the source was set.
  [[nodiscard]] std::uint64_t ItemsRead() const { return m_itemsRead; }
  void SetMeasurer(TextMeasurer* measurer) { m_measurer = measurer; }
  void SetSurface(DrawingSurface* surface) { m_surface = surface; }
  void SetPictureOpener(PictureOpener* opener) { m_pictures = opener; }
  void SetAnchorOwner(AnchorMarkerOwner* owner) { m_anchors = owner; }
  void SetFormHook(FormHook* hook) { m_forms = hook; }
  void SetTagStateKeeper(TagStateKeeper* keeper) { m_tagStates = keeper; }
  [[nodiscard]] FormHook* GetFormHook() const { return m_forms; }

  // While replaying, a page is read again only for its styles: nothing is
  // measured, opened or made.
  void SetReplaying(bool replaying) { m_replaying = replaying; }
  static constexpr std::uint32_t kNoTag = 0xFFFFFFFF;
  static constexpr std::uint32_t kUnknownPosition = kUnknownReaderPosition;
  // Where FetchItems last read a tag since ForgetLastTag (kNoTag for none).
  [[nodiscard]] std::uint32_t GetLastTagPosition() const { return m_lastTagPosition; }
  void ForgetLastTag() { m_lastTagPosition = kNoTag; }

  // Adds the items of the reader's last result, read at position, to the
  // context's flow. False when an item cannot be added (memory) or a step
  // fails.
  [[nodiscard]] bool BuildFlowItems(LayoutContext& context, std::uint32_t position);
  // Reads the next item (skipping "nothing to report") and builds it.
  [[nodiscard]] bool FetchItems(LayoutContext& context);
  [[nodiscard]] bool AddTablePart(LayoutContext& context, std::uint32_t position, std::uint32_t code, bool closing,
                                  bool empty);
  // The item of a table part read from a tag, live or stored.
  [[nodiscard]] bool AddTablePartItem(TagSource& tag, PageFlow& flow, std::uint32_t code, std::uint32_t position,
                                      bool noStart);

 private:
  [[nodiscard]] bool AddEndOfDocument(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] bool AddSpace(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] std::int32_t SpaceWidth(LayoutContext& context);
  // after is where the reader stands past the run (kUnknownPosition when
  // it cannot say).
  [[nodiscard]] bool AddTextRun(LayoutContext& context, std::uint32_t position, std::uint32_t after,
                                bool trailingBreak);
  [[nodiscard]] bool AddAnchorMarker(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] bool AddBreak(LayoutContext& context, std::uint32_t position, bool endTag, bool valueChanged,
                              const StyleRecord& box);
  [[nodiscard]] bool AddTag(LayoutContext& context, std::uint32_t position);
  // formStart is set for a FORM start tag, whose tag path goes on.
  [[nodiscard]] bool AddObjectTag(LayoutContext& context, std::uint32_t position, std::uint32_t code, bool closing,
                                  bool& formStart);
  [[nodiscard]] bool AddFormControl(LayoutContext& context, std::uint32_t position, bool closing);
  [[nodiscard]] bool AddPicture(LayoutContext& context, std::uint32_t position, bool rule);
  void ReadObjectAlignment(InlineObjectRecord& record);
  static void ReadTableBoxAttributes(TagSource& tag, TableBoxRecord& record);
  [[nodiscard]] InlineDrawable* OpenPicture();
  [[nodiscard]] std::uint32_t ScreenSizeClass() const;
  [[nodiscard]] std::uint32_t SourceLength(std::uint32_t position) const;
  [[nodiscard]] bool Attribute(std::uint32_t code, std::uint32_t& value);

  FlowStyleSite& m_site;
  ItemSource* m_source = nullptr;
  TextMeasurer* m_measurer = nullptr;
  DrawingSurface* m_surface = nullptr;
  PictureOpener* m_pictures = nullptr;
  AnchorMarkerOwner* m_anchors = nullptr;
  FormHook* m_forms = nullptr;
  TagStateKeeper* m_tagStates = nullptr;
  bool m_replaying = false;
  std::uint64_t m_itemsRead = 0;
  std::uint32_t m_lastTagPosition = kNoTag;
};

}  // namespace nubrio
