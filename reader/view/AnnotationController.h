#pragma once

// AnnotationController: the annotations of a document view's book made,
// found and removed at a range of text positions, and the links made
// between two places. It works through the view's side file, its saved
// places and its selection; the view's observer hears of every change.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "reader/view/PendingLink.h"

namespace nubrio {

class Navigator;
class PageActivity;
class PageTextSelection;
class PlaceKeeper;
class ShownPage;
class StringSlice;
class ViewDisplay;
class ViewSurroundings;

struct FoundAnnotation {
  std::uint32_t id;
  std::uint32_t flags;
  BookmarkFields fields;
};

class AnnotationController {
 public:
  AnnotationController(ViewSurroundings& view,
                       ShownPage& shown,
                       ViewDisplay& display,
                       PageActivity& activity,
                       Navigator& navigator,
                       PlaceKeeper& places,
                       PageTextSelection& selection);

  // Every annotation of the file's first group, in the file's order.
  [[nodiscard]] static std::vector<FoundAnnotation> ListAll(AnnotationFile& file);

  // Ranges are text positions, start to end; an empty range stands for the
  // current place. The new annotation's id goes to index.
  [[nodiscard]] bool Create(std::uint32_t start, std::uint32_t end, std::u16string_view text,
                            std::u16string_view note, std::uint32_t kind, std::uint32_t flags,
                            std::uint32_t linkWord, std::u16string_view linkUrl, std::uint32_t& index);
  // kNotFound when none was made.
  [[nodiscard]] std::uint32_t CreateFromText(std::uint32_t start, std::uint32_t end, std::uint32_t flags,
                                             std::uint32_t kind, std::u16string_view text);
  // Every annotation at the range whose flags share a bit with mask, but
  // except; then the selection goes and the page is repainted.
  void DeleteAt(std::uint32_t mask, std::uint32_t start, std::uint32_t end, std::uint32_t except);
  [[nodiscard]] bool Delete(std::uint32_t id);
  // Delete, then the page is repainted.
  [[nodiscard]] bool DeleteWithLink(std::uint32_t id);
  // A note at the selection (at the place while the audio page shows),
  // text else the selected text; then the selection goes.
  [[nodiscard]] bool AddNoteAtSelection(const StringSlice& text);
  // Opens an annotation: a sketch page, the editor of a note, or the other
  // end of a link; false for any other kind.
  [[nodiscard]] bool Show(std::uint32_t id);
  // The first annotation at the range whose flags share a bit with mask.
  [[nodiscard]] std::uint32_t FindAt(std::uint32_t start, std::uint32_t end, std::uint32_t mask);
  [[nodiscard]] std::uint32_t GetTypesAt(std::uint32_t start, std::uint32_t end);
  // The texts of the annotations of exactly these flags at the range, each
  // followed by CR LF, with the first one's link word and URL; false when
  // there are none.
  [[nodiscard]] bool GetTextAt(std::uint32_t flags, std::uint32_t start, std::uint32_t end, std::u16string& text,
                               std::uint32_t& linkWord, std::u16string& linkUrl);

  // Links between two places.
  void MarkSelectionAsLinkSource();
  void MarkAnnotationAsLinkSource(std::uint32_t index);
  void MarkLinkTarget();
  [[nodiscard]] bool CompleteLink(bool returnToSource, std::uint32_t& index);
  [[nodiscard]] bool HasLinkSource() const { return m_link.sourceMode != 0; }
  [[nodiscard]] bool HasLinkTarget() const { return m_link.hasTarget; }

 private:
  ViewSurroundings& m_view;
  ShownPage& m_shown;
  ViewDisplay& m_display;
  PageActivity& m_activity;
  Navigator& m_navigator;
  PlaceKeeper& m_places;
  PageTextSelection& m_selection;
  PendingLink m_link;
};

}  // namespace nubrio
