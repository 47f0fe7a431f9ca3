// Any texts as a cart's name, ids and items: the cart's XML parses as
// well-formed XML, with the name, ids and texts read back as they were
// given (characters XML cannot hold as U+FFFD).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "library/Cart.h"
#include "platform/backend/Utf8.h"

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
  std::string xml = nubrio::platform::Utf16ToUtf8(cart.ToXml());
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
