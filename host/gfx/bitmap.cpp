// TBitmap: a 32-bit pixel surface with a lazily created canvas, transparency
// settings, a monochrome flag and BMP / PNG persistence (imageio.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "host/core/sysutils.h"
#include "host/gfx/graphics.h"
#include "host/gfx/imageio.h"

namespace {

// Pixel value used to fill new or grown areas; it is also the only value that SetMonochrome and
// CreateMask treat as white.
constexpr uint32_t WhitePixel = 0x00FFFFFF;

// The system's text for the errno value, appended to the file error messages below.
std::string ErrnoText(int error) { return std::strerror(error); }

[[noreturn]] void RaiseOpenError(const std::string& path, int error) {
  throw EFOpenError("Cannot open file \"" + path + "\". " + ErrnoText(error));
}

[[noreturn]] void RaiseCreateError(const std::string& path, int error) {
  throw EFCreateError("Cannot create file \"" + path + "\". " + ErrnoText(error));
}

// Reads the whole file into memory. A failure to open or stat the file, a directory, or a read
// error each raise EFOpenError with the errno text, and FdCloser closes the descriptor on every
// exit, including those throws.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseOpenError(path, errno);
  struct FdCloser {
    int Fd;
    ~FdCloser() { ::close(Fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseOpenError(path, errno);
  // A directory can be opened read-only without error, so it is rejected here with the EISDIR
  // text.
  if (S_ISDIR(st.st_mode)) RaiseOpenError(path, EISDIR);
  std::vector<uint8_t> data;
  // Only a regular file reports a usable size to reserve; for pipes and similar files the loop
  // grows the vector as it reads.
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(size_t(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseOpenError(path, errno);
    }
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

// Creates or truncates the file with mode 0666, which the process umask then narrows, and loops
// because write may store fewer bytes than asked.
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) RaiseCreateError(path, errno);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before close, which may overwrite it.
      const int error = errno;
      ::close(fd);
      RaiseCreateError(path, error);
    }
    done += size_t(n);
  }
  // A close failure is reported too, since a delayed write error can first appear there.
  if (::close(fd) != 0) RaiseCreateError(path, errno);
}

// Case-insensitive test for a ".png" suffix. Any other name, or one shorter than four characters,
// saves as BMP.
bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// Copies the pixels, the transparency settings and the monochrome flag. Other sources are passed
// to TPersistent::Assign.
void TBitmap::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (Source == nullptr) {  // as on the host: assigning nothing empties the bit map
    SetSize(0, 0);
    return;
  }
  if (auto* other = dynamic_cast<const TBitmap*>(Source)) {
    const bool resized = other->Width() != Width() || other->Height() != Height();
    FSurface = other->FSurface;
    FTransparent = other->FTransparent;
    FTransparentMode = other->FTransparentMode;
    FTransparentColor = other->FTransparentColor;
    FMonochrome = other->FMonochrome;
    // The canvas still points at FSurface, so only a size change needs SetTarget to drop the clip
    // it caches.
    if (resized && FCanvas) FCanvas->SetTarget(&FSurface);
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Negative sizes clamp to 0, and an unchanged size returns without firing OnChange. A failed
// allocation is raised as EOutOfResources.
void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  try {
    if (FSurface.IsEmpty() || width == 0 || height == 0)
      FSurface = TSurface(width, height, WhitePixel);  // nothing to keep
    else
      FSurface.SetSize(width, height, WhitePixel);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources("Out of system resources");
  }
  // The canvas caches its clip from the surface size.
  if (FCanvas) FCanvas->SetTarget(&FSurface);
  Changed();
}

// Created on first use over FSurface; later calls return the same canvas.
TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(&FSurface);
  return *FCanvas;
}

void TBitmap::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  Changed();
}

// In automatic mode the colour is that of the bottom-left pixel (x 0, y Height-1); an empty bit
// map gives clDefault.
TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  return Pixel(0, Height() - 1);
}

void TBitmap::SetTransparentColor(TColor value) {
  // clDefault means "automatic" and so goes back to tmAuto.
  const TTransparentMode mode = value == clDefault ? tmAuto : tmFixed;
  // Nothing changes, so no OnChange fires.
  if (FTransparentColor == value && FTransparentMode == mode) return;
  FTransparentColor = value;
  FTransparentMode = mode;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (FTransparentMode == value) return;
  if (value == tmAuto) {
    FTransparentColor = clDefault;
  } else {
    // Fixing the mode keeps the colour the automatic rule gives now.
    FTransparentColor = TransparentColor();
  }
  FTransparentMode = value;
  Changed();
}

// Switching on keeps pixels that are exactly WhitePixel and turns every other pixel to 0.
// Switching off leaves the pixels as they are.
void TBitmap::SetMonochrome(bool value) {
  if (FMonochrome == value) return;
  FMonochrome = value;
  if (value) {
    uint32_t* p = FSurface.Data();
    const size_t n = size_t(Width()) * size_t(Height());
    for (size_t i = 0; i < n; ++i) p[i] = p[i] == WhitePixel ? WhitePixel : 0;
  }
  Changed();
}

// pf1bit turns monochrome on; every other format only clears the flag.
void TBitmap::SetPixelFormat(TPixelFormat value) { SetMonochrome(value == pf1bit); }

// Returns a monochrome bit map of the same size: WhitePixel where a pixel equals the key colour, 0
// elsewhere. clDefault resolves through TransparentColor, and a result that is still clDefault (an
// empty bit map) or clNone gives an all-black mask.
std::unique_ptr<TBitmap> TBitmap::CreateMask(TColor transparentColor) const {
  if (transparentColor == clDefault) transparentColor = TransparentColor();
  auto mask = std::make_unique<TBitmap>();
  mask->FSurface.SetSize(Width(), Height(), 0);
  mask->FMonochrome = true;
  if (transparentColor == clDefault || transparentColor == clNone) return mask;  // nothing matches
  const uint32_t key = ColorToPixel(ColorToRGB(transparentColor));
  const size_t n = size_t(Width()) * size_t(Height());
  const uint32_t* src = FSurface.Data();
  uint32_t* dst = mask->FSurface.Data();
  for (size_t i = 0; i < n; ++i) dst[i] = src[i] == key ? WhitePixel : 0;
  return mask;
}

void TBitmap::Mask(TColor transparentColor) {
  std::unique_ptr<TBitmap> mask = CreateMask(transparentColor);
  // The size is unchanged, so the canvas needs no new target.
  FSurface = std::move(mask->FSurface);
  FMonochrome = true;
  Changed();
}

void TBitmap::LoadFromFile(const std::string& path) { LoadFromMemory(ReadWholeFile(path)); }

// PNG when the path ends in ".png", BMP otherwise.
void TBitmap::SaveToFile(const std::string& path) const { WriteWholeFile(path, SaveToMemory(EndsWithPng(path))); }

void TBitmap::LoadFromMemory(std::span<const uint8_t> data) {
  // Decode first, so a bad file leaves the bit map as it was.
  TDecodedImage image = DecodeImage(data);
  const bool resized = image.Surface.Width() != Width() || image.Surface.Height() != Height();
  FSurface = std::move(image.Surface);
  FMonochrome = image.Monochrome;
  if (FCanvas && resized) FCanvas->SetTarget(&FSurface);
  Changed();
}

std::vector<uint8_t> TBitmap::SaveToMemory(bool png) const {
  return png ? EncodePng(FSurface, FMonochrome) : EncodeBmp(FSurface, FMonochrome);
}

// Fires OnChange only when a handler is set.
void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}
