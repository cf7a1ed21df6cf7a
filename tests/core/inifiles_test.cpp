// INI files: round trips that keep every line, typed values, encodings and
// writes that never leave a half-written file.
#include "host/core/inifiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/sysutils.h"

namespace {

std::vector<std::string> Items(const TStrings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

void WriteRaw(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
}

class IniTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vx-ini-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
  }
  void TearDown() override {
    SetAtomicWriteHook(nullptr);
    const std::string cmd = "rm -rf '" + FDir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return FDir + "/" + name; }
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    DIR* d = opendir(FDir.c_str());
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }
  std::string FDir;
};

// Both file classes behind one factory, so each behaviour is checked on both.
using TIniFactory = std::function<std::unique_ptr<TCustomIniFile>(const std::string&)>;

struct IniKind {
  const char* name;
  TIniFactory make;
  bool writeThrough;
};

const IniKind kKinds[] = {
    {"TMemIniFile", [](const std::string& p) { return std::make_unique<TMemIniFile>(p); }, false},
    {"TIniFile", [](const std::string& p) { return std::make_unique<TIniFile>(p); }, true},
};

const char* const kOriginal =
    "; leading comment\n"
    "orphan=before any section\n"
    "\n"
    "[General]\n"
    "Width = 10\n"
    "; a comment inside\n"
    "not a value line\n"
    "Name=Old\n"
    "\n"
    "[Other]\n"
    "k=v\n";

const char* const kEdited =
    "; leading comment\n"
    "orphan=before any section\n"
    "\n"
    "[General]\n"
    "Width = 20\n"
    "; a comment inside\n"
    "not a value line\n"
    "Name=Old\n"
    "NewKey=x\n"
    "\n"
    "[Other]\n"
    "\n"
    "[Third]\n"
    "a=b\n"
    "\n";

std::string WithBreaks(std::string text, const std::string& lineBreak) {
  if (lineBreak == "\n") return text;
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += lineBreak;
    else
      out += c;
  }
  return out;
}

}  // namespace

TEST_F(IniTest, RoundTripKeepsEveryLineInEveryEncoding) {
  for (const IniKind& kind : kKinds) {
    for (TTextEncoding enc : {teDefault, teUTF8, teUnicode}) {
      for (const std::string lb : {"\n", "\r\n"}) {
        SCOPED_TRACE(std::string(kind.name) + " encoding " + std::to_string(enc) +
                     (lb == "\n" ? " LF" : " CRLF"));
        const std::string path = Path("round.ini");
        WriteRaw(path, EncodeText(WithBreaks(kOriginal, lb), enc));
        {
          auto ini = kind.make(path);
          EXPECT_EQ(ini->ReadString("general", "WIDTH", "?"), "10");
          EXPECT_EQ(ini->ReadString("General", "not a value line", "?"), "?");
          EXPECT_EQ(ini->ReadString("", "orphan", "?"), "?");  // before any section
          ini->WriteString("general", "width", "20");
          ini->WriteString("GENERAL", "NewKey", "x");
          ini->WriteString("Third", "a", "b");
          ini->DeleteKey("other", "K");
          ini->UpdateFile();
        }
        const std::string bytes = ReadFileBytes(path);
        TTextEncoding detected;
        EXPECT_EQ(DecodeText(bytes, teDefault, &detected), WithBreaks(kEdited, lb));
        EXPECT_EQ(detected, enc);  // the file keeps its encoding
      }
    }
  }
}

TEST_F(IniTest, ReadingSectionsAndValues) {
  for (const IniKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    WriteRaw(Path("read.ini"),
             "[A]\nx=1\n  spaced key  =  spaced value  \n[Empty]\n; only a comment\n"
             "[B]\ny=2\n[a]\nz=3\nx=9\n");
    auto ini = kind.make(Path("read.ini"));
    TStringList list;
    ini->ReadSections(&list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"A", "Empty", "B"}));
    ini->ReadSection("a", &list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"x", "spaced key", "z"}));
    ini->ReadSectionValues("A", &list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"x=1", "spaced key=spaced value", "z=3"}));
    EXPECT_EQ(ini->ReadString("A", "x", ""), "1");  // the first occurrence wins
    EXPECT_EQ(ini->ReadString("A", "z", ""), "3");  // later blocks of a section are read too
    EXPECT_TRUE(ini->SectionExists("b"));
    EXPECT_FALSE(ini->SectionExists("Empty"));  // a section exists when it holds a value
    EXPECT_FALSE(ini->SectionExists("Nowhere"));
    EXPECT_TRUE(ini->ValueExists("A", "SPACED KEY"));
    EXPECT_FALSE(ini->ValueExists("A", "y"));
    ini->ReadSection("Nowhere", &list);
    EXPECT_EQ(list.Count(), 0);
    ini->EraseSection("A");
    ini->ReadSections(&list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Empty", "B"}));
    EXPECT_EQ(ini->ReadString("A", "z", "gone"), "gone");
  }
}

TEST_F(IniTest, NamesAreFoundWithoutRegardToCaseAndKeepTheirCase) {
  for (const IniKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = Path("case.ini");
    DeleteFile(path);
    {
      auto ini = kind.make(path);
      ini->WriteString("Größe", "Schlüssel", "1");
      ini->WriteString("GRÖßE", "SCHLÜSSEL", "2");
      ini->WriteString("größe", "Ärger", "3");
      EXPECT_EQ(ini->ReadString("gRÖßE", "schlüssel", ""), "2");
      ini->UpdateFile();
    }
    EXPECT_EQ(ReadFileBytes(path), "[Größe]\nSchlüssel=2\nÄrger=3\n\n");
  }
}

TEST_F(IniTest, TypedReadsGiveTheDefaultForMalformedText) {
  WriteRaw(Path("typed.ini"),
           "[T]\n"
           "i1=42\ni2= -7 \ni3=0x1F\ni4=$10\ni5=abc\ni6=12abc\ni7=\ni8=3000000000\n"
           "b1=1\nb2=0\nb3=2\nb4=-1\nb5=true\nb6=yes\n"
           "f1=2.5\nf2=1E-5\nf3=1,5\nf4=abc\nf5=-0.125\n"
           "d1=3/14/2024\nd2=14/3/2024\nd3=2024-03-14\n"
           "dt1=3/14/2024 1:05:09 PM\ndt2=3/14/2024\ndt3=1:05 PM\ndt4=garbage\n"
           "t1=1:05:09 PM\nt2=25:00\nt3=13:05\n");
  for (const IniKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto ini = kind.make(Path("typed.ini"));
    struct IntCase {
      const char* name;
      int32_t expected;
    } ints[] = {{"i1", 42}, {"i2", -7}, {"i3", 31}, {"i4", 16}, {"i5", -1},
                {"i6", -1}, {"i7", -1}, {"i8", -1}, {"missing", -1}};
    for (const IntCase& c : ints) EXPECT_EQ(ini->ReadInteger("T", c.name, -1), c.expected) << c.name;
    struct BoolCase {
      const char* name;
      bool withFalse, withTrue;  // the result with each default
    } bools[] = {{"b1", true, true},   {"b2", false, false}, {"b3", true, true},
                 {"b4", true, true},   {"b5", false, true},  {"b6", false, true},
                 {"missing", false, true}};
    for (const BoolCase& c : bools) {
      EXPECT_EQ(ini->ReadBool("T", c.name, false), c.withFalse) << c.name;
      EXPECT_EQ(ini->ReadBool("T", c.name, true), c.withTrue) << c.name;
    }
    struct FloatCase {
      const char* name;
      double expected;
    } floats[] = {{"f1", 2.5}, {"f2", 1e-5}, {"f3", 9}, {"f4", 9}, {"f5", -0.125}, {"i1", 42}};
    for (const FloatCase& c : floats) EXPECT_DOUBLE_EQ(ini->ReadFloat("T", c.name, 9), c.expected) << c.name;
    const TDateTime day = EncodeDate(2024, 3, 14);
    const TDateTime time = EncodeTime(13, 5, 9, 0);
    struct DateCase {
      const char* name;
      double date, dateTime, time;  // -1: the default
    } dates[] = {
        {"d1", day, day, -1},
        {"d2", -1, -1, -1},
        {"d3", -1, -1, -1},
        {"dt1", -1, day + time, -1},
        {"dt3", -1, EncodeTime(13, 5, 0, 0), EncodeTime(13, 5, 0, 0)},
        {"dt4", -1, -1, -1},
        {"t1", -1, time, time},
        {"t2", -1, -1, -1},
        {"t3", -1, EncodeTime(13, 5, 0, 0), EncodeTime(13, 5, 0, 0)},
    };
    for (const DateCase& c : dates) {
      EXPECT_DOUBLE_EQ(ini->ReadDate("T", c.name, -1), c.date) << c.name;
      EXPECT_DOUBLE_EQ(ini->ReadDateTime("T", c.name, -1), c.dateTime) << c.name;
      EXPECT_DOUBLE_EQ(ini->ReadTime("T", c.name, -1), c.time) << c.name;
    }
  }
}

TEST_F(IniTest, TypedWritesUseTheHostsTextForms) {
  const std::string path = Path("written.ini");
  {
    TMemIniFile ini(path);
    ini.WriteInteger("W", "Int", -123);
    ini.WriteBool("W", "Yes", true);
    ini.WriteBool("W", "No", false);
    ini.WriteFloat("W", "Float", 0.1);
    ini.WriteFloat("W", "Big", 1e20);
    const TDateTime d = EncodeDate(2024, 3, 14) + EncodeTime(13, 5, 9, 0);
    ini.WriteDate("W", "Date", d);
    ini.WriteDateTime("W", "DateTime", d);
    ini.WriteTime("W", "Time", d);
    ini.WriteDateTime("W", "Midnight", EncodeDate(2024, 1, 2));
    ini.WriteString("W", "Padded", "  inner  ");
    EXPECT_EQ(ini.ReadString("W", "Padded", ""), "inner");  // what a reload would give
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadFileBytes(path),
            "[W]\nInt=-123\nYes=1\nNo=0\nFloat=0.1\nBig=1E20\nDate=3/14/2024\n"
            "DateTime=3/14/2024 1:05:09 PM\nTime=1:05:09 PM\nMidnight=1/2/2024\n"
            "Padded=inner\n\n");
  TMemIniFile back(path);
  EXPECT_DOUBLE_EQ(back.ReadFloat("W", "Float", 0), 0.1);
  EXPECT_DOUBLE_EQ(back.ReadDateTime("W", "DateTime", 0),
                   EncodeDate(2024, 3, 14) + EncodeTime(13, 5, 9, 0));
}

TEST_F(IniTest, BinaryStreamsAsHexadecimal) {
  for (const IniKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = Path("bin.ini");
    WriteRaw(path, "[B]\nlower=0a0b\nbad=0G12\nhalf=01G2\nodd=ABC\n");
    auto ini = kind.make(path);
    TMemoryStream out;
    const unsigned char bytes[] = {0x00, 0x01, 0xAB, 0xFF};
    out.WriteBuffer("skip", 4);
    out.WriteBuffer(bytes, 4);
    out.SetPosition(4);  // only what follows the position is written
    ini->WriteBinaryStream("B", "Data", &out);
    EXPECT_EQ(out.Position(), 8);
    EXPECT_EQ(ini->ReadString("B", "Data", ""), "0001ABFF");

    TMemoryStream in;
    in.WriteBuffer("xy", 2);
    EXPECT_EQ(ini->ReadBinaryStream("B", "Data", &in), 4);
    EXPECT_EQ(in.Position(), 2);  // back where the bytes start
    EXPECT_EQ(in.Size(), 6);
    unsigned char got[4] = {};
    in.ReadBuffer(got, 4);
    EXPECT_EQ(std::vector<unsigned char>(got, got + 4), std::vector<unsigned char>(bytes, bytes + 4));

    struct Case {
      const char* name;
      int count;
    } cases[] = {{"lower", 2}, {"bad", 0}, {"half", 1}, {"odd", 1}, {"missing", 0}};
    for (const Case& c : cases) {
      TMemoryStream m;
      EXPECT_EQ(ini->ReadBinaryStream("B", c.name, &m), c.count) << c.name;
      EXPECT_EQ(m.Size(), c.count);
    }
    TMemoryStream empty;
    ini->WriteBinaryStream("B", "Empty", &empty);
    EXPECT_TRUE(ini->ValueExists("B", "Empty"));
    EXPECT_EQ(ini->ReadBinaryStream("B", "Empty", &empty), 0);
  }
}

TEST_F(IniTest, EncodingCanChangeBeforeAWrite) {
  const std::string path = Path("enc.ini");
  WriteRaw(path, "[S]\nName=Zoë\n");
  {
    TMemIniFile ini(path);
    EXPECT_EQ(ini.Encoding(), teDefault);
    ini.SetEncoding(teUnicode);
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadFileBytes(path).substr(0, 4), std::string("\xFF\xFE[\0", 4));
  {
    TMemIniFile ini(path);  // the mark decides
    EXPECT_EQ(ini.ReadString("S", "Name", ""), "Zoë");
    ini.WriteString("S", "More", "1");
    ini.UpdateFile();  // default keeps the file's own encoding
  }
  TTextEncoding detected;
  EXPECT_EQ(DecodeText(ReadFileBytes(path), teDefault, &detected), "[S]\nName=Zoë\nMore=1\n");
  EXPECT_EQ(detected, teUnicode);
  {
    TIniFile ini(path, teUTF8);
    ini.UpdateFile();  // a write-through file is re-encoded on request
  }
  EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF[S]\nName=Zoë\nMore=1\n");
}

TEST_F(IniTest, AFailedWriteLeavesTheOldFileIntact) {
  const std::string path = Path("safe.ini");
  WriteRaw(path, kOriginal);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  // A crash after the temporary file is complete but before it replaces
  // the old one.
  std::string seenTemp;
  SetAtomicWriteHook([&](const std::string& temp) {
    seenTemp = temp;
    EXPECT_EQ(ExtractFilePath(temp), ExtractFilePath(path));
    throw std::runtime_error("simulated crash");
  });
  {
    TMemIniFile ini(path);
    ini.WriteString("General", "Width", "99");
    EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
    TIniFile direct(path);
    EXPECT_THROW(direct.WriteString("General", "Width", "98"), std::runtime_error);
  }
  SetAtomicWriteHook(nullptr);
  EXPECT_FALSE(seenTemp.empty());
  EXPECT_EQ(ReadFileBytes(path), kOriginal);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"safe.ini"});  // no temporary left behind

  // A full disk: the file-size limit makes the write itself fail midway.
  {
    TMemIniFile ini(path);
    ini.WriteString("General", "Long", std::string(4000, 'x'));
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
      ini.UpdateFile();
    } catch (const EIniFileException& e) {
      message = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
  }
  EXPECT_EQ(ReadFileBytes(path), kOriginal);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"safe.ini"});

  // A successful write keeps the permissions.
  {
    TMemIniFile ini(path);
    ini.WriteString("General", "Width", "11");
    ini.UpdateFile();
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(ReadFileBytes(path).find("Width = 11"), std::string::npos);
}

TEST_F(IniTest, UnreadableAndUnwritableFilesNameThePathAndReason) {
  const std::string missingDir = Path("no/such/dir/x.ini");
  TMemIniFile ini(missingDir);  // a missing file reads as empty
  EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
  ini.WriteString("S", "K", "v");
  try {
    ini.UpdateFile();
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message().find(missingDir), std::string::npos);
    EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos);
  }
  TIniFile direct(missingDir);
  EXPECT_THROW(direct.WriteString("S", "K", "v"), EIniFileException);
  try {
    TMemIniFile folder(FDir);
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message().find(FDir), std::string::npos);
    EXPECT_NE(e.Message().find("Is a directory"), std::string::npos);
  }
  // A path through a plain file cannot even be read.
  WriteRaw(Path("plain.txt"), "x");
  TIniFile through(Path("plain.txt/x.ini"));
  try {
    through.ReadString("S", "K", "");
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message().find("plain.txt/x.ini"), std::string::npos);
    EXPECT_NE(e.Message().find("Not a directory"), std::string::npos);
  }
}

TEST_F(IniTest, TextALineCannotHoldIsRefused) {
  TMemIniFile ini(Path("refuse.ini"));
  EXPECT_THROW(ini.WriteString("S", "K", "two\nlines"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S\rX", "K", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", ";K", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "[K", "v]"), EIniFileException);
  ini.WriteString("S", "K", "a=b;c [d]");  // fine inside a value
  EXPECT_EQ(ini.ReadString("S", "K", ""), "a=b;c [d]");
  TStringList lines;
  ini.GetStrings(&lines);
  EXPECT_EQ(Items(lines), (std::vector<std::string>{"[S]", "K=a=b;c [d]", ""}));
}

TEST_F(IniTest, WriteThroughFilesShareTheDisk) {
  const std::string path = Path("shared.ini");
  TIniFile a(path);
  TIniFile b(path);
  a.WriteString("S", "K", "1");
  EXPECT_EQ(ReadFileBytes(path), "[S]\nK=1\n\n");  // on disk at once
  EXPECT_EQ(b.ReadString("S", "K", ""), "1");
  b.WriteInteger("S", "N", 2);
  EXPECT_EQ(a.ReadInteger("S", "N", 0), 2);  // a sees b's change
  WriteRaw(path, "[S]\nK=outside\n");       // and someone else's
  EXPECT_EQ(a.ReadString("S", "K", ""), "outside");
  EXPECT_FALSE(a.ValueExists("S", "N"));
  a.DeleteKey("S", "K");
  EXPECT_EQ(ReadFileBytes(path), "[S]\n");
  // An unchanged value does not rewrite the file.
  a.WriteString("S", "Same", "v");
  struct stat before, after;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  a.WriteString("S", "same", "v");
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(IniTest, StringsAndRename) {
  TMemIniFile ini(Path("one.ini"));
  TStringList lines;
  lines.SetText("[X]\n; note\nA=1\n");
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadInteger("x", "a", 0), 1);
  ini.Rename(Path("two.ini"), false);
  EXPECT_EQ(ini.FileName(), Path("two.ini"));
  ini.UpdateFile();
  EXPECT_EQ(ReadFileBytes(Path("two.ini")), "[X]\n; note\nA=1\n");
  EXPECT_FALSE(FileExists(Path("one.ini")));
  ini.Clear();
  EXPECT_FALSE(ini.SectionExists("X"));
  ini.Rename(Path("two.ini"), true);
  EXPECT_TRUE(ini.SectionExists("X"));
}

TEST_F(IniTest, ASymbolicLinkIsFollowed) {
  const std::string real = Path("real.ini");
  const std::string link = Path("link.ini");
  WriteRaw(real, "[S]\nK=1\n");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  TMemIniFile ini(link);
  ini.WriteString("S", "K", "2");
  ini.UpdateFile();
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(real), "[S]\nK=2\n");
}

// [SECTION] Several writers on one file

namespace {

// Every value a store reads, as "Section/Name=Value" lines, in file order;
// with Headers, each section's name ("[Section]") before its values.
std::vector<std::string> Listing(TCustomIniFile& ini, bool Headers = false) {
  TStringList sections, values;
  ini.ReadSections(&sections);
  std::vector<std::string> out;
  for (int i = 0; i < sections.Count(); ++i) {
    if (Headers) out.push_back("[" + sections[i] + "]");
    ini.ReadSectionValues(sections[i], &values);
    for (int j = 0; j < values.Count(); ++j) out.push_back(sections[i] + "/" + values[j]);
  }
  return out;
}

std::vector<std::string> AllValues(const std::string& path) {
  TMemIniFile ini(path);
  return Listing(ini);
}

// Runs Body in a child process. The child leaves with _exit (status 3 when
// Body threw), so nothing of the test program runs twice.
pid_t Spawn(const std::function<void()>& Body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      Body();
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = -1;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST_F(IniTest, StoresOnOneFileKeepEachOthersChanges) {
  for (const IniKind& first : kKinds) {
    for (const IniKind& second : kKinds) {
      SCOPED_TRACE(std::string(first.name) + " then " + std::string(second.name));
      const std::string path = Path("two.ini");
      WriteRaw(path, "[S]\nKeep=1\nGone=1\nEdited=1\n\n[E]\nx=1\n");
      auto a = first.make(path);
      auto b = second.make(path);
      a->WriteString("S", "A", "1");
      a->EraseSection("E");
      b->WriteString("S", "B", "2");
      b->WriteString("S", "Edited", "2");
      b->DeleteKey("S", "Gone");
      a->UpdateFile();
      b->UpdateFile();
      // A write-through store writes at once, so the order of the new
      // values depends on the kinds.
      std::vector<std::string> values = AllValues(path);
      std::sort(values.begin(), values.end());
      EXPECT_EQ(values, (std::vector<std::string>{"S/A=1", "S/B=2", "S/Edited=2", "S/Keep=1"}));
      // What a store wrote is what it reads: it saw the other's changes.
      EXPECT_EQ(b->ReadString("S", "A", ""), "1");
      EXPECT_FALSE(b->SectionExists("E"));
    }
  }
}

TEST_F(IniTest, AnEditorsChangesSurviveAStoresWrite) {
  const std::string path = Path("edited.ini");
  // The editor writes in place (the same file, the same size) or replaces
  // the file; either way the store must notice.
  struct Case {
    const char* name;
    const char* edited;
  } cases[] = {
      {"same size in place", "[S]\nK=9\n; note\n"},
      {"longer", "; added by hand\n[S]\nK=1\nHand=made\n\n[Hand]\nx=y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(path, "[S]\nK=1\n; note\n");
    TMemIniFile ini(path);
    ini.WriteString("S", "Mine", "m");
    WriteRaw(path, c.edited);  // fopen "wb": the same file, rewritten
    ini.UpdateFile();
    const std::string expected = c.edited;
    const std::string text = ReadFileBytes(path);
    // The editor's text is all there, with the store's one value added to
    // its section.
    EXPECT_NE(text.find("Mine=m"), std::string::npos) << text;
    std::string withoutMine = text;
    withoutMine.erase(withoutMine.find("Mine=m\n"), 7);
    EXPECT_EQ(withoutMine, expected);
    EXPECT_EQ(ini.ReadString("S", "K", ""), TMemIniFile(path).ReadString("S", "K", "?"));
  }
}

TEST_F(IniTest, AFileDeletedMeanwhileKeepsOnlyTheStoresOwnChanges) {
  const std::string path = Path("deleted.ini");
  for (const IniKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    WriteRaw(path, "[S]\nOld=1\n\n[T]\nx=1\n");
    auto ini = kind.make(path);
    EXPECT_EQ(ini->ReadString("S", "Old", ""), "1");
    ASSERT_TRUE(DeleteFile(path));
    ini->UpdateFile();  // nothing of its own to write: the file stays deleted
    EXPECT_FALSE(FileExists(path));
    ini->WriteString("S", "New", "2");
    ini->UpdateFile();
    EXPECT_EQ(ReadFileBytes(path), "[S]\nNew=2\n\n");
    EXPECT_EQ(ini->ReadString("T", "x", "gone"), "gone");
    ASSERT_TRUE(DeleteFile(path));
  }
}

TEST_F(IniTest, ConcurrentProcessesLoseNoKeys) {
  const int kKeys = 300;
  // The race is about the order of reads and writes, not about the disk: a
  // folder in memory, where there is one, spares the test 1,200 flushes.
  std::string dir = FDir;
  char shm[] = "/dev/shm/vx-ini-XXXXXX";
  if (DirectoryExists("/dev/shm") && mkdtemp(shm) != nullptr) dir = shm;
  const std::string path = dir + "/race.ini";
  for (const IniKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    DeleteFile(path);
    auto writer = [&](const std::string& who) {
      return [&, who] {
        auto ini = kind.make(path);
        for (int i = 0; i < kKeys; ++i) {
          ini->WriteInteger("S", who + std::to_string(i), i);
          ini->UpdateFile();
        }
      };
    };
    const pid_t children[] = {Spawn(writer("a")), Spawn(writer("b"))};
    for (pid_t pid : children) {
      const int status = WaitFor(pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    TMemIniFile ini(path);
    int missing = 0;
    for (const char* who : {"a", "b"})
      for (int i = 0; i < kKeys; ++i)
        if (ini.ReadInteger("S", who + std::to_string(i), -1) != i) ++missing;
    EXPECT_EQ(missing, 0);
  }
  if (dir != FDir) {
    DeleteFile(path);
    rmdir(dir.c_str());
  }
}

// [SECTION] Encodings named by the caller

TEST_F(IniTest, TheCallersEncodingDecodesAFileWithoutAMark) {
  const std::string text = "[S]\nName=Zoë €\n";
  struct Case {
    const char* name;
    std::string bytes;
    TTextEncoding requested;
    TTextEncoding written;  // what the file holds after a write
  } cases[] = {
      {"UTF-16 LE without a mark", EncodeText(text, teUnicode, false), teUnicode, teUnicode},
      {"UTF-16 BE without a mark", EncodeText(text, teBigEndianUnicode, false),
       teBigEndianUnicode, teBigEndianUnicode},
      {"a UTF-8 mark decides", EncodeText(text, teUTF8), teUnicode, teUnicode},
      {"a UTF-16 mark decides", EncodeText(text, teUnicode), teUTF8, teUTF8},
      {"UTF-8 without a mark", text, teUTF8, teUTF8},
  };
  for (const IniKind& kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      const std::string path = Path("named.ini");
      WriteRaw(path, c.bytes);
      std::unique_ptr<TCustomIniFile> ini;
      if (kind.writeThrough)
        ini = std::make_unique<TIniFile>(path, c.requested);
      else
        ini = std::make_unique<TMemIniFile>(path, c.requested);
      EXPECT_EQ(ini->ReadString("S", "Name", ""), "Zoë €");
      ini->WriteString("S", "More", "1");
      ini->UpdateFile();
      TTextEncoding detected;
      EXPECT_EQ(DecodeText(ReadFileBytes(path), teDefault, &detected), "[S]\nName=Zoë €\nMore=1\n");
      EXPECT_EQ(detected, c.written);
    }
  }
}

TEST_F(IniTest, AfterAWriteAStoreHoldsWhatTheFileHolds) {
  // UTF-16 cannot hold bytes that are not UTF-8 (a file in another
  // encoding read as UTF-8); they are written as U+FFFD, and the store
  // must then read as the file does.
  const std::string path = Path("lossy.ini");
  for (const IniKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    WriteRaw(path, "[Caf\xE9]\nName=Ren\xE9\n");  // Latin-1
    auto ini = kind.make(path);
    EXPECT_EQ(ini->ReadString("Caf\xE9", "Name", ""), "Ren\xE9");
    if (kind.writeThrough)
      static_cast<TIniFile*>(ini.get())->SetEncoding(teUnicode);
    else
      static_cast<TMemIniFile*>(ini.get())->SetEncoding(teUnicode);
    ini->WriteString("Caf\xE9", "More", "1");
    ini->UpdateFile();
    TMemIniFile file(path);
    EXPECT_EQ(Listing(*ini, true), Listing(file, true));
    EXPECT_EQ(ini->ReadString("Caf\uFFFD", "Name", ""), "Ren\uFFFD");
  }
}

// [SECTION] Files the store may not replace

TEST_F(IniTest, AReadOnlyFileIsRefusedNotReplaced) {
  struct Case {
    mode_t mode;
    bool writable;
  } cases[] = {{0444, false}, {0400, false}, {0555, false}, {0644, true}, {0600, true}};
  for (const IniKind& kind : kKinds) {
    for (const Case& c : cases) {
      char mode[8];
      snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
      SCOPED_TRACE(std::string(kind.name) + " mode " + mode);
      const std::string path = Path("ro.ini");
      DeleteFile(path);
      WriteRaw(path, "[S]\nK=1\n");
      ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
      struct stat before;
      ASSERT_EQ(stat(path.c_str(), &before), 0);
      auto ini = kind.make(path);
      std::string message;
      try {
        ini->WriteString("S", "K", "2");
        ini->UpdateFile();
      } catch (const EIniFileException& e) {
        message = e.Message();
      }
      struct stat after;
      ASSERT_EQ(stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, c.mode);
      if (c.writable) {
        EXPECT_EQ(message, "");
        EXPECT_EQ(ReadFileBytes(path), "[S]\nK=2\n");
      } else {
        EXPECT_EQ(message, "Cannot write INI file '" + path + "': Permission denied");
        EXPECT_EQ(ReadFileBytes(path), "[S]\nK=1\n");
        EXPECT_EQ(after.st_ino, before.st_ino);  // the very same file
      }
      EXPECT_EQ(DirEntries(), std::vector<std::string>{"ro.ini"});
    }
  }
}

// [SECTION] Temporary files of interrupted saves

TEST_F(IniTest, AKilledSaveLeavesNothingTheNextSaveKeeps) {
  const std::string path = Path("killed.ini");
  WriteRaw(path, kOriginal);
  const int status = WaitFor(Spawn([&] {
    SetAtomicWriteHook([](const std::string&) { raise(SIGKILL); });
    TMemIniFile ini(path);
    ini.WriteString("General", "Width", "99");
    ini.UpdateFile();
  }));
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(ReadFileBytes(path), kOriginal);  // the file is whole
  EXPECT_EQ(DirEntries().size(), 2u);         // and a temporary is left
  TMemIniFile ini(path);
  ini.WriteString("General", "Width", "12");
  ini.UpdateFile();
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"killed.ini"});
}

TEST_F(IniTest, ASaveRemovesStaleTemporariesOfItsOwnFile) {
  // A process that has ended: its number is free.
  const pid_t ended = Spawn([] {});
  WaitFor(ended);
  const std::string self = std::to_string(getpid());
  const std::string gone = std::to_string(ended);
  struct Planted {
    std::string name;
    bool old;   // last written a day ago
    bool kept;
  } planted[] = {
      {".temps.ini.tmp-" + gone + "-a1B2c3", false, false},   // its writer is gone
      {".temps.ini.tmp-" + self + "-d4E5f6", true, false},    // too old to be a write in progress
      {".temps.ini.tmp-" + self + "-g7H8i9", false, true},    // a write in progress
      {".other.ini.tmp-" + gone + "-a1B2c3", false, true},    // another file's
      {".temps.ini.backup", true, true},                      // not a temporary
      {"temps.ini.tmp-" + gone + "-a1B2c3", true, true},      // not hidden: not ours
      {".temps.ini.tmp-x" + gone + "-a1B2c3", true, true},    // not a process number
  };
  const std::string path = Path("temps.ini");
  WriteRaw(path, "[S]\nK=1\n");
  for (const Planted& p : planted) {
    WriteRaw(Path(p.name), "partial");
    if (p.old) {
      struct timespec times[2];
      times[0].tv_sec = times[1].tv_sec = time(nullptr) - 24 * 3600;
      times[0].tv_nsec = times[1].tv_nsec = 0;
      ASSERT_EQ(utimensat(AT_FDCWD, Path(p.name).c_str(), times, 0), 0);
    }
  }
  TIniFile ini(path);
  ini.WriteString("S", "K", "2");
  for (const Planted& p : planted) EXPECT_EQ(FileExists(Path(p.name)), p.kept) << p.name;
  EXPECT_EQ(ReadFileBytes(path), "[S]\nK=2\n");
}

// [SECTION] Long runs of changes, checked against a plain model

namespace {

// What a store should read after a run of changes: sections in the order
// they were made, values in the order they were first written, names found
// without regard to (ASCII) case. The same shape as Listing(ini, true).
class TIniModel {
public:
  void Set(const std::string& s, const std::string& k, const std::string& v) {
    TSection* sec = Find(s);
    if (sec == nullptr) {
      FSections.push_back({s, Fold(s), {}});
      sec = &FSections.back();
    }
    const std::string kf = Fold(k);
    for (TValue& value : sec->Values) {
      if (value.Fold == kf) {
        value.Value = v;
        return;
      }
    }
    sec->Values.push_back({k, kf, v});
  }
  void Delete(const std::string& s, const std::string& k) {
    if (TSection* sec = Find(s))
      std::erase_if(sec->Values, [kf = Fold(k)](const TValue& v) { return v.Fold == kf; });
  }
  void Erase(const std::string& s) {
    std::erase_if(FSections, [sf = Fold(s)](const TSection& sec) { return sec.Fold == sf; });
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> out;
    for (const TSection& sec : FSections) {
      out.push_back("[" + sec.Name + "]");
      for (const TValue& v : sec.Values) out.push_back(sec.Name + "/" + v.Name + "=" + v.Value);
    }
    return out;
  }

private:
  struct TValue {
    std::string Name, Fold, Value;
  };
  struct TSection {
    std::string Name, Fold;
    std::vector<TValue> Values;
  };
  static std::string Fold(std::string s) {
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
  }
  TSection* Find(const std::string& s) {
    const std::string sf = Fold(s);
    for (TSection& sec : FSections)
      if (sec.Fold == sf) return &sec;
    return nullptr;
  }
  std::vector<TSection> FSections;
};

// One change to a store, which a model can be given too.
struct TChange {
  enum { Write, Delete, Erase } Kind;
  std::string Section, Name, Value;

  void ApplyTo(TCustomIniFile& ini) const {
    switch (Kind) {
      case Write: ini.WriteString(Section, Name, Value); break;
      case Delete: ini.DeleteKey(Section, Name); break;
      case Erase: ini.EraseSection(Section); break;
    }
  }
  void ApplyTo(TIniModel& model) const {
    switch (Kind) {
      case Write: model.Set(Section, Name, Value); break;
      case Delete: model.Delete(Section, Name); break;
      case Erase: model.Erase(Section); break;
    }
  }
  std::string Text() const {
    return Kind == Write ? "write " + Section + "/" + Name + "=" + Value
           : Kind == Delete ? "delete " + Section + "/" + Name
                            : "erase " + Section;
  }
};

// Random changes from a fixed seed, so every run makes the same ones.
class TChanges {
public:
  // Erasures are ErasePercent of the changes; of the rest, three in five
  // are writes and two deletions.
  TChanges(unsigned Seed, int Sections, int Names, int ErasePercent = 7)
      : FRandom(Seed), FSections(Sections), FNames(Names), FErasePercent(ErasePercent) {}

  TChange Next() {
    TChange c;
    c.Section = Spelled("Section", Pick(FSections));
    c.Name = Spelled("Name", Pick(FNames));
    const int what = Pick(100);
    c.Kind = what < FErasePercent           ? TChange::Erase
             : Pick(5) < 3 ? TChange::Write : TChange::Delete;
    if (c.Kind == TChange::Write) c.Value = std::to_string(Pick(1000));
    return c;
  }

  // The next change, made to both.
  std::string Make(TCustomIniFile& ini, TIniModel& model) {
    const TChange c = Next();
    c.ApplyTo(ini);
    c.ApplyTo(model);
    return c.Text();
  }

private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
  // The name in one of three spellings, to find it without regard to case.
  std::string Spelled(const std::string& stem, int n) {
    std::string name = stem + std::to_string(n);
    const int spelling = Pick(3);
    for (char& c : name) {
      const auto u = static_cast<unsigned char>(c);
      if (spelling == 1) c = static_cast<char>(toupper(u));
      if (spelling == 2) c = static_cast<char>(tolower(u));
    }
    return name;
  }
  std::mt19937 FRandom;
  int FSections, FNames, FErasePercent;
};

}  // namespace

TEST_F(IniTest, LongRunsOfChangesReadAsTheModelSays) {
  // Deleted lines pile up in a few large sections, then erased sections
  // among many small ones; both are dropped from the document several
  // times over.
  struct Phase {
    const char* name;
    int sections, names, erasePercent;
  } phases[] = {{"large sections", 8, 80, 0}, {"many sections", 400, 3, 25}};
  const std::string path = Path("long.ini");
  TMemIniFile ini(path);
  TIniModel model;
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.name);
    TChanges changes(7, phase.sections, phase.names, phase.erasePercent);
    std::string last;
    for (int i = 1; i <= 8000; ++i) {
      last = changes.Make(ini, model);
      if (i % 500 != 0) continue;
      ASSERT_EQ(Listing(ini, true), model.Listing()) << "after change " << i << ": " << last;
      if (i % 4000 != 0) continue;
      ini.UpdateFile();
      TMemIniFile again(path);
      ASSERT_EQ(Listing(again, true), model.Listing()) << "read back after change " << i;
    }
  }
}

TEST_F(IniTest, AStoresChangesLandOnWhatOthersWroteMeanwhile) {
  // A keeps its changes in memory between writes while B changes the file.
  // A's write must leave what B left with A's changes made to it, as if A
  // had made them there one by one: many changes to few names, so that A
  // writes, deletes and erases the same things over and over.
  const std::string path = Path("merge.ini");
  TMemIniFile a(path);
  TIniModel disk;
  TChanges changesOfA(11, 6, 8), changesOfB(13, 6, 8);
  for (int round = 0; round < 60; ++round) {
    TIniModel mine = disk;
    std::vector<TChange> made;
    for (int i = 0; i < 50; ++i) {
      made.push_back(changesOfA.Next());
      made.back().ApplyTo(a);
      made.back().ApplyTo(mine);
    }
    ASSERT_EQ(Listing(a, true), mine.Listing()) << "round " << round;
    if (round % 4 != 0) {  // now and then nobody else writes
      TMemIniFile b(path);
      for (int i = 0; i < 10; ++i) changesOfB.Make(b, disk);
      b.UpdateFile();
    }
    a.UpdateFile();
    for (const TChange& c : made) c.ApplyTo(disk);
    ASSERT_EQ(Listing(a, true), disk.Listing()) << "round " << round;
    TMemIniFile file(path);
    ASSERT_EQ(Listing(file, true), disk.Listing()) << "round " << round;
  }
}
