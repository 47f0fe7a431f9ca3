#pragma once

// The registry's contents: a tree of keys under the four roots, each key
// with named values (a type and bytes). Names compare ignoring ASCII case
// and keep the spelling they were created with. The text form below is what
// the registry file holds:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shell\Keys\40C1]
//   "Name"=sz:"Button 1"
//   "Length"=dword:00000003
//   "Blob"=hex(3):01,02,ff
//
// Parsing is line by line and skips what it cannot read, so a damaged file
// loses only its damaged lines.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr size_t kRegistryNameLimit = 255;
inline constexpr size_t kRegistryValueLimit = 1 << 20;
// What a registry file may hold; the rest of a larger file is ignored.
inline constexpr size_t kRegistryDepthLimit = 32;
inline constexpr size_t kRegistryKeyLimit = 4096;
inline constexpr size_t kRegistryValuesPerKeyLimit = 4096;

struct RegistryValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};

struct RegistryNode {
  std::u16string name;
  std::vector<std::unique_ptr<RegistryNode>> children;  // in creation order
  std::vector<RegistryValue> values;

  [[nodiscard]] RegistryNode* FindChild(std::u16string_view childName) const;
  [[nodiscard]] RegistryNode* AddChild(std::u16string_view childName);
  bool RemoveChild(std::u16string_view childName);
  [[nodiscard]] RegistryValue* FindValue(std::u16string_view valueName);
  void SetValue(std::u16string_view valueName, DWORD type, std::vector<uint8_t> data);
  bool RemoveValue(std::u16string_view valueName);
};

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers, kCount };

class RegistryStore {
 public:
  RegistryStore();

  [[nodiscard]] RegistryNode& Root(RegistryRoot root) { return *m_roots[static_cast<size_t>(root)]; }
  // The node at the path below root; null when a key on the way is missing
  // (or, with create, cannot be made).
  [[nodiscard]] RegistryNode* Find(RegistryRoot root, const std::vector<std::u16string>& path, bool create);
  void Clear();

  [[nodiscard]] std::string Serialize() const;
  void Parse(std::string_view text);

 private:
  std::unique_ptr<RegistryNode> m_roots[static_cast<size_t>(RegistryRoot::kCount)];
};

[[nodiscard]] bool RegistryNamesEqual(std::u16string_view a, std::u16string_view b);
// Splits "A\B\C" into its components; null when a component is empty, too
// long or holds a character the file form cannot keep.
[[nodiscard]] std::optional<std::vector<std::u16string>> SplitRegistryPath(std::u16string_view path);

}  // namespace nubrio::platform
