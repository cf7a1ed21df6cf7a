// Pictures: the graphic kinds (bit map, PNG with alpha, icon), the picture
// container and the TImage control.
#include "host/ui/pictures.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/core/sysutils.h"
#include "host/core/typinfo.h"
#include "host/gfx/imageio.h"
#include "host/ui/resources.h"

namespace {

// Every decoding failure in this file ends here, so callers always see the same exception type and
// message whatever check failed.
[[noreturn]] void InvalidGraphic() { throw EInvalidGraphic(SInvalidBitmap); }

// The colour is resolved to plain RGB before it is packed as a pixel value, so Flatten receives a
// packed pixel rather than a TColor.
uint32_t PixelOf(TColor c) { return ColorToPixel(ColorToRGB(c)); }

// Compares the fixed 8-byte PNG signature, and input shorter than 8 bytes is never PNG.
bool IsPngData(std::span<const uint8_t> data) {
  static constexpr uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return data.size() >= 8 && std::memcmp(data.data(), sig, 8) == 0;
}

bool IsBmpData(std::span<const uint8_t> data) { return data.size() >= 2 && data[0] == 'B' && data[1] == 'M'; }

// ICO (type 1) and CUR (type 2) files start with a reserved zero word and
// their type.
bool IsIconData(std::span<const uint8_t> data) {
  // Bytes 2 and 3 are the little-endian type word, so only types 1 and 2 pass. The 6-byte minimum
  // covers the reserved word, the type and the image count.
  return data.size() >= 6 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0;
}

void CheckImageSize(uint64_t width, uint64_t height) {
  // The sides are checked before the 64-bit product is taken, so the product cannot wrap. The 4 in
  // it is bytes per pixel.
  if (width == 0 || height == 0 || width > uint64_t(MaxImageSide) || height > uint64_t(MaxImageSide) ||
      width * height * 4 > MaxImageBytes)
    InvalidGraphic();
}

// A PNG as colour plus alpha (tRNS transparency becomes alpha).
TAlphaImage DecodePngAlpha(std::span<const uint8_t> data) {
  png_image image;
  // libpng's simplified API needs a zeroed png_image with the version set before begin_read.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) InvalidGraphic();
  // The guard frees libpng's read state on every exit after a successful begin, including throws
  // from CheckImageSize and finish_read.
  struct TFree {
    png_image* I;
    ~TFree() { png_image_free(I); }
  } release{&image};
  // The size is checked before the buffer is allocated, so a header claiming huge sides is
  // rejected before any allocation.
  CheckImageSize(image.width, image.height);
  // Asking for RGBA makes libpng expand palette, grey and tRNS data into 4 bytes per pixel in R,
  // G, B, A order.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  // A stride of 0 means tightly packed rows. No background colour is needed because the output
  // keeps alpha.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) InvalidGraphic();
  TAlphaImage out(int(image.width), int(image.height));
  const uint8_t* p = buffer.data();
  for (int y = 0; y < out.Height(); ++y) {
    uint32_t* row = out.Color.Row(y);
    for (int x = 0; x < out.Width(); ++x, p += 4) {
      // Packs R, G and B as 0x00RRGGBB. For example, bytes 0x12, 0x34, 0x56 give 0x123456.
      row[x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      out.AlphaAt(x, y) = p[3];
    }
  }
  return out;
}

std::vector<uint8_t> EncodePngAlpha(const TAlphaImage& img) {
  if (img.Empty()) throw EInvalidGraphic("Cannot save an empty picture");
  // When HasTransparency reports no transparency the alpha channel is dropped and a 3-byte RGB PNG
  // is written.
  const bool alpha = img.HasTransparency();
  const int channels = alpha ? 4 : 3;
  // The size is multiplied in size_t so that wide images do not overflow int.
  std::vector<uint8_t> pixels(size_t(img.Width()) * size_t(img.Height()) * size_t(channels));
  uint8_t* p = pixels.data();
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      // Reverses the packing in DecodePngAlpha: bits 16 to 23 are red, 8 to 15 green, 0 to 7 blue.
      const uint32_t c = img.Color.Row(y)[x];
      *p++ = uint8_t(c >> 16);
      *p++ = uint8_t(c >> 8);
      *p++ = uint8_t(c);
      if (alpha) *p++ = img.AlphaAt(x, y);
    }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(img.Width());
  image.height = png_uint_32(img.Height());
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call passes a null buffer, so libpng only reports the needed byte count in size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw EInvalidGraphic("Cannot write the PNG picture");
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
    throw EInvalidGraphic("Cannot write the PNG picture");
  // The second call sets size to the bytes actually written, which can be fewer than the estimate.
  out.resize(size);
  return out;
}

uint16_t Le16(std::span<const uint8_t> d, size_t at) {
  // The bound is checked in size_t before reading, so short or truncated data throws instead of
  // reading past the span.
  if (at + 2 > d.size()) InvalidGraphic();
  return uint16_t(d[at] | (d[at + 1] << 8));
}

uint32_t Le32(std::span<const uint8_t> d, size_t at) {
  if (at + 4 > d.size()) InvalidGraphic();
  return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) | (uint32_t(d[at + 3]) << 24);
}

void PutLe32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  // Writes v least significant byte first. The caller must already have sized d to hold at + 4
  // bytes.
  for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// One image of an icon file in the device-independent layout: a bit-map
// header whose height counts the colour rows and the AND-mask rows, the
// palette, the colour rows and the 1-bit AND mask (1 = transparent), both
// bottom-up.
TAlphaImage DecodeIconDib(std::span<const uint8_t> dib) {
  const uint32_t headerSize = Le32(dib, 0);
  // The header must be at least the 40-byte basic info header and must lie inside the data.
  if (headerSize < 40 || headerSize > dib.size()) InvalidGraphic();
  const int32_t width = int32_t(Le32(dib, 4));
  // The stored height counts colour rows plus mask rows, so a 32x32 icon stores 64 here.
  const int32_t doubled = int32_t(Le32(dib, 8));
  const uint16_t bits = Le16(dib, 14);
  const uint32_t compression = Le32(dib, 16);
  const uint32_t used = Le32(dib, 32);
  // A doubled value of 1 or less would halve to 0 rows. Only uncompressed images are read.
  if (width <= 0 || doubled <= 1 || compression != 0) InvalidGraphic();
  const int height = doubled / 2;
  CheckImageSize(uint64_t(width), uint64_t(height));
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) InvalidGraphic();
  uint64_t paletteBytes = 0;
  // Palette entries are 4 bytes each, and a used count of 0 means the full 2^bits. For example, 8
  // bits gives 256 * 4 = 1024 bytes.
  if (bits <= 8) paletteBytes = uint64_t(used != 0 ? used : (1u << bits)) * 4;
  const uint64_t colourOffset = headerSize + paletteBytes;
  // Rows are padded to 32 bits. For example, width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes.
  const uint64_t colourStride = ((uint64_t(width) * bits + 31) / 32) * 4;
  const uint64_t maskOffset = colourOffset + colourStride * uint64_t(height);
  // The mask has 1 bit per pixel with the same padding, so width 10 needs 4 bytes.
  const uint64_t maskStride = ((uint64_t(width) + 31) / 32) * 4;
  // Only the header, palette and colour rows must be present. A missing mask is tolerated further
  // down.
  if (maskOffset > dib.size()) InvalidGraphic();

  // The colour part as a bit-map file the bit-map reader knows.
  std::vector<uint8_t> file(14 + size_t(maskOffset));
  file[0] = 'B';
  file[1] = 'M';
  PutLe32(file, 2, uint32_t(file.size()));
  // The pixel data starts after the file header, the DIB header and the palette.
  PutLe32(file, 10, uint32_t(14 + colourOffset));
  std::memcpy(file.data() + 14, dib.data(), size_t(maskOffset));
  // Header offset 8 is the height. It is replaced by the real height so the reader does not take
  // mask rows as colour rows.
  PutLe32(file, 14 + 8, uint32_t(height));
  PutLe32(file, 14 + 20, 0);  // image size: let the reader work it out
  TBitmap colour;
  colour.LoadFromMemory(file);
  // A reader result of a different size means the header was inconsistent.
  if (colour.Width() != width || colour.Height() != height) InvalidGraphic();

  TAlphaImage out(width, height);
  // Reading from the bit-map reader's scan lines gives top-down rows with the palette already
  // applied.
  for (int y = 0; y < height; ++y) std::copy_n(colour.ScanLine(y), width, out.Color.Row(y));
  bool haveAlpha = false;
  // 32-bit rows carry alpha in their fourth byte. If every alpha byte is zero, the image is
  // treated as having no alpha and the AND mask decides instead.
  if (bits == 32) {
    for (int y = 0; y < height && !haveAlpha; ++y)
      for (int x = 0; x < width; ++x)
        if (dib[size_t(colourOffset + colourStride * uint64_t(height - 1 - y)) + size_t(x) * 4 + 3] != 0) {
          haveAlpha = true;
          break;
        }
  }
  // The mask is used only if all its rows fit in the data. Otherwise pixels without alpha stay
  // fully opaque.
  const bool haveMask = maskOffset + maskStride * uint64_t(height) <= dib.size();
  for (int y = 0; y < height; ++y) {
    const size_t row = size_t(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint8_t a = 255;
      if (haveAlpha) {
        a = dib[size_t(colourOffset + colourStride * row) + size_t(x) * 4 + 3];
      } else if (haveMask) {
        const uint8_t byte = dib[size_t(maskOffset + maskStride * row) + size_t(x / 8)];
        // Bits run from most significant first. For example, x = 9 reads byte 1 under mask 0x80 >>
        // 1 = 0x40.
        if (byte & (0x80 >> (x % 8))) a = 0;
      }
      out.AlphaAt(x, y) = a;
    }
  }
  return out;
}

// The largest image of an ICO or CUR file (more colours first among equals).
TAlphaImage DecodeIconFile(std::span<const uint8_t> data, TPoint& hotSpot) {
  if (!IsIconData(data)) InvalidGraphic();
  const bool cursor = data[2] == 2;
  const int count = Le16(data, 4);
  if (count == 0) InvalidGraphic();
  int best = -1;
  uint64_t bestArea = 0;
  unsigned bestBits = 0;
  for (int i = 0; i < count; ++i) {
    // Each directory entry is 16 bytes and follows the 6-byte file header.
    const size_t e = 6 + size_t(i) * 16;
    if (e + 16 > data.size()) InvalidGraphic();
    // A width or height byte of 0 stands for 256.
    const uint64_t w = data[e] ? data[e] : 256, h = data[e + 1] ? data[e + 1] : 256;
    // In cursor entries this field holds the hot spot, so cursors are ranked by area alone. On a
    // full tie the earliest entry wins.
    const unsigned bits = cursor ? 0 : Le16(data, e + 6);
    if (best < 0 || w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
      best = i;
      bestArea = w * h;
      bestBits = bits;
    }
  }
  const size_t e = 6 + size_t(best) * 16;
  const uint32_t size = Le32(data, e + 8), offset = Le32(data, e + 12);
  // The sum is taken in 64 bits, so a large offset plus size cannot wrap past the check.
  if (uint64_t(offset) + size > data.size()) InvalidGraphic();
  // In CUR entries the words at 4 and 6 are the hot spot's x and y. Icons get no hot spot.
  hotSpot = cursor ? TPoint{Le16(data, e + 4), Le16(data, e + 6)} : TPoint{};
  const std::span<const uint8_t> image = data.subspan(offset, size);
  // An entry can hold either an embedded PNG or a headerless DIB.
  return IsPngData(image) ? DecodePngAlpha(image) : DecodeIconDib(image);
}

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last '/' belongs to a directory name, so "dir.v2/file" gives "". Only '/'
  // counts as a separator.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  // The extension keeps its dot, for example ".png".
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The format is chosen from the leading bytes alone. The file name plays no part.
std::unique_ptr<TGraphic> GraphicForContent(std::span<const uint8_t> data) {
  if (IsPngData(data)) return std::make_unique<TPngImage>();
  if (IsBmpData(data)) return std::make_unique<TBitmapGraphic>();
  if (IsIconData(data)) return std::make_unique<TIcon>();
  throw EInvalidGraphic("Unknown picture format");
}

}  // namespace

// [SECTION] TGraphic

void TGraphic::SetTransparent(bool Value) {
  // Listeners are notified only on a real change.
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end. A negative remainder is clamped to 0, so an empty
  // span is loaded.
  const int64_t n = std::max<int64_t>(Stream->Size() - Stream->Position(), 0);
  std::vector<uint8_t> data(static_cast<size_t>(n));
  if (n > 0) Stream->ReadBuffer(data.data(), n);
  LoadFromMemory(data);
}

void TGraphic::SaveToStream(TStream* Stream) const {
  const std::vector<uint8_t> data = SaveToMemory();
  if (!data.empty()) Stream->WriteBuffer(data.data(), int64_t(data.size()));
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  // The span points into the stream's buffer, which stays alive until LoadFromMemory returns.
  LoadFromMemory(std::span<const uint8_t>(stream.Memory(), size_t(stream.Size())));
}

void TGraphic::SaveToFile(const std::string& FileName) const {
  TMemoryStream stream;
  SaveToStream(&stream);
  stream.SaveToFile(FileName);
}

void TGraphic::LoadFromResourceName(const std::string& Name) { LoadFromMemory(ResourceData(Name)); }

// [SECTION] TBitmapGraphic

TBitmapGraphic::TBitmapGraphic() : FBitmap(std::make_unique<TBitmap>()) {
  // Edits made directly on the bitmap reach this graphic's Changed, and through it the owning
  // picture.
  FBitmap->OnChange = [this](TObject*) { Changed(); };
}

// The callback captures this, so it is cleared before the bitmap outlives the graphic's destructor
// body.
TBitmapGraphic::~TBitmapGraphic() { FBitmap->OnChange = nullptr; }

void TBitmapGraphic::Assign(const TPersistent* Source) {
  if (Source == this) return;
  // Bitmap sources are tested before generic graphics, so they are copied exactly instead of being
  // flattened.
  if (auto* g = dynamic_cast<const TBitmapGraphic*>(Source)) {
    FBitmap->Assign(g->FBitmap.get());
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    FBitmap->Assign(b);
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(Source)) {
    // Another kind of picture: drawn on white.
    const TAlphaImage img = g->ToAlphaImage();
    FBitmap->SetSize(img.Width(), img.Height());
    // Alpha is lost: partly transparent pixels are blended onto white (0x00FFFFFF).
    const TSurface flat = img.Flatten(0x00FFFFFF);
    for (int y = 0; y < img.Height(); ++y) std::copy_n(flat.Row(y), img.Width(), FBitmap->ScanLine(y));
    // The raw row copies are followed by a single explicit Changed.
    FBitmap->Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmapGraphic::Draw(TCanvas& Canvas, const TRect& Rect) const { Canvas.StretchDraw(Rect, *FBitmap); }

TAlphaImage TBitmapGraphic::ToAlphaImage() const {
  TAlphaImage img;
  // A transparent bitmap's key colour becomes zero alpha. clNone keys nothing.
  img.CopyFromKeyed(*FBitmap, FBitmap->Surface().BoundsRect(),
                    FBitmap->Transparent() ? FBitmap->TransparentColor() : clNone);
  return img;
}

std::unique_ptr<TGraphic> TBitmapGraphic::Clone() const {
  auto copy = std::make_unique<TBitmapGraphic>();
  copy->FBitmap->Assign(FBitmap.get());
  return copy;
}

void TBitmapGraphic::LoadFromMemory(std::span<const uint8_t> Data) { FBitmap->LoadFromMemory(Data); }

std::vector<uint8_t> TBitmapGraphic::SaveToMemory() const { return FBitmap->SaveToMemory(false); }

// [SECTION] TPngImage

void TPngImage::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (auto* g = dynamic_cast<const TGraphic*>(Source)) {
    // Any graphic is taken through its alpha image. FTransparent then follows whether that image
    // has any transparency.
    FImage = g->ToAlphaImage();
    FTransparent = FImage.HasTransparency();
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    FImage.CopyFromKeyed(*b, b->Surface().BoundsRect(), b->Transparent() ? b->TransparentColor() : clNone);
    FTransparent = FImage.HasTransparency();
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::SetSize(int AWidth, int AHeight) {
  // Negative sizes are clamped to 0. The top-left overlap of the old and new sizes is kept, so 4x4
  // resized to 2x6 keeps a 2x4 block.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  TAlphaImage resized(AWidth, AHeight);
  for (int y = 0; y < std::min(AHeight, Height()); ++y)
    for (int x = 0; x < std::min(AWidth, Width()); ++x) {
      resized.Color.Row(y)[x] = FImage.Color.Row(y)[x];
      resized.AlphaAt(x, y) = FImage.AlphaAt(x, y);
    }
  FImage = std::move(resized);
  Changed();
}

void TPngImage::Draw(TCanvas& Canvas, const TRect& Rect) const {
  if (FImage.Empty()) return;
  // Alpha is passed only when FTransparent is set. Otherwise the colour is drawn as opaque.
  AlphaDraw(Canvas, Rect, FImage.Color, FTransparent ? FImage.Alpha.data() : nullptr, FImage.Color.BoundsRect());
}

std::unique_ptr<TGraphic> TPngImage::Clone() const {
  auto copy = std::make_unique<TPngImage>();
  // The copy gets no OnChange and fires no Changed.
  copy->FImage = FImage;
  copy->FTransparent = FTransparent;
  return copy;
}

void TPngImage::LoadFromMemory(std::span<const uint8_t> Data) {
  // Only PNG data is accepted here. TIcon also accepts ICO, CUR and BMP.
  if (!IsPngData(Data)) InvalidGraphic();
  FImage = DecodePngAlpha(Data);
  FTransparent = FImage.HasTransparency();
  Changed();
}

std::vector<uint8_t> TPngImage::SaveToMemory() const { return EncodePngAlpha(FImage); }

void TPngImage::SetImage(TAlphaImage Value) {
  FImage = std::move(Value);
  FTransparent = FImage.HasTransparency();
  Changed();
}

// [SECTION] TIcon

TIcon::TIcon() { FTransparent = true; }

void TIcon::Assign(const TPersistent* Source) {
  if (Source == this) return;
  // Only an icon source keeps its hot spot. Other graphics reset it.
  if (auto* icon = dynamic_cast<const TIcon*>(Source)) {
    FImage = icon->FImage;
    FHotSpot = icon->FHotSpot;
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(Source)) {
    FImage = g->ToAlphaImage();
    FHotSpot = {};
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    // clDefault tells LoadFromBitmap to use the bitmap's own transparent colour.
    LoadFromBitmap(*b, b->Transparent() ? b->TransparentColor() : clDefault);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  TAlphaImage resized(AWidth, AHeight);
  for (int y = 0; y < std::min(AHeight, Height()); ++y)
    for (int x = 0; x < std::min(AWidth, Width()); ++x) {
      resized.Color.Row(y)[x] = FImage.Color.Row(y)[x];
      resized.AlphaAt(x, y) = FImage.AlphaAt(x, y);
    }
  FImage = std::move(resized);
  Changed();
}

void TIcon::Draw(TCanvas& Canvas, const TRect& Rect) const {
  if (FImage.Empty()) return;
  // Icons always draw through their alpha, whatever FTransparent holds.
  AlphaDraw(Canvas, Rect, FImage.Color, FImage.Alpha.data(), FImage.Color.BoundsRect());
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>();
  copy->FImage = FImage;
  copy->FHotSpot = FHotSpot;
  return copy;
}

void TIcon::LoadFromMemory(std::span<const uint8_t> Data) {
  TPoint hot{};
  TAlphaImage image;
  if (IsPngData(Data)) {
    image = DecodePngAlpha(Data);
  } else if (IsIconData(Data)) {
    image = DecodeIconFile(Data, hot);
  } else if (IsBmpData(Data)) {
    TBitmap b;
    b.LoadFromMemory(Data);
    // The key is the bitmap's TransparentColor even when its Transparent flag is off.
    image.CopyFromKeyed(b, b.Surface().BoundsRect(), b.TransparentColor());
  } else {
    InvalidGraphic();
  }
  // The image is replaced only after decoding succeeded, so a throw leaves the previous picture
  // and hot spot in place.
  FImage = std::move(image);
  FHotSpot = hot;
  Changed();
}

// Icons are saved as PNG data, not in ICO layout.
std::vector<uint8_t> TIcon::SaveToMemory() const { return EncodePngAlpha(FImage); }

void TIcon::LoadFromBitmap(const TBitmap& Bitmap, TColor TransparentColor) {
  if (TransparentColor == clDefault) TransparentColor = Bitmap.TransparentColor();
  TAlphaImage image;
  image.CopyFromKeyed(Bitmap, Bitmap.Surface().BoundsRect(), TransparentColor);
  FImage = std::move(image);
  FHotSpot = {};
  Changed();
}

void TIcon::SetImage(TAlphaImage Value) {
  FImage = std::move(Value);
  Changed();
}

TSurface TIcon::Flatten(TColor Background) const { return FImage.Flatten(PixelOf(Background)); }

// [SECTION] TPicture

TPicture::TPicture() = default;

TPicture::~TPicture() {
  // The graphic's callback captures this and is cleared before the graphic is destroyed with the
  // picture.
  if (FGraphic) FGraphic->OnChange = nullptr;
}

void TPicture::Assign(const TPersistent* Source) {
  if (Source == this) return;
  // A null source clears the picture.
  if (Source == nullptr) {
    SetGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<const TPicture*>(Source)) {
    // The source picture's graphic is cloned, so the two pictures never share a graphic.
    SetGraphic(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(Source)) {
    SetGraphic(g);
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    SetBitmap(b);
    return;
  }
  TPersistent::Assign(Source);
}

void TPicture::Take(std::unique_ptr<TGraphic> Value) {
  // The old graphic is unhooked before it is destroyed and the new one is hooked, so its changes
  // bubble up as picture changes. One Changed fires even when Value is null.
  if (FGraphic) FGraphic->OnChange = nullptr;
  FGraphic = std::move(Value);
  if (FGraphic) FGraphic->OnChange = [this](TObject* Sender) { Changed(Sender); };
  Changed(this);
}

void TPicture::SetGraphic(const TGraphic* Value) {
  // Assigning the picture's own graphic does nothing. Null always clears.
  if (Value == FGraphic.get() && Value != nullptr) return;
  Take(Value ? Value->Clone() : nullptr);
}

TBitmap& TPicture::Bitmap() {
  // Any graphic that is not a bitmap, such as a PNG or icon, is discarded and replaced by an empty
  // bitmap.
  if (!dynamic_cast<TBitmapGraphic*>(FGraphic.get())) Take(std::make_unique<TBitmapGraphic>());
  return static_cast<TBitmapGraphic*>(FGraphic.get())->Bitmap();
}

void TPicture::SetBitmap(const TBitmap* Value) {
  auto graphic = std::make_unique<TBitmapGraphic>();
  if (Value) graphic->Bitmap().Assign(Value);
  Take(std::move(graphic));
}

TIcon& TPicture::Icon() {
  // Likewise, any graphic that is not an icon is replaced by an empty icon.
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Take(std::make_unique<TIcon>());
  return *static_cast<TIcon*>(FGraphic.get());
}

void TPicture::SetIcon(const TIcon* Value) { SetGraphic(Value); }

void TPicture::LoadFromFile(const std::string& FileName) {
  // The type is chosen by extension, not content. ".PNG" matches because the extension is
  // lowercased.
  const std::string ext = LowerExtension(FileName);
  std::unique_ptr<TGraphic> graphic;
  if (ext == ".bmp")
    graphic = std::make_unique<TBitmapGraphic>();
  else if (ext == ".png")
    graphic = std::make_unique<TPngImage>();
  else if (ext == ".ico" || ext == ".cur")
    graphic = std::make_unique<TIcon>();
  else
    throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  graphic->LoadFromFile(FileName);
  // The graphic is taken only after loading succeeded, so a failed load keeps the current picture.
  Take(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& FileName) const {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromMemory(std::span<const uint8_t> Data) {
  // Unlike LoadFromFile, the type here comes from the data's leading bytes.
  std::unique_ptr<TGraphic> graphic = GraphicForContent(Data);
  graphic->LoadFromMemory(Data);
  Take(std::move(graphic));
}

void TPicture::LoadFromStream(TStream* Stream) {
  // Same clamped read-to-end as TGraphic::LoadFromStream, but the format is detected from the
  // content.
  const int64_t n = std::max<int64_t>(Stream->Size() - Stream->Position(), 0);
  std::vector<uint8_t> data(static_cast<size_t>(n));
  if (n > 0) Stream->ReadBuffer(data.data(), n);
  LoadFromMemory(data);
}

void TPicture::LoadFromResourceName(const std::string& Name) { LoadFromMemory(ResourceData(Name)); }

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// [SECTION] TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle += csReplicatable;
  // Picture changes route through PictureChanged, which recomputes opacity and repaints.
  FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  // The control starts at 105x105 and keeps its current position.
  SetBounds(FLeft, FTop, 105, 105);
}

TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  // Each setter reuses PictureChanged, because the destination rectangle and opacity depend on
  // these flags.
  PictureChanged(this);
}

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  PictureChanged(this);
}

TCanvas* TImage::Canvas() {
  // An empty picture first gets a bitmap the size of the control to draw on.
  if (!FPicture->Graphic()) {
    TBitmap& bitmap = FPicture->Bitmap();
    bitmap.SetSize(Width(), Height());
  }
  auto* graphic = dynamic_cast<TBitmapGraphic*>(FPicture->Graphic());
  // PNG and icon pictures cannot be drawn on through this canvas.
  if (!graphic) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  // Whatever the caller draws shows at the next paint.
  Invalidate();
  return &graphic->Bitmap().Canvas();
}

TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone only shrinks pictures larger than the client area. Stretch also enlarges
  // them.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // The longer side fills the client area, the other keeps the ratio.
      if (w > h) {
        const int pw = w, ph = h;
        w = cw;
        // For example, a 200x100 picture in a 100x100 client gives w = 100 and h = 100 * 100 / 200
        // = 50. The 64-bit product avoids int overflow.
        h = int(int64_t(cw) * ph / pw);
        if (h > ch) {
          h = ch;
          w = int(int64_t(ch) * pw / ph);
        }
      } else {
        const int pw = w, ph = h;
        h = ch;
        w = int(int64_t(ch) * pw / ph);
        if (w > cw) {
          w = cw;
          h = int(int64_t(cw) * ph / pw);
        }
      }
    } else {
      // Stretch without Proportional fills the client area and ignores the aspect ratio.
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  // Centring uses integer halves. The 100x50 example above is offset by (0, 25).
  if (FCenter) r = OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (FPicture->Width() > 0 && FPicture->Height() > 0) {
    // Only axes the alignment leaves free follow the picture size. An empty picture keeps the
    // proposed size, and the method always returns true.
    if (FAlign == alNone || FAlign == alLeft || FAlign == alRight) NewWidth = FPicture->Width();
    if (FAlign == alNone || FAlign == alTop || FAlign == alBottom) NewHeight = FPicture->Height();
  }
  return true;
}

void TImage::PictureChanged(TObject*) {
  // AutoSize resizes the control only for a non-empty picture.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
  if (TGraphic* g = FPicture->Graphic()) {
    // Bit maps follow the control's Transparent; PNG pictures and icons
    // keep their own transparency.
    if (auto* b = dynamic_cast<TBitmapGraphic*>(g)) {
      if (b->Transparent() != FTransparent) {
        FDrawing = true;  // the bit map's change comes back here
        // Setting the flag re-enters PictureChanged through the bitmap's OnChange.
        b->SetTransparent(FTransparent);
        FDrawing = false;
      }
    }
    const TRect d = DestRect();
    // Opaque when the picture covers the whole control without holes.
    if (!g->Transparent() && d.Left <= 0 && d.Top <= 0 && d.Right >= Width() && d.Bottom >= Height())
      FControlStyle += csOpaque;
    else
      FControlStyle -= csOpaque;
  } else {
    FControlStyle -= csOpaque;
  }
  // The re-entry from the transparency sync above, and any changes fired during Paint, do not
  // queue another paint.
  if (!FDrawing) Invalidate();
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  TCanvas* canvas = TGraphicControl::Canvas();
  FDrawing = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FDrawing};
  g->Draw(*canvas, DestRect());
}

const TPropertyTable& TImage::ClassProperties() {
  // The table is built once on first use, extending TControl's published properties.
  static const TPropertyTable table =
      TPropertyTable(TControl::ClassProperties())
          .Bool("Center", &TImage::Center, &TImage::SetCenter)
          .Bool("IncrementalDisplay", &TImage::IncrementalDisplay, &TImage::SetIncrementalDisplay)
          .Bool("Proportional", &TImage::Proportional, &TImage::SetProportional)
          .Bool("Stretch", &TImage::Stretch, &TImage::SetStretch)
          .Bool("Transparent", &TImage::Transparent, &TImage::SetTransparent);
  return table;
}

const TPropertyTable& TImage::PublishedProperties() const { return ClassProperties(); }
