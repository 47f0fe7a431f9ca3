#pragma once

// The shopping cart: a named list of items (a text and an optional id)
// that pages add to, remove from and empty through their command links and
// the "cart" script object, written out as an XML file that other programs
// parse. The frame keeps its carts by name in a CartList.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

class Cart {
 public:
  explicit Cart(std::u16string name = {}) : m_name(std::move(name)) {}

  [[nodiscard]] const std::u16string& GetName() const { return m_name; }
  [[nodiscard]] size_t GetCount() const { return m_texts.size(); }
  [[nodiscard]] const std::u16string& GetText(size_t index) const { return m_texts[index]; }
  [[nodiscard]] const std::u16string& GetId(size_t index) const { return m_ids[index]; }

  // A new text is appended (1). A known text takes the new id: 0 when the
  // id is not empty and the entry had none, else 1.
  uint32_t Add(const std::u16string& text, const std::u16string& id);
  // 0 for an index past the end.
  uint32_t Remove(size_t index);
  // Whether an entry holds the text (the key Add files it under).
  [[nodiscard]] bool Contains(std::u16string_view text) const;
  void Clear();

  // The file's text: the XML declaration, the cart element with its name,
  // an item element per entry. Names, ids and texts are escaped.
  [[nodiscard]] std::u16string ToXml() const;
  // The text as UTF-16 little-endian after a byte-order mark, written
  // beside path and renamed over it; false when it could not be written.
  [[nodiscard]] bool Write(const std::u16string& path) const;

 private:
  std::u16string m_name;
  std::vector<std::u16string> m_texts;
  std::vector<std::u16string> m_ids;  // parallel to m_texts; empty: no id
};

// Text as XML character data or, with attribute set, an attribute value in
// double quotes: "&", "<" and ">" as entities, '"' as "&quot;" in an
// attribute, characters XML 1.0 does not allow (controls other than tab,
// line feed and carriage return, lone surrogates, U+FFFE and U+FFFF) as
// U+FFFD.
[[nodiscard]] std::u16string EscapeXml(std::u16string_view text, bool attribute);

class CartList {
 public:
  // The cart of that name, made empty when there is none.
  Cart& Get(const std::u16string& name);
  [[nodiscard]] const Cart* Find(const std::u16string& name) const;
  // Whether the named cart holds the text; false when there is no such
  // cart (none is made).
  [[nodiscard]] bool Check(const std::u16string& name, std::u16string_view text) const;
  // Writes the named cart to path when path is one a page may write to: a
  // device path from "\" without "..", whose file name ends in ".xml"
  // (ASCII case ignored), on the device's own storage (no storage card, not
  // the program's folder) and outside "\Windows\", that no symbolic link
  // on its way leads out of the reader's own folders.
  [[nodiscard]] bool Export(const std::u16string& name, const std::u16string& path);
  [[nodiscard]] static bool IsExportPath(std::u16string_view path);

 private:
  std::map<std::u16string, Cart> m_carts;
};

}  // namespace nubrio
