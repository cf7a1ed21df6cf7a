// TGraphicsObject, TPen and TBrush: value holders that notify on change.
#include "host/gfx/graphics.h"

// Every setter and Assign below reports through here; with no OnChange handler set, a change is
// recorded silently.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

void TPen::Assign(const TPersistent* Source) {
  if (auto* pen = dynamic_cast<const TPen*>(Source)) {
    if (pen == this) return;
    // Assigning a pen with identical values raises no OnChange.
    if (FColor == pen->FColor && FWidth == pen->FWidth && FStyle == pen->FStyle && FMode == pen->FMode) return;
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Changed();
}

void TPen::SetWidth(int value) {
  // Widths below 1 become 1 before the comparison, so setting 0 on a width-1 pen notifies nothing.
  if (value < 1) value = 1;
  if (FWidth == value) return;
  FWidth = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (FMode == value) return;
  FMode = value;
  Changed();
}

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::Assign(const TPersistent* Source) {
  if (auto* brush = dynamic_cast<const TBrush*>(Source)) {
    if (brush == this) return;
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    // Unlike TPen::Assign, this always notifies; the source bitmap is copied into a new TBitmap
    // owned by this brush, never shared.
    FBitmap.reset();
    if (brush->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(brush->FBitmap.get());
    }
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor value) {
  // A clear brush does not return early, so setting its current colour still makes it solid and
  // notifies.
  if (FColor == value && FStyle != bsClear) return;
  FColor = value;
  // As on the host, giving a clear brush a colour makes it solid.
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TBrush::SetBitmap(const TBitmap* value) {
  if (value == nullptr) {
    if (!FBitmap) return;
    FBitmap.reset();
  } else {
    // Any non-null value is copied afresh and notifies, even when its content equals the current
    // bitmap.
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->Assign(value);
  }
  Changed();
}
