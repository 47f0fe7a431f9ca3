#pragma once

// Runs one host command against a document view: the operations that page
// scripts reach through "window", "document", "bookmarks", "history",
// "cart", "selection", "location", "voice", "index" and "audio", and that
// command links name. A command whose arguments do not have the form it
// expects, or that names a member its object does not have, does nothing
// and answers false.

#include "core/geometry/Geometry.h"
#include "reader/view/ViewServices.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class AnnotationController;
class BookGuide;
class HostCommand;
class Navigator;
class PlaceMoves;
class ShownPage;
class SpeechReader;
class ViewDisplay;
class ViewSurroundings;

class HostCommandRunner {
 public:
  HostCommandRunner(ViewSurroundings& view,
                    ShownPage& shown,
                    PlaceMoves& moves,
                    ViewDisplay& display,
                    Navigator& navigator,
                    AnnotationController& annotations,
                    const BookGuide& guide,
                    SpeechReader& speech);

  // result, when given, takes the value a command gives back to a script.
  [[nodiscard]] bool Run(const HostCommand& command, ScriptValue* result);

 private:
  [[nodiscard]] bool RunWindow(const HostCommand& command);
  [[nodiscard]] bool RunWindowShell(const HostCommand& command);
  [[nodiscard]] bool RunDocument(const HostCommand& command);
  [[nodiscard]] bool RunBookmarks(const HostCommand& command);
  [[nodiscard]] bool RunHistory(const HostCommand& command, ScriptValue* result);
  [[nodiscard]] bool RunCart(const HostCommand& command);
  [[nodiscard]] bool RunSelection(const HostCommand& command);
  [[nodiscard]] bool RunAudio(const HostCommand& command);
  [[nodiscard]] bool RunVoice(const HostCommand& command);
  [[nodiscard]] bool Open(const HostCommand& command);
  [[nodiscard]] bool OpenDatabasePage(const char16_t* url, const HostCommand& command);
  [[nodiscard]] bool Action(std::uint32_t action);
  // "current_index_entry([table])": a record set standing on the entry of
  // the index (the book's reference index, else the table named) that
  // holds the start of the shown page; undefined when there is none.
  [[nodiscard]] bool CurrentIndexEntry(const HostCommand& command, ScriptValue* result);
  // The links of a clipped table's controls: "move_table(N)" selects the
  // table (a non-number: every table), "move_table(N, D)" scrolls it.
  [[nodiscard]] bool MoveTable(const HostCommand& command);

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  ViewDisplay& m_display;
  Navigator& m_navigator;
  AnnotationController& m_annotations;
  const BookGuide& m_guide;
  SpeechReader& m_speech;
  ViewServices m_services;
};

}  // namespace nubrio
