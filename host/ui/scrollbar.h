// The scroll-bar control: a windowed control over the window manager's
// scroll-bar control (window class "ScrollBar", bar SB_CTL), which draws the
// bar, tracks presses and keys and sends WM_HSCROLL / WM_VSCROLL to the
// parent; the parent reflects them back as CN_HSCROLL / CN_VSCROLL.
#pragma once

#include <functional>

#include "host/ui/controls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

// The scroll request behind an OnScroll (the host's SB_* codes in order).
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// ScrollPos holds the position the request leads to; the handler may
// change it before Position takes it.
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TWinControl {
public:
  explicit TScrollBar(TComponent* AOwner);
  std::string ClassName() const override { return "TScrollBar"; }

  // Changing the kind swaps Width and Height (unless loading) and makes the
  // window again.
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  // The part of the range one view shows (0: a square thumb). Raises
  // EInvalidOperation when it exceeds Max.
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  // The steps of the arrows and of the track (at least 1).
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value);
  // Sets the three at once. Raises EInvalidOperation when AMax < AMin or
  // AMax < PageSize; the position is kept inside [AMin, AMax]. OnChange
  // follows when the position changed.
  void SetParams(int APosition, int AMin, int AMax);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // Published: TWinControl's plus Kind, LargeChange, Max, Min, PageSize,
  // Position, SmallChange.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);
  // A reflected WM_HSCROLL / WM_VSCROLL: the new position for the request,
  // OnScroll, then Position.
  void DoScroll(TMessage& Message);
  virtual void CNHScroll(TMessage& Message);
  virtual void CNVScroll(TMessage& Message);

private:
  // Sends the range, page and position to the window.
  void UpdateScrollInfo(bool Redraw);

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FPageSize = 0;
  int FSmallChange = 1;
  int FLargeChange = 1;
};
