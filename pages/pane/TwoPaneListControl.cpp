/*
 * Joins a list of look-up results to the item list that shows it, and saves and restores the rows
 * in a byte stream. The top and selected rows have two homes: the indexes kept here count until
 * the first paint, the item list's own positions after it, and the getters choose between them.
 * Without a theme there is no item list, yet the rows are still kept and saved. Activated rows and
 * keys that are not the list's go to the owner.
 */
#include "pages/pane/TwoPaneListControl.h"

#include "gui/controls/ItemListControl.h"
#include "gui/view/KeyEvent.h"

namespace nubrio {

namespace {

// The link kind of a restored row: an entry of a dictionary.
constexpr auto kEntryLinkKind = static_cast<LinkKind>(8);
// Stands in a saved row for "no link", so a link carrying this very number would come back as
// none.
constexpr std::uint32_t kNoLink = 0xFFFFFFFF;
// The five 32-bit words that SaveItem writes before the texts: 5 * 4 = 20.
constexpr std::uint32_t kItemHeadBytes = 20;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// The low byte goes first, whatever the machine's order: 0x0416 is written as 16 04, and ReadText
// joins the pair the same way.
bool WriteText(ByteStream& stream, const StringSlice& text) {
  for (char16_t unit : text.View()) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)};
    if (!stream.WriteBytes(bytes, 2)) {
      return false;
    }
  }
  return true;
}

// A text of length characters, when the stream holds it all (checked in
// 64 bits before anything is read).
bool ReadText(ByteStream& stream, std::uint64_t length, StringSlice& text) {
  text.Clear();
  // A length of 0xFFFFFFFF doubles to 0x1FFFFFFFE here, where 32 bits would wrap it round. The
  // callers' lengths come from 32-bit words, so the cast back for Reserve loses nothing. A refusal
  // at this point leaves the stream where it was.
  if (length * 2 > stream.Remaining() || !text.Reserve(static_cast<std::uint32_t>(length))) {
    return false;
  }
  for (std::uint64_t i = 0; i < length; ++i) {
    std::uint8_t bytes[2] = {};
    if (!stream.ReadBytes(bytes, 2)) {
      return false;
    }
    const auto unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    if (!text.AppendChars(&unit, 1)) {
      return false;
    }
  }
  return true;
}

// The keys the item list takes: page and row steps and activation.
bool IsListKey(std::uint32_t code) { return (code >= 11 && code <= 14) || code == 23; }

}  // namespace

TwoPaneListControl::TwoPaneListControl(const Theme* theme, TimerList* timers, DrawingSurface* surface)
    : m_surface(surface) {
  if (theme != nullptr) {
    m_itemList = std::make_unique<ItemListControl>(*theme, timers);
    m_itemList->SetListener(this);
    m_itemList->SetDisplayMode(3);
  }
  // Made with or without an item list, because SaveState reads m_list without a null check.
  m_list.Adopt(new LookupResultList());
  if (m_itemList) {
    m_itemList->SetSource(m_list.Get());
  }
}

TwoPaneListControl::~TwoPaneListControl() = default;

void TwoPaneListControl::SetFont(std::int8_t size, std::uint8_t face) {
  if (m_itemList) {
    m_itemList->SetFont(FontDescriptor{size, 0, face});
  }
}

void TwoPaneListControl::AttachTo(ContainerView* parent) {
  if (!m_itemList) {
    return;
  }
  if (parent != nullptr) {
    (void)m_itemList->SetParent(parent);
  } else {
    m_itemList->Detach();
  }
}

// The new list must not be null if it is to be saved or its rows activated. Clearing m_painted
// makes the getters use the indexes here again, so that the old list's positions are not reported
// for the new rows.
void TwoPaneListControl::SetSource(RefPtr<LookupResultList> list) {
  m_list = std::move(list);
  m_topIndex = -1;
  m_selectedIndex = -1;
  m_selectionPending = false;
  m_painted = false;
  if (m_itemList) {
    m_itemList->SetSource(m_list.Get());
  }
}

// The row is shown as selected by Paint, which has the surface that ShowPosition takes; a negative
// index leaves nothing to apply.
void TwoPaneListControl::SetSelectedIndex(std::int32_t index) {
  m_selectedIndex = index;
  m_selectionPending = index >= 0;
}

// Before the first paint the index set or restored is given, so a state saved that early keeps its
// top row.
std::int32_t TwoPaneListControl::GetTopIndex() const {
  if (m_painted && m_itemList && m_itemList->GetTop().IsRow()) {
    return static_cast<std::int32_t>(m_itemList->GetTop().index);
  }
  return m_topIndex;
}

// A selection still waiting for its paint counts as the current one, ahead of the item list's own.
std::int32_t TwoPaneListControl::GetSelectedIndex() const {
  RowPosition selected;
  if (m_painted && !m_selectionPending && m_itemList && m_itemList->GetSelectedPosition(selected) &&
      selected.IsRow()) {
    return static_cast<std::int32_t>(selected.index);
  }
  return m_selectedIndex;
}

void TwoPaneListControl::SetDisplayMode(std::uint32_t mode) {
  if (m_itemList) {
    m_itemList->SetDisplayMode(mode);
  }
}

// The width plays no part, so the size depends on the content alone; without an item list or a
// surface a default Size is returned.
Size TwoPaneListControl::Measure(std::int32_t /*width*/) {
  Size size;
  if (m_itemList && m_surface != nullptr) {
    std::int32_t rowHeight = 0;
    std::int32_t arrows = 0;
    m_itemList->MeasureContent(size, rowHeight, arrows, m_surface);
  }
  return size;
}

void TwoPaneListControl::SetBounds(const Rect& rect) {
  if (!m_itemList) {
    return;
  }
  Rect rest;
  (void)m_itemList->Arrange(rest, rect);
  (void)m_itemList->SetVisible(!rect.IsEmpty());
  // The top row reaches the item list as a small saved state, its first word being the row plus
  // one (row 4 gives 5). This stops after the first paint, or every later layout would scroll the
  // list back.
  if (!m_painted && m_topIndex >= 0) {
    ByteStream state;
    const std::uint32_t words[3] = {static_cast<std::uint32_t>(m_topIndex) + 1, kNone, 0};
    (void)state.WriteWordsBigEndian(words, 3);
    // Back to the start, as the same stream has just been written and is now read.
    state.SetPosition(0);
    (void)m_itemList->RestoreState(state);
  }
}

void TwoPaneListControl::Paint(DrawingSurface& surface) {
  if (!m_itemList) {
    return;
  }
  (void)m_itemList->Paint(surface, nullptr);
  m_painted = true;
  if (m_selectionPending) {
    m_selectionPending = false;
    m_itemList->ShowPosition(&surface, RowPosition::At(static_cast<std::uint32_t>(m_selectedIndex)), false);
  }
}

// A list key is refused when there is no item list; any other counts as handled, with or without
// an owner. Nothing of this object is touched after OnCloseRequested, which may close the window.
bool TwoPaneListControl::HandleKey(const KeyEvent& key) {
  if (IsListKey(key.code)) {
    return m_itemList && m_itemList->HandleKey(key);
  }
  if (m_owner != nullptr) {
    m_owner->OnCloseRequested();
  }
  return true;
}

void TwoPaneListControl::OnItemActivated(const RowPosition& row) {
  if (!row.IsRow() || m_owner == nullptr) {
    return;
  }
  // This reference keeps the link alive through the call to the owner, even if the list goes
  // meanwhile.
  RefPtr<LinkTarget> link = m_list->GetLink(row);
  if (!link) {
    return;
  }
  // The window and this list may go while the link is followed.
  m_owner->OnResultActivated(*link);
}

bool TwoPaneListControl::SaveItem(ByteStream& stream, const LookupResult& item) const {
  const StringSlice linkText = item.link ? item.link->text : StringSlice();
  // The first word holds both languages, the first in the low half: 1 and 2 give 0x00020001. The
  // three lengths count characters, not bytes. The link's kind is not written; a restored row gets
  // kEntryLinkKind.
  const std::uint32_t head[5] = {
      item.firstLanguage | (std::uint32_t{item.secondLanguage} << 16),
      item.link ? item.link->number : kNoLink,
      linkText.Length(),
      item.firstText.Length(),
      item.secondText.Length(),
  };
  return stream.WriteWords(head, 5) && WriteText(stream, linkText) && WriteText(stream, item.firstText) &&
         WriteText(stream, item.secondText) && stream.AlignWrite(4);
}

bool TwoPaneListControl::SaveState(ByteStream& stream) {
  const std::uint32_t count = m_list->GetCount();
  if (!stream.WriteWords(&count, 1)) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const LookupResult* item = m_list->ItemAt(RowPosition::At(i));
    if (item == nullptr || !SaveItem(stream, *item)) {
      return false;
    }
  }
  // An index of -1 is written as 0xFFFFFFFF, which is beyond the restored rows when read back and
  // so stays "none".
  const std::uint32_t tail[2] = {static_cast<std::uint32_t>(GetTopIndex()),
                                 static_cast<std::uint32_t>(GetSelectedIndex())};
  return stream.WriteWords(tail, 2);
}

// False ends the loop in RestoreState, while true lets it go on, even when this item was dropped.
bool TwoPaneListControl::RestoreItem(ByteStream& stream, LookupResultList& list) const {
  std::uint32_t head[5] = {};
  if (stream.Remaining() < kItemHeadBytes || !stream.ReadWords(head, 5)) {
    return false;
  }
  LookupResult item;
  StringSlice linkText;
  const bool read = ReadText(stream, head[2], linkText) && ReadText(stream, head[3], item.firstText) &&
                    ReadText(stream, head[4], item.secondText);
  if (!read) {
    // The item is dropped; the next one is read from here.
    return true;
  }
  item.firstLanguage = static_cast<std::uint16_t>(head[0] & 0xFFFF);
  item.secondLanguage = static_cast<std::uint16_t>(head[0] >> 16);
  if (head[1] != kNoLink) {
    item.link.Adopt(new LinkTarget(kEntryLinkKind, linkText, head[1]));
  }
  (void)list.AddItem(item);
  stream.AlignRead(4);
  return true;
}

// The rows are gathered in a list of their own, so a stream without a count leaves the present one
// in place. Once SetSource has run the new rows stay, even if the two last words are missing and
// the result is false.
bool TwoPaneListControl::RestoreState(ByteStream& stream) {
  RefPtr<LookupResultList> list;
  list.Adopt(new LookupResultList());
  std::uint32_t count = 0;
  if (!stream.ReadWords(&count, 1)) {
    return false;
  }
  // Stops at the first item whose head is not there: the count comes from
  // the file and may promise more than it holds.
  for (std::uint32_t i = 0; i < count && i < kMaxRestoredItems; ++i) {
    if (!RestoreItem(stream, *list)) {
      break;
    }
  }
  SetSource(list);
  std::uint32_t tail[2] = {kNone, kNone};
  if (!stream.ReadWords(tail, 2)) {
    return false;
  }
  // Compared with the items restored, not with the count the file gave.
  const std::uint32_t restored = list->GetCount();
  // Must follow SetSource, which resets both indexes to -1. With 3 rows restored, 0 to 2 are taken
  // and a 3 leaves -1.
  if (tail[0] < restored) {
    m_topIndex = static_cast<std::int32_t>(tail[0]);
  }
  if (tail[1] < restored) {
    SetSelectedIndex(static_cast<std::int32_t>(tail[1]));
  }
  return true;
}

}  // namespace nubrio
