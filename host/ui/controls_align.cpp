// Sizing and layout: the resize checks (OnCanResize, constraints, AutoSize),
// anchors, and the alignment of a container's children.
#include <algorithm>
#include <climits>

#include "host/ui/controls.h"
#include "host/ui/controls_internal.h"

using namespace vxctl;

namespace {

// Sets FAnchorMove for the length of a move made by the layout, so the move
// does not count as the control's own position.
class TAnchorMoveScope {
public:
  // Remembers the flag's current value before setting it, so nested scopes on the same control put
  // back the outer state instead of clearing it early.
  explicit TAnchorMoveScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  // Puts the saved value back on scope exit, including when SetBounds throws.
  ~TAnchorMoveScope() { FFlag = FOld; }

private:
  // Binds to the control's own FAnchorMove, so the scope must end before that control goes away.
  bool& FFlag;
  bool FOld;
};

// Computes a*b/c in 64 bits, so the product cannot overflow int; a zero divisor yields 0. Example:
// MulDiv(5, 3, 2) is 15/2 = 7.5, which gives 8, and MulDiv(-5, 3, 2) gives -8.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const long long p = static_cast<long long>(a) * b;
  // Rounds half away from zero, as the host's MulDiv.
  const long long q = (p >= 0) == (c > 0) ? (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c)
                                          : -((std::llabs(p) + std::llabs(c) / 2) / std::llabs(c));
  return static_cast<int>(q);
}

}  // namespace

// [SECTION] Resize checks

bool TControl::CanAutoSize(int&, int&) { return true; }

// Starts at true; OnCanResize may veto by clearing the flag, and may also change the proposed size
// through the references.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool result = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, result);
  return result;
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

// Clamps the proposed size to the limits, where a limit of 0 or less means none, and the maximum
// is checked first. With MaxWidth 200 and MinWidth 50, 250 becomes 200 and 30 becomes 50.
void TControl::DoConstrainedResize(int& NewWidth, int& NewHeight) {
  int minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  int maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  // Passes local copies, so the handler's changes affect this one clamp and never the stored
  // constraints.
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
  else if (minW > 0 && NewWidth < minW) NewWidth = minW;
  if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
  else if (minH > 0 && NewHeight < minH) NewHeight = minH;
}

// Constraints are applied only when the resize was not vetoed.
bool TControl::DoCanResize(int& NewWidth, int& NewHeight) {
  const bool result = CanResize(NewWidth, NewHeight);
  if (result) DoConstrainedResize(NewWidth, NewHeight);
  return result;
}

// An alClient control is sized by its parent, so auto-size is skipped. Otherwise CanAutoSize works
// on copies and only the free axes take its answer: alTop keeps the proposed width but takes the
// wanted height.
bool TControl::DoCanAutoSize(int& NewWidth, int& NewHeight) {
  if (FAlign == alClient) return true;
  int w = NewWidth, h = NewHeight;
  const bool result = CanAutoSize(w, h);
  // An aligned control takes its parent's extent along the side it sticks to.
  if (FAlign == alNone || FAlign == alLeft || FAlign == alRight || FAlign == alCustom) NewWidth = w;
  if (FAlign == alNone || FAlign == alTop || FAlign == alBottom || FAlign == alCustom) NewHeight = h;
  return result;
}

// The size passes OnCanResize and the constraints; with AutoSize the size
// the control wants must pass them as well.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  // Works on copies, so a refused size leaves the caller's values untouched.
  int w = NewWidth, h = NewHeight;
  if (!DoCanResize(w, h)) return false;
  int w2 = w, h2 = h;
  // Without AutoSize, w2 and h2 stay equal to w and h. With it, the size passes when the auto size
  // matches the checked size; otherwise the auto size must itself pass OnCanResize and the
  // constraints, and that possibly clamped size is returned.
  bool result = !FAutoSize || (DoCanAutoSize(w2, h2) && w2 == w && h2 == h) || DoCanResize(w2, h2);
  if (result) {
    NewWidth = w2;
    NewHeight = h2;
  }
  return result;
}

// Re-applies the current bounds so that SetBounds runs them through CheckNewSize; this is skipped
// while loading because the stored values are not yet final.
void TControl::AdjustSize() {
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

// Only a control with a parent is laid out; the parent may defer the work, as AlignControl shows.
void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

// [SECTION] Anchors

void TControl::UpdateAnchorRules() {
  // Moves made by the layout itself must not rewrite the rules those moves are computed from.
  if (FAnchorMove) return;
  // Left plus top is the default anchoring; a zero original parent size makes AlignControls skip
  // anchor moves.
  if (FAnchors == TAnchors{akLeft, akTop}) {
    FOriginalParentSize = {0, 0};
    return;
  }
  // X holds what must stay fixed: the width when both sides are anchored, the left when only the
  // right is, and otherwise the centre. Example: left 10 and width 40 give a centre of 30.
  if (FAnchors.Contains(akRight)) FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom)) FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else FAnchorRules.Y = FTop + FHeight / 2;
  if (FParent) {
    const TRect c = FParent->GetClientRect();
    FOriginalParentSize = {c.Right, c.Bottom};
  }
}

// [SECTION] Alignment

void TWinControl::DisableAlign() { ++FAlignLevel; }

// The counter never drops below zero; releasing the last level runs any realign postponed
// meanwhile.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

// AControl is the child that just changed and goes first in its group; null realigns everything.
void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  // While alignment is disabled or loading, the request is only recorded, and EnableAlign or a
  // later call performs it.
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    FControlState += csAlignmentNeeded;
    return;
  }
  // Raising the level makes the RequestAlign calls from the children's SetBounds record
  // csAlignmentNeeded instead of recursing.
  DisableAlign();
  try {
    TRect r = GetClientRect();
    AlignControls(AControl, r);
  } catch (...) {
    // The level and flag are restored before rethrowing, so a throwing child does not leave
    // alignment disabled.
    FControlState -= csAlignmentNeeded;
    EnableAlign();
    throw;
  }
  // Clearing the flag before EnableAlign drops requests raised during this pass instead of running
  // another.
  FControlState -= csAlignmentNeeded;
  EnableAlign();
}

// Example: client 0,0,100,50 with padding 5 on each side becomes 5,5,95,45.
void TWinControl::AdjustClientRect(TRect& Rect) {
  Rect.Left += FPadding->Left();
  Rect.Top += FPadding->Top();
  Rect.Right -= FPadding->Right();
  Rect.Bottom -= FPadding->Bottom();
}

// With these defaults, alCustom children keep their place and are ordered as they are found.
void TWinControl::CustomAlignPosition(TControl*, int&, int&, int&, int&, TRect&) {}

bool TWinControl::CustomAlignInsertBefore(TControl*, TControl*) { return false; }

// Docks the children side by side: top, bottom, left, right, then the
// client filler and the custom-aligned ones, each group ordered by position
// (the control that just moved goes first); then the unaligned controls
// follow their anchors.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // Rect shrinks as each docked child takes its strip, so later groups see only what remains.
  AdjustClientRect(Rect);
  std::vector<TControl*> list;
  list.reserve(FControls.size() + FWinControls.size());
  const TRect parentClient = GetClientRect();
  // The anchor arithmetic uses the full client size, not the padded Rect.
  const TPoint parentSize{parentClient.Right, parentClient.Bottom};

  // Top and left groups run by ascending edge, while bottom and right put the farthest edge first,
  // so it takes the outermost strip.
  auto insertBefore = [this](TControl* c1, TControl* c2, TAlign align) {
    switch (align) {
      case alTop: return c1->FTop < c2->FTop;
      case alBottom: return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
      case alLeft: return c1->FLeft < c2->FLeft;
      case alRight: return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
      case alCustom: return CustomAlignInsertBefore(c1, c2);
      default: return false;
    }
  };

  // Unaligned controls, and aligned ones whose anchors differ from their alignment's defaults, are
  // first moved by their anchors.
  auto doPosition = [&](TControl* control, TAlign align) {
    if (align == alNone || control->FAnchors != AnchorAlign(align)) {
      const TPoint orig = control->FOriginalParentSize;
      // A zero size means no rules were recorded, so the control stays where it is.
      if (orig.X != 0 && orig.Y != 0) {
        int nl = control->FLeft, nt = control->FTop, nw = control->FWidth, nh = control->FHeight;
        const TAnchors a = control->FAnchors;
        if (a.Contains(akRight)) {
          // Example: anchored left and right with width 40 in a parent 200 wide; at 300 the width
          // becomes 300-(200-40) = 140.
          if (a.Contains(akLeft)) nw = parentSize.X - (orig.X - control->FAnchorRules.X);
          else nl = parentSize.X - (orig.X - control->FAnchorRules.X);
        } else if (!a.Contains(akLeft)) {
          // The centre scales with the parent: centre 50 at 200 wide becomes MulDiv(50,300,200) =
          // 75 at 300, minus half the width.
          nl = MulDiv(control->FAnchorRules.X, parentSize.X, orig.X) - nw / 2;
        }
        if (a.Contains(akBottom)) {
          if (a.Contains(akTop)) nh = parentSize.Y - (orig.Y - control->FAnchorRules.Y);
          else nt = parentSize.Y - (orig.Y - control->FAnchorRules.Y);
        } else if (!a.Contains(akTop)) {
          nt = MulDiv(control->FAnchorRules.Y, parentSize.Y, orig.Y) - nh / 2;
        }
        // Marked as a layout move, so UpdateAnchorRules keeps the recorded rules.
        TAnchorMoveScope move(control->FAnchorMove);
        control->SetBounds(nl, nt, nw, nh);
      }
      if (align == alNone) return;
    }

    int ml = 0, mt = 0, mr = 0, mb = 0;
    if (control->AlignWithMargins()) {
      ml = control->FMargins->Left();
      mt = control->FMargins->Top();
      mr = control->FMargins->Right();
      mb = control->FMargins->Bottom();
    }
    // Stretched sides take the remaining Rect less the margins, while docked sides keep the
    // control's own size; a negative remainder also falls back to it.
    int nw = Rect.Width() - ml - mr;
    if (nw < 0 || align == alLeft || align == alRight || align == alCustom) nw = control->FWidth;
    int nh = Rect.Height() - mt - mb;
    if (nh < 0 || align == alTop || align == alBottom || align == alCustom) nh = control->FHeight;
    int nl = Rect.Left + ml, nt = Rect.Top + mt;
    switch (align) {
      case alTop:
        // Example: Rect.Top 0, height 30, margins 2 and 3, so the next top child starts at 35.
        Rect.Top += nh + mt + mb;
        break;
      case alBottom:
        Rect.Bottom -= nh + mt + mb;
        nt = Rect.Bottom + mt;
        break;
      case alLeft:
        Rect.Left += nw + ml + mr;
        break;
      case alRight:
        Rect.Right -= nw + ml + mr;
        nl = Rect.Right + ml;
        break;
      case alCustom:
        nl = control->FLeft;
        nt = control->FTop;
        // Starts from the current position; the hook may change position, size and the remaining
        // Rect.
        CustomAlignPosition(control, nl, nt, nw, nh, Rect);
        break;
      default:
        break;
    }
    {
      TAnchorMoveScope move(control->FAnchorMove);
      control->SetBounds(nl, nt, nw, nh);
    }
    // A control that refused the size leaves the space it did not take.
    if (control->FWidth != nw || control->FHeight != nh) {
      switch (align) {
        // Example: a top strip offered 30 that kept 20 gives 10 back to Rect.Top.
        case alTop: Rect.Top -= nh - control->FHeight; break;
        case alBottom: Rect.Bottom += nh - control->FHeight; break;
        case alLeft: Rect.Left -= nw - control->FWidth; break;
        case alRight: Rect.Right += nw - control->FWidth; break;
        case alClient:
          Rect.Right += nw - control->FWidth;
          Rect.Bottom += nh - control->FHeight;
          break;
        default: break;
      }
    }
  };

  // Hidden children are skipped, except unaligned ones, which still follow their anchors.
  auto doAlign = [&](TAlign align) {
    list.clear();
    auto takes = [align](const TControl* c) { return c->FAlign == align && (align == alNone || c->FVisible); };
    // The control that caused the realign leads only if it is still a child here and belongs to
    // this group.
    if (AControl && AControl->FParent == this && takes(AControl)) list.push_back(AControl);
    auto consider = [&](TControl* c) {
      if (c == AControl || !takes(c)) return;
      size_t j = 0;
      while (j < list.size() && !insertBefore(c, list[j], align)) ++j;
      // Insertion sort: each candidate goes before the first entry it should precede.
      list.insert(list.begin() + std::ptrdiff_t(j), c);
    };
    // Graphic children are gathered before windowed ones, so on equal top or left edges the
    // windowed ones come later.
    for (TControl* c : FControls) consider(c);
    for (TWinControl* c : FWinControls) consider(c);
    for (TControl* c : list) doPosition(c, align);
  };

  if (FControls.empty() && FWinControls.empty()) {
    ControlsAligned();
  } else {
    // Group order decides who gets the outer strips: top and bottom take the full width, left and
    // right take what is left, then client fills the rest.
    doAlign(alTop);
    doAlign(alBottom);
    doAlign(alLeft);
    doAlign(alRight);
    doAlign(alClient);
    doAlign(alCustom);
    doAlign(alNone);
    ControlsAligned();
  }
  // An auto-sizing container refits itself to the new layout.
  if (FAutoSize) AdjustSize();
}

// The extent of the visible children (with their margins when they align
// with them) plus the space around the area they share.
bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  int right = 0, bottom = 0;
  bool any = false;
  auto extend = [&](TControl* c) {
    // Client-aligned children fill whatever they are given, and hidden ones take no room.
    if (!c->FVisible || c->FAlign == alClient) return;
    const int l = c->FMargins->ControlLeft(), t = c->FMargins->ControlTop();
    const int r = l + c->FMargins->ControlWidth(), b = t + c->FMargins->ControlHeight();
    // A top or bottom child stretches across, so its width says nothing about the width needed;
    // likewise left and right for height.
    if (c->FAlign != alTop && c->FAlign != alBottom) right = std::max(right, r);
    if (c->FAlign != alLeft && c->FAlign != alRight) bottom = std::max(bottom, b);
    any = true;
  };
  for (TControl* c : FControls) extend(c);
  for (TWinControl* c : FWinControls) extend(c);
  const TRect client = GetClientRect();
  TRect adjusted = client;
  AdjustClientRect(adjusted);
  // With no counted children, the size shrinks to the padding alone.
  if (!any) {
    right = adjusted.Left;
    bottom = adjusted.Top;
  }
  // The frame outside the client area is added back, so the result is a full control size.
  const int nonClientW = FWidth - client.Width();
  const int nonClientH = FHeight - client.Height();
  // Example: child right edge 80, right padding 5 and a frame 4 wide give 80+5+4 = 89.
  const int w = std::max(right, adjusted.Left) + (client.Right - adjusted.Right) + nonClientW;
  const int h = std::max(bottom, adjusted.Top) + (client.Bottom - adjusted.Bottom) + nonClientH;
  // The parent decides the extent on an aligned axis, so that axis keeps the proposed value.
  if (FAlign != alTop && FAlign != alBottom && FAlign != alClient) NewWidth = std::max(w, 0);
  if (FAlign != alLeft && FAlign != alRight && FAlign != alClient) NewHeight = std::max(h, 0);
  return true;
}
