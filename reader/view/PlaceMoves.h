#pragma once

// PlaceMoves: a document view's moves to a place, as its parts ask for
// them: following a URL or a link, going to a position, an anchor or an
// annotation, opening and closing a document, and the way back through the
// history.

#include <cstdint>

#include "core/containers/RefCounted.h"

namespace nubrio {

class Document;
class HostCommand;
class LinkTarget;
class NavigationHistory;
class ParsedUrl;
class ScriptObject;
class StringSlice;
class TableSource;
struct Point;
struct Rect;

class PlaceMoves {
 public:
  [[nodiscard]] virtual bool Navigate(const StringSlice& url, bool absolute) = 0;
  [[nodiscard]] virtual bool NavigateTarget(const StringSlice& url, const StringSlice& target, const Rect* rect,
                                            std::uint32_t flags) = 0;
  [[nodiscard]] virtual bool OpenInternalPage(const ParsedUrl& url, const HostCommand& request) = 0;
  [[nodiscard]] virtual bool GoToPosition(std::uint32_t position) = 0;
  [[nodiscard]] virtual bool GoBackInHistory() = 0;
  // A position of the open document, shown in the frame the target names
  // when that frame shows the same document, else in this view.
  [[nodiscard]] virtual bool FollowToPositionIn(const StringSlice& target, std::uint32_t position) = 0;
  // Pages turned as the keys turn them (the navigator's StepPages).
  [[nodiscard]] virtual bool StepPages(std::int32_t direction, std::uint32_t unused, std::uint32_t stepsToStore) = 0;
  [[nodiscard]] virtual NavigationHistory& History() = 0;
  // The reading history's rows, newest first; none without a history.
  [[nodiscard]] virtual RefPtr<TableSource> GetSearchHistoryRecords() = 0;
  // An index or query page moves its list to the key as if it were typed;
  // true when the key is a headword of it.
  [[nodiscard]] virtual bool SeekIndexEntry(const StringSlice& key) = 0;
  // Follows a link by its kind.
  [[nodiscard]] virtual bool FollowLink(ScriptObject* source, const LinkTarget* link, const Point* point,
                                        StringSlice* result) = 0;
  // Shows the annotation: its place, with its range selected.
  [[nodiscard]] virtual bool ShowAnnotation(std::uint32_t id) = 0;

  // The document and the content that show a place.
  [[nodiscard]] virtual bool ShowDocument(Document* document, const StringSlice& anchor, bool record) = 0;
  [[nodiscard]] virtual bool OpenDocument(Document* document, bool& changed, std::uint32_t frameWord) = 0;
  virtual void CloseDocument() = 0;
  [[nodiscard]] virtual bool ShowAnchor(const StringSlice& anchor, bool keep, bool& changed, bool notify) = 0;
  [[nodiscard]] virtual bool ShowRequest(const HostCommand& request, bool keep, bool& changed, bool& relayout,
                                         bool notify) = 0;
  [[nodiscard]] virtual bool ReturnToPage(bool record, bool& contentChanged, bool& moved) = 0;

 protected:
  ~PlaceMoves() = default;
};

}  // namespace nubrio
