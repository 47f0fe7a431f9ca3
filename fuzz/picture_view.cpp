// The picture view's zoom model under any picture and view sizes (0 to
// 65 535) and any run of commands, keys and pointer moves, then its and the
// cover view's saved records restored from the remaining bytes. After each
// step the offsets obey the clamp: a picture wider than the view keeps it
// covered, a narrower one is centred.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "reader/picture/CoverFit.h"
#include "reader/picture/PictureStateRecords.h"
#include "reader/picture/PictureZoom.h"

namespace {

using nubrio::Point;
using nubrio::PictureZoom;

// Reads the input front to back without owning it. m_at never passes m_size, so Rest() and
// RestSize() still hold once the bytes run out.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Take(uint8_t& out) {
    if (m_at >= m_size) {
      return false;
    }
    out = m_data[m_at++];
    return true;
  }
  // High byte first, and a missing byte counts as zero: a lone 0x12 at the end gives 0x1200, so a
  // step cut short still runs.
  int32_t U16() {
    uint8_t high = 0;
    uint8_t low = 0;
    (void)Take(high);
    (void)Take(low);
    return (int32_t{high} << 8) | low;
  }
  // The same two bytes as two's complement: 0xFFFF gives -1, so pointer positions can lie left of
  // or above the view.
  int32_t Signed16() { return static_cast<int16_t>(static_cast<uint16_t>(U16())); }
  [[nodiscard]] const uint8_t* Rest() const { return m_data + m_at; }
  [[nodiscard]] size_t RestSize() const { return m_size - m_at; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

void CheckAxis(int32_t offset, int32_t shown, int32_t view) {
  if (shown > view) {
    // With 300 shown in a view of 100, the offset may run from -200 to 0. The sum is taken in 64
    // bits so that it cannot overflow.
    nubrio::fuzz::Check(offset <= 0 && int64_t{offset} + shown >= view);
  } else {
    nubrio::fuzz::Check(offset == (view - shown) / 2);
  }
}

void CheckClamp(const PictureZoom& zoom) {
  nubrio::fuzz::Check(zoom.GetShownSize().width >= 0 && zoom.GetShownSize().height >= 0);
  CheckAxis(zoom.GetOffset().x, zoom.GetShownSize().width, zoom.GetViewSize().width);
  CheckAxis(zoom.GetOffset().y, zoom.GetShownSize().height, zoom.GetViewSize().height);
}

// The last decimal digit of op picks the command and the digits above it the argument: 25 is case
// 5 with mode 2.
void Step(PictureZoom& zoom, uint8_t op, Bytes& in) {
  switch (op % 10) {
    case 0: zoom.ZoomToFit(); break;
    case 1: zoom.ZoomOneToOne(); break;
    case 2: zoom.ZoomToWidth(); break;
    case 3: zoom.ZoomInAtCentre(); break;
    case 4: zoom.ZoomOutAtCentre(); break;
    case 5: zoom.SetMode(static_cast<PictureZoom::PointerMode>((op / 10) % 3)); break;
    // Braces evaluate left to right, so x is read before y.
    case 6: zoom.PointerDown(Point{in.Signed16(), in.Signed16()}); break;
    case 7: zoom.Drag(Point{in.Signed16(), in.Signed16()}); break;
    case 8: {
      // A direction key: a drag from (8, 8) by 8 pixels a unit.
      static const Point kUnits[8] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
      // For op 48 the unit is (1, 1), and the drag goes from (8, 8) to (16, 16).
      const Point& unit = kUnits[(op / 10) % 8];
      zoom.PointerDown(Point{8, 8});
      zoom.Drag(Point{(unit.x + 1) * 8, (unit.y + 1) * 8});
      break;
    }
    default: zoom.SetViewSize(in.U16(), in.U16()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) {
    return 0;
  }
  Bytes in(data, size);
  PictureZoom zoom;
  const int32_t pw = in.U16();
  const int32_t ph = in.U16();
  const int32_t vw = in.U16();
  const int32_t vh = in.U16();
  zoom.SetPictureSize(pw, ph);
  zoom.SetViewSize(vw, vh);
  CheckClamp(zoom);
  uint8_t count = 0;
  (void)in.Take(count);
  for (uint8_t i = 0; i < count; ++i) {
    uint8_t op = 0;
    if (!in.Take(op)) {
      break;
    }
    Step(zoom, op, in);
    CheckClamp(zoom);
  }
  nubrio::CoverFit fit;
  fit.SetViewSize(vw, vh);
  fit.SetImageSize(pw, ph);
  // Only one side has to fit, as a cover may overflow the other. The sizes are the initial ones,
  // whatever the steps set later.
  if (fit.IsFitted()) {
    nubrio::fuzz::Check(fit.GetShown().width <= vw || fit.GetShown().height <= vh);
  }

  nubrio::ByteStream stream;
  if (!stream.WriteBytes(in.Rest(), static_cast<uint32_t>(in.RestSize()))) {
    return 0;
  }
  stream.SetPosition(0);
  // A marker value: a refused record must leave the caller's word untouched.
  uint32_t word = 0x5A5A5A5A;
  if (!nubrio::ReadPictureViewRecord(stream, word)) {
    nubrio::fuzz::Check(word == 0x5A5A5A5A);
  }
  (void)nubrio::ReadCoverViewRecord(stream);
  // The second record is read from wherever the first left the stream. Either may be refused, but
  // neither may move past the end.
  nubrio::fuzz::Check(stream.Position() <= stream.Size());
  return 0;
}
