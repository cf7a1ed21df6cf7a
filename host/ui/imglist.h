// Image lists: a numbered row of equally sized pictures that controls draw
// by index (tool buttons, menus, tabs, list items), with transparency kept
// per pixel, a greyed rendering for disabled items, overlay images, and
// change links through which the controls that show a list hear of changes.
//
//   TImageList* images = new TImageList(form);   // 16 x 16
//   images->AddMasked(&strip, clFuchsia);         // a 48 x 16 strip: three images
//   images->Draw(canvas, 4, 4, 2);                 // the third one
//   images->Draw(canvas, 24, 4, 2, false);         // the same, greyed
//
// Transparency: every image keeps an alpha byte per pixel. A mask (white =
// transparent) or a mask colour gives 0 or 255; pictures with an alpha
// channel (PNG, icons) keep their partial transparency.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/gfx/graphics.h"
#include "host/wm/alphadraw.h"

class TCustomImageList;
class TGraphic;  // host/ui/pictures.h
class TIcon;     // host/ui/pictures.h

// How Draw paints an image:
// - dsNormal: through the mask when BkColor is clNone, else the transparent
//   parts take BkColor;
// - dsTransparent: always through the mask;
// - dsFocus / dsSelected: through the mask, mixed 25 % / 50 % with
//   BlendColor (with clNone, with what lies below: the image is drawn
//   partly see-through).
enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
// itImage draws the picture, itMask its mask (black where opaque, white
// where transparent).
enum TImageType { itImage, itMask };
// Overlay slots: an image registered with Overlay can be drawn over another.
using TOverlay = int;
constexpr TOverlay MaxOverlay = 14;

// Tells one client of an image list that the list changed. The client owns
// the link; the list calls Change on every registered link.
class TChangeLink : public TObject {
public:
  TChangeLink() = default;
  // Unregisters from the list it is registered with.
  ~TChangeLink() override;
  std::string ClassName() const override { return "TChangeLink"; }

  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  // Fires OnChange with the list as Sender.
  virtual void Change();

  TNotifyEvent OnChange;

private:
  TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
public:
  explicit TCustomImageList(TComponent* AOwner);
  // An empty list of images of the given size.
  TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);
  ~TCustomImageList() override;
  std::string ClassName() const override { return "TCustomImageList"; }
  // Copies the images and the settings of another image list.
  void Assign(const TPersistent* Source) override;

  // ---- Size: changing either clears the list.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  void SetSize(int AWidth, int AHeight);
  int Count() const { return int(FImages.size()); }

  // ---- Adding and changing images. Add, AddMasked and their Insert and
  // Replace forms take a picture strip: a bit map FWidth * n wide holds n
  // images side by side (any rest narrower than Width is ignored); only
  // the top Height rows are used. A bit map smaller than Width x Height
  // raises EInvalidOperation "Invalid image size"; a null one adds nothing
  // and returns -1.
  //
  // Mask: a monochrome bit map of the same layout, white where the image is
  // transparent. Without a mask the images are opaque. Returns the index
  // of the first image added.
  int Add(const TBitmap* Image, const TBitmap* Mask);
  // Transparent where the pixel equals MaskColor (clDefault: the bit map's
  // TransparentColor, normally its bottom-left pixel; clNone: nothing is
  // transparent).
  int AddMasked(const TBitmap* Image, TColor MaskColor);
  // A picture of any kind (its transparency kept), split like a strip.
  int AddGraphic(const TGraphic& Graphic);
  // One image, stretched to the list's size when its size differs.
  int AddIcon(const TIcon& Icon);
  // Low-level: a picture with per-pixel alpha, split like a strip.
  int AddAlpha(const TAlphaImage& Image);
  // Every image of another list (sizes must match, else "Invalid image size").
  void AddImages(const TCustomImageList* Value);
  void Insert(int Index, const TBitmap* Image, const TBitmap* Mask);
  void InsertMasked(int Index, const TBitmap* Image, TColor MaskColor);
  // Replaces image Index (and the following ones, for a strip).
  void Replace(int Index, const TBitmap* Image, const TBitmap* Mask);
  void ReplaceMasked(int Index, const TBitmap* NewImage, TColor MaskColor);
  // Deletes one image; -1 deletes every image. A bad index here, in Insert,
  // Replace or Move raises EInvalidOperation "Invalid ImageList Index".
  void Delete(int Index);
  void Clear() { Delete(-1); }
  // Moves image CurIndex to NewIndex; the images between shift.
  void Move(int CurIndex, int NewIndex);
  // Replaces the content with the picture resource Name (a strip), mask
  // colour as AddMasked. Returns false when there is no such resource.
  bool ResourceLoad(const std::string& Name, TColor MaskColor);

  // ---- Drawing. A bad index draws nothing.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
            bool Enabled = true);
  // Draws image Index with the image registered for overlay slot Overlay
  // (see Overlay) on top of it.
  void DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, TOverlay Overlay, bool Enabled = true);
  void DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, TOverlay Overlay, TDrawingStyle ADrawingStyle,
                   TImageType AImageType, bool Enabled = true);
  // Image Index stretched into Rect (the other settings as Draw).
  void StretchDraw(TCanvas* Canvas, const TRect& Rect, int Index, bool Enabled = true);
  // Registers image ImageIndex as overlay Overlay (0..MaxOverlay); false for
  // a bad image index or slot.
  bool Overlay(int ImageIndex, TOverlay Overlay);
  // The image registered for a slot; -1 when none.
  int OverlayImage(TOverlay Overlay) const;

  // ---- Reading images back
  // Sizes Image to the list's size, fills it with BkColor (white when
  // clNone) and draws image Index on it; false for a bad index.
  bool GetBitmap(int Index, TBitmap* Image) const;
  // The image's mask: white where transparent, black where opaque.
  bool GetMask(int Index, TBitmap* Mask) const;
  bool GetIcon(int Index, TIcon& Icon) const;
  // The stored picture of image Index (colour and alpha); null for a bad index.
  const TAlphaImage* Image(int Index) const;

  // ---- Appearance
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  // Without Masked every image is drawn opaque.
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  // Kept for the host's interface; storage grows as needed.
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int Value) { FAllocBy = Value; }
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }

  // ---- Change notification
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  // Changes between BeginUpdate and EndUpdate are announced once at the end.
  void BeginUpdate();
  void EndUpdate();
  // Tells every change link, then OnChange.
  virtual void Change();
  TNotifyEvent OnChange;

  // Published: Width, Height, BkColor, BlendColor, DrawingStyle, ImageType,
  // Masked, AllocBy, ShareImages.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  // The painting behind every Draw form.
  virtual void DoDraw(int Index, TCanvas* Canvas, int X, int Y, TDrawingStyle Style, TImageType Type,
                      bool Enabled);

private:
  void CheckImage(const TBitmap* Image) const;
  // Splits a picture into images of the list's size.
  std::vector<TAlphaImage> Split(const TAlphaImage& Strip) const;
  std::vector<TAlphaImage> SplitBitmap(const TBitmap* Image, const TBitmap* Mask, bool Keyed, TColor Key) const;
  int InsertImages(int Index, std::vector<TAlphaImage> Images);
  void ReplaceImages(int Index, std::vector<TAlphaImage> Images);
  void DrawImage(const TAlphaImage& Image, TCanvas* Canvas, const TRect& Dest, TDrawingStyle Style,
                 TImageType Type, bool Enabled) const;

  int FWidth = 16;
  int FHeight = 16;
  std::vector<TAlphaImage> FImages;
  int FOverlays[MaxOverlay + 1];
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  int FAllocBy = 4;
  bool FShareImages = false;
  std::vector<TChangeLink*> FClients;
  int FUpdateCount = 0;
  bool FChanged = false;
};

class TImageList : public TCustomImageList {
public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  TImageList(TComponent* AOwner, int AWidth, int AHeight) : TCustomImageList(AOwner, AWidth, AHeight) {}
  std::string ClassName() const override { return "TImageList"; }
};
