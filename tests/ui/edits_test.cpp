// The single-line edit and the caret: keys against text, caret and
// selection, the mouse, the clipboard, undo, refusals (MaxLength,
// read-only), notifications, the EM_* messages, painting (password
// characters, the cue banner, colours, borders) and the caret's blinking
// and traces.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/strutils.h"
#include "host/gfx/text.h"
#include "host/ui/edits.h"
#include "host/wm/headless.h"
#include "host/ui/testkit.h"
#include "host/wm/themes.h"

namespace {

// Reaches the headless backend behind Backend() so tests can read its beep counter; the reference
// dynamic_cast throws std::bad_cast if another backend is installed.
THeadlessBackend& Headless() { return dynamic_cast<THeadlessBackend&>(Backend()); }

// A step of a key sequence: a key with modifiers, or text typed.
struct TStep {
  // A zero Key is how Run tells a typed-text step from a key step, so no real key may use 0.
  int Key = 0;
  TShiftState Shift{};
  std::string Text;
};

// Builds a key step with no text; the shift state defaults to no modifiers.
TStep K(int key, TShiftState shift = {}) { return {key, shift, ""}; }
// Leaves Key at 0 so Run types the string instead of pressing a key.
TStep T(const std::string& text) { return {0, {}, text}; }

class EditTest : public ::testing::Test {
protected:
  // Each test starts with the 200 x 21 edit focused and OnChange counted in changes; a second edit
  // exists only to take the focus away, and the pumps let queued messages be handled before the
  // next step.
  void SetUp() override {
    form = kit.CreateForm(300, 200);
    edit = kit.Add<TEdit>(form, {10, 10, 210, 31});
    edit->OnChange = [this](TObject*) { ++changes; };
    elsewhere = kit.Add<TEdit>(form, {10, 150, 100, 171});
    kit.Pump();
    edit->SetFocus();
    kit.Pump();
  }

  // Replays the steps in order, pressing a key for each nonzero Key and typing Text otherwise.
  void Run(const std::vector<TStep>& steps) {
    for (const TStep& s : steps) {
      if (s.Key) {
        kit.KeyPress(s.Key, s.Shift);
      } else {
        kit.TypeText(s.Text);
      }
    }
  }

  // The darkest pixel's brightness (0..765) in a rectangle of the edit's client area.
  int Darkest(const TRect& r) {
    // 765 is 3 x 255, pure white, which is also the result when the rectangle is empty; a pixel of
    // 0x808080 scores 128 + 128 + 128 = 384.
    int best = 765;
    const TSurface s = kit.Capture(edit);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const uint32_t p = s.Pixel(x, y);
        // Adds the red, green and blue bytes of a 0xRRGGBB pixel, ignoring anything above bit 23.
        best = std::min(best, int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF));
      }
    return best;
  }

  // Counts the pixels in r whose low 24 bits differ from background (white by default), so any
  // text, caret or highlight counts as ink; an empty rectangle gives 0.
  int InkPixels(const TRect& r, uint32_t background = 0xFFFFFF) {
    int n = 0;
    const TSurface s = kit.Capture(edit);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if ((s.Pixel(x, y) & 0xFFFFFF) != background) ++n;
    return n;
  }

  TUiTestKit kit;
  TForm* form = nullptr;
  TEdit* edit = nullptr;
  TEdit* elsewhere = nullptr;  // takes the focus away from the edit
  int changes = 0;

  // Focuses the second edit and pumps, so the edit loses its caret and paints as unfocused before
  // the next capture.
  void Unfocus() {
    elsewhere->SetFocus();
    kit.Pump();
  }
};

// [SECTION] Keys against text, caret and selection

struct TKeyCase {
  const char* Name;
  std::string Text;
  int Anchor, Caret;  // the selection before the keys
  std::vector<TStep> Steps;
  std::string Expected;
  // SelStart is always the lower end of the selection while CaretPos may sit at either end: "shift
  // right then back" from 0 moves the caret to 1, 2 and back to 1, giving start 0, length 1, caret
  // 1.
  int SelStart, SelLength, CaretPos;
};

TEST_F(EditTest, KeySequencesGiveTextCaretAndSelection) {
  // CS holds both modifiers, so a key step with it is Ctrl+Shift.
  const TShiftState S{ssShift}, C{ssCtrl}, CS{ssCtrl, ssShift};
  // Positions in these cases count characters, not bytes: in the multi-byte rows a caret of 5
  // stands at the end of a five-character string, and two Left presses bring it to 3.
  const std::vector<TKeyCase> cases = {
      {"left", "abc", 3, 3, {K(VK_LEFT)}, "abc", 2, 0, 2},
      {"right at end stays", "abc", 3, 3, {K(VK_RIGHT)}, "abc", 3, 0, 3},
      {"shift left twice", "abc", 3, 3, {K(VK_LEFT, S), K(VK_LEFT, S)}, "abc", 1, 2, 1},
      {"shift right then back", "abc", 0, 0, {K(VK_RIGHT, S), K(VK_RIGHT, S), K(VK_LEFT, S)}, "abc", 0, 1, 1},
      {"left collapses to start", "abcdef", 1, 4, {K(VK_LEFT)}, "abcdef", 1, 0, 1},
      {"right collapses to end", "abcdef", 4, 1, {K(VK_RIGHT)}, "abcdef", 4, 0, 4},
      {"home", "abc", 2, 2, {K(VK_HOME)}, "abc", 0, 0, 0},
      {"end", "abc", 0, 0, {K(VK_END)}, "abc", 3, 0, 3},
      {"shift home", "abcd", 2, 2, {K(VK_HOME, S)}, "abcd", 0, 2, 0},
      {"shift end", "abcd", 1, 1, {K(VK_END, S)}, "abcd", 1, 3, 4},
      {"ctrl left words", "hello world foo", 15, 15, {K(VK_LEFT, C)}, "hello world foo", 12, 0, 12},
      {"ctrl left twice", "hello world foo", 15, 15, {K(VK_LEFT, C), K(VK_LEFT, C)}, "hello world foo", 6, 0, 6},
      {"ctrl right", "hello world foo", 0, 0, {K(VK_RIGHT, C)}, "hello world foo", 6, 0, 6},
      {"ctrl right stops at punctuation", "abc,def", 0, 0, {K(VK_RIGHT, C)}, "abc,def", 3, 0, 3},
      {"ctrl shift right selects a word", "hello world", 0, 0, {K(VK_RIGHT, CS)}, "hello world", 0, 6, 6},
      {"ctrl shift left from the middle", "hello world", 8, 8, {K(VK_LEFT, CS)}, "hello world", 6, 2, 6},
      {"backspace", "abc", 3, 3, {K(VK_BACK)}, "ab", 2, 0, 2},
      {"backspace at start", "abc", 0, 0, {K(VK_BACK)}, "abc", 0, 0, 0},
      {"delete", "abc", 0, 0, {K(VK_DELETE)}, "bc", 0, 0, 0},
      {"delete at end", "abc", 3, 3, {K(VK_DELETE)}, "abc", 3, 0, 3},
      {"backspace removes the selection", "abcdef", 1, 4, {K(VK_BACK)}, "aef", 1, 0, 1},
      {"delete removes the selection", "abcdef", 4, 1, {K(VK_DELETE)}, "aef", 1, 0, 1},
      {"ctrl backspace removes a word", "hello world", 11, 11, {K(VK_BACK, C)}, "hello ", 6, 0, 6},
      {"ctrl delete removes to the next word", "hello world", 0, 0, {K(VK_DELETE, C)}, "world", 0, 0, 0},
      {"typing inserts", "ac", 1, 1, {T("b")}, "abc", 2, 0, 2},
      {"typing replaces the selection", "abcdef", 1, 5, {T("X")}, "aXf", 2, 0, 2},
      {"overwrite", "abc", 0, 0, {K(VK_INSERT), T("XY")}, "XYc", 2, 0, 2},
      {"overwrite past the end appends", "ab", 1, 1, {K(VK_INSERT), T("XYZ")}, "aXYZ", 4, 0, 4},
      {"insert again leaves overwrite", "abc", 0, 0, {K(VK_INSERT), K(VK_INSERT), T("X")}, "Xabc", 1, 0, 1},
      {"ctrl a selects all", "abc", 1, 1, {K('A', C)}, "abc", 0, 3, 3},
      {"multi-byte left moves by characters", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b", 5, 5,
       {K(VK_LEFT), K(VK_LEFT)}, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b", 3, 0, 3},
      {"multi-byte backspace removes one character", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b", 3, 3,
       {K(VK_BACK)}, "a\xC3\xA9\xF0\x9F\x98\x80" "b", 2, 0, 2},
      {"multi-byte delete removes the emoji", "a\xF0\x9F\x98\x80" "b", 1, 1, {K(VK_DELETE)}, "ab", 1, 0, 1},
      {"multi-byte shift selection", "\xC3\xA9\xC3\xA9\xC3\xA9", 0, 0, {K(VK_RIGHT, S), K(VK_RIGHT, S)},
       "\xC3\xA9\xC3\xA9\xC3\xA9", 0, 2, 2},
      {"typed multi-byte text", "", 0, 0, {T("\xE2\x82\xAC\xF0\x9F\x98\x80")}, "\xE2\x82\xAC\xF0\x9F\x98\x80", 2, 0, 2},
      {"up and down move like left and right", "abc", 1, 1, {K(VK_DOWN), K(VK_DOWN), K(VK_UP)}, "abc", 2, 0, 2},
  };
  // Every case resets the text and selection first, so only overwrite mode could carry over from
  // one case to the next.
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetText(c.Text);
    // Anchor then caret: {4, 1} leaves the caret at 1, which is why "right collapses to end" ends
    // at 4 and not 1.
    edit->SetSel(c.Anchor, c.Caret);
    Run(c.Steps);
    EXPECT_EQ(edit->Text(), c.Expected);
    EXPECT_EQ(edit->SelStart(), c.SelStart);
    EXPECT_EQ(edit->SelLength(), c.SelLength);
    EXPECT_EQ(edit->CaretPosition(), c.CaretPos);
    // Leave overwrite mode for the next case.
    edit->SetText("");
    // rfind with position 0 is a starts-with test; cases named "overwrite..." leave overwrite mode
    // on, so one more Insert turns it off, while "insert again leaves overwrite" already pressed
    // it twice.
    if (std::string(c.Name).rfind("overwrite", 0) == 0) kit.KeyPress(VK_INSERT);
  }
}

// The text has five characters, two of them multi-byte, so start 1 with length 3 selects the three
// middle characters whatever their byte lengths.
TEST_F(EditTest, SelectionPropertiesCountCharacters) {
  edit->SetText("x\xC3\xA9y\xE2\x82\xACz");
  edit->SetSelStart(1);
  edit->SetSelLength(3);
  EXPECT_EQ(edit->SelText(), "\xC3\xA9y\xE2\x82\xAC");
  // The two-character replacement leaves the caret just after it, at 1 + 2 = 3, and the text at
  // four characters.
  edit->SetSelText("--");
  EXPECT_EQ(edit->Text(), "x--z");
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->GetTextLen(), 4);
  edit->SelectAll();
  EXPECT_EQ(edit->SelLength(), 4);
  // After SelectAll, clearing the selection removes the whole text.
  edit->ClearSelection();
  EXPECT_EQ(edit->Text(), "");
}

// [SECTION] Mouse

TEST_F(EditTest, ClicksPlaceTheCaretAndDragsSelect) {
  edit->SetText("hello world");
  // PosFromChar gives the client point of a character's left edge; the clicks below add 1 and 3 to
  // land inside that character's cell.
  const TPoint p6 = edit->PosFromChar(6);
  const TPoint p8 = edit->PosFromChar(8);
  EXPECT_GT(p8.X, p6.X);
  kit.Click(edit, {p6.X + 1, p6.Y + 3});
  EXPECT_EQ(edit->SelStart(), 6);
  EXPECT_EQ(edit->SelLength(), 0);
  kit.Advance(1000, 100);  // not a double click
  kit.Drag(edit, {p6.X + 1, p6.Y + 3}, {p8.X + 1, p8.Y + 3});
  EXPECT_EQ(edit->SelStart(), 6);
  EXPECT_EQ(edit->SelLength(), 2);
  // Past the end of the text: the end.
  kit.Advance(1000, 100);
  // x = 190 lies past the last character in the 200-pixel-wide edit, so the caret goes to 11, the
  // length of "hello world".
  kit.Click(edit, {190, p6.Y + 3});
  EXPECT_EQ(edit->CaretPosition(), 11);
}

TEST_F(EditTest, DoubleClickSelectsAWordAndTripleClickEverything) {
  edit->SetText("one two three");
  const TPoint p = edit->PosFromChar(5);
  // Character 5 falls inside "two" (characters 4 to 6); a further click at the same spot soon
  // after the double click selects all 13 characters.
  kit.DoubleClick(edit, {p.X + 1, p.Y + 3});
  EXPECT_EQ(edit->SelText(), "two");
  kit.Click(edit, {p.X + 1, p.Y + 3});
  EXPECT_EQ(edit->SelText(), "one two three");
  // A later single click starts afresh.
  kit.Advance(1000, 100);
  kit.Click(edit, {p.X + 1, p.Y + 3});
  EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(EditTest, ShiftClickExtendsTheSelection) {
  edit->SetText("abcdefgh");
  edit->SetSel(2, 2);
  const TPoint p = edit->PosFromChar(6);
  // Shift held through the click keeps the anchor at 2 and moves the caret to 6, selecting four
  // characters.
  kit.KeyDown(VK_SHIFT);
  kit.Click(edit, {p.X + 1, p.Y + 3});
  kit.KeyUp(VK_SHIFT);
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 4);
}

TEST_F(EditTest, ClickFocusesTheEditWithoutSelectingAll) {
  // A third edit, not yet focused, so the click itself gives it the focus.
  auto* other = kit.Add<TEdit>(form, {10, 50, 210, 71});
  other->SetText("some text");
  kit.Pump();
  const TPoint p = other->PosFromChar(2);
  kit.Click(other, {p.X + 1, p.Y + 3});
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(other->SelLength(), 0);
  EXPECT_EQ(other->SelStart(), 2);
  // Tabbing in selects everything (AutoSelect).
  kit.KeyPress(VK_TAB);
  kit.KeyPress(VK_TAB, {ssShift});
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(other->SelLength(), 9);
}

// [SECTION] Clipboard and undo

TEST_F(EditTest, ClipboardRoundTrip) {
  edit->SetText("hello world");
  edit->SetSel(6, 11);
  kit.KeyPress('C', {ssCtrl});
  EXPECT_EQ(GetClipboardText(), "world");
  kit.KeyPress(VK_HOME);
  // The paste goes in at the caret (position 0) and leaves the caret after the five pasted
  // characters.
  kit.KeyPress('V', {ssCtrl});
  EXPECT_EQ(edit->Text(), "worldhello world");
  EXPECT_EQ(edit->CaretPosition(), 5);
  edit->SetSel(0, 5);
  kit.KeyPress('X', {ssCtrl});
  EXPECT_EQ(edit->Text(), "hello world");
  EXPECT_EQ(GetClipboardText(), "world");
  // The other keys and the messages.
  edit->SetSel(0, 5);
  // Ctrl+Insert copies, Shift+Insert pastes and Shift+Delete cuts, matching Ctrl+C, Ctrl+V and
  // Ctrl+X.
  kit.KeyPress(VK_INSERT, {ssCtrl});
  EXPECT_EQ(GetClipboardText(), "hello");
  kit.KeyPress(VK_END);
  kit.KeyPress(VK_INSERT, {ssShift});
  EXPECT_EQ(edit->Text(), "hello worldhello");
  edit->SetSel(0, 6);
  kit.KeyPress(VK_DELETE, {ssShift});
  EXPECT_EQ(edit->Text(), "worldhello");
  EXPECT_EQ(GetClipboardText(), "hello ");
  SetClipboardText("\xE2\x82\xAC!");
  edit->SetSel(0, 0);
  // The pasted text is two characters, so SetSel(0, 2) below selects exactly it even though it is
  // more than two bytes.
  SendMessage(edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(edit->Text(), "\xE2\x82\xAC!worldhello");
  edit->SetSel(0, 2);
  SendMessage(edit->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(edit->Text(), "worldhello");
  edit->SetSel(0, 5);
  // The cut leaves nothing selected, which is what the following WM_COPY relies on.
  SendMessage(edit->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "world");
  SendMessage(edit->Handle(), WM_COPY, 0, 0);  // nothing selected: the clipboard stays
  EXPECT_EQ(GetClipboardText(), "world");
}

TEST_F(EditTest, PastedLineBreaksEndASingleLine) {
  // Only the text before the first line break is inserted.
  SetClipboardText("first\r\nsecond");
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "first");
}

TEST_F(EditTest, UndoRevertsTheLastChangeAndRedoesOnTheSecondUndo) {
  edit->SetText("start");
  kit.KeyPress(VK_END);
  // Moving the caret after SetText records nothing to undo.
  EXPECT_FALSE(edit->CanUndo());
  kit.TypeText("abc");
  EXPECT_TRUE(edit->CanUndo());
  EXPECT_EQ(SendMessage(edit->Handle(), EM_CANUNDO, 0, 0), 1);
  kit.KeyPress('Z', {ssCtrl});
  EXPECT_EQ(edit->Text(), "start");  // typing in a row is one step
  // A second undo reverts the first one, so there is a single undo step that toggles.
  kit.KeyPress('Z', {ssCtrl});
  EXPECT_EQ(edit->Text(), "startabc");
  // Backspaces in a row are one step too; undo selects what comes back.
  EXPECT_EQ(edit->SelText(), "abc");  // what an undo puts back is selected
  kit.KeyPress(VK_END);
  kit.KeyPress(VK_BACK);
  kit.KeyPress(VK_BACK);
  EXPECT_EQ(edit->Text(), "starta");
  // The two backspaces removed "bc" as one step; undoing puts both back and selects them, start 6
  // and length 2.
  edit->Undo();
  EXPECT_EQ(edit->Text(), "startabc");
  EXPECT_EQ(edit->SelStart(), 6);
  EXPECT_EQ(edit->SelLength(), 2);
  // A paste is its own step.
  SetClipboardText("XY");
  edit->SetSel(0, 5);
  // The paste replaces "start" (0 to 5), giving "XYabc"; EM_UNDO takes back the whole paste.
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "XYabc");
  SendMessage(edit->Handle(), EM_UNDO, 0, 0);
  EXPECT_EQ(edit->Text(), "startabc");
  edit->ClearUndo();
  EXPECT_FALSE(edit->CanUndo());
  // Setting the text empties the undo step.
  kit.TypeText("q");
  // SetText after typing discards the typed step.
  edit->SetText("fresh");
  EXPECT_FALSE(edit->CanUndo());
}

// [SECTION] Refusals

TEST_F(EditTest, MaxLengthKeepsTheFirstCharactersOfAPasteAndRefusesTyping) {
  // Beeps are compared against this starting count, since the backend's counter may not be zero
  // when the test begins.
  const int beeps = Headless().BeepCount();
  edit->SetMaxLength(5);
  edit->SetText("abc");
  kit.KeyPress(VK_END);
  SetClipboardText("12345");
  // "abc" plus a limit of 5 leaves room for two characters, so "12" goes in and the rest is cut
  // without a beep; typing when full is refused with one beep.
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "abc12");
  EXPECT_EQ(Headless().BeepCount(), beeps);
  kit.TypeText("z");
  EXPECT_EQ(edit->Text(), "abc12");
  EXPECT_EQ(Headless().BeepCount(), beeps + 1);
  // Replacing a selection has the selected room.
  edit->SetSel(0, 2);
  // Replacing two selected characters frees two places, so two of the three typed characters fit;
  // the limit counts characters, since the result holds five characters but more than five bytes.
  kit.TypeText("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_EQ(edit->Text(), "\xE2\x82\xAC\xE2\x82\xAC" "c12");
  EXPECT_EQ(SendMessage(edit->Handle(), EM_GETLIMITTEXT, 0, 0), 5);
  // A limit of 0 from EM_LIMITTEXT sets MaxLength to 0, which removes the limit: the length grows
  // from 5 to 9.
  SendMessage(edit->Handle(), EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(edit->MaxLength(), 0);
  kit.TypeText("long");
  EXPECT_EQ(edit->GetTextLen(), 9);
}

TEST_F(EditTest, ReadOnlyRefusesTypingAndPastingWithABeep) {
  edit->SetText("fixed");
  edit->SetReadOnly(true);
  EXPECT_TRUE(GetWindowLong(edit->Handle(), GWL_STYLE) & ES_READONLY);
  // Reset so only changes made while read-only are counted.
  changes = 0;
  const int beeps = Headless().BeepCount();
  kit.KeyPress(VK_END);
  kit.TypeText("x");
  kit.KeyPress(VK_BACK);
  kit.KeyPress(VK_DELETE, {});
  SetClipboardText("paste");
  kit.KeyPress('V', {ssCtrl});
  edit->SetSel(0, 2);
  kit.KeyPress('X', {ssCtrl});
  EXPECT_EQ(edit->Text(), "fixed");
  EXPECT_EQ(changes, 0);
  // Typing, Backspace, Delete, paste and cut are each refused; the check asks for at least four
  // beeps rather than an exact count.
  EXPECT_GE(Headless().BeepCount(), beeps + 4);
  // Copying still works, and so does changing the text from the program.
  kit.KeyPress('C', {ssCtrl});
  EXPECT_EQ(GetClipboardText(), "fi");
  // Program-side replacement of the selection still works while read-only; the selection 0 to 2
  // holds "fi".
  edit->SetSelText("FI");
  EXPECT_EQ(edit->Text(), "FIxed");
  SendMessage(edit->Handle(), EM_SETREADONLY, 0, 0);
  EXPECT_FALSE(edit->ReadOnly());
  // The caret stands at 2, after the "FI" that SetSelText put in.
  kit.TypeText("!");
  EXPECT_EQ(edit->Text(), "FI!xed");
}

TEST_F(EditTest, NumbersOnlyAndCharCaseFilterTypedCharacters) {
  edit->SetNumbersOnly(true);
  // Non-digit characters are dropped as they are typed.
  kit.TypeText("1a2");
  EXPECT_EQ(edit->Text(), "12");
  edit->SetNumbersOnly(false);
  edit->SetText("MiXed");
  // Setting a case converts the text already there as well as characters typed later, multi-byte
  // letters included.
  edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(edit->Text(), "MIXED");
  kit.KeyPress(VK_END);
  kit.TypeText("ab\xC3\xA9");
  EXPECT_EQ(edit->Text(), "MIXEDAB\xC3\x89");
  edit->SetCharCase(ecLowerCase);
  EXPECT_EQ(edit->Text(), "mixedab\xC3\xA9");
}

// [SECTION] Notifications and properties

TEST_F(EditTest, ChangesNotifyThroughTheParentAndSetModified) {
  changes = 0;
  EXPECT_FALSE(edit->Modified());
  // Each typed character fires its own change, so two characters give two notifications.
  kit.TypeText("ab");
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(SendMessage(edit->Handle(), EM_GETMODIFY, 0, 0), 1);
  // SetText notifies once but clears Modified; a repeat of the same text does nothing.
  edit->SetText("new");
  EXPECT_EQ(changes, 3);
  EXPECT_FALSE(edit->Modified());  // setting the text is not an edit
  edit->SetText("new");            // the same text: nothing happens
  EXPECT_EQ(changes, 3);
  kit.KeyPress(VK_LEFT);  // moving the caret is no change
  EXPECT_EQ(changes, 3);
  // A wParam of 1 sets the modified flag.
  SendMessage(edit->Handle(), EM_SETMODIFY, 1, 0);
  EXPECT_TRUE(edit->Modified());
  // The notification goes to the parent as WM_COMMAND with EN_CHANGE.
  std::vector<UINT> codes;
  // Wraps the form's window procedure to record WM_COMMAND codes sent from the edit's handle (the
  // code is the high word of WParam), then always passes the message on; the old procedure is
  // restored right after typing.
  TWndMethod old = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_COMMAND && m.LParam == HwndToParam(edit->Handle())) codes.push_back(UINT(m.WParam >> 16));
    old(m);
  };
  kit.TypeText("x");
  form->WindowProc = old;
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), EN_CHANGE);
  EXPECT_EQ(changes, 4);
}

TEST_F(EditTest, AutoSizeHeightFollowsTheFont) {
  TCanvas c;
  c.Font().Assign(&edit->Font());
  // With AutoSize the height is the font's tmHeight plus 8, it follows font changes, and SetHeight
  // is ignored until AutoSize is turned off.
  const int tm = GetTextMetrics(c).tmHeight;
  EXPECT_EQ(edit->Height(), tm + 8);
  edit->Font().SetHeight(-20);
  c.Font().Assign(&edit->Font());
  EXPECT_EQ(edit->Height(), GetTextMetrics(c).tmHeight + 8);
  edit->SetHeight(60);
  EXPECT_EQ(edit->Height(), GetTextMetrics(c).tmHeight + 8);
  edit->SetAutoSize(false);
  edit->SetHeight(60);
  EXPECT_EQ(edit->Height(), 60);
}

TEST_F(EditTest, BorderStylesGiveTheClientEdgeOrAPlainBorder) {
  HWND h = edit->Handle();
  // The edit is 200 pixels wide: the client edge takes 2 per side (196), a plain border 1 per side
  // (198), no border none (200).
  EXPECT_TRUE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  kit.Pump();
  // The classic sunken edge: dark grey outside top-left, white outside bottom-right.
  TRect wr;
  GetWindowRect(h, wr);
  const TPoint origin = form->ClientToScreen({0, 0});
  // The pixel on the form in the edit's leftmost outer column, five rows down, is the shadow
  // colour of the sunken edge.
  EXPECT_EQ(kit.Pixel(form, wr.Left - origin.X, wr.Top - origin.Y + 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(edit->ClientWidth(), 196);
  edit->SetCtl3D(false);
  EXPECT_FALSE(GetWindowLong(edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLong(edit->Handle(), GWL_STYLE) & WS_BORDER);
  EXPECT_EQ(edit->ClientWidth(), 198);
  edit->SetBorderStyle(bsNone);
  EXPECT_FALSE(GetWindowLong(edit->Handle(), GWL_STYLE) & WS_BORDER);
  EXPECT_EQ(edit->ClientWidth(), 200);
}

TEST_F(EditTest, ThemedFrameIsTheTextEntryBorder) {
  // Themes are switched on for this test and off again at its end, so the classic drawing checked
  // elsewhere is restored.
  TThemeServices& t = ThemeServices();
  t.SetAvailable(true);
  t.SetEnabled(true);
  Unfocus();
  const TPoint origin = form->ClientToScreen({0, 0});
  TRect wr;
  GetWindowRect(edit->Handle(), wr);
  // The window's top-left corner in the form's client coordinates, so kit.Pixel(form, ...) can
  // read the frame.
  const int x = wr.Left - origin.X, y = wr.Top - origin.Y;
  const TColor normal = t.GetElementColor({"EDIT", ThemeParts::EP_EDITBORDER_NOSCROLL, ThemeParts::EPSN_NORMAL},
                                          TMT_BORDERCOLOR);
  // Row 0 of the window is the theme's border colour and row 1 the window colour; focusing swaps
  // in the focused border colour, which must differ.
  EXPECT_EQ(kit.Pixel(form, x + 20, y), ColorToRGB(normal));
  EXPECT_EQ(kit.Pixel(form, x + 20, y + 1), ColorToRGB(clWindow));  // the inner ring is the background
  edit->SetFocus();
  kit.Pump();
  const TColor focused = t.GetElementColor({"EDIT", ThemeParts::EP_EDITBORDER_NOSCROLL, ThemeParts::EPSN_FOCUSED},
                                           TMT_BORDERCOLOR);
  EXPECT_NE(focused, normal);
  EXPECT_EQ(kit.Pixel(form, x + 20, y), ColorToRGB(focused));
  t.SetEnabled(false);
  t.SetAvailable(false);
}

TEST_F(EditTest, AlignmentRecreatesTheWindowAndPlacesTheText) {
  edit->SetText("iii");
  edit->SetSel(1, 2);
  // Unfocused so no caret or selection highlight adds ink to the captures below.
  Unfocus();
  const HWND before = edit->Handle();
  EXPECT_EQ(GetWindowLong(before, GWL_STYLE) & (ES_RIGHT | ES_CENTER), 0);
  // Changing the alignment destroys the old window and makes a new one, which keeps the text and
  // the selection 1 to 2.
  edit->SetAlignment(taRightJustify);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_TRUE(GetWindowLong(edit->Handle(), GWL_STYLE) & ES_RIGHT);
  // The new window keeps the text and the selection.
  EXPECT_EQ(edit->Text(), "iii");
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 1);
  edit->SetSel(0, 0);
  kit.Pump();
  const int w = edit->ClientWidth();
  // Right-justified, no ink falls in the left half and the first character starts past the middle.
  EXPECT_EQ(InkPixels({0, 0, w / 2, edit->ClientHeight()}), 0);
  EXPECT_GT(InkPixels({w / 2, 0, w, edit->ClientHeight()}), 0);
  EXPECT_GT(edit->PosFromChar(0).X, w / 2);
  edit->SetAlignment(taCenter);
  EXPECT_TRUE(GetWindowLong(edit->Handle(), GWL_STYLE) & ES_CENTER);
  const int mid = edit->PosFromChar(0).X;
  // Centred, the first of the three narrow characters starts between 60 and the middle of the
  // client width.
  EXPECT_GT(mid, 60);
  EXPECT_LT(mid, w / 2);
}

// [SECTION] Painting

TEST_F(EditTest, PasswordCharactersArePaintedInsteadOfTheText) {
  // Underscores sit on the bottom of the cell, asterisks at the top.
  edit->SetText("____");
  Unfocus();
  const int h = edit->ClientHeight();
  // Two halves of the client height leaving out two rows around the middle; 60 pixels cover the
  // four characters.
  const TRect top{0, 0, 60, h / 2 - 1}, bottom{0, h / 2 + 1, 60, h};
  EXPECT_EQ(InkPixels(top), 0);
  EXPECT_GT(InkPixels(bottom), 0);
  // The password character is painted instead of the text while Text() stays unchanged.
  edit->SetPasswordChar('*');
  EXPECT_TRUE(GetWindowLong(edit->Handle(), GWL_STYLE) & ES_PASSWORD);
  kit.Pump();
  EXPECT_GT(InkPixels(top), 0);
  EXPECT_EQ(InkPixels(bottom), 0);
  EXPECT_EQ(edit->Text(), "____");
  // The hidden text cannot be copied out.
  SetClipboardText("before");
  edit->SelectAll();
  // Copying from a password edit leaves the clipboard as it was.
  edit->CopyToClipboard();
  EXPECT_EQ(GetClipboardText(), "before");
  EXPECT_EQ(SendMessage(edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(EditTest, CueBannerShowsGreyWhileEmpty) {
  edit->SetTextHint("Search");
  Unfocus();
  const TRect area{0, 0, 60, edit->ClientHeight()};
  const uint32_t grey = uint32_t(ColorToRGB(clGrayText));
  // The grey text colour's brightness on the same 0..765 scale that Darkest uses.
  const int greyBrightness = int((grey >> 16) & 0xFF) + int((grey >> 8) & 0xFF) + int(grey & 0xFF);
  // Grey ink, never darker than the grey text colour.
  EXPECT_LT(Darkest(area), 700);
  EXPECT_GE(Darkest(area), greyBrightness - 3);
  // Focused: gone, unless the show-when-focused flag is set.
  edit->SetFocus();
  kit.Pump();
  // The area starts at x = 2, leaving out the leftmost columns where the focused caret sits.
  EXPECT_EQ(InkPixels({2, 0, 60, edit->ClientHeight()}), 0);
  std::string hint = "Search";
  // wParam 1 asks for the banner to show while focused; lParam points at a std::string.
  SendMessage(edit->Handle(), EM_SETCUEBANNER, 1, reinterpret_cast<LPARAM>(&hint));
  kit.Pump();
  EXPECT_GT(InkPixels({2, 0, 60, edit->ClientHeight()}), 0);
  std::string got;
  // The banner is written into the std::string that wParam points at, and the call returns 1.
  EXPECT_EQ(SendMessage(edit->Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(&got), 0), 1);
  EXPECT_EQ(got, "Search");
  // With text the hint goes; the text is drawn in the text colour.
  kit.TypeText("x");
  kit.Pump();
  // Typed text is drawn more than 100 darker than the grey hint.
  EXPECT_LT(Darkest(area), greyBrightness - 100);
}

TEST_F(EditTest, ColorComesThroughTheReflectedColourMessage) {
  edit->SetColor(clYellow);
  kit.Pump();
  // (150, 5) lies past any text, so it shows the background colour.
  EXPECT_EQ(kit.Pixel(edit, 150, 5), clYellow);
  int asked = 0;
  TWndMethod old = edit->WindowProc;
  // Handles the reflected colour message itself: the DC comes in WParam, setting its brush and
  // Result 1 and returning without calling the old procedure makes the background aqua.
  edit->WindowProc = [&](TMessage& m) {
    if (m.Msg == CN_CTLCOLOREDIT) {
      ++asked;
      reinterpret_cast<HDC>(m.WParam)->Brush().SetColor(clAqua);
      m.Result = 1;
      return;
    }
    old(m);
  };
  edit->Invalidate();
  kit.Pump();
  edit->WindowProc = old;
  EXPECT_GT(asked, 0);
  EXPECT_EQ(kit.Pixel(edit, 150, 5), clAqua);
}

TEST_F(EditTest, SelectionIsHighlightedAndHiddenWithoutFocus) {
  edit->SetText("MMMMMMMM");
  edit->SetSel(0, 4);
  kit.Pump();
  const TPoint p = edit->PosFromChar(1);
  // Character 1 is inside the selection 0 to 4, so it shows the highlight colour while focused,
  // loses it when unfocused, and gets it back once HideSelection is false.
  EXPECT_EQ(kit.Pixel(edit, p.X, p.Y + 1), ColorToRGB(clHighlight));
  Unfocus();
  EXPECT_NE(kit.Pixel(edit, p.X, p.Y + 1), ColorToRGB(clHighlight));
  edit->SetHideSelection(false);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(edit, p.X, p.Y + 1), ColorToRGB(clHighlight));
}

TEST_F(EditTest, LongTextScrollsSoTheCaretStaysVisible) {
  // 80 wide characters overflow the client width, so End scrolls the text left: character 0 goes
  // to a negative x while the end stays visible.
  std::string text(80, 'W');
  edit->SetText(text);
  kit.KeyPress(VK_END);
  const TPoint end = edit->PosFromChar(80);
  EXPECT_GE(end.X, 0);
  EXPECT_LT(end.X, edit->ClientWidth());
  EXPECT_LT(edit->PosFromChar(0).X, 0);
  // For a single-line edit this returns the index of the first visible character, so it is above 0
  // while scrolled and 0 after Home.
  EXPECT_GT(SendMessage(edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  kit.KeyPress(VK_HOME);
  EXPECT_EQ(edit->PosFromChar(0).X, edit->EditRect().Left);
  EXPECT_EQ(SendMessage(edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// [SECTION] EM_* messages

TEST_F(EditTest, SelectionMessages) {
  edit->SetText("0123456789");
  HWND h = edit->Handle();
  SendMessage(h, EM_SETSEL, 2, 5);
  int a = -1, b = -1;
  // EM_GETSEL writes the start and end through the two pointers and also returns end << 16 |
  // start.
  const LRESULT r = SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(r, (5 << 16) | 2);
  // With start above end the caret goes to the lParam end, 3.
  SendMessage(h, EM_SETSEL, 7, 3);  // reversed: the caret at 3
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->CaretPosition(), 3);
  // 0 to -1 selects all ten characters; a start of -1 removes the selection.
  SendMessage(h, EM_SETSEL, 0, LPARAM(-1));
  EXPECT_EQ(edit->SelLength(), 10);
  SendMessage(h, EM_SETSEL, WPARAM(-1), 0);
  EXPECT_EQ(edit->SelLength(), 0);
  std::string rep = "ab";
  SendMessage(h, EM_SETSEL, 1, 9);
  // wParam 1 records the replacement for undo; replacing 1 to 9 leaves "0" + "ab" + "9".
  SendMessage(h, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(&rep));
  EXPECT_EQ(edit->Text(), "0ab9");
  EXPECT_TRUE(edit->CanUndo());
  SendMessage(h, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(edit->CanUndo());
  // A password character of 0 removes it.
  SendMessage(h, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(edit->PasswordChar(), U'#');
  SendMessage(h, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(edit->PasswordChar(), 0U);
}

TEST_F(EditTest, MarginsAndTheFormattingRectangle) {
  HWND h = edit->Handle();
  // The low word is the left margin and the high word the right; the EC flags choose which of the
  // two change, so setting only the left later keeps the right at 9.
  SendMessage(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, LPARAM(7 | (9 << 16)));
  EXPECT_EQ(SendMessage(h, EM_GETMARGINS, 0, 0), LRESULT(7 | (9 << 16)));
  TRect r;
  SendMessage(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Left, 7);
  EXPECT_EQ(r.Right, edit->ClientWidth() - 9);
  edit->SetText("abc");
  EXPECT_EQ(edit->PosFromChar(0).X, 7);
  SendMessage(h, EM_SETMARGINS, EC_LEFTMARGIN, LPARAM(3));
  EXPECT_EQ(SendMessage(h, EM_GETMARGINS, 0, 0), LRESULT(3 | (9 << 16)));
  TRect mine{20, 2, 100, 15};
  // A rectangle given with EM_SETRECT replaces the one made from the margins, and character 0 then
  // starts at its top-left corner.
  SendMessage(h, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&mine));
  SendMessage(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, mine);
  EXPECT_EQ(edit->PosFromChar(0), (TPoint{20, 2}));
  // Text is painted only inside the formatting rectangle.
  edit->SetText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  Unfocus();
  EXPECT_EQ(InkPixels({0, 0, 20, edit->ClientHeight()}), 0);
  EXPECT_EQ(InkPixels({100, 0, edit->ClientWidth(), edit->ClientHeight()}), 0);
  EXPECT_GT(InkPixels({20, 2, 100, 15}), 0);
}

TEST_F(EditTest, CharFromPosAndPosFromCharAgree) {
  edit->SetText("abcdefgh");
  HWND h = edit->Handle();
  for (int i = 0; i < 8; ++i) {
    const LRESULT p = SendMessage(h, EM_POSFROMCHAR, WPARAM(i), 0);
    // Both words are read through int16_t so negative coordinates keep their sign.
    const int x = int(int16_t(p & 0xFFFF)), y = int(int16_t((p >> 16) & 0xFFFF));
    const LRESULT c = SendMessage(h, EM_CHARFROMPOS, 0, LPARAM((x + 1) | ((y + 2) << 16)));
    EXPECT_EQ(int(c & 0xFFFF), i);
    EXPECT_EQ(int((c >> 16) & 0xFFFF), 0);
  }
  // Index 9 lies past the eight characters.
  EXPECT_EQ(SendMessage(h, EM_POSFROMCHAR, 9, 0), -1);
  EXPECT_EQ(SendMessage(h, EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(h, EM_LINEINDEX, 0, 0), 0);
}

// [SECTION] The caret

TEST_F(EditTest, CaretShowsWhileFocusedAndBlinks) {
  edit->SetText("ab");
  kit.KeyPress(VK_HOME);
  HWND h = edit->Handle();
  // Focusing the edit gives it the caret, placed at the position of the character before it.
  EXPECT_EQ(GetCaretWindow(), h);
  TPoint cp;
  ASSERT_TRUE(GetCaretPos(cp));
  EXPECT_EQ(cp, edit->PosFromChar(0));
  EXPECT_EQ(GetCaretBlinkTime(), 530U);
  // The caret inverts white to black; it blinks on the window manager's timer.
  const TPoint at{cp.X, cp.Y + 3};
  // Shown, the caret inverts the white background to black; each 530 step of the kit's clock flips
  // it.
  EXPECT_EQ(kit.Pixel(edit, at.X, at.Y), clBlack);
  kit.Advance(530, 10);
  EXPECT_EQ(kit.Pixel(edit, at.X, at.Y), clWhite);
  kit.Advance(530, 10);
  EXPECT_EQ(kit.Pixel(edit, at.X, at.Y), clBlack);
  // Leaving the edit destroys its caret; the next edit makes its own.
  Unfocus();
  // The caret moves to the newly focused edit, and the old spot goes back to white.
  EXPECT_EQ(GetCaretWindow(), elsewhere->Handle());
  EXPECT_EQ(kit.Pixel(edit, at.X, at.Y), clWhite);
}

// A window painted in one colour that can hold a caret.
class TPlainWindow : public TCustomControl {
public:
  // A control painted in one colour, Fill, that a test can change and repaint to see what the
  // caret does over it.
  explicit TPlainWindow(TComponent* owner) : TCustomControl(owner) { SetColor(clWhite); }
  TColor Fill = clWhite;

protected:
  // Fills the whole client area with Fill.
  void Paint() override {
    Canvas()->Brush().SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};

TEST_F(EditTest, CaretIsAnXorThatLeavesNoTraces) {
  auto* w = kit.Add<TPlainWindow>(form, {10, 60, 110, 110});
  kit.Pump();
  HWND h = w->Handle();
  // A caret with no bitmap, 2 wide and 10 high: at (10, 5) it covers x 10 to 11 and y 5 to 14, so
  // (12, 8) and (10, 15) stay white.
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 10));
  EXPECT_EQ(GetCaretWindow(), h);
  SetCaretPos(10, 5);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(w, 10, 8), clWhite);  // created hidden
  ShowCaret(h);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(w, 10, 8), clBlack);
  EXPECT_EQ(kit.Pixel(w, 11, 14), clBlack);
  EXPECT_EQ(kit.Pixel(w, 12, 8), clWhite);
  EXPECT_EQ(kit.Pixel(w, 10, 15), clWhite);
  // Moving it restores what it covered.
  SetCaretPos(40, 20);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(w, 10, 8), clWhite);
  EXPECT_EQ(kit.Pixel(w, 40, 22), clBlack);
  // Painting under it: the caret inverts the new pixels.
  w->Fill = clRed;
  w->Invalidate();
  kit.Pump();
  // Inverting red 0xFF0000 gives 0x00FFFF, aqua, inside the caret; outside it the new fill stays
  // red.
  EXPECT_EQ(kit.Pixel(w, 40, 22), clAqua);
  EXPECT_EQ(kit.Pixel(w, 60, 22), clRed);
  // Hiding is counted.
  HideCaret(h);
  // Two hides need two shows before the caret is drawn again.
  HideCaret(h);
  ShowCaret(h);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(w, 40, 22), clRed);
  ShowCaret(h);
  kit.Pump();
  EXPECT_EQ(kit.Pixel(w, 40, 22), clAqua);
  // ShowCaret fails for a window that does not own the caret.
  EXPECT_FALSE(ShowCaret(form->Handle()));  // not the owner
  // The caret goes with its window.
  delete w;
  kit.Pump();
  EXPECT_EQ(GetCaretWindow(), nullptr);
  EXPECT_FALSE(DestroyCaret());
}

TEST_F(EditTest, CaretFromABitmapXorsItsPixels) {
  auto* w = kit.Add<TPlainWindow>(form, {10, 60, 110, 110});
  kit.Pump();
  TBitmap bmp;
  bmp.SetSize(3, 4);
  bmp.Canvas().Brush().SetColor(RGB(0x80, 0x80, 0x80));
  bmp.Canvas().FillRect({0, 0, 3, 4});
  // With a bitmap the caret takes the bitmap's 3 x 4 size; at (5, 5) it covers x 5 to 7 and y 5 to
  // 8.
  ASSERT_TRUE(CreateCaret(w->Handle(), &bmp, 0, 0));
  SetCaretPos(5, 5);
  ShowCaret(w->Handle());
  kit.Pump();
  // Each 0x80 bitmap byte XORed with a white 0xFF byte gives 0x7F; (8, 8) is just outside the
  // caret.
  EXPECT_EQ(kit.Pixel(w, 7, 8), RGB(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(kit.Pixel(w, 8, 8), clWhite);
  DestroyCaret();
  kit.Pump();
  EXPECT_EQ(kit.Pixel(w, 7, 8), clWhite);
}

}  // namespace
