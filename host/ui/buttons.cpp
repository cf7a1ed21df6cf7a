// Speed buttons.
#include "host/ui/buttons.h"

#include "host/core/typinfo.h"
#include "host/gfx/text.h"
#include "host/ui/extctrls.h"
#include "host/wm/themes.h"

using namespace ThemeParts;

namespace {

// Both down states count as pressed: Paint shifts the glyph and caption one pixel, and the classic
// and themed faces are drawn sunken.
bool IsPressedState(TButtonState State) { return State == bsDown || State == bsExclusive; }

// Fills Rect with the checker pattern of a button that is down in its
// group: clBtnHighlight where x + y is odd (client coordinates), clBtnFace
// elsewhere.
void FillDownPattern(TCanvas& C, const TRect& Rect) {
  // An empty rectangle draws nothing and never creates a zero-sized bitmap.
  if (Rect.IsEmpty()) return;
  const uint32_t face = ColorToPixel(ColorToRGB(clBtnFace));
  const uint32_t light = ColorToPixel(ColorToRGB(clBtnHighlight));
  TBitmap pattern(Rect.Width(), Rect.Height());
  for (int y = 0; y < Rect.Height(); ++y) {
    uint32_t* row = pattern.ScanLine(y);
    // Parity uses client coordinates, not bitmap ones, so the checker stays on the same grid
    // wherever Rect starts. For example, with Rect at (2, 2) the first pixel gives 2 + 0 + 2 + 0 =
    // 4, which is even, so it gets face; the next pixel to the right gives 5, so it gets light.
    for (int x = 0; x < Rect.Width(); ++x) row[x] = ((Rect.Left + x + Rect.Top + y) & 1) ? light : face;
  }
  C.Draw(Rect.Left, Rect.Top, pattern);
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FGlyph = std::make_unique<TBitmap>();
  // Any change to the glyph bitmap repaints the button. The destructor clears this handler so a
  // later notification from the bitmap cannot reach a button that is being destroyed.
  FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  // Every press is a press: quick second presses are not double clicks.
  FControlStyle = {csCaptureMouse, csSetCaption, csReplicatable};
  FColor = clBtnFace;
  FParentColor = false;
  // Only the size is set, 23 by 22; the current position stays.
  SetBounds(FLeft, FTop, 23, 22);
}

TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

// [SECTION] Properties

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // A broadcast is sent even when this button is up: receivers copy the sender's AllowAllUp, so
  // the whole group shares the new value.
  UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // Joins the new group. If this button is down, the broadcast pops up any button of that group
  // that is down.
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // An ungrouped button can never be down.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // In a group without AllowAllUp, a down button cannot be released; only another button going
  // down releases it. This is why clicking the down button again in MouseUp leaves it down.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    // Repaints only when coming from bsUp. A button still in bsDown from a mouse press is
    // repainted by MouseUp right after.
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
    // Tells the rest of the group, whose down buttons pop up (CMButtonPressed).
    UpdateExclusive();
  } else {
    FState = bsUp;
    Invalidate();
  }
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap* Value) {
  if (Value) FGlyph->Assign(Value);
  else FGlyph->SetSize(0, 0);
  // A strip of square-ish cells: as many images as the width holds heights.
  if (!FGlyph->Empty() && FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
    int n = FGlyph->Width() / FGlyph->Height();
    // More than four cells is taken as one wide image. For example, 64x16 gives 4 cells, while
    // 80x16 gives 5 and so becomes 1.
    if (n > 4) n = 1;
    SetNumGlyphs(n);
  }
  Invalidate();
}

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  // -1 means centred (see CalcButtonLayout); anything lower is clamped to it.
  if (Value < -1) Value = -1;
  if (FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  // Clamped to the four cells GlyphIndex knows: up, disabled, down, exclusive.
  if (Value < 1) Value = 1;
  if (Value > 4) Value = 4;
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (Value < -1) Value = -1;
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // Without csOpaque the parent shows through, and Paint skips its background fill.
  if (Value) FControlStyle -= csOpaque;
  else FControlStyle += csOpaque;
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Down may have been read before the button had a parent, and UpdateExclusive does nothing
  // without one. The group is told again here, once loading is done.
  if (FDown && FGroupIndex != 0) {
    FState = bsExclusive;
    UpdateExclusive();
  }
  Invalidate();
}

// [SECTION] Groups

void TSpeedButton::UpdateExclusive() {
  // Ungrouped or parentless buttons send nothing. WParam carries the group and LParam the sender,
  // which the receivers use to filter.
  if (FGroupIndex == 0 || !FParent) return;
  TMessage m{CM_BUTTONPRESSED, WPARAM(FGroupIndex), reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
  FParent->Broadcast(m);
}

// Another button of the group went down (or changed AllowAllUp): a down
// button pops up. Senders that are not speed buttons only send when they go
// down.
void TSpeedButton::CMButtonPressed(TMessage& Message) {
  // Ignores messages from other groups, and messages with no sender or sent by this button itself.
  if (FGroupIndex == 0 || int(Message.WParam) != FGroupIndex) return;
  auto* sender = reinterpret_cast<TControl*>(Message.LParam);
  if (!sender || sender == this) return;
  auto* button = dynamic_cast<TSpeedButton*>(sender);
  // A sender that is not a speed button counts as down, because such senders only send when they
  // go down.
  const bool senderDown = button ? button->FDown : true;
  if (senderDown && FDown) {
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
  // Every receiver in the group copies the sender's AllowAllUp, whether or not it popped up.
  if (button) FAllowAllUp = button->FAllowAllUp;
}

void TSpeedButton::CMDialogChar(TMessage& Message) {
  // The accelerator fires only when the button is enabled and visible and its parent is showing;
  // Result 1 marks the character as taken.
  if (IsAccel(Message.WParam, Caption()) && Enabled() && Visible() && FParent && FParent->Showing()) {
    Click();
    Message.Result = 1;
  }
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Only these two messages are handled here; every other message goes to TGraphicControl.
    case CM_BUTTONPRESSED: CMButtonPressed(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    default: TGraphicControl::Dispatch(Message); return;
  }
}

// [SECTION] Mouse

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    // Pressing a button that is already down keeps its exclusive look. FDragging then lets
    // MouseMove and MouseUp follow this press.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FDragging) {
    TButtonState state = FDown ? bsExclusive : bsUp;
    // While dragging, the face follows the pointer: pressed inside and raised outside. A down
    // button stays exclusive either way.
    if (GetClientRect().Contains(TPoint{X, Y})) state = FDown ? bsExclusive : bsDown;
    if (state != FState) {
      FState = state;
      Invalidate();
    }
  } else if (!FMouseInControl) {
    // Without a drag, hover is picked up from the actual cursor position.
    UpdateTracking();
  }
}

// The click comes from a release inside; a grouped button toggles Down
// first.
void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Only a left release that ends a press started on this button counts.
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  // Releasing outside the button cancels the click but still restores the face.
  const bool doClick = GetClientRect().Contains(TPoint{X, Y});
  if (FGroupIndex == 0) {
    FState = bsUp;
  } else {
    // SetDown may refuse (see SetDown), so the state is read back from FDown afterwards.
    if (doClick) SetDown(!FDown);
    FState = FDown ? bsExclusive : bsUp;
  }
  Invalidate();
  // Click runs after Down and the state are settled, so the handler sees the new Down.
  if (doClick) Click();
  // The pointer may have left the button during the drag, so hover is rechecked.
  UpdateTracking();
}

void TSpeedButton::UpdateTracking() {
  if (!Enabled() || !FParent || !FParent->HandleAllocated()) return;
  TPoint p;
  if (!GetCursorPos(p)) return;
  // The button counts as hovered only when it is the control found under the cursor.
  const bool inside = FindDragTarget(p, true) == this;
  if (inside == FMouseInControl) return;
  FMouseInControl = inside;
  // Only flat or themed buttons draw hover, so other buttons skip the repaint.
  if (FFlat || ThemeServices().Enabled()) Invalidate();
}

void TSpeedButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  // A nonzero LParam that is not this button refers to another control, and the message is
  // ignored.
  if (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this)) return;
  if (FMouseInControl || !Enabled()) return;
  FMouseInControl = true;
  if (FFlat || ThemeServices().Enabled()) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  if (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this)) return;
  // Leaving during a drag keeps the hover look; the UpdateTracking call in MouseUp settles it on
  // release.
  if (!FMouseInControl || FDragging) return;
  FMouseInControl = false;
  if (FFlat || ThemeServices().Enabled()) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  // Dropping hover and drag here means re-enabling starts from a clean state.
  if (!Enabled()) {
    FMouseInControl = false;
    FDragging = false;
  }
  UpdateTracking();
  Invalidate();
}

void TSpeedButton::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  Invalidate();
}

void TSpeedButton::CMSysColorChange(TMessage& Message) {
  TGraphicControl::CMSysColorChange(Message);
  Invalidate();
}

// [SECTION] Painting

TSize TSpeedButton::GlyphSize() const {
  if (FGlyph->Empty()) return {0, 0};
  // The strip's width is shared among NumGlyphs cells. For example, a 64x16 strip with 4 cells
  // gives 16x16.
  return {FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

int TSpeedButton::GlyphIndex(TButtonState State) const {
  switch (State) {
    // The cells are up, disabled, down, exclusive. With only one cell, disabled gives -1, which
    // DrawGlyph draws embossed. A missing down cell falls back to up. Exclusive uses the fourth
    // cell, else the third, else up; so with 3 cells, exclusive gives 2.
    case bsDisabled: return FNumGlyphs >= 2 ? 1 : -1;
    case bsDown: return FNumGlyphs >= 3 ? 2 : 0;
    case bsExclusive: return FNumGlyphs >= 4 ? 3 : FNumGlyphs >= 3 ? 2 : 0;
    default: return 0;
  }
}

void TSpeedButton::Paint() {
  // The disabled state is derived again on every paint. Re-enabling restores exclusive or up from
  // Down and the group.
  if (!Enabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  TCanvas& c = *Canvas();
  const TRect client = GetClientRect();
  if (!FTransparent) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FColor);
    c.FillRect(client);
  }
  // The classic face is drawn when themes are off or DrawElement returns false. The themed path
  // draws no checker pattern.
  if (!(ThemeServices().Enabled() && DrawThemedFace(c, client))) DrawButtonFace(c, client);
  c.SetFont(*FFont);
  TPoint glyph{};
  TRect text{};
  CalcButtonLayout(c, client, glyph, text);
  if (IsPressedState(FState)) {
    glyph = {glyph.X + 1, glyph.Y + 1};
    text = OffsetRect(text, 1, 1);
  }
  DrawGlyph(c, glyph.X, glyph.Y, FState);
  DrawButtonText(c, text, FState);
}

bool TSpeedButton::DrawThemedFace(TCanvas& C, const TRect& Client) {
  TThemedElementDetails details;
  if (FFlat) {
    // Flat themed buttons use toolbar parts, where exclusive shows as checked or hot-checked.
    details = {"TOOLBAR", TP_BUTTON, TS_NORMAL};
    if (!Enabled()) details.State = TS_DISABLED;
    else if (FState == bsDown) details.State = TS_PRESSED;
    else if (FState == bsExclusive) details.State = FMouseInControl ? TS_HOTCHECKED : TS_CHECKED;
    else if (FMouseInControl) details.State = TS_HOT;
  } else {
    details = {"BUTTON", BP_PUSHBUTTON, PBS_NORMAL};
    if (!Enabled()) details.State = PBS_DISABLED;
    else if (IsPressedState(FState)) details.State = PBS_PRESSED;
    else if (FMouseInControl) details.State = PBS_HOT;
  }
  return ThemeServices().DrawElement(C, details, Client);
}

TRect TSpeedButton::DrawButtonFace(TCanvas& C, const TRect& Client) {
  TRect r = Client;
  const bool pressed = IsPressedState(FState);
  if (FFlat) {
    // A flat face is framed only when pressed or hovered; otherwise it keeps Paint's background.
    if (pressed) Frame3D(C, r, clBtnShadow, clBtnHighlight, 1);
    else if (FMouseInControl && Enabled()) Frame3D(C, r, clBtnHighlight, clBtnShadow, 1);
  } else {
    // Two frames each, with their colours swapped when pressed, so the face looks sunk instead of
    // raised.
    if (pressed) {
      Frame3D(C, r, clBtnShadow, clBtnHighlight, 1);
      Frame3D(C, r, cl3DDkShadow, cl3DLight, 1);
    } else {
      Frame3D(C, r, clBtnHighlight, cl3DDkShadow, 1);
      Frame3D(C, r, cl3DLight, clBtnShadow, 1);
    }
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBtnFace);
    C.FillRect(r);
  }
  // Exclusive buttons get the checker, except a flat one under the pointer.
  if (FState == bsExclusive && (!FFlat || !FMouseInControl)) FillDownPattern(C, r);
  return r;
}

// Glyph and caption laid out along the layout's axis: Margin from the edge
// on the glyph's side (centred together when -1), Spacing between them;
// centred across the axis.
void TSpeedButton::CalcButtonLayout(TCanvas& C, const TRect& Client, TPoint& GlyphPos, TRect& TextBounds) {
  const TSize gs = GlyphSize();
  const std::string caption = Caption();
  TSize ts{0, 0};
  if (!caption.empty()) {
    TRect r{0, 0, Client.Width(), 0};
    // DT_CALCRECT measures the single-line caption without drawing it.
    DrawText(C, caption, r, DT_CALCRECT | DT_SINGLELINE);
    ts = {r.Width(), r.Height()};
  }
  const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  const int avail = horizontal ? Client.Width() : Client.Height();
  const int glyphSize = horizontal ? gs.cx : gs.cy;
  const int textSize = horizontal ? ts.cx : ts.cy;
  int margin = FMargin, spacing = FSpacing;
  // Spacing only applies between a glyph and a caption that are both present.
  if (glyphSize == 0 || textSize == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      // Both centred: the free space is split in three. For example, with avail 100, glyph 16 and
      // text 40, margin and spacing are both 14, so the glyph starts at 14 and the text at 44.
      // With spacing 4 instead, margin is (100 - 16 - 4 - 40) / 2 = 20.
      margin = (avail - glyphSize - textSize) / 3;
      spacing = margin;
    } else {
      margin = (avail - glyphSize - spacing - textSize) / 2;
    }
  } else if (spacing == -1) {
    spacing = (avail - margin - glyphSize - textSize) / 2;
  }
  int glyphStart, textStart;
  if (FLayout == blGlyphLeft || FLayout == blGlyphTop) {
    glyphStart = margin;
    textStart = margin + glyphSize + spacing;
  } else {
    // Glyph right or bottom mirrors the layout: the glyph is measured from the far edge and the
    // text goes before it.
    glyphStart = avail - margin - glyphSize;
    textStart = glyphStart - spacing - textSize;
  }
  // Text alone with a centred margin is centred. For example, (100 - 40) / 2 = 30.
  if (glyphSize == 0 && FMargin == -1) textStart = (avail - textSize) / 2;
  if (horizontal) {
    GlyphPos = {Client.Left + glyphStart, Client.Top + (Client.Height() - gs.cy) / 2};
    TextBounds = Bounds(Client.Left + textStart, Client.Top + (Client.Height() - ts.cy) / 2, ts.cx, ts.cy);
  } else {
    GlyphPos = {Client.Left + (Client.Width() - gs.cx) / 2, Client.Top + glyphStart};
    TextBounds = Bounds(Client.Left + (Client.Width() - ts.cx) / 2, Client.Top + textStart, ts.cx, ts.cy);
  }
}

void TSpeedButton::DrawGlyph(TCanvas& C, int X, int Y, TButtonState State) {
  const TSize gs = GlyphSize();
  if (gs.cx <= 0 || gs.cy <= 0) return;
  // The strip's bottom-left pixel is the colour drawn as transparent in every cell.
  const TColor transparent = FGlyph->Pixel(0, FGlyph->Height() - 1);
  const int index = GlyphIndex(State);
  if (index >= 0) {
    // The source is cell index of the strip, at x = index * cell width.
    C.TransparentStretchDraw(Bounds(X, Y, gs.cx, gs.cy), *FGlyph, Bounds(index * gs.cx, 0, gs.cx, gs.cy),
                             transparent);
    return;
  }
  // No disabled image: the up image embossed. Its non-white pixels become
  // a shadow-coloured shape with a highlight copy one pixel down and right.
  const TColor white = ColorToRGB(clWhite);
  const TColor light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  // Pass 0 draws the highlight one pixel down and right; pass 1 draws the shadow on top of it.
  // Pixels in the transparent colour or white are skipped.
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < gs.cy; ++y) {
      for (int x = 0; x < gs.cx; ++x) {
        const TColor p = FGlyph->Pixel(x, y);
        if (p == transparent || p == white) continue;
        if (pass == 0) C.SetPixel(X + x + 1, Y + y + 1, light);
        else C.SetPixel(X + x, Y + y, shadow);
      }
    }
  }
}

void TSpeedButton::DrawButtonText(TCanvas& C, const TRect& TextBounds, TButtonState State) {
  const std::string caption = Caption();
  if (caption.empty()) return;
  // A clear brush keeps the text from painting over the face behind it.
  C.Brush().SetStyle(bsClear);
  TRect r = TextBounds;
  const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (State == bsDisabled) {
    const TColor saved = C.Font().Color();
    // Disabled text is a highlight copy one pixel down and right with the shadow-coloured text
    // over it. The font colour is restored afterwards.
    TRect shifted = OffsetRect(r, 1, 1);
    C.Font().SetColor(clBtnHighlight);
    DrawText(C, caption, shifted, flags);
    C.Font().SetColor(clBtnShadow);
    DrawText(C, caption, r, flags);
    C.Font().SetColor(saved);
    return;
  }
  DrawText(C, caption, r, flags);
}

// [SECTION] Published properties

const TPropertyTable& TSpeedButton::ClassProperties() {
  static const TEnumNames layoutNames{"TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}};
  // Built once and shared by every speed button; it extends TControl's table with the button's own
  // properties.
  static const TPropertyTable table =
      TPropertyTable(TControl::ClassProperties())
          .Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp)
          .Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex)
          .Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown)
          .Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat)
          .Enum("Layout", layoutNames, &TSpeedButton::Layout, &TSpeedButton::SetLayout)
          .Int("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin)
          .Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, "TNumGlyphs")
          .Int("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing)
          .Bool("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent);
  return table;
}

const TPropertyTable& TSpeedButton::PublishedProperties() const { return ClassProperties(); }
