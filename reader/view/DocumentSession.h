#pragma once

// DocumentSession: the document a view has open. It opens a document the
// manager made (its URL, the frame word that tells a frame's document from
// its host's, the book's side file) and closes it again, writing into the
// side file what must survive the close: where reading stopped and the
// forms' state. A tool may let the side file go and take it up again. It
// also opens the start state of a window's view, which the configuration's
// attached flag tells apart: the last document or the library.

#include <cstdint>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/system/ParsedUrl.h"

namespace nubrio {

class ContentSwitcher;
class Document;
class PageForms;
class PageScriptHost;
class PlaceKeeper;
class PlaceMoves;
class RunningMark;
class ShownPage;
class SketchPages;
class SpeechReader;
class ViewDisplay;
class ViewSurroundings;

class DocumentSession {
 public:
  DocumentSession(ViewSurroundings& view,
                  ShownPage& shown,
                  PlaceMoves& moves,
                  ViewDisplay& display,
                  SketchPages& sketches,
                  SpeechReader& speech,
                  PageScriptHost& scripts,
                  PageForms& forms,
                  ContentSwitcher& contents,
                  PlaceKeeper& places);
  ~DocumentSession();
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  [[nodiscard]] Document* GetDocument() const { return m_document.Get(); }
  // The open document's URL with the anchor shown; empty without one.
  [[nodiscard]] const ParsedUrl& GetUrl() const { return m_url; }
  void SetAnchor(const StringSlice& anchor) { m_url.SetAnchor(anchor); }
  // The open document's URL text; false without one.
  [[nodiscard]] bool GetUrlText(StringSlice& text) const;
  // The open document's title, else its file's name; false without one.
  [[nodiscard]] bool GetTitle(StringSlice& title) const;
  // The open book's side file; null without one.
  [[nodiscard]] AnnotationFile* GetAnnotationFile() const { return m_annotationFile.Get(); }

  // Closes the document shown before unless it is the same one (changed
  // then false); the side file is taken up for a book the active view
  // opens at the top level.
  [[nodiscard]] bool Open(Document* document, bool& changed, std::uint32_t frameWord);
  // The view lets its contents go; the open sketch page, the place and the
  // forms' state are kept first.
  void Close();
  // Writes the place and the forms' state into the side file; closing, the
  // side file is then let go.
  void SaveReadingState(bool closing);
  // For tools that replace the open book's side file under it: the file is
  // let go (the open sketch page kept first), and taken up again as opening
  // the book takes it up, which then reads whatever the file holds.
  void DetachAnnotationFile();
  [[nodiscard]] bool ReattachAnnotationFile();
  void ReleaseAnnotationFile();

  // The mark that tells the next start whether this run ended by
  // detaching its view.
  void SetRunningMark(RunningMark* mark) { m_runningMark = mark; }
  void SetAttachedFlag(bool attached);
  // The last document when the previous run ended by detaching its view
  // and the settings do not ask for the library; else the library.
  [[nodiscard]] bool OpenStartDocument();

 private:
  void OpenAnnotationFile();
  [[nodiscard]] bool OpenLastDocument();

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  ViewDisplay& m_display;
  SketchPages& m_sketches;
  SpeechReader& m_speech;
  PageScriptHost& m_scripts;
  PageForms& m_forms;
  ContentSwitcher& m_contents;
  PlaceKeeper& m_places;
  RefPtr<Document> m_document;
  ParsedUrl m_url;
  RefPtr<AnnotationFile> m_annotationFile;
  std::uint32_t m_frameWord = 0;
  RunningMark* m_runningMark = nullptr;
};

}  // namespace nubrio
