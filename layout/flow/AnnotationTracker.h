#pragma once

// Follows the reader's stored annotations along the source positions of a
// page as it is painted or its links are walked: which highlight and which
// note cover the text at hand, and where that changes next. Also the
// rectangle a note's mark is drawn in.

#include <cstdint>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "layout/style/LinkTarget.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class DrawingSurface;

// Flag values of the annotation records the tracker reads.
inline constexpr std::uint32_t kAnnotationBookmark = 1;
inline constexpr std::uint32_t kAnnotationNote = 2;
inline constexpr std::uint32_t kAnnotationHighlight = 4;
inline constexpr std::uint32_t kAnnotationNoteAlt = 16;
inline constexpr std::uint32_t kAnnotationMark = 32;

// A note's mark: a frame, or an underline (style bit 5), in the colour of
// style bits 0-3.
struct MarkSpan {
  static constexpr std::uint32_t kUnderline = 0x20;

  Rect rect;
  std::uint32_t key = kNoAnnotation;
  std::uint32_t style = 0;

  static constexpr std::uint32_t kNoAnnotation = 0xFFFFFFFF;

  void Draw(DrawingSurface& surface) const;
  // b joins a when both are underlines of one annotation in one column
  // (true); otherwise the two are exchanged (false).
  static bool MergeOrSwap(MarkSpan& a, MarkSpan& b);
};

// A mark found on a laid-out page, with the text run (its index among the
// page's runs) before whose text it is drawn, or kAtEnd: after the page's
// objects.
struct PlacedMark {
  static constexpr std::uint32_t kAtEnd = 0xFFFFFFFF;

  MarkSpan span;
  std::uint32_t beforeRun = kAtEnd;
};

// The colour of a mark's style word: bits 0-3 index the mark colours (0 is
// taken as 1).
[[nodiscard]] RgbColor MarkColour(std::uint32_t style);

class AnnotationTracker {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // The settings: the highlight colour, a second word, the default note
  // style.
  void Init(AnnotationFile* file, std::uint32_t highlightColour, std::uint32_t second, std::uint32_t noteStyle);
  // Moves to position p; true when a highlight or note started or ended.
  bool Update(std::uint32_t p, bool makeLinks);

  [[nodiscard]] bool HasHighlight() const { return m_highlightStyle != kNone; }
  [[nodiscard]] bool HasNote() const { return m_noteStyle != kNone; }
  [[nodiscard]] bool HasAny() const { return HasHighlight() || HasNote(); }
  [[nodiscard]] std::uint32_t NoteStyle() const;
  [[nodiscard]] std::uint32_t NoteKey() const { return m_noteKey; }
  [[nodiscard]] std::uint32_t NextChange() const { return m_nextChange; }
  // A note value is set and the link is none or of kind 0.
  [[nodiscard]] bool NeedsLink(const LinkTarget* link) const;
  // The link a text run takes: the note's, or a copy of a kind-0 link with
  // the note's text.
  [[nodiscard]] RefPtr<LinkTarget> AttachLink(const RefPtr<LinkTarget>& link) const;
  // The run's style with the annotations applied.
  void StyleRun(TextStyle& run, const TextStyle& base) const;

 private:
  void ReadAnnotations(std::uint32_t p, bool makeLinks);
  [[nodiscard]] RgbColor StyleColour(std::uint32_t style) const;

  AnnotationFile* m_file = nullptr;
  BookmarkKey m_key;
  bool m_walkStarted = false;
  std::uint32_t m_nextChange = kNone;
  std::uint32_t m_highlightEnd = 0;
  std::uint32_t m_highlightStyle = kNone;
  std::uint32_t m_noteEnd = 0;
  std::uint32_t m_noteStyle = kNone;
  std::uint32_t m_noteValue = kNone;
  RefPtr<LinkTarget> m_noteLink;
  std::uint32_t m_noteKey = kNone;
  bool m_noteIsNew = false;
  std::uint32_t m_settings[3] = {0, 0, 0};
};

}  // namespace nubrio
