// The test card: draws every canvas primitive, pen mode, copy mode, region
// combination and a range of text into one PNG, for a person to look at.
//
// usage: testcard OUTPUT.png
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "host/core/sysutils.h"
#include "host/gfx/graphics.h"
#include "host/gfx/text.h"
#include "host/wm/themes.h"
#include "lib/common/VxCommonPaint.h"

namespace {

// Size of the card in pixels. DrawCommonPainting fills the whole width from its own top down to
// kHeight, so every section must fit above y = 728 or sit inside that block.
constexpr int kWidth = 1280;
constexpr int kHeight = 1250;

// Sets every font property, and a clear brush so the text has no background box. This gives each
// heading the same look whatever the previous section left on the canvas. The brush stays clear
// afterwards, which is why the sections call ResetTools right after it.
void Caption(TCanvas& c, int x, int y, const std::string& text) {
  c.Brush().SetStyle(bsClear);
  c.Font().SetName("Verdana");
  c.Font().SetHeight(-11);
  c.Font().SetStyle({});
  c.Font().SetOrientation(0);
  c.Font().SetColor(clBlack);
  c.SetTextAlign(TA_LEFT | TA_TOP);
  c.TextOut(x, y, text);
}

// Puts pen and brush back to one known state, so no section depends on what an earlier one left
// behind. Font, copy mode, fill mode, clip region and viewport origin are not touched here; the
// sections that change those restore them themselves.
void ResetTools(TCanvas& c) {
  c.Pen().SetColor(clBlack);
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Brush().SetBitmap(nullptr);
  c.Brush().SetColor(clWhite);
  c.Brush().SetStyle(bsSolid);
}

// Lines in every direction, pen styles and widths.
void DrawLines(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Lines: 32 directions, styles, widths");
  ResetTools(c);
  // Centre of a fan of 32 spokes, each 60 px long, to the left of the style and width samples that
  // start at x0 + 150.
  const int cx = x0 + 70, cy = y0 + 90;
  for (int i = 0; i < 32; ++i) {
    // The step is 2π/32 (11.25 degrees). The y term is subtracted because screen y grows downward,
    // so angles run counter-clockwise. For example, i = 8 gives π/2, a spoke straight up to (cx,
    // cy - 60).
    const double a = i * 2 * std::numbers::pi / 32;
    // Neighbouring spokes alternate colours so that gaps or overlaps near the centre can be seen.
    c.Pen().SetColor(i % 2 ? clNavy : clMaroon);
    c.MoveTo(cx, cy);
    c.LineTo(cx + int(std::lround(60 * std::cos(a))), cy - int(std::lround(60 * std::sin(a))));
  }
  // Six styles, one line each, 8 px apart from y0 + 25. The loop leaves y at y0 + 73 for the width
  // samples below.
  const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psAlternate};
  int y = y0 + 25;
  c.Pen().SetColor(clBlack);
  for (TPenStyle s : styles) {
    c.Pen().SetStyle(s);
    c.MoveTo(x0 + 150, y);
    c.LineTo(x0 + 300, y);
    y += 8;
  }
  c.Pen().SetStyle(psSolid);
  for (int w = 1; w <= 6; ++w) {
    c.Pen().SetWidth(w);
    c.Pen().SetColor(clTeal);
    c.MoveTo(x0 + 150, y + w * 12);
    c.LineTo(x0 + 250, y + w * 12 + 20);
  }
  ResetTools(c);
}

// Figures with fills and hatches.
void DrawFigures(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Figures and brushes");
  ResetTools(c);
  c.Brush().SetColor(clYellow);
  c.Rectangle(x0, y0 + 20, x0 + 60, y0 + 60);
  c.Brush().SetColor(clLime);
  c.RoundRect(x0 + 70, y0 + 20, x0 + 130, y0 + 60, 16, 16);
  c.Brush().SetColor(clAqua);
  c.Ellipse(x0 + 140, y0 + 20, x0 + 200, y0 + 60);
  c.Brush().SetColor(clFuchsia);
  // The two radial points are the box's top corners, so the slice is bounded by lines to those
  // corners.
  c.Pie(x0 + 210, y0 + 20, x0 + 270, y0 + 80, x0 + 270, y0 + 20, x0 + 210, y0 + 20);
  c.Brush().SetColor(clSilver);
  // The radial points are the middles of the left and right edges, so the chord cuts the circle
  // along its horizontal diameter.
  c.Chord(x0 + 280, y0 + 20, x0 + 340, y0 + 80, x0 + 340, y0 + 50, x0 + 280, y0 + 50);
  // Opposite corners as radial points, so the arc is half of the circle, with no fill.
  c.Arc(x0 + 350, y0 + 20, x0 + 410, y0 + 80, x0 + 410, y0 + 20, x0 + 350, y0 + 80);

  // A five-pointed star under both fill rules.
  const TFillMode modes[] = {fmAlternate, fmWinding};
  // The same star twice, 90 px apart: first under the alternate rule, then under the winding rule.
  for (int m = 0; m < 2; ++m) {
    std::vector<TPoint> star;
    const int sx = x0 + 40 + m * 90, sy = y0 + 130;
    for (int k = 0; k < 5; ++k) {
      // Starting at -π/2 (the top, since y grows downward) and stepping 4π/5 (144 degrees) visits
      // every second corner of a pentagon. The edges therefore cross, and the centre pentagon is
      // enclosed twice. The alternate rule leaves that centre empty while the winding rule fills
      // it. For k = 0 the point is (sx, sy - 38).
      const double a = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
      star.push_back({sx + int(std::lround(38 * std::cos(a))), sy + int(std::lround(38 * std::sin(a)))});
    }
    c.SetPolyFillMode(modes[m]);
    c.Brush().SetColor(clRed);
    c.Polygon(star);
  }
  // The fill mode is canvas state that ResetTools does not restore, so it is put back by hand.
  c.SetPolyFillMode(fmAlternate);

  // Tiny glyph polygons, enlarged by drawing them at 1:1 next to a 6x copy.
  c.Pen().SetStyle(psClear);
  c.Brush().SetColor(clBlack);
  // A small downward-pointing triangle, 7 px wide and 4 px tall, drawn with the pen cleared so
  // only the fill decides its pixels.
  const TPoint arrow[] = {{x0 + 215, y0 + 122}, {x0 + 212, y0 + 118}, {x0 + 219, y0 + 118}};
  c.Polygon(arrow);
  // The pen comes back before the hatched rectangles, which are outlined.
  c.Pen().SetStyle(psSolid);

  const TBrushStyle hatches[] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
  for (int i = 0; i < 6; ++i) {
    c.Brush().SetColor(clBlue);
    c.Brush().SetStyle(hatches[i]);
    // A 3 × 2 grid of 50 × 40 boxes: column i % 3 steps 55 px, row i / 3 steps 45 px. For example,
    // i = 4 lands at column 1, row 1: x0+305..x0+355, y0+140..y0+180.
    c.Rectangle(x0 + 250 + (i % 3) * 55, y0 + 95 + (i / 3) * 45, x0 + 300 + (i % 3) * 55, y0 + 135 + (i / 3) * 45);
  }
  ResetTools(c);
}

// The sixteen pen modes: a black, white and coloured stripe under a bar in each mode.
void DrawPenModes(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Pen modes pmBlack .. pmNotXor over black / white / red / blue");
  ResetTools(c);
  // Four 10 px stripes, 16 × 26 = 416 px wide, one column of 26 px per pen mode.
  const TColor under[] = {clBlack, clWhite, clRed, clBlue};
  for (int s = 0; s < 4; ++s) {
    c.Brush().SetColor(under[s]);
    c.FillRect({x0, y0 + 20 + s * 10, x0 + 16 * 26, y0 + 30 + s * 10});
  }
  for (int m = 0; m < 16; ++m) {
    // Casting 0..15 relies on the pen modes being declared in the order named in the caption. Each
    // mode draws a bar of fourteen 1 px vertical lines, from y0 + 15 to y0 + 65. That crosses all
    // four stripes (y0 + 20..y0 + 60) and 5 px of plain background above and below. For m = 2 the
    // bar covers x0+60..x0+73.
    c.Pen().SetMode(TPenMode(m));
    c.Pen().SetColor(clYellow);
    c.Pen().SetWidth(1);
    for (int k = 0; k < 14; ++k) {
      c.MoveTo(x0 + m * 26 + 4 + k, y0 + 15);
      c.LineTo(x0 + m * 26 + 4 + k, y0 + 65);
    }
  }
  // Restores pmCopy. Without this, every later section would draw with pmNotXor.
  ResetTools(c);
}

// Copy modes: a source of four quadrants onto a striped destination.
void DrawCopyModes(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Copy modes");
  // A 24 × 24 source of four 12 × 12 quadrants: red, lime, blue and white.
  TBitmap src(24, 24);
  src.Canvas().Brush().SetColor(clRed);
  src.Canvas().FillRect({0, 0, 12, 12});
  src.Canvas().Brush().SetColor(clLime);
  src.Canvas().FillRect({12, 0, 24, 12});
  src.Canvas().Brush().SetColor(clBlue);
  src.Canvas().FillRect({0, 12, 12, 24});
  src.Canvas().Brush().SetColor(clWhite);
  src.Canvas().FillRect({12, 12, 24, 24});
  const TCopyMode modes[] = {cmSrcCopy,   cmSrcAnd,     cmSrcPaint,  cmSrcInvert, cmSrcErase,
                             cmNotSrcCopy, cmMergeCopy, cmMergePaint, cmPatCopy,   cmPatInvert,
                             cmDstInvert,  cmBlackness, cmWhiteness};
  // The bound 13 must match the number of entries in modes. Samples are 32 px apart and 24 px
  // wide.
  for (int i = 0; i < 13; ++i) {
    const int x = x0 + i * 32, y = y0 + 20;
    c.Brush().SetColor(clGray);
    // The destination is grey on top and yellow below, so the two top quadrants meet grey and the
    // two bottom ones meet yellow.
    c.FillRect({x, y, x + 24, y + 12});
    c.Brush().SetColor(clYellow);
    c.FillRect({x, y + 12, x + 24, y + 24});
    // The purple brush is the pattern that the pattern-based raster operations combine with the
    // source or destination.
    c.Brush().SetColor(clPurple);
    c.SetCopyMode(modes[i]);
    c.CopyRect({x, y, x + 24, y + 24}, src.Canvas(), {0, 0, 24, 24});
  }
  // Copy mode is not covered by ResetTools. It goes back to a plain copy before the stretched and
  // transparent draws.
  c.SetCopyMode(cmSrcCopy);
  // Stretching and transparent drawing.
  c.StretchDraw({x0, y0 + 55, x0 + 96, y0 + 103}, src);
  // White becomes transparent, so the lower-right quadrant lets the olive square show. The source
  // is drawn 8 px inside the 40 × 40 square, leaving an olive border all round.
  src.SetTransparentColor(clWhite);
  src.SetTransparent(true);
  c.Brush().SetColor(clOlive);
  c.FillRect({x0 + 110, y0 + 55, x0 + 150, y0 + 95});
  c.Draw(x0 + 118, y0 + 63, src);
  ResetTools(c);
}

// Region combinations of two overlapping ellipses.
void DrawRegions(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Regions: AND, OR, XOR, DIFF, round rect, polygon");
  ResetTools(c);
  const TRegionCombine ops[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};
  // Two 50 × 50 circles, the second shifted by (20, 10), so they partly overlap. Each operation's
  // result is filled in its own column 80 px apart. DIFF keeps the part of a outside b.
  for (int i = 0; i < 4; ++i) {
    const int x = x0 + i * 80, y = y0 + 20;
    TRegion a = TRegion::FromEllipse({x, y, x + 50, y + 50});
    TRegion b = TRegion::FromEllipse({x + 20, y + 10, x + 70, y + 60});
    // Starts empty; Combine replaces it with the result of the two operands.
    TRegion r;
    r.Combine(a, b, ops[i]);
    c.Brush().SetColor(clNavy);
    c.FillRgn(r);
  }
  // A 60 × 50 rounded-rectangle region with 20 px corner rounding, filled directly without any pen
  // outline.
  TRegion rr = TRegion::FromRoundRect({x0 + 320, y0 + 20, x0 + 380, y0 + 70}, 20, 20);
  c.Brush().SetColor(clGreen);
  c.FillRgn(rr);
  const TPoint tri[] = {{x0 + 420, y0 + 20}, {x0 + 450, y0 + 70}, {x0 + 390, y0 + 70}};
  c.Brush().SetColor(clMaroon);
  c.FillRgn(TRegion::FromPolygon(tri, ALTERNATE));
  // A clip region: lines clipped to a circle.
  c.SaveState();
  TRegion clip = TRegion::FromEllipse(OffsetRect({x0 + 470, y0 + 20, x0 + 530, y0 + 80}, 0, 0));
  c.SelectClipRgn(&clip);
  c.Pen().SetColor(clRed);
  for (int k = 0; k < 60; k += 3) {
    c.MoveTo(x0 + 460, y0 + 15 + k);
    c.LineTo(x0 + 540, y0 + 15 + k);
  }
  c.RestoreState();
  // Focus rectangles drawn once and twice.
  c.DrawFocusRect({x0 + 550, y0 + 20, x0 + 600, y0 + 60});
  c.DrawFocusRect({x0 + 610, y0 + 20, x0 + 660, y0 + 60});
  c.DrawFocusRect({x0 + 610, y0 + 20, x0 + 660, y0 + 60});
  ResetTools(c);
}

void DrawTextSamples(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Text: families, sizes, styles, angles");
  ResetTools(c);
  c.Brush().SetStyle(bsClear);
  // The last name is not a real family, so its line shows which font the renderer substitutes.
  const char* families[] = {"Verdana", "Tahoma", "MS Sans Serif", "Segoe UI", "Arial",
                            "Courier New", "Times New Roman", "Small Fonts", "NoSuchFamily"};
  int y = y0 + 20;
  for (const char* f : families) {
    c.Font().SetName(f);
    c.Font().SetHeight(-13);
    c.Font().SetStyle({});
    c.Font().SetColor(clBlack);
    c.TextOut(x0, y, std::string(f) + ": The quick brown fox jumps over the lazy dog 0123456789");
    y += 18;
  }
  // A family named in Chinese with Chinese sample text, to check family lookup and glyphs outside
  // the Latin range.
  c.Font().SetName("宋体");
  c.TextOut(x0, y, "宋体: 确定 取消 新建文件夹 删除 浏览文件夹");
  y += 22;
  c.Font().SetName("Tahoma");
  const int sizes[] = {7, 8, 9, 10, 12, 14, 18, 24};
  int x = x0;
  // Sizes are set in points. Each label starts 10 px after the measured width of the previous one,
  // so spacing follows the real glyph widths.
  for (int s : sizes) {
    c.Font().SetSize(s);
    const std::string t = std::to_string(s) + "pt";
    c.TextOut(x, y, t);
    x += c.TextWidth(t) + 10;
  }
  // 40 px leaves room for the 24 pt label above before the next row.
  y += 40;
  c.Font().SetSize(10);
  const TFontStyles styles[] = {{}, {fsBold}, {fsItalic}, {fsUnderline}, {fsStrikeOut}, {fsBold, fsItalic}};
  const char* names[] = {"Regular", "Bold", "Italic", "Underline", "Strike-out", "Bold italic"};
  x = x0;
  // styles and names are parallel arrays of six. Each label is drawn in its own style and spaced
  // by its own width.
  for (int i = 0; i < 6; ++i) {
    c.Font().SetStyle(styles[i]);
    c.TextOut(x, y, names[i]);
    x += c.TextWidth(names[i]) + 14;
  }
  c.Font().SetStyle({});
  y += 24;
  // Opaque text on the brush colour.
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clInfoBk);
  c.Font().SetColor(clInfoText);
  c.TextOut(x0, y, "Opaque text on clInfoBk");
  c.Brush().SetStyle(bsClear);
  // Rotated text around one point.
  const int ax = x0 + 700, ay = y0 + 130;
  c.Font().SetColor(clNavy);
  // Orientation is in tenths of a degree. Steps of 450 give eight labels at 45-degree intervals
  // around (ax, ay). For example, 900 prints "  angle 90". The leading spaces keep the labels
  // apart near the shared centre.
  for (int angle = 0; angle < 3600; angle += 450) {
    c.Font().SetOrientation(angle);
    c.TextOut(ax, ay, "  angle " + std::to_string(angle / 10));
  }
  // Orientation is reset before the last TextOut, because ResetTools does not touch the font.
  c.Font().SetOrientation(0);
  // The symbol glyphs drawn without a symbol font.
  c.Font().SetName("Marlett");
  c.Font().SetHeight(-16);
  c.Font().SetColor(clBlack);
  c.TextOut(x0, y + 24, "r3456uthi012");
  ResetTools(c);
}

void DrawTextLayout(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "DrawText: wrap, centre, ellipsis, prefixes");
  ResetTools(c);
  c.Font().SetName("Verdana");
  c.Font().SetHeight(-11);
  c.Brush().SetStyle(bsClear);
  // Rectangles are relative to the section and are moved to (x0, y0) in the loop.
  struct Sample {
    TRect r;
    unsigned flags;
    const char* text;
  } samples[] = {
      {{0, 20, 180, 90}, DT_WORDBREAK, "Word break: a paragraph of several words that wraps inside its box."},
      {{190, 20, 370, 90}, DT_WORDBREAK | DT_CENTER, "Centred lines of wrapped text, each line centred."},
      {{380, 20, 520, 40}, DT_SINGLELINE | DT_END_ELLIPSIS, "End ellipsis on a line that is much too long"},
      {{380, 45, 520, 65}, DT_SINGLELINE | DT_PATH_ELLIPSIS, "/usr/share/very/long/path/name/file.txt"},
      {{380, 70, 520, 90}, DT_SINGLELINE | DT_WORD_ELLIPSIS, "Word ellipsis cuts whole words away"},
      {{530, 20, 640, 40}, DT_SINGLELINE, "&File && &Edit"},
      {{530, 45, 640, 65}, DT_SINGLELINE | DT_HIDEPREFIX, "&Hidden prefix"},
      {{530, 70, 640, 90}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT, "Right, centred"},
  };
  // Each box is filled first, so its bounds show where wrapping, ellipsis and alignment place the
  // text. The text is then drawn with a clear brush.
  for (auto& s : samples) {
    TRect r = OffsetRect(s.r, x0, y0);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(RGB(235, 235, 250));
    c.FillRect(r);
    c.Brush().SetStyle(bsClear);
    DrawText(c, s.text, r, s.flags);
  }
  ResetTools(c);
}

// The library's common painting: every frame style on all sides and on some,
// tinted borders, composite panel borders, the edit frame, outlines, the ten
// gradient shapes, progress bars, the drop shadow and the glyphs (also
// magnified, so that single pixels can be told apart).
void DrawCommonPainting(TCanvas& c, int x0, int y0) {
  // The classic grey scheme shows the 3-D colours best.
  const TSysColorPalette savedPalette = SysColorPalette();
  // The palette is global state. It is saved above and restored at the end, so DrawThemedElements,
  // drawn later, sees the desktop's colours again.
  SetSysColorPalette(ClassicSysColors());
  c.Brush().SetColor(clBtnFace);
  // clBtnFace now resolves through the classic palette. The fill spans the full width from y0 - 2
  // to the bottom, covering anything drawn earlier in that area.
  c.FillRect(Rect(0, y0 - 2, kWidth, kHeight));
  Caption(c, x0, y0, "Frame styles (classic scheme): system colours, tinted from a face colour, grooves and bumps on some sides");
  ResetTools(c);
  const TFrameStyle styles[] = {fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown,
                                fsRaised, fsButtonUp, fsStatus, fsPopup, fsFlatBold};
  const char* names[] = {"Flat", "Groove", "Bump", "Lowered", "BtnDown", "Raised", "BtnUp", "Status", "Popup", "FlatBold"};
  const TColor face = RGB(150, 190, 235);
  // Ten columns 66 px apart. The top row uses system colours, and the bottom row is tinted from
  // the light-blue face it was filled with. The name sits below both.
  for (int i = 0; i < 10; ++i) {
    const TRect r = Bounds(x0 + i * 66, y0 + 18, 58, 30);
    PaintStyleBorder(c, r, styles[i]);
    const TRect t = Bounds(x0 + i * 66, y0 + 54, 58, 30);
    c.Brush().SetColor(face);
    c.FillRect(t);
    PaintTintedStyleBorder(c, t, face, styles[i]);
    Caption(c, x0 + i * 66 + 4, y0 + 86, names[i]);
    // Needed each round, because Caption leaves the brush clear and the next tinted box is filled
    // with the brush.
    ResetTools(c);
  }
  const TSides subsets[] = {TSides{sdTop}, TSides{sdLeft, sdTop}, TSides{sdRight, sdBottom},
                            TSides{sdLeft, sdRight}, TSides{sdTop, sdBottom}, TSides{sdLeft, sdTop, sdRight}};
  // Six side subsets in columns 50 px apart to the right of the ten styles: grooves on the top
  // row, bumps below.
  for (int i = 0; i < 6; ++i) {
    PaintStyleBorderSides(c, Bounds(x0 + 670 + i * 50, y0 + 18, 42, 30), fsGroove, subsets[i]);
    PaintStyleBorderSides(c, Bounds(x0 + 670 + i * 50, y0 + 54, 42, 30), fsBump, subsets[i]);
  }

  int y = y0 + 110;
  Caption(c, x0, y, "Composite borders, edit frame, outlines, corner marks, dotted box, rounded sides, drop shadow");
  ResetTools(c);
  y += 18;
  c.Brush().SetColor(clBtnFace);
  // Four composite borders, 120 px apart, each with its own pair of frame styles, side set and
  // colours. The third is first filled with the same colour it is given.
  PaintCompositeBorder(c, Bounds(x0, y, 110, 70), fsRaised, fsLowered, 4, AllSides, 1, RGB(200, 200, 200),
                       clBtnHighlight, clBtnShadow, clBtnShadow, 0, clBtnFace, clBtnFace, false, false);
  PaintCompositeBorder(c, Bounds(x0 + 120, y, 110, 70), fsStatus, fsPopup, 2, AllSides, 2, RGB(90, 140, 200),
                       clWhite, RGB(60, 60, 90), clBtnShadow, 0, clBtnFace, clBtnFace, false, false);
  c.Brush().SetColor(RGB(250, 240, 210));
  c.FillRect(Bounds(x0 + 240, y, 110, 70));
  PaintCompositeBorder(c, Bounds(x0 + 240, y, 110, 70), fsFlatRounded, fsFlatRounded, 3, AllSides, 1,
                       RGB(230, 200, 140), clWhite, clGray, RGB(120, 90, 40), 0, RGB(250, 240, 210), clBtnFace,
                       false, false);
  PaintCompositeBorder(c, Bounds(x0 + 360, y, 110, 70), fsFlatBold, fsFlat, 2, TSides{sdLeft, sdTop, sdBottom}, 1,
                       RGB(180, 220, 180), clWhite, clGray, RGB(30, 110, 30), 30, clBtnFace, clBtnFace, false, true);
  // DrawEditFrame takes only a width and height and draws from the origin, so the viewport origin
  // places each frame. RestoreState(saved) returns the origin; without it every later call would
  // be shifted.
  const int saved = c.SaveState();
  c.SetViewportOrg({x0 + 480, y});
  c.Brush().SetColor(clWindow);
  c.FillRect(Rect(0, 0, 120, 30));
  DrawEditFrame(c, 120, 30, fsLowered, clWindow, clNone, AllSides, false);
  c.SetViewportOrg({x0 + 480, y + 40});
  c.Brush().SetColor(RGB(255, 250, 220));
  c.FillRect(Rect(0, 0, 120, 30));
  DrawEditFrame(c, 120, 30, fsFlat, RGB(255, 250, 220), RGB(200, 120, 0), AllSides, false);
  c.RestoreState(saved);
  ResetTools(c);
  PaintFilledOutline(c, Bounds(x0 + 610, y, 50, 30), clNavy, RGB(220, 230, 255));
  DrawCornerMarks(c, Bounds(x0 + 670, y, 50, 30), clMaroon, 4);
  DrawDottedBox(c, Bounds(x0 + 610, y + 40, 50, 30), clBlack);
  DrawDottedBox(c, Bounds(x0 + 670, y + 40, 50, 30), clNone);
  DrawRoundedSides(c, Bounds(x0 + 730, y, 50, 30), clTeal, AllSides);
  DrawRoundedSides(c, Bounds(x0 + 730, y + 40, 50, 30), clTeal, TSides{sdLeft, sdTop});
  c.Brush().SetColor(clWhite);
  c.FillRect(Bounds(x0 + 800, y, 90, 55));
  PaintOutline(c, Bounds(x0 + 800, y, 90, 55), clGray);
  // The shadow is drawn after the white box and its outline, 6 px deep.
  DrawDropShadow(c, Bounds(x0 + 800, y, 90, 55), 6, clBlack);

  y += 85;
  Caption(c, x0, y, "Gradient fills, from orange (start) to navy (stop), in the ten shapes");
  ResetTools(c);
  y += 18;
  const char* shapes[] = {"DiagonalUp", "DiagonalDown", "HorizontalEnd", "HorizontalCenter", "HorizontalBox",
                          "VerticalEnd", "VerticalCenter", "VerticalBox", "SquareBox", "BigSquareBox"};
  // Casting 0..9 relies on the gradient directions being in the order of shapes. Boxes are 116 px
  // wide and 124 apart; with x0 = 10 the tenth ends at x = 1242, inside the 1280 px card.
  for (int i = 0; i < 10; ++i) {
    const TRect r = Bounds(x0 + i * 124, y, 116, 64);
    PaintGradientFill(c, r, TGradientDirection(i), RGB(255, 170, 60), RGB(20, 30, 110));
    Caption(c, r.Left + 2, r.Bottom + 2, shapes[i]);
  }
  ResetTools(c);

  y += 90;
  Caption(c, x0, y, "Progress bars; glyphs: arrows, close, check boxes, radio buttons (again at three times the size)");
  ResetTools(c);
  y += 18;
  // The bars are drawn with this font in effect.
  c.Font().SetName("Tahoma");
  c.Font().SetHeight(-11);
  DrawPercentBar(c, Bounds(x0, y, 200, 18), orHorizontal, 0, 0, false, false, true, 40, clWhite, clNavy);
  DrawGradientPercentBar(c, Bounds(x0, y + 24, 200, 18), orHorizontal, 10, 6, true, false, true, 60, clWhite,
                         RGB(0, 90, 0), gdHorizontalEnd, RGB(220, 220, 220), RGB(120, 220, 120));
  DrawSegmentBar(c, Bounds(x0, y + 48, 200, 14), orHorizontal, false, false, 55, 20, RGB(235, 235, 235),
                 RGB(0, 160, 60));
  DrawSegmentBar(c, Bounds(x0 + 210, y, 16, 62), orVertical, false, false, 70, 10, RGB(235, 235, 235),
                 RGB(200, 60, 0));
  ResetTools(c);

  // The glyphs at their size on a small bit map, then magnified.
  TBitmap glyphs(330, 40);
  TCanvas& g = glyphs.Canvas();
  g.Brush().SetColor(clBtnFace);
  g.FillRect(Rect(0, 0, 330, 40));
  PaintDropArrow(g, Bounds(0, 0, 16, 18), 0, true);
  PaintDropArrow(g, Bounds(16, 0, 16, 18), 0, false);
  // Three styles × four directions make twelve 14 px arrows from x = 34 to 202, just before the
  // close glyph at 206.
  for (int style = 0; style < 3; ++style)
    for (int d = 0; d < 4; ++d) DrawScrollArrow(g, Bounds(34 + (style * 4 + d) * 14, 0, 14, 18), style, true, d);
  DrawCloseGlyph(g, Bounds(206, 0, 16, 18), 0, true);
  DrawCloseGlyph(g, Bounds(222, 0, 12, 10), 0, true);
  DrawSmallArrow(g, Bounds(236, 0, 14, 18), clRed, true, sdRightArrow, clGray);
  DrawSmallArrow(g, Bounds(250, 0, 14, 18), clRed, false, sdLeftArrow, clGray);
  const TColor frame = RGB(28, 81, 128), check = RGB(33, 161, 33), hotLight = RGB(255, 240, 207),
               hotDark = RGB(248, 179, 48);
  struct {
    int State, DrawState;
    TVxButtonHotTrackStyle Hot;
  } boxes[] = {{0, 0, htsInterior}, {1, 0, htsInterior}, {2, 0, htsInterior}, {1, 1, htsInterior},
               {0, 2, htsInterior}, {1, 2, htsFrame},    {1, 3, htsInterior}};
  for (int i = 0; i < 7; ++i) {
    DrawCheckBoxGlyph(g, Bounds(2 + i * 16, 22, 13, 13), boxes[i].State, boxes[i].DrawState, false, boxes[i].Hot, frame,
                      check, clWhite, RGB(255, 250, 220), RGB(230, 230, 230), hotLight, hotDark, false, false,
                      clSilver);
    DrawRadioGlyph(g, Bounds(122 + i * 16, 22, 13, 13), boxes[i].State == 1, boxes[i].DrawState, false, boxes[i].Hot,
                   frame, check, clWhite, RGB(255, 250, 220), RGB(230, 230, 230), hotLight, hotDark, clBtnFace, false,
                   RGB(128, 128, 0), false, false, clSilver);
  }
  c.Draw(x0 + 240, y, glyphs);
  // Scaled exactly three times (990 × 120), so each source pixel becomes a 3 × 3 block. It sits 6
  // px below the 40 px original.
  c.StretchDraw(Bounds(x0 + 240, y + 46, 330 * 3, 40 * 3), glyphs);
  ResetTools(c);
  SetSysColorPalette(savedPalette);
}

// The theme renderer's parts in all their states, one block per colour
// variant (each from a renderer of its own, whatever the desktop's setting).
void DrawThemedElements(TCanvas& c, int x0, int y0) {
  using namespace ThemeParts;
  Caption(c, x0, y0, "Themed elements in the blue, olive and silver variants");
  ResetTools(c);
  const TThemeColorVariant variants[] = {tcvBlue, tcvOlive, tcvSilver};
  for (int v = 0; v < 3; ++v) {
    // Each variant gets a renderer of its own, so the program-wide ThemeServices and its setting
    // are left untouched.
    TThemeServices t;
    t.SetAvailable(true);
    t.SetColorVariant(variants[v]);
    // Both helpers capture the renderer and canvas by reference and only add the element triple.
    auto part = [&](const char* element, int p, int state, const TRect& r) { t.DrawElement(c, {element, p, state}, r); };
    auto text = [&](const char* element, int p, int state, const char* s, const TRect& r, unsigned flags) {
      // All themed text is forced to a single line, vertically centred in its rectangle.
      t.DrawThemedText(c, {element, p, state}, s, r, flags | DT_SINGLELINE | DT_VCENTER);
    };
    c.Font().SetName("Verdana");
    c.Font().SetHeight(-11);
    const int y = y0 + 18 + v * 158;
    // Push buttons and text-entry frames.
    for (int s = PBS_NORMAL; s <= PBS_DEFAULTED; ++s) {
      const TRect r = Bounds(x0 + (s - 1) * 48, y, 44, 22);
      part("BUTTON", BP_PUSHBUTTON, s, r);
      text("BUTTON", BP_PUSHBUTTON, s, "OK", r, DT_CENTER);
    }
    for (int s = ETS_NORMAL; s <= ETS_READONLY; ++s) {
      const TRect r = Bounds(x0 + 244 + (s - 1) * 36, y, 32, 22);
      part("EDIT", EP_EDITTEXT, s, r);
      text("EDIT", EP_EDITTEXT, s, "ab", InflateRect(r, -3, 0), DT_LEFT);
    }
    // Check boxes, radio buttons, group boxes.
    int x = x0;
    // x is shared by the check box, radio and group box loops, so all three sets run on in one
    // row.
    for (int s = CBS_UNCHECKEDNORMAL; s <= CBS_MIXEDDISABLED; ++s, x += 16)
      part("BUTTON", BP_CHECKBOX, s, Bounds(x, y + 30, 13, 13));
    for (int s = RBS_UNCHECKEDNORMAL; s <= RBS_CHECKEDDISABLED; ++s, x += 16)
      part("BUTTON", BP_RADIOBUTTON, s, Bounds(x, y + 30, 13, 13));
    for (int s = GBS_NORMAL; s <= GBS_DISABLED; ++s, x += 54) {
      part("BUTTON", BP_GROUPBOX, s, Bounds(x + 4, y + 26, 50, 22));
      text("BUTTON", BP_GROUPBOX, s, "Group", Bounds(x + 9, y + 26, 44, 22), DT_LEFT);
    }
    // Combo-box buttons, spin buttons in four directions, rebar chevrons.
    x = x0;
    for (int s = CBXS_NORMAL; s <= CBXS_DISABLED; ++s, x += 19)
      part("COMBOBOX", CP_DROPDOWNBUTTON, s, Bounds(x, y + 52, 17, 21));
    // Every spin part is drawn in every state, continuing along the same row as the combo buttons.
    for (int p = SPNP_UP; p <= SPNP_DOWNHORZ; ++p)
      for (int s = UPS_NORMAL; s <= UPS_DISABLED; ++s, x += 16) part("SPIN", p, s, Bounds(x + 2, y + 55, 15, 15));
    for (int s = CHEVS_NORMAL; s <= CHEVS_PRESSED; ++s, x += 15) part("REBAR", RP_CHEVRON, s, Bounds(x + 6, y + 52, 14, 21));
    for (int s = CHEVS_NORMAL; s <= CHEVS_PRESSED; ++s, x += 22)
      part("REBAR", RP_CHEVRONVERT, s, Bounds(x + 10, y + 56, 21, 14));
    // Scroll arrows, size boxes and a progress bar.
    for (int s = ABS_UPNORMAL; s <= ABS_RIGHTDISABLED; ++s)
      part("SCROLLBAR", SBP_ARROWBTN, s, Bounds(x0 + (s - 1) * 18, y + 80, 17, 17));
    part("SCROLLBAR", SBP_SIZEBOX, SZB_RIGHTALIGN, Bounds(x0 + 292, y + 80, 17, 17));
    part("SCROLLBAR", SBP_SIZEBOX, SZB_LEFTALIGN, Bounds(x0 + 311, y + 80, 17, 17));
    // The chunk is inset 1 px inside the bar and covers only part of it.
    part("PROGRESS", PP_BAR, 1, Bounds(x0 + 334, y + 81, 124, 15));
    part("PROGRESS", PP_CHUNK, 1, Bounds(x0 + 335, y + 82, 80, 13));
    // Horizontal scroll bars per thumb state, a rebar band with toolbar buttons.
    for (int s = SCRBS_NORMAL; s <= SCRBS_DISABLED; ++s) {
      x = x0 + (s - 1) * 50;
      part("SCROLLBAR", SBP_LOWERTRACKHORZ, s, Bounds(x, y + 106, 10, 17));
      part("SCROLLBAR", SBP_THUMBBTNHORZ, s, Bounds(x + 10, y + 106, 26, 17));
      part("SCROLLBAR", SBP_GRIPPERHORZ, s, Bounds(x + 10, y + 106, 26, 17));
      part("SCROLLBAR", SBP_UPPERTRACKHORZ, s, Bounds(x + 36, y + 106, 10, 17));
    }
    x = x0 + 204;
    // The band is drawn first, then its gripper and buttons over it, starting 10 px in.
    part("REBAR", RP_BAND, 1, Bounds(x, y + 102, 256, 26));
    part("REBAR", RP_GRIPPER, 1, Bounds(x + 2, y + 104, 5, 22));
    x += 10;
    for (int s = TS_NORMAL; s <= TS_HOTCHECKED; ++s, x += 24) part("TOOLBAR", TP_BUTTON, s, Bounds(x, y + 104, 22, 22));
    part("TOOLBAR", TP_SEPARATOR, 1, Bounds(x, y + 104, 6, 22));
    x += 8;
    for (int s = TS_NORMAL; s <= TS_PRESSED; ++s, x += 32)
      part("TOOLBAR", TP_DROPDOWNBUTTON, s, Bounds(x, y + 104, 31, 22));
    // A status bar with panes, split toolbar buttons.
    part("STATUS", SP_BACKGROUND, 0, Bounds(x0, y + 132, 196, 22));
    // Panes of 80, 60 and 56 px fill the 196 px background exactly. The size gripper sits in the
    // last pane's lower-right corner.
    part("STATUS", SP_PANE, 1, Bounds(x0, y + 134, 80, 20));
    part("STATUS", SP_PANE, 1, Bounds(x0 + 80, y + 134, 60, 20));
    part("STATUS", SP_GRIPPERPANE, 1, Bounds(x0 + 140, y + 134, 56, 20));
    part("STATUS", SP_GRIPPER, 1, Bounds(x0 + 184, y + 142, 12, 12));
    text("STATUS", SP_PANE, 1, "Ready", Bounds(x0 + 4, y + 134, 74, 20), DT_LEFT);
    x = x0 + 204;
    // Each split button is 22 px plus a 13 px drop part: 35 px, stepped by 37.
    for (int s = TS_NORMAL; s <= TS_HOTCHECKED; ++s, x += 37) {
      part("TOOLBAR", TP_SPLITBUTTON, s, Bounds(x, y + 132, 22, 22));
      part("TOOLBAR", TP_SPLITBUTTONDROPDOWN, s, Bounds(x + 22, y + 132, 13, 22));
    }
    // Placed where the loop left x, after the last split button.
    part("TOOLBAR", TP_SEPARATORVERT, 1, Bounds(x, y + 140, 30, 6));
  }
  ResetTools(c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: testcard OUTPUT.png\n");
    return 2;
  }
  // Any library Exception from drawing or saving is printed and turns into exit status 1.
  try {
    TBitmap card(kWidth, kHeight);
    TCanvas& c = card.Canvas();
    c.Brush().SetColor(clBtnFace);
    c.FillRect({0, 0, kWidth, kHeight});
    // Sections are placed by fixed coordinates. DrawCommonPainting's background covers everything
    // from y = 728 down, across the whole width.
    DrawLines(c, 10, 10);
    DrawFigures(c, 330, 10);
    DrawPenModes(c, 800, 10);
    DrawCopyModes(c, 800, 100);
    DrawRegions(c, 10, 230);
    DrawTextSamples(c, 10, 340);
    DrawTextLayout(c, 10, 640);
    DrawCommonPainting(c, 10, 730);
    DrawThemedElements(c, 800, 230);
    // The card is written only after every section has drawn.
    card.SaveToFile(argv[1]);
  } catch (const Exception& e) {
    std::fprintf(stderr, "testcard: %s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
