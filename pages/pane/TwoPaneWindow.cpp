/*
 * Stacks a top text, a result list and a bottom text in one framed pop-up and follows the link of
 * an activated row. ComputeRect measures the three parts and stores their rectangles, which
 * opening and drawing then use, so texts, font and origin should be set before SetWindowOpen.
 * SaveState writes the origin, flags, texts and list as one record, which SaveToView hands to the
 * document view; RestoreState reads such a record from behind its tags.
 */
#include "pages/pane/TwoPaneWindow.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/Theme.h"
#include "library/host/SavedPlace.h"
#include "library/host/ShownDocument.h"
#include "pages/pane/TwoPaneListControl.h"

namespace nubrio {

namespace {

// Three tag words and six field words: 9 * 4 = 36.
constexpr std::uint32_t kRecordHead = 36;
// The six fields alone, 6 * 4 = 24: RestoreState expects the stream to stand just after the tags.
constexpr std::uint32_t kFieldsAfterTags = 24;

// Gives the panes a text colour from their ground: white turns to black, and (200, 255, 255) to
// (55, 0, 0).
RgbColor Inverse(RgbColor color) {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  color.Get(red, green, blue);
  RgbColor inverse;
  inverse.Set(static_cast<std::uint8_t>(255 - red), static_cast<std::uint8_t>(255 - green),
              static_cast<std::uint8_t>(255 - blue));
  return inverse;
}

}  // namespace

TwoPaneWindow::TwoPaneWindow(ContainerView* host, ShownDocument* view, const Theme* theme, const Rect& client,
                             std::uint32_t flags, std::unique_ptr<TwoPaneList> list)
    : PopupView(host, false, false),
      m_view(view),
      m_list(list != nullptr ? std::move(list)
                             : std::make_unique<TwoPaneListControl>(
                                   theme, nullptr, view != nullptr ? view->ShownSurface() : nullptr)),
      m_top(view, true),
      m_bottom(view, true) {
  m_list->SetOwner(this);
  m_list->AttachTo(this);
  ApplyFlags(flags);
  (void)m_top.SetParent(this);
  (void)m_bottom.SetParent(this);
  // In full-screen mode ApplyFlags has already made the rectangle unbounded, and the client must
  // not replace it.
  if ((flags & kFullScreen) == 0) {
    m_windowRect = Rect{client.x + kScreenInset, client.y + kScreenInset, client.width - 2 * kScreenInset,
                        client.height - 2 * kScreenInset};
  }
  RgbColor background{0xFFFFFF};
  if (theme != nullptr) {
    background = theme->GetColor(kPaneColorId);
  }
  for (AreaTextView* pane : {&m_top, &m_bottom}) {
    pane->SetBackgroundColor(background);
    pane->SetTextColor(Inverse(background));
  }
}

// The list and both panes were given this window as their parent, so they leave it before the
// members are destroyed.
TwoPaneWindow::~TwoPaneWindow() {
  SetOpen(false);
  m_list->AttachTo(nullptr);
  m_top.Detach();
  m_bottom.Detach();
}

// Full screen also clears the origin; RestoreState therefore calls this after SetOrigin, and the
// flag wins over the origin read.
void TwoPaneWindow::ApplyFlags(std::uint32_t flags) {
  m_flags = flags;
  m_list->SetDisplayMode((flags & kListModeFour) != 0 ? 4 : 3);
  if ((flags & kFullScreen) != 0) {
    m_windowRect.SetUnbounded();
    m_origin = Point{};
  }
}

void TwoPaneWindow::SetOrigin(const Point& origin, bool atOrigin) {
  m_origin = origin;
  m_atOrigin = atOrigin;
}

void TwoPaneWindow::SetFont(std::int8_t size, std::uint8_t face) {
  m_top.SetFont(size, face);
  m_bottom.SetFont(size, face);
  m_list->SetFont(size, face);
}

void TwoPaneWindow::SetPaneText(AreaTextView& pane, std::u16string& stored, std::u16string_view text,
                                std::uint32_t style) {
  // The string is kept beside the pane because SaveState writes it, and because measuring and
  // drawing go by whether it is empty.
  stored.assign(text);
  pane.Clear();
  pane.SetBounds(m_windowRect);
  if (!text.empty()) {
    (void)pane.AppendRun(StringSlice(text), style, nullptr);
  }
}

void TwoPaneWindow::SetTopText(std::u16string_view text) { SetPaneText(m_top, m_topText, text, kTopStyle); }

void TwoPaneWindow::SetBottomText(std::u16string_view text) {
  SetPaneText(m_bottom, m_bottomText, text, kBottomStyle);
}

Rect TwoPaneWindow::ComputeRect() {
  // One unit is left free on each side for the frame, which the final rectangle adds again.
  const Rect inner{m_windowRect.x + 1, m_windowRect.y + 1, std::max(1, m_windowRect.width - 2),
                   std::max(1, m_windowRect.height - 2)};
  Size top;
  Size bottom;
  Size list;
  std::int32_t width = inner.width;
  // Twice: once at the whole width, then at the width the first pass
  // needed, so that the texts wrap as narrow as the list allows.
  for (int pass = 0; pass < 2; ++pass) {
    for (AreaTextView* pane : {&m_top, &m_bottom}) {
      pane->SetBounds(Rect{inner.x, inner.y, width, inner.height});
    }
    // Cleared in each pass, so that an empty text, which is not measured, adds no height or width.
    top = Size{};
    bottom = Size{};
    if (!m_topText.empty()) {
      m_top.GetSize(top);
    }
    if (!m_bottomText.empty()) {
      m_bottom.GetSize(bottom);
    }
    list = m_list->Measure(width);
    // With 400 to fill, texts 300 and 120 wide and a list of 180, the second pass wraps at 300.
    // The 1 keeps the width positive when all three are empty.
    width = std::min(inner.width, std::max({top.width, bottom.width, list.width, 1}));
  }
  const std::int64_t total = std::int64_t{top.height} + list.height + bottom.height;
  if (total > inner.height) {
    // The list shrinks first. In a height of 200, texts of 40 and 60 with a list of 180 are 80 too
    // high, so the list drops to 100. With texts of 120 and 90 and a list of 30 the excess is 40,
    // more than the list has, and the list gets all 200.
    const std::int64_t excess = total - inner.height;
    if (list.height >= excess) {
      list.height -= static_cast<std::int32_t>(excess);
    } else {
      // The list cannot give the room: the texts go and the list alone
      // takes the window.
      top.height = 0;
      bottom.height = 0;
      list.height = inner.height;
    }
  }
  const std::int32_t height = top.height + list.height + bottom.height + 2;
  Rect rect{inner.x - 1, inner.y - 1, width + 2, height};
  if (m_atOrigin) {
    // The upper limit never lies below the window's left edge, so the clamp stays valid when the
    // pop-up is as wide as its bounds.
    rect.x = std::clamp(m_origin.x, m_windowRect.x,
                        std::max(m_windowRect.x, static_cast<std::int32_t>(m_windowRect.Right()) - rect.width));
    rect.y = std::clamp(m_origin.y, m_windowRect.y,
                        std::max(m_windowRect.y, static_cast<std::int32_t>(m_windowRect.Bottom()) - rect.height));
  }
  // The parts follow each other without a gap inside the frame. For a pop-up at y 10 with heights
  // 40, 100 and 60, they start at 11, 51 and 151, and the whole is 202 high.
  m_topRect = Rect{rect.x + 1, rect.y + 1, width, top.height};
  m_listRect = Rect{rect.x + 1, m_topRect.y + top.height, width, list.height};
  m_bottomRect = Rect{rect.x + 1, m_listRect.y + list.height, width, bottom.height};
  // The list gets its place here, even when ComputeRect is called on its own; the two panes get
  // theirs in SetWindowOpen.
  m_list->SetBounds(m_listRect);
  return rect;
}

// The layout is done afresh at each opening and skipped on closing. The result is true either way;
// IsOpen tells whether the window really opened.
bool TwoPaneWindow::SetWindowOpen(bool open) {
  if (open) {
    const Rect rect = ComputeRect();
    PlaceAt(rect, nullptr, false);
    Rect rest;
    (void)m_top.Arrange(rest, m_topRect);
    (void)m_bottom.Arrange(rest, m_bottomRect);
  }
  (void)SetOpen(open);
  // The window takes the keys: the list's own move its selection and open
  // a row, any other closes the window.
  if (open && IsOpen() && !IsNoFocus()) {
    SetFocus();
  }
  return true;
}

void TwoPaneWindow::Draw(const Rect* /*dirty*/) {
  DrawingSurface* surface = BeginUpdate(false);
  if (surface != nullptr && !GetRect().IsEmpty()) {
    surface->SetForeColor(RgbColor{0});
    surface->SetBackColor(RgbColor{RgbColor::kNone});
    surface->DrawRect(GetRect(), false);
    // The rectangle is empty when ComputeRect gave the text's room to the list, and the text is
    // then left out.
    if (!m_topText.empty() && !m_topRect.IsEmpty()) {
      m_top.Draw(nullptr);
    }
    m_list->Paint(*surface);
    if (!m_bottomText.empty() && !m_bottomRect.IsEmpty()) {
      m_bottom.Draw(nullptr);
    }
  }
  EndUpdate();
}

bool TwoPaneWindow::HandleKey(const KeyEvent& key) { return m_list->HandleKey(key); }

// A full-screen window is refused before anything is written, so the stream stays as it was.
bool TwoPaneWindow::SaveState(ByteStream& stream) {
  if ((m_flags & kFullScreen) != 0) {
    return false;
  }
  const std::uint32_t tags[3] = {kPaneRecordTag, kPaneRecordTag, kPaneRecordTag};
  // The text lengths, in UTF-16 units, stand ahead of the texts because RestoreState needs them to
  // know where each one ends.
  const std::uint32_t fields[6] = {static_cast<std::uint32_t>(m_origin.x),
                                   static_cast<std::uint32_t>(m_origin.y),
                                   m_atOrigin ? 1u : 0u,
                                   m_flags,
                                   static_cast<std::uint32_t>(m_topText.size()),
                                   static_cast<std::uint32_t>(m_bottomText.size())};
  // Room for the whole head is made at once, ahead of the two raw appends that fill it.
  if (!stream.ReserveAppend(kRecordHead)) {
    return false;
  }
  stream.AppendWordsBigEndianRaw(tags, 3);
  stream.AppendWordsRaw(fields, 6);
  for (const std::u16string* text : {&m_topText, &m_bottomText}) {
    for (const char16_t unit : *text) {
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)};
      (void)stream.WriteBytes(bytes, 2);
    }
  }
  (void)stream.AlignWrite(4);
  (void)m_list->SaveState(stream);
  return stream.IsOk();
}

bool TwoPaneWindow::ReadText(ByteStream& stream, std::uint64_t length, std::u16string& text) {
  // The length is a count of characters from the file: it is checked
  // against the bytes left in 64 bits, before anything is allocated.
  if (length * 2 > stream.Remaining()) {
    return false;
  }
  text.resize(static_cast<size_t>(length));
  for (char16_t& unit : text) {
    std::uint8_t bytes[2] = {};
    if (!stream.ReadBytes(bytes, 2)) {
      return false;
    }
    unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
  }
  return true;
}

// Values are applied as they are read and not taken back: when the top text cannot be read, the
// origin and flags have already changed. The window is not laid out here; that waits for
// SetWindowOpen.
bool TwoPaneWindow::RestoreState(ByteStream& stream) {
  if (stream.Remaining() < kFieldsAfterTags) {
    return false;
  }
  std::uint32_t fields[6] = {};
  if (!stream.ReadWords(fields, 6)) {
    return false;
  }
  SetOrigin(Point{static_cast<std::int32_t>(fields[0]), static_cast<std::int32_t>(fields[1])}, fields[2] != 0);
  ApplyFlags(fields[3]);
  std::u16string top;
  if (!ReadText(stream, fields[4], top)) {
    return false;
  }
  SetTopText(top);
  std::u16string bottom;
  if (ReadText(stream, fields[5], bottom)) {
    SetBottomText(bottom);
  }
  // Skips the padding that SaveState put after the texts: 5 characters take 10 bytes, which 2 more
  // bring to a multiple of 4.
  stream.AlignRead(4);
  if (!m_list->RestoreState(stream)) {
    return false;
  }
  return stream.IsOk();
}

void TwoPaneWindow::OnResultActivated(const LinkTarget& link) {
  RefPtr<LinkTarget> copy;
  // A copy of its own, since the link passed in belongs to a row of the list, which may be gone
  // before the link has been followed.
  copy.Adopt(link.Copy());
  if (!copy) {
    return;
  }
  // The state is saved while the page that shows the window is still the view's current one;
  // FollowLink may change that.
  if ((m_flags & (kNotSavedOnFollow | kFullScreen)) == 0) {
    (void)SaveToView();
  }
  (void)SetWindowOpen(false);
  ShownDocument* view = m_view;
  // Read before FollowLink, because the window may not outlast that call; after it only locals are
  // used.
  const bool keepState = (m_flags & kFullScreen) != 0;
  if (view == nullptr) {
    return;
  }
  (void)view->FollowLink(*copy, nullptr);
  if (!keepState) {
    // Only the page left behind carries the window.
    view->ForgetPaneRecord();
  }
}

// The record is a local and ends with this call, so the view has to take its bytes over rather
// than hold on to the reference. False means that nothing was kept.
bool TwoPaneWindow::SaveToView() {
  ByteStream record;
  if (!SaveState(record) || m_view == nullptr) {
    return false;
  }
  m_view->KeepPaneRecord(record);
  return true;
}

}  // namespace nubrio
