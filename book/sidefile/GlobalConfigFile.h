#pragma once

namespace nubrio {

class TextString;

// What the DocumentManager reads of the global configuration file.
class GlobalConfigFile {
 public:
  virtual ~GlobalConfigFile() = default;
  // The dictionary book behind the "interactions" cart book; false when the
  // configuration names none.
  [[nodiscard]] virtual bool GetDictionaryPath(TextString& path) = 0;
};

}  // namespace nubrio
