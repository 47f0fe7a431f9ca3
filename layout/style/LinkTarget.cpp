/*
 * Builds the targets that links lead to, from a tag's attributes or from an entry's numbers and
 * text, and copies them. The kind decides which fields count: a file position uses the number,
 * while a URL, a script and a key use the text. Both makers return null when memory runs out, and
 * MakeLinkTarget also when the tag leads nowhere.
 */
#include "layout/style/LinkTarget.h"

#include <new>

#include "core/keywords/MarkupName.h"
#include "core/text/TextStream.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

// Must equal the value the attribute parser gives for a FILEPOS of all X.
constexpr std::uint32_t kUnresolvedPosition = 0xFFFFFFFF;

}  // namespace

LinkTarget::LinkTarget(LinkKind targetKind, const StringSlice& targetText, std::uint32_t targetNumber)
    : kind(targetKind), text(targetText), number(targetNumber) {}

// The constructor takes three fields and the rest are copied by hand, so a field added to the
// class must be added here too.
LinkTarget* LinkTarget::Copy() const {
  auto* copy = new (std::nothrow) LinkTarget(kind, text, number);
  if (copy != nullptr) {
    copy->values[0] = values[0];
    copy->values[1] = values[1];
    copy->secondText = secondText;
    copy->thirdText = thirdText;
    copy->anchorName = anchorName;
    copy->targetName = targetName;
    copy->items = items;
    copy->fullPicture = fullPicture;
  }
  return copy;
}

// Splits at the first backquote only: "a`b`c" gives "a" and "b`c". Other kinds, and keys without a
// backquote, fail and leave both parts untouched.
bool LinkTarget::GetKeyParts(StringSlice& first, StringSlice& second) const {
  std::uint32_t quote = 0;
  if (kind != LinkKind::kKey || !text.FindChar('`', quote, 0, StringSlice::kToEnd)) {
    return false;
  }
  first.AssignRange(text, 0, quote);
  second.AssignTail(text, quote + 1);
  return true;
}

LinkTarget* MakeLinkTarget(TagSource& tag) {
  auto* target = new (std::nothrow) LinkTarget();
  if (target == nullptr) {
    return nullptr;
  }
  (void)tag.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Name), target->anchorName);
  (void)tag.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Target), target->targetName);
  std::uint32_t position = 0;
  const bool hasPosition = tag.GetAttributeValue(static_cast<std::uint32_t>(MarkupName::Filepos), position);
  // An unresolved position sets no kind and still keeps Href from being used; Href counts only
  // when no position could be read.
  if (hasPosition && position != kUnresolvedPosition) {
    target->kind = LinkKind::kFilePosition;
    target->number = position;
  } else if (!hasPosition && tag.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Href), target->text)) {
    target->kind = LinkKind::kUrl;
  }
  StringSlice script;
  // Read last because a script wins over a position or a URL, replacing both kind and text.
  if (tag.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Onclick), script)) {
    target->kind = LinkKind::kScript;
    target->text = script;
  }
  // A tag with just a name or a target window is no link, so its half-built target is released.
  if (target->kind == LinkKind::kNone) {
    target->Release();
    return nullptr;
  }
  return target;
}

LinkTarget* MakeLinkTargetFromEntry(const EntryInfo& entry) {
  const std::uint32_t position = entry.numbers[0];
  if (position != EntryInfo::kNone && position != EntryInfo::kScriptPosition) {
    return new (std::nothrow) LinkTarget(LinkKind::kFilePosition, StringSlice(), position);
  }
  // Here the position is one of two marks: the script mark makes a script and kNone a URL, both
  // with their text in the entry's third string.
  const LinkKind kind = position == EntryInfo::kScriptPosition ? LinkKind::kScript : LinkKind::kUrl;
  return new (std::nothrow) LinkTarget(kind, entry.third, 0);
}

}  // namespace nubrio
