#pragma once

// ReaderView: the document view of a reading window. It asks its observer
// before it navigates, hands web links to the device's shell, attaches to
// its window (opening the last book or the library at start) and passes
// the content's events on to the observer. It keeps the page scripts'
// timers on its frame's timer list: none outlives the document that set
// it, nor the view's time in its window.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "pages/history/ReadingHistory.h"
#include "reader/view/DocumentView.h"
#include "reader/view/FrameHost.h"
#include "reader/view/ViewFrames.h"
#include "script/host/ScriptTimers.h"

namespace nubrio {

class ReadingWindows;
class ViewObserver;

class ReaderView final : public DocumentView, public FrameHost, private ScriptTimerHost {
 public:
  ReaderView();
  ~ReaderView() override;

  void SetObserver(ViewObserver* observer, std::uint32_t context) {
    m_observer = observer;
    m_observerContext = context;
  }
  [[nodiscard]] ViewObserver* GetObserver() const { return m_observer; }
  [[nodiscard]] std::uint32_t GetObserverContext() const { return m_observerContext; }
  // The reading window the view shows in, through which it reaches the
  // others.
  void SetOwner(ReadingWindows* window) { m_window = window; }
  [[nodiscard]] ReadingWindows* GetOwner() const { return m_window; }

  [[nodiscard]] bool Navigate(const StringSlice& url, bool absolute) override;
  [[nodiscard]] bool NavigateTarget(const StringSlice& url, const StringSlice& target, const Rect* rect,
                                    std::uint32_t flags) override;
  // "_blank" names none (a new window is wanted); "_top", "_parent",
  // "_self" and the empty name this view; any other name the frame of that
  // name, else the reading window of that name.
  [[nodiscard]] DocumentView* FindTargetFrame(const StringSlice& target) override;
  [[nodiscard]] DocumentView* OpenWindow(const StringSlice& name, const Rect* rect,
                                         std::uint32_t flags) override;
  void TileWindows(bool vertical, bool skipEmpty) override;
  [[nodiscard]] bool OnWidgetEvent(ScriptObject* source, const StringSlice& script, const Point* point,
                                   StringSlice* result) override;
  // Follows the link of the page element named "key0" to "key9",
  // "key_help", "key_say", "key_prev" or "key_next" (n from 0 to 13).
  bool ActivateAccessKey(std::uint32_t n);
  [[nodiscard]] bool Attach(bool mayRestore) override;
  void Detach() override;

  // Frames (ReaderViewFrames.cpp): the frame set the shown page declares.
  [[nodiscard]] ViewFrames& GetFrames() { return m_frames; }
  // A target named by a link of the view or of one of its frames: for a
  // frame, "_self" and the empty name are the frame itself, "_top" and
  // "_parent" this view.
  [[nodiscard]] DocumentView* FindTargetFrameFrom(DocumentView& from, const StringSlice& target) override;
  // Opens the URL, relative to the document of the view it comes from, in
  // the view the target names (a new window when none).
  [[nodiscard]] bool NavigateTargetFrom(DocumentView& from, const StringSlice& url, const StringSlice& target,
                                        const Rect* rect, std::uint32_t flags) override;
  // A frame's navigation: the observer may refuse it, web links go to the
  // device's shell, the reader's own pages open in this view, documents
  // in the frame.
  [[nodiscard]] bool NavigateFrame(DocumentView& frame, const StringSlice& url, bool absolute) override;
  // The focus to the next (or previous) frame that can take it.
  [[nodiscard]] bool MoveFrameFocus(bool forward) override;
  // A frame's moves go through the host's navigator.
  [[nodiscard]] Navigator& FrameSetNavigation() override { return Navigation(); }
  // A frame's source resolved against the shown document: a bare anchor
  // names a place of the document itself.
  [[nodiscard]] bool ResolveFrameSource(const StringSlice& source, ParsedUrl& url);
  void ApplyFontSize() override;

  void OnFocusCleared() override;
  void OnPageShown() override;
  void OnPageMoved(bool applyFocus) override;
  void OnContentEvent(bool changed, bool relayout) override;
  void OnDocumentReplaced() override;
  void OnDocumentClosed() override;
  void NotifyAnnotationChanged(std::uint32_t id, bool added) override;

  [[nodiscard]] ScriptTimers* GetScriptTimers() override { return &m_scriptTimers; }
  // The index entries looked up in this view, made on first use over the
  // view's document manager; Detach saves it.
  [[nodiscard]] ReadingHistory& GetReadingHistory();

  // The reader controller's events (observer slot 9).
  void NotifyControllerEvent(std::uint32_t code);
  void NotifyHistoryRecorded(std::uint32_t from, std::uint32_t to);

 private:
  // Tells the frame when another document or content shows.
  void CheckViewChanged();
  // A timer's text, run as the page's own script.
  [[nodiscard]] bool RunScriptText(const StringSlice& text) override;
  // The reading history, newest first, when it opens.
  [[nodiscard]] RefPtr<TableSource> GetSearchHistoryRecords() override;

  ViewObserver* m_observer = nullptr;
  // What the frame last heard was shown: the document and its content.
  const void* m_shownDocument = nullptr;
  ContentKind m_shownKind = ContentKind::kNone;
  StringSlice m_shownAnchor;
  std::uint32_t m_observerContext = 0;
  ReadingWindows* m_window = nullptr;
  ScriptTimers m_scriptTimers;
  RefPtr<ReadingHistory> m_readingHistory;
  ViewFrames m_frames{*this};
};

}  // namespace nubrio
