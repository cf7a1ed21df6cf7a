// TTimer and the plain panel.
#include "host/ui/extctrls.h"

#include "host/core/typinfo.h"
#include "host/gfx/text.h"
#include "host/ui/forms.h"

// [SECTION] TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  // The hidden window sends every message to WndProc through this lambda, which captures this; the
  // destructor kills the timer and frees the window while the object is still whole.
  FWindowHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
}

TTimer::~TTimer() {
  FEnabled = false;
  if (FWindowHandle) {
    // The timer id is 1 here as in UpdateTimer, the only id this class sets or kills.
    KillTimer(FWindowHandle, 1);
    DeallocateHWnd(FWindowHandle);
    FWindowHandle = nullptr;
  }
}

// Restarts the count: the window manager's timer is set again from now.
void TTimer::UpdateTimer() {
  // With no window there is nothing to set or kill.
  if (!FWindowHandle) return;
  KillTimer(FWindowHandle, 1);
  // All three are needed to run. With Enabled true and Interval 1000 but no OnTimer, no timer is
  // set; assigning OnTimer later through SetOnTimer starts it.
  if (FInterval != 0 && FEnabled && FOnTimer) {
    // SetTimer returns 0 on failure. The old timer was already killed, so after the exception the
    // timer stays stopped.
    if (SetTimer(FWindowHandle, 1, FInterval) == 0) throw EOutOfResources("Not enough timers available");
  }
}

void TTimer::SetEnabled(bool Value) {
  // An equal value returns early, so setting Enabled to true again does not restart a running
  // count.
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  // As with Enabled, only a different value restarts the count.
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  // There is no equality check here, so assigning any handler, even the current one, restarts the
  // count, and clearing it stops the timer.
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::Timer() {
  // Virtual, so a subclass can act on each tick; without a handler a tick does nothing here.
  if (FOnTimer) FOnTimer(this);
}

void TTimer::Loaded() {
  // Sets the window timer again once all streamed properties are in place.
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::WndProc(TMessage& Message) {
  // Only WM_TIMER is handled, with no id check, since id 1 is the only timer on this window.
  if (Message.Msg == WM_TIMER) {
    // An exception from OnTimer is kept from leaving the window procedure. It is reported to
    // Application, or dropped when there is none, and the timer keeps running.
    try {
      Timer();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
    return;
  }
  // Every other message gets the window system's default processing.
  DefWindowProc(FWindowHandle, Message);
}

const TPropertyTable& TTimer::ClassProperties() {
  // Built once, on first call, from TComponent's table. OnTimer is not in it. "Cardinal" is the
  // type name given for Interval.
  static const TPropertyTable table = TPropertyTable(TComponent::ClassProperties())
                                          .Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
                                          .Int("Interval", &TTimer::Interval, &TTimer::SetInterval, "Cardinal");
  return table;
}

const TPropertyTable& TTimer::PublishedProperties() const { return ClassProperties(); }

// [SECTION] Frame3D

// Each ring: the top row and left column in TopColor, the right column and
// bottom row in BottomColor, which also takes the top-right and
// bottom-left corner pixels.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  // The caller's brush colour and style are saved here and put back at the end. Only the solid
  // style is used meanwhile.
  TBrush& brush = Canvas.Brush();
  const TColor oldColor = brush.Color();
  const TBrushStyle oldStyle = brush.Style();
  brush.SetStyle(bsSolid);
  // Each pass draws one ring one pixel wide and shrinks the caller's Rect by one on every side.
  // Width 2 on {0,0,10,10} draws rings on that rectangle and on {1,1,9,9}, leaving Rect as
  // {2,2,8,8}.
  for (; Width > 0; --Width) {
    const TRect r = Rect;
    // Once the rectangle has collapsed the loop stops, so Rect then shrinks by fewer than Width
    // pixels.
    if (r.IsEmpty()) break;
    brush.SetColor(TopColor);
    Canvas.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1});
    Canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1});
    brush.SetColor(BottomColor);
    Canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
    Canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    Rect = InflateRect(Rect, -1, -1);
  }
  brush.SetColor(oldColor);
  brush.SetStyle(oldStyle);
}

// [SECTION] TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Assigns the whole style set, replacing whatever TCustomControl's constructor put there.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                   csDoubleClicks, csReplicatable, csPannable, csGestures};
  // Keeps the current position and gives the default size of 185 by 41.
  SetBounds(FLeft, FTop, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A single border is a sunken client edge under Ctl3D and a plain line otherwise, which is why
  // CMCtl3DChanged recreates the window.
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // With these class styles cleared, a resize does not make the window system repaint the whole
  // window.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  // Children are laid out inside the same rings that Paint draws. On {0,0,185,41}, BorderWidth 3
  // gives {3,3,182,38}; then a raised outer bevel of width 2 with no inner bevel gives
  // {5,5,180,36}.
  TCustomControl::AdjustClientRect(Rect);
  Rect = InflateRect(Rect, -FPanelBorderWidth, -FPanelBorderWidth);
  int bevel = 0;
  if (FBevelOuter != bvNone) bevel += FBevelWidth;
  if (FBevelInner != bvNone) bevel += FBevelWidth;
  Rect = InflateRect(Rect, -bevel, -bevel);
}

void TCustomPanel::Paint() {
  // Only bvLowered puts the shadow at top-left. Every other cut, bvSpace included, is drawn
  // raised.
  auto colors = [](TBevelCut bevel, TColor& top, TColor& bottom) {
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TCanvas& c = *Canvas();
  TRect r = GetClientRect();
  TColor top = clNone, bottom = clNone;
  if (FBevelOuter != bvNone) {
    colors(FBevelOuter, top, bottom);
    // Frame3D shrinks r, so each later step draws inside the last: the outer bevel, then the
    // border ring, then the inner bevel, then the fill.
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  // The border ring uses the panel colour on all sides; a width of 0 draws nothing.
  Frame3D(c, r, FColor, FColor, FPanelBorderWidth);
  if (FBevelInner != bvNone) {
    colors(FBevelInner, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  // With a parent background the remaining area is left unpainted, so the parent shows through.
  if (!ParentBackground()) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FColor);
    c.FillRect(r);
  }
  if (!FShowCaption) return;
  const std::string caption = Caption();
  if (caption.empty()) return;
  // A clear brush lets the text go over the fill without a box of its own.
  c.Brush().SetStyle(bsClear);
  c.SetFont(*FFont);
  const int fontHeight = c.TextHeight("W");
  TRect text = r;
  // The text band is one line high, placed in r. Centred, with r.Top 2, r.Bottom 39 and a height
  // of 15: Top = (2+39-15)/2 = 13, Bottom = 28.
  switch (FVerticalAlignment) {
    case taAlignTop: text.Bottom = text.Top + fontHeight; break;
    case taAlignBottom: text.Top = text.Bottom - fontHeight; break;
    case taVerticalCenter:
      text.Top = (r.Top + r.Bottom - fontHeight) / 2;
      text.Bottom = text.Top + fontHeight;
      break;
  }
  // Left justification adds no flag. DT_VCENTER centres the single line inside the band.
  unsigned flags = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
  if (FAlignment == taCenter) flags |= DT_CENTER;
  else if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  DrawText(c, caption, text, flags);
}

// A caption change only needs a repaint; the layout does not depend on it.
void TCustomPanel::CMTextChanged(TMessage&) { Invalidate(); }

void TCustomPanel::CMCtl3DChanged(TMessage& Message) {
  // Ctl3D only changes the window styles chosen for a single border, so no other border needs a
  // new window.
  if (FBorderStyle == bsSingle) RecreateWnd();
  TCustomControl::CMCtl3DChanged(Message);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  if (FVerticalAlignment == Value) return;
  FVerticalAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  // The bevels change AdjustClientRect's result, so children are laid out again before the
  // repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // Values below 1 become 1 before the comparison, so setting 0 on a panel of width 1 changes
  // nothing.
  if (Value < 1) Value = 1;
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int Value) {
  // A negative border width is taken as 0.
  if (Value < 0) Value = 0;
  if (FPanelBorderWidth == Value) return;
  FPanelBorderWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is applied only in CreateParams, so it needs a new window.
  RecreateWnd();
}

void TCustomPanel::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

const TPropertyTable& TCustomPanel::ClassProperties() {
  static const TEnumNames alignmentNames{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
  static const TEnumNames bevelNames{"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
  static const TEnumNames borderNames{"TBorderStyle", {"bsNone", "bsSingle"}};
  // bevelNames lists TBevelCut's enumerators in their declared order. FullRepaint's setter only
  // stores the flag.
  static const TPropertyTable table =
      TPropertyTable(TWinControl::ClassProperties())
          .Enum("Alignment", alignmentNames, &TCustomPanel::Alignment, &TCustomPanel::SetAlignment)
          .Enum("BevelInner", bevelNames, &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner)
          .Enum("BevelOuter", bevelNames, &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter)
          .Int("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, "TBevelWidth")
          .Int("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, "TBorderWidth")
          .Enum("BorderStyle", borderNames, &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle)
          .Bool("ShowCaption", &TCustomPanel::ShowCaption, &TCustomPanel::SetShowCaption)
          .Bool("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint);
  return table;
}

const TPropertyTable& TCustomPanel::PublishedProperties() const { return ClassProperties(); }
