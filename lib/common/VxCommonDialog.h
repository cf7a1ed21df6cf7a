// VxCommon, dialogs: TVxDialogComponent, the base of the library's dialog
// components. It holds what every dialog form of the library is built
// from: its border, captions (the dialog's and its OK, Cancel and Help
// buttons'), font, framing, size, help context and where it appears.
// Descendants publish what they use; CenterToParent, OriginLeft, OriginTop
// and Position are published here.
#pragma once

#include <memory>
#include <string>

#include "host/core/component.h"
#include "host/gfx/graphics.h"
#include "host/ui/forms.h"
#include "lib/common/VxCommon.h"

// The captions of the dialog buttons.
inline constexpr char SVxDialogOK[] = "OK";
inline constexpr char SVxDialogCancel[] = "Cancel";
inline constexpr char SVxDialogHelp[] = "&Help";

class TVxDialogComponent : public TComponent {
public:
  // The font is a copy of the owner form's font, or Tahoma 8 point when the
  // owner is not a form.
  explicit TVxDialogComponent(TComponent* AOwner);
  ~TVxDialogComponent() override;
  std::string ClassName() const override { return "TVxDialogComponent"; }

  // True centres the dialog on its owner form (Position poOwnerFormCenter),
  // False on the screen (poScreenCenter).
  bool CenterToParent() const { return FCenterToParent; }
  virtual void SetCenterToParent(bool Value);
  int OriginLeft() const { return FOriginLeft; }
  void SetOriginLeft(int Value) { FOriginLeft = Value; }
  int OriginTop() const { return FOriginTop; }
  void SetOriginTop(int Value) { FOriginTop = Value; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }

  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  // ---- For descendants to publish
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  const std::string& CaptionOk() const { return FCaptionOk; }
  void SetCaptionOk(const std::string& Value) { FCaptionOk = Value; }
  const std::string& CaptionCancel() const { return FCaptionCancel; }
  void SetCaptionCancel(const std::string& Value) { FCaptionCancel = Value; }
  const std::string& CaptionHelp() const { return FCaptionHelp; }
  void SetCaptionHelp(const std::string& Value) { FCaptionHelp = Value; }
  TFont* Font() const { return FFont.get(); }
  // Copies the given font.
  virtual void SetFont(const TFont* Value);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value) { FFrameColor = Value; }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { FFrameStyle = Value; }
  bool FrameVisible() const { return FFrameVisible; }
  void SetFrameVisible(bool Value) { FFrameVisible = Value; }
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  void SetFramingPreference(TFramingPreference Value) { FFramingPreference = Value; }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }

  // What a descendant does to the form it shows: its position mode is
  // Position.
  void PrepareForm(TCustomForm* Form) const;

  TFormBorderStyle FBorderStyle = bsSizeable;
  std::string FCaption;
  std::string FCaptionOk;
  std::string FCaptionCancel;
  std::string FCaptionHelp;
  bool FCenterToParent = false;
  std::unique_ptr<TFont> FFont;
  TColor FFrameColor = clBtnShadow;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  int FHeight = 300;
  int FHelpContext = 0;
  int FOriginLeft = 100;
  int FOriginTop = 100;
  int FWidth = 350;
  TPosition FPosition = poScreenCenter;
};
