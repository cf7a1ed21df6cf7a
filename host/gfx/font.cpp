// TFont: the attributes of a font, and the face the text engine resolves for
// them (lazily, dropped on every change).
#include "host/gfx/fontengine.h"

namespace {

// a * b / c rounded half away from zero (the host's MulDiv).
int MulDivRound(int a, int b, int c) {
  // A zero divisor returns -1 instead of dividing.
  if (c == 0) return -1;
  long long n = (long long)a * b;
  long long d = c;
  // Moving the divisor's sign onto the numerator keeps d positive, so adding d / 2 below rounds
  // correctly for either sign of c.
  if (d < 0) n = -n, d = -d;
  // The magnitude is rounded and the sign put back, so halves round away from zero: 5 / 2 gives 3
  // and -5 / 2 gives -3.
  return int(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

}  // namespace

TFont::TFont() = default;
TFont::~TFont() = default;

// Resetting FFace before the base class's change handling means any later Face() call resolves
// anew from the current attributes.
void TFont::Changed() {
  FFace.reset();
  TGraphicsObject::Changed();
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* font = dynamic_cast<const TFont*>(Source)) {
    // Assigning a font to itself, or one with equal attributes, returns without calling Changed,
    // so the cached face survives.
    if (font == this) return;
    if (FName == font->FName && FHeight == font->FHeight && FStyle == font->FStyle && FColor == font->FColor &&
        FCharset == font->FCharset && FOrientation == font->FOrientation && FPitch == font->FPitch)
      return;
    FName = font->FName;
    FHeight = font->FHeight;
    FStyle = font->FStyle;
    FColor = font->FColor;
    FCharset = font->FCharset;
    FOrientation = font->FOrientation;
    FPitch = font->FPitch;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::SetName(const std::string& value) {
  if (FName == value) return;
  FName = value;
  Changed();
}

void TFont::SetHeight(int value) {
  if (FHeight == value) return;
  FHeight = value;
  Changed();
}

// For example, a height of -11 at 96 pixels per inch gives -MulDivRound(-11, 72, 96) = -(-8) = 8
// points.
int TFont::Size() const { return -MulDivRound(FHeight, 72, FPixelsPerInch); }

// For example, 8 points at 96 pixels per inch gives MulDivRound(8, 96, 72) = 11, stored as height
// -11, an 11-pixel em.
void TFont::SetSize(int points) { SetHeight(-MulDivRound(points, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (FCharset == value) return;
  FCharset = value;
  Changed();
}

void TFont::SetOrientation(int value) {
  if (FOrientation == value) return;
  FOrientation = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (FPitch == value) return;
  FPitch = value;
  Changed();
}

// The face is resolved on the first call after a change and cached until Changed drops it; holders
// of the returned pointer keep their face alive even after that.
std::shared_ptr<TFontFace> TFont::Face() const {
  if (!FFace) {
    vxfont::TFontRequest req;
    req.Name = FName;
    req.Height = FHeight;
    req.Bold = FStyle.Contains(fsBold);
    req.Italic = FStyle.Contains(fsItalic);
    req.Underline = FStyle.Contains(fsUnderline);
    req.StrikeOut = FStyle.Contains(fsStrikeOut);
    req.Orientation = FOrientation;
    req.Pitch = FPitch;
    req.Charset = FCharset;
    FFace = vxfont::ResolveFace(req);
  }
  return FFace;
}
