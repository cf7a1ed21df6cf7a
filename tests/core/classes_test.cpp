// String lists, streams, text encodings and the string helpers they use.
#include "host/core/classes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/strutils.h"
#include "host/core/sysutils.h"

namespace {

// Copies a list into a vector so a whole list can be compared in one EXPECT_EQ and printed on
// failure.
std::vector<std::string> Items(const TStrings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

class TempDir : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's with a unique suffix and creates the folder, so separate runs never
    // share files.
    char tmpl[] = "/tmp/vx-classes-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
  }
  void TearDown() override {
    // The path is quoted for the shell; a failed removal fails the test.
    const std::string cmd = "rm -rf '" + FDir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return FDir + "/" + name; }
  std::string FDir;
};

// Counts its own destructions through a shared counter, so a test can tell which list freed which
// object.
class TTracked : public TObject {
public:
  explicit TTracked(int* deaths) : FDeaths(deaths) {}
  ~TTracked() override { ++*FDeaths; }

private:
  int* FDeaths;
};

}  // namespace

// ------------------------------------------------------------- string helpers

TEST(StrUtils, CaseMappingCoversNonAsciiLetters) {
  // ß has no single upper-case letter and stays as it is; accented and Cyrillic letters are
  // mapped.
  EXPECT_EQ(AnsiUpperCase("straße ÉCOLE élan жук"), "STRAßE ÉCOLE ÉLAN ЖУК");
  EXPECT_EQ(AnsiLowerCase("ÉCOLE Ωmega"), "école ωmega");
  // Mapping is one letter for one letter, so ß never matches the two letters SS.
  EXPECT_TRUE(AnsiSameText("Größe", "GRÖSSE") == false);  // one-to-one mapping only
  EXPECT_TRUE(AnsiSameText("Größe", "GRÖßE"));
  EXPECT_TRUE(AnsiSameText("Привет", "пРИВЕТ"));
  // Bytes that are not UTF-8 pass through and compare by value.
  EXPECT_EQ(AnsiUpperCase(std::string("a\xFFz")), std::string("A\xFFZ"));
}

TEST(StrUtils, CaseSensitiveOrderPutsLowerCaseFirst) {
  // Letters order first and case second, with lower case before upper: a < A < b.
  EXPECT_LT(AnsiCompareStr("a", "A"), 0);
  EXPECT_LT(AnsiCompareStr("A", "b"), 0);
  EXPECT_EQ(AnsiCompareStr("abc", "abc"), 0);
  EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
  EXPECT_EQ(AnsiCompareText("ÄPFEL", "äpfel"), 0);
}

TEST(StrUtils, IntegerParsingFollowsTheHost) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"42", true, 42},          {"  -17", true, -17},       {"+8", true, 8},
      {"$1F", true, 31},         {"0x1f", true, 31},         {"X10", true, 16},
      {"$FFFFFFFF", true, -1},   {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},  {"abc", false, 0},          {"12 ", false, 0},
      {"", false, 0},            {"$", false, 0},            {"1.5", false, 0},
      {"$100000000", false, 0},
  };
  // "$", "0x" and "X" all mark hexadecimal; $FFFFFFFF is read as 32 bits and gives -1, while
  // $100000000 and 2147483648 need more than 32 bits and fail; leading blanks are accepted,
  // trailing ones are not.
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    // StrToIntDef returns the default -99 exactly where TryStrToInt fails.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << c.text;
  }
  EXPECT_THROW(StrToInt("x"), EConvertError);
  try {
    StrToInt("abc");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
  EXPECT_EQ(IntToHex(0xAB, 4), "00AB");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
}

TEST(StrUtils, Utf16RoundTripIncludingSurrogates) {
  const std::string text = "A é € 𝄞";
  const std::u16string u = Utf8ToUtf16(text);
  // Worked count: A, é, € and the three spaces take one unit each and the clef takes two, giving
  // 8; the clef's high surrogate sits at index 6.
  ASSERT_EQ(u.size(), 8u);  // the clef needs a surrogate pair
  EXPECT_EQ(u[6], 0xD834);
  EXPECT_EQ(Utf16ToUtf8(u), text);
  // A lone low surrogate is written as the UTF-8 replacement character.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

// ----------------------------------------------------------------- encodings

TEST(TextEncoding, EncodeAndDetectEveryEncoding) {
  const std::string text = "[Sec]\nName=Zoë ✓\n";
  struct Case {
    TTextEncoding enc;
    std::string prefix;
  } cases[] = {
      {teDefault, ""},
      {teUTF8, "\xEF\xBB\xBF"},
      {teUnicode, "\xFF\xFE"},
      {teBigEndianUnicode, "\xFE\xFF"},
  };
  for (const Case& c : cases) {
    // teUTF8 writes the UTF-8 byte order mark, teUnicode and teBigEndianUnicode the UTF-16 little-
    // and big-endian marks, and teDefault none.
    const std::string bytes = EncodeText(text, c.enc);
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.enc;
    // Seeded with teUTF8, so a teDefault result shows that DecodeText wrote the out parameter.
    TTextEncoding detected = teUTF8;
    EXPECT_EQ(DecodeText(bytes, teDefault, &detected), text) << c.enc;
    EXPECT_EQ(detected, c.enc);
  }
  // UTF-16 little-endian puts the low byte first.
  EXPECT_EQ(EncodeText("A", teUnicode), std::string("\xFF\xFE" "A\0", 4));
  // Without a mark the bytes are UTF-8 unless UTF-16 is asked for.
  TTextEncoding detected;
  // Without a mark, the encoding passed in decides, here UTF-16 little-endian, and detected
  // reports the one used.
  EXPECT_EQ(DecodeText(std::string("A\0B\0", 4), teUnicode, &detected), "AB");
  EXPECT_EQ(detected, teUnicode);
  EXPECT_EQ(DecodeText("AB", teUTF8, &detected), "AB");
  // Unmarked UTF-8 reports teDefault, not teUTF8.
  EXPECT_EQ(detected, teDefault);
}

// -------------------------------------------------------------- string lists

TEST(StringList, SortedListsHonourDuplicatesAndCase) {
  struct Case {
    TDuplicates dup;
    bool caseSensitive;
    std::vector<std::string> expected;
    bool raises;
  } cases[] = {
      {dupIgnore, false, {"apple", "Banana", "cherry"}, false},
      // An accepted duplicate goes before the equal items already there.
      {dupAccept, false, {"apple", "banana", "Banana", "cherry"}, false},
      {dupError, false, {}, true},
      {dupIgnore, true, {"apple", "banana", "Banana", "cherry"}, false},
  };
  // Fill order is cherry, Banana, apple, banana: ignoring case, dupIgnore drops the second banana
  // and dupError raises on it; with case, both stay and the lower-case one sorts first.
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.dup);
    list.SetCaseSensitive(c.caseSensitive);
    auto fill = [&] {
      for (const char* s : {"cherry", "Banana", "apple", "banana"}) list.Add(s);
    };
    if (c.raises) {
      EXPECT_THROW(fill(), EStringListError);
      continue;
    }
    fill();
    EXPECT_EQ(Items(list), c.expected);
    int index = -1;
    // CHERRY is found only when case is ignored, while cherry is always the last item.
    EXPECT_EQ(list.Find("CHERRY", index), !c.caseSensitive);
    EXPECT_TRUE(list.Find("cherry", index));
    EXPECT_EQ(index, static_cast<int>(c.expected.size()) - 1);
  }
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Add("b");
  // A sorted list refuses both a positional insert and a positional replace.
  EXPECT_THROW(sorted.Insert(0, "a"), EStringListError);
  EXPECT_THROW(sorted.Put(0, "a"), EStringListError);
}

TEST(StringList, FindGivesTheInsertionPoint) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"d", "b", "f"}) list.Add(s);
  int index = -1;
  // The list holds b, d, f; a missing value reports where it would go: a at 0 and e at 2, between
  // d and f; F matches f because case is ignored by default.
  EXPECT_FALSE(list.Find("a", index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(list.Find("e", index));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(list.Find("F", index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.IndexOf("B"), 0);
  EXPECT_EQ(list.IndexOf("c"), -1);
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // Five lines: "plain line" has no '=', so its name and value are empty, and "=orphan" has an
  // empty name.
  list.SetText("Width=10\nColor=FF00FF\nplain line\n=orphan\nEmpty=\n");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Names(0), "Width");
  EXPECT_EQ(list.ValueFromIndex(1), "FF00FF");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.Values("color"), "FF00FF");  // names are found without regard to case
  EXPECT_EQ(list.IndexOfName("EMPTY"), 4);
  // The name is found regardless of case and the whole line is rewritten with the name as given.
  list.SetValue("width", "12");  // replaces the line
  EXPECT_EQ(list[0], "width=12");
  list.SetValue("Height", "7");  // adds one
  EXPECT_EQ(list[5], "Height=7");
  // Count stays 5: five lines, plus Height, minus Color.
  list.SetValue("Color", "");  // an empty value deletes the line
  EXPECT_EQ(list.IndexOfName("Color"), -1);
  EXPECT_EQ(list.Count(), 5);
}

TEST(StringList, TextSplitsEveryLineBreakAndJoinsWithLineBreak) {
  TStringList list;
  // \r\n, \r and \n each end a line and a blank line stays an empty item; Text joins with
  // LineBreak and by default ends with one.
  list.SetText("a\r\nb\rc\n\nd");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(list.Text(), "a\nb\nc\n\nd\n");
  list.SetLineBreak("\r\n");
  list.SetTrailingLineBreak(false);
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n\r\nd");
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
  // A final line break adds no empty item.
  list.SetText("x\n");
  EXPECT_EQ(list.Count(), 1);
}

TEST(StringList, CommaTextQuotesAndSplitsLikeTheHost) {
  struct Case {
    std::vector<std::string> items;
    std::string text;
  } cases[] = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"two words", "x"}, "\"two words\",x"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a,b"}, "\"a,b\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
  };
  // Items with blanks, commas, quotes or nothing are quoted, with inner quotes doubled;
  // SetCommaText restores each list exactly.
  for (const Case& c : cases) {
    TStringList list;
    for (const std::string& s : c.items) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(Items(back), c.items) << c.text;
  }
  // Unquoted blanks split items; a trailing delimiter adds an empty item.
  TStringList list;
  list.SetCommaText(" one two , three,");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "two", "three", ""}));
  // With StrictDelimiter, blanks stay inside items and only the delimiter splits.
  list.SetStrictDelimiter(true);
  list.SetDelimiter(';');
  list.SetDelimitedText("one two;three");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"one two", "three"}));
}

TEST(StringList, UpdateBracketsAnnounceOneChange) {
  TStringList list;
  int changing = 0, changed = 0;
  list.OnChanging = [&](TObject*) { ++changing; };
  list.OnChange = [&](TObject*) { ++changed; };
  list.Add("a");
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  // Nested brackets: OnChange fires only at the outermost EndUpdate, once for the whole bracket
  // however many edits it held.
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.BeginUpdate();
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
  list.SetText("x\ny\nz");  // one change for the whole text
  EXPECT_EQ(changed, 3);
}

TEST(StringList, OwnedObjectsAreFreedAndAssignCopies) {
  int deaths = 0;
  {
    // A list built with true frees its objects on Delete and on destruction: Delete frees "two"
    // and leaving the block frees the other two, 3 in all.
    TStringList owner(true);
    owner.AddObject("one", new TTracked(&deaths));
    owner.AddObject("two", new TTracked(&deaths));
    owner.AddObject("three", new TTracked(&deaths));
    owner.Delete(1);
    EXPECT_EQ(deaths, 1);
    TStringList copy;
    // Assign copies the object pointers; deaths ending at 3 shows the copy frees none of them.
    copy.Assign(&owner);
    EXPECT_EQ(Items(copy), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(copy.Objects(1), owner.Objects(1));
    // Move carries each object along with its string.
    copy.Move(1, 0);
    EXPECT_EQ(Items(copy), (std::vector<std::string>{"three", "one"}));
    EXPECT_EQ(copy.Objects(0), owner.Objects(1));
  }
  EXPECT_EQ(deaths, 3);
  TStringList list;
  // On an empty list every index is out of bounds.
  EXPECT_THROW(list.Get(0), EStringListError);
  try {
    list.Delete(3);
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  TPersistent notStrings;
  // Assign from a TPersistent that is not a string list raises EConvertError.
  EXPECT_THROW(list.Assign(&notStrings), EConvertError);
}

TEST_F(TempDir, StringListFilesKeepTheirEncoding) {
  const std::vector<std::string> lines = {"first", "Zoë", "日本"};
  // For each encoding: save in it, load and detect it, then save without naming one and find the
  // same encoding on disk.
  for (TTextEncoding enc : {teDefault, teUTF8, teUnicode, teBigEndianUnicode}) {
    TStringList out;
    for (const std::string& l : lines) out.Add(l);
    out.SaveToFile(Path("list.txt"), enc);
    TStringList in;
    in.LoadFromFile(Path("list.txt"));
    EXPECT_EQ(Items(in), lines) << enc;
    EXPECT_EQ(in.Encoding(), enc);
    in.Add("more");
    in.SaveToFile(Path("list.txt"));  // in the encoding it was read in
    TTextEncoding detected;
    DecodeText(ReadFileBytes(Path("list.txt")), teDefault, &detected);
    EXPECT_EQ(detected, enc);
  }
  TStringList missing;
  // Loading a file that does not exist raises EFOpenError.
  EXPECT_THROW(missing.LoadFromFile(Path("nope.txt")), EFOpenError);
}

// ------------------------------------------------------------------- streams

TEST(MemoryStream, ReadWriteSeekAndSize) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.Size(), 5);
  EXPECT_EQ(m.Position(), 5);
  // Size is 5, so Seek(-3, soEnd) puts the position at 2 and a read of 8 returns the 3 bytes left.
  m.Seek(-3, soEnd);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 3);
  EXPECT_EQ(std::string(buf, 3), "llo");
  // With size 5, writing at 7 makes the size 8 and leaves zeros at bytes 5 and 6.
  m.SetPosition(7);  // past the end: writing fills the gap with zeros
  m.WriteBuffer("!", 1);
  EXPECT_EQ(m.Size(), 8);
  EXPECT_EQ(m.Memory()[5], 0);
  // Shrinking below the position moves the position to the new end, so Read returns 0.
  m.SetSize(2);
  EXPECT_EQ(m.Position(), 2);
  EXPECT_EQ(m.Read(buf, 1), 0);
  m.SetPosition(0);
  // ReadBuffer needs all 3 bytes of a 2-byte stream and raises EReadError, where Read would return
  // 2; a seek before the start raises EStreamError.
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
  EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
}

TEST_F(TempDir, FileStreamAndCopyFrom) {
  {
    TFileStream f(Path("data.bin"), fmCreate);
    TMemoryStream m;
    m.WriteBuffer("0123456789", 10);
    EXPECT_EQ(f.CopyFrom(&m, 0), 10);  // 0 copies the whole source from its start
    m.SetPosition(2);
    // A nonzero count copies from the source's current position: 3 bytes from position 2 are
    // "234", making 13 in all.
    EXPECT_EQ(f.CopyFrom(&m, 3), 3);
    EXPECT_EQ(f.Size(), 13);
  }
  TMemoryStream back;
  back.LoadFromFile(Path("data.bin"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Memory()), 13), "0123456789234");
  {
    TFileStream f(Path("data.bin"), fmOpenReadWrite);
    // SetSize(4) truncates the file to "0123", and the X goes after it.
    f.SetSize(4);
    f.Seek(0, soEnd);
    f.WriteBuffer("X", 1);
  }
  EXPECT_EQ(ReadFileBytes(Path("data.bin")), "0123X");
  try {
    // fmCreate in a folder that does not exist raises EFCreateError, whose message holds the path
    // and the system's reason.
    TFileStream f(Path("missing/x.bin"), fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find("missing/x.bin"), std::string::npos);
    EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos);
  }
  EXPECT_THROW(TFileStream(FDir, fmOpenRead), EFOpenError);  // a folder is not a file
}
