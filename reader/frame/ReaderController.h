#pragma once

// The reader controller turns every intention of the reading screen into a
// numbered reader action and carries it out (ExecuteAction): keys, menus,
// command links and scripts all end there. It is the first part of the
// reader frame, which supplies the message boxes, the popups and the main
// window it works with.

#include <cstdint>
#include <span>

#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class DrawingSurface;
class ParsedUrl;
class ReaderSettings;
class ReaderView;

// The reader actions this controller carries out itself.
namespace ReaderAction {
inline constexpr std::uint32_t kLibrary = 0;
inline constexpr std::uint32_t kExit = 10;
inline constexpr std::uint32_t kFirstScrollAction = 74;
inline constexpr std::uint32_t kLastScrollAction = 82;
inline constexpr std::uint32_t kCount = 120;
}  // namespace ReaderAction

// Message box styles: information, exclamation, error, OK/Cancel question.
enum class MessageBoxStyle : std::uint32_t { kInformation = 0, kExclamation = 1, kError = 2, kQuestion = 3 };

class ReaderController {
 public:
  static constexpr std::int32_t kNoCaption = -1;

  ReaderController() = default;
  ReaderController(const ReaderController&) = delete;
  ReaderController& operator=(const ReaderController&) = delete;
  virtual ~ReaderController() = default;

  // Carries out the action; unless fromPopup, open popups close first.
  // Every action ends by telling the view's observer.
  void ExecuteAction(std::uint32_t action, bool fromPopup = false);

  [[nodiscard]] ReaderView* GetDocumentView() const { return m_documentView; }
  void SetDocumentView(ReaderView* view) { m_documentView = view; }
  void SetSurface(DrawingSurface* surface) { m_surface = surface; }
  [[nodiscard]] DrawingSurface* GetSurface() const { return m_surface; }
  void SetSettings(ReaderSettings* settings) { m_settings = settings; }
  [[nodiscard]] ReaderSettings* GetSettings() const { return m_settings; }

  // The URL of the document open in the current view; null when none.
  [[nodiscard]] const ParsedUrl* GetCurrentUrl() const;
  // Taken when it changed or when forced, unless the layout is locked.
  void SetContentRect(const Rect& rect, bool force);
  void ArrangeContent();
  [[nodiscard]] const Rect& GetContentRect() const { return m_contentRect; }
  void SetLayoutLocked(bool locked) { m_layoutLocked = locked; }
  // All true, all false while an index page or a picture is shown.
  void GetBarFlags(bool& first, bool& second, bool& third) const;

  // Message boxes from the string table (captionId kNoCaption: none); true
  // when the user chose OK.
  bool ShowMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style);
  // The text's "%1", "%2"... replaced by the arguments first.
  bool ShowFormattedMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style,
                            std::span<const StringSlice> arguments);
  // Hides the find popup and the input panel and closes the view tree's
  // pop-ups.
  void HidePopups();

  // The frame's part.
  virtual bool MessageBox(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) = 0;
  virtual void HidePopup() {}
  virtual void Close() = 0;
  // The actions the frame carries out itself (the audio's); false for the
  // others.
  virtual bool CarryOutFrameAction(std::uint32_t /*action*/) { return false; }

 private:
  void CarryOut(std::uint32_t action);
  void NotifyObserver(std::uint32_t action);

  ReaderView* m_documentView = nullptr;
  DrawingSurface* m_surface = nullptr;
  ReaderSettings* m_settings = nullptr;
  Rect m_contentRect;
  bool m_layoutLocked = false;
};

}  // namespace nubrio
