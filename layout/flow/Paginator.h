#pragma once

// The paginator turns a document's item stream into pages. This part holds
// its display settings, the base style of a document, the text-style
// operations, and the flow builder: the step that turns each item the
// reader produced into items of a page flow.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "gui/surface/FontDescriptor.h"
#include "layout/flow/FlowRecords.h"
#include "layout/style/StyleRecord.h"
#include "layout/style/TagStyle.h"

namespace nubrio {

class AnchorMarkerOwner;
class InlineDrawable;
class ItemSource;
class OpenTagStack;
class PageFlow;
class TextMeasurer;

struct DisplaySettings {
  std::int8_t fontSize = 16;  // pixels; the character size of the estimates
  std::uint8_t secondByte = 0;
  RgbColor colors[3] = {RgbColor{RgbColor::kNone}, RgbColor{RgbColor::kNone}, RgbColor{RgbColor::kNone}};
  std::uint32_t words[2] = {0, 0};
};

// What one page's layout works on: its style stack and its flow.
struct LayoutContext {
  OpenTagStack* styles = nullptr;
  PageFlow* flow = nullptr;
  // Set when something selected another font on the surface.
  bool reselectFont = false;
};

// Opens the pictures of IMG tags; without one, a page shows no pictures.
class PictureOpener {
 public:
  virtual ~PictureOpener() = default;
  // A new reference to the picture, null when there is none.
  [[nodiscard]] virtual InlineDrawable* OpenByUrl(const StringSlice& url) = 0;
  [[nodiscard]] virtual InlineDrawable* OpenRecord(std::uint32_t index) = 0;
};

class Paginator : public StyleOwner {
 public:
  Paginator();
  Paginator(const Paginator&) = delete;
  Paginator& operator=(const Paginator&) = delete;
  ~Paginator() override;

  void AttachReader(ItemSource* source) { m_source = source; }
  void DetachReader() { m_source = nullptr; }
  [[nodiscard]] ItemSource* GetReader() const { return m_source; }
  // Where text is measured (not owned).
  void SetMeasurer(TextMeasurer* measurer) { m_measurer = measurer; }
  void SetDisplaySettings(const DisplaySettings& settings);
  [[nodiscard]] const DisplaySettings& GetDisplaySettings() const { return m_settings; }
  void SetPageRect(const Rect& rect) { m_pageRect = rect; }
  void SetPictureOpener(PictureOpener* opener) { m_pictures = opener; }
  void SetAnchorOwner(AnchorMarkerOwner* owner) { m_anchors = owner; }
  // The style of the BODY of every page.
  [[nodiscard]] const StyleRecord& GetBaseStyle() const { return m_baseStyle; }
  [[nodiscard]] const StyleRecord& GetDefaultStyle() const { return m_defaultStyle; }

  // Text styles on the surface.
  [[nodiscard]] FontDescriptor StyleFont(const TextStyle& style) const;
  void SelectStyleFont(const TextStyle& style);
  [[nodiscard]] std::int32_t StyleFontSize(const TextStyle& style) const;

  // StyleOwner
  [[nodiscard]] RgbColor LinkColor() const override { return m_linkColor; }
  [[nodiscard]] bool UnderlineLinks() const override { return m_underlineLinks; }
  [[nodiscard]] bool HeadingBreak() const override { return m_headingBreak; }
  [[nodiscard]] std::uint8_t ResolveFace(std::u16string_view name) override;

  // The flow builder: adds the items of the reader's last result, read at
  // position, to the context's flow. False when an item cannot be added
  // (memory) or a step fails.
  [[nodiscard]] bool BuildFlowItems(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] bool AddEndOfDocument(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] bool AddSpace(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] bool AddTextRun(LayoutContext& context, std::uint32_t position, bool trailingBreak);
  [[nodiscard]] bool AddAnchorMarker(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] bool AddBreak(LayoutContext& context, std::uint32_t position, bool endTag, bool valueChanged,
                              const StyleRecord& box);
  // formStart is set for a FORM start tag, whose tag path goes on.
  [[nodiscard]] bool AddObjectTag(LayoutContext& context, std::uint32_t position, std::uint32_t code, bool closing,
                                  bool& formStart);
  [[nodiscard]] bool AddTablePart(LayoutContext& context, std::uint32_t position, std::uint32_t code, bool closing,
                                  bool empty);
  [[nodiscard]] bool AddFormControl(LayoutContext& context, std::uint32_t position, bool closing);
  void ReadObjectAlignment(InlineObjectRecord& record);
  void ReadTableBoxAttributes(TableBoxRecord& record);

 private:
  [[nodiscard]] bool AddTag(LayoutContext& context, std::uint32_t position);
  [[nodiscard]] bool AddPicture(LayoutContext& context, std::uint32_t position, bool rule);
  [[nodiscard]] InlineDrawable* OpenPicture();
  [[nodiscard]] std::uint32_t ScreenSizeClass() const;
  [[nodiscard]] std::uint32_t SourceLength(std::uint32_t position) const;
  [[nodiscard]] bool Attribute(std::uint32_t code, std::uint32_t& value);

  ItemSource* m_source = nullptr;
  TextMeasurer* m_measurer = nullptr;
  PictureOpener* m_pictures = nullptr;
  AnchorMarkerOwner* m_anchors = nullptr;
  DisplaySettings m_settings;
  Rect m_pageRect;
  StyleRecord m_defaultStyle;
  StyleRecord m_baseStyle;
  RgbColor m_linkColor;
  bool m_underlineLinks = true;
  bool m_headingBreak = false;
  bool m_placeholdersAllowed = true;
};

}  // namespace nubrio
