// Image lists: storage of the images with their alpha, strips split into
// images, the drawing styles, the greyed rendering and change links.
#include "host/ui/imglist.h"

#include <algorithm>

#include "host/core/sysutils.h"
#include "host/core/typinfo.h"
#include "host/ui/pictures.h"
#include "host/ui/resources.h"

namespace {

constexpr const char* SInvalidImageSize = "Invalid image size";
constexpr const char* SImageIndexError = "Invalid ImageList Index";

// The RGB bits of white. It serves as the background of masks and as the "not white" test in the
// greyed look, where the top byte is ignored.
constexpr uint32_t WhitePixel = 0x00FFFFFF;

// System colours are first resolved to RGB, then turned into the surface's pixel format.
uint32_t PixelOf(TColor c) { return ColorToPixel(ColorToRGB(c)); }

// A shape drawn in one colour: covered where ink is opaque.
TAlphaImage Silhouette(const TAlphaImage& ink, uint32_t pixel) {
  // The ink's alpha is kept and every pixel takes the one colour, so only the shape shows.
  TAlphaImage out = ink;
  out.Color.Fill(pixel);
  return out;
}

}  // namespace

// [SECTION] TChangeLink

TChangeLink::~TChangeLink() {
  // The link leaves its list so the list never keeps a pointer to a freed link.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  // FSender is null once the list is gone or the link was unregistered.
  if (OnChange) OnChange(FSender);
}

// [SECTION] TCustomImageList: construction and settings

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {
  // -1 marks an unused overlay slot.
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight) : TCustomImageList(AOwner) {
  // Cell sizes are at least 1, so Split and SplitBitmap never divide by zero.
  FWidth = std::max(AWidth, 1);
  FHeight = std::max(AHeight, 1);
}

TCustomImageList::~TCustomImageList() {
  // Links are detached first, so their own destructors do not call back into this list.
  for (TChangeLink* link : FClients) link->SetSender(nullptr);
  FClients.clear();
}

// Copies the images and all drawing settings, then notifies once. Registered clients and the
// update count stay as they were.
void TCustomImageList::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (auto* other = dynamic_cast<const TCustomImageList*>(Source)) {
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FImages = other->FImages;
    std::copy(std::begin(other->FOverlays), std::end(other->FOverlays), std::begin(FOverlays));
    FBkColor = other->FBkColor;
    FBlendColor = other->FBlendColor;
    FDrawingStyle = other->FDrawingStyle;
    FImageType = other->FImageType;
    FMasked = other->FMasked;
    FAllocBy = other->FAllocBy;
    Change();
    return;
  }
  TComponent::Assign(Source);
}

void TCustomImageList::SetWidth(int Value) { SetSize(Value, FHeight); }

void TCustomImageList::SetHeight(int Value) { SetSize(FWidth, Value); }

// Sizes are clamped first, so SetSize(0, 16) gives 1 by 16. A real change empties the list and its
// overlay slots.
void TCustomImageList::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  // Images of the old size cannot stay.
  FImages.clear();
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (FBlendColor == Value) return;
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (FDrawingStyle == Value) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (FImageType == Value) return;
  FImageType = Value;
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (FMasked == Value) return;
  FMasked = Value;
  Change();
}

// [SECTION] Change notification

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  // A link belongs to one list at a time and is moved here from any other. Registering it twice
  // adds it only once.
  if (!Value) return;
  if (Value->Sender() && Value->Sender() != this) Value->Sender()->UnRegisterChanges(Value);
  Value->SetSender(this);
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

// Does nothing for a link that is not registered here.
void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  if (it == FClients.end()) return;
  FClients.erase(it);
  Value->SetSender(nullptr);
}

void TCustomImageList::BeginUpdate() { ++FUpdateCount; }

// An unmatched EndUpdate is ignored. Leaving the outermost update sends a single Change, and only
// if something changed inside it.
void TCustomImageList::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChanged) {
    FChanged = false;
    Change();
  }
}

// While updating, the notification is only remembered; EndUpdate sends it later.
void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  // A client may unregister (or free its link) while it is told.
  const std::vector<TChangeLink*> copy = FClients;
  for (TChangeLink* link : copy)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
  if (OnChange) OnChange(this);
}

// [SECTION] Adding, replacing and removing images

void TCustomImageList::CheckImage(const TBitmap* Image) const {
  // The bitmap must hold at least one full cell.
  if (Image->Width() < FWidth || Image->Height() < FHeight) throw EInvalidOperation(SInvalidImageSize);
}

// The count is Width / FWidth, so a 40-pixel strip with 16-pixel cells gives 2 images; the last 8
// columns and any rows below FHeight are dropped.
std::vector<TAlphaImage> TCustomImageList::Split(const TAlphaImage& Strip) const {
  if (Strip.Width() < FWidth || Strip.Height() < FHeight) throw EInvalidOperation(SInvalidImageSize);
  std::vector<TAlphaImage> out;
  const int n = Strip.Width() / FWidth;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    TAlphaImage img(FWidth, FHeight);
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        img.Color.Row(y)[x] = Strip.Color.Row(y)[i * FWidth + x];
        img.AlphaAt(x, y) = Strip.AlphaAt(i * FWidth + x, y);
      }
    out.push_back(std::move(img));
  }
  return out;
}

// Keyed bitmaps take their transparency from Key, with clDefault meaning the bitmap's
// TransparentColor. Others use Mask, which may be null.
std::vector<TAlphaImage> TCustomImageList::SplitBitmap(const TBitmap* Image, const TBitmap* Mask, bool Keyed,
                                                       TColor Key) const {
  CheckImage(Image);
  if (Keyed && Key == clDefault) Key = Image->TransparentColor();
  std::vector<TAlphaImage> out;
  const int n = Image->Width() / FWidth;
  for (int i = 0; i < n; ++i) {
    TAlphaImage img;
    const TRect src{i * FWidth, 0, (i + 1) * FWidth, FHeight};
    if (Keyed)
      img.CopyFromKeyed(*Image, src, Key);
    else
      img.CopyFrom(*Image, src, Mask);
    out.push_back(std::move(img));
  }
  return out;
}

// Index may equal Count, which appends. An empty batch returns -1 without notifying. Overlay slots
// at or after Index move up by the batch size: a slot at 3 becomes 5 after two images are inserted
// at 2.
int TCustomImageList::InsertImages(int Index, std::vector<TAlphaImage> Images) {
  if (Index < 0 || Index > Count()) throw EInvalidOperation(SImageIndexError);
  if (Images.empty()) return -1;
  const int n = int(Images.size());
  FImages.insert(FImages.begin() + Index, std::make_move_iterator(Images.begin()),
                 std::make_move_iterator(Images.end()));
  for (int& s : FOverlays)
    if (s >= Index) s += n;
  Change();
  return Index;
}

// Images past the list's end are dropped. With 5 images, a 3-image strip at Index 4 replaces only
// image 4.
void TCustomImageList::ReplaceImages(int Index, std::vector<TAlphaImage> Images) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(SImageIndexError);
  // A strip replaces as many images as it holds (and as there are).
  for (size_t i = 0; i < Images.size() && Index + int(i) < Count(); ++i)
    FImages[size_t(Index) + i] = std::move(Images[i]);
  Change();
}

// Returns the index of the first added image, or -1 for a null bitmap.
int TCustomImageList::Add(const TBitmap* Image, const TBitmap* Mask) {
  if (!Image) return -1;
  return InsertImages(Count(), SplitBitmap(Image, Mask, false, clNone));
}

int TCustomImageList::AddMasked(const TBitmap* Image, TColor MaskColor) {
  if (!Image) return -1;
  return InsertImages(Count(), SplitBitmap(Image, nullptr, true, MaskColor));
}

int TCustomImageList::AddGraphic(const TGraphic& Graphic) { return AddAlpha(Graphic.ToAlphaImage()); }

// Scales by nearest neighbour to the cell size. For a 32-pixel icon in a 16-pixel cell, x = 5
// reads source column 10. The 64-bit product keeps large sizes from overflowing.
int TCustomImageList::AddIcon(const TIcon& Icon) {
  const TAlphaImage& src = Icon.Image();
  if (src.Empty()) return -1;
  TAlphaImage img(FWidth, FHeight);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      const int sx = int(int64_t(x) * src.Width() / FWidth), sy = int(int64_t(y) * src.Height() / FHeight);
      img.Color.Row(y)[x] = src.Color.Row(sy)[sx];
      img.AlphaAt(x, y) = src.AlphaAt(sx, sy);
    }
  std::vector<TAlphaImage> one;
  one.push_back(std::move(img));
  return InsertImages(Count(), std::move(one));
}

int TCustomImageList::AddAlpha(const TAlphaImage& Image) {
  if (Image.Empty()) return -1;
  return InsertImages(Count(), Split(Image));
}

// Both lists must have the same cell size. The images are copied, so the source keeps its own.
void TCustomImageList::AddImages(const TCustomImageList* Value) {
  if (!Value || Value->Count() == 0) return;
  if (Value->FWidth != FWidth || Value->FHeight != FHeight) throw EInvalidOperation(SInvalidImageSize);
  InsertImages(Count(), Value->FImages);
}

// The index is checked before the bitmap, so a bad index throws even with a null bitmap.
void TCustomImageList::Insert(int Index, const TBitmap* Image, const TBitmap* Mask) {
  if (Index < 0 || Index > Count()) throw EInvalidOperation(SImageIndexError);
  if (!Image) return;
  InsertImages(Index, SplitBitmap(Image, Mask, false, clNone));
}

void TCustomImageList::InsertMasked(int Index, const TBitmap* Image, TColor MaskColor) {
  if (Index < 0 || Index > Count()) throw EInvalidOperation(SImageIndexError);
  if (!Image) return;
  InsertImages(Index, SplitBitmap(Image, nullptr, true, MaskColor));
}

void TCustomImageList::Replace(int Index, const TBitmap* Image, const TBitmap* Mask) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(SImageIndexError);
  if (!Image) return;
  ReplaceImages(Index, SplitBitmap(Image, Mask, false, clNone));
}

void TCustomImageList::ReplaceMasked(int Index, const TBitmap* NewImage, TColor MaskColor) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(SImageIndexError);
  if (!NewImage) return;
  ReplaceImages(Index, SplitBitmap(NewImage, nullptr, true, MaskColor));
}

// Index -1 clears everything. Otherwise a slot on the deleted image becomes -1 and slots after it
// move down by one.
void TCustomImageList::Delete(int Index) {
  if (Index == -1) {
    if (FImages.empty()) return;
    FImages.clear();
    std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
    Change();
    return;
  }
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(SImageIndexError);
  FImages.erase(FImages.begin() + Index);
  for (int& s : FOverlays) {
    if (s == Index) s = -1;
    else if (s > Index) --s;
  }
  Change();
}

// Moving from 1 to 3 shifts images 2 and 3 down to 1 and 2. A slot on 1 becomes 3 and a slot on 3
// becomes 2.
void TCustomImageList::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count())
    throw EInvalidOperation(SImageIndexError);
  if (CurIndex == NewIndex) return;
  TAlphaImage moving = std::move(FImages[size_t(CurIndex)]);
  FImages.erase(FImages.begin() + CurIndex);
  FImages.insert(FImages.begin() + NewIndex, std::move(moving));
  // Overlay slots follow their images.
  for (int& s : FOverlays) {
    if (s < 0) continue;
    if (s == CurIndex) s = NewIndex;
    else if (CurIndex < NewIndex && s > CurIndex && s <= NewIndex) --s;
    else if (NewIndex < CurIndex && s >= NewIndex && s < CurIndex) ++s;
  }
  Change();
}

// Returns false when no such resource exists. Bitmaps are keyed by MaskColor, or by their
// transparent colour for clDefault. Other graphics keep their own alpha, and pixels of MaskColor
// also become transparent unless it is clNone or clDefault.
bool TCustomImageList::ResourceLoad(const std::string& Name, TColor MaskColor) {
  if (!FindResource(Name)) return false;
  TPicture picture;
  picture.LoadFromResourceName(Name);
  TAlphaImage strip;
  if (auto* bmp = dynamic_cast<TBitmapGraphic*>(picture.Graphic())) {
    const TBitmap& b = bmp->Bitmap();
    strip.CopyFromKeyed(b, b.Surface().BoundsRect(), MaskColor == clDefault ? b.TransparentColor() : MaskColor);
  } else {
    strip = picture.Graphic()->ToAlphaImage();
    if (MaskColor != clNone && MaskColor != clDefault) {
      const uint32_t key = PixelOf(MaskColor);
      for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x)
          if (strip.Color.Row(y)[x] == key) strip.AlphaAt(x, y) = 0;
    }
  }
  // Split runs before anything is cleared. If it throws because the strip is smaller than a cell,
  // the old images remain.
  std::vector<TAlphaImage> images = Split(strip);
  BeginUpdate();
  // TEnd ends the update even on an exception. Any Change calls made while clearing and inserting
  // reach clients as one notification.
  struct TEnd {
    TCustomImageList* L;
    ~TEnd() { L->EndUpdate(); }
  } end{this};
  Clear();
  InsertImages(0, std::move(images));
  return true;
}

// [SECTION] Overlays

bool TCustomImageList::Overlay(int ImageIndex, TOverlay Overlay) {
  // An index or slot out of range returns false and changes nothing; even a valid call sends no
  // change notification.
  if (ImageIndex < 0 || ImageIndex >= Count() || Overlay < 0 || Overlay > MaxOverlay) return false;
  FOverlays[Overlay] = ImageIndex;
  return true;
}

// Returns -1 for an out-of-range slot or an unused one.
int TCustomImageList::OverlayImage(TOverlay Overlay) const {
  if (Overlay < 0 || Overlay > MaxOverlay) return -1;
  return FOverlays[Overlay];
}

// [SECTION] Drawing

const TAlphaImage* TCustomImageList::Image(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return &FImages[size_t(Index)];
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // A null canvas or a bad index draws nothing, without an error.
  if (!Canvas || Index < 0 || Index >= Count()) return;
  DoDraw(Index, Canvas, X, Y, ADrawingStyle, AImageType, Enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, TOverlay Overlay, bool Enabled) {
  DrawOverlay(Canvas, X, Y, ImageIndex, Overlay, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, TOverlay Overlay,
                                   TDrawingStyle ADrawingStyle, TImageType AImageType, bool Enabled) {
  Draw(Canvas, X, Y, ImageIndex, ADrawingStyle, AImageType, Enabled);
  const int over = OverlayImage(Overlay);
  // The slot's index is checked again against the current count before drawing.
  if (over < 0 || over >= Count() || !Canvas) return;
  // The overlay always lets the image below show through its transparent parts.
  DrawImage(FImages[size_t(over)], Canvas, {X, Y, X + FWidth, Y + FHeight},
            ADrawingStyle == dsNormal ? dsTransparent : ADrawingStyle, AImageType, Enabled);
}

void TCustomImageList::StretchDraw(TCanvas* Canvas, const TRect& Rect, int Index, bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  DrawImage(FImages[size_t(Index)], Canvas, Rect, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, TDrawingStyle Style, TImageType Type,
                              bool Enabled) {
  // No range check here; Draw checks before calling.
  DrawImage(FImages[size_t(Index)], Canvas, {X, Y, X + FWidth, Y + FHeight}, Style, Type, Enabled);
}

void TCustomImageList::DrawImage(const TAlphaImage& Image, TCanvas* Canvas, const TRect& Dest,
                                 TDrawingStyle Style, TImageType Type, bool Enabled) const {
  const TRect all = Image.Color.BoundsRect();
  // Alpha at or above 128 counts as covered. An unmasked list gives a fully black cell.
  if (Type == itMask) {
    // Black where the image covers, white where it is transparent.
    TSurface mask(Image.Width(), Image.Height(), WhitePixel);
    for (int y = 0; y < Image.Height(); ++y)
      for (int x = 0; x < Image.Width(); ++x)
        if (!FMasked || Image.AlphaAt(x, y) >= 128) mask.Row(y)[x] = 0;
    AlphaDraw(*Canvas, Dest, mask, nullptr, all);
    return;
  }

  if (!Enabled) {
    // Grey is 30 % red, 59 % green and 11 % blue, so pure red becomes 255 * 30 / 100 = 76. It is
    // drawn at an opacity of 128 out of 255.
    if (Image.HasPartialAlpha()) {
      // Pictures with soft edges: grey, half see-through.
      TAlphaImage grey = Image;
      for (int y = 0; y < grey.Height(); ++y)
        for (int x = 0; x < grey.Width(); ++x) {
          const uint32_t p = grey.Color.Row(y)[x];
          const uint32_t l = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
          grey.Color.Row(y)[x] = (l << 16) | (l << 8) | l;
        }
      AlphaDraw(*Canvas, Dest, grey.Color, grey.Alpha.data(), all, 128);
      return;
    }
    // The classic greyed look: the image's shape (its covered pixels that
    // are not white) embossed, in the highlight colour one pixel down and
    // right, in the shadow colour on top.
    TAlphaImage ink(Image.Width(), Image.Height());
    for (int y = 0; y < Image.Height(); ++y)
      for (int x = 0; x < Image.Width(); ++x) {
        const bool covered = !FMasked || Image.AlphaAt(x, y) >= 128;
        if (covered && (Image.Color.Row(y)[x] & 0x00FFFFFF) != WhitePixel) ink.AlphaAt(x, y) = 255;
      }
    // The highlight copy goes down and right first, and the shadow copy covers it, leaving a light
    // edge only along the lower right.
    const TAlphaImage light = Silhouette(ink, PixelOf(clBtnHighlight));
    const TAlphaImage dark = Silhouette(ink, PixelOf(clBtnShadow));
    AlphaDraw(*Canvas, OffsetRect(Dest, 1, 1), light.Color, light.Alpha.data(), all);
    AlphaDraw(*Canvas, Dest, dark.Color, dark.Alpha.data(), all);
    return;
  }

  // Without Masked the alpha is ignored and the whole cell is opaque.
  if (!FMasked) {
    AlphaDraw(*Canvas, Dest, Image.Color, nullptr, all);
    return;
  }
  switch (Style) {
    case dsNormal:
      // With a background colour set, transparent parts are flattened onto it, so nothing behind
      // the image shows.
      if (FBkColor != clNone) {
        // The transparent parts take the background colour.
        const TSurface flat = Image.Flatten(PixelOf(FBkColor));
        AlphaDraw(*Canvas, Dest, flat, nullptr, all);
        return;
      }
      AlphaDraw(*Canvas, Dest, Image.Color, Image.Alpha.data(), all);
      return;
    case dsTransparent:
      AlphaDraw(*Canvas, Dest, Image.Color, Image.Alpha.data(), all);
      return;
    case dsFocus:
    case dsSelected: {
      // With no blend colour the image is drawn at an opacity of 191 or 127 out of 255. Otherwise
      // each pixel is mixed with the blend colour, clDefault meaning clHighlight, and the alpha is
      // kept.
      const unsigned blend = Style == dsFocus ? 64 : 128;  // 25 % or 50 % of the blend colour
      if (FBlendColor == clNone) {
        AlphaDraw(*Canvas, Dest, Image.Color, Image.Alpha.data(), all, 255 - blend);
        return;
      }
      const uint32_t with = PixelOf(FBlendColor == clDefault ? clHighlight : FBlendColor);
      TAlphaImage mixed = Image;
      for (int y = 0; y < mixed.Height(); ++y)
        for (int x = 0; x < mixed.Width(); ++x)
          mixed.Color.Row(y)[x] = BlendPixel(with, mixed.Color.Row(y)[x], blend);
      AlphaDraw(*Canvas, Dest, mixed.Color, mixed.Alpha.data(), all);
      return;
    }
  }
}

// [SECTION] Reading images back

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
  // The bitmap is resized to one cell. A masked image is flattened onto BkColor, or onto white
  // when BkColor is clNone.
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetMonochrome(false);
  Image->SetSize(FWidth, FHeight);
  const TAlphaImage& img = FImages[size_t(Index)];
  const TSurface flat = FMasked ? img.Flatten(PixelOf(FBkColor == clNone ? clWhite : FBkColor)) : img.Color;
  for (int y = 0; y < FHeight; ++y) std::copy_n(flat.Row(y), FWidth, Image->ScanLine(y));
  Image->Changed();
  return true;
}

bool TCustomImageList::GetMask(int Index, TBitmap* Mask) const {
  // Black where alpha is at least 128, white elsewhere. An unmasked list gives an all-black mask.
  if (!Mask || Index < 0 || Index >= Count()) return false;
  Mask->SetSize(FWidth, FHeight);
  const TAlphaImage& img = FImages[size_t(Index)];
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      Mask->ScanLine(y)[x] = (!FMasked || img.AlphaAt(x, y) >= 128) ? 0 : WhitePixel;
  Mask->SetMonochrome(true);
  Mask->Changed();
  return true;
}

bool TCustomImageList::GetIcon(int Index, TIcon& Icon) const {
  if (Index < 0 || Index >= Count()) return false;
  // The icon gets the whole image with its alpha, not flattened.
  Icon.SetImage(FImages[size_t(Index)]);
  return true;
}

// [SECTION] Published properties

namespace {

const TEnumNames& DrawingStyleNames() {
  static const TEnumNames names{"TDrawingStyle", {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"}};
  return names;
}

const TEnumNames& ImageTypeNames() {
  static const TEnumNames names{"TImageType", {"itImage", "itMask"}};
  return names;
}

}  // namespace

// Built once and extends TComponent's table. BkColor and BlendColor are stored as integers of type
// TColor.
const TPropertyTable& TCustomImageList::ClassProperties() {
  static const TPropertyTable table =
      TPropertyTable(TComponent::ClassProperties())
          .Int("AllocBy", &TCustomImageList::AllocBy, &TCustomImageList::SetAllocBy)
          .Int("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor, "TColor")
          .Int("BlendColor", &TCustomImageList::BlendColor, &TCustomImageList::SetBlendColor, "TColor")
          .Enum("DrawingStyle", DrawingStyleNames(), &TCustomImageList::DrawingStyle,
                &TCustomImageList::SetDrawingStyle)
          .Int("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight)
          .Enum("ImageType", ImageTypeNames(), &TCustomImageList::ImageType, &TCustomImageList::SetImageType)
          .Bool("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked)
          .Bool("ShareImages", &TCustomImageList::ShareImages, &TCustomImageList::SetShareImages)
          .Int("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth);
  return table;
}

const TPropertyTable& TCustomImageList::PublishedProperties() const { return ClassProperties(); }
