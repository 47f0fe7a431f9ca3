// The flow builder's objects: pictures and rules, anchor markers, form
// controls and the parts of tables.

#include <algorithm>
#include <new>

#include "core/keywords/MarkupName.h"
#include "core/table/TableGrid.h"
#include "gui/image/InlineDrawable.h"
#include "layout/flow/AnchorMarker.h"
#include "layout/flow/FlowBuilder.h"
#include "layout/flow/FormHook.h"
#include "layout/flow/HorizontalRule.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/PageGeometry.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"
#include "layout/style/AttributeValue.h"
#include "layout/style/OpenTagStack.h"

namespace nubrio {
namespace {

using N = MarkupName;

// Stands for no record index given by the IMG tag.
constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;
constexpr std::uint32_t kBaselineAlignment = 3;
constexpr std::uint32_t kTopAlignment = 1;
constexpr std::uint32_t kMaxFrameWidth = 0xFFF;

// These tags add nothing to the page, and the reader is not told to skip what they hold. The
// default case is a range test, so it depends on the numeric order of the codes between Rss and
// Rel.
bool IsAcceptedObject(std::uint32_t code) {
  switch (static_cast<N>(code)) {
    case N::Meta:
    case N::Link:
    case N::Reference:
    case N::Metadata:
    case N::Guide:
    case N::Loghost:
    case N::Area:
    case N::DcTitle:
    case N::DcLanguage:
    case N::VrpPagebreak:
    case N::Frame:
      return true;
    default:
      return code >= ToCode(N::Rss) && code <= ToCode(N::Rel);
  }
}

// Unlike the accepted objects, these are passed over together with their content, so a script's
// text does not reach the page.
bool IsSkippedObject(std::uint32_t code) {
  const auto name = static_cast<N>(code);
  return name == N::Script || name == N::Map || name == N::Button || name == N::Style;
}

bool IsFormControl(std::uint32_t code) {
  const auto name = static_cast<N>(code);
  return name == N::Input || name == N::Select || name == N::Textarea || name == N::Label;
}

// "BMP" at the start of an IMG source names a picture by record.
bool StartsWithBmp(const StringSlice& text) { return text.CompareChars(u"BMP", true) == 0; }

}  // namespace

// OpenPicture relies on a missing attribute leaving value as it was.
bool FlowBuilder::Attribute(std::uint32_t code, std::uint32_t& value) { return m_source->GetAttributeValue(code, value); }

// Returns true for tags that are deliberately ignored. A false return stops the layout step, and
// comes from an item that could not be added or from a tag that none of the cases knows.
bool FlowBuilder::AddObjectTag(LayoutContext& context, std::uint32_t position, std::uint32_t code, bool closing,
                             bool& formStart) {
  formStart = false;
  if (IsAcceptedObject(code)) {
    return true;
  }
  if (IsSkippedObject(code)) {
    // The start tag skips the whole element, so a stray end tag has nothing left to skip.
    if (!closing) {
      (void)m_source->SkipElement();
    }
    return true;
  }
  switch (static_cast<N>(code)) {
    case N::Form:
      // Lets AddTag go on to push the form's style, which its end tag pops again.
      formStart = !closing;
      return true;
    case N::Hr:
      return closing || AddPicture(context, position, true);
    case N::Img:
      return closing || AddPicture(context, position, false);
    default:
      if (IsFormControl(code)) {
        return AddFormControl(context, position, closing);
      }
      return false;
  }
}

// Class 0 is a page with either side under 240, class 2 one of at least 640 by 480 in either
// orientation, class 1 the rest. So 800 by 200 gives 0, 480 by 600 gives 1 and 600 by 800 gives 2.
std::uint32_t FlowBuilder::ScreenSizeClass() const {
  const std::int32_t width = m_site.Geometry().GetPageRect().width;
  const std::int32_t height = m_site.Geometry().GetPageRect().height;
  if (width < 240 || height < 240) {
    return 0;
  }
  return (width >= 640 && height >= 480) || (width >= 480 && height >= 640) ? 2 : 1;
}

// Returns a new reference that the caller must adopt, or null when there is no opener or no
// picture.
InlineDrawable* FlowBuilder::OpenPicture() {
  if (m_pictures == nullptr) {
    return nullptr;
  }
  StringSlice source;
  (void)m_source->GetAttributeText(ToCode(N::Src), source);
  // The general record index is read first; on small and large pages the matching low or high
  // resolution index then replaces it if the tag has one.
  std::uint32_t index = kNoIndex;
  (void)Attribute(ToCode(N::Recindex), index);
  switch (ScreenSizeClass()) {
    case 0:
      (void)Attribute(ToCode(N::Lorecindex), index);
      break;
    case 2:
      (void)Attribute(ToCode(N::Hirecindex), index);
      break;
    default:
      break;
  }
  // The URL is used only when the tag names no record in either way; a record index wins over an
  // ordinary source.
  if (!StartsWithBmp(source) && index == kNoIndex) {
    return m_pictures->OpenByUrl(source);
  }
  return m_pictures->OpenRecord(index);
}

// IMG opens a picture; HR makes a rule coloured by COLOR and WIDTH long.
bool FlowBuilder::AddPicture(LayoutContext& context, std::uint32_t position, bool rule) {
  if (m_replaying) {
    // Read again only for the styles: nothing is opened.
    return true;
  }
  InlineObjectRecord record;
  if (rule) {
    record.alignment = kTopAlignment;
    record.flags = kObjectInline;
  } else {
    ReadObjectAlignment(record);
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool hasWidth = Attribute(ToCode(N::Width), width);
  bool hasHeight = Attribute(ToCode(N::Height), height);
  std::uint32_t value = 0;
  // The margin is 1 unless BORDER is given as 0. HSPACE and VSPACE then replace it, each for its
  // own direction.
  const std::int32_t margin = Attribute(ToCode(N::Border), value) && value == 0 ? 0 : 1;
  record.marginX = record.marginY = margin;
  if (Attribute(ToCode(N::Hspace), value)) {
    record.marginX = static_cast<std::int32_t>(value);
  }
  if (Attribute(ToCode(N::Vspace), value)) {
    record.marginY = static_cast<std::int32_t>(value);
  }
  RefPtr<InlineDrawable> picture;
  if (rule) {
    auto* made = new (std::nothrow) HorizontalRule();
    if (made == nullptr) {
      return false;
    }
    if (Attribute(ToCode(N::Color), value)) {
      made->SetColour(RgbColor{value});
    }
    if (hasWidth) {
      made->SetLength(width);
    }
    picture.Adopt(made);
    // WIDTH has gone into the rule's length and HEIGHT does not apply, so the size below comes
    // from the rule itself.
    hasWidth = hasHeight = false;
  } else {
    picture.Adopt(OpenPicture());
    // A picture that cannot be opened is left out, and the page goes on without it.
    if (!picture) {
      return true;
    }
  }
  Size natural;
  bool widthKnown = false;
  bool heightKnown = false;
  if (picture->GetNaturalSize(natural, widthKnown, heightKnown)) {
    // The attributes can shrink a picture but not enlarge it: a side larger than the natural one
    // is dropped and counts as not given.
    if (hasWidth && static_cast<std::int32_t>(width) > natural.width) {
      hasWidth = false;
    }
    if (hasHeight && static_cast<std::int32_t>(height) > natural.height) {
      hasHeight = false;
    }
    // With one side left, the other follows the picture's proportions: at 400 by 300, a WIDTH of
    // 200 gives a height of 300 * 200 / 400 = 150. The 64-bit product keeps large sizes from
    // overflowing, and the test for positive sides prevents a division by zero. When both sides
    // are left, they are used as given.
    if (heightKnown && hasWidth != hasHeight && natural.width > 0 && natural.height > 0) {
      if (hasWidth) {
        height = static_cast<std::uint32_t>(std::int64_t{natural.height} * width / natural.width);
      } else {
        width = static_cast<std::uint32_t>(std::int64_t{natural.width} * height / natural.height);
      }
      hasWidth = hasHeight = true;
    }
    record.flags = static_cast<std::uint8_t>((record.flags & ~(kObjectSizeAnswered | kObjectKeepsAspect)) |
                                             (widthKnown ? kObjectSizeAnswered : 0) |
                                             (heightKnown ? kObjectKeepsAspect : 0));
  }
  // A side that was not given, or was dropped above, falls back to the natural size.
  record.wantedWidth = hasWidth ? static_cast<std::int32_t>(width) : natural.width;
  record.wantedHeight = hasHeight ? static_cast<std::int32_t>(height) : natural.height;
  record.object = picture;
  return context.flow->AddInlineObject(record, position, false);
}

// Settles the alignment in steps: baseline by default, top for an ALIGN value of 1 or 2, and
// otherwise whatever ALIGN means when read as a VALIGN. Flags are added to those already in the
// record.
void FlowBuilder::ReadObjectAlignment(InlineObjectRecord& record) {
  std::uint32_t value = 0;
  const std::uint32_t align = ToCode(N::Align);
  record.alignment = kBaselineAlignment;
  if (Attribute(align, value) && (value == 1 || value == 2)) {
    record.alignment = kTopAlignment;
  } else {
    // The raw attribute is needed here, because its text is parsed again under another attribute's
    // rules. The search ends at the first ALIGN, whether or not that parse succeeds.
    for (std::uint32_t i = 0; i < m_source->GetAttributeCount(); ++i) {
      const AttributeRecord* attribute = m_source->GetAttribute(i);
      if (attribute != nullptr && attribute->code == align) {
        if (ParseAttributeValue(ToCode(N::Valign), *attribute, value)) {
          record.alignment = value;
        }
        break;
      }
    }
  }
  // DESCENT shifts the object only when it stands on the baseline; with another alignment it is
  // ignored.
  if (record.alignment == kBaselineAlignment && Attribute(ToCode(N::Descent), value)) {
    record.alignmentOffset = static_cast<std::int32_t>(value);
  }
  record.flags |= kObjectInline;
}

bool FlowBuilder::AddAnchorMarker(LayoutContext& context, std::uint32_t position) {
  StringSlice name;
  // Without an owner to tell, during a replay, or on a tag without LOGAS, there is nothing to
  // mark, and that is no failure.
  if (m_anchors == nullptr || m_replaying || !m_source->GetAttributeText(ToCode(N::Logas), name)) {
    return true;
  }
  InlineObjectRecord record;
  record.object.Adopt(new (std::nothrow) AnchorMarker(name, m_anchors));
  // A failed allocation leaves the reference null, which is the one way making the marker can
  // fail.
  if (!record.object) {
    return false;
  }
  record.alignment = kBaselineAlignment;
  record.flags = kObjectInline;
  record.marginX = record.marginY = 0;
  return context.flow->AddInlineObject(record, position, false);
}

bool FlowBuilder::AddFormControl(LayoutContext& context, std::uint32_t position, bool closing) {
  // The start tag has already dealt with the control, so its end tag adds nothing.
  if (closing) {
    return true;
  }
  // Controls live in the page's form set; without one the element and what
  // it holds are passed over. Read again for the styles, nothing is made.
  if (m_forms == nullptr || m_replaying) {
    (void)m_source->SkipElement();
    return true;
  }
  const StyleRecord* style = context.styles->GetStyle(0);
  // The control is made in the font of the text around it, or in the base style's when no style is
  // open.
  const FontDescriptor font =
      m_site.Styles().StyleFont(style != nullptr ? style->text : m_site.Styles().GetBaseStyle().text);
  FormControlMade made;
  // A control that cannot be made is left out of the page without failing the layout.
  if (!m_forms->CreateControl(*m_source, *context.styles, position, m_source->GetSourceParameter(), m_surface, font,
                              made) ||
      !made.control) {
    return true;
  }
  // Measuring selected the control's font on the surface.
  context.reselectFont = true;
  InlineObjectRecord record;
  ReadObjectAlignment(record);
  // The control's own baseline replaces any DESCENT offset read just before, so its text lines up
  // with the line it stands in.
  if (record.alignment == kBaselineAlignment) {
    record.alignmentOffset = made.baseline;
  }
  record.flags |= kObjectSizeAnswered;
  record.marginX = record.marginY = 0;
  // The size is the one the control was made with; WIDTH and HEIGHT are not consulted here.
  record.wantedWidth = made.size.width;
  record.wantedHeight = made.size.height;
  record.object = std::move(made.control);
  return context.flow->AddInlineObject(record, position, false);
}

// Fills the box shared by tables, rows and cells. A missing width, height or spacing is stored as
// kAbsent, which keeps it apart from a given 0.
void FlowBuilder::ReadTableBoxAttributes(TagSource& tag, TableBoxRecord& record) {
  std::uint32_t value = 0;
  record.background.SetNone();
  if (tag.GetAttributeValue(ToCode(N::Bgcolor), value)) {
    record.background.value = value;
  }
  record.width = tag.GetAttributeValue(ToCode(N::Width), value) ? value : StyleLength::kAbsent;
  record.height = tag.GetAttributeValue(ToCode(N::Height), value) ? value : StyleLength::kAbsent;
  if (tag.GetAttributeValue(ToCode(N::Border), value) && value != 0) {
    // The frame is black without a background; otherwise it is the background at half brightness,
    // so red 200, green 100, blue 50 gives 100, 50, 25.
    RgbColor frame;
    if (record.background.IsNone()) {
      frame.Set(0, 0, 0);
    } else {
      std::uint8_t red = 0;
      std::uint8_t green = 0;
      std::uint8_t blue = 0;
      record.background.Get(red, green, blue);
      frame.Set(red >> 1, green >> 1, blue >> 1);
    }
    // Border widths from 1 to 4094 are kept; anything larger falls back to 1.
    record.frame.Fill(value >= 1 && value < kMaxFrameWidth ? value : 1, 1, 0);
    record.frame.SetColor(frame);
  } else {
    record.frame.Fill(0, 0, 0);
  }
  record.verticalAlignment = tag.GetAttributeValue(ToCode(N::Valign), value) ? value : 8;
  record.spacing[0].SetAll(StyleLength::kAbsent);
  record.spacing[1].SetAll(StyleLength::kAbsent);
}

// Takes any TagSource, so a stored tag gives the same record as one just read; noStart is handed
// on to the flow unchanged.
bool FlowBuilder::AddTablePartItem(TagSource& tag, PageFlow& flow, std::uint32_t code, std::uint32_t position,
                                 bool noStart) {
  std::uint32_t value = 0;
  switch (static_cast<N>(code)) {
    case N::Table: {
      TableRecord record;
      ReadTableBoxAttributes(tag, record.box);
      // A table without CELLPADDING stays distinguishable from one that sets it to 0.
      record.cellPadding = tag.GetAttributeValue(ToCode(N::Cellpadding), value) ? value : kNoCellPadding;
      return flow.AddItem(FlowKind::kTable, &record, position, noStart);
    }
    case N::Tr: {
      RowRecord record;
      ReadTableBoxAttributes(tag, record.box);
      return flow.AddItem(FlowKind::kRow, &record, position, noStart);
    }
    case N::Td:
    case N::Th: {
      CellRecord record;
      ReadTableBoxAttributes(tag, record.box);
      // A hostile span would ask the grid for gigabytes.
      record.columnSpan = tag.GetAttributeValue(ToCode(N::Colspan), value) && value != 0
                              ? std::min<std::uint32_t>(value, TableGrid::kMaxColumnSpan)
                              : 1;
      // As with columns, a missing or zero span counts as 1 and a larger one is cut to the grid's
      // limit.
      record.rowSpan = tag.GetAttributeValue(ToCode(N::Rowspan), value) && value != 0
                           ? std::min<std::uint32_t>(value, TableGrid::kMaxRowSpan)
                           : 1;
      return flow.AddItem(FlowKind::kCell, &record, position, noStart);
    }
    // Other table part tags add no item and do not fail.
    default:
      return true;
  }
}

bool FlowBuilder::AddTablePart(LayoutContext& context, std::uint32_t position, std::uint32_t code, bool closing,
                             bool empty) {
  // Only start tags leave an item, so the flow has no record of where a part's end tag stood.
  if (closing || empty) {
    // A self-closing table part stands for nothing.
    return true;
  }
  // The reader itself serves as the tag source, since it still holds the current tag's attributes.
  return AddTablePartItem(*m_source, *context.flow, code, position, false);
}

}  // namespace nubrio
