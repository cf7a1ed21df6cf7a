// Painting: TControlCanvas, invalidation, WM_PAINT and WM_ERASEBKGND of
// windowed controls (own painting, then the graphic children in z-order,
// each clipped to itself), double buffering, the non-client border;
// TGraphicControl and TCustomControl.
#include <algorithm>

#include "host/ui/controls.h"
#include "host/ui/controls_internal.h"
#include "host/ui/forms.h"

using namespace vxctl;

namespace {

// Saves the DC state and restores it when leaving the scope.
class TDCStateScope {
public:
  explicit TDCStateScope(HDC dc) : FDC(dc), FId(dc ? dc->SaveState() : 0) {}
  ~TDCStateScope() {
    if (FDC) FDC->RestoreState(FId);
  }
  TDCStateScope(const TDCStateScope&) = delete;
  TDCStateScope& operator=(const TDCStateScope&) = delete;

private:
  HDC FDC;
  int FId;
};

// Ends painting when leaving the scope.
class TPaintScope {
public:
  TPaintScope(HWND wnd, TPaintStruct& ps, bool active) : FWnd(wnd), FPS(ps), FActive(active) {}
  ~TPaintScope() {
    if (FActive) EndPaint(FWnd, FPS);
  }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;

private:
  HWND FWnd;
  TPaintStruct& FPS;
  bool FActive;
};

}  // namespace

// [SECTION] TControlCanvas

std::vector<TControlCanvas*>& vxctl::AcquiredCanvases() {
  static std::vector<TControlCanvas*> list;
  return list;
}

TControlCanvas::~TControlCanvas() { SetHandle(nullptr); }

void TControlCanvas::SetControl(TControl* AControl) {
  if (FControl == AControl) return;
  SetHandle(nullptr);
  FControl = AControl;
}

// Takes over the DC's drawing frame: the same surface, logical (0, 0) at the
// same place, and what the DC may paint (visible region and clip) as this
// canvas's visible region.
void TControlCanvas::Adopt(HDC DC) {
  // The frame's origin is the device origin plus the viewport origin, so a device origin of (10,
  // 20) and a viewport origin of (5, 5) give (15, 25). Shifting the clip by minus that origin puts
  // it in the canvas's own coordinates, so a clip corner at (15, 25) becomes (0, 0).
  const TPoint v = DC->ViewportOrg();
  const TPoint d = DC->DeviceOrigin();
  const TPoint origin{d.X + v.X, d.Y + v.Y};
  TRegion visible = DC->EffectiveClip();
  visible.Offset(-origin.X, -origin.Y);
  // Any clip or viewport left over from an earlier DC is cleared first, so only the target and
  // visible region set below limit drawing.
  SelectClipRgn(nullptr);
  SetViewportOrg({0, 0});
  SetTarget(DC->Surface(), origin, &visible);
}

void TControlCanvas::SetHandle(HDC DC) {
  // Setting the same DC again does nothing, so the DC is not released and adopted a second time.
  if (FDC == DC) return;
  if (FDC) {
    // Only a DC this canvas got itself through GetDC is released and taken off the shared list. A
    // DC handed in with a paint message belongs to whoever passed it.
    if (FAcquired) {
      auto& list = AcquiredCanvases();
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
      ReleaseDC(FAcquiredWnd, FDC);
      FAcquired = false;
      FAcquiredWnd = nullptr;
    }
    FDC = nullptr;
    SelectClipRgn(nullptr);
    SetViewportOrg({0, 0});
    SetTarget(nullptr);
  }
  if (DC) {
    FDC = DC;
    Adopt(DC);
  }
}

void TControlCanvas::HandleNeeded() {
  // A windowed control gets a DC of its own window. A graphic control borrows its parent's window
  // DC, moved and clipped to its bounds. With a DC already set, with no control, or with no window
  // to use, the canvas is left without a DC.
  if (FDC || !FControl) return;
  HWND wnd = nullptr;
  HDC dc = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
    if (!w->HandleAllocated()) return;
    wnd = w->HandleOrNull();
    dc = GetDC(wnd);
  } else {
    TWinControl* parent = FControl->Parent();
    if (!parent || !parent->HandleAllocated()) return;
    wnd = parent->HandleOrNull();
    dc = GetDC(wnd);
    // A control at Left 8, Top 4 that is 50 by 20 gets logical (0, 0) at parent client (8, 4), and
    // its drawing is cut to the 50 by 20 box.
    dc->SetViewportOrg({FControl->Left(), FControl->Top()});
    dc->IntersectClipRect({0, 0, FControl->Width(), FControl->Height()});
  }
  // If GetDC fails, nothing is stored or listed, and Canvas() returns a canvas with no DC.
  if (!dc) return;
  FDC = dc;
  FAcquired = true;
  FAcquiredWnd = wnd;
  Adopt(dc);
  // Listing the canvas lets FreeDeviceContexts release this DC when the outermost MainWndProc call
  // returns.
  AcquiredCanvases().push_back(this);
}

void TControlCanvas::FreeHandle() {
  // DCs adopted through SetHandle are left alone. Their owner drops them with SetHandle(nullptr).
  if (FAcquired) SetHandle(nullptr);
}

// Before each paint through PaintOnCanvas, the right-to-left reading flag is cleared from the
// canvas's text output flags.
void TControlCanvas::UpdateTextFlags() { SetTextFlags(TextFlags() & ~ETO_RTLREADING); }

// The loop walks backwards because FreeHandle takes the canvas off this same list. The size check
// skips an index if the list has shrunk by more than one entry. Locked canvases are in the middle
// of painting and keep their DC.
void FreeDeviceContexts() {
  auto& list = AcquiredCanvases();
  for (size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) continue;
    TControlCanvas* canvas = list[i];
    if (canvas->LockCount() == 0) canvas->FreeHandle();
  }
}

// [SECTION] Invalidation

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

// With no window there is nothing to invalidate. A nonzero WParam returns before anything is
// invalidated. An opaque control asks for no erase, because its painting covers the client area.
void TWinControl::CMInvalidate(TMessage& Message) {
  if (!FHandle) return;
  if (Message.WParam != 0) return;
  InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
  // Children that show this control's background repaint with it.
  for (TWinControl* w : FWinControls)
    if (w->FControlStyle.Contains(csParentBackground)) w->Invalidate();
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// [SECTION] Painting a windowed control

void TWinControl::PaintWindow(HDC DC) {
  // The DC goes in WParam, so the default processing paints into that DC rather than starting its
  // own BeginPaint.
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

// Children are painted in FControls order, so later entries land on top. First picks where
// painting starts; if First is not in the list, every child is painted.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  if (!DC) return;
  size_t i = 0;
  if (First) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) i = size_t(it - FControls.begin());
  }
  for (; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    if (!c->FVisible) continue;
    const TRect r = c->BoundsRect();
    if (!DC->RectVisible(r)) continue;
    // A parent's csPaintCopy passes to each child only for its own paint call and is removed
    // afterwards.
    if (FControlState.Contains(csPaintCopy)) c->FControlState += csPaintCopy;
    {
      // The scope restores origin and clip after each child, so the next child starts again from
      // the parent's frame.
      TDCStateScope state(DC);
      DC->OffsetViewportOrg(c->FLeft, c->FTop);
      DC->IntersectClipRect({0, 0, c->FWidth, c->FHeight});
      c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
    c->FControlState -= csPaintCopy;
  }
  // Framed windowed children with 3D look get a sunken frame drawn around them.
  for (TWinControl* w : FWinControls) {
    // Of the two frames, which are one pixel apart, the shadow frame's top and left edges lie just
    // above and left of the child. The highlight frame's right and bottom edges lie just past it.
    // Their other edges fall on the child's own area.
    if (!w->FCtl3D || !w->FControlStyle.Contains(csFramed) || !w->FVisible) continue;
    TDCStateScope state(DC);
    DC->Brush().SetStyle(bsSolid);
    DC->Brush().SetColor(clBtnShadow);
    DC->FrameRect({w->FLeft - 1, w->FTop - 1, w->FLeft + w->FWidth, w->FTop + w->FHeight});
    DC->Brush().SetColor(clBtnHighlight);
    DC->FrameRect({w->FLeft, w->FTop, w->FLeft + w->FWidth + 1, w->FTop + w->FHeight + 1});
  }
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TPaintStruct ps;
  // A DC in WParam comes from PaintTo, WM_PRINTCLIENT or the double-buffered path. Without one,
  // the window's own BeginPaint supplies it.
  const bool own = dc == nullptr;
  if (own) dc = BeginPaint(FHandle, ps);
  // The scope is declared before the first return, so EndPaint runs on every exit, including a
  // null DC and an exception.
  TPaintScope paint(FHandle, ps, own);
  if (!dc) return;
  if (FControls.empty()) {
    PaintWindow(dc);
  } else {
    // Opaque graphic children paint their whole area: the control's own
    // painting leaves it out.
    TDCStateScope state(dc);
    // Opaque children are excluded only for the control's own painting. The scope restores the
    // clip before PaintControls, so those children still paint.
    for (TControl* c : FControls)
      if (c->FVisible && c->FControlStyle.Contains(csOpaque)) dc->ExcludeClipRect(c->BoundsRect());
    // When opaque children cover the whole area to paint, the control's own painting is skipped.
    if (!dc->ClipRect().IsEmpty()) PaintWindow(dc);
  }
  PaintControls(dc, nullptr);
}

void TWinControl::WMPaint(TMessage& Message) {
  // The inner call below carries the buffer DC in WParam, so it comes through here instead of
  // buffering again. A plain window without custom painting or graphic children is left to default
  // processing.
  if (!FDoubleBuffered || Message.WParam != 0) {
    if (!FControlState.Contains(csCustomPaint) && FControls.empty()) DefaultHandler(Message);
    else PaintHandler(Message);
    return;
  }
  // Double buffered: erase and paint into an off-screen bit map of the
  // client area, then copy the result through the paint DC.
  TPaintStruct ps;
  HDC dc = BeginPaint(FHandle, ps);
  TPaintScope paint(FHandle, ps, true);
  if (!dc) return;
  const TRect client = GetClientRect();
  // For an empty client area nothing is drawn, but the scope still ends the paint.
  if (client.IsEmpty()) return;
  TBitmap buffer(client.Width(), client.Height());
  TCanvas& mem = buffer.Canvas();
  // The buffer starts at the client origin, so rcPaint maps onto it directly. Only the damaged
  // part is erased and painted, but the whole buffer is copied.
  mem.IntersectClipRect(ps.rcPaint);
  HDC memDC = &mem;
  // WParam equal to LParam marks an erase into the buffer. WMEraseBkgnd performs that one and
  // skips the erase that BeginPaint asks for.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC), reinterpret_cast<LPARAM>(memDC));
  TMessage inner{WM_PAINT, reinterpret_cast<WPARAM>(memDC), 0, 0};
  WMPaint(inner);
  dc->BitBlt(0, 0, client.Width(), client.Height(), mem, 0, 0, cmSrcCopy);
}

void TWinControl::EraseBackground(HDC DC) {
  if (!DC) return;
  TDCStateScope state(DC);
  for (TControl* c : FControls)
    if (c->FVisible && c->FControlStyle.Contains(csOpaque)) DC->ExcludeClipRect(c->BoundsRect());
  if (FControlStyle.Contains(csParentBackground) && FParent) {
    // Show what the parent paints under this control.
    DC->OffsetViewportOrg(-FLeft, -FTop);
    FParent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
    FParent->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT);
    return;
  }
  DC->Brush().SetStyle(bsSolid);
  DC->Brush().SetColor(FBrush->Color());
  DC->FillRect(GetClientRect());
}

// Fills the background with Color, leaving out opaque graphic children. A
// double-buffered control erases only its buffer (WParam = LParam).
void TWinControl::WMEraseBkgnd(TMessage& Message) {
  // The buffered erase from WMPaint passes the buffer DC in both parameters. An erase coming from
  // BeginPaint has LParam 0, so a double-buffered control skips it, and the buffered paint covers
  // the area instead.
  const bool bufferErase = Message.WParam != 0 && WPARAM(Message.LParam) == Message.WParam;
  if (!FDoubleBuffered || bufferErase) EraseBackground(reinterpret_cast<HDC>(Message.WParam));
  // Result 1 reports the background as handled even when the erase was skipped.
  Message.Result = 1;
}

void TWinControl::WMPrintClient(TMessage& Message) {
  if (Message.WParam == 0) return;
  if (FControlState.Contains(csCustomPaint) || !FControls.empty()) {
    TMessage m{WM_PAINT, Message.WParam, 0, 0};
    PaintHandler(m);
  } else {
    DefaultHandler(Message);
  }
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
  if (!DC) return;
  TDCStateScope state(DC);
  DC->OffsetViewportOrg(X, Y);
  const TRect client = GetClientRect();
  DC->IntersectClipRect(client);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  // The whole saved state is put back rather than csPaintCopy being removed, so a flag that was
  // already set stays set. This also happens on an exception.
  const TControlState saved = FControlState;
  FControlState += csPaintCopy;
  try {
    PaintHandler(m);
  } catch (...) {
    FControlState = saved;
    throw;
  }
  FControlState = saved;
  // Windowed children are painted after this control's painting and erase their own backgrounds.
  // Their offsets add to the shifted origin, because the state scope is still open.
  for (TWinControl* w : FWinControls) {
    if (!w->FVisible) continue;
    const TRect ins = w->NonClientInsets();
    w->PaintTo(DC, w->FLeft + ins.Left, w->FTop + ins.Top);
  }
}

// The default frame, then the BorderWidth ring in Color just inside it.
void TWinControl::WMNCPaint(TMessage& Message) {
  DefaultHandler(Message);
  // NonClientInsets already counts BorderWidth. With a 2-pixel native frame and BorderWidth 3 on a
  // 100 by 50 control, insets are 5, client is {5, 5, 95, 45} and ring is {2, 2, 98, 48}.
  // Excluding the client leaves a 3-pixel band inside the frame.
  if (FBorderWidth <= 0 || !FHandle) return;
  const TRect ins = NonClientInsets();
  const TRect client{ins.Left, ins.Top, FWidth - ins.Right, FHeight - ins.Bottom};
  const TRect ring = InflateRect(client, FBorderWidth, FBorderWidth);
  // The window DC covers the non-client area and is released right here, not through the
  // acquired-canvas list.
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  dc->ExcludeClipRect(client);
  dc->Brush().SetStyle(bsSolid);
  dc->Brush().SetColor(FColor);
  dc->FillRect(ring);
  ReleaseDC(FHandle, dc);
}

// [SECTION] TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
  // The control is detached first so its parent stops painting and hit-testing it. The canvas goes
  // before the TControl part is destroyed.
  if (FParent) FParent->RemoveControl(this);
  FCanvas.reset();
}

TCanvas* TGraphicControl::Canvas() {
  // Outside painting, the canvas borrows the parent window's DC, and FreeDeviceContexts frees it
  // when dispatch unwinds. Without a parent window, the canvas comes back with no DC.
  if (!FCanvas->Handle()) FCanvas->HandleNeeded();
  return FCanvas.get();
}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  TControl::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
  // Painting needs a DC in WParam, which PaintControls supplies. Nothing is drawn once destruction
  // has begun.
  if (Message.WParam == 0 || ComponentState().Contains(csDestroying)) return;
  // Locking before the DC is set keeps FreeDeviceContexts from releasing it during Paint. TRelease
  // drops the DC and then unlocks, even when Paint throws.
  FCanvas->Lock();
  struct TRelease {
    TControlCanvas& C;
    ~TRelease() {
      C.SetHandle(nullptr);
      C.Unlock();
    }
  } release{*FCanvas};
  FCanvas->SetHandle(reinterpret_cast<HDC>(Message.WParam));
  Paint();
}

// [SECTION] TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() { FCanvas.reset(); }

TCanvas* TCustomControl::Canvas() {
  // A custom control's canvas gets a DC of its own window when used outside painting.
  if (!FCanvas->Handle()) FCanvas->HandleNeeded();
  return FCanvas.get();
}

void TWinControl::CustomPaintMessage(TMessage& Message) {
  // csCustomPaint makes WMPaint take PaintHandler even with no graphic children, so PaintWindow
  // reaches Paint. The call is qualified, so it always runs TWinControl's version. The flag is
  // removed on an exception too.
  FControlState += csCustomPaint;
  try {
    TWinControl::WMPaint(Message);
  } catch (...) {
    FControlState -= csCustomPaint;
    throw;
  }
  FControlState -= csCustomPaint;
}

void TWinControl::PaintOnCanvas(TControlCanvas& Canvas, HDC DC, const std::function<void()>& Paint) {
  // The lock stops FreeDeviceContexts from freeing the canvas while Paint runs. The destructor
  // drops the DC before unlocking, whether Paint returns or throws.
  Canvas.Lock();
  struct TRelease {
    TControlCanvas& C;
    ~TRelease() {
      C.SetHandle(nullptr);
      C.Unlock();
    }
  } release{Canvas};
  Canvas.SetHandle(DC);
  Canvas.UpdateTextFlags();
  Paint();
}

void TCustomControl::WMPaint(TMessage& Message) { CustomPaintMessage(Message); }

void TCustomControl::PaintWindow(HDC DC) {
  // Painting goes through the canvas, which is bound to the paint DC only for the duration of
  // Paint.
  PaintOnCanvas(*FCanvas, DC, [this] { Paint(); });
}
