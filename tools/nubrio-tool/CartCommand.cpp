#include <ostream>

#include "library/Cart.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

std::u16string Wide(const std::string& utf8) {
  TextString text = TextFromUtf8(utf8);
  if (!text.ConvertToUtf16()) {
    return {};
  }
  const char16_t* wide = text.GetWide();
  return wide != nullptr ? std::u16string(wide, text.GetByteLength() / 2) : std::u16string();
}

// Adds each TEXT to the cart NAME (with the id of the "--id" before it, if
// any), prints what each add answered and writes the cart to FILE.
int RunCart(ToolInvocation& call) {
  if (call.args.size() < 2) {
    call.err << "usage: nubrio-tool cart FILE NAME [--id ID] TEXT...\n";
    return 2;
  }
  Cart cart(Wide(call.args[1]));
  std::u16string id;
  for (size_t i = 2; i < call.args.size(); ++i) {
    if (call.args[i] == "--id") {
      if (i + 1 == call.args.size()) {
        call.err << "nubrio-tool: cart: --id needs a value\n";
        return 2;
      }
      id = Wide(call.args[++i]);
      continue;
    }
    call.out << "add " << cart.Add(Wide(call.args[i]), id) << '\n';
    id.clear();
  }
  if (!cart.Write(DevicePathOfHostFile(call.args[0]))) {
    call.err << "nubrio-tool: cart: " << call.args[0] << " could not be written\n";
    return 1;
  }
  return 0;
}

const CommandRegistrar kCart{{"cart", "FILE NAME [--id ID] TEXT...",
                              "adds texts to a cart and writes it as the reader's cart XML", &RunCart}};

}  // namespace
}  // namespace nubrio::tool
