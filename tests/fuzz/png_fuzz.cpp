// The PNG reader: any bytes given to DecodePng raise EInvalidGraphic or give
// a picture; one that loads into a TBitmap survives saving and loading again
// unchanged (image_fuzz_common.h).
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/gfx/imageio.h"
#include "tests/fuzz/image_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const uint8_t> data(Data, Size);
  if (!vxfuzz::WithinFuzzLimits(data)) return 0;
  // The reader itself, without the sniffing of DecodeImage in front.
  try {
    const TDecodedImage image = DecodePng(data);
    VX_FUZZ_CHECK(image.Surface.Width() > 0 && image.Surface.Height() > 0);
  } catch (const EInvalidGraphic& e) {
    VX_FUZZ_CHECK(e.Message() == SInvalidBitmap);
  }
  vxfuzz::LoadAndRoundTrip(data);
  return 0;
}
