#pragma once

// What the library window and the options sheet ask of the reader around
// them: its settings, library and open documents, its reader actions by
// number, the windows it opens (the options, the memory information), the
// shell's services (web links, beaming), and the book a library row opens.
// The reader's frame offers it.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio {

class DocumentManager;
class GlobalConfigFile;
class LibraryModel;
class ReaderFrameFace;
class ReaderSettings;
class StringSlice;
class UserPrompts;

class ShellCommands {
 public:
  virtual ~ShellCommands() = default;

  // Each may be null.
  [[nodiscard]] virtual ReaderSettings* WindowSettings() const = 0;
  [[nodiscard]] virtual GlobalConfigFile* ConfigFile() const = 0;
  [[nodiscard]] virtual LibraryModel* Library() const = 0;
  [[nodiscard]] virtual DocumentManager* Documents() const = 0;
  [[nodiscard]] virtual platform::HWND ProgramWindow() const = 0;
  [[nodiscard]] virtual ReaderFrameFace& WindowFace() = 0;
  [[nodiscard]] virtual UserPrompts& Prompts() = 0;

  // The reader action; unless fromPopup, open popups close first.
  virtual void RunAction(std::uint32_t action, bool fromPopup) = 0;
  // Whether the reading view would take the action now; false without a
  // view.
  [[nodiscard]] virtual bool IsViewActionEnabled(std::uint32_t action) = 0;
  // The book at the link opened in the reading view; false without a view
  // or when the view refused it.
  [[nodiscard]] virtual bool OpenBookLink(const StringSlice& link) = 0;
  // After the shown content changed: the list windows give way and the
  // bars follow the content.
  virtual void OnContentChanged() = 0;
  virtual void ShowOptionsSheet() = 0;
  virtual void ShowMemoryDialog() = 0;
  // The library page's changes: the status bars follow the setting, and
  // each changed file-type bit refreshes the library.
  virtual void ApplyLibraryOptions(std::uint32_t changedFileTypes, bool statusBar) = 0;

  virtual void OpenWebAddress(const StringSlice& url) = 0;
  [[nodiscard]] virtual bool CanBeamBooks() const = 0;
  virtual bool BeamBook(const StringSlice& path) = 0;
};

}  // namespace nubrio
