#pragma once

// What the reading window does with the page's words and annotations: a
// selection made, dictionary look-ups and index links followed, an
// annotation's text shown or edited.

#include <cstdint>
#include <span>

#include "core/geometry/Geometry.h"
#include "core/text/StringSlice.h"

namespace nubrio {

struct LinkEntryItem;

class ReaderLookups {
 public:
  // The selection is made: the settings' default action runs, or the
  // selection menu is offered at the point.
  virtual void OnSelection(std::uint32_t start, std::uint32_t end, const StringSlice& text, std::uint16_t language,
                           const Point* point = nullptr) = 0;
  // Whether a dictionary is there for the word a look-up action would look
  // up, in the action's mode.
  [[nodiscard]] virtual bool HasDictionaryFor(std::uint32_t mode) = 0;
  // Entry `entry` of the default table of the dictionary at url; false when
  // it could not be shown.
  virtual bool ShowIndexEntry(std::uint32_t entry, const Point* point, const StringSlice& url,
                              const StringSlice& secondText) = 0;
  // The entries `items` name in the dictionary, opened by its title when
  // byTitle, else at its URL. False when nothing was shown.
  virtual bool FollowIndexLink(std::span<const LinkEntryItem> items, const StringSlice& dictionary,
                               const StringSlice& word, const Point* point, bool byTitle) = 0;
  // The annotation's text with its "Delete" and "Edit" links.
  virtual void ShowAnnotationText(std::uint32_t id) = 0;
  virtual void EditAnnotation(std::uint32_t id) = 0;

 protected:
  ~ReaderLookups() = default;
};

}  // namespace nubrio
