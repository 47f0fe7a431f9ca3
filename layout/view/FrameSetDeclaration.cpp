#include "layout/view/FrameSetDeclaration.h"

#include <algorithm>

#include "core/keywords/MarkupName.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"

namespace nubrio {
namespace {

using N = MarkupName;

// Sizes beyond any screen; they keep the group's sums far from overflow.
constexpr std::int32_t kLargestSize = 100000;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The digits at the text's start as a number, capped; none when there are
// no digits.
bool LeadingNumber(std::u16string_view text, std::int32_t& value) {
  std::size_t i = 0;
  std::int64_t number = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    number = std::min<std::int64_t>(number * 10 + (text[i] - u'0'), kLargestSize);
  }
  value = static_cast<std::int32_t>(number);
  return i > 0;
}

std::vector<FrameSize> ParseSizeList(const StringSlice& list) {
  std::vector<FrameSize> sizes;
  std::u16string_view rest = list.View();
  // A list longer than the frames that can be shown only names empty room
  // (past the cap, one more entry tells that frames are left out).
  while (sizes.size() <= FrameSetDeclaration::kMaxFrames) {
    const std::size_t comma = rest.find(u',');
    sizes.push_back(ParseFrameSize(rest.substr(0, comma)));
    if (comma == std::u16string_view::npos) {
      break;
    }
    rest.remove_prefix(comma + 1);
  }
  return sizes;
}

bool IsTag(ItemSource& source, N name, bool& closing) {
  bool empty = false;
  return source.GetCurrentTag(closing, empty) == ToCode(name);
}

class FrameSetReader {
 public:
  FrameSetReader(ItemSource& source, std::uint32_t end, FrameSetDeclaration& declaration)
      : m_source(source), m_end(end), m_declaration(declaration) {}

  // The next item that begins inside the page; kEnd past it.
  [[nodiscard]] ItemResult NextInPage();
  // The FRAMESET tag just read opens the group.
  void ReadGroup(FrameSetNode& group, std::uint32_t depth);

 private:
  void AddFrame(FrameSetNode& group, const std::vector<FrameSize>& sizes);
  void AddGroup(FrameSetNode& group, const std::vector<FrameSize>& sizes, std::uint32_t depth);
  [[nodiscard]] bool TakeChildSize(FrameSetNode& group, const std::vector<FrameSize>& sizes, FrameSize& size);

  ItemSource& m_source;
  std::uint32_t m_end;
  FrameSetDeclaration& m_declaration;
  std::uint32_t m_itemStart = 0;
};

// The reader's position is where its next item begins.
ItemResult FrameSetReader::NextInPage() {
  if (!m_source.GetPosition(m_itemStart) || m_itemStart >= m_end) {
    return ItemResult::kEnd;
  }
  return m_source.Next();
}

// A group shows as many children as its list names sizes; the others are
// not shown.
bool FrameSetReader::TakeChildSize(FrameSetNode& group, const std::vector<FrameSize>& sizes, FrameSize& size) {
  if (group.children.size() >= sizes.size()) {
    return false;
  }
  size = sizes[group.children.size()];
  return true;
}

void FrameSetReader::AddFrame(FrameSetNode& group, const std::vector<FrameSize>& sizes) {
  FrameSize size;
  if (!TakeChildSize(group, sizes, size)) {
    return;
  }
  if (m_declaration.frameCount >= FrameSetDeclaration::kMaxFrames) {
    m_declaration.truncated = true;
    return;
  }
  FrameSetNode frame;
  frame.size = size;
  frame.position = m_itemStart;
  StringSlice text;
  if (m_source.GetAttributeText(ToCode(N::Name), text)) {
    frame.name = StringSlice(text.View());
  }
  if (m_source.GetAttributeText(ToCode(N::Src), text)) {
    frame.source = StringSlice(text.View());
    frame.source.Trim(true, true);
  }
  group.children.push_back(std::move(frame));
  ++m_declaration.frameCount;
}

void FrameSetReader::AddGroup(FrameSetNode& group, const std::vector<FrameSize>& sizes, std::uint32_t depth) {
  FrameSize size;
  const bool shown = TakeChildSize(group, sizes, size);
  if (!shown || depth >= FrameSetDeclaration::kMaxDepth ||
      m_declaration.groupCount >= FrameSetDeclaration::kMaxGroups) {
    m_declaration.truncated = m_declaration.truncated || shown;
    (void)m_source.SkipElement();
    return;
  }
  FrameSetNode child;
  child.size = size;
  ReadGroup(child, depth + 1);
  group.children.push_back(std::move(child));
}

void FrameSetReader::ReadGroup(FrameSetNode& group, std::uint32_t depth) {
  group.isGroup = true;
  ++m_declaration.groupCount;
  group.position = m_itemStart;
  StringSlice list;
  group.vertical = !m_source.GetAttributeText(ToCode(N::Cols), list);
  if (group.vertical && !m_source.GetAttributeText(ToCode(N::Rows), list)) {
    list = StringSlice(std::u16string_view(u"*"));
  }
  const std::vector<FrameSize> sizes = ParseSizeList(list);
  bool empty = false;
  bool closing = false;
  (void)m_source.GetCurrentTag(closing, empty);
  if (empty) {
    return;
  }
  for (ItemResult result = NextInPage(); result != ItemResult::kEnd; result = NextInPage()) {
    if (result != ItemResult::kTag) {
      continue;
    }
    if (IsTag(m_source, N::Frameset, closing)) {
      if (closing) {
        return;
      }
      AddGroup(group, sizes, depth);
    } else if (IsTag(m_source, N::Frame, closing) && !closing) {
      AddFrame(group, sizes);
    }
  }
}

// Whether the tag ends the part of the page where a frame set may begin.
bool EndsHead(ItemSource& source) {
  bool closing = false;
  bool empty = false;
  const std::uint32_t code = source.GetCurrentTag(closing, empty);
  return !closing && code == ToCode(N::Body);
}

// Whether the tag opens an element whose text is not the page's (the
// title, scripts and styles of the head).
bool OpensHeadText(ItemSource& source) {
  bool closing = false;
  bool empty = false;
  const std::uint32_t code = source.GetCurrentTag(closing, empty);
  return !closing && !empty &&
         (code == ToCode(N::Title) || code == ToCode(N::Script) || code == ToCode(N::Style));
}

}  // namespace

FrameSize ParseFrameSize(std::u16string_view text) {
  while (!text.empty() && IsSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  FrameSize size;
  std::int32_t number = 0;
  const bool hasNumber = LeadingNumber(text, number);
  if (!text.empty() && text.back() == u'*') {
    size.mode = GroupSizeMode::kShare;
    size.value = hasNumber ? number : 1;
  } else if (hasNumber && text.back() == u'%') {
    size.mode = GroupSizeMode::kPercent;
    size.value = std::min(number, 100);
  } else if (hasNumber) {
    size.mode = GroupSizeMode::kPixels;
    size.value = number;
  }
  return size;
}

bool ReadFrameSet(ItemSource& source, std::uint32_t start, std::uint32_t end, FrameSetDeclaration& declaration) {
  declaration = FrameSetDeclaration();
  if (!source.Restart(start, start != 0)) {
    return false;
  }
  FrameSetReader reader(source, end, declaration);
  for (ItemResult result = reader.NextInPage(); result != ItemResult::kEnd; result = reader.NextInPage()) {
    if (result == ItemResult::kText) {
      return false;
    }
    if (result != ItemResult::kTag) {
      continue;
    }
    bool closing = false;
    if (IsTag(source, N::Frameset, closing) && !closing) {
      reader.ReadGroup(declaration.root, 1);
      return declaration.frameCount > 0;
    }
    if (EndsHead(source)) {
      return false;
    }
    if (OpensHeadText(source) && source.SkipElement() == ItemResult::kEnd) {
      return false;
    }
  }
  return false;
}

}  // namespace nubrio
