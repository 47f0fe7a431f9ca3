#pragma once

// What a document view shows: the book's page content, or one special
// content named by the URL's anchor. Each knows its kind, writes its state
// into a saved place and reads it back, and has a view that sits in the
// document view's container.

#include <cstdint>
#include <string_view>

#include "core/stream/ByteStream.h"

namespace nubrio {

struct Rect;
class View;

enum class ContentKind : std::uint32_t {
  kNone = 0,
  kPage = 1,  // the book text
  kIndexPage = 2,
  kPicture = 3,
  kWordList = 4,
  kSearchHistory = 5,
  kAudioStatus = 6,
  kCover = 7,
};

class SpecialContent {
 public:
  SpecialContent() = default;
  SpecialContent(const SpecialContent&) = delete;
  SpecialContent& operator=(const SpecialContent&) = delete;
  virtual ~SpecialContent() = default;

  [[nodiscard]] virtual ContentKind GetKind() const = 0;
  // The book position the content stands for; -1 when none.
  [[nodiscard]] virtual std::int32_t GetReferencePosition() const = 0;
  // The position value and flag word of a saved place, and its stream
  // positioned at the content's own state.
  [[nodiscard]] virtual bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) = 0;
  [[nodiscard]] virtual bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) = 0;
  [[nodiscard]] virtual std::uint32_t GetExtraValue() { return 0; }
  // Lays the content out again.
  virtual void Refresh() {}
  [[nodiscard]] virtual View& GetView() = 0;
  // Paints the content; by default its view draws.
  virtual void Paint(const Rect* dirty);
  // Asked before another content replaces it; false keeps it.
  [[nodiscard]] virtual bool Close(bool /*recordHistory*/) { return true; }

  // A two-pane window's saved record, waiting to go into the next saved
  // place (its "LTTS" section).
  [[nodiscard]] ByteStream& PendingPaneRecord() { return m_pendingPane; }
  void SetClosing(bool closing) { m_closing = closing; }
  [[nodiscard]] bool IsClosing() const { return m_closing; }

 private:
  ByteStream m_savedState;
  ByteStream m_pendingPane;
  bool m_closing = false;
};

// The pseudo anchors that open a book at its cover and at its audio place.
inline constexpr std::u16string_view kCoverMarker = u"$cover";
inline constexpr std::u16string_view kAudioMarker = u"$audio";
[[nodiscard]] bool IsAudioMarker(std::u16string_view anchor);

// The anchor names after "$" that name a content: exactly "cover" and
// "audio", case and all.
[[nodiscard]] bool IsCoverAnchorName(std::u16string_view name);
[[nodiscard]] bool IsAudioAnchorName(std::u16string_view name);

// What list pages and the two-pane list hear when a row is activated, with
// the defaults they share where they do not override them.
class ListActivationListener {
 public:
  virtual ~ListActivationListener() = default;
  virtual void OnItemActivated(std::uint32_t /*row*/) {}
  virtual void OnItemSelected(std::uint32_t /*row*/) {}
  [[nodiscard]] virtual bool CanActivate(std::uint32_t /*row*/) { return true; }
  [[nodiscard]] virtual std::uint32_t GetItemWord(std::uint32_t& word) {
    word = 0;
    return 0;
  }
};

}  // namespace nubrio
