#pragma once

// The control through which a document view shows laid-out pages and takes
// the user's input on them. It does not paint the page itself (the
// paginator's painter does); it turns taps into link activation and page
// turns, reader actions into page moves and link focus moves, answers
// command queries, and hands layout and settings to the paginator. Form
// controls and other views of the page are its children.

#include <cstdint>

#include "core/stream/ByteStream.h"
#include "gui/view/ContainerView.h"
#include "layout/flow/Paginator.h"

namespace nubrio {

class PageDocumentSource;
class PageLinkHandler;
class PageMover;
class PageReaderHooks;
class PageViewOwner;
class PageViewSettings;
struct PageViewOwners;

// Reader actions the page view carries out.
enum class PageAction : std::uint32_t {
  kNextPage = 11,
  kPreviousPage = 12,
  kPageDown = 13,
  kPageUp = 14,
  kForwardThree = 15,
  kBackThree = 16,
  kFirstPage = 17,
  kLastPage = 18,
  kActivate = 23,
  kCancel = 24,
  kCharacter = 25,
  kReaderAction = 26,
  kScrollUp = 513,
  kScrollDown = 514,
  kScrollLeft = 515,
  kScrollRight = 516,
  kNextLink = 1035,
  kPreviousLink = 1036,
  kNextLinkAlt = 1037,
  kPreviousLinkAlt = 1038,
};

// Commands of DoCommand and the command queries.
enum class PageCommand : std::uint32_t {
  kPassDownNext = 13,
  kPassDownPrevious = 14,
  kAction = 23,
  kSelectByKeys = 40,
  kTurnForward = 66,
  kTurnBack = 67,
  kStepForward = 68,
  kStepBack = 69,
  kGoToCurrent = 85,
  kGoToLast = 86,
  kSelectByPen = 87,
};

// Selection modes: by pen, by keys with the anchor moving along, by keys
// with the anchor fixed.
inline constexpr std::uint32_t kSelectByPenMode = 1;
inline constexpr std::uint32_t kSelectByKeysMode = 2;
inline constexpr std::uint32_t kSelectExtendingMode = 3;
// Selection moves by keys: up, down, back, on; +256 extends.
inline constexpr std::uint32_t kSelectionExtend = 256;

class PageView : public ContainerView {
 public:
  static constexpr std::int32_t kScrollStep = 40;
  // Theme metric of the distance a press may move and still be a tap.
  static constexpr std::uint32_t kTapToleranceMetric = 24;
  // The marker before the control's own state bytes in a saved place.
  static constexpr std::uint32_t kStateTextMarker = 4;

  explicit PageView(const PageViewOwners& owners);
  // An owner that does every job itself.
  explicit PageView(PageViewOwner& owner);
  ~PageView() override;

  // The page content's operations.
  // The current page's start, kNoPage without a paginator.
  [[nodiscard]] std::uint32_t GetPageStart();
  [[nodiscard]] bool SavePagePosition(PagePosition& position, ByteStream& stream);
  // Where the page lies in the document: its start, its length (300 when
  // not known) and the document's length, both counted from the home page.
  [[nodiscard]] bool GetScrollInfo(std::uint32_t& position, std::uint32_t& pageLength, std::uint32_t& total);
  void ApplyDisplaySettings(const DisplaySettings& settings, std::uint32_t columns, const std::int32_t margins[4],
                            bool fixedMargins);
  // Bytes the reader shell keeps with the saved page position.
  [[nodiscard]] ByteStream& StateBytes() { return m_stateBytes; }
  [[nodiscard]] std::uint32_t GetSelectMode() const { return m_selectMode; }

  // View
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  bool SetPointerTracking(bool /*tracking*/) override { return false; }
  bool HandleKey(const KeyEvent& key) override;
  void OnBroadcast(std::uint32_t code) override;
  void Draw(const Rect* /*dirty*/) override {}
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
  [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override;
  [[nodiscard]] bool IsCommandChecked(std::uint32_t command) override;
  void OnFocusChanged(bool gained) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override;
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  [[nodiscard]] std::uint32_t ResolvePosition(std::uint32_t argument, std::uint32_t position) override;
  // ContainerView
  void NotifyParent(View* focused, View* via, bool gained) override;

 private:
  [[nodiscard]] bool HandleAction(std::uint32_t action, const KeyEvent& key);
  [[nodiscard]] bool FocusNextArea(std::uint32_t action);
  [[nodiscard]] bool Turn(MoveCode move, std::uint8_t stepsToStore = kKeepSteps);
  void EndSelectionMode();
  // Selection keys: 1-4 move the selection a word or a line (the anchor
  // follows), 257-260 extend it, 23 fixes the anchor or looks the text up,
  // 24 ends the mode. False for any other action.
  [[nodiscard]] bool HandleSelectionAction(std::uint32_t action);
  [[nodiscard]] bool ToggleSelectionMode(std::uint32_t mode);
  void ScrollTables(std::int32_t dx, std::int32_t dy);
  [[nodiscard]] std::uint32_t InputMode();
  void TapOnPage(const Point& point);
  // The word at the point becomes the selection, and the owner shows it.
  void SelectWordAt(const Point& point);

  PageDocumentSource& m_source;
  PageMover& m_mover;
  PageLinkHandler& m_links;
  PageReaderHooks& m_reader;
  PageViewSettings& m_settings;
  ByteStream m_stateBytes;
  Point m_pressPoint;
  Point m_dragOrigin;
  std::uint32_t m_selectMode = 0;
  // A press on a selected clipped table drags its content.
  bool m_tableDrag = false;
  bool m_pressed = false;
  bool m_onArea = false;
  bool m_tookFocus = false;
  std::int32_t m_areaIndex = -1;
  ClickArea* m_area = nullptr;
};

}  // namespace nubrio
