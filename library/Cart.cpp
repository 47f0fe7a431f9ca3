/*
 * Keeps named shopping carts in memory and writes them out as XML. A Cart holds texts and ids in
 * two parallel vectors, with the text as the key; CartList creates carts on demand and looks them
 * up by name. An export passes the path rules first, then the cart is turned into escaped XML,
 * encoded as UTF-16 and put in place through a sibling file.
 */
#include "library/Cart.h"

#include <algorithm>
#include <optional>

#include "core/palm/WriteBackSibling.h"
#include "library/LibraryText.h"
#include "platform/fs/DevicePath.h"

namespace nubrio {

namespace {

// Surrogates fall into the gap between D7FF and E000 and are refused, so EscapeXml has to
// recognise valid pairs before it asks about a single unit.
bool AllowedInXml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string EscapeXml(std::u16string_view text, bool attribute) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A valid pair is copied whole: U+1F600 is D83D DE00, and testing its halves separately would
    // turn it into two U+FFFD.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out.push_back(c);
      out.push_back(text[++i]);
      continue;
    }
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"':
        out += attribute ? u"&quot;" : u"\"";
        break;
      default:
        out.push_back(AllowedInXml(c) ? c : u'\uFFFD');
        break;
    }
  }
  return out;
}

uint32_t Cart::Add(const std::u16string& text, const std::u16string& id) {
  auto known = std::find(m_texts.begin(), m_texts.end(), text);
  if (known == m_texts.end()) {
    m_texts.push_back(text);
    m_ids.push_back(id);
    return 1;
  }
  std::u16string& stored = m_ids[static_cast<size_t>(known - m_texts.begin())];
  // Worked out before the id is overwritten. For one text, adding it with no id gives 1, then with
  // id "7" gives 0, then with "8" gives 1. An empty id clears the stored one and gives 1.
  uint32_t result = !id.empty() && stored.empty() ? 0 : 1;
  stored = id;
  return result;
}

uint32_t Cart::Remove(size_t index) {
  if (index >= m_texts.size()) {
    return 0;
  }
  m_texts.erase(m_texts.begin() + static_cast<std::ptrdiff_t>(index));
  // Both vectors lose the same index; otherwise later texts would be paired with the wrong ids.
  m_ids.erase(m_ids.begin() + static_cast<std::ptrdiff_t>(index));
  return 1;
}

bool Cart::Contains(std::u16string_view text) const {
  return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
}

void Cart::Clear() {
  m_texts.clear();
  m_ids.clear();
}

// The declaration names no encoding; the byte-order mark that Write puts in front tells a parser
// that the file is UTF-16.
std::u16string Cart::ToXml() const {
  std::u16string xml = u"<?xml version=\"1.0\" ?>\r\n<cart name=\"" + EscapeXml(m_name, true) + u"\">\r\n";
  for (size_t i = 0; i < m_texts.size(); ++i) {
    xml += m_ids[i].empty() ? u"<item>" : u"<item id=\"" + EscapeXml(m_ids[i], true) + u"\">";
    xml += EscapeXml(m_texts[i], false);
    xml += u"</item>\r\n";
  }
  xml += u"</cart>";
  return xml;
}

bool Cart::Write(const std::u16string& path) const {
  std::u16string xml = u"\uFEFF" + ToXml();
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * xml.size());
  for (char16_t c : xml) {
    // Low byte first whatever the host's byte order, so the mark U+FEFF comes out as FF FE.
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  // The file's Write takes a 32-bit count, and the cast below would cut a larger size short.
  if (bytes.size() > 0xFFFFFFFFu) {
    return false;
  }
  WriteBackSibling sibling;
  // The order matters: the replacement is reached only after the sibling was created and took the
  // full byte count, so a short write does not replace the file at path.
  return sibling.Create(path) && sibling.File().Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size() &&
         sibling.ReplaceDatabase();
}

// The first name is the map key, the second builds the cart if the key is new. Map nodes do not
// move, so the reference stays valid when other carts are added.
Cart& CartList::Get(const std::u16string& name) { return m_carts.try_emplace(name, name).first->second; }

const Cart* CartList::Find(const std::u16string& name) const {
  auto found = m_carts.find(name);
  return found == m_carts.end() ? nullptr : &found->second;
}

bool CartList::Check(const std::u16string& name, std::u16string_view text) const {
  const Cart* cart = Find(name);
  return cart != nullptr && cart->Contains(text);
}

bool CartList::IsExportPath(std::u16string_view path) {
  // A device path, spelled as one: a host path ("/home/...") or one that
  // climbs is no place a page picked among the reader's own folders.
  if (path.empty() || path.front() != u'\\' || path.find(u'/') != std::u16string_view::npos ||
      path.find(u"..") != std::u16string_view::npos) {
    return false;
  }
  std::optional<platform::ResolvedPath> resolved = platform::ResolveDevicePath(path);
  // The storage cards are the user's folders that books are read from, and
  // the program's folder is its installation: a page writes into neither.
  if (!resolved || resolved->mount != platform::MountKind::kRoot || resolved->components.empty()) {
    return false;
  }
  const std::vector<std::u16string>& parts = resolved->components;
  const std::u16string_view name = parts.back();
  // More than four characters are required, so a file named just ".xml" is refused.
  const bool xml = name.size() > 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), u".xml");
  // "\Windows\cart.xml" fails on its first component, in any letter case; "\cart.xml" has a single
  // component and goes on to the check of the reader's own folders.
  return xml && (parts.size() == 1 || !EqualsIgnoringAsciiCase(parts.front(), u"windows")) &&
         platform::LiesInOwnFolders(path);
}

bool CartList::Export(const std::u16string& name, const std::u16string& path) {
  // Looked up with Find, so exporting an unknown name returns false without making a cart.
  const Cart* cart = Find(name);
  return cart != nullptr && IsExportPath(path) && cart->Write(path);
}

}  // namespace nubrio
