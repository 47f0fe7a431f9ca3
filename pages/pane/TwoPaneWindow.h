#pragma once

// The result window of a dictionary look-up: a text above, the list of
// results and a text below, in a pop-up over the page. It can write itself
// into the document view's saved place, so that going back in the history
// shows it again.

#include <cstdint>
#include <memory>
#include <string>

#include "core/stream/ByteStream.h"
#include "gui/view/PopupView.h"
#include "pages/pane/TwoPaneList.h"
#include "pages/text/AreaTextView.h"

namespace nubrio {

class ShownDocument;
class Theme;

class TwoPaneWindow final : public PopupView, private TwoPaneListOwner {
 public:
  // Flag bits: list display mode 4 (else 3); kept out of the saved place
  // when a result is followed; the whole screen, never saved.
  static constexpr std::uint32_t kListModeFour = 1u << 0;
  static constexpr std::uint32_t kNotSavedOnFollow = 1u << 2;
  static constexpr std::uint32_t kFullScreen = 1u << 5;
  // Style words of the two texts.
  static constexpr std::uint32_t kTopStyle = 130;
  static constexpr std::uint32_t kBottomStyle = 128;
  static constexpr std::int32_t kScreenInset = 15;
  static constexpr std::uint32_t kPaneColorId = 43;

  // client: the frame's client rectangle, which the window keeps inside.
  // theme and view may be null; a null list is an empty result list.
  TwoPaneWindow(ContainerView* host, ShownDocument* view, const Theme* theme, const Rect& client,
                std::uint32_t flags, std::unique_ptr<TwoPaneList> list = nullptr);
  ~TwoPaneWindow() override;

  void ApplyFlags(std::uint32_t flags);
  void SetOrigin(const Point& origin, bool atOrigin);
  void SetTopText(std::u16string_view text);
  void SetBottomText(std::u16string_view text);
  void SetFont(std::int8_t size, std::uint8_t face);
  [[nodiscard]] Rect ComputeRect();
  bool SetWindowOpen(bool open);
  void Draw(const Rect* dirty) override;
  bool HandleKey(const KeyEvent& key) override;

  // Refused for a full-screen window. The record begins with its three
  // markers.
  [[nodiscard]] bool SaveState(ByteStream& stream);
  // From a stream positioned just after the markers.
  [[nodiscard]] bool RestoreState(ByteStream& stream);
  // Hands the saved record to the document view's content.
  [[nodiscard]] bool SaveToView();

  [[nodiscard]] std::uint32_t GetFlags() const { return m_flags; }
  [[nodiscard]] const std::u16string& GetTopText() const { return m_topText; }
  [[nodiscard]] const std::u16string& GetBottomText() const { return m_bottomText; }
  [[nodiscard]] const Point& GetOrigin() const { return m_origin; }
  [[nodiscard]] bool IsAtOrigin() const { return m_atOrigin; }
  [[nodiscard]] const Rect& GetTopRect() const { return m_topRect; }
  [[nodiscard]] const Rect& GetListRect() const { return m_listRect; }
  [[nodiscard]] const Rect& GetBottomRect() const { return m_bottomRect; }
  [[nodiscard]] AreaTextView& TopPane() { return m_top; }
  [[nodiscard]] TwoPaneList& List() { return *m_list; }
  [[nodiscard]] AreaTextView& BottomPane() { return m_bottom; }

 private:
  // A result row's link: the window saves itself into the place left
  // behind (unless its flags keep it out), closes, and the view follows
  // the link.
  void OnResultActivated(const LinkTarget& link) override;
  void OnCloseRequested() override { (void)SetWindowOpen(false); }
  void SetPaneText(AreaTextView& pane, std::u16string& stored, std::u16string_view text, std::uint32_t style);
  [[nodiscard]] static bool ReadText(ByteStream& stream, std::uint64_t length, std::u16string& text);

  ShownDocument* m_view;
  std::unique_ptr<TwoPaneList> m_list;
  AreaTextView m_top;
  AreaTextView m_bottom;
  Rect m_windowRect;
  Rect m_topRect;
  Rect m_listRect;
  Rect m_bottomRect;
  Point m_origin;
  bool m_atOrigin = false;
  std::uint32_t m_flags = 0;
  std::u16string m_topText;
  std::u16string m_bottomText;
};

}  // namespace nubrio
