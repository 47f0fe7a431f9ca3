// nubrio-tool twopane-state: the saved record of a two-pane window on a
// headless screen, in hex, or "refused" when the window does not save; or,
// with --read, what a window restores from such a record.
#include <charconv>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "pages/pane/TwoPaneListControl.h"
#include "pages/pane/TwoPaneWindow.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/Utf8.h"
#include "tests/gui/support/ControlHarness.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/DatabaseArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Shared by the usage message and the help entry, so both show the same options.
constexpr const char* kUsage =
    "[--origin X,Y] [--at] [--flags F] [--top T] [--bottom B] [--item LANGS,VALUE,LINK,FIRST,SECOND]... "
    "[--top-index I] [--selected I] | --read HEX";
constexpr auto kEntryLinkKind = static_cast<LinkKind>(8);

int Usage(ToolInvocation& call) {
  call.err << "usage: nubrio-tool twopane-state " << kUsage << '\n';
  return 2;
}

bool ParseSigned(std::string_view text, std::int32_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  std::uint64_t magnitude = 0;
  // The magnitude may reach 0x80000000 only after a minus sign: "-2147483648" passes, "2147483648"
  // is refused. On failure `value` is left untouched.
  if (!ParseCount(negative ? text.substr(1) : text, 0x80000000, magnitude) ||
      (!negative && magnitude > 0x7FFFFFFF)) {
    return false;
  }
  // Negated in 64 bits because 0x80000000 does not fit a positive int32.
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude) : magnitude);
  return true;
}

// Decimal, or hexadecimal after "0x".
bool ParseWord(std::string_view text, std::uint64_t max, std::uint64_t& value) {
  // A bare "0x" is too short to count as hexadecimal; it is read as decimal and refused, because
  // the "x" is left over.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) {
    text.remove_prefix(2);
  }
  // The target is unsigned, so from_chars takes no minus sign and "-1" is refused. `value` can
  // already be written when the range check fails, so callers use it only on true.
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
  return code == std::errc() && end == text.data() + text.size() && !text.empty() && value <= max;
}

// LANGS,VALUE,LINK,FIRST,SECOND; VALUE -1 makes a row without a link.
bool ParseItem(const std::string& text, LookupResult& item) {
  std::string_view rest = text;
  std::string_view parts[4];
  // Cuts at the first four commas and leaves the remainder as SECOND, which may therefore hold
  // commas itself: "0x00020001,5,a,b,c,d" gives the link text "a", the first text "b" and the
  // second text "c,d".
  for (std::string_view& part : parts) {
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      return false;
    }
    part = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
  }
  std::uint64_t languages = 0;
  std::int32_t value = 0;
  if (!ParseWord(parts[0], 0xFFFFFFFF, languages) || !ParseSigned(parts[1], value)) {
    return false;
  }
  // The low half is the first language and the high half the second: 0x00020001 gives 1 and 2.
  // ReadRecord packs them back in the same order.
  item.firstLanguage = static_cast<std::uint16_t>(languages & 0xFFFF);
  item.secondLanguage = static_cast<std::uint16_t>(languages >> 16);
  item.firstText = StringSlice(Utf16FromUtf8(parts[3]));
  item.secondText = StringSlice(Utf16FromUtf8(rest));
  // For -1 the LINK text is dropped. Other negative values are kept as unsigned link numbers, so
  // -2 becomes 4294967294.
  if (value != -1) {
    item.link.Adopt(new LinkTarget(kEntryLinkKind, StringSlice(Utf16FromUtf8(parts[2])), static_cast<std::uint32_t>(value)));
  }
  return true;
}

bool ParseHex(const std::string& hex, ByteStream& stream) {
  // Two digits make one byte, so an odd length is refused before anything is written. An empty
  // string passes and gives an empty stream.
  if (hex.size() % 2 != 0) {
    return false;
  }
  for (size_t i = 0; i < hex.size(); i += 2) {
    std::uint64_t byte = 0;
    // The added "0x" makes ParseWord read the pair as base 16; without it "10" would mean ten.
    if (!ParseWord("0x" + hex.substr(i, 2), 0xFF, byte)) {
      return false;
    }
    const auto value = static_cast<std::uint8_t>(byte);
    (void)stream.WriteBytes(&value, 1);
  }
  // Writing leaves the position at the end; the reader has to start at the first byte.
  stream.SetPosition(0);
  return stream.IsOk();
}

std::string Utf8Of(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

int ReadRecord(ToolInvocation& call, const std::string& hex) {
  ByteStream stream;
  if (!ParseHex(hex, stream)) {
    return Usage(call);
  }
  // Made before the harness, and so destroyed after it.
  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  const Size screen = harness.ScreenSize();
  auto owned = std::make_unique<TwoPaneListControl>(&harness.GetTheme(), nullptr, &harness.Surface());
  // Ownership moves into the window below, so this reference is how the rows and indexes are
  // reached afterwards. It is good only while the window lives.
  TwoPaneListControl& list = *owned;
  TwoPaneWindow window(&harness.Surface(), nullptr, &harness.GetTheme(), Rect{0, 0, screen.width, screen.height}, 0,
                       std::move(owned));
  // The record opens with one fixed word written three times. RestoreState runs only when all
  // three match, and goes on from the position after them. Otherwise the window keeps the state it
  // was made with, which is still printed, after restored=0.
  std::uint32_t tags[3] = {};
  const bool restored = stream.ReadWords(tags, 3) && tags[0] == tags[1] && tags[1] == tags[2] &&
                        tags[0] == 0x5354544C && window.RestoreState(stream);
  LookupResultList& items = *list.GetSource();
  call.out << "restored=" << (restored ? 1 : 0) << " origin=" << window.GetOrigin().x << ',' << window.GetOrigin().y
           << " at=" << (window.IsAtOrigin() ? 1 : 0) << " flags=" << window.GetFlags() << " top=\""
           << platform::Utf16ToUtf8(window.GetTopText()) << "\" bottom=\"" << platform::Utf16ToUtf8(window.GetBottomText())
           << "\" items=" << items.GetCount() << '\n';
  for (std::uint32_t i = 0; i < items.GetCount(); ++i) {
    const LookupResult& item = *items.ItemAt(RowPosition::At(i));
    char languages[16];
    // Ten characters and the terminator fit the buffer; the result can be given back as LANGS in
    // --item.
    std::snprintf(languages, sizeof languages, "0x%08x",
                  static_cast<unsigned>(item.firstLanguage | (std::uint32_t{item.secondLanguage} << 16)));
    // Widened to 64 bits so that the -1 of a row without a link stays distinct from link number
    // 0xFFFFFFFF, which prints as 4294967295.
    call.out << "item " << i << ' ' << languages << " link="
             << (item.link ? static_cast<std::int64_t>(item.link->number) : -1) << " \""
             << (item.link ? Utf8Of(item.link->text) : std::string()) << "\" \"" << Utf8Of(item.firstText)
             << "\" \"" << Utf8Of(item.secondText) << "\"\n";
  }
  call.out << "top=" << list.GetTopIndex() << " selected=" << list.GetSelectedIndex() << '\n';
  return 0;
}

int RunTwoPaneState(ToolInvocation& call) {
  // --read counts only as the first of exactly two words. In other places it reaches the option
  // loop, which answers with the usage message.
  if (call.args.size() == 2 && call.args[0] == "--read") {
    return ReadRecord(call, call.args[1]);
  }
  RefPtr<LookupResultList> items;
  items.Adopt(new LookupResultList());
  // Both indexes stay -1 when their options are missing, and are handed to the list like that.
  std::int32_t topIndex = -1;
  std::int32_t selected = -1;
  Point origin;
  bool at = false;
  std::uint64_t flags = 0;
  std::u16string top;
  std::u16string bottom;
  for (size_t i = 0; i < call.args.size(); ++i) {
    const std::string& arg = call.args[i];
    // An option that needs a value but stands last matches no branch and ends in the usage
    // message. When a word does follow, it is taken as the value whatever it looks like: "--top
    // --at" sets the top text to "--at".
    const bool hasValue = i + 1 < call.args.size();
    if (arg == "--at") {
      at = true;
    } else if (arg == "--origin" && hasValue) {
      const std::string& value = call.args[++i];
      const size_t comma = value.find(',');
      if (comma == std::string::npos || !ParseSigned(std::string_view(value).substr(0, comma), origin.x) ||
          !ParseSigned(std::string_view(value).substr(comma + 1), origin.y)) {
        return Usage(call);
      }
    } else if (arg == "--flags" && hasValue) {
      if (!ParseCount(call.args[++i], 0xFFFFFFFF, flags)) {
        return Usage(call);
      }
    } else if (arg == "--top" && hasValue) {
      top = Utf16FromUtf8(call.args[++i]);
    } else if (arg == "--bottom" && hasValue) {
      bottom = Utf16FromUtf8(call.args[++i]);
    } else if (arg == "--item" && hasValue) {
      LookupResult item;
      // Rows are added in the order of their --item options; a negative result from AddItem is
      // treated as bad usage.
      if (!ParseItem(call.args[++i], item) || items->AddItem(item) < 0) {
        return Usage(call);
      }
    } else if (arg == "--top-index" && hasValue) {
      if (!ParseSigned(call.args[++i], topIndex)) {
        return Usage(call);
      }
    } else if (arg == "--selected" && hasValue) {
      if (!ParseSigned(call.args[++i], selected)) {
        return Usage(call);
      }
    } else {
      return Usage(call);
    }
  }
  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  const Size screen = harness.ScreenSize();
  auto list = std::make_unique<TwoPaneListControl>(&harness.GetTheme(), nullptr, &harness.Surface());
  // The list is filled before the window is built, because the move hands it over and leaves
  // `list` null. The rows go in ahead of the indexes that refer to them.
  list->SetSource(items);
  list->SetTopIndex(topIndex);
  list->SetSelectedIndex(selected);
  TwoPaneWindow window(&harness.Surface(), nullptr, &harness.GetTheme(), Rect{0, 0, screen.width, screen.height},
                       static_cast<std::uint32_t>(flags), std::move(list));
  window.SetFont(16, test::kTestFace);
  window.SetOrigin(origin, at);
  window.SetTopText(top);
  window.SetBottomText(bottom);
  ByteStream stream;
  // A window that does not save is a valid answer for this command, so it exits with 0 as well.
  if (!window.SaveState(stream)) {
    call.out << "refused\n";
    return 0;
  }
  std::string hex;
  for (std::uint32_t i = 0; i < stream.Size(); ++i) {
    // Two digits and the terminator. The zero padding keeps each byte at two characters, 0x0a
    // giving "0a", which is what ParseHex needs when the output is passed to --read.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", stream.ByteAt(i));
    hex += digits;
  }
  call.out << hex << '\n';
  return 0;
}

const CommandRegistrar kRegistrar{{"twopane-state", kUsage, "prints the saved record of a two-pane window in hex",
                                   &RunTwoPaneState}};

}  // namespace
}  // namespace nubrio::tool
