// Window tree and geometry: creation and destruction, parents, owners and
// z-order, window and client rectangles, SetWindowPos / ShowWindow with the
// exposures they cause, styles, text and window regions.
#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>

#include "host/gfx/graphics.h"
#include "host/wm/wndstate.h"

// [SECTION] The handle table
//
// Window records live while their window does; a handle names a slot of
// this table and the generation of the record in it. Destroying a window
// frees its record and moves the slot's generation on, so the slot can be
// handed to a new window at once while every old handle to it fails: the
// table keeps nothing of a destroyed window but its slot, and the cost of
// making a window stays the same however many were made before.

namespace {

// The low 32 bits of a handle hold the slot index plus 16, so values 0 to 15 never name a slot and
// RecordOf turns them away before any table lookup.
constexpr uintptr_t kFirstSlot = 16;  // below it: the HWND_* pseudo handles
// The low 12 bits of a slot index pick the slot inside a chunk and the remaining bits pick the
// chunk.
constexpr uint32_t kChunkBits = 12;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
// 4096 chunks of 4096 slots give 16,777,216 slots. NewHandle throws once every one of them is in
// use at the same time.
constexpr uint32_t kChunks = 1u << 12;  // room for 16 million windows at once
// Generations run from 1 up to this value and then wrap to 1. A slot's generation is therefore
// never 0, and it fits in the upper 32 bits of a handle.
constexpr uint32_t kMaxGeneration = 0x7FFFFFFF;

// One table entry: the record the slot holds (null while the slot is free) and the generation a
// handle must carry to reach that record.
struct TSlot {
  // Read by PostMessage's check from other threads (under the live lock),
  // written on the UI thread.
  std::atomic<TWndRecord*> Record{nullptr};
  // Starts at 1, so the first handle made from a slot carries generation 1.
  std::atomic<uint32_t> Generation{1};
};

// Chunks are allocated lazily, the first time an index inside them is handed out. Used is the
// high-water mark of indexes ever handed out. Free is a stack of released indexes that NewHandle
// reuses before it grows Used.
struct THandleTable {
  // Chunks never move once made, so a slot's address stays valid while
  // the table grows.
  std::array<std::atomic<TSlot*>, kChunks> Chunks{};
  uint32_t Used = 0;
  std::vector<uint32_t> Free;
  // Frees every chunk. Slots whose chunk was never allocated are null, and delete[] on null does
  // nothing.
  ~THandleTable() {
    for (auto& chunk : Chunks) delete[] chunk.load();
  }
};

// A function-local static, so the table is built on first use.
THandleTable& Table() {
  static THandleTable table;
  return table;
}

// Index 5000 reads chunk 1 (5000 >> 12) and slot 904 (5000 & 4095) within it. The result is null
// when that chunk has not been allocated, which can only happen for an index never handed out.
TSlot* SlotAt(uint32_t index) {
  TSlot* chunk = Table().Chunks[index >> kChunkBits].load(std::memory_order_acquire);
  return chunk ? &chunk[index & (kChunkSize - 1)] : nullptr;
}

// The caller holds LiveLock, as CreateWindowEx does. A freed index is reused first, most recently
// freed on top; otherwise the next unused index is taken and its chunk is allocated if this index
// is the chunk's first.
HWND NewHandle(TWndRecord* record) {
  THandleTable& t = Table();
  uint32_t index;
  if (!t.Free.empty()) {
    index = t.Free.back();
    t.Free.pop_back();
  } else {
    if (t.Used >= kChunks * kChunkSize) throw std::runtime_error("Too many windows");
    index = t.Used++;
    std::atomic<TSlot*>& chunk = t.Chunks[index >> kChunkBits];
    // The release store pairs with the acquire load in SlotAt, so a reader that sees the chunk
    // pointer also sees the constructed slots.
    if (!chunk.load(std::memory_order_relaxed)) chunk.store(new TSlot[kChunkSize], std::memory_order_release);
  }
  TSlot* slot = SlotAt(index);
  // The record is stored before the handle exists, so RecordOf can resolve the handle as soon as
  // it is returned.
  slot->Record.store(record, std::memory_order_release);
  const uint64_t generation = slot->Generation.load(std::memory_order_relaxed);
  // Slot index 3 with generation 2 gives (2 << 32) | 19, where 19 is 3 plus kFirstSlot.
  return HWND::FromValue(uintptr_t(generation << 32) | (uintptr_t(index) + kFirstSlot));
}

// Takes the slot index from the handle without range checks, so hwnd must be a handle that
// currently resolves. The record is cleared and the generation advanced, which makes every
// existing handle to this slot stop matching. The index then goes onto the free stack.
void ReleaseHandle(HWND hwnd) {
  const uintptr_t low = hwnd.Value() & 0xFFFFFFFFu;
  const uint32_t index = uint32_t(low - kFirstSlot);
  TSlot* slot = SlotAt(index);
  slot->Record.store(nullptr, std::memory_order_release);
  const uint32_t next = slot->Generation.load(std::memory_order_relaxed) + 1;
  // Once the generation reaches 0x7FFFFFFF, the next release sets it back to 1 rather than
  // 0x80000000.
  slot->Generation.store(next > kMaxGeneration ? 1 : next, std::memory_order_release);
  Table().Free.push_back(index);
}

}  // namespace

// Returns null when the low half falls outside the slot range, when the slot's chunk is missing,
// or when the handle's generation differs from the slot's. A handle of a destroyed window
// therefore resolves to nothing, even after its slot holds a new window.
TWndRecord* wm::RecordOf(HWND hwnd) {
  const uintptr_t value = hwnd.Value();
  const uintptr_t low = value & 0xFFFFFFFFu;
  // The subtraction is done in uintptr_t after the lower-bound test, so it cannot wrap. The upper
  // bound is 16,777,216 slots.
  if (low < kFirstSlot || low - kFirstSlot >= uintptr_t(kChunks) * kChunkSize) return nullptr;
  TSlot* slot = SlotAt(uint32_t(low - kFirstSlot));
  // The upper 32 bits of the handle are the generation it was made with.
  if (!slot || slot->Generation.load(std::memory_order_acquire) != uint32_t(value >> 32)) return nullptr;
  return slot->Record.load(std::memory_order_acquire);
}

// Lets code dereference any handle. A stale or pseudo handle yields a per-thread dummy with
// default fields: Parent null, Style 0, no children, and Alive false.
TWndRecord* HWND::operator->() const {
  if (TWndRecord* record = wm::RecordOf(*this)) return record;
  // A stale handle reads a record that says the window is gone; it is made
  // anew each time, so nothing written through one stale handle shows
  // through another.
  thread_local TWndRecord dead;
  // The dummy is reset on every stale access, so writes made through it are lost at the next one.
  dead = TWndRecord();
  dead.Alive = false;
  return &dead;
}

namespace {

// Top-level and message-only windows share the global TopLevels list. Child windows sit in their
// parent's Children list.
std::vector<HWND>& SiblingList(HWND hwnd) {
  return hwnd->Parent ? hwnd->Parent->Children : Wm().TopLevels;
}

// The topmost band exists only among top-level windows. WS_EX_TOPMOST on a child has no effect on
// ordering.
bool IsTopMost(HWND hwnd) { return hwnd->IsTopLevel() && (hwnd->ExStyle & WS_EX_TOPMOST) != 0; }

// Where in the sibling list a window goes for an insert-after argument; the
// window must not be in the list. Top-level windows keep the topmost band first.
size_t InsertIndex(const std::vector<HWND>& list, HWND hwnd, HWND after) {
  // The position is limited to the window's band. Take TopLevels [T1, T2, N1, N2], where the T
  // windows are topmost. A normal window gets 2 for HWND_TOP, 4 for HWND_BOTTOM, and 2 when asked
  // to go after T1, because the clamp applies.
  size_t bandStart = 0;
  size_t bandEnd = list.size();
  if (hwnd->IsTopLevel()) {
    size_t firstNormal = 0;
    while (firstNormal < list.size() && IsTopMost(list[firstNormal])) ++firstNormal;
    if (IsTopMost(hwnd)) {
      bandEnd = firstNormal;
    } else {
      bandStart = firstNormal;
    }
  }
  size_t index = bandStart;
  // HWND_BOTTOM puts the window at the end of its own band, not at the end of the whole list.
  if (after == HWND_BOTTOM) {
    index = bandEnd;
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find(list.begin(), list.end(), after);
    if (it != list.end()) index = size_t(it - list.begin()) + 1;
  }
  // Clamping keeps a window in its band even when `after` belongs to the other band.
  return std::clamp(index, bandStart, bandEnd);
}

// Removes every occurrence of the window. If the window is not in the list, nothing happens.
void Unlink(HWND hwnd) {
  auto& list = SiblingList(hwnd);
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// The window must already be unlinked, because InsertIndex computes positions in a list without
// it.
void LinkAt(HWND hwnd, HWND after) {
  auto& list = SiblingList(hwnd);
  list.insert(list.begin() + ptrdiff_t(InsertIndex(list, hwnd, after)), hwnd);
}

// Whether moving to `after` changes the window's place among its siblings.
bool WouldRestack(HWND hwnd, HWND after) {
  // Works on a copy, so the real list is untouched. With [A, B, C], moving B after A removes B to
  // give [A, C], and then gets insert index 1, which equals B's old index 1: no restack.
  std::vector<HWND> list = SiblingList(hwnd);
  auto it = std::find(list.begin(), list.end(), hwnd);
  // A window missing from its sibling list is reported as not restacking.
  if (it == list.end()) return false;
  const size_t old = size_t(it - list.begin());
  list.erase(it);
  return InsertIndex(list, hwnd, after) != old;
}

// The window's area (shape included) in its parent's client coordinates.
TRegion WindowArea(HWND hwnd) {
  // The shape is stored in window coordinates. Moving it by the window's origin puts it into the
  // parent's client coordinates, where it is intersected with Rect.
  TRegion area(hwnd->Rect);
  if (hwnd->HasShape) {
    TRegion shape = hwnd->Shape;
    shape.Offset(hwnd->Rect.Left, hwnd->Rect.Top);
    area = area.Intersected(shape);
  }
  return area;
}

// The order of the checks matters. Any window whose frame is not drawn natively becomes a Popup
// whatever its other styles; the tool-window style is checked before ownership.
TNativeWindowKind NativeKind(HWND top) {
  if (!wm::NativeFramed(top)) return TNativeWindowKind::Popup;
  if (top->ExStyle & WS_EX_TOOLWINDOW) return TNativeWindowKind::Tool;
  if (top->Owner) return TNativeWindowKind::Dialog;
  return TNativeWindowKind::Normal;
}

// Top-down: a window gets WM_DESTROY before its children. Children are copied because handlers may
// change the list, and the walk stops at a window its own handler destroyed.
void SendDestroy(HWND hwnd) {
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  if (!wm::Live(hwnd)) return;
  const std::vector<HWND> children = hwnd->Children;
  for (HWND child : children) {
    if (wm::Live(child)) SendDestroy(child);
  }
}

// Teardown order: unlink, then drop timers, queued messages and DCs, then destroy the native
// window. The handle is released before the record is deleted, so other threads resolving it under
// LiveLock see null and not freed memory.
void FreeRecord(HWND hwnd) {
  TWmState& s = Wm();
  Unlink(hwnd);
  wm::KillWindowTimers(hwnd);
  wm::RemoveWindowMessages(hwnd);
  wm::DropWindowDCs(hwnd);
  if (hwnd->Native) {
    Backend().DestroyNativeWindow(hwnd->Native);
    hwnd->Native = 0;
  }
  {
    std::lock_guard<std::mutex> lock(s.LiveLock);
    s.Live.erase(hwnd);
  }
  // These writes still reach the real record, because the slot's generation only changes in
  // ReleaseHandle below.
  hwnd->Alive = false;
  hwnd->Target = nullptr;
  hwnd->Children.clear();
  wm::ReleaseBackBuffer(hwnd);
  // The record pointer must be fetched before the handle is released; afterwards this handle no
  // longer resolves.
  TWndRecord* record = wm::RecordOf(hwnd);
  {
    std::lock_guard<std::mutex> lock(s.LiveLock);
    ReleaseHandle(hwnd);
  }
  delete record;
}

// Bottom-up: descendants get WM_NCDESTROY and have their records freed before their parent does.
void SendNcDestroy(HWND hwnd) {
  const std::vector<HWND> children = hwnd->Children;
  for (HWND child : children) {
    if (wm::Live(child)) SendNcDestroy(child);
  }
  if (!wm::Live(hwnd)) return;
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // A WM_NCDESTROY handler may already have destroyed the window, so the record is freed only if
  // it is still live.
  if (wm::Live(hwnd)) FreeRecord(hwnd);
}

// Flags the whole subtree, so a nested DestroyWindow on any part of it returns false.
void MarkDestroying(HWND hwnd) {
  hwnd->Destroying = true;
  for (HWND child : hwnd->Children) MarkDestroying(child);
}

// Uses the work area of the monitor nearest the window.
TRect WorkAreaFor(HWND hwnd) {
  TMonitorInfo info;
  GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), info);
  return info.rcWork;
}

// RestoreRect is saved only when the window is neither minimised nor maximised, so a maximised
// window that is minimised later keeps its pre-maximise bounds. Bounds stay the same. If this
// window was active, activation moves to another window, and WM_SIZE carries SIZE_MINIMIZED with
// an lParam of 0.
void Minimize(HWND hwnd, bool activate) {
  if (!(hwnd->Style & WS_MINIMIZE)) {
    if (!(hwnd->Style & WS_MAXIMIZE)) {
      hwnd->RestoreRect = hwnd->Rect;
      hwnd->HasRestoreRect = true;
    }
    hwnd->Style |= WS_MINIMIZE;
    if (hwnd->IsTopLevel() && hwnd->Native)
      Backend().SetNativeWindowState(hwnd->Native, TNativeWindowState::Minimized);
  }
  // WM_SHOWWINDOW is sent only when the window was hidden before.
  const bool was = hwnd->Style & WS_VISIBLE;
  if (!was) SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
  wm::SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW, false);
  // Handlers called during SetWindowPosInternal may have destroyed the window.
  if (!wm::Live(hwnd)) return;
  if (hwnd->IsTopLevel()) {
    // Sent again after the show, because the native window may have been created only during
    // SetWindowPosInternal.
    if (hwnd->Native) Backend().SetNativeWindowState(hwnd->Native, TNativeWindowState::Minimized);
    if (Wm().Active == hwnd) wm::Activate(wm::NextActivationCandidate(hwnd), WA_ACTIVE, false);
  }
  SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  (void)activate;
}

// Fills the work area for a top-level window, or the parent's client area for a child.
// SWP_FRAMECHANGED forces WM_NCCALCSIZE and a repaint even when the size does not change.
void Maximize(HWND hwnd) {
  if (!(hwnd->Style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    hwnd->RestoreRect = hwnd->Rect;
    hwnd->HasRestoreRect = true;
  }
  hwnd->Style = (hwnd->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  TRect target;
  if (hwnd->IsTopLevel()) {
    target = WorkAreaFor(hwnd);
  } else {
    // The target is at (0, 0) because a child's Rect is in its parent's client coordinates.
    target = {0, 0, hwnd->Parent->Client.Width(), hwnd->Parent->Client.Height()};
  }
  if (hwnd->IsTopLevel() && hwnd->Native)
    Backend().SetNativeWindowState(hwnd->Native, TNativeWindowState::Maximized);
  if (!(hwnd->Style & WS_VISIBLE)) SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
  wm::SetWindowPosInternal(hwnd, HWND_TOP, target.Left, target.Top, target.Width(), target.Height(),
                           SWP_SHOWWINDOW | SWP_FRAMECHANGED, false);
  // Repeated because the show inside SetWindowPosInternal may have just created the native window.
  if (wm::Live(hwnd) && hwnd->IsTopLevel() && hwnd->Native)
    Backend().SetNativeWindowState(hwnd->Native, TNativeWindowState::Maximized);
}

// Both state bits are cleared first. Coming from maximised with saved bounds, the window moves
// back to RestoreRect. Coming from minimised only, bounds never changed, so only WM_SIZE with
// SIZE_RESTORED and the current client size is sent.
void Restore(HWND hwnd) {
  const bool wasMax = hwnd->Style & WS_MAXIMIZE;
  const bool wasMin = hwnd->Style & WS_MINIMIZE;
  hwnd->Style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
  if (hwnd->IsTopLevel() && hwnd->Native)
    Backend().SetNativeWindowState(hwnd->Native, TNativeWindowState::Normal);
  if (wasMax && hwnd->HasRestoreRect) {
    const TRect r = hwnd->RestoreRect;
    wm::SetWindowPosInternal(hwnd, HWND_TOP, r.Left, r.Top, r.Width(), r.Height(),
                             SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE, false);
  } else if (wasMin) {
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(hwnd->Client.Width(), hwnd->Client.Height()));
  }
}

}  // namespace

// [SECTION] Internal helpers

bool wm::Live(HWND hwnd) { return hwnd && Wm().Live.count(hwnd) != 0; }

// Follows parents only, not owners, so the result is the top-level window holding hwnd.
HWND wm::Root(HWND hwnd) {
  while (hwnd && hwnd->Parent) hwnd = hwnd->Parent;
  return hwnd;
}

// Adds each window's origin and its parent's client origin on the way up. A child at (10, 5) in a
// top-level whose client area starts at (4, 22) gives (14, 27).
TPoint wm::TopOffset(HWND hwnd) {
  TPoint p{};
  while (hwnd->Parent) {
    p.X += hwnd->Rect.Left + hwnd->Parent->Client.Left;
    p.Y += hwnd->Rect.Top + hwnd->Parent->Client.Top;
    hwnd = hwnd->Parent;
  }
  return p;
}

// A top-level window's Rect is in screen coordinates, so adding it to the offset gives screen
// coordinates.
TPoint wm::ScreenOrigin(HWND hwnd) {
  const TPoint off = TopOffset(hwnd);
  const HWND root = Root(hwnd);
  return {off.X + root->Rect.Left, off.Y + root->Rect.Top};
}

// Fails as soon as any window up the chain lacks WS_VISIBLE or is message-only.
bool wm::Visible(HWND hwnd) {
  for (HWND w = hwnd; w; w = w->Parent) {
    if (!(w->Style & WS_VISIBLE)) return false;
    if (w->MessageOnly) return false;
  }
  return true;
}

// Walks parents only; ownership is not considered.
bool wm::IsAncestorOrSelf(HWND ancestor, HWND hwnd) {
  for (HWND w = hwnd; w; w = w->Parent) {
    if (w == ancestor) return true;
  }
  return false;
}

// The list is changed only if the window's position would actually change. The native window is
// raised either way.
void wm::RaiseTopLevel(HWND top) {
  if (!top || !top->IsTopLevel()) return;
  if (WouldRestack(top, HWND_TOP)) {
    Unlink(top);
    LinkAt(top, HWND_TOP);
  }
  if (top->Native) Backend().RaiseNativeWindow(top->Native, 0);
}

// Always relinks the window, at the bottom of its band.
void wm::LowerTopLevel(HWND top) {
  if (!top || !top->IsTopLevel()) return;
  Unlink(top);
  LinkAt(top, HWND_BOTTOM);
  if (top->Native) Backend().LowerNativeWindow(top->Native);
}

// On the first show, the back buffer is made before the native window, and the shape, icon and
// min/max state stored in the record are applied to the new native window. After that, only
// changes in visibility reach the backend.
void wm::SyncNative(HWND top) {
  if (!top->IsTopLevel() || top->MessageOnly) return;
  const bool shown = (top->Style & WS_VISIBLE) != 0;
  if (shown && !top->Native) {
    EnsureBackBuffer(top);
    TNativeWindowParams params;
    params.Kind = NativeKind(top);
    params.Bounds = top->Rect;
    params.Title = top->Text;
    params.Owner = top->Owner ? top->Owner->Native : 0;
    params.TopMost = (top->ExStyle & WS_EX_TOPMOST) != 0;
    params.Resizable = (top->Style & WS_THICKFRAME) != 0;
    params.AcceptFocus = !(top->ExStyle & WS_EX_NOACTIVATE);
    top->Native = Backend().CreateNativeWindow(params);
    if (top->HasShape) Backend().SetNativeWindowShape(top->Native, &top->Shape);
    if (!top->Icon.IsEmpty()) Backend().SetNativeWindowIcon(top->Native, top->Icon, top->IconAlpha);
    if (top->Style & WS_MAXIMIZE) Backend().SetNativeWindowState(top->Native, TNativeWindowState::Maximized);
    if (top->Style & WS_MINIMIZE) Backend().SetNativeWindowState(top->Native, TNativeWindowState::Minimized);
  }
  if (top->Native && shown != top->NativeShown) {
    top->NativeShown = shown;
    Backend().ShowNativeWindow(top->Native, shown, false);
    if (shown) {
      EnsureBackBuffer(top);
      // The whole buffer is marked damaged, so the next present sends every pixel to the newly
      // shown native window.
      AddDamage(top, TRegion(top->BackBuffer.BoundsRect()));
      // A window being shown goes on top of the native stack, as ours.
      Backend().RaiseNativeWindow(top->Native, 0);
    }
  }
}

// The owner of the window going away is preferred. Otherwise the first usable window in z-order is
// taken, topmost first, as long as except does not own it directly or through a chain of owners.
HWND wm::NextActivationCandidate(HWND except) {
  auto usable = [&](HWND w) {
    return w && w != except && Live(w) && !w->Destroying && w->IsTopLevel() && !w->MessageOnly &&
           (w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED) && !(w->Style & WS_MINIMIZE) &&
           !(w->ExStyle & WS_EX_NOACTIVATE) && NativeFramed(w);
  };
  if (except && usable(except->Owner)) return except->Owner;
  for (HWND w : Wm().TopLevels) {
    if (!usable(w)) continue;
    // Not a window owned (directly or not) by the one going away.
    bool ownedByExcept = false;
    // The whole owner chain is walked, so windows owned indirectly are excluded too.
    for (HWND o = w->Owner; o; o = o->Owner) {
      if (o == except) ownedByExcept = true;
    }
    if (!ownedByExcept) return w;
  }
  return nullptr;
}

// Order of work: fill in the kept coordinates, apply WM_GETMINMAXINFO limits, let
// WM_WINDOWPOSCHANGING edit the request, and mark unchanged parts with NO* flags. Then compute the
// client area, commit, update the native window, invalidate what changed, move focus and
// activation, and send WM_WINDOWPOSCHANGED. A false return means the window was dead or died in a
// handler.
bool wm::SetWindowPosInternal(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags,
                              bool fromBackend) {
  if (!Live(hwnd)) return false;
  TWmState& s = Wm();
  const bool top = hwnd->IsTopLevel();
  if (flags & SWP_NOMOVE) {
    x = hwnd->Rect.Left;
    y = hwnd->Rect.Top;
  }
  if (flags & SWP_NOSIZE) {
    cx = hwnd->Width();
    cy = hwnd->Height();
  }
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  // Size limits apply only when resizing a top-level window that has a caption or sizing frame.
  if (!(flags & SWP_NOSIZE) && top && !hwnd->MessageOnly && (hwnd->Style & (WS_CAPTION | WS_THICKFRAME))) {
    const TRect work = WorkAreaFor(hwnd);
    TMinMaxInfo mmi;
    mmi.ptMaxSize = {work.Width(), work.Height()};
    mmi.ptMaxPosition = {work.Left, work.Top};
    mmi.ptMinTrackSize = {0, 0};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!Live(hwnd)) return false;
    // The upper bound is max(min, max), so the minimum wins when a handler sets it above the
    // maximum. With a minimum of 200 and a maximum of 150, a width of 100 becomes 200.
    cx = std::clamp(cx, mmi.ptMinTrackSize.X, std::max(mmi.ptMinTrackSize.X, mmi.ptMaxTrackSize.X));
    cy = std::clamp(cy, mmi.ptMinTrackSize.Y, std::max(mmi.ptMinTrackSize.Y, mmi.ptMaxTrackSize.Y));
  }

  TWindowPos wp{hwnd, after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!Live(hwnd)) return false;
  }
  // WM_WINDOWPOSCHANGING handlers may rewrite the flags and the insert-after window, so both are
  // read back from wp.
  flags = wp.flags;
  after = wp.hwndInsertAfter;
  TRect newRect = hwnd->Rect;
  // The position comes from wp only when moving is requested, and the size only when sizing is
  // requested.
  if (!(flags & SWP_NOMOVE)) newRect = Bounds(wp.x, wp.y, newRect.Width(), newRect.Height());
  if (!(flags & SWP_NOSIZE)) newRect = Bounds(newRect.Left, newRect.Top, std::max(wp.cx, 0), std::max(wp.cy, 0));

  const TRect oldRect = hwnd->Rect;
  const TRect oldClient = hwnd->Client;
  const bool moved = newRect.TopLeft() != oldRect.TopLeft();
  const bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  // Parts that did not change get their NO* flag. Later steps, and receivers of
  // WM_WINDOWPOSCHANGED, then see only real changes.
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;
  const bool wasShown = (hwnd->Style & WS_VISIBLE) != 0;
  // Showing an already visible window, or hiding a hidden one, counts as no change.
  const bool show = (flags & SWP_SHOWWINDOW) && !wasShown;
  const bool hide = (flags & SWP_HIDEWINDOW) && wasShown;
  if (!show) flags &= ~SWP_SHOWWINDOW;
  if (!hide) flags &= ~SWP_HIDEWINDOW;
  // The topmost style is switched before the restack is computed, so InsertIndex places the window
  // in its new band.
  if (top && (after == HWND_TOPMOST || after == HWND_NOTOPMOST) && !(flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) hwnd->ExStyle |= WS_EX_TOPMOST;
    else hwnd->ExStyle &= ~WS_EX_TOPMOST;
  }
  const bool restack = !(flags & SWP_NOZORDER) && WouldRestack(hwnd, after);
  if (!restack) flags |= SWP_NOZORDER;
  const bool frameChanged = (flags & SWP_FRAMECHANGED) != 0;

  // Visibility, area and offset are captured before the commit so the exposure code can compare
  // old and new.
  const bool visBefore = Visible(hwnd);
  const TRegion oldArea = visBefore ? WindowArea(hwnd) : TRegion();
  const TPoint oldTopOffset = TopOffset(hwnd);

  TRect newClient = oldClient;
  // rgrc[0] is the new window rect, rgrc[1] the old one, and rgrc[2] the old client area, all in
  // parent coordinates. For a new rect (100,50)-(300,250) and a returned (104,72)-(296,246), the
  // client area becomes (4,22)-(196,196); a negative size is clamped to zero.
  if (sized || frameChanged) {
    TNCCalcSizeParams p;
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = OffsetRect(oldClient, oldRect.Left, oldRect.Top);
    p.lppos = &wp;
    SendMessage(hwnd, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&p));
    if (!Live(hwnd)) return false;
    newClient = OffsetRect(p.rgrc[0], -newRect.Left, -newRect.Top);
    if (newClient.Right < newClient.Left) newClient.Right = newClient.Left;
    if (newClient.Bottom < newClient.Top) newClient.Bottom = newClient.Top;
  }

  // Commit point: from here on, the record holds the new geometry and order.
  hwnd->Rect = newRect;
  hwnd->Client = newClient;
  if (restack) {
    Unlink(hwnd);
    LinkAt(hwnd, after);
  }
  if (show) hwnd->Style |= WS_VISIBLE;
  if (hide) hwnd->Style &= ~WS_VISIBLE;
  const bool visAfter = Visible(hwnd);

  if (top && !hwnd->MessageOnly) {
    // Only an existing back buffer is resized. Pending damage is clipped to the new buffer bounds
    // so no rectangle refers to pixels that are gone.
    if (sized && hwnd->HasBackBuffer) {
      EnsureBackBuffer(hwnd);
      for (TRect& r : hwnd->Damage) r = IntersectRect(r, hwnd->BackBuffer.BoundsRect());
    }
    // When the backend reported the move, the native window is already there and is not moved
    // again.
    if (!fromBackend && hwnd->Native && (moved || sized)) Backend().SetNativeWindowBounds(hwnd->Native, newRect);
    if (show || hide) SyncNative(hwnd);
    // The native stack follows only to its extremes: a window now last in TopLevels is lowered,
    // and any other restacked window is raised.
    if (restack && hwnd->Native && !fromBackend) {
      auto& list = s.TopLevels;
      auto it = std::find(list.begin(), list.end(), hwnd);
      if (it == list.end() || it + 1 == list.end()) {
        Backend().LowerNativeWindow(hwnd->Native);
      } else {
        Backend().RaiseNativeWindow(hwnd->Native, 0);
      }
    }
  }

  if (!(flags & SWP_NOREDRAW)) {
    // What the window uncovered in its parent (and the siblings there).
    if (!top && visBefore) {
      TRegion exposed = oldArea;
      if (visAfter && !restack) exposed = exposed.Subtracted(WindowArea(hwnd));
      if (!exposed.IsEmpty() && Visible(hwnd->Parent)) {
        TRegion parentClient = exposed;
        parentClient.Offset(hwnd->Parent->Client.Left, hwnd->Parent->Client.Top);
        InvalidateWindowArea(hwnd->Parent, parentClient);
      }
    }
    if (visAfter) {
      const TPoint newTopOffset = TopOffset(hwnd);
      const bool shifted = newTopOffset != oldTopOffset;
      // The whole window, frame and children included, is repainted when it appears, when it moves
      // within its top-level window, or when a child changes its stacking.
      if (show || shifted || (restack && !top)) {
        InvalidateWindowArea(hwnd, TRegion(Bounds(0, 0, newRect.Width(), newRect.Height())));
      } else if (sized || frameChanged) {
        // The frame is redrawn whenever there is one; the client area only where needed.
        if (newClient != TRect{0, 0, newRect.Width(), newRect.Height()} || frameChanged) {
          hwnd->NcPaint = true;
          MarkDirty(hwnd);
        }
        // Both client rectangles are taken at (0, 0), so only their sizes are compared.
        const TRect cNew{0, 0, newClient.Width(), newClient.Height()};
        const TRect cOld{0, 0, oldClient.Width(), oldClient.Height()};
        const bool originMoved = newClient.TopLeft() != oldClient.TopLeft();
        const bool hRedraw = (hwnd->ClassStyle & CS_HREDRAW) && cNew.Width() != cOld.Width();
        const bool vRedraw = (hwnd->ClassStyle & CS_VREDRAW) && cNew.Height() != cOld.Height();
        if (originMoved) {
          InvalidateWindowArea(hwnd, TRegion(Bounds(0, 0, newRect.Width(), newRect.Height())));
        } else if (hRedraw || vRedraw || frameChanged) {
          Redraw(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
        } else {
          // Only the newly uncovered strip is painted. Going from 100×80 to 120×80 invalidates x
          // 100 to 120 across the full height.
          TRegion grown = TRegion(cNew).Subtracted(cOld);
          if (!grown.IsEmpty()) Redraw(hwnd, &grown, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
        }
      }
    }
  }

  // A hidden window gives up focus to its parent when it is a child, activation when it is the
  // active top-level window, and capture held by it or a descendant.
  if (hide) {
    const HWND focus = s.Focus;
    if (focus && IsAncestorOrSelf(hwnd, focus) && !top) SetFocusInternal(hwnd->Parent);
    if (top && s.Active == hwnd) Activate(NextActivationCandidate(hwnd), WA_ACTIVE, false);
    if (s.Capture && IsAncestorOrSelf(hwnd, s.Capture)) ReleaseCapture();
  }
  // Activation here is skipped for backend-driven changes, since the window system reports its own
  // activation.
  if (top && !hwnd->MessageOnly && visAfter && !(flags & SWP_NOACTIVATE) &&
      !(hwnd->ExStyle & WS_EX_NOACTIVATE) && s.Active != hwnd && !fromBackend) {
    Activate(hwnd, WA_ACTIVE, false);
    if (!Live(hwnd)) return false;
  }

  // WM_WINDOWPOSCHANGED is sent only when something actually changed, with flags that also tell
  // receivers whether the client area kept its size and its place.
  if (moved || sized || restack || show || hide || frameChanged) {
    if (newClient.Width() == oldClient.Width() && newClient.Height() == oldClient.Height())
      flags |= wm::SWP_NOCLIENTSIZE;
    // Compares client origins in parent coordinates, so a frame change that shifts the client area
    // within a window that did not move still counts as a client move.
    if (OffsetRect(newClient, newRect.Left, newRect.Top).TopLeft() ==
        OffsetRect(oldClient, oldRect.Left, oldRect.Top).TopLeft())
      flags |= wm::SWP_NOCLIENTMOVE;
    // wp is refreshed with the final values, since handlers and limits may have changed the
    // request.
    wp.hwndInsertAfter = after;
    wp.x = newRect.Left;
    wp.y = newRect.Top;
    wp.cx = newRect.Width();
    wp.cy = newRect.Height();
    wp.flags = flags;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  return true;
}

// [SECTION] Creation and destruction

HWND CreateWindowEx(const TCreateInfo& info) {
  // WS_CHILD requires a live parent. HWND_MESSAGE makes the window message-only. Any other parent
  // becomes the owner, normalised to its root. Messages go in this order: WM_NCCREATE,
  // WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, then the show. A handler that destroys the window
  // makes the function return null.
  TWmState& s = Wm();
  HWND parent = nullptr;
  HWND owner = nullptr;
  bool messageOnly = false;
  if (info.Style & WS_CHILD) {
    if (!wm::Live(info.Parent)) return nullptr;
    parent = info.Parent;
  } else if (info.Parent == HWND_MESSAGE) {
    messageOnly = true;
  } else if (info.Parent) {
    if (!wm::Live(info.Parent)) return nullptr;
    owner = wm::Root(info.Parent);
  }

  HWND hwnd;
  {
    std::lock_guard<std::mutex> lock(s.LiveLock);
    hwnd = NewHandle(new TWndRecord);
  }
  hwnd->Target = info.Target;
  hwnd->ClassName = info.ClassName;
  hwnd->Text = info.Caption;
  // The visible and min/max bits are held back so that ShowWindow at the end performs the real
  // transitions and their messages.
  hwnd->Style = info.Style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  hwnd->ExStyle = info.ExStyle;
  hwnd->ClassStyle = info.ClassStyle;
  hwnd->Background = info.Background;
  hwnd->Cursor = info.Cursor;
  hwnd->Id = info.Id;
  hwnd->Param = info.Param;
  hwnd->MessageOnly = messageOnly;
  hwnd->Parent = parent;
  hwnd->Owner = owner;
  hwnd->Rect = Bounds(info.X, info.Y, std::max(info.Width, 0), std::max(info.Height, 0));
  hwnd->Client = {0, 0, hwnd->Rect.Width(), hwnd->Rect.Height()};
  // Horizontal and vertical scroll ranges start at 0 to 100; SB_CTL keeps its default.
  hwnd->Scroll[0].nMax = hwnd->Scroll[1].nMax = 100;  // the host's default range
  {
    std::lock_guard<std::mutex> lock(s.LiveLock);
    s.Live.insert(hwnd);
  }
  // Message-only windows go to the end of TopLevels instead of being placed in z-order bands.
  if (messageOnly) {
    s.TopLevels.push_back(hwnd);
  } else {
    LinkAt(hwnd, HWND_TOP);
  }

  const LPARAM create = reinterpret_cast<LPARAM>(&info);
  // Returning false from WM_NCCREATE aborts creation: the window still gets WM_NCDESTROY and its
  // record is freed.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, create)) {
    if (wm::Live(hwnd)) {
      SendMessage(hwnd, WM_NCDESTROY, 0, 0);
      if (wm::Live(hwnd)) FreeRecord(hwnd);
    }
    return nullptr;
  }
  if (!wm::Live(hwnd)) return nullptr;
  TRect r = hwnd->Rect;
  // With wParam 0, the rect is the window rect in parent coordinates, and the handler returns the
  // client rect in the same coordinates.
  SendMessage(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
  if (!wm::Live(hwnd)) return nullptr;
  r = OffsetRect(r, -hwnd->Rect.Left, -hwnd->Rect.Top);
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  hwnd->Client = r;

  // A -1 from WM_CREATE goes through the full DestroyWindow sequence, since the window is fully
  // set up by then.
  if (SendMessage(hwnd, WM_CREATE, 0, create) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!wm::Live(hwnd)) return nullptr;
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(hwnd->Client.Width(), hwnd->Client.Height()));
  if (!wm::Live(hwnd)) return nullptr;
  // The position is the client origin in the parent's client coordinates, or on the screen for a
  // top-level window.
  SendMessage(hwnd, WM_MOVE, 0,
              MAKELPARAM(hwnd->Rect.Left + hwnd->Client.Left, hwnd->Rect.Top + hwnd->Client.Top));
  if (!wm::Live(hwnd)) return nullptr;
  if (info.Style & WS_VISIBLE) {
    if (info.Style & WS_MAXIMIZE) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (info.Style & WS_MINIMIZE) ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
    else ShowWindow(hwnd, SW_SHOW);
  }
  return wm::Live(hwnd) ? hwnd : nullptr;
}

// Owned windows are destroyed first, then the window is hidden without activating anything, its
// subtree is marked, and focus and tracking are cleared. WM_DESTROY then goes top-down and
// WM_NCDESTROY bottom-up. The function returns false for a dead window or one already being
// destroyed.
bool DestroyWindow(HWND hwnd) {
  if (!wm::Live(hwnd) || hwnd->Destroying) return false;
  TWmState& s = Wm();
  if (hwnd->IsTopLevel()) {
    std::vector<HWND> owned;
    for (HWND w : s.TopLevels) {
      if (w->Owner == hwnd) owned.push_back(w);
    }
    for (HWND w : owned) DestroyWindow(w);
    if (!wm::Live(hwnd) || hwnd->Destroying) return false;
  }
  if (hwnd->Style & WS_VISIBLE) {
    wm::SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
                             false);
    // A handler during the hide may have destroyed the window; that still counts as success.
    if (!wm::Live(hwnd) || hwnd->Destroying) return true;
  }
  MarkDestroying(hwnd);
  wm::ForgetWindow(hwnd);
  if (!wm::Live(hwnd)) return true;
  SendDestroy(hwnd);
  if (wm::Live(hwnd)) SendNcDestroy(hwnd);
  return true;
}

// A window being destroyed still exists until its WM_NCDESTROY is over.
bool IsWindow(HWND hwnd) { return wm::Live(hwnd); }

// Returns null for a handle that no longer resolves.
IWindowTarget* GetWindowTarget(HWND hwnd) { return wm::Live(hwnd) ? hwnd->Target : nullptr; }

IWindowTarget* SetWindowTarget(HWND hwnd, IWindowTarget* target) {
  if (!wm::Live(hwnd)) return nullptr;
  IWindowTarget* old = hwnd->Target;
  hwnd->Target = target;
  return old;
}

// [SECTION] Tree

HWND GetParent(HWND hwnd) {
  // A child gets its parent and a WS_POPUP top-level window its owner; other windows get null.
  if (!wm::Live(hwnd)) return nullptr;
  if (hwnd->Parent) return hwnd->Parent;
  if (hwnd->Style & WS_POPUP) return hwnd->Owner;
  return nullptr;
}

// Moving a window under itself or one of its descendants is refused. A top-level window that
// becomes a child loses its native window, back buffer, owner and message-only flag, and hands on
// activation. A child that becomes top-level gets a native window through SyncNative.
HWND SetParent(HWND child, HWND newParent) {
  if (!wm::Live(child) || (newParent && !wm::Live(newParent))) return nullptr;
  if (newParent && wm::IsAncestorOrSelf(child, newParent)) return nullptr;
  const HWND old = child->Parent;
  if (old == newParent) return old;
  TWmState& s = Wm();
  if (wm::Visible(child)) {
    if (old) {
      TRegion area = WindowArea(child);
      area.Offset(old->Client.Left, old->Client.Top);
      wm::InvalidateWindowArea(old, area);
    }
  }
  const bool wasTop = child->IsTopLevel();
  Unlink(child);
  if (wasTop) {
    if (child->Native) {
      Backend().DestroyNativeWindow(child->Native);
      child->Native = 0;
      child->NativeShown = false;
    }
    wm::ReleaseBackBuffer(child);
    child->MessageOnly = false;
  }
  child->Parent = newParent;
  child->Owner = nullptr;
  LinkAt(child, HWND_TOP);
  if (wasTop && s.Active == child) wm::Activate(wm::NextActivationCandidate(child), WA_ACTIVE, false);
  if (!newParent) wm::SyncNative(child);
  // The window is repainted whole at its new place; the area it left in the old parent was
  // invalidated above.
  if (wm::Visible(child)) wm::InvalidateWindowArea(child, TRegion(Bounds(0, 0, child->Width(), child->Height())));
  return old ? old : nullptr;
}

// The sibling commands use the same list as z-order, topmost first. GW_ENABLEDPOPUP has no support
// and returns null.
HWND GetWindow(HWND hwnd, UINT cmd) {
  if (!wm::Live(hwnd)) return nullptr;
  if (cmd == GW_CHILD) return hwnd->Children.empty() ? nullptr : hwnd->Children.front();
  if (cmd == GW_OWNER) return hwnd->Owner;
  if (cmd == GW_ENABLEDPOPUP) return nullptr;
  const auto& list = SiblingList(hwnd);
  auto it = std::find(list.begin(), list.end(), hwnd);
  if (it == list.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 == list.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == list.begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  if (!wm::Live(hwnd)) return nullptr;
  switch (flags) {
    case GA_PARENT: return hwnd->Parent;
    case GA_ROOT: return wm::Root(hwnd);
    // Goes to the top-level window first and then follows owners to the end of the chain.
    case GA_ROOTOWNER: {
      HWND w = wm::Root(hwnd);
      while (w->Owner) w = w->Owner;
      return w;
    }
    default: return nullptr;
  }
}

// With no parent, returns the topmost top-level window that is not message-only.
HWND GetTopWindow(HWND parent) {
  if (!parent) {
    for (HWND w : Wm().TopLevels) {
      if (!w->MessageOnly) return w;
    }
    return nullptr;
  }
  if (!wm::Live(parent) || parent->Children.empty()) return nullptr;
  return parent->Children.front();
}

// A window is not its own child.
bool IsChild(HWND parent, HWND hwnd) {
  if (!wm::Live(parent) || !wm::Live(hwnd) || parent == hwnd) return false;
  return wm::IsAncestorOrSelf(parent, hwnd);
}

namespace {
// Pre-order walk over copies of each children list. A window destroyed during the walk is skipped,
// and a false callback stops the whole walk.
bool EnumTree(HWND parent, const std::function<bool(HWND)>& fn) {
  const std::vector<HWND> children = parent->Children;
  for (HWND child : children) {
    if (!wm::Live(child)) continue;
    if (!fn(child)) return false;
    if (wm::Live(child) && !EnumTree(child, fn)) return false;
  }
  return true;
}
}  // namespace

// Returns true for any live parent, even when the callback stopped the walk.
bool EnumChildWindows(HWND parent, const std::function<bool(HWND)>& fn) {
  if (!wm::Live(parent)) return false;
  EnumTree(parent, fn);
  return true;
}

// Walks a copy of TopLevels in z-order, skipping message-only and dead windows.
bool EnumWindows(const std::function<bool(HWND)>& fn) {
  const std::vector<HWND> list = Wm().TopLevels;
  for (HWND w : list) {
    if (!wm::Live(w) || w->MessageOnly) continue;
    if (!fn(w)) break;
  }
  return true;
}

std::string GetClassName(HWND hwnd) { return wm::Live(hwnd) ? hwnd->ClassName : std::string(); }

namespace {
// The deepest visible child (enabled ones only when skipDisabled) containing a
// point in hwnd's window coordinates; hwnd itself when none does.
HWND DeepestAt(HWND hwnd, TPoint p, bool skipDisabled) {
  // Takes p in hwnd's window coordinates. A point outside the client area belongs to hwnd's
  // non-client part. Otherwise p is moved into client coordinates, and the first and thus topmost
  // matching child is entered. Shapes are tested in each child's window coordinates.
  for (;;) {
    if (!hwnd->Client.Contains(p)) return hwnd;
    const TPoint c{p.X - hwnd->Client.Left, p.Y - hwnd->Client.Top};
    HWND found = nullptr;
    for (HWND child : hwnd->Children) {
      if (!(child->Style & WS_VISIBLE)) continue;
      if (!child->Rect.Contains(c)) continue;
      if (child->HasShape && !child->Shape.ContainsPoint(c.X - child->Rect.Left, c.Y - child->Rect.Top))
        continue;
      if (skipDisabled && (child->Style & WS_DISABLED)) continue;
      found = child;
      break;
    }
    if (!found) return hwnd;
    p = {c.X - found->Rect.Left, c.Y - found->Rect.Top};
    hwnd = found;
  }
}
}  // namespace

// Returns the topmost visible top-level window whose rect and shape contain the point, then goes
// down to its deepest enabled child. A disabled top-level window is still returned.
HWND WindowFromPoint(TPoint screenPoint) {
  for (HWND top : Wm().TopLevels) {
    if (!wm::Visible(top) || !top->Rect.Contains(screenPoint)) continue;
    const TPoint p{screenPoint.X - top->Rect.Left, screenPoint.Y - top->Rect.Top};
    if (top->HasShape && !top->Shape.ContainsPoint(p)) continue;
    return DeepestAt(top, p, true);
  }
  return nullptr;
}

// Looks at direct children only and ignores window shapes. A point outside the parent's client
// area gives null, and a point in no matching child gives the parent.
HWND ChildWindowFromPointEx(HWND parent, TPoint clientPoint, UINT flags) {
  if (!wm::Live(parent)) return nullptr;
  if (!TRect{0, 0, parent->Client.Width(), parent->Client.Height()}.Contains(clientPoint)) return nullptr;
  for (HWND child : parent->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(child->Style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (child->Style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (child->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (child->Rect.Contains(clientPoint)) return child;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, TPoint clientPoint) {
  return ChildWindowFromPointEx(parent, clientPoint, CWP_ALL);
}

// [SECTION] Geometry

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return wm::SetWindowPosInternal(hwnd, insertAfter, x, y, cx, cy, flags, false);
}

// Never changes stacking or activation; repaint false suppresses all invalidation.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND hwnd) {
  // No SWP_NOACTIVATE here, so a top-level window is also activated.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before the call. The restore commands first leave the
// min/max state and then fall through to the plain show.
bool ShowWindow(HWND hwnd, int cmd) {
  if (!wm::Live(hwnd)) return false;
  const bool was = (hwnd->Style & WS_VISIBLE) != 0;
  const bool top = hwnd->IsTopLevel();
  switch (cmd) {
    case SW_HIDE:
      if (!was) return false;
      SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
      if (!wm::Live(hwnd)) return was;
      wm::SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
                               false);
      return was;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      Minimize(hwnd, cmd == SW_SHOWMINIMIZED);
      return was;
    case SW_SHOWMAXIMIZED:
      Maximize(hwnd);
      return was;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (hwnd->Style & (WS_MINIMIZE | WS_MAXIMIZE)) Restore(hwnd);
      if (!wm::Live(hwnd)) return was;
      [[fallthrough]];
    default: {
      // Child windows are never activated by showing.
      const bool noActivate = cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || !top;
      if (!(hwnd->Style & WS_VISIBLE)) {
        SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
        if (!wm::Live(hwnd)) return was;
        UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (noActivate) flags |= SWP_NOACTIVATE;
        // Children and SW_SHOWNA keep their place in z-order; other shows raise the window.
        if (!top || cmd == SW_SHOWNA) flags |= SWP_NOZORDER;
        wm::SetWindowPosInternal(hwnd, HWND_TOP, 0, 0, 0, 0, flags, false);
      } else if (!noActivate && Wm().Active != hwnd) {
        wm::RaiseTopLevel(hwnd);
        wm::Activate(hwnd, WA_ACTIVE, false);
      }
      return was;
    }
  }
}

bool IsWindowVisible(HWND hwnd) { return wm::Live(hwnd) && wm::Visible(hwnd); }
bool IsIconic(HWND hwnd) { return wm::Live(hwnd) && (hwnd->Style & WS_MINIMIZE); }
bool IsZoomed(HWND hwnd) { return wm::Live(hwnd) && (hwnd->Style & WS_MAXIMIZE); }

bool GetWindowRect(HWND hwnd, TRect& rect) {
  if (!wm::Live(hwnd)) return false;
  const TPoint o = wm::ScreenOrigin(hwnd);
  // The rectangle is in screen coordinates.
  rect = Bounds(o.X, o.Y, hwnd->Width(), hwnd->Height());
  return true;
}

bool GetClientRect(HWND hwnd, TRect& rect) {
  if (!wm::Live(hwnd)) return false;
  // The client rectangle always starts at (0, 0); only its size comes from the record.
  rect = {0, 0, hwnd->Client.Width(), hwnd->Client.Height()};
  return true;
}

namespace {
// Screen position of the client area's top-left corner.
TPoint ClientScreenOrigin(HWND hwnd) {
  const TPoint o = wm::ScreenOrigin(hwnd);
  return {o.X + hwnd->Client.Left, o.Y + hwnd->Client.Top};
}
}  // namespace

bool ClientToScreen(HWND hwnd, TPoint& point) {
  if (!wm::Live(hwnd)) return false;
  const TPoint o = ClientScreenOrigin(hwnd);
  point = {point.X + o.X, point.Y + o.Y};
  return true;
}

bool ScreenToClient(HWND hwnd, TPoint& point) {
  if (!wm::Live(hwnd)) return false;
  const TPoint o = ClientScreenOrigin(hwnd);
  point = {point.X - o.X, point.Y - o.Y};
  return true;
}

// A null window means screen coordinates. The return packs dx into the low 16 bits and dy into the
// high 16 bits: dx -10 and dy 20 give 0x0014FFF6.
int MapWindowPoints(HWND from, HWND to, TPoint* points, int count) {
  TPoint a{}, b{};
  if (from) {
    if (!wm::Live(from)) return 0;
    a = ClientScreenOrigin(from);
  }
  if (to) {
    if (!wm::Live(to)) return 0;
    b = ClientScreenOrigin(to);
  }
  const int dx = a.X - b.X;
  const int dy = a.Y - b.Y;
  for (int i = 0; i < count; ++i) points[i] = {points[i].X + dx, points[i].Y + dy};
  return int(uint32_t(uint16_t(dx)) | (uint32_t(uint16_t(dy)) << 16));
}

// Maps the two corners.
int MapWindowPoints(HWND from, HWND to, TRect& rect) {
  TPoint pts[2] = {rect.TopLeft(), rect.BottomRight()};
  const int r = MapWindowPoints(from, to, pts, 2);
  rect = {pts[0].X, pts[0].Y, pts[1].X, pts[1].Y};
  return r;
}

// [SECTION] State, styles, text, regions

bool EnableWindow(HWND hwnd, bool enable) {
  // Returns whether the window was disabled before. When the state does not change, nothing is
  // sent. Disabling sends WM_CANCELMODE first, then clears focus and capture held inside the
  // window's subtree.
  if (!wm::Live(hwnd)) return false;
  const bool wasDisabled = (hwnd->Style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled;
  TWmState& s = Wm();
  if (enable) {
    hwnd->Style &= ~WS_DISABLED;
  } else {
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if (!wm::Live(hwnd)) return wasDisabled;
    hwnd->Style |= WS_DISABLED;
    if (s.Focus && wm::IsAncestorOrSelf(hwnd, s.Focus)) wm::SetFocusInternal(nullptr);
    if (s.Capture && wm::IsAncestorOrSelf(hwnd, s.Capture)) ReleaseCapture();
  }
  if (wm::Live(hwnd)) SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) { return wm::Live(hwnd) && !(hwnd->Style & WS_DISABLED); }

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  if (!wm::Live(hwnd)) return 0;
  switch (index) {
    case GWL_STYLE: return LONG_PTR(hwnd->Style);
    case GWL_EXSTYLE: return LONG_PTR(hwnd->ExStyle);
    case GWL_ID: return hwnd->Id;
    case GWL_USERDATA: return hwnd->UserData;
    // A child reports its parent and a top-level window its owner.
    case GWL_HWNDPARENT: return HwndToParam(hwnd->Parent ? hwnd->Parent : hwnd->Owner);
    default: return 0;
  }
}

// WM_STYLECHANGING may rewrite the new style before it is stored. Only the style field changes: no
// frame recalculation, redraw or show/hide follows.
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  if (!wm::Live(hwnd)) return 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? hwnd->Style : hwnd->ExStyle;
      const DWORD old = field;
      TStyleStruct ss{old, DWORD(value)};
      SendMessage(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
      if (!wm::Live(hwnd)) return LONG_PTR(old);
      DWORD next = ss.styleNew;
      // A message-only window cannot be made visible through its style.
      if (index == GWL_STYLE && hwnd->MessageOnly) next &= ~WS_VISIBLE;
      field = next;
      ss.styleOld = old;
      SendMessage(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
      return LONG_PTR(old);
    }
    case GWL_ID: {
      const LONG_PTR old = hwnd->Id;
      hwnd->Id = value;
      return old;
    }
    case GWL_USERDATA: {
      const LONG_PTR old = hwnd->UserData;
      hwnd->UserData = value;
      return old;
    }
    case GWL_HWNDPARENT: {
      const HWND old = hwnd->Owner;
      if (hwnd->IsTopLevel()) {
        // Only top-level windows take an owner. It is normalised to its root, and the window
        // itself or a dead handle clears the owner.
        HWND owner = HwndFromParam(intptr_t(value));
        hwnd->Owner = wm::Live(owner) && owner != hwnd ? wm::Root(owner) : nullptr;
      }
      return HwndToParam(old);
    }
    default: return 0;
  }
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  if (!wm::Live(hwnd)) return 0;
  switch (index) {
    case GCL_STYLE: return LONG_PTR(hwnd->ClassStyle);
    case GCL_HCURSOR: return hwnd->Cursor;
    case GCL_HBRBACKGROUND: return hwnd->Background;
    default: return 0;
  }
}

// Class data is stored in each window's record, so this changes only hwnd, not other windows of
// its class.
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
  if (!wm::Live(hwnd)) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GCL_STYLE: old = LONG_PTR(hwnd->ClassStyle); hwnd->ClassStyle = UINT(value); break;
    case GCL_HCURSOR: old = hwnd->Cursor; hwnd->Cursor = value; break;
    case GCL_HBRBACKGROUND: old = hwnd->Background; hwnd->Background = TColor(value); break;
    default: break;
  }
  return old;
}

bool SetWindowText(HWND hwnd, const std::string& text) {
  if (!wm::Live(hwnd)) return false;
  // The text travels through WM_SETTEXT as a pointer to the std::string, so the window's handler
  // decides what is stored.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text)) != 0;
}

std::string GetWindowText(HWND hwnd) {
  std::string text;
  // WM_GETTEXT fills the std::string; a dead window gives an empty string.
  if (wm::Live(hwnd)) SendMessage(hwnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&text));
  return text;
}

int GetWindowTextLength(HWND hwnd) {
  return wm::Live(hwnd) ? int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// The region is in window coordinates, and null removes the shape. With redraw, the old area is
// invalidated in the parent before the change and the whole window after it. The function returns
// 1 for any live window.
int SetWindowRgn(HWND hwnd, const TRegion* region, bool redraw) {
  if (!wm::Live(hwnd)) return 0;
  const bool visible = wm::Visible(hwnd);
  if (visible && redraw && hwnd->Parent) {
    TRegion area = WindowArea(hwnd);
    area.Offset(hwnd->Parent->Client.Left, hwnd->Parent->Client.Top);
    wm::InvalidateWindowArea(hwnd->Parent, area);
  }
  hwnd->HasShape = region != nullptr;
  hwnd->Shape = region ? *region : TRegion();
  if (hwnd->IsTopLevel() && hwnd->Native) Backend().SetNativeWindowShape(hwnd->Native, region);
  if (visible && redraw) wm::InvalidateWindowArea(hwnd, TRegion(Bounds(0, 0, hwnd->Width(), hwnd->Height())));
  return 1;
}

int GetWindowRgn(HWND hwnd, TRegion& region) {
  // ERROR_REGION is returned when the window has no shape. Otherwise the region is copied and its
  // kind returned.
  if (!wm::Live(hwnd) || !hwnd->HasShape) return ERROR_REGION;
  region = hwnd->Shape;
  return region.Kind();
}

bool SetWindowIcon(HWND hwnd, const TSurface& image, std::span<const uint8_t> alpha) {
  if (!wm::Live(hwnd)) return false;
  // Pixel count, such as 256 for a 16×16 image. Non-empty alpha must hold exactly one byte per
  // pixel, or the call fails.
  const size_t count = size_t(std::max(image.Width(), 0)) * size_t(std::max(image.Height(), 0));
  if (!alpha.empty() && alpha.size() != count) return false;
  const TSurface none;
  const TSurface& icon = image.IsEmpty() ? none : image;
  // The same picture again leaves the native window alone.
  const TSurface& old = hwnd->Icon;
  // Equal size, and equal pixels unless empty, together with equal alpha leave the native window
  // untouched.
  const bool samePixels = icon.Width() == old.Width() && icon.Height() == old.Height() &&
                          (icon.IsEmpty() || std::equal(icon.Data(), icon.Data() + count, old.Data()));
  if (samePixels && std::ranges::equal(alpha, hwnd->IconAlpha)) return true;
  hwnd->Icon = icon;
  hwnd->IconAlpha.assign(alpha.begin(), alpha.end());
  // Without a native window, the icon is only stored; SyncNative applies it when the native window
  // is created.
  if (hwnd->IsTopLevel() && hwnd->Native) Backend().SetNativeWindowIcon(hwnd->Native, hwnd->Icon, hwnd->IconAlpha);
  return true;
}
