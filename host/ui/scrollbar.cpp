// TScrollBar: the properties kept in the object and sent to the window
// manager's scroll-bar control, and the reflected scroll messages turned
// into OnScroll and Position.
#include "host/ui/scrollbar.h"

#include <algorithm>

#include "host/core/sysutils.h"
#include "host/core/typinfo.h"

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csFramed, csDoubleClicks, csOpaque};
  // Left and Top stay as they are. The default is a horizontal bar 121 wide, as tall as the
  // system's horizontal scroll-bar height.
  SetBounds(FLeft, FTop, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = "ScrollBar";
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
  // Clearing these class styles means a change of size does not force a full repaint of the bar.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  // The window has just been made, so the stored range, page and position are sent without a
  // redraw.
  UpdateScrollInfo(false);
}

void TScrollBar::UpdateScrollInfo(bool Redraw) {
  // Without a window the values stay only in the fields, and CreateWnd sends them later.
  if (!HandleAllocated()) return;
  TScrollInfo info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = FMin;
  info.nMax = FMax;
  info.nPage = UINT(std::max(0, FPageSize));
  info.nPos = FPosition;
  SetScrollInfo(FHandle, SB_CTL, info, Redraw);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The orientation is a creation style, so the window has to be made again. Bounds are not
  // swapped while loading.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  RecreateWnd();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // The check runs before clamping. With PageSize 20, SetMax(10) raises. SetParams(150, 0, 100)
  // stores position 100.
  if (AMax < AMin || AMax < FPageSize) throw EInvalidOperation("Scrollbar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  const bool rangeChanged = FMin != AMin || FMax != AMax;
  const bool positionChanged = FPosition != APosition;
  if (!rangeChanged && !positionChanged) return;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  UpdateScrollInfo(true);
  // A change of range alone updates the window but fires no OnChange.
  if (positionChanged) Change();
}

void TScrollBar::SetPageSize(int Value) {
  if (FPageSize == Value) return;
  // A page equal to Max is accepted; the check is against Max itself, not against the range size.
  if (Value < 0 || Value > FMax) throw EInvalidOperation("Scrollbar property out of range");
  FPageSize = Value;
  UpdateScrollInfo(true);
}

void TScrollBar::SetSmallChange(int Value) { FSmallChange = std::max(1, Value); }

void TScrollBar::SetLargeChange(int Value) { FLargeChange = std::max(1, Value); }

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::DoScroll(TMessage& Message) {
  // Codes outside SB_LINEUP..SB_ENDSCROLL are ignored, and Result is left untouched.
  const int code = Message.WParamLo();
  if (code < SB_LINEUP || code > SB_ENDSCROLL) return;
  // The furthest a scroll can go: with a page the last page starts there.
  const int last = std::max(FMin, FMax - std::max(0, FPageSize - 1));
  int pos = FPosition;
  switch (code) {
    case SB_LINEUP: pos = FPosition - FSmallChange; break;
    case SB_LINEDOWN: pos = FPosition + FSmallChange; break;
    case SB_PAGEUP: pos = FPosition - FLargeChange; break;
    case SB_PAGEDOWN: pos = FPosition + FLargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The whole track position, not the 16 bits the message carries.
      TScrollInfo info;
      info.fMask = SIF_TRACKPOS;
      // Falls back to the message's 16-bit high word when there is no window or the query fails.
      pos = HandleAllocated() && GetScrollInfo(FHandle, SB_CTL, info) ? info.nTrackPos : int(Message.WParamHi());
      break;
    }
    case SB_TOP: pos = FMin; break;
    case SB_BOTTOM: pos = last; break;
    default: break;
  }
  // SB_ENDSCROLL keeps the current position as it is. For the other codes, Position 95 with
  // LargeChange 10 on SB_PAGEDOWN gives 105, clamped to 91.
  if (code != SB_ENDSCROLL) pos = std::clamp(pos, FMin, last);
  Scroll(TScrollCode(code), pos);
  // SetPosition clamps only to [Min, Max], so a handler may move pos past last up to Max. OnChange
  // follows only if the position differs.
  SetPosition(pos);
  Message.Result = 0;
}

void TScrollBar::CNHScroll(TMessage& Message) { DoScroll(Message); }

void TScrollBar::CNVScroll(TMessage& Message) { DoScroll(Message); }

// Only the two reflected scroll messages are handled here; all others go to TWinControl.
void TScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_HSCROLL: CNHScroll(Message); return;
    case CN_VSCROLL: CNVScroll(Message); return;
    default: TWinControl::Dispatch(Message); return;
  }
}

const TPropertyTable& TScrollBar::ClassProperties() {
  static const TEnumNames kindNames{"TScrollBarKind", {"sbHorizontal", "sbVertical"}};
  static const TPropertyTable table =
      TPropertyTable(TWinControl::ClassProperties())
          .Enum("Kind", kindNames, &TScrollBar::Kind, &TScrollBar::SetKind)
          .Int("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, "TScrollBarInc")
          .Int("Max", &TScrollBar::Max, &TScrollBar::SetMax)
          .Int("Min", &TScrollBar::Min, &TScrollBar::SetMin)
          .Int("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize)
          .Int("Position", &TScrollBar::Position, &TScrollBar::SetPosition)
          .Int("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, "TScrollBarInc");
  return table;
}

const TPropertyTable& TScrollBar::PublishedProperties() const { return ClassProperties(); }
