#pragma once

// What a page or pane shown in a document view (the word lists, the search
// history, the word search, the result panes) uses of that view: the
// document it shows, the moves through it, and the place it keeps for the
// pane over it. The reader's document view offers it.

#include <cstdint>

namespace nubrio {

class ByteStream;
class DocumentManager;
class DrawingSurface;
class HostCommand;
class LinkTarget;
class ParsedUrl;
class ReaderSettings;
class StringSlice;
struct Point;

class ShownDocument {
 public:
  virtual ~ShownDocument() = default;

  [[nodiscard]] virtual bool HasShownDocument() const = 0;
  // The shown document's address (empty without one).
  [[nodiscard]] virtual const ParsedUrl& ShownUrl() const = 0;
  // Whether this view is the window's active one.
  [[nodiscard]] virtual bool IsShownView() const = 0;
  // Each may be null.
  [[nodiscard]] virtual ReaderSettings* ShownSettings() const = 0;
  [[nodiscard]] virtual DrawingSurface* ShownSurface() const = 0;
  [[nodiscard]] virtual DocumentManager* ShownDocuments() const = 0;

  // The moves; each true when it was made.
  [[nodiscard]] virtual bool OpenLink(const StringSlice& url) = 0;
  [[nodiscard]] virtual bool OpenPageWithRequest(const ParsedUrl& url, const HostCommand& request) = 0;
  // The shown document opened again, taking the request.
  [[nodiscard]] virtual bool ReopenWithRequest(const HostCommand& request) = 0;
  // point: where the link was tapped, or none.
  [[nodiscard]] virtual bool FollowLink(const LinkTarget& link, const Point* point) = 0;
  [[nodiscard]] virtual bool GoBackInReading() = 0;
  [[nodiscard]] virtual bool StepTextSize(std::int32_t steps) = 0;

  // A list page laid its rows out and shows them.
  virtual void OnListPageShown() = 0;
  // The pane over the page is kept with the place, or no longer.
  virtual void KeepPaneRecord(const ByteStream& record) = 0;
  virtual void ForgetPaneRecord() = 0;
};

}  // namespace nubrio
