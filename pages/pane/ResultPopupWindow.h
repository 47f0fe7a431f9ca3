#pragma once

// The small pop-up over the page that shows what a look-up found: the text
// of one index entry with its links, the "no matching entry" pane with its
// dictionaries, or the messages of a failed look-up. It holds one area text
// view; a link it shows is followed by the document view once the pop-up
// has closed. It keeps the dictionary document the entry came from while
// it lives, and the runs appended, for the tools and tests.

#include <cstdint>
#include <vector>

#include "book/document/Document.h"
#include "core/containers/RefCounted.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "gui/view/PopupView.h"
#include "pages/pane/EntryPane.h"
#include "pages/text/AreaTextView.h"

namespace nubrio {

class ShownDocument;

class ResultPopupWindow final : public PopupView, public EntryRunSink, private AreaTextLinkFollower {
 public:
  static constexpr std::int32_t kScreenInset = 15;

  // A run as appended: its text and style, and its link's kind and number
  // (kind 0: no link).
  struct RunRecord {
    StringSlice text;
    std::uint32_t style = 0;
    std::uint32_t linkKind = 0;
    std::uint32_t linkNumber = 0;
  };

  // client: the rectangle the pop-up keeps inside; view may be null (links
  // then lead nowhere).
  ResultPopupWindow(ContainerView* host, ShownDocument* view, const Rect& client);
  ~ResultPopupWindow() override;

  void SetFont(std::int8_t size, std::uint8_t face) { m_text.SetFont(size, face); }
  // The document the entry came from, kept while the pop-up lives.
  void SetDocument(Document* document) { m_document = RefPtr<Document>(document); }
  [[nodiscard]] Document* GetDocument() const { return m_document.Get(); }
  // True when the text is full (nothing more is taken).
  [[nodiscard]] bool AppendRun(const StringSlice& text, std::uint32_t style, LinkTarget* link) override;
  void SetOrigin(const Point& origin) { m_origin = origin; }
  // Opened in the middle of the client rectangle, whatever the origin.
  void SetCentred(bool centred) { m_centred = centred; }
  // Lays the text out, places the pop-up at its origin inside the client
  // rectangle and opens it.
  bool Open();
  void Close() { (void)SetOpen(false); }

  [[nodiscard]] const std::vector<RunRecord>& GetRuns() const { return m_runs; }
  [[nodiscard]] AreaTextView& Text() { return m_text; }

  void Draw(const Rect* dirty) override;
  bool HandleKey(const KeyEvent& key) override { return m_text.HandleKey(key); }

 private:
  bool FollowAreaLink(const LinkTarget& link, const Point& point) override;

  ShownDocument* m_view;
  AreaTextView m_text;
  RefPtr<Document> m_document;
  Rect m_client;
  Point m_origin;
  bool m_centred = false;
  std::vector<RunRecord> m_runs;
};

}  // namespace nubrio
