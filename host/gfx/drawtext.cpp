// DrawText: the host's formatted text in a rectangle. The text is decoded
// once into display characters (prefix "&" handled, each remembering the
// bytes it came from), split into lines (explicit breaks, word wrapping),
// shortened with an ellipsis where asked, then measured or painted line by
// line with the canvas's text colour and background mode.
//
// The host's rules kept here:
// - CR, LF and CR LF break lines unless DT_SINGLELINE; a break at the very
//   end of the text adds no empty line.
// - DT_WORDBREAK breaks at spaces (and between CJK ideographs); the spaces
//   at a break are not drawn. A single word wider than the rectangle stays
//   whole on its own line unless DT_EDITCONTROL, which breaks it between
//   characters.
// - DT_VCENTER and DT_BOTTOM apply only with DT_SINGLELINE. The return value
//   is the height of the text plus its offset from rect.Top, so with
//   DT_VCENTER it is (rect height - text height) / 2 + text height and with
//   DT_BOTTOM the rectangle's height.
// - Empty text draws nothing and returns 0 (DT_CALCRECT: an empty rectangle
//   at rect's top-left).
// - With DT_CALCRECT nothing is drawn, no ellipsis is applied, rect.Right
//   becomes rect.Left + the widest line and rect.Bottom rect.Top + the
//   height of all lines.
// - "&x" underlines x, "&&" is "&", a lone "&" at the very end is dropped.
// - DT_PATH_ELLIPSIS keeps the text from the last "/" or "\" on and cuts
//   the part before it; without a separator it cuts the end. DT_WORD_ELLIPSIS
//   cuts at the end of a word (falling back to characters when not even the
//   first word fits). The ellipsis never splits a character.
#include <algorithm>
#include <climits>

#include "host/gfx/fontengine.h"
#include "host/gfx/text.h"

namespace {

using vxfont::TGlyph;
using vxfont::TPenWalker;

constexpr uint32_t kInserted = UINT32_MAX;  // source offset of inserted characters

struct TChar {
  char32_t Cp = 0;
  uint32_t Src0 = kInserted;  // source bytes [Src0, Src1), prefix "&" included
  uint32_t Src1 = kInserted;
  bool Prefixed = false;      // the character after an "&"
};

using TChars = std::vector<TChar>;

struct TLine {
  TChars Chars;
  int Width = 0;
  bool Shortened = false;
  uint32_t Src0 = 0, Src1 = 0;  // source bytes the line covers
};

bool IsBreakSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// Characters of scripts written without spaces, between which the host also
// breaks lines.
bool IsIdeographic(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

class TLayout {
public:
  TLayout(TCanvas& canvas, const TFontFace& face, unsigned flags, int tabWidth)
      : FCanvas(canvas), FFace(face), FFlags(flags), FTab(tabWidth), FExtra(canvas.TextCharacterExtra()) {}

  TChars Decode(std::string_view text) const;
  std::vector<TLine> Lines(const TChars& chars, int maxWidth) const;
  void Ellipsize(TLine& line, int maxWidth) const;
  int Width(const TChars& chars, size_t begin, size_t end) const;
  int Width(const TChars& chars) const { return Width(chars, 0, chars.size()); }
  void Draw(const TLine& line, int x, int y, const TRect* clip);

private:
  void Wrap(const TChars& chars, size_t p0, size_t p1, int maxWidth, std::vector<TLine>& out) const;
  TLine MakeLine(const TChars& chars, size_t begin, size_t end, int width) const;
  bool EndCut(const TChars& chars, size_t limit, int maxWidth, bool wordsOnly, TChars& out) const;

  TCanvas& FCanvas;
  const TFontFace& FFace;
  unsigned FFlags;
  int FTab;
  int FExtra;
};

TChars TLayout::Decode(std::string_view text) const {
  TChars out;
  out.reserve(text.size());
  const bool prefixes = !(FFlags & DT_NOPREFIX);
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    char32_t cp = DecodeUtf8(text, i);
    bool prefixed = false;
    if (prefixes && cp == '&') {
      if (i >= text.size()) break;  // a lone "&" at the end shows nothing
      if (text[i] == '&') {
        ++i;  // "&&" is a literal "&"
      } else {
        cp = DecodeUtf8(text, i);
        prefixed = true;
      }
    }
    out.push_back({cp, uint32_t(start), uint32_t(i), prefixed});
  }
  return out;
}

int TLayout::Width(const TChars& chars, size_t begin, size_t end) const {
  TPenWalker w(FFace, FExtra, FTab);
  int x;
  for (size_t i = begin; i < end; ++i) w.Step(chars[i].Cp, x);
  return w.X();
}

TLine TLayout::MakeLine(const TChars& chars, size_t begin, size_t end, int width) const {
  TLine line;
  line.Chars.assign(chars.begin() + ptrdiff_t(begin), chars.begin() + ptrdiff_t(end));
  line.Width = width;
  if (begin < end) {
    line.Src0 = chars[begin].Src0;
    line.Src1 = chars[end - 1].Src1;
  } else if (begin < chars.size()) {
    line.Src0 = line.Src1 = chars[begin].Src0;
  }
  return line;
}

std::vector<TLine> TLayout::Lines(const TChars& chars, int maxWidth) const {
  std::vector<TLine> lines;
  const bool single = FFlags & DT_SINGLELINE;
  const bool wrap = (FFlags & DT_WORDBREAK) && !single;
  size_t p0 = 0;
  while (p0 < chars.size() || (p0 == 0 && chars.empty())) {
    size_t p1 = p0;
    if (!single)
      while (p1 < chars.size() && chars[p1].Cp != '\r' && chars[p1].Cp != '\n') ++p1;
    else
      p1 = chars.size();
    if (wrap)
      Wrap(chars, p0, p1, maxWidth, lines);
    else
      lines.push_back(MakeLine(chars, p0, p1, Width(chars, p0, p1)));
    if (p1 >= chars.size()) break;
    // Skip the break: CR LF counts once.
    size_t next = p1 + 1;
    if (chars[p1].Cp == '\r' && next < chars.size() && chars[next].Cp == '\n') ++next;
    p0 = next;
    if (p0 >= chars.size()) break;  // a trailing break adds no line
  }
  return lines;
}

// Greedy word wrapping of the paragraph [p0, p1). The paragraph is cut into
// units, each a word and the spaces after it (an ideograph is a word of its
// own); a line takes units while their words fit.
void TLayout::Wrap(const TChars& chars, size_t p0, size_t p1, int maxWidth, std::vector<TLine>& out) const {
  const bool cjk = !(FFlags & DT_NOFULLWIDTHCHARBREAK);
  struct TUnit {
    size_t Begin, WordEnd, End;
  };
  std::vector<TUnit> units;
  size_t i = p0;
  while (i < p1) {
    const size_t begin = i;
    if (units.empty())
      while (i < p1 && IsBreakSpace(chars[i].Cp)) ++i;  // leading spaces belong to the first word
    if (i < p1 && cjk && IsIdeographic(chars[i].Cp)) {
      ++i;
    } else {
      while (i < p1 && !IsBreakSpace(chars[i].Cp) && !(cjk && IsIdeographic(chars[i].Cp))) ++i;
    }
    const size_t wordEnd = i;
    while (i < p1 && IsBreakSpace(chars[i].Cp)) ++i;
    units.push_back({begin, wordEnd, i});
  }
  if (units.empty()) {
    out.push_back(MakeLine(chars, p0, p1, Width(chars, p0, p1)));
    return;
  }

  size_t u0 = 0;
  while (u0 < units.size()) {
    TPenWalker w(FFace, FExtra, FTab);
    int x;
    int widthAtWordEnd = 0;
    size_t u = u0;
    bool broke = false;
    for (; u < units.size(); ++u) {
      for (size_t k = units[u].Begin; k < units[u].WordEnd; ++k) w.Step(chars[k].Cp, x);
      const int right = w.X();
      if (right > maxWidth && u > u0) {
        // The word does not fit: the line ends after the previous word.
        out.push_back(MakeLine(chars, units[u0].Begin, units[u - 1].WordEnd, widthAtWordEnd));
        u0 = u;
        broke = true;
        break;
      }
      if (right > maxWidth && u == u0 && (FFlags & DT_EDITCONTROL) && units[u].WordEnd - units[u].Begin > 1) {
        // An edit control breaks a long word between characters, keeping
        // at least one on the line.
        TPenWalker cw(FFace, FExtra, FTab);
        size_t k = units[u].Begin;
        while (k < units[u].WordEnd) {
          cw.Step(chars[k].Cp, x);
          if (cw.X() > maxWidth && k > units[u].Begin) break;
          ++k;
        }
        if (k < units[u].WordEnd) {
          out.push_back(MakeLine(chars, units[u].Begin, k, Width(chars, units[u].Begin, k)));
          units[u].Begin = k;
          u0 = u;
          broke = true;
          break;
        }
      }
      widthAtWordEnd = right;
      for (size_t k = units[u].WordEnd; k < units[u].End; ++k) w.Step(chars[k].Cp, x);
    }
    if (!broke) {
      // The last line keeps its trailing spaces.
      out.push_back(MakeLine(chars, units[u0].Begin, p1, w.X()));
      return;
    }
  }
}

// The longest start of chars[0, limit) that fits maxWidth together with
// "..." after it, appended to out. With wordsOnly the cut falls at the end
// of a word. Returns false when nothing (not even an empty start) fits.
bool TLayout::EndCut(const TChars& chars, size_t limit, int maxWidth, bool wordsOnly, TChars& out) const {
  // Pen positions give an estimate; the exact width (kerning against the
  // dots) is checked for each candidate.
  std::vector<int> pen(limit + 1, 0);
  {
    TPenWalker w(FFace, FExtra, FTab);
    int x;
    for (size_t i = 0; i < limit; ++i) {
      w.Step(chars[i].Cp, x);
      pen[i + 1] = w.X();
    }
  }
  TChars dots(3, TChar{'.'});
  const int dotsWidth = Width(dots);
  for (size_t k = limit + 1; k-- > 0;) {
    if (wordsOnly && k > 0 && k < limit && !(IsBreakSpace(chars[k].Cp) && !IsBreakSpace(chars[k - 1].Cp))) continue;
    if (wordsOnly && k == limit) continue;
    if (pen[k] + dotsWidth > maxWidth + 2 * FFace.Metric.tmMaxCharWidth) continue;
    TChars candidate(chars.begin(), chars.begin() + ptrdiff_t(k));
    candidate.insert(candidate.end(), dots.begin(), dots.end());
    if (Width(candidate) <= maxWidth || k == 0) {
      out.insert(out.end(), candidate.begin(), candidate.end());
      return Width(candidate) <= maxWidth;
    }
  }
  return false;
}

void TLayout::Ellipsize(TLine& line, int maxWidth) const {
  if (line.Width <= maxWidth) return;
  const TChars& c = line.Chars;
  TChars result;
  if (FFlags & DT_PATH_ELLIPSIS) {
    size_t sep = c.size();
    for (size_t i = c.size(); i-- > 0;)
      if (c[i].Cp == '/' || c[i].Cp == '\\') {
        sep = i;
        break;
      }
    if (sep < c.size()) {
      const TChars tail(c.begin() + ptrdiff_t(sep), c.end());
      TChars dotsTail(3, TChar{'.'});
      dotsTail.insert(dotsTail.end(), tail.begin(), tail.end());
      bool done = false;
      for (size_t k = sep + 1; k-- > 0;) {
        TChars candidate(c.begin(), c.begin() + ptrdiff_t(k));
        candidate.insert(candidate.end(), dotsTail.begin(), dotsTail.end());
        if (Width(candidate) <= maxWidth) {
          result = std::move(candidate);
          done = true;
          break;
        }
      }
      if (!done) {
        // Not even "..." and the last component fit: cut that as well
        // when an end ellipsis is asked for, else let the rectangle clip.
        if (FFlags & DT_END_ELLIPSIS)
          EndCut(dotsTail, dotsTail.size(), maxWidth, false, result);
        else
          result = dotsTail;
      }
    } else {
      EndCut(c, c.size(), maxWidth, false, result);
    }
  } else if (FFlags & DT_WORD_ELLIPSIS) {
    if (!EndCut(c, c.size(), maxWidth, true, result) || result.size() == 3) {
      result.clear();
      EndCut(c, c.size(), maxWidth, false, result);
    }
  } else {
    EndCut(c, c.size(), maxWidth, false, result);
  }
  line.Chars = std::move(result);
  line.Width = Width(line.Chars);
  line.Shortened = true;
}

void TLayout::Draw(const TLine& line, int x, int y, const TRect* clip) {
  vxfont::TGlyphRun run;
  std::vector<std::pair<int, int>> underlines;
  TPenWalker w(FFace, FExtra, FTab);
  const bool showPrefix = !(FFlags & (DT_NOPREFIX | DT_HIDEPREFIX));
  for (const TChar& c : line.Chars) {
    int px = 0;
    const TGlyph* g = w.Step(c.Cp, px);
    if (!g) continue;
    if (g->Ink()) run.Glyphs.push_back({g, px});
    if (c.Prefixed && showPrefix) underlines.emplace_back(px, px + g->Advance);
  }
  run.Width = w.X();
  vxfont::TRunStyle style;
  style.Align = TA_LEFT | TA_TOP;
  style.Clip = clip;
  style.DrawGlyphs = !(FFlags & DT_PREFIXONLY);
  style.FillCell = style.DrawGlyphs && FCanvas.BkMode() == OPAQUE;
  style.Underlines = underlines;
  vxfont::DrawRun(FCanvas, FFace, x, y, run, style);
}

std::string SourceOf(std::string_view text, const TChars& chars) {
  std::string s;
  for (const TChar& c : chars) {
    if (c.Src0 == kInserted)
      AppendUtf8(s, c.Cp);
    else
      s.append(text.substr(c.Src0, c.Src1 - c.Src0));
  }
  return s;
}

}  // namespace

int DrawText(TCanvas& canvas, std::string_view text, TRect& rect, unsigned flags, std::string* modified) {
  std::lock_guard lock(vxfont::EngineMutex());
  int tabChars = 8;
  if (flags & DT_TABSTOP) {
    // The tab size travels in bits 8..15, in place of the flags kept there.
    tabChars = int((flags >> 8) & 0xFF);
    if (tabChars == 0) tabChars = 8;
    flags &= ~0xFF00u;
  }
  if (modified && (flags & DT_MODIFYSTRING)) *modified = std::string(text);
  if (text.empty()) {
    if (flags & DT_CALCRECT) rect.Right = rect.Left, rect.Bottom = rect.Top;
    return 0;
  }

  const auto face = canvas.Font().Face();
  const TTextMetric& tm = face->Metric;
  const int tabWidth = (flags & DT_EXPANDTABS) ? tabChars * std::max(1, tm.tmAveCharWidth) : 0;
  const int lineHeight = tm.tmHeight + ((flags & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  TLayout layout(canvas, *face, flags, tabWidth);

  const TChars chars = layout.Decode(text);
  const int maxWidth = rect.Width();
  std::vector<TLine> lines = layout.Lines(chars, maxWidth);
  const int textHeight = int(lines.size()) * lineHeight;

  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const TLine& l : lines) widest = std::max(widest, l.Width);
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + textHeight;
    return textHeight;
  }

  if (flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    bool any = false;
    for (TLine& l : lines) {
      layout.Ellipsize(l, maxWidth);
      any = any || l.Shortened;
    }
    if (any && modified && (flags & DT_MODIFYSTRING)) {
      // Replace each shortened line's source bytes, last line first so the
      // earlier offsets stay valid.
      std::string s(text);
      for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->Shortened) s.replace(it->Src0, it->Src1 - it->Src0, SourceOf(text, it->Chars));
      *modified = std::move(s);
    }
  }

  int y = rect.Top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER)
      y = rect.Top + (rect.Height() - textHeight) / 2;
    else if (flags & DT_BOTTOM)
      y = rect.Bottom - textHeight;
  }
  const TRect* clip = (flags & DT_NOCLIP) ? nullptr : &rect;
  int lineY = y;
  for (const TLine& l : lines) {
    int x = rect.Left;
    if (flags & DT_CENTER)
      x = rect.Left + (maxWidth - l.Width) / 2;
    else if (flags & DT_RIGHT)
      x = rect.Right - l.Width;
    layout.Draw(l, x, lineY, clip);
    lineY += lineHeight;
  }
  return (y - rect.Top) + textHeight;
}
