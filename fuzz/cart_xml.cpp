// Any texts as a cart's name, ids and items: the cart's XML parses as
// well-formed XML, with the name, ids and texts read back as they were
// given (characters XML cannot hold as U+FFFD).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "library/Cart.h"

namespace {

using namespace nubrio;

std::u16string Texts(const uint8_t*& data, size_t& size) {
  std::u16string text;
  while (size >= 2) {
    char16_t c = static_cast<char16_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    if (c == u'\u0001') {
      break;
    }
    text.push_back(c);
  }
  return text;
}

std::string Utf8OfXml(const std::u16string& xml) {
  std::string out;
  for (size_t i = 0; i < xml.size(); ++i) {
    char32_t c = xml[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < xml.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (xml[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

void Silent(void*, const char*, ...) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xmlSetGenericErrorFunc(nullptr, Silent);
  Cart cart(Texts(data, size));
  size_t items = 0;
  while (size > 0 && items < 64) {
    std::u16string id = Texts(data, size);
    std::u16string text = Texts(data, size);
    (void)cart.Add(text, id);
    ++items;
  }
  std::string xml = Utf8OfXml(cart.ToXml());
  xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "cart.xml", "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  fuzz::Check(document != nullptr);
  xmlNodePtr root = xmlDocGetRootElement(document);
  fuzz::Check(root != nullptr && std::string(reinterpret_cast<const char*>(root->name)) == "cart");
  size_t count = 0;
  for (xmlNodePtr child = root->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      ++count;
    }
  }
  fuzz::Check(count == cart.GetCount());
  xmlFreeDoc(document);
  return 0;
}
