// TRegion: y-x banded rectangle lists and their boolean combinations.
//
// A region is a list of bands. A band is a run of rows [Top, Bottom) that all
// have the same horizontal spans; each span is stored as one rectangle with the
// band's Top and Bottom. Combinations sweep the two band lists from top to
// bottom: between two consecutive band edges both operands have a fixed span
// list (possibly empty), and the result's spans for that y-interval come from
// one merge of the two sorted span lists. The output is canonical as it is
// produced: spans of a band never touch (the merge emits maximal runs) and a
// band equal to the one right above it is folded into it.
#include <algorithm>
#include <limits>
#include <type_traits>

#include "host/gfx/graphics.h"

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// Index of the first rectangle after the band that starts at index i.
size_t BandEnd(const std::vector<TRect>& rects, size_t i) {
  const size_t n = rects.size();
  const int top = rects[i].Top;
  // Bands are usually short: look at a few rectangles before searching.
  size_t j = i + 1;
  for (int k = 0; k < 8 && j < n; ++k, ++j)
    if (rects[j].Top != top) return j;
  if (j >= n) return n;
  return size_t(std::partition_point(rects.begin() + j, rects.end(),
                                     [top](const TRect& r) { return r.Top == top; }) -
                rects.begin());
}

// Appends rectangles to a canonical list band by band and folds each finished
// band into the previous one when they touch vertically and have equal spans.
class TBandWriter {
public:
  explicit TBandWriter(std::vector<TRect>& out) : FOut(out) {}

  // Starts a band covering rows [top, bottom).
  void Begin(int top, int bottom) {
    FTop = top;
    FBottom = bottom;
    FStart = FOut.size();
  }
  void Add(int left, int right) { FOut.push_back(TRect{left, FTop, right, FBottom}); }
  // Closes the band started by Begin.
  void End() {
    const size_t n = FOut.size();
    if (n == FStart) return;  // empty band: nothing to record
    if (FPrevStart != kNone && FOut[FPrevStart].Bottom == FTop && FStart - FPrevStart == n - FStart) {
      bool same = true;
      for (size_t i = 0; i < n - FStart; ++i) {
        const TRect& a = FOut[FPrevStart + i];
        const TRect& b = FOut[FStart + i];
        if (a.Left != b.Left || a.Right != b.Right) {
          same = false;
          break;
        }
      }
      if (same) {
        for (size_t i = FPrevStart; i < FStart; ++i) FOut[i].Bottom = FBottom;
        FOut.resize(FStart);
        return;
      }
    }
    FPrevStart = FStart;
  }

private:
  static constexpr size_t kNone = size_t(-1);
  std::vector<TRect>& FOut;
  size_t FPrevStart = kNone;
  size_t FStart = 0;
  int FTop = 0;
  int FBottom = 0;
};

// The boolean operations of a combination, as a truth table of (in a, in b).
struct TOpAnd {
  static constexpr bool Keep(bool a, bool b) { return a && b; }
  static constexpr bool KeepAOnly = false;  // a's spans kept where b has none
  static constexpr bool KeepBOnly = false;  // b's spans kept where a has none
};
struct TOpOr {
  static constexpr bool Keep(bool a, bool b) { return a || b; }
  static constexpr bool KeepAOnly = true;
  static constexpr bool KeepBOnly = true;
};
struct TOpXor {
  static constexpr bool Keep(bool a, bool b) { return a != b; }
  static constexpr bool KeepAOnly = true;
  static constexpr bool KeepBOnly = true;
};
struct TOpDiff {
  static constexpr bool Keep(bool a, bool b) { return a && !b; }
  static constexpr bool KeepAOnly = true;
  static constexpr bool KeepBOnly = false;
};

// Merges the span lists a[0..na) and b[0..nb) (each sorted, disjoint and not
// touching) with Op and writes the maximal runs of the result.
template <typename Op>
void MergeSpans(const TRect* a, size_t na, const TRect* b, size_t nb, TBandWriter& w) {
  if constexpr (std::is_same_v<Op, TOpAnd>) {
    // Intersection: only overlapping pairs matter; no state machine needed.
    size_t i = 0, j = 0;
    while (i < na && j < nb) {
      const int l = std::max(a[i].Left, b[j].Left);
      const int r = std::min(a[i].Right, b[j].Right);
      if (l < r) w.Add(l, r);
      if (a[i].Right < b[j].Right)
        ++i;
      else
        ++j;
    }
    return;
  }
  // Walk the edges of both lists left to right; "inside" flips at each edge.
  // 2*i is the left edge of a[i], 2*i+1 its right edge.
  const size_t ea = na * 2, eb = nb * 2;
  size_t i = 0, j = 0;
  bool inA = false, inB = false, in = false;
  int start = 0;
  while (i < ea || j < eb) {
    const int xa = i < ea ? ((i & 1) ? a[i >> 1].Right : a[i >> 1].Left) : kMaxInt;
    const int xb = j < eb ? ((j & 1) ? b[j >> 1].Right : b[j >> 1].Left) : kMaxInt;
    const int x = std::min(xa, xb);
    if (xa == x) {
      inA = !inA;
      ++i;
    }
    if (xb == x) {
      inB = !inB;
      ++j;
    }
    const bool now = Op::Keep(inA, inB);
    if (now != in) {
      if (now)
        start = x;
      else
        w.Add(start, x);
      in = now;
    }
  }
}

// One band of an operand: rects[Start..End) covering rows [Top, Bottom).
struct TBandCursor {
  const std::vector<TRect>& Rects;
  size_t Start = 0;
  size_t End = 0;

  explicit TBandCursor(const std::vector<TRect>& rects) : Rects(rects) {
    if (!Rects.empty()) End = BandEnd(Rects, 0);
  }
  bool Done() const { return Start >= Rects.size(); }
  int Top() const { return Done() ? kMaxInt : Rects[Start].Top; }
  int Bottom() const { return Rects[Start].Bottom; }
  void Next() {
    Start = End;
    if (Start < Rects.size()) End = BandEnd(Rects, Start);
  }
};

template <typename Op>
void Sweep(const std::vector<TRect>& a, const std::vector<TRect>& b, std::vector<TRect>& out) {
  out.reserve(a.size() + b.size());
  TBandWriter w(out);
  TBandCursor ca(a), cb(b);
  int y = std::min(ca.Top(), cb.Top());
  while (!ca.Done() || !cb.Done()) {
    // Once one operand is exhausted, stop if the other alone keeps nothing.
    if constexpr (!Op::KeepBOnly) {
      if (ca.Done()) break;
    }
    if constexpr (!Op::KeepAOnly) {
      if (cb.Done()) break;
    }
    if (ca.Done() || cb.Done()) {
      // One operand is left and survives unchanged: its current band (from y
      // on) goes through the writer, which may fold it into the band above;
      // the bands after it are canonical already and are appended as they are.
      const TBandCursor& c = ca.Done() ? cb : ca;
      const std::vector<TRect>& src = ca.Done() ? b : a;
      w.Begin(std::max(y, c.Top()), c.Bottom());
      for (size_t k = c.Start; k < c.End; ++k) w.Add(src[k].Left, src[k].Right);
      w.End();
      out.insert(out.end(), src.begin() + ptrdiff_t(c.End), src.end());
      break;
    }
    // Each operand is either inside its current band (from y to its bottom)
    // or in a gap (from y to its next band's top); the next edge of either
    // ends the interval.
    const bool inA = !ca.Done() && ca.Top() <= y;
    const bool inB = !cb.Done() && cb.Top() <= y;
    const int endA = ca.Done() ? kMaxInt : (inA ? ca.Bottom() : ca.Top());
    const int endB = cb.Done() ? kMaxInt : (inB ? cb.Bottom() : cb.Top());
    const int y2 = std::min(endA, endB);
    if (inA && inB) {
      w.Begin(y, y2);
      MergeSpans<Op>(&a[ca.Start], ca.End - ca.Start, &b[cb.Start], cb.End - cb.Start, w);
      w.End();
    } else if (inA) {
      if constexpr (Op::KeepAOnly) {
        w.Begin(y, y2);
        for (size_t k = ca.Start; k < ca.End; ++k) w.Add(a[k].Left, a[k].Right);
        w.End();
      }
    } else if (inB) {
      if constexpr (Op::KeepBOnly) {
        w.Begin(y, y2);
        for (size_t k = cb.Start; k < cb.End; ++k) w.Add(b[k].Left, b[k].Right);
        w.End();
      }
    }
    if (inA && ca.Bottom() == y2) ca.Next();
    if (inB && cb.Bottom() == y2) cb.Next();
    y = y2;
  }
}

TRect ComputeBounds(const std::vector<TRect>& rects) {
  if (rects.empty()) return TRect{};
  TRect b{kMaxInt, rects.front().Top, std::numeric_limits<int>::min(), rects.back().Bottom};
  for (const TRect& r : rects) {
    if (r.Left < b.Left) b.Left = r.Left;
    if (r.Right > b.Right) b.Right = r.Right;
  }
  return b;
}

// Whether rects is already canonical (then Normalize has nothing to do).
bool IsCanonical(const std::vector<TRect>& rects) {
  const size_t n = rects.size();
  size_t prevStart = 0, prevEnd = 0;  // the band above, [prevStart, prevEnd)
  size_t i = 0;
  while (i < n) {
    const int top = rects[i].Top, bottom = rects[i].Bottom;
    if (top >= bottom) return false;
    if (i > 0 && rects[i - 1].Bottom > top) return false;
    size_t j = i;
    for (; j < n && rects[j].Top == top; ++j) {
      const TRect& r = rects[j];
      if (r.Bottom != bottom || r.Left >= r.Right) return false;
      if (j > i && rects[j - 1].Right >= r.Left) return false;
    }
    if (i > 0 && rects[prevStart].Bottom == top && prevEnd - prevStart == j - i) {
      bool same = true;
      for (size_t k = 0; k < j - i && same; ++k)
        same = rects[prevStart + k].Left == rects[i + k].Left &&
               rects[prevStart + k].Right == rects[i + k].Right;
      if (same) return false;
    }
    prevStart = i;
    prevEnd = j;
    i = j;
  }
  return true;
}

// Union of non-empty rectangles, by halving.
std::vector<TRect> UnionOf(std::span<const TRect> rects) {
  std::vector<TRect> out;
  if (rects.size() <= 1) {
    if (rects.size() == 1 && !rects[0].IsEmpty()) out.push_back(rects[0]);
    return out;
  }
  const size_t mid = rects.size() / 2;
  const std::vector<TRect> a = UnionOf(rects.subspan(0, mid));
  const std::vector<TRect> b = UnionOf(rects.subspan(mid));
  if (a.empty()) return b;
  if (b.empty()) return a;
  Sweep<TOpOr>(a, b, out);
  return out;
}

// Union of arbitrary rectangles as a canonical list. Sorting by Top first
// keeps the halves of the divide-and-conquer union apart vertically, so most
// of their bands pass through the sweep as plain copies.
std::vector<TRect> UnionOfAny(std::span<const TRect> rects) {
  std::vector<TRect> sorted;
  sorted.reserve(rects.size());
  for (const TRect& rc : rects)
    if (!rc.IsEmpty()) sorted.push_back(rc);
  std::sort(sorted.begin(), sorted.end(), [](const TRect& a, const TRect& b) {
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
  });
  return UnionOf(sorted);
}

}  // namespace

TRegion::TRegion(const TRect& rect) { SetRect(rect); }

TRegion TRegion::FromRects(std::span<const TRect> rects) {
  TRegion r;
  r.FRects = UnionOfAny(rects);
  r.FBounds = ComputeBounds(r.FRects);
  return r;
}

TRegion TRegion::FromSpans(std::span<const TSpan> spans) {
  std::vector<TSpan> s;
  s.reserve(spans.size());
  for (const TSpan& sp : spans)
    if (sp.X1 < sp.X2) s.push_back(sp);
  if (!std::is_sorted(s.begin(), s.end(), [](const TSpan& a, const TSpan& b) {
        return a.Y != b.Y ? a.Y < b.Y : a.X1 < b.X1;
      }))
    std::sort(s.begin(), s.end(), [](const TSpan& a, const TSpan& b) {
      return a.Y != b.Y ? a.Y < b.Y : a.X1 < b.X1;
    });
  TRegion r;
  TBandWriter w(r.FRects);
  size_t i = 0;
  while (i < s.size()) {
    const int y = s[i].Y;
    w.Begin(y, y + 1);
    int l = s[i].X1, rt = s[i].X2;
    for (++i; i < s.size() && s[i].Y == y; ++i) {
      if (s[i].X1 <= rt) {  // overlapping or touching: one run
        rt = std::max(rt, s[i].X2);
      } else {
        w.Add(l, rt);
        l = s[i].X1;
        rt = s[i].X2;
      }
    }
    w.Add(l, rt);
    w.End();
  }
  r.FBounds = ComputeBounds(r.FRects);
  return r;
}

TRegionKind TRegion::Kind() const {
  if (FRects.empty()) return NULLREGION;
  return FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

size_t TRegion::FirstRectAtOrBelow(int y) const {
  // Bands are disjoint and sorted, so Bottom never decreases along the list.
  return size_t(std::partition_point(FRects.begin(), FRects.end(),
                                     [y](const TRect& r) { return r.Bottom <= y; }) -
                FRects.begin());
}

bool TRegion::ContainsPoint(TPoint p) const {
  if (!FBounds.Contains(p)) return false;
  const size_t i = FirstRectAtOrBelow(p.Y);
  if (i >= FRects.size() || FRects[i].Top > p.Y) return false;
  // The list is ordered by (Top, Left): find the last rectangle of this band
  // starting at or before p.X.
  const int top = FRects[i].Top;
  auto it = std::partition_point(FRects.begin() + ptrdiff_t(i), FRects.end(), [&](const TRect& r) {
    return r.Top == top && r.Left <= p.X;
  });
  if (it == FRects.begin() + ptrdiff_t(i)) return false;
  --it;
  return p.X < it->Right;
}

bool TRegion::IntersectsRect(const TRect& rect) const {
  if (rect.IsEmpty() || FRects.empty()) return false;
  if (rect.Right <= FBounds.Left || rect.Left >= FBounds.Right || rect.Bottom <= FBounds.Top ||
      rect.Top >= FBounds.Bottom)
    return false;
  size_t i = FirstRectAtOrBelow(rect.Top);
  while (i < FRects.size() && FRects[i].Top < rect.Bottom) {
    const size_t end = BandEnd(FRects, i);
    // First span of the band ending after rect.Left.
    auto it = std::partition_point(FRects.begin() + ptrdiff_t(i), FRects.begin() + ptrdiff_t(end),
                                   [&](const TRect& r) { return r.Right <= rect.Left; });
    if (it != FRects.begin() + ptrdiff_t(end) && it->Left < rect.Right) return true;
    i = end;
  }
  return false;
}

bool TRegion::ContainsRect(const TRect& rect) const {
  if (rect.IsEmpty()) return true;  // no pixel lies outside
  if (!FBounds.Contains(rect)) return false;
  int y = rect.Top;
  size_t i = FirstRectAtOrBelow(y);
  while (y < rect.Bottom) {
    if (i >= FRects.size() || FRects[i].Top > y) return false;  // a gap in the rows
    const size_t end = BandEnd(FRects, i);
    auto it = std::partition_point(FRects.begin() + ptrdiff_t(i), FRects.begin() + ptrdiff_t(end),
                                   [&](const TRect& r) { return r.Right <= rect.Left; });
    // Spans of a band never touch, so one span must cover the whole width.
    if (it == FRects.begin() + ptrdiff_t(end) || it->Left > rect.Left || it->Right < rect.Right)
      return false;
    y = FRects[i].Bottom;
    i = end;
  }
  return true;
}

void TRegion::Clear() {
  FRects.clear();
  FBounds = TRect{};
}

void TRegion::SetRect(const TRect& rect) {
  FRects.clear();
  if (rect.IsEmpty()) {
    FBounds = TRect{};
    return;
  }
  FRects.push_back(rect);
  FBounds = rect;
}

void TRegion::Offset(int dx, int dy) {
  if (FRects.empty() || (dx == 0 && dy == 0)) return;
  for (TRect& r : FRects) r = OffsetRect(r, dx, dy);
  FBounds = OffsetRect(FBounds, dx, dy);
}

TRegionKind TRegion::Combine(const TRegion& a, const TRegion& b, TRegionCombine mode) {
  if (mode == RGN_COPY) {
    if (&a != this) {
      FRects = a.FRects;
      FBounds = a.FBounds;
    }
    return Kind();
  }
  if (mode < RGN_AND || mode > RGN_DIFF) return ERROR_REGION;
  // When neither operand is this region the result is written straight into
  // our own list, reusing its storage; otherwise into a fresh one.
  const bool aliased = &a == this || &b == this;
  std::vector<TRect> scratch;
  std::vector<TRect>& out = aliased ? scratch : FRects;
  if (!aliased) FRects.clear();
  switch (mode) {
    case RGN_AND: {
      const TRect box = IntersectRect(a.FBounds, b.FBounds);
      if (!box.IsEmpty()) {
        if (b.FRects.size() == 1 && b.FBounds.Contains(a.FBounds)) {
          out = a.FRects;
        } else if (a.FRects.size() == 1 && a.FBounds.Contains(b.FBounds)) {
          out = b.FRects;
        } else {
          Sweep<TOpAnd>(a.FRects, b.FRects, out);
        }
      }
      break;
    }
    case RGN_OR:
      if (a.FRects.empty()) {
        out = b.FRects;
      } else if (b.FRects.empty()) {
        out = a.FRects;
      } else if (a.FRects.size() == 1 && a.FBounds.Contains(b.FBounds)) {
        out = a.FRects;
      } else if (b.FRects.size() == 1 && b.FBounds.Contains(a.FBounds)) {
        out = b.FRects;
      } else {
        Sweep<TOpOr>(a.FRects, b.FRects, out);
      }
      break;
    case RGN_XOR:
      if (a.FRects.empty())
        out = b.FRects;
      else if (b.FRects.empty())
        out = a.FRects;
      else
        Sweep<TOpXor>(a.FRects, b.FRects, out);
      break;
    case RGN_DIFF:
      if (IntersectRect(a.FBounds, b.FBounds).IsEmpty())
        out = a.FRects;
      else
        Sweep<TOpDiff>(a.FRects, b.FRects, out);
      break;
    default:
      break;
  }
  if (aliased) FRects.swap(scratch);
  FBounds = ComputeBounds(FRects);
  return Kind();
}

TRegion TRegion::Intersected(const TRegion& other) const {
  TRegion r;
  r.Combine(*this, other, RGN_AND);
  return r;
}

TRegion TRegion::United(const TRegion& other) const {
  TRegion r;
  r.Combine(*this, other, RGN_OR);
  return r;
}

TRegion TRegion::Xored(const TRegion& other) const {
  TRegion r;
  r.Combine(*this, other, RGN_XOR);
  return r;
}

TRegion TRegion::Subtracted(const TRegion& other) const {
  TRegion r;
  r.Combine(*this, other, RGN_DIFF);
  return r;
}

TRegion TRegion::Intersected(const TRect& rect) const {
  TRegion r;
  if (rect.IsEmpty() || FRects.empty()) return r;
  if (rect.Contains(FBounds)) return *this;
  // Clip band by band; clipping can make neighbouring bands equal, which the
  // writer folds together again.
  TBandWriter w(r.FRects);
  size_t i = FirstRectAtOrBelow(rect.Top);
  while (i < FRects.size() && FRects[i].Top < rect.Bottom) {
    const size_t end = BandEnd(FRects, i);
    w.Begin(std::max(FRects[i].Top, rect.Top), std::min(FRects[i].Bottom, rect.Bottom));
    for (size_t k = i; k < end; ++k) {
      const TRect& s = FRects[k];
      if (s.Left >= rect.Right) break;
      const int l = std::max(s.Left, rect.Left), rt = std::min(s.Right, rect.Right);
      if (l < rt) w.Add(l, rt);
    }
    w.End();
    i = end;
  }
  r.FBounds = ComputeBounds(r.FRects);
  return r;
}

TRegion TRegion::Subtracted(const TRect& rect) const {
  return Subtracted(TRegion(rect));
}

void TRegion::Normalize() {
  if (!IsCanonical(FRects)) FRects = UnionOfAny(FRects);
  FBounds = ComputeBounds(FRects);
}

// The sanitizer's dynamic type check on TBitmap would make this file need
// TBitmap's type information at link time, tying every region user to the bit
// map code; the bit map here is only read through inline accessors.
__attribute__((no_sanitize("vptr")))
TRegion RegionFromBitmap(const TBitmap& bitmap, TColor transparentColor) {
  const uint32_t key = ColorToPixel(ColorToRGB(transparentColor)) & 0x00FFFFFFu;
  const int w = bitmap.Width(), h = bitmap.Height();
  std::vector<TSpan> spans;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = bitmap.ScanLine(y);
    int x = 0;
    while (x < w) {
      while (x < w && (row[x] & 0x00FFFFFFu) == key) ++x;
      if (x >= w) break;
      const int start = x;
      while (x < w && (row[x] & 0x00FFFFFFu) != key) ++x;
      spans.push_back(TSpan{y, start, x});
    }
  }
  return TRegion::FromSpans(spans);
}
