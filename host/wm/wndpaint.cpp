// Painting: update regions, visible regions, device contexts on the
// top-level back buffers, BeginPaint/EndPaint, scrolling, and handing the
// damaged rectangles to the backend.
#include <algorithm>
#include <cstring>

#include "host/gfx/graphics.h"
#include "host/wm/clock.h"
#include "host/wm/wndstate.h"

namespace {

// A place for DCs that can paint nothing: hidden windows, destroyed ones,
// the screen DC (GetDC(nullptr)) used for measuring.
TSurface& NowhereSurface() {
  // All DCs share one 1x1 surface. DCs aimed here are also given an empty clip region, so drawing
  // through them leaves nothing visible.
  static TSurface surface(1, 1);
  return surface;
}

// The client rectangle in client coordinates, which is the coordinate space the update region is
// kept in.
TRect ClientBounds(HWND hwnd) { return {0, 0, hwnd->Client.Width(), hwnd->Client.Height()}; }

// A window has a frame only when its client area differs from its full window rectangle. Only then
// is setting NcPaint worthwhile.
bool HasFrame(HWND hwnd) { return hwnd->Client != TRect{0, 0, hwnd->Width(), hwnd->Height()}; }

// Applies RDW_* flags to a part of the window given in window coordinates
// (null: all of it), then to the children it covers.
void ApplyRedraw(HWND hwnd, const TRegion* windowRegion, UINT flags) {
  const TRect client = ClientBounds(hwnd);
  TRegion clientPart;
  // A null region means the whole window: the whole client area plus the frame.
  bool wholeClient = windowRegion == nullptr;
  bool touchesFrame = windowRegion == nullptr;
  if (windowRegion) {
    clientPart = windowRegion->Intersected(hwnd->Client);
    clientPart.Offset(-hwnd->Client.Left, -hwnd->Client.Top);
    // The region touches the frame when any part of it lies outside the client rectangle.
    touchesFrame = !windowRegion->Subtracted(TRegion(hwnd->Client)).IsEmpty();
    // A single rectangle equal to the client counts as the whole client. That enables the
    // replace-instead-of-unite path below and passing null to children.
    if (clientPart.Rects().size() == 1 && clientPart.BoundingBox() == client) wholeClient = true;
  } else {
    clientPart = TRegion(client);
  }

  if (flags & RDW_INVALIDATE) {
    if (!clientPart.IsEmpty()) {
      // When the whole client is invalid, replacing the update region instead of uniting keeps it
      // one rectangle.
      if (wholeClient || hwnd->Update.IsEmpty()) {
        hwnd->Update = clientPart;
      } else {
        hwnd->Update = hwnd->Update.United(clientPart);
      }
      if (flags & RDW_ERASE) hwnd->Erase = true;
    }
    if ((flags & RDW_FRAME) && touchesFrame && HasFrame(hwnd)) hwnd->NcPaint = true;
    if (flags & RDW_INTERNALPAINT) hwnd->InternalPaint = true;
    // The ancestors are marked only when something is now pending. A region outside the client,
    // with no frame flag, dirties nothing.
    if (wm::NeedsPaint(hwnd)) wm::MarkDirty(hwnd);
  } else if (flags & RDW_VALIDATE) {
    if (wholeClient) {
      hwnd->Update.Clear();
    } else if (!hwnd->Update.IsEmpty()) {
      hwnd->Update = hwnd->Update.Subtracted(clientPart);
    }
    // The erase request is dropped once nothing is left to erase.
    if (hwnd->Update.IsEmpty()) hwnd->Erase = false;
    if ((flags & RDW_NOFRAME) && touchesFrame) hwnd->NcPaint = false;
    if (flags & RDW_NOINTERNALPAINT) hwnd->InternalPaint = false;
  }
  // RDW_NOERASE applies in both modes, including when neither invalidate nor validate is given.
  if (flags & RDW_NOERASE) hwnd->Erase = false;

  // Children follow unless the parent has WS_CLIPCHILDREN. RDW_ALLCHILDREN forces them to follow
  // and RDW_NOCHILDREN stops them; ALLCHILDREN is tested first, so it wins.
  const bool children = (flags & RDW_ALLCHILDREN) ||
                        (!(flags & RDW_NOCHILDREN) && !(hwnd->Style & WS_CLIPCHILDREN));
  if (!children || hwnd->Children.empty() || clientPart.IsEmpty()) return;
  for (HWND child : hwnd->Children) {
    if (!(child->Style & WS_VISIBLE)) continue;
    // A child lying wholly inside a wholly affected client area gets its whole window, frame
    // included.
    if (wholeClient && client.Contains(child->Rect)) {
      ApplyRedraw(child, nullptr, flags);
      continue;
    }
    if (!clientPart.IntersectsRect(child->Rect)) continue;
    // Otherwise the child gets only the overlapping part. Both clientPart and child->Rect are in
    // the parent's client coordinates, so the offset brings the part into the child's window
    // coordinates.
    TRegion part = clientPart.Intersected(child->Rect);
    part.Offset(-child->Rect.Left, -child->Rect.Top);
    ApplyRedraw(child, &part, flags);
  }
}

void DrawAndFree(HDC dc) { delete dc; }

HDC MakeDC(HWND hwnd, bool windowArea, const TRegion* clip, DWORD flags) {
  TWmState& s = Wm();
  // Every DC is recorded in Wm().DCs with its window and top-level. ReleaseDC uses the record to
  // turn the visible area into damage and then deletes the canvas, so each DC must be released
  // exactly once.
  HDC dc = new TCanvas();
  TDcRecord rec;
  rec.Hwnd = hwnd;
  // A null or dead window gets a record with no Top, so releasing it adds no damage.
  if (!hwnd || !wm::Live(hwnd)) {
    TRegion none;
    dc->SetTarget(&NowhereSurface(), {}, &none);
    s.DCs.emplace(dc, std::move(rec));
    return dc;
  }
  const HWND top = wm::Root(hwnd);
  rec.Top = top;
  // The origin is in top-level back-buffer coordinates. Client DCs shift it to the client's
  // corner.
  TPoint origin = wm::TopOffset(hwnd);
  if (!windowArea) origin = {origin.X + hwnd->Client.Left, origin.Y + hwnd->Client.Top};
  TRegion visible = wm::VisibleRegion(hwnd, windowArea);
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    TRegion c = *clip;
    // The caller's clip is in DC coordinates (client or window area), so it is offset into
    // top-level coordinates before combining.
    c.Offset(origin.X, origin.Y);
    visible = (flags & DCX_INTERSECTRGN) ? visible.Intersected(c) : visible.Subtracted(c);
  }
  if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
    TRegion update = hwnd->Update;
    // The update region is always in client coordinates, so it is offset by the client origin even
    // for a window-area DC.
    update.Offset(wm::TopOffset(hwnd).X + hwnd->Client.Left, wm::TopOffset(hwnd).Y + hwnd->Client.Top);
    visible = (flags & DCX_INTERSECTUPDATE) ? visible.Intersected(update) : visible.Subtracted(update);
    // DCX_VALIDATE together with DCX_INTERSECTUPDATE consumes the update region and the erase
    // request.
    if ((flags & DCX_INTERSECTUPDATE) && (flags & DCX_VALIDATE)) {
      hwnd->Update.Clear();
      hwnd->Erase = false;
    }
  }
  if (top->HasBackBuffer) {
    // The canvas clip is in DC coordinates, while VisibleTop stays in top-level coordinates so it
    // can be used for damage on release.
    TRegion device = visible;
    device.Offset(-origin.X, -origin.Y);
    dc->SetTarget(&top->BackBuffer, origin, &device);
    rec.VisibleTop = std::move(visible);
  } else {
    TRegion none;
    dc->SetTarget(&NowhereSurface(), origin, &none);
  }
  s.DCs.emplace(dc, std::move(rec));
  return dc;
}

// Copies the pixels of region `dest` (surface coordinates) from dest - (dx, dy).
void MovePixels(TSurface& surface, const TRegion& dest, int dx, int dy) {
  if (dest.IsEmpty()) return;
  const TRect box = dest.BoundingBox();
  const TRect srcBox = OffsetRect(box, -dx, -dy);
  // The source box is copied out first, so overlapping source and destination, as in a scroll by a
  // few pixels, read the original pixels. Source pixels outside the surface are not copied.
  TSurface copy(srcBox.Width(), srcBox.Height(), 0);
  for (int y = srcBox.Top; y < srcBox.Bottom; ++y) {
    if (y < 0 || y >= surface.Height()) continue;
    for (int x = std::max(srcBox.Left, 0); x < std::min(srcBox.Right, surface.Width()); ++x)
      copy.Row(y - srcBox.Top)[x - srcBox.Left] = surface.Row(y)[x];
  }
  // dest must lie inside the surface. ScrollWindowEx clips it to BoundsRect before calling.
  for (const TRect& r : dest.Rects()) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      uint32_t* row = surface.Row(y);
      const uint32_t* src = copy.Row(y - dy - srcBox.Top);
      for (int x = r.Left; x < r.Right; ++x) row[x] = src[x - dx - srcBox.Left];
    }
  }
}

}  // namespace

// [SECTION] Update regions

bool wm::NeedsPaint(HWND hwnd) { return hwnd->NcPaint || hwnd->InternalPaint || !hwnd->Update.IsEmpty(); }

// Sets SubtreeDirty on the window and on every ancestor, so FindPaintable's search from the
// top-level reaches this window.
void wm::MarkDirty(HWND hwnd) {
  // Always up to the root: a flag below may be stale after a search cleared
  // an ancestor's.
  for (HWND w = hwnd; w; w = w->Parent) w->SubtreeDirty = true;
}

void wm::Redraw(HWND hwnd, const TRegion* clientRegion, UINT flags) {
  // A null region means the whole window including the frame. Otherwise the client-coordinate
  // region is moved into window coordinates and clipped to the window.
  if (!clientRegion) {
    ApplyRedraw(hwnd, nullptr, flags);
    return;
  }
  TRegion windowRegion = *clientRegion;
  windowRegion.Offset(hwnd->Client.Left, hwnd->Client.Top);
  windowRegion = windowRegion.Intersected(TRect{0, 0, hwnd->Width(), hwnd->Height()});
  ApplyRedraw(hwnd, &windowRegion, flags);
}

void wm::InvalidateWindowArea(HWND hwnd, const TRegion& windowRegion) {
  const TRect all{0, 0, hwnd->Width(), hwnd->Height()};
  // Always marks the frame and erase, and always reaches every child regardless of
  // WS_CLIPCHILDREN. A single rectangle covering the window takes the null path.
  const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  if (windowRegion.Rects().size() == 1 && windowRegion.BoundingBox().Contains(all)) {
    ApplyRedraw(hwnd, nullptr, flags);
  } else {
    const TRegion clipped = windowRegion.Intersected(all);
    if (!clipped.IsEmpty()) ApplyRedraw(hwnd, &clipped, flags);
  }
}

HWND wm::FindPaintable(HWND filter) {
  struct TSearch {
    // A depth-first search over visible windows, children taken from the back of the list. When a
    // subtree yields nothing, its SubtreeDirty is cleared, so later searches skip it until
    // MarkDirty sets it again.
    static HWND Run(HWND w) {
      if (!(w->Style & WS_VISIBLE)) return nullptr;
      if (NeedsPaint(w)) return w;
      if (!w->SubtreeDirty) return nullptr;
      for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it) {
        if (HWND found = Run(*it)) return found;
      }
      w->SubtreeDirty = false;
      return nullptr;
    }
  };
  if (filter) {
    // A filter limits the search to one subtree. The filter must be live, visible, and under a
    // top-level that has a back buffer.
    if (!Live(filter) || !Visible(filter) || !Root(filter)->HasBackBuffer) return nullptr;
    return TSearch::Run(filter);
  }
  for (HWND top : Wm().TopLevels) {
    if (top->MessageOnly || !top->HasBackBuffer || !top->SubtreeDirty) continue;
    if (HWND found = TSearch::Run(top)) return found;
  }
  return nullptr;
}

void wm::SendPaint(HWND hwnd) {
  // Only BeginPaint changes PaintSerial. If the serial is unchanged, the handler never called
  // BeginPaint, and the update region is cleared anyway so the window is not found again on every
  // pass.
  const unsigned serial = hwnd->PaintSerial;
  SendMessage(hwnd, WM_PAINT, 0, 0);
  if (!Live(hwnd)) return;
  if (hwnd->PaintSerial == serial) {
    hwnd->Update.Clear();
    hwnd->Erase = false;
  }
  // The internal-paint request is always consumed, even when the handler ignored it.
  hwnd->InternalPaint = false;
}

void wm::PaintNow(HWND hwnd, bool children, bool eraseOnly) {
  if (!Live(hwnd) || !Visible(hwnd) || !Root(hwnd)->HasBackBuffer) return;
  // NcPaint is cleared before sending, so a handler that invalidates the frame again sets it
  // afresh instead of losing the request.
  if (hwnd->NcPaint) {
    hwnd->NcPaint = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!Live(hwnd)) return;
  }
  if (eraseOnly) {
    // The erase-only pass sends no WM_PAINT. The erase request stays pending if the handler
    // returns zero.
    if (hwnd->Erase && !hwnd->Update.IsEmpty()) {
      const TRegion update = hwnd->Update;
      HDC dc = GetDCEx(hwnd, &update, DCX_INTERSECTRGN);
      if (SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) hwnd->Erase = false;
      ReleaseDC(hwnd, dc);
    }
  } else if (!hwnd->Update.IsEmpty() || hwnd->InternalPaint) {
    SendPaint(hwnd);
  }
  if (!children || !Live(hwnd)) return;
  // The children are copied because painting may add, remove or reorder them. They are visited
  // from the back, the same order FindPaintable uses.
  const std::vector<HWND> list(hwnd->Children.rbegin(), hwnd->Children.rend());
  for (HWND child : list) PaintNow(child, true, eraseOnly);
}

bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase) {
  const UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
  // A null window invalidates every top-level, including frames and all children.
  if (!hwnd) {
    for (HWND top : Wm().TopLevels) {
      if (!top->MessageOnly) wm::Redraw(top, nullptr, flags | RDW_ALLCHILDREN | RDW_FRAME);
    }
    return true;
  }
  if (!wm::Live(hwnd)) return false;
  if (rect) {
    // The rectangle is in client coordinates and is clipped to the window by Redraw.
    const TRegion region(*rect);
    wm::Redraw(hwnd, &region, flags);
  } else {
    wm::Redraw(hwnd, nullptr, flags);
  }
  return true;
}

bool InvalidateRgn(HWND hwnd, const TRegion* region, bool erase) {
  if (!wm::Live(hwnd)) return false;
  wm::Redraw(hwnd, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
  return true;
}

bool ValidateRect(HWND hwnd, const TRect* rect) {
  if (!wm::Live(hwnd)) return false;
  if (rect) {
    const TRegion region(*rect);
    // Validation never reaches the children.
    wm::Redraw(hwnd, &region, RDW_VALIDATE | RDW_NOCHILDREN);
  } else {
    wm::Redraw(hwnd, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
  }
  return true;
}

bool ValidateRgn(HWND hwnd, const TRegion* region) {
  if (!wm::Live(hwnd)) return false;
  wm::Redraw(hwnd, region, RDW_VALIDATE | RDW_NOCHILDREN);
  return true;
}

namespace {
void EraseIfPending(HWND hwnd) {
  // Asks the window to erase its pending update region now, on a DC clipped to that region. The
  // request is cleared only when the handler returns nonzero and the window survives.
  if (!hwnd->Erase || hwnd->Update.IsEmpty()) return;
  const TRegion update = hwnd->Update;
  HDC dc = GetDCEx(hwnd, &update, DCX_INTERSECTRGN);
  if (SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) && wm::Live(hwnd))
    hwnd->Erase = false;
  ReleaseDC(hwnd, dc);
}
}  // namespace

bool GetUpdateRect(HWND hwnd, TRect* rect, bool erase) {
  if (!wm::Live(hwnd)) return false;
  if (erase) EraseIfPending(hwnd);
  // Checked again because WM_ERASEBKGND may have destroyed the window.
  if (!wm::Live(hwnd)) return false;
  // Only the bounding box is reported. It is empty when nothing is pending.
  if (rect) *rect = hwnd->Update.BoundingBox();
  return !hwnd->Update.IsEmpty();
}

int GetUpdateRgn(HWND hwnd, TRegion& region, bool erase) {
  if (!wm::Live(hwnd)) return ERROR_REGION;
  if (erase) EraseIfPending(hwnd);
  if (!wm::Live(hwnd)) return ERROR_REGION;
  region = hwnd->Update;
  return region.Kind();
}

bool UpdateWindow(HWND hwnd) {
  if (!wm::Live(hwnd)) return false;
  // Paints the whole subtree synchronously, then sends the damage to the backend at once.
  wm::PaintNow(hwnd, true, false);
  if (wm::Live(hwnd)) wm::Present(wm::Root(hwnd));
  return true;
}

bool RedrawWindow(HWND hwnd, const TRect* rect, const TRegion* region, UINT flags) {
  if (!wm::Live(hwnd)) return false;
  // The "now" flags are stripped before Redraw, which only changes regions. A region takes
  // precedence over a rectangle.
  const UINT change = flags & ~(RDW_UPDATENOW | RDW_ERASENOW);
  if (region) {
    wm::Redraw(hwnd, region, change);
  } else if (rect) {
    const TRegion r(*rect);
    wm::Redraw(hwnd, &r, change);
  } else {
    wm::Redraw(hwnd, nullptr, change);
  }
  if (flags & RDW_UPDATENOW) {
    // RDW_UPDATENOW paints and presents. RDW_ERASENOW only erases, and its damage waits for a
    // later Present.
    wm::PaintNow(hwnd, !(flags & RDW_NOCHILDREN), false);
    if (wm::Live(hwnd)) wm::Present(wm::Root(hwnd));
  } else if (flags & RDW_ERASENOW) {
    wm::PaintNow(hwnd, !(flags & RDW_NOCHILDREN), true);
  }
  return true;
}

// [SECTION] Visible regions and device contexts

TRegion wm::VisibleRegion(HWND hwnd, bool windowArea, bool clipChildren) {
  // The result is in top-level back-buffer coordinates. It is empty for hidden windows and for
  // top-levels without a back buffer.
  if (!Visible(hwnd)) return TRegion();
  const HWND top = Root(hwnd);
  if (!top->HasBackBuffer) return TRegion();
  const TPoint off = TopOffset(hwnd);
  const TRect area = windowArea ? Bounds(off.X, off.Y, hwnd->Width(), hwnd->Height())
                                : OffsetRect(hwnd->Client, off.X, off.Y);
  // Anything past the top-level's edges is cut off first.
  TRegion rgn(IntersectRect(area, Bounds(0, 0, top->Width(), top->Height())));
  if (rgn.IsEmpty()) return rgn;
  if (hwnd->HasShape) {
    TRegion shape = hwnd->Shape;
    shape.Offset(off.X, off.Y);
    rgn = rgn.Intersected(shape);
  }

  // Children are always clipped out (as far as they show: within the parent's client area).
  auto subtractChildren = [&rgn](HWND parent, TPoint clientOrigin, size_t count) {
    // Subtracts the first `count` children of `parent`, each clipped to the parent's client box. A
    // single rectangle is subtracted directly, without building a region.
    std::vector<TRect> rects;
    const TRect box = IntersectRect(
        rgn.BoundingBox(), Bounds(clientOrigin.X, clientOrigin.Y, parent->Client.Width(), parent->Client.Height()));
    if (box.IsEmpty()) return;
    for (size_t i = 0; i < count; ++i) {
      HWND c = parent->Children[i];
      if (!(c->Style & WS_VISIBLE)) continue;
      const TRect r = IntersectRect(OffsetRect(c->Rect, clientOrigin.X, clientOrigin.Y), box);
      if (r.IsEmpty()) continue;
      if (c->HasShape) {
        TRegion shape = c->Shape;
        shape.Offset(clientOrigin.X + c->Rect.Left, clientOrigin.Y + c->Rect.Top);
        rgn = rgn.Subtracted(shape.Intersected(r));
      } else {
        rects.push_back(r);
      }
    }
    if (rects.size() == 1) {
      rgn = rgn.Subtracted(rects.front());
    } else if (!rects.empty()) {
      rgn = rgn.Subtracted(TRegion::FromRects(rects));
    }
  };
  // The window's own children are skipped when clipChildren is false. ScrollWindowEx does this for
  // SW_SCROLLCHILDREN so the children's pixels move too.
  if (clipChildren)
    subtractChildren(hwnd, {off.X + hwnd->Client.Left, off.Y + hwnd->Client.Top}, hwnd->Children.size());

  // Every ancestor's client area clips; siblings above each level are clipped out.
  HWND w = hwnd;
  TPoint woff = off;
  while (w->Parent && !rgn.IsEmpty()) {
    const HWND p = w->Parent;
    // woff is w's window origin; subtracting w->Rect gives the parent's client origin, and
    // subtracting p->Client gives the parent's window origin. With woff.X 30, Rect.Left 10 and
    // Client.Left 4: clientOrigin.X is 20 and poff.X is 16.
    const TPoint clientOrigin{woff.X - w->Rect.Left, woff.Y - w->Rect.Top};
    const TPoint poff{clientOrigin.X - p->Client.Left, clientOrigin.Y - p->Client.Top};
    rgn = rgn.Intersected(OffsetRect(p->Client, poff.X, poff.Y));
    if (p->HasShape) {
      TRegion shape = p->Shape;
      shape.Offset(poff.X, poff.Y);
      rgn = rgn.Intersected(shape);
    }
    const auto it = std::find(p->Children.begin(), p->Children.end(), w);
    // Only the siblings listed before w in the parent's Children are subtracted, because the count
    // is w's index.
    subtractChildren(p, clientOrigin, size_t(it - p->Children.begin()));
    w = p;
    woff = poff;
  }
  return rgn;
}

HDC BeginPaint(HWND hwnd, TPaintStruct& ps) {
  // The struct is reset first, so a failed call returns a zeroed one.
  ps = TPaintStruct();
  if (!wm::Live(hwnd)) return nullptr;
  if (hwnd->NcPaint) {
    hwnd->NcPaint = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!wm::Live(hwnd)) return nullptr;
  }
  // The new serial tells SendPaint that BeginPaint ran.
  ++hwnd->PaintSerial;
  const TRegion update = hwnd->Update.Intersected(ClientBounds(hwnd));
  const bool erase = hwnd->Erase;
  // The update region is taken and cleared before any message is sent, so invalidations made
  // during erasing or painting survive into the next paint.
  hwnd->Update.Clear();
  hwnd->Erase = false;
  hwnd->InternalPaint = false;
  HDC dc = GetDCEx(hwnd, &update, DCX_INTERSECTRGN);
  ps.hdc = dc;
  ps.rcPaint = update.BoundingBox();
  // fErase is 1 when the handler did not erase, leaving that job to the paint code.
  if (erase) ps.fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? 0 : 1;
  return dc;
}

bool EndPaint(HWND hwnd, const TPaintStruct& ps) {
  // Releasing the DC turns its visible area into damage for the next Present.
  if (ps.hdc) ReleaseDC(hwnd, ps.hdc);
  return true;
}

HDC GetDC(HWND hwnd) { return MakeDC(hwnd, false, nullptr, 0); }

HDC GetWindowDC(HWND hwnd) { return MakeDC(hwnd, true, nullptr, 0); }

HDC GetDCEx(HWND hwnd, const TRegion* clip, DWORD flags) {
  return MakeDC(hwnd, (flags & DCX_WINDOW) != 0, clip, flags);
}

// Unknown or already released DCs return 0 and are not deleted. The record, not the hwnd argument,
// decides which window is affected.
int ReleaseDC(HWND /*hwnd*/, HDC dc) {
  TWmState& s = Wm();
  auto it = s.DCs.find(dc);
  if (it == s.DCs.end()) return 0;
  const TDcRecord& rec = it->second;
  // The damage is the DC's whole visible area, not just what was drawn into it.
  if (rec.Top && wm::Live(rec.Top) && rec.Top->HasBackBuffer && !rec.VisibleTop.IsEmpty())
    wm::AddDamage(rec.Top, rec.VisibleTop);
  s.DCs.erase(it);
  DrawAndFree(dc);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto& dcs = Wm().DCs;
  auto it = dcs.find(dc);
  return it == dcs.end() ? nullptr : it->second.Hwnd;
}

void wm::DropWindowDCs(HWND hwnd) {
  // Detaches every DC drawn for hwnd or into hwnd's back buffer. The DC can still be released, but
  // it draws nowhere and adds no damage.
  for (auto& [dc, rec] : Wm().DCs) {
    if (rec.Hwnd == hwnd || rec.Top == hwnd) {
      TRegion none;
      dc->SetTarget(&NowhereSurface(), {}, &none);
      rec.Top = nullptr;
      rec.VisibleTop.Clear();
      if (rec.Hwnd == hwnd) rec.Hwnd = nullptr;
    }
  }
}

// [SECTION] Back buffers and presentation

namespace {

// The pool holds at most this many buffers and pixels (16 MB); a buffer is
// taken from it for a window that needs at least a quarter of its memory.
constexpr size_t kPoolBuffers = 8;
constexpr size_t kPoolPixels = size_t(4) << 20;
// A window that stays far smaller than its buffer for this long (after a
// maximised window was restored, say) gets a buffer of its own size.
constexpr uint64_t kShrinkDelayMs = 5000;

size_t PoolPixels() {
  size_t total = 0;
  for (const TSurface& b : Wm().BufferPool) total += b.Capacity();
  return total;
}

// The buffer is "far too large" when capacity exceeds twice the need plus 4096 pixels. For a
// 1000x500 window, that means more than 1,004,096 pixels.
bool FarTooLarge(size_t capacity, size_t needed) { return capacity > 2 * needed + 4096; }

}  // namespace

void wm::EnsureBackBuffer(HWND top) {
  const int w = top->Width(), h = top->Height();
  if (!top->HasBackBuffer) {
    // Negative sizes count as zero.
    const size_t needed = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    std::vector<TSurface>& pool = Wm().BufferPool;
    size_t best = pool.size();
    for (size_t i = 0; i < pool.size(); ++i) {
      const size_t capacity = pool[i].Capacity();
      // Picks the smallest pooled buffer that holds the need and is at most four times it plus
      // 4096 pixels. Needing 100000 pixels accepts capacities from 100000 to 404096.
      if (capacity >= needed && capacity <= 4 * needed + 4096 &&
          (best == pool.size() || capacity < pool[best].Capacity()))
        best = i;
    }
    if (best < pool.size()) {
      top->BackBuffer = std::move(pool[best]);
      pool.erase(pool.begin() + std::ptrdiff_t(best));
    }
    Backend().SizeBackBuffer(top->BackBuffer, w, h, false);
    top->HasBackBuffer = true;
    // A fresh buffer starts with no shrink timing.
    top->SmallSince = 0;
  } else if (top->BackBuffer.Width() != w || top->BackBuffer.Height() != h) {
    Backend().SizeBackBuffer(top->BackBuffer, w, h, true);
  }
}

void wm::ReleaseBackBuffer(HWND top) {
  // Only non-empty buffers that alone fit within the pool limit are kept for reuse.
  if (top->HasBackBuffer && top->BackBuffer.Capacity() > 0 && top->BackBuffer.Capacity() <= kPoolPixels) {
    std::vector<TSurface>& pool = Wm().BufferPool;
    pool.push_back(std::move(top->BackBuffer));
    // The oldest go first.
    while (pool.size() > kPoolBuffers || PoolPixels() > kPoolPixels) pool.erase(pool.begin());
  }
  // The window's state is cleared even when its buffer is not pooled. Pending damage is dropped
  // because nothing remains to present.
  top->HasBackBuffer = false;
  top->BackBuffer = TSurface();
  top->Damage.clear();
  top->SmallSince = 0;
}

void wm::ClearBufferPool() { Wm().BufferPool.clear(); }

// A window that shrank for good gives back the memory it no longer needs:
// its buffer is made anew at its size, the pixels kept.
static void ShrinkBackBuffer(HWND top) {
  const size_t needed = size_t(top->BackBuffer.Width()) * size_t(top->BackBuffer.Height());
  // Any present at a fitting size stops the timing.
  if (!FarTooLarge(top->BackBuffer.Capacity(), needed)) {
    top->SmallSince = 0;
    return;
  }
  const uint64_t now = ClockNowMs();
  if (top->SmallSince == 0) {
    // A SmallSince of 0 means "not timing", so a clock reading of 0 is stored as 1.
    top->SmallSince = now ? now : 1;
    return;
  }
  // The buffer is refitted only when it is still far too large on a present at least
  // kShrinkDelayMs after the timing started.
  if (now - top->SmallSince < kShrinkDelayMs) return;
  TSurface fitted;
  Backend().SizeBackBuffer(fitted, top->BackBuffer.Width(), top->BackBuffer.Height(), false);
  // The refitted buffer is kept only if it is actually smaller. Its rows are copied one to one
  // because its size matches the current one.
  if (fitted.Capacity() < top->BackBuffer.Capacity()) {
    for (int y = 0; y < fitted.Height(); ++y)
      std::memcpy(fitted.Row(y), top->BackBuffer.Row(y), size_t(fitted.Width()) * sizeof(uint32_t));
    top->BackBuffer = std::move(fitted);
  }
  top->SmallSince = 0;
}

void wm::AddDamage(HWND top, const TRegion& topRegion) {
  const TRect bounds = top->BackBuffer.BoundsRect();
  // Up to four rectangles are kept as they are. More collapse to their bounding box, which limits
  // how much each release adds to Damage.
  if (topRegion.Rects().size() <= 4) {
    for (const TRect& r : topRegion.Rects()) {
      const TRect c = IntersectRect(r, bounds);
      if (!c.IsEmpty()) top->Damage.push_back(c);
    }
  } else {
    const TRect c = IntersectRect(topRegion.BoundingBox(), bounds);
    if (!c.IsEmpty()) top->Damage.push_back(c);
  }
}

void wm::Present(HWND top) {
  if (!top || top->Damage.empty()) return;
  // Without a shown native window the damage is discarded, while the pixels stay in the buffer.
  if (!top->Native || !top->NativeShown || !top->HasBackBuffer) {
    top->Damage.clear();
    return;
  }
  TRegion damaged = TRegion::FromRects(top->Damage).Intersected(top->BackBuffer.BoundsRect());
  top->Damage.clear();
  if (damaged.IsEmpty()) return;
  // Many small pieces (a window full of repainted controls) go out as their
  // bounding box when that is mostly damaged anyway: one transfer of a few
  // more pixels costs less than a request per piece.
  const TRect box = damaged.BoundingBox();
  if (damaged.Rects().size() > 8) {
    int64_t area = 0;
    for (const TRect& r : damaged.Rects()) area += int64_t(r.Width()) * r.Height();
    // For example, 10 pieces totalling 600 pixels in a 1000-pixel box give 1200 >= 1000, so one
    // box is sent.
    if (area * 2 >= int64_t(box.Width()) * box.Height()) damaged = TRegion(box);
  }
  ShrinkBackBuffer(top);
  // The caret is only ever in the presented pixels, never in the back buffer.
  wm::CaretOverlay(top);
  Backend().Present(top->Native, top->BackBuffer, damaged.Rects());
  wm::CaretOverlay(top);
}

void wm::PresentAll() {
  // Iterates over a copy, so the top-level list can change during presentation without breaking
  // the loop.
  const std::vector<HWND> list = Wm().TopLevels;
  for (HWND top : list) {
    if (Live(top) && !top->Damage.empty()) Present(top);
  }
}

// [SECTION] Scrolling

int ScrollWindowEx(HWND hwnd, int dx, int dy, const TRect* scroll, const TRect* clip, TRegion* update,
                   TRect* updateRect, UINT flags) {
  if (!wm::Live(hwnd)) return ERROR_REGION;
  const TRect client = ClientBounds(hwnd);
  // scroll and clip are in client coordinates and are cut to the client. Only pixels inside both
  // are moved or overwritten.
  const TRect src = scroll ? IntersectRect(*scroll, client) : client;
  const TRect clipRect = clip ? IntersectRect(*clip, client) : client;
  const TRect area = IntersectRect(src, clipRect);

  // The pixels that can move: visible in the client area, inside both
  // rectangles; with the children's when they move along.
  const TPoint off = wm::TopOffset(hwnd);
  const TPoint origin{off.X + hwnd->Client.Left, off.Y + hwnd->Client.Top};
  // With SW_SCROLLCHILDREN the children are not clipped out, so their pixels move along with the
  // parent's.
  TRegion visible = wm::VisibleRegion(hwnd, false, !(flags & SW_SCROLLCHILDREN));
  visible.Offset(-origin.X, -origin.Y);
  TRegion source = visible.Intersected(area);
  TRegion dest = source;
  dest.Offset(dx, dy);
  // With area 0..100 tall and dy = -10, the source 0..100 lands on -10..90, which is kept as
  // 0..90. The uncovered band is then 90..100.
  dest = dest.Intersected(area).Intersected(visible);
  if (!dest.IsEmpty()) {
    const HWND top = wm::Root(hwnd);
    TRegion surfaceDest = dest;
    surfaceDest.Offset(origin.X, origin.Y);
    surfaceDest = surfaceDest.Intersected(top->BackBuffer.BoundsRect());
    MovePixels(top->BackBuffer, surfaceDest, dx, dy);
    // The moved pixels become damage so the next Present shows them.
    wm::AddDamage(top, surfaceDest);
  }
  // The uncovered part also includes parts of the area that were not visible and so could not be
  // moved.
  TRegion uncovered = TRegion(area).Subtracted(dest);

  // Pending invalid parts travel with the pixels.
  if (!hwnd->Update.IsEmpty()) {
    // Pending update parts inside src shift by (dx, dy) and are cut back to src. Parts outside src
    // stay where they are.
    TRegion moving = hwnd->Update.Intersected(src);
    if (!moving.IsEmpty()) {
      TRegion kept = hwnd->Update.Subtracted(src);
      moving.Offset(dx, dy);
      hwnd->Update = kept.United(moving.Intersected(src));
    }
  }

  if (flags & SW_SCROLLCHILDREN) {
    // The children are copied because moving them may change the parent's list.
    const std::vector<HWND> children = hwnd->Children;
    std::vector<TRect> moved;
    for (HWND child : children) {
      if (!wm::Live(child)) continue;
      // With a scroll rectangle, only the children touching it move.
      if (scroll && IntersectRect(child->Rect, *scroll).IsEmpty()) continue;
      // The parent's pixels moved with the scroll, so only the child itself repaints.
      wm::SetWindowPosInternal(child, nullptr, child->Rect.Left + dx, child->Rect.Top + dy, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW, false);
      // Each moved child that is still visible is wholly invalidated, frame included.
      if (wm::Live(child) && wm::Visible(child)) {
        wm::InvalidateWindowArea(child, TRegion(TRect{0, 0, child->Width(), child->Height()}));
        moved.push_back(child->Rect);
      }
    }
    // Where the children now sit they paint themselves.
    if (!moved.empty()) uncovered = uncovered.Subtracted(TRegion::FromRects(moved));
  }
  // uncovered is in client coordinates, the same space Redraw expects.
  if ((flags & SW_INVALIDATE) && wm::Live(hwnd) && !uncovered.IsEmpty())
    wm::Redraw(hwnd, &uncovered, RDW_INVALIDATE | RDW_NOCHILDREN | ((flags & SW_ERASE) ? RDW_ERASE : 0));
  if (update) *update = uncovered;
  if (updateRect) *updateRect = uncovered.BoundingBox();
  return uncovered.Kind();
}

bool ScrollWindow(HWND hwnd, int dx, int dy, const TRect* scroll, const TRect* clip) {
  // ScrollWindow moves children only when the whole client area scrolls, and it always invalidates
  // and erases what was uncovered.
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR_REGION;
}
