#include "platform/text/IconvCodec.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/text/Utf16.h"

namespace nubrio::platform {

namespace {

// Our UTF-16 arrays are in host order.
constexpr const char* kHostUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr size_t kChunkBytes = 2048;
constexpr char16_t kReplacement = 0xFFFD;

template <typename T>
void FlushChunk(const char* chunk, size_t bytes, OutputSink<T>& out) {
  out.PutAll(reinterpret_cast<const T*>(chunk), bytes / sizeof(T));
}

// Runs iconv over the whole input into a local chunk that is handed to the
// sink whenever it fills. Returns the errno of the first conversion error
// (0 at the end of the input), with the input pointers left on it.
template <typename T>
int ConvertRun(iconv_t handle, char*& in, size_t& inLeft, OutputSink<T>& out) {
  alignas(8) char chunk[kChunkBytes];
  for (;;) {
    char* chunkPos = chunk;
    size_t chunkLeft = sizeof chunk;
    size_t result = iconv(handle, inLeft > 0 ? &in : nullptr, &inLeft, &chunkPos, &chunkLeft);
    int error = result == static_cast<size_t>(-1) ? errno : 0;
    FlushChunk(chunk, sizeof chunk - chunkLeft, out);
    if (error != E2BIG) {
      return error;
    }
  }
}

}  // namespace

IconvCodec::~IconvCodec() {
  for (Descriptor* descriptor : {&m_decoder, &m_encoder}) {
    if (descriptor->handle != kNoDescriptor) {
      iconv_close(descriptor->handle);
    }
  }
}

iconv_t IconvCodec::Open(Descriptor& descriptor, const char* to, const char* from) {
  if (!descriptor.tried) {
    descriptor.tried = true;
    descriptor.handle = iconv_open(to, from);
  }
  if (descriptor.handle != kNoDescriptor) {
    iconv(descriptor.handle, nullptr, nullptr, nullptr, nullptr);
  }
  return descriptor.handle;
}

bool IconvCodec::Decode(std::span<const uint8_t> bytes, OutputSink<char16_t>& out) {
  std::lock_guard guard(m_decoder.lock);
  iconv_t handle = Open(m_decoder, kHostUtf16, m_name);
  if (handle == kNoDescriptor) {
    return false;
  }
  // iconv takes a non-const input pointer but never writes through it.
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes.data()));
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    int error = ConvertRun(handle, in, inLeft, out);
    if (error == 0) {
      break;
    }
    // An invalid byte becomes U+FFFD and decoding resumes after it; a
    // sequence cut off by the end of the input becomes one U+FFFD. Some
    // converters report an invalid sequence after taking the input to its
    // end: nothing is left to skip then.
    out.Put(kReplacement);
    if (error == EILSEQ && inLeft > 0) {
      ++in;
      --inLeft;
    } else {
      inLeft = 0;
    }
  }
  size_t zero = 0;
  ConvertRun(handle, in, zero, out);
  return true;
}

void IconvCodec::PutDefault(iconv_t handle, OutputSink<char>& out, const char* defaultChar) {
  if (defaultChar != nullptr) {
    out.PutAll(defaultChar, std::strlen(defaultChar));
    return;
  }
  // Through the code page, so that a stateful one shifts back first.
  char16_t question = u'?';
  char* in = reinterpret_cast<char*>(&question);
  size_t inLeft = sizeof question;
  ConvertRun(handle, in, inLeft, out);
}

bool IconvCodec::Encode(std::span<const char16_t> units, OutputSink<char>& out, const char* defaultChar,
                        bool& usedDefault) {
  std::lock_guard guard(m_encoder.lock);
  iconv_t handle = Open(m_encoder, m_name, kHostUtf16);
  if (handle == kNoDescriptor) {
    return false;
  }
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(units.data()));
  size_t inLeft = units.size_bytes();
  while (inLeft > 0) {
    int error = ConvertRun(handle, in, inLeft, out);
    if (error == 0) {
      break;
    }
    // The character at the input position cannot be held (or is a lone
    // surrogate): it becomes the default character.
    usedDefault = true;
    PutDefault(handle, out, defaultChar);
    size_t at = static_cast<size_t>(in - reinterpret_cast<const char*>(units.data())) / sizeof(char16_t);
    size_t skip = at < units.size() ? UnitsOfCharAt(units, at) * sizeof(char16_t) : inLeft;
    skip = skip < inLeft ? skip : inLeft;
    in += skip;
    inLeft -= skip;
  }
  size_t zero = 0;
  ConvertRun(handle, in, zero, out);
  return true;
}

}  // namespace nubrio::platform
