// The primary selection in the edit and the memo: what the user selects
// with the mouse or Shift+keys becomes it (not a selection the program makes,
// not a password edit's); a middle click moves the caret to the point and
// inserts it there as one undo step, within MaxLength, refused by a
// read-only edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/edits.h"
#include "host/wm/headless.h"
#include "host/ui/testkit.h"

namespace {

// The dynamic_cast on a reference throws std::bad_cast if the backend is not headless. The backend
// exposes its own copy of the primary selection and a beep counter.
THeadlessBackend& Headless() { return dynamic_cast<THeadlessBackend&>(Backend()); }

// Set before each test and case, so finding it afterwards means nothing was published.
constexpr const char* kBefore = "before";

class EditPrimaryTest : public ::testing::Test {
protected:
  // The edit's OnChange feeds changes; the memo has no handler. The primary selection is set last
  // so every test starts from kBefore whatever the setup did. The edit holds 11 characters and the
  // password edit 12.
  void SetUp() override {
    form = kit.CreateForm(400, 300);
    edit = kit.Add<TEdit>(form, {10, 10, 210, 31});
    edit->OnChange = [this](TObject*) { ++changes; };
    memo = kit.Add<TMemo>(form, {10, 50, 210, 150});
    password = kit.Add<TEdit>(form, {10, 170, 210, 191});
    password->SetPasswordChar(U'*');
    elsewhere = kit.Add<TEdit>(form, {10, 220, 100, 241});
    kit.Pump();
    edit->SetText("hello world");
    memo->SetText("first line\nsecond line");
    password->SetText("secret words");
    kit.Pump();
    SetPrimarySelectionText(kBefore);
  }

  // A point inside the character at Index (its left edge, a little inward).
  static TPoint At(TCustomEdit* e, int Index) {
    const TPoint p = e->PosFromChar(Index);
    return {p.X + 1, p.Y + 3};
  }

  // Clicks far enough apart in time never pair into double clicks.
  void Later() { kit.Advance(1000, 100); }

  // Pumping lets the focus change settle before keys or clicks arrive.
  void Focus(TCustomEdit* e) {
    e->SetFocus();
    kit.Pump();
  }

  TUiTestKit kit;
  TForm* form = nullptr;
  TEdit* edit = nullptr;
  TMemo* memo = nullptr;
  TEdit* password = nullptr;
  TEdit* elsewhere = nullptr;
  int changes = 0;
};

// [SECTION] Publishing the user's selection

TEST_F(EditPrimaryTest, DraggingSelectsAndPublishesOnRelease) {
  // Characters 6 to 11 of "hello world" are "world". The backend check shows the text reached the
  // backend and not only the application's own state.
  kit.Drag(edit, At(edit, 6), At(edit, 11));
  EXPECT_EQ(edit->SelText(), "world");
  EXPECT_EQ(GetPrimarySelectionText(), "world");
  EXPECT_EQ(Headless().PrimarySelectionText(), "world") << "goes through the backend";

  // Across a memo's line break, the break included.
  Later();
  // "first line" ends at 10, so 6..17 spans the break and gives "line\nsecond".
  kit.Drag(memo, At(memo, 6), At(memo, 17));
  EXPECT_EQ(memo->SelText(), "line\nsecond");
  EXPECT_EQ(GetPrimarySelectionText(), "line\nsecond");
}

// The press, the moves and the release are separate steps, so the selection can be checked
// mid-drag.
TEST_F(EditPrimaryTest, PublishedOnlyWhenTheButtonComesUp) {
  kit.Press(edit, At(edit, 0));
  kit.MoveTo(edit, At(edit, 3));
  kit.MoveTo(edit, At(edit, 5));
  EXPECT_EQ(edit->SelText(), "hello");
  EXPECT_EQ(GetPrimarySelectionText(), kBefore) << "not while the drag goes on";
  kit.Release();
  EXPECT_EQ(GetPrimarySelectionText(), "hello");
}

TEST_F(EditPrimaryTest, DoubleAndShiftClicksPublish) {
  kit.DoubleClick(edit, At(edit, 7));
  EXPECT_EQ(GetPrimarySelectionText(), "world");

  Later();
  // The caret lands at 2, which the Shift+click below extends from: 2..8 is "llo wo".
  kit.Click(edit, At(edit, 2));
  EXPECT_EQ(GetPrimarySelectionText(), "world") << "a plain click selects nothing and keeps it";
  Later();
  kit.KeyDown(VK_SHIFT);
  kit.Click(edit, At(edit, 8));
  kit.KeyUp(VK_SHIFT);
  EXPECT_EQ(GetPrimarySelectionText(), "llo wo");
}

struct TKeySelectCase {
  const char* Name;
  bool Memo;
  int Caret;  // where the caret starts (no selection)
  // Key codes, each with the shift state it is pressed with, in order.
  std::vector<std::pair<int, TShiftState>> Keys;
  std::string Expected;  // the primary selection afterwards
};

TEST_F(EditPrimaryTest, ShiftKeysPublishWhatTheySelect) {
  // Ctrl+A selects everything. From 2, Shift+Right selects "l" and Shift+Left empties the
  // selection again, yet "l" stays published. End then two Shift+Lefts leave "hello wor", the
  // latest selection.
  const TShiftState S{ssShift}, CS{ssCtrl, ssShift}, C{ssCtrl}, N{};
  const std::vector<TKeySelectCase> cases = {
      {"shift right twice", false, 0, {{VK_RIGHT, S}, {VK_RIGHT, S}}, "he"},
      {"shift left from the end", false, 11, {{VK_LEFT, S}, {VK_LEFT, S}, {VK_LEFT, S}}, "rld"},
      {"shift end", false, 6, {{VK_END, S}}, "world"},
      {"shift home", false, 5, {{VK_HOME, S}}, "hello"},
      {"ctrl shift right: a word", false, 0, {{VK_RIGHT, CS}}, "hello "},
      {"shrinking keeps the latest", false, 0, {{VK_END, S}, {VK_LEFT, S}, {VK_LEFT, S}}, "hello wor"},
      {"ctrl a", false, 3, {{'A', C}}, "hello world"},
      {"memo shift down", true, 0, {{VK_DOWN, S}}, "first line\n"},
      {"memo ctrl shift end", true, 6, {{VK_END, CS}}, "line\nsecond line"},
      {"plain moves publish nothing", false, 0, {{VK_RIGHT, N}, {VK_END, N}}, kBefore},
      {"back to no selection keeps the last", false, 2, {{VK_RIGHT, S}, {VK_LEFT, S}}, "l"},
  };
  for (const TKeySelectCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reset per case so the result reflects only this case's keys.
    SetPrimarySelectionText(kBefore);
    TCustomEdit* target = c.Memo ? static_cast<TCustomEdit*>(memo) : edit;
    Focus(target);
    // Placing the caret in code publishes nothing itself, as the test below requires.
    target->SetSel(c.Caret, c.Caret);
    for (const auto& [key, shift] : c.Keys) kit.KeyPress(key, shift);
    EXPECT_EQ(GetPrimarySelectionText(), c.Expected);
  }
}

// [SECTION] What is not published

TEST_F(EditPrimaryTest, TheProgramsSelectionIsNotPublished) {
  // Every way code can select is tried: SetSelStart with SetSelLength, SetSel including the -1
  // end, SelectAll on both controls, and an EM_SETSEL message.
  Focus(edit);
  edit->SetSelStart(2);
  edit->SetSelLength(5);
  EXPECT_EQ(edit->SelText(), "llo w");
  edit->SetSel(0, -1);
  edit->SelectAll();
  memo->SetSel(0, 8);
  memo->SelectAll();
  edit->Perform(EM_SETSEL, 1, 4);
  // Tabbing into an edit selects its text (AutoSelect): the control's doing.
  Focus(elsewhere);
  // Tab moves focus on and Shift+Tab back again; the selection AutoSelect makes on entry must not
  // be published.
  kit.KeyPress(VK_TAB);
  kit.KeyPress(VK_TAB, {ssShift});
  ASSERT_TRUE(elsewhere->Focused());
  kit.Pump();
  EXPECT_EQ(GetPrimarySelectionText(), kBefore);
}

TEST_F(EditPrimaryTest, APasswordEditPublishesNothing) {
  kit.Drag(password, At(password, 0), At(password, 6));
  EXPECT_EQ(password->SelText(), "secret");
  Later();
  kit.DoubleClick(password, At(password, 8));
  password->SetSel(0, 0);
  kit.KeyPress(VK_END, {ssShift});
  kit.KeyPress('A', {ssCtrl});
  // All 12 characters ("secret words") are selected by the keys, so nothing was published despite
  // a real selection.
  EXPECT_EQ(password->SelLength(), 12);
  EXPECT_EQ(GetPrimarySelectionText(), kBefore);
}

// [SECTION] Middle click

TEST_F(EditPrimaryTest, MiddleClickInsertsAtThePointAsOneUndoStep) {
  Focus(edit);
  // Characters 0..5 stay selected away from the click point. The insertion goes at 6, clears the
  // selection and leaves the caret at 6 + 4 = 10.
  edit->SetSel(0, 5);  // a selection elsewhere is not replaced
  changes = 0;
  SetPrimarySelectionText("big ");
  kit.Click(edit, At(edit, 6), TTestButton::Middle);
  EXPECT_EQ(edit->Text(), "hello big world");
  EXPECT_EQ(edit->SelLength(), 0);
  EXPECT_EQ(edit->CaretPosition(), 10) << "after the inserted text";
  // The whole insertion raises exactly one OnChange.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(GetPrimarySelectionText(), "big ") << "inserting leaves the primary selection alone";

  ASSERT_TRUE(edit->CanUndo());
  edit->Undo();
  EXPECT_EQ(edit->Text(), "hello world");
}

TEST_F(EditPrimaryTest, MiddleClickFocusesAndInsertsIntoAMemo) {
  Focus(elsewhere);
  SetPrimarySelectionText("one\ntwo ");
  // "first line\n" is 11 characters, so 18 is column 7 of the second line, just before "line".
  kit.Click(memo, At(memo, 18), TTestButton::Middle);
  EXPECT_TRUE(memo->Focused());
  EXPECT_EQ(memo->Text(), "first line\nsecond one\ntwo line");
  EXPECT_EQ(memo->CaretPos(), TPoint(4, 2));
  memo->Undo();
  EXPECT_EQ(memo->Text(), "first line\nsecond line");
}

TEST_F(EditPrimaryTest, SelectThenMiddleClickCopiesWithinTheEdit) {
  kit.DoubleClick(edit, At(edit, 1));
  ASSERT_EQ(GetPrimarySelectionText(), "hello");
  Later();
  // x 190 lies past the text, so "hello" is appended at the end.
  kit.Click(edit, {190, At(edit, 0).Y}, TTestButton::Middle);  // past the end of the text
  EXPECT_EQ(edit->Text(), "hello worldhello");
  // Two quick middle clicks insert twice.
  kit.DoubleClick(edit, {195, At(edit, 0).Y}, TTestButton::Middle);
  EXPECT_EQ(edit->Text(), "hello worldhellohellohello");
}

// Only the caret moves. Modified stays false and no OnChange fires.
TEST_F(EditPrimaryTest, MiddleClickWithNothingToInsertOnlyMovesTheCaret) {
  Focus(edit);
  SetPrimarySelectionText("");
  changes = 0;
  kit.Click(edit, At(edit, 4), TTestButton::Middle);
  EXPECT_EQ(edit->Text(), "hello world");
  EXPECT_EQ(edit->CaretPosition(), 4);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(edit->Modified());
}

TEST_F(EditPrimaryTest, ReadOnlyRefusesWithABeep) {
  for (TCustomEdit* target : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(memo)}) {
    SCOPED_TRACE(target->ClassName());
    target->SetReadOnly(true);
    const std::string text = target->Text();
    Focus(target);
    target->SetSel(1, 1);
    // Beeps are counted relative to the start, since earlier iterations also beep.
    const int beeps = Headless().BeepCount();
    changes = 0;
    kit.Click(target, At(target, 4), TTestButton::Middle);
    EXPECT_EQ(target->Text(), text);
    EXPECT_EQ(Headless().BeepCount(), beeps + 1);
    EXPECT_EQ(target->CaretPosition(), 1) << "the caret stays";
    EXPECT_EQ(changes, 0);
    // Keeps the next iteration's click from pairing with this one.
    Later();
  }
}

TEST_F(EditPrimaryTest, MaxLengthKeepsWhatFits) {
  struct TCase {
    const char* Name;
    std::string Text;
    int MaxLength;
    std::string Primary;
    std::string Expected;
    bool Beeps;
  };
  // MaxLength 8 with 6 characters leaves room for 2, so "12" of "12345" goes in at 3. Room is
  // counted in characters, so the first two multi-byte characters fit whole. At 6 of 6 nothing
  // fits, and only that case beeps.
  const std::vector<TCase> cases = {
      {"cut to the room left", "abcdef", 8, "12345", "abc12def", false},
      {"characters, not bytes", "abcdef", 8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "abc\xC3\xA9\xE2\x82\xAC" "def",
       false},
      {"full: nothing goes in", "abcdef", 6, "xyz", "abcdef", true},
      {"fits whole", "abcdef", 20, "xyz", "abcxyzdef", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetMaxLength(c.MaxLength);
    edit->SetText(c.Text);
    Focus(edit);
    SetPrimarySelectionText(c.Primary);
    const int beeps = Headless().BeepCount();
    kit.Click(edit, At(edit, 3), TTestButton::Middle);
    EXPECT_EQ(edit->Text(), c.Expected);
    // Only whether a beep happened matters, not how many.
    EXPECT_EQ(Headless().BeepCount() > beeps, c.Beeps);
    Later();
  }
}

}  // namespace
