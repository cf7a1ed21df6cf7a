// The hint window and the short and long parts of hint texts.
#include "host/ui/hints.h"

#include "host/gfx/text.h"

// Splits at the first bar only, so "Save|Saves the file" gives "Save" and a text without a bar
// comes back whole.
std::string GetShortHint(const std::string& Hint) {
  const size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

// Only the first bar splits: "Open|Opens|x" gives "Opens|x", and "Open|" gives an empty long hint.
std::string GetLongHint(const std::string& Hint) {
  const size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

namespace {

// Space between the frame and the text: left and right, top and bottom.
constexpr int kTextMarginX = 2;
constexpr int kTextMarginY = 1;
// CalcHintRect and Paint share these flags, so the text wraps the same way when measured and when
// drawn; DT_NOPREFIX keeps an "&" as a plain character.
constexpr UINT kTextFlags = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;

}  // namespace

// The window starts hidden and takes its colour from Application->HintColor (clInfoBk without an
// Application). The canvas gets the font at once, so CalcHintRect can measure before any window
// exists.
THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FControlStyle = {csOpaque};
  FColor = Application ? Application->HintColor() : clInfoBk;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FFont->SetColor(clInfoText);
  FParentFont = false;
  FCanvas->SetFont(*FFont);
}

THintWindow::~THintWindow() = default;

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The style is replaced, not added to: a bare popup whose WS_BORDER is the 1-pixel frame that
  // CalcHintRect counts and WMNCPaint draws.
  Params.Style = WS_POPUP | WS_BORDER;
  // Kept off the taskbar, above other windows, and never taking the focus from the form under the
  // pointer.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

// For a MaxWidth of 1920 the text may be 1920 - 2 * (1 + 2) = 1914 wide. Text measured at 100 by
// 13 gives {0, 0, 106, 15}.
TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void*) {
  const int frame = 1;
  TRect r{0, 0, std::max(0, MaxWidth - 2 * (frame + kTextMarginX)), 0};
  HDC screen = nullptr;
  // Measuring needs a device context. Before the window has one, the screen's DC is lent to the
  // canvas and taken back afterwards, so the canvas never keeps a released DC.
  if (!FCanvas->Handle()) {
    screen = GetDC(nullptr);
    FCanvas->SetHandle(screen);
  }
  DrawText(*FCanvas, AHint, r, kTextFlags | DT_CALCRECT);
  if (screen) {
    FCanvas->SetHandle(nullptr);
    ReleaseDC(nullptr, screen);
  }
  r.Right += 2 * (frame + kTextMarginX);
  r.Bottom += 2 * (frame + kTextMarginY);
  return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& AHint) {
  // TDone clears FActivating on every way out, an exception included.
  FActivating = true;
  struct TDone {
    bool& F;
    ~TDone() { F = false; }
  } done{FActivating};
  SetCaption(AHint);
  // Kept inside the work area of the monitor the hint starts on.
  TRect r = Rect;
  TMonitorInfo info;
  // Right and bottom are corrected before left and top. A hint wider than the work area therefore
  // keeps its left edge visible. With a work area ending at 1920, a hint spanning 1850 to 1950
  // moves to 1820 to 1920.
  if (GetMonitorInfo(MonitorFromPoint(r.TopLeft(), MONITOR_DEFAULTTONEAREST), info)) {
    const TRect& work = info.rcWork;
    if (r.Right > work.Right) r = OffsetRect(r, work.Right - r.Right, 0);
    if (r.Left < work.Left) r = OffsetRect(r, work.Left - r.Left, 0);
    if (r.Bottom > work.Bottom) r = OffsetRect(r, 0, work.Bottom - r.Bottom);
    if (r.Top < work.Top) r = OffsetRect(r, 0, work.Top - r.Top);
  }
  UpdateBoundsRect(r);
  // ReleaseHandle destroyed the window, so each showing makes it again here before positioning it.
  HandleNeeded();
  SetWindowPos(FHandle, HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // The hint paints at once rather than waiting for the message loop.
  Invalidate();
  Update();
}

void THintWindow::ActivateHintData(const TRect& Rect, const std::string& AHint, void*) { ActivateHint(Rect, AHint); }

void THintWindow::ReleaseHandle() { DestroyHandle(); }

bool THintWindow::HintVisible() const { return FHandle && IsWindowVisible(FHandle); }

// The brush is cleared after the fill so DrawText leaves the background alone. The margins match
// those CalcHintRect added.
void THintWindow::Paint() {
  TCanvas& c = *Canvas();
  const TRect client = GetClientRect();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FColor);
  c.FillRect(client);
  c.Brush().SetStyle(bsClear);
  TRect r{client.Left + kTextMarginX, client.Top + kTextMarginY, client.Right - kTextMarginX,
          client.Bottom - kTextMarginY};
  DrawText(c, Caption(), r, kTextFlags);
}

// The 1-pixel frame around the text.
void THintWindow::WMNCPaint(TMessage&) {
  // The window DC's origin is the window's top-left corner, so the frame is drawn at {0, 0, width,
  // height}.
  if (!FHandle) return;
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  TRect wr;
  GetWindowRect(FHandle, wr);
  dc->Brush().SetStyle(bsSolid);
  dc->Brush().SetColor(clWindowFrame);
  dc->FrameRect({0, 0, wr.Width(), wr.Height()});
  ReleaseDC(FHandle, dc);
}

void THintWindow::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

void THintWindow::WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }

void THintWindow::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void THintWindow::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // The canvas follows the font, so later measurements use the new font.
  FCanvas->SetFont(*FFont);
}

// These two messages are answered here before the base dispatch sees them.
void THintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_MOUSEACTIVATE: WMMouseActivate(Message); return;
    default: TCustomControl::Dispatch(Message); return;
  }
}
