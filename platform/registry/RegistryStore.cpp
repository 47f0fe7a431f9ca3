/*
 * Keeps the registry tree in memory and converts it to and from its line-based text. Serialize
 * walks the tree from the roots and writes key lines and value lines; Parse clears the tree and
 * rebuilds it through the same Find and SetValue that callers use. The quoting, hex and string
 * helpers come in pairs, one writing and one reading, so a change to one side needs the same
 * change on the other. Values that a readable form cannot carry exactly are written as hex bytes.
 */
#include "platform/registry/RegistryStore.h"

#include <algorithm>
#include <cstdio>

#include "platform/AsciiDigits.h"
#include "platform/fs/HostName.h"

namespace nubrio::platform {

namespace {

// Must equal REG_SZ and REG_DWORD in Registry.h, since callers' types are stored unchanged.
constexpr DWORD kTypeString = 1;
constexpr DWORD kTypeDword = 4;

// In the order of RegistryRoot: the index is cast to the enum in Parse and also indexes m_roots.
constexpr std::string_view kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                           "HKEY_USERS"};

bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Puts a backslash before each quote and backslash, so the first bare quote ends the text: a"b is
// written as "a\"b".
std::string QuoteText(std::u16string_view text) {
  std::string utf8 = Utf16ToHostName(text).value_or("");
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out + "\"";
}

// Reads a quoted text at the start of rest and advances past it.
std::optional<std::u16string> UnquoteText(std::string_view& rest) {
  if (rest.empty() || rest[0] != '"') {
    return std::nullopt;
  }
  std::string raw;
  for (size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    // Whatever follows a backslash is taken literally, so an escaped quote does not end the text.
    if (c == '\\' && i + 1 < rest.size()) {
      raw.push_back(rest[++i]);
    } else if (c == '"') {
      // Only a closing quote moves rest forward; text without one leaves it unchanged.
      rest.remove_prefix(i + 1);
      return HostNameToUtf16(raw);
    } else {
      raw.push_back(c);
    }
  }
  return std::nullopt;
}

// The value's text when its bytes are exactly one terminated UTF-16 string
// that the quoted form can carry; else the value is written as bytes.
std::optional<std::u16string> TextOfStringValue(const std::vector<uint8_t>& data) {
  // Even an empty string takes the two bytes of its terminator, and an odd count cannot be whole
  // UTF-16 units.
  if (data.size() < 2 || data.size() % 2 != 0) {
    return std::nullopt;
  }
  std::u16string text;
  // Stops before the last two bytes, which are checked as the terminator below. The bytes 41 00 00
  // 00 give "A".
  for (size_t i = 0; i + 2 < data.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    // Refuses line breaks, which would split the line, and zeros inside the string.
    if (unit < 0x20) {
      return std::nullopt;
    }
    text.push_back(unit);
  }
  if (data[data.size() - 2] != 0 || data.back() != 0 || !Utf16ToHostName(text)) {
    return std::nullopt;
  }
  return text;
}

// Tries the readable forms first and falls through to hex when the bytes do not fit them: a dword
// value holding only 2 bytes becomes hex(4): with two bytes, so type and data are both kept.
std::string FormatValue(const RegistryValue& value) {
  std::string line = QuoteText(value.name) + "=";
  if (value.type == kTypeString) {
    if (std::optional<std::u16string> text = TextOfStringValue(value.data)) {
      return line + "sz:" + QuoteText(*text);
    }
  }
  char buffer[32];
  if (value.type == kTypeDword && value.data.size() == 4) {
    // The lowest byte comes first: 03 00 00 00 is written as dword:00000003. The cast keeps a top
    // byte of 0x80 or more from overflowing a signed int.
    uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                      (static_cast<uint32_t>(value.data[3]) << 24);
    std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
    return line + buffer;
  }
  std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
  line += buffer;
  for (size_t i = 0; i < value.data.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, i == 0 ? "%02x" : ",%02x", value.data[i]);
    line += buffer;
  }
  return line;
}

void SerializeNode(const RegistryNode& node, const std::string& path, std::string& out) {
  // A key with subkeys but no values needs no line, because reading a subkey's path creates it. A
  // key with neither gets a line, or it would be lost.
  if (!node.values.empty() || node.children.empty()) {
    out += "[" + path + "]\n";
    for (const RegistryValue& value : node.values) {
      out += FormatValue(value) + "\n";
    }
  }
  for (const auto& child : node.children) {
    SerializeNode(*child, path + "\\" + Utf16ToHostName(child->name).value_or(""), out);
  }
}

std::optional<uint32_t> ParseHex(std::string_view digits) {
  // Eight digits fill 32 bits exactly, so the shifts below lose nothing.
  if (digits.empty() || digits.size() > 8) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(static_cast<unsigned char>(c));
    if (digit < 0) {
      return std::nullopt;
    }
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

// An empty list is a valid value of no bytes. An empty item between commas, as in 01,,02, fails
// the whole list.
std::optional<std::vector<uint8_t>> ParseBytes(std::string_view list) {
  std::vector<uint8_t> bytes;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::optional<uint32_t> byte = ParseHex(list.substr(0, comma));
    if (!byte || *byte > 0xFF || bytes.size() >= kRegistryValueLimit) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<uint8_t>(*byte));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return bytes;
}

// Reads one line written by FormatValue. The helpers consume line from the front, so what remains
// after each step must start with the next expected part. Any mismatch rejects the whole value.
std::optional<RegistryValue> ParseValueLine(std::string_view line) {
  RegistryValue value;
  std::optional<std::u16string> name = UnquoteText(line);
  if (!name || name->size() > kRegistryNameLimit || line.empty() || line[0] != '=') {
    return std::nullopt;
  }
  value.name = std::move(*name);
  line.remove_prefix(1);
  if (line.starts_with("sz:")) {
    line.remove_prefix(3);
    std::optional<std::u16string> text = UnquoteText(line);
    // Nothing may follow the closing quote. The size test counts two bytes per unit plus the
    // terminator, which the file form leaves out.
    if (!text || !line.empty() || text->size() * 2 + 2 > kRegistryValueLimit) {
      return std::nullopt;
    }
    value.type = kTypeString;
    for (char16_t unit : *text) {
      value.data.push_back(static_cast<uint8_t>(unit & 0xFF));
      value.data.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // Puts back the terminator that TextOfStringValue removed.
    value.data.insert(value.data.end(), {0, 0});
  } else if (line.starts_with("dword:")) {
    std::optional<uint32_t> number = ParseHex(line.substr(6));
    if (!number) {
      return std::nullopt;
    }
    value.type = kTypeDword;
    value.data = {static_cast<uint8_t>(*number), static_cast<uint8_t>(*number >> 8),
                  static_cast<uint8_t>(*number >> 16), static_cast<uint8_t>(*number >> 24)};
  } else if (line.starts_with("hex(")) {
    // In hex(3):01,02 close is 5, so the type is the one character at 4 and the bytes start at 7.
    size_t close = line.find("):");
    std::optional<uint32_t> type =
        close == std::string_view::npos ? std::nullopt : ParseHex(line.substr(4, close - 4));
    std::optional<std::vector<uint8_t>> bytes = type ? ParseBytes(line.substr(close + 2)) : std::nullopt;
    if (!bytes) {
      return std::nullopt;
    }
    value.type = *type;
    value.data = std::move(*bytes);
  } else {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Only A to Z are folded, independent of locale, so names that differ in the case of an accented
// letter are different names.
bool RegistryNamesEqual(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

std::optional<std::vector<std::u16string>> SplitRegistryPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  while (!path.empty()) {
    size_t slash = path.find(u'\\');
    std::u16string_view part = path.substr(0, slash);
    if (!part.empty()) {
      bool printable = std::all_of(part.begin(), part.end(), [](char16_t c) { return c >= 0x20; });
      // Each part must survive being written to the file and read back. The depth test comes
      // before the append, so a 33rd part is refused.
      if (part.size() > kRegistryNameLimit || !printable || !Utf16ToHostName(part) ||
          parts.size() == kRegistryDepthLimit) {
        return std::nullopt;
      }
      parts.emplace_back(part);
    }
    path = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(slash + 1);
  }
  return parts;
}

RegistryNode* RegistryNode::FindChild(std::u16string_view childName) const {
  for (const auto& child : children) {
    if (RegistryNamesEqual(child->name, childName)) {
      return child.get();
    }
  }
  return nullptr;
}

// Returns the existing child if the name matches, so two siblings never differ only in ASCII case.
// Children are held by pointer, so growing the list does not move the nodes.
RegistryNode* RegistryNode::AddChild(std::u16string_view childName) {
  if (RegistryNode* existing = FindChild(childName)) {
    return existing;
  }
  children.push_back(std::make_unique<RegistryNode>());
  children.back()->name = std::u16string(childName);
  return children.back().get();
}

bool RegistryNode::RemoveChild(std::u16string_view childName) {
  auto found = std::find_if(children.begin(), children.end(),
                            [&](const auto& child) { return RegistryNamesEqual(child->name, childName); });
  if (found == children.end()) {
    return false;
  }
  // Erasing the owning pointer destroys the node with everything below it.
  children.erase(found);
  return true;
}

// The result points into the values vector, so adding or removing a value can invalidate it.
RegistryValue* RegistryNode::FindValue(std::u16string_view valueName) {
  for (RegistryValue& value : values) {
    if (RegistryNamesEqual(value.name, valueName)) {
      return &value;
    }
  }
  return nullptr;
}

// Replaces type and data together. An existing value keeps its place and the spelling of its name.
void RegistryNode::SetValue(std::u16string_view valueName, DWORD type, std::vector<uint8_t> data) {
  RegistryValue* value = FindValue(valueName);
  if (value == nullptr) {
    values.push_back({std::u16string(valueName), type, {}});
    value = &values.back();
  }
  value->type = type;
  value->data = std::move(data);
}

bool RegistryNode::RemoveValue(std::u16string_view valueName) {
  auto found = std::find_if(values.begin(), values.end(), [&](const RegistryValue& value) {
    return RegistryNamesEqual(value.name, valueName);
  });
  if (found == values.end()) {
    return false;
  }
  values.erase(found);
  return true;
}

// The roots must exist from the start, because Root dereferences them without a check.
RegistryStore::RegistryStore() { Clear(); }

// Replaces all four roots, so pointers to nodes obtained earlier are no longer valid.
void RegistryStore::Clear() {
  for (size_t i = 0; i < std::size(m_roots); ++i) {
    m_roots[i] = std::make_unique<RegistryNode>();
    m_roots[i]->name = std::u16string(kRootNames[i].begin(), kRootNames[i].end());
  }
}

// An empty path gives the root itself. With create, each missing key on the way is added, not just
// the last one.
RegistryNode* RegistryStore::Find(RegistryRoot root, const std::vector<std::u16string>& path, bool create) {
  RegistryNode* node = &Root(root);
  for (const std::u16string& part : path) {
    RegistryNode* next = node->FindChild(part);
    if (next == nullptr && create) {
      next = node->AddChild(part);
    }
    if (next == nullptr) {
      return nullptr;
    }
    node = next;
  }
  return node;
}

std::string RegistryStore::Serialize() const {
  // Parse passes over this line, since it starts with neither a bracket nor a quote.
  std::string out = "# Nubrio registry: one [key] line, then its values\n";
  for (size_t i = 0; i < std::size(m_roots); ++i) {
    for (const auto& child : m_roots[i]->children) {
      SerializeNode(*child, std::string(kRootNames[i]) + "\\" + Utf16ToHostName(child->name).value_or(""),
                    out);
    }
  }
  return out;
}

// Reads the text into an emptied tree. A key line sets current, and the value lines after it go to
// that key.
void RegistryStore::Parse(std::string_view text) {
  Clear();
  RegistryNode* current = nullptr;
  size_t keys = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.starts_with('[')) {
      // Reset before the line is checked, so values below an unreadable key line are dropped and
      // not added to the key before it.
      current = nullptr;
      // The last bracket is the closing one, because a key name may itself contain a bracket.
      size_t close = line.rfind(']');
      std::string_view path =
          close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
      std::string_view rootName = path.substr(0, path.find('\\'));
      for (size_t i = 0; i < std::size(kRootNames); ++i) {
        // The size test keeps substr in range when the line names only a root and has no
        // backslash.
        std::optional<std::u16string> rest = path.size() > rootName.size()
                                                 ? HostNameToUtf16(path.substr(rootName.size() + 1))
                                                 : std::u16string();
        std::optional<std::vector<std::u16string>> parts = rest ? SplitRegistryPath(*rest) : std::nullopt;
        if (AsciiEqualIgnoringCase(rootName, kRootNames[i]) && parts) {
          auto root = static_cast<RegistryRoot>(i);
          current = Find(root, *parts, false);
          // The count rises only for a key line whose key is not there yet. Parents created along
          // the way are not counted, and a repeated key line continues the existing key.
          if (current == nullptr && ++keys <= kRegistryKeyLimit) {
            current = Find(root, *parts, true);
          }
        }
      }
    } else if (current != nullptr && line.starts_with('"')) {
      std::optional<RegistryValue> value = ParseValueLine(line);
      // A full key still accepts a new setting for a name it already has; when a name is repeated,
      // the last line wins.
      bool room =
          value && (current->values.size() < kRegistryValuesPerKeyLimit || current->FindValue(value->name));
      if (room) {
        current->SetValue(value->name, value->type, std::move(value->data));
      }
    }
  }
}

}  // namespace nubrio::platform
