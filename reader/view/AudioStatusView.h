#pragma once

// The audio page (content kind 6, anchor "$audio"): a panel with the book's
// title, the track that plays, and a bar with the time played and the
// track's length beside it, under the track's picture when the book has
// one, over a dark gradient. The picture's area and the panel are stacked
// (the panel centred), the panel's parts stacked within it.
// It starts the audio link it is given on the window's player, follows the
// player (commands 110 and 111), seeks where the bar is tapped or dragged,
// and keeps the link and the place in the track as its saved state, so
// that a reopened book or a step back in the history plays on from the
// same second. Leaving the page stops the audio.
//
// Saved state ("AVSM", version 1, big-endian words): the length L of the
// link in UTF-8, the L bytes, zero bytes up to a multiple of 4; the place's
// position value is the track and its flag word the second in it.

#include <cstdint>
#include <memory>
#include <string>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "gui/controls/ProgressPanel.h"
#include "gui/view/ContainerView.h"
#include "library/host/SpecialContent.h"

namespace nubrio {

class Picture;
class PageAudio;
class PlaceMoves;
class ShownPage;
class ViewSurroundings;

class AudioStatusView final : public SpecialContent, private ProgressPanelListener, private ProgressFormatter {
 public:
  static constexpr std::uint32_t kStateTag = 0x4156534D;
  static constexpr std::uint32_t kStateVersion = 1;
  // Links longer than this are not kept in a saved place.
  static constexpr std::uint32_t kMaxLinkBytes = 4096;

  AudioStatusView(ViewSurroundings& owner,
                  ShownPage& shown,
                  PlaceMoves& moves);
  ~AudioStatusView() override;

  [[nodiscard]] bool IsAvailable() const { return true; }
  // Keeps the link and plays it from its first track.
  [[nodiscard]] bool Play(const StringSlice& link);
  void SetReferencePosition(std::int32_t position) { m_referencePosition = position; }

  [[nodiscard]] ContentKind GetKind() const override { return ContentKind::kAudioStatus; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override { return m_referencePosition; }
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  void Refresh() override;
  [[nodiscard]] View& GetView() override { return m_part; }

  // The second a seek to value v of a bar of scale s reaches in a track of
  // d seconds; -1 when there is none to reach (no scale, no length).
  [[nodiscard]] static std::int64_t SeekTarget(std::int32_t duration, std::uint32_t value, std::uint32_t scale);
  // The link and the place as the state record holds them; false when the
  // stream does not hold a whole record.
  [[nodiscard]] static bool ReadRecord(ByteStream& stream, StringSlice& link);
  [[nodiscard]] static bool WriteRecord(const StringSlice& link, ByteStream& stream);

  // What the page's controls report: the picture (kPictureControl), tapped,
  // pauses or resumes the player; kCommandControl carries a command of the
  // page (kNoCommand: none).
  static constexpr std::uint32_t kPictureControl = 23;
  static constexpr std::uint32_t kCommandControl = 26;
  static constexpr std::uint32_t kNoCommand = 0xFFFFFF;
  void OnControlNotify(std::uint32_t control, std::uint32_t value);

  // How the page lies, for the tools and tests: "page kind=6 panel=X,Y,W,H
  // picture=X,Y,W,H", then a "part NAME rect=X,Y,W,H" line for each of the
  // panel's title, second label, bar (with value=V/M) and value label
  // (with its text).
  [[nodiscard]] std::string DescribePage();

 private:
  class Part final : public ContainerView {
   public:
    explicit Part(AudioStatusView& owner) : m_owner(owner) {}
    [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
    // A press on the picture is the page's own; the panel takes the rest.
    bool OnPointerDown(const Point& point) override;
    bool OnPointerUp(const Point& point) override;
    void Draw(const Rect* dirty) override;
    bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
    [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override;
    Rect& Arrange(Rect& out, const Rect& available) override;
    [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }
    [[nodiscard]] const Rect& GetRect() const { return m_rect; }

   private:
    AudioStatusView& m_owner;
    Rect m_rect;
    bool m_onPicture = false;
  };

  [[nodiscard]] PageAudio* Audio() const;
  void LayOut();
  // The panel's texts, colours and font from the player and the settings.
  void FillPanel();
  void ShowProgress(bool redraw);
  void LoadPicture();
  void ReleasePicture();
  void GetTitle(StringSlice& title) const;
  void PaintBackground();
  void Repaint();

  // ProgressPanelListener: a drag on the bar seeks.
  void OnSeek(std::uint32_t value, std::uint32_t maximum) override;
  // ProgressFormatter: the time played and the track's length.
  void FormatProgress(std::uint32_t value, std::uint32_t maximum, StringSlice& text) override;

  ViewSurroundings& m_owner;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  Part m_part;
  ProgressPanel m_panel;
  StringSlice m_link;
  std::int32_t m_referencePosition = -1;
  Rect m_pictureRect;
  RefPtr<Picture> m_picture;
};

}  // namespace nubrio
