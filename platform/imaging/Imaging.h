#pragma once

// Our "Ole32.dll": the component start-up entry points and the imaging
// factory that makes pictures from buffers (PNG, JPEG and BMP, decoded by
// ImageDecoder). The interfaces are our own, with the operations the
// reader calls; a buffer that does not decode gives no image. A picture
// larger than a decoded one may be is made smaller as it is decoded, and
// its image is of that size: it measures and draws as the smaller picture.

#include <cstdint>

#include "platform/Types.h"
#include "platform/shim/ShellEntryPoints.h"

namespace nubrio::platform {

using HRESULT = int32_t;
using IID = GUID;
using ULONG = uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
[[nodiscard]] constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr CLSID CLSID_ImagingFactory{0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImagingFactory{0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

enum BufferDisposalFlag : uint32_t { BufferDisposalFlagNone = 0 };

struct ImageInfo {
  UINT Width = 0;
  UINT Height = 0;
  double Xdpi = 96;
  double Ydpi = 96;
};

class IImage {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
  // Draws the picture (or the part `source` names, in its pixels) scaled
  // into `destination`, blended by its alpha.
  virtual HRESULT Draw(HDC hdc, const RECT* destination, const RECT* source) = 0;

 protected:
  ~IImage() = default;
};

class IImagingFactory {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // The buffer is read at once; the image keeps no reference to it.
  virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                        IImage** image) = 0;

 protected:
  ~IImagingFactory() = default;
};

using CoInitializeExProc = HRESULT (*)(void* reserved, DWORD flags);
using CoUninitializeProc = void (*)();
using CoCreateInstanceProc = HRESULT (*)(const CLSID& classId, void* outer, DWORD context, const IID& interfaceId,
                                         void** out);

HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
HRESULT CoCreateInstance(const CLSID& classId, void* outer, DWORD context, const IID& interfaceId, void** out);

// Registers the module under "Ole32.dll"; "imgdecmp.dll" stays absent.
// Lowers (or restores) how many decoded pixels may be held at once, so that
// tests reach the limit with small pictures; returns the previous limit.
uint64_t SetHeldDecodedPixelLimit(uint64_t pixels);

void InstallImagingModule();
void UninstallImagingModule();

}  // namespace nubrio::platform
