// DrawText with any flags, rectangle, tab size, font and text (invalid UTF-8
// included) on a small surface. The input starts with a fixed-size header
// (the flags, the rectangle, the font and canvas settings); the rest is the
// text. Checked: nothing is written outside the surface (the sanitizers),
// nothing outside the canvas's clip region, nothing outside the rectangle
// unless DT_NOCLIP; DT_CALCRECT draws nothing, keeps the top-left corner,
// returns the height it sets, and gives a rectangle it gives again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/gfx/graphics.h"
#include "host/gfx/text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Lines of a few hundred characters are plenty; the ellipsis search is
// quadratic in the line's length.
constexpr size_t kMaxTextBytes = 384;
constexpr int kSurfaceWidth = 96, kSurfaceHeight = 64;
constexpr uint32_t kSentinel = 0x123456;
// The canvas's clip region: a margin of the surface stays outside it.
constexpr TRect kClip{6, 5, 90, 59};

constexpr const char* kFamilies[] = {"Tahoma", "Courier New", "Times New Roman", "Segoe UI", "Marlett", "SimSun"};

// Reads the fixed-size header; missing bytes read as zero.
class TReader {
public:
  TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  uint16_t Word() { return uint16_t(Byte() | (Byte() << 8)); }
  uint32_t Dword() { return uint32_t(Word()) | (uint32_t(Word()) << 16); }
  std::string_view Rest() const {
    return FPos < FSize ? std::string_view(reinterpret_cast<const char*>(FData + FPos), FSize - FPos)
                        : std::string_view();
  }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

struct TSetup {
  unsigned Flags = 0;
  TRect Rect;
  TPoint Viewport;
  int FamilyIndex = 0;
  int FontHeight = 0;
  TFontStyles Style;
  int CharExtra = 0;
  bool Opaque = false;
};

TSetup ReadSetup(TReader& in) {
  TSetup s;
  // Every defined flag, the tab size bits (8..15) included.
  s.Flags = in.Dword() & 0x3FFFFFu;
  // Rectangles around and across the surface, sometimes far larger: a
  // coordinate is a signed byte, scaled by 1, 8 or 256.
  const int scale[4] = {1, 1, 8, 256};
  const uint8_t scales = in.Byte();
  int c[4];
  for (int i = 0; i < 4; ++i) c[i] = int(int8_t(in.Byte())) * scale[(scales >> (2 * i)) & 3];
  s.Rect = {c[0], c[1], c[2], c[3]};
  s.Viewport = {int(int8_t(in.Byte())) / 4, int(int8_t(in.Byte())) / 4};
  const uint8_t font = in.Byte();
  s.FamilyIndex = font % std::size(kFamilies);
  s.Style = TFontStyles::FromMask((font >> 3) & 0x0F);
  // Heights from -40 to 40 pixels (0 is the default size).
  s.FontHeight = int(in.Byte() % 81) - 40;
  const uint8_t canvas = in.Byte();
  s.Opaque = canvas & 1;
  s.CharExtra = int((canvas >> 1) & 0x0F) - 4;
  return s;
}

TSurface NewSurface() { return TSurface(kSurfaceWidth, kSurfaceHeight, kSentinel); }

void Prepare(TCanvas& canvas, const TSetup& s) {
  canvas.Font().SetName(kFamilies[s.FamilyIndex]);
  canvas.Font().SetHeight(s.FontHeight);
  canvas.Font().SetStyle(s.Style);
  canvas.Font().SetColor(clBlack);
  if (s.Opaque) {
    canvas.Brush().SetColor(clYellow);
    canvas.Brush().SetStyle(bsSolid);
  } else {
    canvas.Brush().SetStyle(bsClear);
  }
  canvas.SetTextCharacterExtra(s.CharExtra);
  canvas.IntersectClipRect(kClip);  // device coordinates: the viewport is still at 0, 0
  canvas.SetViewportOrg(s.Viewport);
}

bool Unchanged(const TSurface& surface) {
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
      if (surface.Pixel(x, y) != kSentinel) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TReader in(Data, Size);
  const TSetup s = ReadSetup(in);
  const std::string_view text = in.Rest();
  if (text.size() > kMaxTextBytes) return 0;

  // With DT_TABSTOP bits 8..15 hold the tab size, so DT_NOCLIP, DT_CALCRECT
  // and the other flags there do not apply.
  const bool tabStop = s.Flags & DT_TABSTOP;
  const unsigned effective = tabStop ? s.Flags & ~0xFF00u : s.Flags;

  // DT_CALCRECT: nothing drawn, the top-left kept, the height returned.
  TRect calc = s.Rect;
  if (!tabStop) {
    TSurface surface = NewSurface();
    TCanvas canvas(&surface);
    Prepare(canvas, s);
    const int height = DrawText(canvas, text, calc, s.Flags | DT_CALCRECT);
    VX_FUZZ_CHECK(Unchanged(surface));
    VX_FUZZ_CHECK(calc.Left == s.Rect.Left && calc.Top == s.Rect.Top);
    VX_FUZZ_CHECK(calc.Right >= calc.Left && calc.Bottom >= calc.Top);
    VX_FUZZ_CHECK(height == calc.Height());
    VX_FUZZ_CHECK(text.empty() ? height == 0 : height > 0);
    // Laid out again in the rectangle it gave, the text gives that
    // rectangle again. Not when word breaking had to let a line stick out
    // of the rectangle (a word wider than it): the wider rectangle then
    // takes more words a line. Nor with negative character spacing, which
    // can make a longer piece of text narrower than a shorter one.
    const bool wraps = (effective & DT_WORDBREAK) && !(effective & DT_SINGLELINE);
    if (s.CharExtra >= 0 && (!wraps || calc.Width() <= s.Rect.Width())) {
      TRect again = calc;
      const int height2 = DrawText(canvas, text, again, s.Flags | DT_CALCRECT);
      VX_FUZZ_CHECK(again == calc && height2 == height);
    }
  }

  // Drawing: nothing outside the clip region, nor outside the rectangle
  // (in device coordinates) unless DT_NOCLIP.
  TSurface surface = NewSurface();
  TCanvas canvas(&surface);
  Prepare(canvas, s);
  TRect rect = s.Rect;
  std::string modified;
  DrawText(canvas, text, rect, tabStop ? s.Flags : s.Flags & ~DT_CALCRECT, &modified);
  VX_FUZZ_CHECK(rect == s.Rect);
  const TRect deviceRect = OffsetRect(s.Rect, s.Viewport.X, s.Viewport.Y);
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) {
      if (surface.Pixel(x, y) == kSentinel) continue;
      VX_FUZZ_CHECK(kClip.Contains(TPoint{x, y}));
      if (!(effective & DT_NOCLIP)) VX_FUZZ_CHECK(deviceRect.Contains(TPoint{x, y}));
    }
  return 0;
}
