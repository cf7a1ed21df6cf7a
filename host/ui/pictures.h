// Pictures: TGraphic (any picture that can draw itself into a rectangle and
// be loaded and saved), its kinds -- TBitmapGraphic (a TBitmap of
// host/gfx/graphics.h), TPngImage (PNG keeping its alpha channel), TIcon
// (a picture with a transparency mask, from PNG, ICO or a bit map) -- the
// TPicture container that holds one of them and picks the kind from a file
// name, and the TImage control that shows a picture.
//
// TBitmap stays the plain pixel buffer of the graphics layer; a picture
// holding a bit map wraps one (TBitmapGraphic::Bitmap).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/classes.h"
#include "host/gfx/graphics.h"
#include "host/wm/alphadraw.h"
#include "host/ui/controls.h"

// [SECTION] TGraphic

class TGraphic : public TPersistent {
public:
  std::string ClassName() const override { return "TGraphic"; }

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) { SetSize(Value, Height()); }
  virtual void SetHeight(int Value) { SetSize(Width(), Value); }
  virtual void SetSize(int AWidth, int AHeight) = 0;
  virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // Whether the picture leaves parts of what lies below visible when drawn.
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);

  // Draws the picture stretched into Rect (logical coordinates of Canvas).
  virtual void Draw(TCanvas& Canvas, const TRect& Rect) const = 0;
  // The picture at its own size as colour plus alpha: what it covers and how.
  virtual TAlphaImage ToAlphaImage() const = 0;
  // A new picture of the same kind with the same content.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

  // File forms. A damaged file raises EInvalidGraphic; a missing one
  // EFOpenError.
  virtual void LoadFromMemory(std::span<const uint8_t> Data) = 0;
  virtual std::vector<uint8_t> SaveToMemory() const = 0;
  // From the stream's position to its end.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  // The picture resource Name (host/ui/resources.h); EResNotFound when
  // there is none.
  void LoadFromResourceName(const std::string& Name);

  // Set by every change; cleared by whoever saves the picture.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  TNotifyEvent OnChange;

protected:
  // Marks the picture modified and fires OnChange.
  virtual void Changed();

  bool FTransparent = false;
  bool FModified = false;
};

// [SECTION] TBitmapGraphic

// A bit map as a picture. Transparent follows the bit map's Transparent
// (its transparent colour: the bottom-left pixel unless fixed).
class TBitmapGraphic : public TGraphic {
public:
  TBitmapGraphic();
  ~TBitmapGraphic() override;
  std::string ClassName() const override { return "TBitmapGraphic"; }
  void Assign(const TPersistent* Source) override;

  TBitmap& Bitmap() { return *FBitmap; }
  const TBitmap& Bitmap() const { return *FBitmap; }

  int Width() const override { return FBitmap->Width(); }
  int Height() const override { return FBitmap->Height(); }
  void SetSize(int AWidth, int AHeight) override { FBitmap->SetSize(AWidth, AHeight); }
  bool Transparent() const override { return FBitmap->Transparent(); }
  void SetTransparent(bool Value) override { FBitmap->SetTransparent(Value); }
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;
  TAlphaImage ToAlphaImage() const override;
  std::unique_ptr<TGraphic> Clone() const override;
  // BMP or PNG by content; saved as BMP.
  void LoadFromMemory(std::span<const uint8_t> Data) override;
  std::vector<uint8_t> SaveToMemory() const override;

private:
  std::unique_ptr<TBitmap> FBitmap;
};

// [SECTION] TPngImage

// A PNG picture with its alpha channel (or tRNS transparency) kept: drawn
// blended while Transparent, which loading sets when the file has
// transparency.
class TPngImage : public TGraphic {
public:
  TPngImage() = default;
  std::string ClassName() const override { return "TPngImage"; }
  void Assign(const TPersistent* Source) override;

  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  // New pixels are transparent black.
  void SetSize(int AWidth, int AHeight) override;
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;
  TAlphaImage ToAlphaImage() const override { return FImage; }
  std::unique_ptr<TGraphic> Clone() const override;
  void LoadFromMemory(std::span<const uint8_t> Data) override;
  // An 8-bit RGBA PNG (RGB when nothing is transparent).
  std::vector<uint8_t> SaveToMemory() const override;

  const TAlphaImage& Image() const { return FImage; }
  void SetImage(TAlphaImage Value);

private:
  TAlphaImage FImage;
};

// [SECTION] TIcon

// A small picture with a transparency mask, as a window or the notification
// area shows it: from a PNG (alpha kept), an ICO or CUR file (the largest
// image; 1..32-bit images with their AND mask, or PNG entries), or a bit map
// with a transparent colour. Always drawn through its mask.
class TIcon : public TGraphic {
public:
  TIcon();
  std::string ClassName() const override { return "TIcon"; }
  void Assign(const TPersistent* Source) override;

  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  void SetSize(int AWidth, int AHeight) override;
  bool Transparent() const override { return true; }
  void SetTransparent(bool) override {}
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;
  TAlphaImage ToAlphaImage() const override { return FImage; }
  std::unique_ptr<TGraphic> Clone() const override;
  // PNG, ICO/CUR or BMP (a BMP's bottom-left pixel is its transparent colour).
  void LoadFromMemory(std::span<const uint8_t> Data) override;
  // Saved as PNG with alpha.
  std::vector<uint8_t> SaveToMemory() const override;

  // The icon from a bit map: transparent where the pixel equals
  // TransparentColor (clDefault: the bottom-left pixel; clNone: opaque).
  void LoadFromBitmap(const TBitmap& Bitmap, TColor TransparentColor = clDefault);
  const TAlphaImage& Image() const { return FImage; }
  void SetImage(TAlphaImage Value);
  // The hot spot of a cursor file (0, 0 otherwise).
  TPoint HotSpot() const { return FHotSpot; }
  void SetHotSpot(TPoint Value) { FHotSpot = Value; }
  // The icon flattened onto a colour (for window-system icons without alpha).
  TSurface Flatten(TColor Background) const;

private:
  TAlphaImage FImage;
  TPoint FHotSpot{};
};

// [SECTION] TPicture

// Holds one picture of any kind. The kind comes from the file name when
// loading a file (".bmp", ".png", ".ico", ".cur", any case) and from the
// content when loading a stream or a resource.
class TPicture : public TPersistent {
public:
  TPicture();
  ~TPicture() override;
  std::string ClassName() const override { return "TPicture"; }
  // Copies a TPicture, a TGraphic or a TBitmap; null empties the picture.
  void Assign(const TPersistent* Source) override;

  // The picture; null when empty.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Stores a copy (null empties).
  void SetGraphic(const TGraphic* Value);
  // The picture as a bit map: a picture of another kind is replaced by an
  // empty bit map first (as on the host).
  TBitmap& Bitmap();
  void SetBitmap(const TBitmap* Value);
  // The picture as an icon, likewise.
  TIcon& Icon();
  void SetIcon(const TIcon* Value);
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // An unknown extension raises EInvalidGraphic "Unknown picture file
  // extension (.xyz)".
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  void LoadFromStream(TStream* Stream);
  void LoadFromMemory(std::span<const uint8_t> Data);
  void LoadFromResourceName(const std::string& Name);

  TNotifyEvent OnChange;

protected:
  virtual void Changed(TObject* Sender);

private:
  void Take(std::unique_ptr<TGraphic> Value);
  std::unique_ptr<TGraphic> FGraphic;
};

// [SECTION] TImage

// Shows a picture: at its own size in the top-left corner, centred
// (Center), stretched to the control (Stretch), keeping its proportions
// (Proportional: shrunk to fit when larger; with Stretch also grown), and
// with AutoSize the control takes the picture's size. Canvas draws onto the
// picture's bit map (an empty picture gets one of the control's size).
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  std::string ClassName() const override { return "TImage"; }

  TPicture& Picture() { return *FPicture; }
  const TPicture& Picture() const { return *FPicture; }
  void SetPicture(const TPicture* Value) { FPicture->Assign(Value); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  // Bit maps are drawn through their transparent colour (PNG pictures and
  // icons always keep their own transparency).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }

  // The canvas of the picture's bit map. A picture of another kind raises
  // EInvalidOperation "Can only modify an image if it contains a bitmap".
  // The control repaints after the current message.
  TCanvas* Canvas();
  // Where the picture is drawn, in client coordinates.
  TRect DestRect() const;

  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

  // Published: TControl's plus Center, Stretch, Proportional, Transparent,
  // IncrementalDisplay.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  void Paint() override;
  virtual void PictureChanged(TObject* Sender);

private:
  std::unique_ptr<TPicture> FPicture;
  bool FCenter = false;
  bool FStretch = false;
  bool FProportional = false;
  bool FTransparent = false;
  bool FIncrementalDisplay = false;
  bool FDrawing = false;
};
