// DrawText: line breaking, single lines, DT_CALCRECT sizes, ellipses (end,
// path, word) read back through DT_MODIFYSTRING, prefix characters,
// multi-byte text, alignment, vertical centring and clipping. Expected sizes
// come from the canvas's own measurements of the pieces the text must break
// into, so the tests hold for any installed stand-in font.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/gfx/fontengine.h"
#include "host/gfx/text.h"

namespace {

// Changed counts any pixel that differs from this value as painted, so each test fills the surface
// with it before drawing.
constexpr uint32_t kSentinel = 0x123456;
constexpr uint32_t kBlackPx = 0x000000;
// Pixels are 0x00RRGGBB, so yellow is full red plus full green.
constexpr uint32_t kYellowPx = 0xFFFF00;

using TPixelSet = std::set<std::pair<int, int>>;

// Scans every pixel of the surface and collects the coordinates of those that no longer hold the
// sentinel.
TPixelSet Changed(const TSurface& surf) {
  TPixelSet out;
  for (int y = 0; y < surf.Height(); ++y)
    for (int x = 0; x < surf.Width(); ++x)
      if (surf.Pixel(x, y) != kSentinel) out.insert({x, y});
  return out;
}

TRect BoundsOf(const TPixelSet& s) {
  // Starts from an inverted rectangle so that the first pixel sets all four edges. Right and
  // Bottom are exclusive, hence the +1.
  TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (auto [x, y] : s) {
    r.Left = std::min(r.Left, x);
    r.Top = std::min(r.Top, y);
    r.Right = std::max(r.Right, x + 1);
    r.Bottom = std::max(r.Bottom, y + 1);
  }
  // An empty set yields a default-constructed TRect rather than the inverted start, so empty
  // results compare equal to it.
  return s.empty() ? TRect{} : r;
}

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t before = i;
    // DecodeUtf8 advances i by itself. A replacement character is accepted only when the bytes
    // really are the encoded U+FFFD, so a sequence cut in the middle makes the string invalid.
    if (DecodeUtf8(s, i) == ReplacementChar && s.compare(before, 3, "\xEF\xBF\xBD") != 0)
      return false;
  }
  return true;
}

struct DrawTextTest : ::testing::Test {
  // The surface is large enough that the unclipped tests keep all their ink on it.
  TSurface Surf{300, 160, kSentinel};
  TCanvas Canvas{&Surf};
  int H = 0;
  DrawTextTest() {
    Canvas.Font().SetName("Tahoma");
    Canvas.Font().SetHeight(-11);
    Canvas.Font().SetColor(clBlack);
    // With a clear brush DrawText changes only glyph pixels, unless a test switches the brush to
    // solid.
    Canvas.Brush().SetStyle(bsClear);
    // One line's height: every expected height below is a multiple of it.
    H = Canvas.TextMetrics().tmHeight;
  }
  int W(const std::string& s) { return Canvas.TextWidth(s); }
  // DT_CALCRECT from a rectangle width wide at (10, 10).
  TRect Calc(const std::string& text, int width, unsigned flags, int* ret = nullptr) {
    // Starts with zero height at (10, 10). DT_CALCRECT widens or narrows Right and sets Bottom.
    TRect r{10, 10, 10 + width, 10};
    const int h = DrawText(Canvas, text, r, flags | DT_CALCRECT);
    if (ret) *ret = h;
    return r;
  }
  // The text DT_MODIFYSTRING leaves for a one-line rectangle width wide.
  std::string Shorten(const std::string& text, int width, unsigned flags) {
    TRect r{0, 0, width, 40};
    // The preset value shows whether the call wrote the string back at all.
    std::string out = "untouched";
    DrawText(Canvas, text, r, flags | DT_MODIFYSTRING | DT_SINGLELINE, &out);
    return out;
  }
};

// ---- Line breaking and DT_CALCRECT

TEST_F(DrawTextTest, CalcRectSizes) {
  struct TCase {
    const char* name;
    std::string text;
    int width;
    unsigned flags;
    int expectWidth;
    int expectLines;
  };
  // Measured so the wrap cases can hold exactly "one two": one pixel less forces all three words
  // onto separate lines, and the widest of them sets the width.
  const int oneTwo = W("one two");
  // Some expected widths exceed the given width, as in "long word stays whole": a word that cannot
  // be broken keeps its full width and widens the calculated rectangle.
  const TCase cases[] = {
      {"single word", "Hello", 100, DT_SINGLELINE, W("Hello"), 1},
      {"single line ignores breaks", "ab\ncd\r\nef", 100, DT_SINGLELINE, W("ab\ncd\r\nef"), 1},
      {"explicit breaks", "ab\ncd\r\nlonger line", 5, 0, W("longer line"), 3},
      {"lone CR breaks too", "ab\rcd", 100, 0, W("ab"), 2},
      {"empty line between breaks", "ab\n\ncd", 100, 0, W("ab"), 3},
      {"trailing break adds no line", "ab\n", 100, 0, W("ab"), 1},
      {"no wrap without WORDBREAK", "one two three", 10, 0, W("one two three"), 1},
      {"wrap: exact fit", "one two three", oneTwo, DT_WORDBREAK, oneTwo, 2},
      {"wrap: one pixel short", "one two three", oneTwo - 1, DT_WORDBREAK,
       std::max({W("one"), W("two"), W("three")}), 3},
      {"wrap: spaces at the break are dropped", "one     two", W("one"), DT_WORDBREAK, std::max(W("one"), W("two")), 2},
      {"wrap keeps explicit breaks", "one\ntwo three", 1000, DT_WORDBREAK, W("two three"), 2},
      {"long word stays whole", "a verylongword b", W("a b"), DT_WORDBREAK, W("verylongword"), 3},
      {"single line beats wordbreak", "one two three", 5, DT_WORDBREAK | DT_SINGLELINE, W("one two three"), 1},
      {"tabs expand to 8 average widths", "a\tb", 500, DT_EXPANDTABS | DT_SINGLELINE,
       8 * Canvas.TextMetrics().tmAveCharWidth + W("b"), 1},
      {"prefix removed", "&File", 100, DT_SINGLELINE, W("File"), 1},
      {"double ampersand", "A&&B", 100, DT_SINGLELINE, W("A&B"), 1},
      {"no prefix keeps ampersands", "A&&B", 100, DT_SINGLELINE | DT_NOPREFIX, W("A&&B"), 1},
      {"hidden prefix still removed", "&File", 100, DT_SINGLELINE | DT_HIDEPREFIX, W("File"), 1},
      {"lone ampersand at the end", "Save&", 100, DT_SINGLELINE, W("Save"), 1},
  };
  for (const TCase& c : cases) {
    int ret = 0;
    // Each case checks that the top-left corner stays put, the width, a height of lines times H,
    // and that the return value equals that height.
    const TRect r = Calc(c.text, c.width, c.flags, &ret);
    EXPECT_EQ(r.Left, 10) << c.name;
    EXPECT_EQ(r.Top, 10) << c.name;
    EXPECT_EQ(r.Width(), c.expectWidth) << c.name;
    EXPECT_EQ(r.Height(), c.expectLines * H) << c.name;
    EXPECT_EQ(ret, c.expectLines * H) << c.name;
  }
}

TEST_F(DrawTextTest, TabStopSizeComesFromTheFlags) {
  // With DT_TABSTOP bits 8..15 hold the characters per tab (so DT_CALCRECT
  // and the other flags kept there cannot be combined with it).
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clYellow);
  TRect r{0, 0, 300, 40};
  // 4 << 8 stores 4 characters per tab in bits 8..15. The solid yellow cell therefore spans 4
  // average widths plus "b", one line high from (0, 0).
  DrawText(Canvas, "a\tb", r, DT_EXPANDTABS | DT_TABSTOP | (4 << 8) | DT_SINGLELINE);
  EXPECT_EQ(BoundsOf(Changed(Surf)), Bounds(0, 0, 4 * Canvas.TextMetrics().tmAveCharWidth + W("b"), H));
}

TEST_F(DrawTextTest, EditControlBreaksALongWordBetweenCharacters) {
  const int width = W("abcd");
  int ret = 0;
  // A width of "abcd" fits about four characters, so ten characters need at least three lines, and
  // no line may be wider than the rectangle.
  const TRect r = Calc("abcdefghij", width, DT_WORDBREAK | DT_EDITCONTROL, &ret);
  EXPECT_LE(r.Width(), width);
  EXPECT_GE(ret, 3 * H);  // at least 10 / 4 lines
  // Never fewer than one character a line, even in a zero-width rectangle.
  EXPECT_EQ(Calc("abc", 0, DT_WORDBREAK | DT_EDITCONTROL).Height(), 3 * H);
  // Without DT_EDITCONTROL the word is not split, and it stays on one line even in a zero-width
  // rectangle.
  EXPECT_EQ(Calc("abc", 0, DT_WORDBREAK).Height(), H);
}

TEST_F(DrawTextTest, ExternalLeadingAddsToEveryLine) {
  const int lead = Canvas.TextMetrics().tmExternalLeading;
  // Two lines, each H plus the external leading.
  EXPECT_EQ(Calc("a\nb", 100, DT_EXTERNALLEADING).Height(), 2 * (H + lead));
}

TEST_F(DrawTextTest, EmptyTextHasNoHeight) {
  int ret = -1;
  const TRect r = Calc("", 100, 0, &ret);
  EXPECT_EQ(ret, 0);
  // Empty text leaves the rectangle exactly as it was passed in.
  EXPECT_EQ(r, (TRect{10, 10, 10, 10}));
  TRect d{0, 0, 50, 50};
  EXPECT_EQ(DrawText(Canvas, "", d, 0), 0);
  EXPECT_TRUE(Changed(Surf).empty());
}

TEST_F(DrawTextTest, CalcRectDrawsNothing) {
  Canvas.Brush().SetStyle(bsSolid);  // opaque background would show
  TRect r{0, 0, 100, 50};
  // With a solid brush any painted cell would show, so an unchanged surface proves nothing was
  // drawn.
  DrawText(Canvas, "Hello world", r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_TRUE(Changed(Surf).empty());
}

// ---- Multi-byte text

TEST_F(DrawTextTest, MultiByteTextIsNeverSplit) {
  // Wrapping character by character in an edit control.
  const std::string e = "\xC3\xA9";  // é
  const int ew = W(e);
  // With room for two é per line, five of them need three lines and the widest line is two
  // characters.
  const TRect r = Calc(e + e + e + e + e, 2 * ew, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_EQ(r.Height(), 3 * H);  // 2 + 2 + 1
  EXPECT_EQ(r.Width(), W(e + e));
  // Ideographs break between each other without spaces.
  const std::string zh = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
  // A width of one pair puts the second pair on its own line. DT_NOFULLWIDTHCHARBREAK keeps both
  // pairs on one line, which overflows the rectangle.
  EXPECT_EQ(Calc(zh + zh, W(zh), DT_WORDBREAK).Height(), 2 * H);
  EXPECT_EQ(Calc(zh + zh, W(zh), DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK).Height(), H);
  // Ellipses cut between characters.
  for (const std::string& text : {std::string("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"),
                                  zh + zh + zh + zh}) {
    // Widths go from 0 up to just under the full width in steps of 3 pixels. Each result must be
    // valid UTF-8, end in "..." and start with the original bytes, so no cut lands inside a
    // multi-byte sequence.
    for (int width = 0; width < W(text); width += 3) {
      const std::string s = Shorten(text, width, DT_END_ELLIPSIS);
      EXPECT_TRUE(ValidUtf8(s)) << width;
      // Asserted, so the substr calls below never run on a result shorter than the ellipsis.
      ASSERT_GE(s.size(), 3u);
      EXPECT_EQ(s.substr(s.size() - 3), "...");
      EXPECT_EQ(text.compare(0, s.size() - 3, s, 0, s.size() - 3), 0) << s;
    }
  }
  // Invalid bytes measure as U+FFFD.
  EXPECT_EQ(Calc("\xFF" "abc", 100, DT_SINGLELINE).Width(), W("\xEF\xBF\xBD" "abc"));
}

// ---- Ellipses

TEST_F(DrawTextTest, EllipsisResults) {
  struct TCase {
    const char* name;
    std::string text;
    std::string fits;  // the expected result, also the width it is given
    unsigned flags;
    std::string longer;  // one more character that must not fit
  };
  const TCase cases[] = {
      {"end", "Hello wonderful world", "Hello won...", DT_END_ELLIPSIS, "Hello wond..."},
      {"path keeps the last component", "C:\\Program Files\\Vendor\\file.txt", "C:\\Progr...\\file.txt",
       DT_PATH_ELLIPSIS, "C:\\Progra...\\file.txt"},
      {"path with slashes", "/usr/share/fonts/truetype/dejavu.ttf", "/usr/sh.../dejavu.ttf", DT_PATH_ELLIPSIS,
       "/usr/sha.../dejavu.ttf"},
      {"path without separator cuts the end", "averyveryverylongname", "averyve...", DT_PATH_ELLIPSIS,
       "averyver..."},
      {"word cuts at a word end", "alpha beta gamma delta", "alpha beta...", DT_WORD_ELLIPSIS,
       "alpha beta gamma..."},
      {"prefix survives", "&Open the file now", "&Open th...", DT_END_ELLIPSIS, "Open the..."},
  };
  for (const TCase& c : cases) {
    // The width given is the pixel width of the expected result. For the prefix case the '&' is
    // not drawn, so "&Open th..." is measured as "Open th...".
    const int width = c.fits.find('&') != std::string::npos ? W(c.fits.substr(1)) : W(c.fits);
    // The longer variant must really be wider, or the case could not show that the cut falls
    // exactly at the expected result.
    ASSERT_GT(W(c.longer), width) << c.name;
    EXPECT_EQ(Shorten(c.text, width, c.flags), c.fits) << c.name;
  }
  // Text that fits is left alone, and so is the string.
  EXPECT_EQ(Shorten("short", 200, DT_END_ELLIPSIS), "short");
  // The word ellipsis gives whole words where the end ellipsis cuts one.
  const int gam = W("alpha beta gam...");
  // The width of "alpha beta gam..." fits the end ellipsis exactly, while the word ellipsis drops
  // back to the last whole word that fits.
  EXPECT_EQ(Shorten("alpha beta gamma delta", gam, DT_END_ELLIPSIS), "alpha beta gam...");
  EXPECT_EQ(Shorten("alpha beta gamma delta", gam, DT_WORD_ELLIPSIS), "alpha beta...");
  // A first word that does not fit is cut between characters.
  EXPECT_EQ(Shorten("extraordinary", W("extr..."), DT_WORD_ELLIPSIS), "extr...");
}

TEST_F(DrawTextTest, EllipsisKeepsTheDrawingInsideTheRectangle) {
  const std::string text = "Hello quick brown fox jumps over the lazy dog";
  // DT_NOCLIP is set so any overflow would reach the surface; for each style the ink must stay
  // between x = 10 and x = 90.
  for (unsigned flag : {DT_END_ELLIPSIS, DT_PATH_ELLIPSIS, DT_WORD_ELLIPSIS}) {
    Surf.Fill(kSentinel);
    TRect r{10, 10, 90, 10 + H};
    DrawText(Canvas, text, r, flag | DT_SINGLELINE | DT_NOCLIP);
    const TRect ink = BoundsOf(Changed(Surf));
    EXPECT_GE(ink.Left, 10) << flag;
    EXPECT_LE(ink.Right, 90) << flag;
  }
}

// ---- Prefixes

TEST_F(DrawTextTest, PrefixUnderlinesTheCharacter) {
  // base is the baseline row of text drawn at y = 10, and fw is the advance of "F".
  const int base = 10 + Canvas.TextMetrics().tmAscent;
  const int fw = Canvas.Font().Face()->Glyph('F').Advance;
  // Looks for the first row from the baseline down to the cell bottom that is black across the
  // whole advance of "F", and returns -1 when there is none.
  auto underlineRow = [&]() {
    for (int y = base; y < 10 + H; ++y) {
      bool all = true;
      for (int x = 10; x < 10 + fw; ++x) all = all && Surf.Pixel(x, y) == kBlackPx;
      if (all) return y;
    }
    return -1;
  };
  TRect r{10, 10, 200, 40};
  DrawText(Canvas, "&File", r, DT_SINGLELINE);
  const int row = underlineRow();
  ASSERT_GE(row, base);
  // Only under the F: the rest of the row stays clear.
  for (int x = 10 + fw + 1; x < 10 + W("File"); ++x) EXPECT_EQ(Surf.Pixel(x, row), kSentinel) << x;
  // A prefix in the middle underlines its own character.
  Surf.Fill(kSentinel);
  DrawText(Canvas, "Fi&le", r, DT_SINGLELINE);
  // The "l" starts after the measured width of "Fi". Its underline is looked for on the same row
  // the "F" underline used.
  const int lx = 10 + W("Fi"), lw = Canvas.Font().Face()->Glyph('l').Advance;
  bool under = true;
  for (int x = lx; x < lx + lw; ++x) under = under && Surf.Pixel(x, row) == kBlackPx;
  EXPECT_TRUE(under);
  // The start of "F" on that row stays clear, so only the prefixed character is underlined.
  EXPECT_EQ(Surf.Pixel(10, row), kSentinel);
  // Hidden prefix: no underline, same letters.
  Surf.Fill(kSentinel);
  DrawText(Canvas, "&File", r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(underlineRow(), -1);
  const TPixelSet hidden = Changed(Surf);
  Surf.Fill(kSentinel);
  DrawText(Canvas, "File", r, DT_SINGLELINE);
  // With DT_HIDEPREFIX the pixels are exactly those of the plain word, with no underline added.
  EXPECT_EQ(Changed(Surf), hidden);
  // Prefix only: nothing but the underline.
  Surf.Fill(kSentinel);
  Canvas.Brush().SetStyle(bsSolid);  // not even the background
  // The solid brush would paint the cell if DT_PREFIXONLY drew it. The only ink allowed is black,
  // at or below the baseline and within the advance of "F".
  DrawText(Canvas, "&File", r, DT_SINGLELINE | DT_PREFIXONLY);
  const TPixelSet only = Changed(Surf);
  ASSERT_FALSE(only.empty());
  for (auto [x, y] : only) {
    EXPECT_GE(y, base);
    EXPECT_LT(x, 10 + fw);
    EXPECT_EQ(Surf.Pixel(x, y), kBlackPx);
  }
  // "&&" draws one ampersand and no underline.
  Surf.Fill(kSentinel);
  Canvas.Brush().SetStyle(bsClear);
  DrawText(Canvas, "&&", r, DT_SINGLELINE);
  const TPixelSet amp = Changed(Surf);
  Surf.Fill(kSentinel);
  DrawText(Canvas, "&", r, DT_SINGLELINE | DT_NOPREFIX);
  // "&&" with prefix handling must paint exactly what a single "&" paints with prefix handling
  // off.
  EXPECT_EQ(Changed(Surf), amp);
}

// ---- Placement, return value and clipping

TEST_F(DrawTextTest, VerticalCentringAndBottom) {
  Canvas.Brush().SetStyle(bsSolid);
  // The opaque cell makes the exact position of each drawn line visible.
  Canvas.Brush().SetColor(clYellow);  // opaque cells show each line
  const int w = W("Mid");
  struct TCase {
    unsigned flags;
    int top;  // of the drawn cell
    int ret;
  };
  const int h = 50;
  // With h = 50 and, say, H = 13, centring puts the cell at (50 - 13) / 2 = 18 and returns 18 + 13
  // = 31. DT_VCENTER and DT_BOTTOM have no effect without DT_SINGLELINE.
  const TCase cases[] = {
      {DT_SINGLELINE, 0, H},
      {DT_SINGLELINE | DT_VCENTER, (h - H) / 2, (h - H) / 2 + H},
      {DT_SINGLELINE | DT_BOTTOM, h - H, h},
      {DT_VCENTER, 0, H},  // only with DT_SINGLELINE
      {DT_BOTTOM, 0, H},
  };
  for (const TCase& c : cases) {
    Surf.Fill(kSentinel);
    TRect r{20, 30, 120, 30 + h};
    EXPECT_EQ(DrawText(Canvas, "Mid", r, c.flags), c.ret) << c.flags;
    // The painted cell must match the expected one exactly: width of "Mid", one line high, at the
    // expected offset.
    EXPECT_EQ(BoundsOf(Changed(Surf)), Bounds(20, 30 + c.top, w, H)) << c.flags;
  }
  // A rectangle lower than the text centres it above the top.
  TRect low{20, 30, 120, 30 + H - 4};
  // With a rectangle H - 4 high, the centring offset is (H - 4 - H) / 2 = -2. The text starts 2
  // pixels above the top, and the return value is -2 + H.
  EXPECT_EQ(DrawText(Canvas, "Mid", low, DT_SINGLELINE | DT_VCENTER), (-4) / 2 + H);
}

TEST_F(DrawTextTest, HorizontalAlignmentPerLine) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clYellow);
  const int w1 = W("a"), w2 = W("longer");
  TRect r{10, 10, 110, 60};
  DrawText(Canvas, "a\nlonger", r, DT_CENTER);
  // Each line is centred on its own: its left edge is 10 + (100 - width) / 2 with integer
  // division, and the pixel just left of it stays clear.
  EXPECT_EQ(Surf.Pixel(10 + (100 - w1) / 2, 10), kYellowPx);
  EXPECT_EQ(Surf.Pixel(10 + (100 - w1) / 2 - 1, 10), kSentinel);
  EXPECT_EQ(Surf.Pixel(10 + (100 - w2) / 2, 10 + H), kYellowPx);
  EXPECT_EQ(Surf.Pixel(10 + (100 - w2) / 2 - 1, 10 + H), kSentinel);
  Surf.Fill(kSentinel);
  DrawText(Canvas, "a\nlonger", r, DT_RIGHT);
  // With right alignment, both line cells end at 110, so together they span from the wider line's
  // start to the right edge over two lines.
  EXPECT_EQ(BoundsOf(Changed(Surf)), (TRect{110 - w2, 10, 110, 10 + 2 * H}));
  EXPECT_EQ(Surf.Pixel(110 - w1 - 1, 10), kSentinel);
  EXPECT_EQ(Surf.Pixel(110 - w1, 10), kYellowPx);
}

TEST_F(DrawTextTest, WrappedLinesAreDrawnOneUnderAnother) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clYellow);
  // The rectangle holds "one two" exactly, so "three" wraps and the call returns two lines.
  TRect r{0, 0, W("one two"), 100};
  EXPECT_EQ(DrawText(Canvas, "one two three", r, DT_WORDBREAK), 2 * H);
  EXPECT_EQ(Surf.Pixel(W("one two") - 1, 0), kYellowPx);
  EXPECT_EQ(Surf.Pixel(W("three") - 1, H), kYellowPx);
  EXPECT_EQ(Surf.Pixel(W("three"), H), kSentinel);
  // Nothing is drawn on a third line.
  EXPECT_EQ(Surf.Pixel(0, 2 * H), kSentinel);
}

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  const std::string text = "WWWWWWWWWWWWWWWWWWWW";
  // 30 pixels wide and half a line high, so the text overflows both to the right and below.
  TRect r{10, 10, 40, 10 + H / 2};
  DrawText(Canvas, text, r, DT_SINGLELINE);
  const TRect ink = BoundsOf(Changed(Surf));
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_TRUE(r.Contains(ink));
  Surf.Fill(kSentinel);
  DrawText(Canvas, text, r, DT_SINGLELINE | DT_NOCLIP);
  // Without clipping, the ink passes both the right edge and the bottom edge.
  EXPECT_GT(BoundsOf(Changed(Surf)).Right, 40);
  EXPECT_GT(BoundsOf(Changed(Surf)).Bottom, 10 + H / 2);
}

TEST_F(DrawTextTest, UsesTheCanvasTextColourAndBackground) {
  Canvas.SetTextColor(clBlue);
  Canvas.SetBkMode(OPAQUE);
  // The canvas's own text colour and OPAQUE background take effect even though the brush is clear,
  // so the top-left corner of the cell turns yellow.
  Canvas.SetBkColor(clYellow);
  TRect r{0, 0, 100, 40};
  DrawText(Canvas, "Hi", r, DT_SINGLELINE);
  EXPECT_EQ(Surf.Pixel(0, 0), kYellowPx);
  int bluish = 0;  // ink pixels: blends of yellow and blue
  for (auto [x, y] : Changed(Surf)) {
    const uint32_t p = Surf.Pixel(x, y);
    // Every blend of yellow and blue keeps red equal to green, because both channels fall from
    // 0xFF to 0 together.
    EXPECT_EQ(p >> 16, (p >> 8) & 0xFF);  // red and green fall together
    // Counts pixels that are mostly blue, i.e. blue above half and red below half.
    bluish += (p & 0xFF) > 0x80 && (p >> 16) < 0x80;
  }
  EXPECT_GT(bluish, 5);
  EXPECT_EQ(BoundsOf(Changed(Surf)), Bounds(0, 0, W("Hi"), H));
}

}  // namespace
