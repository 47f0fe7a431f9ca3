/*
 * Shows and controls the track that the window's player has open. Part is the view that receives
 * arrangement, drawing, pointer and command calls, and it hands the work to AudioStatusView, which
 * owns the panel and the picture. Arrangement and track changes both lead to LayOut, which fills
 * the panel, places it with the picture area and then loads the picture; progress commands update
 * only the bar. Seeking and pausing go back to the player, which stays the single source for
 * track, position and length. The link is kept here, because SaveState writes it and RestoreState
 * needs it to open the player again.
 */
#include "reader/view/AudioStatusView.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "book/document/Document.h"
#include "book/document/DocumentPicture.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/text/TextString.h"
#include "gui/image/Picture.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/StackLayout.h"
#include "library/ReaderSettings.h"
#include "library/TextPaneFont.h"
#include "platform/backend/Utf8.h"
#include "reader/audio/WaveOutPlayer.h"
#include "reader/labels/LabelFormatter.h"
#include "reader/view/PageAudio.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// The panel's margin and the gap between its parts; the panel stands this
// far from the view's sides.
constexpr std::int32_t kPanelMargin = 10;
constexpr std::int32_t kPanelGap = 8;
constexpr std::int32_t kPanelInset = 10;
constexpr std::int8_t kPanelFontSize = 12;
// The picture sits this far below its area's top, inset on every side.
constexpr std::int32_t kPictureDrop = 15;
constexpr std::int32_t kPictureInset = 4;
// Equal to the inset, so the shadow stays inside the picture's area. In an area 100 wide starting
// at 0, the picture spans 4 to 96 and the shadow 8 to 100.
constexpr std::int32_t kShadowOffset = 4;
// The gradient's depth: black at the top, (120, 120, 140) at the bottom.
constexpr std::int32_t kGradientSteps = 120;

// Commands of the page: back, and the player's news.
constexpr std::uint32_t kBackCommand = 23;

// Halfway down a height of 100, t is 50 * 120 / 100 = 60 and blue is 60 * 140 / 120 = 70, giving
// (60, 60, 70). A height of zero gives black, and the clamp keeps t within a byte for offsets
// outside the view.
RgbColor GradientAt(std::int64_t offset, std::int64_t height) {
  const auto t = static_cast<std::uint8_t>(height > 0 ? std::clamp<std::int64_t>(offset * kGradientSteps / height, 0,
                                                                                  kGradientSteps)
                                                      : 0);
  RgbColor colour;
  colour.Set(t, t, static_cast<std::uint8_t>(t * 140 / kGradientSteps));
  return colour;
}

// Answers by number alone, whatever the player is doing; a command not in the table counts as
// disabled.
bool IsAvailableCommand(std::uint32_t command) {
  static constexpr std::uint32_t kAvailable[] = {0,  1,  3,  5,  6,  7,  9,   10,  11,  12,  24,  55,
                                                 74, 83, 84, 88, 89, 110, 111, 112, 114, 116, 117, 118};
  return std::find(std::begin(kAvailable), std::end(kAvailable), command) != std::end(kAvailable);
}

TimerList* TimersOf(const ViewSurroundings& owner) { return owner.Services().timers; }

}  // namespace

// The panel is given this object as listener and formatter only in the body, when all members
// exist. Its parent is m_part, which is declared before it and therefore outlives it.
AudioStatusView::AudioStatusView(ViewSurroundings& owner,
                                 ShownPage& shown,
                                 PlaceMoves& moves)
    : m_owner(owner),
      m_shown(shown),
      m_moves(moves),
      m_part(*this),
      m_panel(TimersOf(owner)) {
  m_panel.SetMargin(kPanelMargin, false);
  m_panel.SetGap(kPanelGap, false);
  m_panel.SetListener(this);
  m_panel.SetFormatter(this, false);
  (void)m_panel.SetParent(&m_part);
}

AudioStatusView::~AudioStatusView() {
  // Leaving the audio page stops what it plays.
  if (PageAudio* audio = Audio()) {
    audio->Stop();
  }
  // Both callbacks are cleared before the panel is detached, so it cannot call into this object
  // while it is being taken apart.
  m_panel.SetListener(nullptr);
  m_panel.SetFormatter(nullptr, false);
  m_panel.Detach();
  m_part.Detach();
  ReleasePicture();
}

// Looked up at each use instead of being stored, so a change in the services is noticed. It may be
// null, and callers check for that.
PageAudio* AudioStatusView::Audio() const { return m_owner.Services().audio; }

bool AudioStatusView::Play(const StringSlice& link) {
  // The link is stored before playing is tried, so the page can still save it when there is no
  // player or the link does not open.
  m_link = link;
  PageAudio* audio = Audio();
  return audio != nullptr && audio->PlayUrl(link, true);
}

// A bar value of 3 on a scale of 4 in a track of 200 seconds gives 150. A value beyond the scale
// stops at the track's end. The product is formed in 64 bits because duration times value can
// exceed 32.
std::int64_t AudioStatusView::SeekTarget(std::int32_t duration, std::uint32_t value, std::uint32_t scale) {
  if (scale == 0 || duration < 0) {
    return -1;
  }
  const std::int64_t target = std::int64_t{duration} * value / scale;
  return std::min<std::int64_t>(target, duration);
}

bool AudioStatusView::WriteRecord(const StringSlice& link, ByteStream& stream) {
  const std::string bytes = platform::Utf16ToUtf8(link.View());
  // The limit counts UTF-8 bytes, not characters, and an empty link is refused, as ReadRecord
  // would not accept it either. The 12 is the size of the three header words.
  if (bytes.empty() || bytes.size() > kMaxLinkBytes || !stream.ReserveAppend(static_cast<std::uint32_t>(bytes.size()) + 12)) {
    return false;
  }
  const std::uint32_t head[3] = {kStateTag, kStateVersion, static_cast<std::uint32_t>(bytes.size())};
  // A 5-byte link makes 12 + 5 = 17 bytes, which the alignment fills up to 20 when the record
  // starts on a multiple of 4.
  return stream.WriteWordsBigEndian(head, 3) && stream.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())) &&
         stream.AlignWrite(4);
}

bool AudioStatusView::ReadRecord(ByteStream& stream, StringSlice& link) {
  std::uint32_t head[3] = {};
  // The order of these tests matters: head has its values only once the read has succeeded. The
  // length is held to both the bytes left and kMaxLinkBytes before the string below is allocated
  // from it.
  if (stream.Remaining() < sizeof head || !stream.ReadWordsBigEndian(head, 3) || head[0] != kStateTag ||
      head[1] != kStateVersion || head[2] > stream.Remaining() || head[2] > kMaxLinkBytes) {
    return false;
  }
  std::string bytes(head[2], '\0');
  if (!stream.ReadBytes(bytes.data(), head[2])) {
    return false;
  }
  // Skips the filler after the link, so that whatever follows is read from the boundary where
  // WriteRecord ended.
  stream.AlignRead(4);
  link = StringSlice(platform::Utf8ToUtf16(bytes));
  return !link.IsEmpty();
}

bool AudioStatusView::SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) {
  PageAudio* audio = Audio();
  // The two place values are filled in even if the record cannot be written; without a player both
  // are 0.
  position = audio != nullptr ? audio->Player().TrackIndex() : 0;
  flags = audio != nullptr ? static_cast<std::uint32_t>(audio->Player().Position()) : 0;
  return WriteRecord(m_link, stream);
}

// The record is read before the player is checked, so the stream is consumed either way. The link
// has to be opened before PlayTrack, because the track number counts within what that link opens.
// The saved second is capped at 0x7FFFFFFF so that the cast cannot make it negative.
bool AudioStatusView::RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) {
  StringSlice link;
  PageAudio* audio = Audio();
  if (!ReadRecord(stream, link) || audio == nullptr) {
    return false;
  }
  m_link = link;
  // The saved track opens paused at the saved second: the reader chooses
  // when it plays on.
  return audio->PlayUrl(link, false) &&
         audio->PlayTrack(position, true, static_cast<std::int32_t>(std::min<std::uint32_t>(flags, 0x7FFFFFFF)));
}

// LayOut also reads the texts, the progress and the picture again, so this is enough after a track
// change.
void AudioStatusView::Refresh() {
  LayOut();
  Repaint();
}

// The picture's area (nine tenths of the width high, less when the panel
// needs the room) over the panel, centred across the view.
void AudioStatusView::LayOut() {
  const Rect& view = m_part.GetRect();
  // Until the first Arrange the rectangle is empty, so an early Refresh does nothing here.
  if (view.IsEmpty() || m_owner.Services().host == nullptr) {
    return;
  }
  // Must come before MeasureHeight, since the panel's height is measured with the texts and font
  // set here.
  FillPanel();
  const std::int32_t panelWidth = std::max(0, view.width - 2 * kPanelInset);
  Rect panel{0, 0, panelWidth, m_panel.MeasureHeight(panelWidth)};
  // In a view 400 wide with a panel 100 high, nine tenths of the width is 360. A view 600 high
  // leaves 500, so the picture area keeps 360; one 400 high leaves 300, and the area shrinks to
  // that. The panel keeps its height in both cases.
  Rect picture{0, 0, view.width,
               static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{view.width} * 9 / 10, 0,
                                                                  std::max(0, view.height - panel.height)))};
  StackLayoutItem pictureItem(picture);
  StackLayoutItem panelItem(panel);
  StackLayout stack(0, 0, true);
  if (!stack.AddItem(&pictureItem, static_cast<std::uint32_t>(StackAlignment::kStart)) ||
      !stack.AddItem(&panelItem, static_cast<std::uint32_t>(StackAlignment::kCentre))) {
    return;
  }
  stack.Measure();
  // From here on, picture and panel are read as the places the stack gave them, so the items must
  // stay tied to these two locals.
  stack.SetPosition(Point{view.x, view.y});
  Rect rest;
  (void)m_panel.Arrange(rest, panel);
  // The drop comes off the height as well, so the bottom edge stays put: 360 high at 0 becomes 345
  // high at 15, still ending at 360.
  m_pictureRect = Rect{picture.x, picture.y + kPictureDrop, picture.width, std::max(0, picture.height - kPictureDrop)};
  LoadPicture();
}

void AudioStatusView::FillPanel() {
  // Without settings the panel keeps the font and colours it already has.
  if (const ReaderSettings* settings = m_owner.GetSettings()) {
    m_panel.SetFont(TextPaneFont(settings, kPanelFontSize), false);
    m_panel.SetTextColor(RgbColor{settings->GetColor43()}, false);
    m_panel.SetBackColor(RgbColor{settings->GetColor45()}, false);
  }
  StringSlice title;
  GetTitle(title);
  m_panel.SetTitleText(title, false);
  StringSlice track;
  if (PageAudio* audio = Audio()) {
    (void)audio->GetTrackName(track);
  }
  m_panel.SetLabelText(track, false);
  ShowProgress(false);
}

// A track whose length is not known shows an empty bar.
void AudioStatusView::ShowProgress(bool redraw) {
  PageAudio* audio = Audio();
  const std::int32_t duration = audio != nullptr ? audio->Player().GetDuration() : -1;
  const std::int32_t position = audio != nullptr ? audio->Player().Position() : 0;
  // A missing player gives -1 too and ends here. The maximum of 1 keeps the empty bar's scale from
  // being zero.
  if (duration < 0) {
    m_panel.SetProgress(0, 1, redraw);
    return;
  }
  // The position is held within the track before the unsigned cast: 205 in a track of 200 shows as
  // 200, and a negative one as 0.
  m_panel.SetProgress(static_cast<std::uint32_t>(std::clamp(position, 0, duration)),
                      static_cast<std::uint32_t>(duration), redraw);
}

// The bar's maximum is ignored because ShowProgress sets it to 1 for an unknown length; the player
// is asked instead. The text is emptied first, so a failed conversion leaves it blank.
void AudioStatusView::FormatProgress(std::uint32_t value, std::uint32_t /*maximum*/, StringSlice& text) {
  PageAudio* audio = Audio();
  const std::int32_t duration = audio != nullptr ? audio->Player().GetDuration() : -1;
  TextString times;
  g_timePairFormatter->Format(times, duration >= 0 ? static_cast<std::uint32_t>(duration)
                                                   : TimePairFormatter::kUnknownTime,
                              value);
  text.Release();
  if (times.ConvertToUtf16() && times.GetWide() != nullptr) {
    (void)text.AppendChars(std::u16string_view(times.GetWide(), times.GetViewCharCount()));
  }
}

void AudioStatusView::OnSeek(std::uint32_t value, std::uint32_t maximum) {
  PageAudio* audio = Audio();
  if (audio == nullptr) {
    return;
  }
  // Bar units are turned into seconds with the player's current length. When the length is unknown
  // the result is -1 and the drag moves nothing.
  const std::int64_t target = SeekTarget(audio->Player().GetDuration(), value, maximum);
  if (target >= 0) {
    (void)audio->Player().Seek(static_cast<int>(target));
  }
}

// Reports the rectangles and texts as they were last set; it does not lay the page out again.
std::string AudioStatusView::DescribePage() {
  auto place = [](const Rect& rect) {
    return std::to_string(rect.x) + ',' + std::to_string(rect.y) + ',' + std::to_string(rect.width) + ',' +
           std::to_string(rect.height);
  };
  auto text = [](const TextLabel& label) { return platform::Utf16ToUtf8(label.GetText().View()); };
  std::ostringstream out;
  out << "page kind=6 panel=" << place(m_panel.GetRect()) << " picture=" << place(m_pictureRect) << '\n'
      << "part title rect=" << place(m_panel.Title().GetRect()) << " text=\"" << text(m_panel.Title()) << "\"\n"
      << "part second rect=" << place(m_panel.Second().GetRect()) << " text=\"" << text(m_panel.Second()) << "\"\n"
      << "part bar rect=" << place(m_panel.Bar().GetRect()) << " value=" << m_panel.Bar().GetValue() << '/'
      << m_panel.Bar().GetMaximum() << '\n'
      << "part value rect=" << place(m_panel.Value().GetRect()) << " text=\"" << text(m_panel.Value()) << "\"\n";
  return out.str();
}

void AudioStatusView::ReleasePicture() { m_picture.Reset(); }

void AudioStatusView::LoadPicture() {
  // The old picture goes first, so that an early return or a track without a picture does not
  // leave another track's picture on show.
  ReleasePicture();
  Document* document = m_shown.GetOpenDocument();
  PageAudio* audio = Audio();
  if (document == nullptr || audio == nullptr) {
    return;
  }
  // The track's own picture, else the nearest one before it.
  for (std::int64_t n = std::int64_t{audio->Player().TrackIndex()} + 1; n >= 1 && !m_picture; --n) {
    // Records are numbered one above the track index: for index 2 the loop tries 3, 2, then 1, and
    // stops at the first that opens. Adopt takes over the returned reference.
    m_picture.Adopt(DocumentPicture::OpenRecord(*document, static_cast<std::uint32_t>(n), 0));
  }
}

// Gives "author - title" when both are known. If one is missing, the other stands alone without
// the separator.
void AudioStatusView::GetTitle(StringSlice& title) const {
  title.Release();
  std::u16string author;
  if (AnnotationFile* file = m_shown.GetAnnotationFile()) {
    (void)file->GetMetadataText(MetadataText::kAuthor, author);
  }
  StringSlice name;
  if (Document* document = m_shown.GetOpenDocument()) {
    (void)document->GetTitle(name);
  }
  (void)title.AppendChars(author);
  if (!author.empty() && !name.IsEmpty()) {
    (void)title.AppendChars(u" - ");
  }
  (void)title.Append(name);
}

void AudioStatusView::Repaint() {
  if (DrawingSurface* surface = m_owner.GetSurface(); surface != nullptr && !m_part.GetRect().IsEmpty()) {
    surface->Invalidate(&m_part.GetRect());
  }
}

// The gradient and the picture with its shadow; the panel draws itself.
void AudioStatusView::PaintBackground() {
  DrawingSurface* surface = m_owner.GetSurface();
  const Rect& view = m_part.GetRect();
  if (surface == nullptr || view.IsEmpty()) {
    return;
  }
  // Only the two end colours are computed here; the surface blends between them.
  surface->DrawGradient(view, GradientAt(0, view.height), GradientAt(view.height, view.height), true);
  if (m_picture && !m_pictureRect.IsEmpty()) {
    const Rect inner{m_pictureRect.x + kPictureInset, m_pictureRect.y + kPictureInset,
                     std::max(0, m_pictureRect.width - 2 * kPictureInset),
                     std::max(0, m_pictureRect.height - 2 * kPictureInset)};
    RgbColor black;
    surface->SetBackColor(black);
    surface->SetForeColor(black);
    // Drawn before the picture, which covers all but a strip 4 wide along the right and bottom
    // edges.
    surface->DrawRect(Rect{inner.x + kShadowOffset, inner.y + kShadowOffset, inner.width, inner.height}, true);
    (void)m_picture->Draw(*surface, inner, &inner);
  }
}

bool AudioStatusView::Part::OnPointerDown(const Point& point) {
  // Without a picture its area is not special, and the press goes to the container like any other.
  if (m_owner.m_picture && m_owner.m_pictureRect.ContainsPoint(point)) {
    m_onPicture = true;
    return true;
  }
  return ContainerView::OnPointerDown(point);
}

bool AudioStatusView::Part::OnPointerUp(const Point& point) {
  if (!m_onPicture) {
    return ContainerView::OnPointerUp(point);
  }
  // The press is over wherever the pointer was released, but only a release still on the picture
  // counts as a tap. True is returned either way, because the container never saw the press begin.
  m_onPicture = false;
  if (m_owner.m_pictureRect.ContainsPoint(point)) {
    m_owner.OnControlNotify(kPictureControl, 0);
  }
  return true;
}

void AudioStatusView::Part::Draw(const Rect* dirty) {
  // A change that lies wholly within the panel, such as a progress step, skips the gradient and
  // picture. Otherwise the background must come before the container's drawing, or it would cover
  // the panel.
  if (dirty == nullptr || !m_owner.m_panel.GetRect().ContainsRect(*dirty)) {
    m_owner.PaintBackground();
  }
  ContainerView::Draw(dirty);
}

void AudioStatusView::OnControlNotify(std::uint32_t control, std::uint32_t value) {
  // Control numbers and command numbers are separate sets: 23 is the picture as a control but the
  // back command in DoCommand.
  if (control == kPictureControl) {
    if (PageAudio* audio = Audio()) {
      audio->Player().TogglePause();
    }
  } else if (control == kCommandControl && value != kNoCommand) {
    (void)m_part.DoCommand(value, 0);
  }
}

bool AudioStatusView::Part::DoCommand(std::uint32_t command, std::uint32_t /*argument*/) {
  switch (command) {
    case kBackCommand: return m_owner.m_moves.GoBackInHistory();
    case AudioAction::kProgress:
      // A covered panel is not redrawn, but the command still counts as handled.
      if (!IsObscured(m_owner.m_panel.GetRect())) {
        m_owner.ShowProgress(true);
      }
      return true;
    case AudioAction::kTrackChanged: m_owner.Refresh(); return true;
    default: return false;
  }
}

bool AudioStatusView::Part::IsCommandEnabled(std::uint32_t command) { return IsAvailableCommand(command); }

Rect& AudioStatusView::Part::Arrange(Rect& out, const Rect& available) {
  // The rectangle must be stored before LayOut, which reads it. The page takes the whole space:
  // from 400 by 600 at the origin, out becomes a strip of zero height at y 600, leaving nothing
  // for a later view.
  m_rect = available;
  SetArranged(true);
  m_owner.LayOut();
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

}  // namespace nubrio
