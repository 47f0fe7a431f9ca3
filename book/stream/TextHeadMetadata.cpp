/*
 * Reads title, language and reference entries from the head of a mark-up text, token by token.
 * ReadTextHeadMetadata makes a token reader for the stream and runs a HeadReader over it; the tags
 * switch flags that decide where the text after them goes. TextHeadMetadata keeps the result, so a
 * stream's head is read once until Forget is called.
 */
#include "book/stream/TextHeadMetadata.h"

#include <memory>
#include <string>

#include "book/document/DocumentHandlers.h"
#include "book/document/MarkupTokenReader.h"
#include "core/encoding/LanguageTable.h"
#include "core/keywords/MarkupName.h"

namespace nubrio {

namespace {

using Token = MarkupTokenReader::Token;

// A head is a few entries; a hostile one is held to these.
constexpr size_t kMaxItems = 1024;
constexpr uint32_t kMaxTitleUnits = 4096;
constexpr uint32_t kItemKind = TextStream::kMetadataItems;
constexpr std::u16string_view kBookInfoName = u"eBook Info";

constexpr uint32_t Code(MarkupName name) { return static_cast<uint32_t>(name); }

// The texts of an item are copies: the reader's blocks go with it.
StringSlice Copy(const StringSlice& text) { return text.IsEmpty() ? StringSlice() : StringSlice(text.View()); }

// Lives for one pass over the head and writes straight into the caller's outputs, which it only
// borrows. The title and language pointers may be null when the caller does not want them.
class HeadReader {
 public:
  HeadReader(MarkupTokenReader& tokens, std::vector<EntryInfo>& items, StringSlice* title, uint16_t* language)
      : m_tokens(tokens), m_items(items), m_title(title), m_language(language) {}

  void Run() {
    // The whole head is read first, because only then is it known whether a DcTitle gave the
    // title, wherever it stood.
    ReadHead();
    TakeHtmlTitle();
  }

 private:
  void ReadHead() {
    for (;;) {
      switch (m_tokens.NextToken()) {
        case Token::kEnd:
          return;
        case Token::kTag:
          if (!OnTag()) return;
          break;
        // Space goes only to the titles and does not pass through OnText, so it does not use up a
        // pending language.
        case Token::kSpace:
          if (m_inTitle) AppendTitle(m_title, u" ");
          if (m_inHtmlTitle) AppendTitle(&m_htmlTitle, u" ");
          break;
        case Token::kText:
        case Token::kBreak:
          OnText(m_tokens.GetText());
          break;
      }
    }
  }

  // An HTML head's own title stands for the title when the head names
  // none the reader's way, without the spaces around it.
  void TakeHtmlTitle() {
    if (m_title == nullptr || !m_title->IsEmpty()) return;
    std::u16string_view text = m_htmlTitle.View();
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return;
    // For two spaces, "My Book" and one space, first is 2 and the last other character is at 8, so
    // 8 + 1 - 2 = 7 units are kept.
    text = text.substr(first, text.find_last_not_of(u' ') + 1 - first);
    (void)m_title->AppendChars(text);
  }

  // False at the end of the head.
  bool OnTag() {
    bool closing = false;
    const uint32_t tag = m_tokens.GetTag(closing);
    // Any Body tag ends the head as well, so a head that is never closed does not lead the reader
    // through the document's text.
    if (tag == Code(MarkupName::Body) || (tag == Code(MarkupName::Head) && closing)) {
      return false;
    }
    if (tag == Code(MarkupName::DcTitle)) {
      m_inTitle = !closing;
    } else if (tag == Code(MarkupName::Title)) {
      m_inHtmlTitle = !closing && m_title != nullptr;
    } else if (tag == Code(MarkupName::DcLanguage)) {
      // Set by an opening tag and cleared in OnText by the first text that follows, so only that
      // text is tried as a language name.
      m_languagePending = m_languagePending || !closing;
    } else if (tag == Code(MarkupName::Guide)) {
      m_inGuide = !closing;
    } else if (tag == Code(MarkupName::Reference) && !closing && m_inGuide) {
      AddReference();
    } else if (tag == Code(MarkupName::Metadata) && !closing) {
      AddBookInfo();
    }
    return true;
  }

  void OnText(const StringSlice& text) {
    if (m_inTitle) AppendTitle(m_title, text.View());
    if (m_inHtmlTitle) AppendTitle(&m_htmlTitle, text.View());
    if (m_languagePending) {
      m_languagePending = false;
      const uint16_t lcid = LanguageTable::FindLcidIgnoringCase(text.View().data(), text.Length());
      // The first known language wins; an unknown name stores nothing and leaves the next
      // DcLanguage its chance.
      if (m_language != nullptr && lcid != 0 && !m_languageStored) {
        *m_language = lcid;
        m_languageStored = true;
      }
    }
  }

  static void AppendTitle(StringSlice* title, std::u16string_view text) {
    // The length test also keeps the subtraction below from wrapping. A title of 4090 units takes
    // 6 of the next 10.
    if (title == nullptr || title->Length() >= kMaxTitleUnits) return;
    const auto room = static_cast<size_t>(kMaxTitleUnits - title->Length());
    (void)title->AppendChars(text.substr(0, room));
  }

  // A reference names a place by its position, a link or a script; one
  // that names none is not kept.
  void AddReference() {
    EntryInfo item;
    item.kind = kItemKind;
    StringSlice text;
    if (m_tokens.GetAttributeText(Code(MarkupName::Type), text)) item.name = Copy(text);
    if (m_tokens.GetAttributeText(Code(MarkupName::Title), text)) item.value = Copy(text);
    uint32_t position = 0;
    if (m_tokens.GetAttributeNumber(Code(MarkupName::Filepos), position)) {
      item.numbers[0] = position;
    } else {
      // An empty Href counts as none, and Onclick is tried instead. A script is marked by
      // kScriptPosition in the field that otherwise holds a position.
      if (m_tokens.GetAttributeText(Code(MarkupName::Href), text) && !text.IsEmpty()) {
        item.third = Copy(text);
      } else if (m_tokens.GetAttributeText(Code(MarkupName::Onclick), text)) {
        item.third = Copy(text);
        item.numbers[0] = EntryInfo::kScriptPosition;
      }
      if (item.third.IsEmpty()) return;
    }
    Append(std::move(item));
  }

  void AddBookInfo() {
    StringSlice href;
    uint32_t position = 0;
    // Both attributes must be there, but Href is only tested for: the entry keeps the position and
    // not the link.
    if (!m_tokens.GetAttributeText(Code(MarkupName::Href), href) ||
        !m_tokens.GetAttributeNumber(Code(MarkupName::Filepos), position)) {
      return;
    }
    EntryInfo item;
    item.kind = kItemKind;
    item.name = StringSlice(kBookInfoName);
    item.value = item.name;
    item.numbers[0] = position;
    Append(std::move(item));
  }

  void Append(EntryInfo item) {
    // Entries past the limit are dropped silently; reading goes on, so title and language can
    // still be found.
    if (m_items.size() < kMaxItems) m_items.push_back(std::move(item));
  }

  MarkupTokenReader& m_tokens;
  std::vector<EntryInfo>& m_items;
  StringSlice* m_title;
  uint16_t* m_language;
  // Gathered apart from m_title, so that a DcTitle coming later in the head still takes
  // precedence.
  StringSlice m_htmlTitle;
  bool m_inTitle = false;
  bool m_inHtmlTitle = false;
  bool m_inGuide = false;
  bool m_languagePending = false;
  bool m_languageStored = false;
};

}  // namespace

bool ReadTextHeadMetadata(TextStream& stream, std::vector<EntryInfo>& items, StringSlice* title, uint16_t* language) {
  // Done before the kind is looked at, so a text without mark-up also leaves the title empty.
  if (title != nullptr) title->Release();
  if (stream.GetDocumentKind() != TextStream::kMarkupDocument) {
    return true;
  }
  auto create = GetDocumentHandlers().createMarkupTokenReader;
  std::unique_ptr<MarkupTokenReader> tokens(create != nullptr ? create(stream) : nullptr);
  if (!tokens) {
    return false;
  }
  HeadReader(*tokens, items, title, language).Run();
  return true;
}

void TextHeadMetadata::LoadOnce(TextStream& stream, bool wantTitle, bool wantLanguage) {
  if (m_loaded) return;
  // Set before reading, or a metadata query made during the read would start another one without
  // end. A failed read counts as loaded too and is not tried again until Forget.
  m_loaded = true;
  (void)ReadTextHeadMetadata(stream, m_items, wantTitle ? &m_title : nullptr, wantLanguage ? &m_language : nullptr);
}

bool TextHeadMetadata::GetItem(uint32_t index, EntryInfo& item) const {
  item.Init();
  if (index >= m_items.size()) return false;
  item = m_items[index];
  return true;
}

void TextHeadMetadata::Forget() {
  m_loaded = false;
  // Reading appends items and sets the language only when it finds one, so leftovers here would
  // mix with the next head.
  m_items.clear();
  m_title.Release();
  m_language = 0;
}

}  // namespace nubrio
