// The word-search view's header (the page's title, or the level's variant
// of its template with the keys chosen on the levels before), the search
// box under it, and the hint pane at the bottom.
#include <algorithm>

#include "book/document/BookIndexTable.h"
#include "database/query/QueryResult.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "pages/wordsearch/SurfaceScope.h"
#include "pages/wordsearch/WildcardQuery.h"
#include "pages/wordsearch/WordSearchView.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kVariantSeparator = u"%%%";
constexpr std::u16string_view kKeyVariable = u"key";
constexpr std::uint32_t kKeyStyle = 1;
// Left margin of the box, and the room kept above it, below it and at its right.
constexpr std::int32_t kBoxGap = 5;
constexpr std::int32_t kMaxBoxWidth = 300;
constexpr std::int32_t kLabelGap = 10;
constexpr std::uint32_t kSearchLabel = 5060;
constexpr std::uint32_t kMatchingHint = 5340;
constexpr std::uint32_t kSimilarHint = 5341;
// With one of these options on, UpdateHint shows its hint for a typed text that is not the top
// entry's key, not just for wildcards.
constexpr std::uint32_t kSimilarOptions =
    WordSearchOption::kSimilar | WordSearchOption::kSimilarPattern | WordSearchOption::kCorrection;

// The n-th variant of a template whose variants are separated by "%%%";
// false when it has fewer.
bool TemplateVariant(const StringSlice& text, std::int32_t n, StringSlice& variant) {
  // Variants count from 0. In "A%%%B%%%C", n = 1 finds the separator at 1, starts at 4 and ends at
  // 5, which gives "B".
  const std::u16string_view all = text.View();
  std::size_t start = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::size_t separator = all.find(kVariantSeparator, start);
    if (separator == std::u16string_view::npos) {
      return false;
    }
    start = separator + kVariantSeparator.size();
  }
  // The last variant has no separator after it and runs to the end of the text.
  const std::size_t end = all.find(kVariantSeparator, start);
  variant.AssignRange(text, static_cast<std::uint32_t>(start),
                      static_cast<std::uint32_t>((end == std::u16string_view::npos ? all.size() : end) - start));
  return true;
}

}  // namespace

// The key of the entry chosen on a level before this one.
bool WordSearchView::KeyOfLevel(std::int32_t level, StringSlice& key) {
  // Keys of levels exist for a query's list alone; the page with two tables keeps its chosen entry
  // in m_savedFirstPosition.
  if (!m_query || level < 0 || static_cast<std::size_t>(level) >= m_levels.size()) {
    return false;
  }
  // The last level lists the query's own table and the levels before it its active tables: with
  // three levels, 0 and 1 are active tables and 2 is GetTable().
  const auto tables = static_cast<std::int32_t>(m_levels.size()) - 1;
  RefPtr<BookIndexTable> table =
      level < tables ? m_query->GetActiveTable(static_cast<std::uint32_t>(level)) : RefPtr<BookIndexTable>(m_query->GetTable());
  const IndexPosition& chosen = m_levels[static_cast<std::size_t>(level)].second;
  // A level with nothing chosen holds a sentinel, and a position is used only with the table it
  // belongs to, so both are checked before the key is read.
  return table && !chosen.IsSentinel() && IsEntryOf(table.Get(), chosen) && table->GetKeyText(chosen, key, false);
}

// "%1" to "%9" stand for the key chosen on level N - 1 and "%key" for the
// one chosen on the level before; the keys go in style 1.
void WordSearchView::AppendTemplateVariant(const StringSlice& variant) {
  const std::u16string_view text = variant.View();
  // Start of the plain text not yet added to the header. It moves on only past a variable that was
  // recognized, so a lone '%' stays in the text as typed.
  std::size_t plainFrom = 0;
  auto flush = [&](std::size_t to) {
    if (to > plainFrom) {
      StringSlice plain;
      plain.AssignRange(variant, static_cast<std::uint32_t>(plainFrom), static_cast<std::uint32_t>(to - plainFrom));
      (void)m_header.AppendRun(plain, 0);
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      continue;
    }
    std::int32_t level = -1;
    std::size_t length = 0;
    // Digits go up to m_level + 1: on level 1, "%1" and "%2" are variables and "%3" stays plain
    // text.
    if (i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9' && text[i + 1] - u'1' <= m_level) {
      level = text[i + 1] - u'1';
      length = 2;
    } else if (m_level > 0 && text.substr(i + 1, kKeyVariable.size()) == kKeyVariable) {
      level = m_level - 1;
      length = 1 + kKeyVariable.size();
    }
    if (level < 0) {
      continue;
    }
    // The text before the variable goes in first, to keep the runs in order. If the key cannot be
    // read, the variable is left out of the header altogether.
    flush(i);
    StringSlice key;
    if (KeyOfLevel(level, key)) {
      (void)m_header.AppendRun(key, kKeyStyle);
    }
    plainFrom = i + length;
    // The loop adds the last step itself. In "See %1." the variable is at 4 with length 2:
    // plainFrom becomes 6, and i goes to 5 and then to the dot at 6.
    i += length - 1;
  }
  flush(text.size());
}

// A query's template is cut into variants by level, and a level without a variant gets no title.
// Without a query, level 2 has a template of its own, and the other levels show the page's title
// unchanged.
void WordSearchView::AppendHeaderText() {
  if (m_query && !m_headerTemplate.IsEmpty()) {
    StringSlice variant;
    if (TemplateVariant(m_headerTemplate, m_level, variant)) {
      AppendTemplateVariant(variant);
    }
  } else if (m_level == 2 && !m_levelTwoTemplate.IsEmpty()) {
    const std::u16string_view text = m_levelTwoTemplate.View();
    const std::size_t at = text.find(u"%key");
    StringSlice before;
    // Without "%key", at is npos, and the smaller of the two is the whole length: the text goes in
    // as one run.
    before.AssignRange(m_levelTwoTemplate, 0, static_cast<std::uint32_t>(std::min(at, text.size())));
    (void)m_header.AppendRun(before, 0);
    if (at != std::u16string_view::npos) {
      StringSlice key;
      // The position was saved by DescendLevel when the entry was chosen in the first table, so
      // its key is read from that table and not from the one now listed.
      if (m_table && IsEntryOf(m_table.Get(), m_savedFirstPosition) &&
          m_table->GetKeyText(m_savedFirstPosition, key, false)) {
        (void)m_header.AppendRun(key, kKeyStyle);
      }
      StringSlice after;
      // 4 is the length of "%key".
      after.AssignTail(m_levelTwoTemplate, static_cast<std::uint32_t>(at + 4));
      (void)m_header.AppendRun(after, 0);
    }
  } else if (m_level != 2) {
    (void)m_header.AppendRun(m_headerTemplate, 0);
  }
}

// Stacks the header and the search box from the top of the view and gives the rest to m_listRect.
// It must run before Reposition when the level changes, since LayoutPanes takes the list's top
// from here.
void WordSearchView::BuildHeader() {
  m_header.Clear();
  m_header.SetMargins(3, 3);
  m_header.SetFont(m_rowFont);
  // The title is laid out within two thirds of the view, 400 of 600, and then placed with the
  // height it really took.
  m_header.SetBounds(Rect{m_viewRect.x, m_viewRect.y, m_viewRect.width, m_viewRect.height - m_viewRect.height / 3});
  if (ShowsHeader()) {
    AppendHeaderText();
  }
  // Nothing can be measured without a surface, so the list gets the whole view for now.
  if (m_surface == nullptr) {
    m_listRect = m_viewRect;
    return;
  }
  SurfaceScope scope(*m_surface);
  std::int32_t below = m_viewRect.y;
  if (m_surface != nullptr && !m_header.IsEmpty()) {
    const std::int32_t height = m_header.Layout(*m_surface);
    m_header.Place(Rect{m_viewRect.x, m_viewRect.y, m_viewRect.width, height});
    below += height;
  }
  // The old box goes first, as its place depends on the header just laid out; a level without a
  // box is left with none.
  m_searchBox.reset();
  if (ShowsSearchBox() && m_surface != nullptr) {
    m_surface->SetFont(m_rowFont);
    const std::int32_t height = m_surface->GetFontAscent() + m_surface->GetFontDescent() + 2;
    std::int32_t left = m_viewRect.x + kBoxGap;
    // The label stands beside the box only when there is no title. A label 60 wide puts the box at
    // 5 + 60 + 10 = 75 from the view's edge; Draw paints the label under the same condition.
    if (m_header.IsEmpty()) {
      StringSlice label;
      (void)AppStrings::LoadSlice(kSearchLabel, label);
      Size size;
      left += (m_surface->MeasureText(label.Data(), label.Length(), size) ? size.width : 0) + kLabelGap;
    }
    // In a view 320 wide with left at 75, the box gets 320 - 5 - 75 = 240; a wide view stops at
    // 300, and a very narrow one at 0.
    const std::int32_t width = std::min(kMaxBoxWidth, m_viewRect.x + m_viewRect.width - kBoxGap - left);
    m_searchBox = std::make_unique<SearchBox>(*m_surface, *this, Rect{left, below + kBoxGap, std::max(0, width), height});
    below += kBoxGap + height + kBoxGap;
    if (!Current().typed.IsEmpty()) {
      // The new box takes over the level's text. Type passes over the change reports that come
      // while the view itself sets the text.
      m_searchBox->SetText(Current().typed);
    }
    m_searchBox->SetCovered(m_covers > 0);
  }
  m_listRect = Rect{m_viewRect.x, below, m_viewRect.width, std::max(0, m_viewRect.y + m_viewRect.height - below)};
}

// Chooses the hint from the typed text and the list's top, so the top must be set before. The pane
// is cleared first, and a return without a hint leaves m_hintShown false.
void WordSearchView::UpdateHint() {
  m_pane.Clear();
  m_hintShown = false;
  const LevelState& level = Current();
  std::uint32_t count = 0;
  const bool wildcard = FindWildcard(level.typed, count);
  std::uint32_t hint = 0;
  if ((m_options & kSimilarOptions) == 0) {
    if ((m_options & WordSearchOption::kWildcard) != 0 && wildcard) {
      hint = kMatchingHint;
    }
  } else if (m_searchBox != nullptr && !level.typed.IsEmpty()) {
    StringSlice key;
    LevelSource source = CurrentSource();
    const IndexPosition top = Current().top;
    // The units must be equal, not merely equal in sorting order: with "catt" typed and "cattle"
    // at the top, the hint for similar words is shown.
    const bool same = source.table != nullptr && !top.IsSentinel() && IsEntryOf(source.table, top) &&
                      source.table->GetKeyText(top, key, false) && key.View() == level.typed.View();
    if (!same) {
      hint = wildcard ? kMatchingHint : kSimilarHint;
    }
  }
  if (hint == 0 || m_surface == nullptr) {
    return;
  }
  StringSlice text;
  (void)AppStrings::LoadSlice(hint, text);
  SurfaceScope scope(*m_surface);
  m_pane.SetMargins(3, 3);
  m_pane.SetFont(m_rowFont);
  // The hint is laid out within 40 hundredths of the view, 240 of 600, then moved down so that its
  // real height ends at the view's bottom edge.
  const std::int32_t previewHeight = m_viewRect.height * 40 / 100;
  m_pane.SetBounds(Rect{m_viewRect.x, m_viewRect.y + m_viewRect.height - previewHeight, m_viewRect.width,
                        previewHeight});
  (void)m_pane.AppendRun(text, 0);
  const std::int32_t height = m_pane.Layout(*m_surface);
  m_pane.Place(Rect{m_viewRect.x, m_viewRect.y + m_viewRect.height - height, m_viewRect.width, height});
  m_hintShown = true;
}

// The list takes what the header, the search box and the hint leave.
void WordSearchView::LayoutPanes() {
  // The height is worked out afresh from the view each time, so the list grows back when the hint
  // goes; its top stays as BuildHeader set it.
  if (m_hintShown) {
    const std::int32_t bottom = m_pane.GetRect().y;
    m_listRect.height = std::max(0, bottom - m_listRect.y);
  } else {
    m_listRect.height = std::max(0, m_viewRect.y + m_viewRect.height - m_listRect.y);
  }
}

}  // namespace nubrio
