// BMP and PNG reading and writing for TBitmap.
#include "host/gfx/imageio.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <new>

#include "host/core/sysutils.h"

static_assert(std::endian::native == std::endian::little,
              "surface rows are handed to libpng as B, G, R, 0 bytes");

namespace {

[[noreturn]] void InvalidImage() { throw EInvalidGraphic(SInvalidBitmap); }

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// Refuses dimensions no real picture has before anything is allocated.
void CheckDimensions(uint64_t width, uint64_t height) {
  if (width > uint64_t(MaxImageSide) || height > uint64_t(MaxImageSide)) InvalidImage();
  if (width * height * 4 > MaxImageBytes) InvalidImage();
}

// ---- BMP

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// One colour channel of a BI_BITFIELDS pixel: where it sits and how wide it
// is; narrower channels are widened by repeating their bits (31 -> 255).
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;

  static TChannel FromMask(uint32_t mask) {
    TChannel c;
    c.Mask = mask;
    if (mask == 0) return c;
    c.Shift = std::countr_zero(mask);
    const uint32_t m = mask >> c.Shift;
    if ((m & (m + 1)) != 0) InvalidImage();  // not one contiguous run of bits
    c.Bits = std::popcount(m);
    return c;
  }
  uint32_t Extract(uint32_t pixel) const {
    if (Bits == 0) return 0;
    const uint32_t v = (pixel & Mask) >> Shift;
    if (Bits >= 8) return v >> (Bits - 8);
    uint32_t out = 0;
    for (int pos = 8 - Bits; pos > -Bits; pos -= Bits) out |= pos >= 0 ? v << pos : v >> -pos;
    return out & 0xFF;
  }
};

struct TBmpInfo {
  int64_t Width = 0;
  int64_t Height = 0;
  bool TopDown = false;
  int Bpp = 0;
  uint32_t Compression = BI_RGB;
  uint32_t Palette[256] = {};  // missing entries stay black
  TChannel Red, Green, Blue;
};

// Bytes of one uncompressed row, padded to 32 bits.
uint64_t BmpStride(const TBmpInfo& info) { return (uint64_t(info.Width) * uint64_t(info.Bpp) + 31) / 32 * 4; }

// Whether the uncompressed rows of a picture of at least one pixel are all
// there; the last row may lack its padding.
bool BmpRowsPresent(const TBmpInfo& info, size_t available) {
  const uint64_t rowBytes = (uint64_t(info.Width) * uint64_t(info.Bpp) + 7) / 8;
  return BmpStride(info) * uint64_t(info.Height - 1) + rowBytes <= available;
}

// The rows must be present (BmpRowsPresent).
void DecodeBmpRows(const TBmpInfo& info, const uint8_t* data, TSurface& out) {
  const int w = int(info.Width), h = int(info.Height), bpp = info.Bpp;
  const uint64_t stride = BmpStride(info);
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = data + size_t(stride) * size_t(r);
    uint32_t* dst = out.Row(info.TopDown ? r : h - 1 - r);
    switch (bpp) {
      case 1:
      case 2:
      case 4:
      case 8: {
        const unsigned mask = (1u << bpp) - 1;
        for (int x = 0; x < w; ++x) {
          const unsigned bit = unsigned(x) * unsigned(bpp);
          const unsigned index = (src[bit >> 3] >> (8 - bpp - (bit & 7))) & mask;
          dst[x] = info.Palette[index];
        }
        break;
      }
      case 16:
        for (int x = 0; x < w; ++x) {
          const uint32_t p = Le16(src + 2 * x);
          dst[x] = Rgb(info.Red.Extract(p), info.Green.Extract(p), info.Blue.Extract(p));
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) dst[x] = Rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      case 32:
        if (info.Compression == BI_RGB) {
          for (int x = 0; x < w; ++x) dst[x] = Rgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
        } else {
          for (int x = 0; x < w; ++x) {
            const uint32_t p = Le32(src + 4 * x);
            dst[x] = Rgb(info.Red.Extract(p), info.Green.Extract(p), info.Blue.Extract(p));
          }
        }
        break;
      default: InvalidImage();
    }
  }
}

// RLE8 / RLE4: runs of one index (two alternating ones for RLE4), escapes
// for end of line, end of picture, a jump, and literal runs padded to a
// 16-bit boundary. Pixels outside the picture are dropped; running out of
// data before the last row is reached makes the file invalid.
void DecodeBmpRle(const TBmpInfo& info, const uint8_t* data, size_t available, TSurface& out) {
  const int64_t w = info.Width, h = info.Height;
  const bool rle4 = info.Compression == BI_RLE4;
  out.Fill(0);
  int64_t x = 0, row = 0;
  size_t pos = 0;
  auto put = [&](unsigned index) {
    if (x >= 0 && x < w && row < h) out.Row(int(info.TopDown ? row : h - 1 - row))[x] = info.Palette[index];
    ++x;
  };
  while (row < h) {
    if (available - pos < 2) InvalidImage();
    const unsigned count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      const int64_t n = std::min<int64_t>(count, std::max<int64_t>(w - x, 0));
      for (int64_t i = 0; i < n; ++i) put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      x += count - n;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // jump right and up
      if (available - pos < 2) InvalidImage();
      x += data[pos];
      row += data[pos + 1];
      pos += 2;
    } else {  // literal run of value indexes
      const size_t bytes = rle4 ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t(1);
      if (available - pos < padded) InvalidImage();
      for (unsigned i = 0; i < value; ++i) {
        if (x >= w) {
          x += value - i;
          break;
        }
        put(rle4 ? ((i & 1) ? data[pos + i / 2] & 0x0F : data[pos + i / 2] >> 4) : data[pos + i]);
      }
      pos += padded;
    }
  }
}

}  // namespace

TImageFormat SniffImageFormat(std::span<const uint8_t> data) {
  static constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() >= 8 && std::memcmp(data.data(), pngSignature, 8) == 0) return TImageFormat::Png;
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return TImageFormat::Bmp;
  return TImageFormat::Unknown;
}

TDecodedImage DecodeImage(std::span<const uint8_t> data) {
  switch (SniffImageFormat(data)) {
    case TImageFormat::Bmp: return DecodeBmp(data);
    case TImageFormat::Png: return DecodePng(data);
    case TImageFormat::Unknown: break;
  }
  InvalidImage();
}

TDecodedImage DecodeBmp(std::span<const uint8_t> bytes) {
  const uint8_t* d = bytes.data();
  const size_t size = bytes.size();
  constexpr size_t fileHeader = 14;
  if (size < fileHeader + 4 || d[0] != 'B' || d[1] != 'M') InvalidImage();
  const uint32_t offBits = Le32(d + 10);
  const uint32_t headerSize = Le32(d + 14);
  if (headerSize > size - fileHeader) InvalidImage();
  const uint8_t* h = d + fileHeader;
  size_t tablesStart = fileHeader + headerSize;

  TBmpInfo info;
  int planes = 0;
  uint32_t colorsUsed = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {  // OS/2 core header: 16-bit sizes, RGB triples
    info.Width = Le16(h + 4);
    info.Height = Le16(h + 6);
    planes = Le16(h + 8);
    info.Bpp = Le16(h + 10);
    entrySize = 3;
    if (info.Bpp != 1 && info.Bpp != 4 && info.Bpp != 8 && info.Bpp != 24) InvalidImage();
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
             headerSize == 108 || headerSize == 124) {
    info.Width = int32_t(Le32(h + 4));
    info.Height = int32_t(Le32(h + 8));
    planes = Le16(h + 12);
    info.Bpp = Le16(h + 14);
    info.Compression = Le32(h + 16);
    colorsUsed = Le32(h + 32);
    // The 64-byte OS/2 header numbers its Huffman and RLE24 codes 3 and 4.
    if (headerSize == 64 && info.Compression > BI_RLE4) InvalidImage();
  } else {
    InvalidImage();
  }
  if (planes != 1) InvalidImage();

  switch (info.Compression) {
    case BI_RGB: {
      const int b = info.Bpp;
      if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) InvalidImage();
      break;
    }
    case BI_RLE8:
      if (info.Bpp != 8) InvalidImage();
      break;
    case BI_RLE4:
      if (info.Bpp != 4) InvalidImage();
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: {
      if (info.Bpp != 16 && info.Bpp != 32) InvalidImage();
      const uint8_t* masks = nullptr;
      if (headerSize >= 52) {
        masks = h + 40;
      } else {  // the masks follow a 40-byte header
        const size_t count = info.Compression == BI_ALPHABITFIELDS ? 4 : 3;
        if (size - tablesStart < count * 4) InvalidImage();
        masks = d + tablesStart;
        tablesStart += count * 4;
      }
      const uint32_t r = Le32(masks), g = Le32(masks + 4), b = Le32(masks + 8);
      if (info.Bpp == 16 && ((r | g | b) & 0xFFFF0000u) != 0) InvalidImage();
      info.Red = TChannel::FromMask(r);
      info.Green = TChannel::FromMask(g);
      info.Blue = TChannel::FromMask(b);
      break;
    }
    default: InvalidImage();
  }
  if (info.Bpp == 16 && info.Compression == BI_RGB) {
    info.Red = TChannel::FromMask(0x7C00);
    info.Green = TChannel::FromMask(0x03E0);
    info.Blue = TChannel::FromMask(0x001F);
  }

  if (info.Width < 0) InvalidImage();
  if (info.Height < 0) {
    info.TopDown = true;
    info.Height = -info.Height;
  }
  CheckDimensions(uint64_t(info.Width), uint64_t(info.Height));

  // The palette: ClrUsed entries (all 2^bpp when zero), never more than the
  // depth can index, and never past the pixel data when its offset is given.
  size_t entries = 0;
  if (info.Bpp <= 8) {
    const size_t maxEntries = size_t(1) << info.Bpp;
    entries = colorsUsed != 0 && colorsUsed < maxEntries ? colorsUsed : maxEntries;
    if (offBits != 0 && offBits >= tablesStart) entries = std::min(entries, (offBits - tablesStart) / entrySize);
    if ((size - tablesStart) / entrySize < entries) InvalidImage();
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = d + tablesStart + i * entrySize;
      info.Palette[i] = Rgb(e[2], e[1], e[0]);
    }
  }
  const size_t dataStart = offBits != 0 ? size_t(offBits) : tablesStart + entries * entrySize;
  if (dataStart < fileHeader + headerSize || dataStart > size) InvalidImage();

  TDecodedImage result;
  result.Monochrome = info.Bpp == 1 && entries == 2 &&
                      ((info.Palette[0] == 0 && info.Palette[1] == 0xFFFFFF) ||
                       (info.Palette[0] == 0xFFFFFF && info.Palette[1] == 0));
  if (info.Width == 0 || info.Height == 0) return result;
  const bool rle = info.Compression == BI_RLE8 || info.Compression == BI_RLE4;
  // Checked before the picture is allocated: a short file that claims a
  // huge picture is refused at once.
  if (!rle && !BmpRowsPresent(info, size - dataStart)) InvalidImage();
  try {
    result.Surface.SetSize(int(info.Width), int(info.Height), 0);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources("Out of system resources");
  }
  if (rle)
    DecodeBmpRle(info, d + dataStart, size - dataStart, result.Surface);
  else
    DecodeBmpRows(info, d + dataStart, result.Surface);
  return result;
}

std::vector<uint8_t> EncodeBmp(const TSurface& surface, bool monochrome) {
  const int w = surface.Width(), h = surface.Height();
  const int bpp = monochrome ? 1 : 24;
  const size_t stride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
  const size_t paletteBytes = monochrome ? 8 : 0;
  const size_t offBits = 14 + 40 + paletteBytes;
  std::vector<uint8_t> out(offBits + stride * size_t(h), 0);
  uint8_t* p = out.data();
  p[0] = 'B';
  p[1] = 'M';
  PutLe32(p + 2, uint32_t(out.size()));
  PutLe32(p + 10, uint32_t(offBits));
  PutLe32(p + 14, 40);
  PutLe32(p + 18, uint32_t(w));
  PutLe32(p + 22, uint32_t(h));
  PutLe16(p + 26, 1);
  PutLe16(p + 28, uint32_t(bpp));
  PutLe32(p + 30, BI_RGB);
  PutLe32(p + 34, uint32_t(stride * size_t(h)));
  if (monochrome) {  // entry 0 black, entry 1 white
    PutLe32(p + 54, 0);
    PutLe32(p + 58, 0x00FFFFFF);
  }
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = surface.Row(y);
    uint8_t* dst = p + offBits + stride * size_t(h - 1 - y);
    if (monochrome) {
      for (int x = 0; x < w; ++x)
        if ((src[x] & 0x00FFFFFF) == 0x00FFFFFF) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
    } else {
      for (int x = 0; x < w; ++x) {
        dst[3 * x] = uint8_t(src[x]);
        dst[3 * x + 1] = uint8_t(src[x] >> 8);
        dst[3 * x + 2] = uint8_t(src[x] >> 16);
      }
    }
  }
  return out;
}

// ---- PNG
//
// libpng reports errors by longjmp to the last setjmp. The functions that
// call setjmp hold only plain values and pointers, and every C++ object they
// work on (the surface, the output vector) lives in a caller's frame, so a
// jump never skips a destructor.

namespace {

struct TPngSource {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

// Errors jump straight back to the setjmp without libpng's printing.
[[noreturn]] void PngSilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngSilentWarning(png_structp, png_const_charp) {}

void PngReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* src = static_cast<TPngSource*>(png_get_io_ptr(png));
  if (length > src->Size - src->Pos) png_error(png, "truncated");
  std::memcpy(out, src->Data + src->Pos, length);
  src->Pos += length;
}

struct TPngHeader {
  png_uint_32 Width;
  png_uint_32 Height;
  bool Monochrome;
};

// Reads the header and sets up the expansion to B, G, R, 0 bytes per pixel.
bool PngReadHeader(png_structp png, png_infop info, TPngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, MaxImageSide, MaxImageSide);
  // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is skipped unread: the
  // picture needs nothing else. Read, an ancillary chunk that claims a
  // length beyond libpng's limit only draws a warning, and libpng then
  // allocates and clears that length (gigabytes for a few bytes of file)
  // before finding the data missing.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  header->Width = png_get_image_width(png, info);
  header->Height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  header->Monochrome = colorType == PNG_COLOR_TYPE_GRAY && bitDepth == 1 && !png_get_valid(png, info, PNG_INFO_tRNS);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == size_t(header->Width) * 4;
}

bool PngReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

struct TPngReadGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngReadGuard() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

void PngWriteToVector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    out->insert(out->end(), data, data + length);
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, "out of memory");
}
void PngFlush(png_structp) {}

bool PngWrite(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, bool monochrome,
              png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, monochrome ? 1 : 8, monochrome ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (!monochrome) {
    // Rows are the surface's own: B, G, R, 0 in memory.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

struct TPngWriteGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngWriteGuard() { png_destroy_write_struct(&Png, Info ? &Info : nullptr); }
};

}  // namespace

TDecodedImage DecodePng(std::span<const uint8_t> data) {
  TPngReadGuard guard;
  guard.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilentError, PngSilentWarning);
  if (!guard.Png) throw EOutOfResources("Out of system resources");
  guard.Info = png_create_info_struct(guard.Png);
  if (!guard.Info) throw EOutOfResources("Out of system resources");
  TPngSource source{data.data(), data.size(), 0};
  png_set_read_fn(guard.Png, &source, PngReadFromMemory);

  TPngHeader header{};
  if (!PngReadHeader(guard.Png, guard.Info, &header)) InvalidImage();
  CheckDimensions(header.Width, header.Height);
  TDecodedImage result;
  result.Monochrome = header.Monochrome;
  std::vector<png_bytep> rows;
  try {
    result.Surface.SetSize(int(header.Width), int(header.Height), 0);
    rows.resize(header.Height);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources("Out of system resources");
  }
  for (png_uint_32 y = 0; y < header.Height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(result.Surface.Row(int(y)));
  if (!PngReadRows(guard.Png, guard.Info, rows.data())) InvalidImage();
  return result;
}

std::vector<uint8_t> EncodePng(const TSurface& surface, bool monochrome) {
  if (surface.IsEmpty()) throw EInvalidGraphic("Cannot save an empty image as PNG");
  const int w = surface.Width(), h = surface.Height();
  // Monochrome rows are packed to one bit per pixel first (white = 1).
  std::vector<uint8_t> packed;
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  const size_t packedStride = (size_t(w) + 7) / 8;
  if (monochrome) {
    packed.assign(packedStride * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = surface.Row(y);
      uint8_t* dst = packed.data() + packedStride * size_t(y);
      for (int x = 0; x < w; ++x)
        if ((src[x] & 0x00FFFFFF) == 0x00FFFFFF) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
      rows[size_t(y)] = dst;
    }
  } else {
    for (int y = 0; y < h; ++y)
      rows[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(surface.Row(y)));
  }

  std::vector<uint8_t> out;
  TPngWriteGuard guard;
  guard.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilentError, PngSilentWarning);
  if (!guard.Png) throw EOutOfResources("Out of system resources");
  guard.Info = png_create_info_struct(guard.Png);
  if (!guard.Info) throw EOutOfResources("Out of system resources");
  png_set_write_fn(guard.Png, &out, PngWriteToVector, PngFlush);
  if (!PngWrite(guard.Png, guard.Info, png_uint_32(w), png_uint_32(h), monochrome, rows.data()))
    throw EInvalidGraphic("Cannot write the PNG image");
  return out;
}
