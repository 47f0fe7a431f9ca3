#pragma once

#include <cstdint>
#include <iconv.h>
#include <mutex>
#include <span>

#include "platform/text/OutputSink.h"

namespace nubrio::platform {

// One code page converted through iconv under its glibc name. The two
// descriptors are opened on first use and kept for the life of the process;
// a descriptor holds shift state, so each is used under its own lock.
class IconvCodec {
 public:
  explicit IconvCodec(const char* glibcName) : m_name(glibcName) {}
  ~IconvCodec();
  IconvCodec(const IconvCodec&) = delete;
  IconvCodec& operator=(const IconvCodec&) = delete;

  // False when iconv does not know the code page on this host.
  [[nodiscard]] bool Decode(std::span<const uint8_t> bytes, OutputSink<char16_t>& out);
  // Characters the code page cannot hold become defaultChar (raw bytes in
  // the code page) or, without one, '?' converted through the code page.
  [[nodiscard]] bool Encode(std::span<const char16_t> units, OutputSink<char>& out, const char* defaultChar,
                            bool& usedDefault);

 private:
  struct Descriptor {
    std::mutex lock;
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
    bool tried = false;
  };

  [[nodiscard]] iconv_t Open(Descriptor& descriptor, const char* to, const char* from);
  void PutDefault(iconv_t handle, OutputSink<char>& out, const char* defaultChar);

  const char* m_name;
  Descriptor m_decoder;
  Descriptor m_encoder;
};

}  // namespace nubrio::platform
