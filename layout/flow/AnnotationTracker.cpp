/*
 * Follows a file's annotations along the text and turns those covering the current position into
 * font flags, colours and links. After Init, Update is called with rising positions, because the
 * walk keeps its place in m_key and does not turn back. Update drops what has ended and lets
 * ReadAnnotations take up what begins; m_nextChange holds the position up to which it can return
 * at once. StyleRun, NeedsLink and AttachLink only read the state it leaves. One highlight and one
 * note are held at a time.
 */
#include "layout/flow/AnnotationTracker.h"

#include <algorithm>
#include <new>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {
namespace {

constexpr std::uint8_t kMarkColours[8][3] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}, {255, 255, 255},
};
constexpr std::uint32_t kColourBits = 0x0F;
constexpr std::uint32_t kOwnColour = 15;
constexpr std::uint32_t kMixBits = 0x30;
constexpr std::uint32_t kStrikeBit = 0x40;
constexpr std::uint32_t kUnderlineBit = 0x80;
constexpr std::uint32_t kHighlightKindBits = 0xD0;
// Two annotations covering one place are as many as the page shows at once.
constexpr std::uint32_t kMaxCovering = 2;
// The link a note's text leads to.
constexpr std::uint16_t kNoteLinkKind = 24;
constexpr std::uint16_t kNoteLinkValue = 80;

// Weighs each channel 14 to 1. The sums are made in int and reach at most 3825, which divides back
// to 255, so the casts lose nothing.
RgbColor Mix(RgbColor weighty, RgbColor light) {
  std::uint8_t a[3] = {};
  std::uint8_t b[3] = {};
  weighty.Get(a[0], a[1], a[2]);
  light.Get(b[0], b[1], b[2]);
  RgbColor out;
  out.Set(static_cast<std::uint8_t>((14 * a[0] + b[0]) / 15), static_cast<std::uint8_t>((14 * a[1] + b[1]) / 15),
          static_cast<std::uint8_t>((14 * a[2] + b[2]) / 15));
  return out;
}

bool IsNoteFlags(std::uint32_t flags) {
  return flags == kAnnotationNote || flags == kAnnotationNoteAlt || flags == kAnnotationMark;
}

}  // namespace

// The low four bits pick colour 1 to 8; 0 and anything above 8 fall back to 1. Style 0x83 has
// index 3 and gives (0, 0, 255).
RgbColor MarkColour(std::uint32_t style) {
  std::uint32_t index = style & kColourBits;
  if (index == 0 || index > 8) {
    index = 1;
  }
  RgbColor colour;
  colour.Set(kMarkColours[index - 1][0], kMarkColours[index - 1][1], kMarkColours[index - 1][2]);
  return colour;
}

void MarkSpan::Draw(DrawingSurface& surface) const {
  if (key == kNoAnnotation || rect.IsEmpty()) {
    return;
  }
  surface.SetForeColor(MarkColour(style));
  // The last row inside the rectangle: y 10 and height 20 give 29.
  const std::int32_t bottom = rect.y + rect.height - 1;
  if ((style & kUnderline) != 0) {
    surface.DrawLine(Point{rect.x, bottom}, Point{rect.x + rect.width, bottom});
  } else {
    surface.DrawRect(rect, false);
  }
}

// True when both spans are now one, held in a; false when they were swapped, so that b holds the
// former a. Only an underlined b is joined, and only if the two share key, style, left edge and
// width, or if one has no key.
bool MarkSpan::MergeOrSwap(MarkSpan& a, MarkSpan& b) {
  const bool sameMark = a.key == b.key && a.style == b.style && a.rect.x == b.rect.x && a.rect.width == b.rect.width;
  if ((b.style & kUnderline) != 0 && (sameMark || a.key == kNoAnnotation || b.key == kNoAnnotation)) {
    if (a.key == kNoAnnotation) {
      a = b;
    } else {
      a.rect.UnionWith(b.rect);
    }
    return true;
  }
  std::swap(a, b);
  return false;
}

// The reset also clears the walk, so the next Update searches the file anew. The file is kept as a
// bare pointer and must outlive its use here.
void AnnotationTracker::Init(AnnotationFile* file, std::uint32_t highlightColour, std::uint32_t second,
                             std::uint32_t noteStyle) {
  *this = AnnotationTracker{};
  m_file = file;
  m_settings[0] = highlightColour;
  m_settings[1] = second;
  m_settings[2] = noteStyle;
}

// A style whose low byte is 0 names no colour and no effect, so the default from Init stands in,
// whatever the upper bytes hold.
std::uint32_t AnnotationTracker::NoteStyle() const {
  return (m_noteStyle & 0xFF) != 0 ? m_noteStyle : m_settings[2];
}

bool AnnotationTracker::Update(std::uint32_t p, bool makeLinks) {
  // Nothing begins or ends before m_nextChange, so the state still holds. With kNone no such bound
  // is known and the file is asked again.
  if (m_nextChange != kNone && p < m_nextChange && m_walkStarted) {
    return false;
  }
  bool changed = false;
  // Ends are exclusive: a highlight from 10 to 20 is dropped by Update(20).
  if (HasHighlight() && m_highlightEnd <= p) {
    m_highlightStyle = kNone;
    changed = true;
  }
  if (HasNote() && m_noteEnd <= p) {
    m_noteStyle = kNone;
    m_noteValue = kNone;
    m_noteKey = kNone;
    m_noteLink.Reset();
    changed = true;
  }
  // The nearest end of what is still active: a later one would let the
  // other run on past its own end.
  m_nextChange = kNone;
  if (HasNote()) {
    m_nextChange = m_noteEnd;
  }
  if (HasHighlight()) {
    m_nextChange = std::min(m_nextChange, m_highlightEnd);
  }
  const bool before = HasAny();
  const std::uint32_t beforeKey = m_noteKey;
  ReadAnnotations(p, makeLinks);
  return changed || before != HasAny() || beforeKey != m_noteKey;
}

void AnnotationTracker::ReadAnnotations(std::uint32_t p, bool makeLinks) {
  if (m_file == nullptr) {
    return;
  }
  std::uint32_t id = AnnotationFile::kNotFound;
  // Only the first call searches by position; later ones resume at the bookmark the key was left
  // on.
  if (!m_walkStarted) {
    m_walkStarted = true;
    id = m_file->FindBookmark(p, AnnotationFile::kNotFound, m_key);
  } else {
    id = m_key.id;
  }
  std::uint32_t covering = 0;
  while (id != AnnotationFile::kNotFound) {
    const std::uint32_t flags = m_file->GetBookmarkFlags(id);
    BookmarkFields fields;
    if (flags == 0 || m_file->GetBookmarkFields(id, fields) != StoreStatus::kDone) {
      // An id of kNotFound in the key ends the walk for good, as later calls start from it.
      m_key.id = AnnotationFile::kNotFound;
      return;
    }
    // The walk relies on bookmarks coming in order of start. One that lies ahead stays in the key
    // and its start bounds the quiet stretch: at position 50, a bookmark at 80 sets m_nextChange
    // to 80 at most.
    if (fields.start > p) {
      m_nextChange = std::min(m_nextChange, fields.start);
      return;
    }
    if (fields.end > p) {
      if (flags == kAnnotationHighlight) {
        m_highlightEnd = fields.end;
        m_highlightStyle = fields.kind;
        ++covering;
        m_nextChange = std::min(m_nextChange, fields.end);
      } else if (IsNoteFlags(flags)) {
        m_noteEnd = fields.end;
        m_noteStyle = fields.kind;
        m_noteKey = id;
        m_noteIsNew = true;
        m_noteValue = m_file->GetBookmarkWordAt40(id);
        m_noteLink.Reset();
        if (makeLinks) {
          // If the allocation fails the note stays without a link, and AttachLink hands back the
          // link it was given.
          auto* link = new (std::nothrow) LinkTarget(LinkKind::kNone, StringSlice(), id);
          if (link != nullptr) {
            link->values[0] = kNoteLinkKind;
            link->values[1] = kNoteLinkValue;
            m_noteLink.Adopt(link);
          }
        }
        ++covering;
        m_nextChange = std::min(m_nextChange, fields.end);
      }
    }
    // The key moves on before the count is tested, so a walk stopped at two resumes with the next
    // bookmark.
    id = m_file->FindNextBookmark(m_key);
    if (covering >= kMaxCovering) {
      return;
    }
  }
}

bool AnnotationTracker::NeedsLink(const LinkTarget* link) const {
  return m_noteValue != kNone && (link == nullptr || link->kind == LinkKind::kNone);
}

// A link of a real kind wins over the note's. One of kind kNone is changed only in a copy, since
// other holders may share it; a failed copy gives an empty result.
RefPtr<LinkTarget> AnnotationTracker::AttachLink(const RefPtr<LinkTarget>& link) const {
  if (!HasNote() || !m_noteLink) {
    return link;
  }
  if (!link) {
    return m_noteLink;
  }
  if (link->kind != LinkKind::kNone) {
    return link;
  }
  RefPtr<LinkTarget> copy;
  copy.Adopt(link->Copy());
  if (copy) {
    copy->kind = LinkKind::kScript;
    copy->text = m_noteLink->text;
  }
  return copy;
}

RgbColor AnnotationTracker::StyleColour(std::uint32_t style) const {
  const std::uint32_t index = style & kColourBits;
  // Index 15 takes the colour from the upper three bytes, red lowest: 0x3020100F gives (16, 32,
  // 48). Index 0 takes the highlight colour from Init.
  if (index == kOwnColour) {
    RgbColor own;
    own.Set(static_cast<std::uint8_t>(style >> 8), static_cast<std::uint8_t>(style >> 16),
            static_cast<std::uint8_t>(style >> 24));
    return own;
  }
  if (index == 0) {
    return RgbColor{m_settings[0]};
  }
  return MarkColour(style);
}

// The note is applied first and the highlight over it, so a background set by the highlight
// replaces the note's.
void AnnotationTracker::StyleRun(TextStyle& run, const TextStyle& base) const {
  run = base;
  if (HasNote()) {
    std::uint32_t style = NoteStyle();
    // A note with a value is shown by an underline alone, and in red where the text has no colour.
    // Replacing the style switches off its strike, mix and colour bits.
    if (m_noteValue != kNone) {
      if (run.color.IsNone()) {
        run.color.Set(255, 0, 0);
      }
      style = kUnderlineBit;
    }
    if ((style & kUnderlineBit) != 0) {
      run.flags |= kFontUnderline;
    }
    if ((style & kStrikeBit) != 0) {
      run.flags |= kFontStrikeOut;
    }
    if ((style & kMixBits) != 0) {
      RgbColor white;
      white.Set(255, 255, 255);
      RgbColor black;
      black.Set(0, 0, 0);
      // Mixed from the base colours, with white for a missing background and black for a missing
      // text colour; with both missing each channel is 14 * 255 / 15 = 238.
      run.background = Mix(base.background.IsNone() ? white : base.background,
                           base.color.IsNone() ? black : base.color);
    }
    if ((style & kColourBits) != 0) {
      run.color = StyleColour(style);
    }
  }
  if (HasHighlight()) {
    const std::uint32_t style = m_highlightStyle;
    // The masked bits must equal one flag exactly: 0x41 strikes out and 0x81 underlines, while
    // 0xC1, with both, colours the background.
    if ((style & kHighlightKindBits) == kStrikeBit) {
      run.flags |= kFontStrikeOut;
    } else if ((style & kHighlightKindBits) == kUnderlineBit) {
      run.flags |= kFontUnderline;
    } else {
      run.background = StyleColour(style);
    }
  }
}

}  // namespace nubrio
