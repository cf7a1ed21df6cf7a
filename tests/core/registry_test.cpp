// The registry stand-in: keys and typed values in a per-user SQLite file,
// access rights, several handles and programs at once, and the INI-file
// adapter over it.
#include "host/core/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/sysutils.h"
#include "tests/core/registry_oracle.h"

namespace {

// Copies a TStrings into a vector so whole lists compare in one expectation.
std::vector<std::string> Items(const TStrings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

// Each test gets its own temporary folder, with the database one folder below it in a "vexa"
// folder not made yet, so a test can tell whether an operation created the folder or file.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vx-reg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
    FDb = FDir + "/vexa/registry.db";
    SetRegistryDatabasePath(FDb);
  }
  void TearDown() override {
    // Clearing the path returns to the default derived from the environment (see RegistryPath
    // below), so later tests do not keep using this folder.
    SetRegistryDatabasePath("");
    const std::string cmd = "rm -rf '" + FDir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string FDir;
  std::string FDb;
};

// Each int becomes one byte of the string, so {3,0,0,0} is the four-byte little-endian form of 3
// that the DWORD checks expect.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

}  // namespace

TEST_F(RegistryTest, TypedValuesRoundTripAndSurviveAReopen) {
  const TDateTime when = EncodeDate(2024, 3, 14) + EncodeTime(13, 5, 9, 0);
  const unsigned char blob[] = {0x01, 0xAB, 0x00, 0xFF};
  {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vexa\\Test", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Vexa\\Test");
    reg.WriteString("Name", "Zoë");
    reg.WriteExpandString("Path", "$HOME/x");
    reg.WriteInteger("Count", -5);
    reg.WriteBool("Flag", true);
    reg.WriteFloat("Ratio", 0.1);
    reg.WriteDateTime("When", when);
    reg.WriteBinaryData("Blob", blob, 4);
    // An empty name addresses the key's default value.
    reg.WriteString("", "the default value");
    reg.WriteString("Empty", "");
  }
  EXPECT_TRUE(FileExists(FDb));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Vexa\\Test"));
  EXPECT_EQ(reg.ReadString("Name"), "Zoë");
  EXPECT_EQ(reg.ReadString("Path"), "$HOME/x");  // not expanded
  EXPECT_EQ(reg.ReadInteger("Count"), -5);
  EXPECT_TRUE(reg.ReadBool("Flag"));
  // Compared exactly, because the double is stored as its 8 raw bytes, reported as rdBinary of
  // size 8 below.
  EXPECT_EQ(reg.ReadFloat("Ratio"), 0.1);  // all 64 bits
  EXPECT_EQ(reg.ReadDateTime("When"), when);
  unsigned char back[8] = {};
  // Returns the stored byte count, 4, though the buffer allows 8.
  EXPECT_EQ(reg.ReadBinaryData("Blob", back, 8), 4);
  EXPECT_EQ(std::memcmp(back, blob, 4), 0);
  EXPECT_EQ(reg.ReadString(""), "the default value");
  EXPECT_TRUE(reg.ValueExists("Empty"));
  EXPECT_EQ(reg.ReadString("Missing"), "");

  // String sizes count a terminating zero: "Zoë" is 4 UTF-8 bytes plus 1 = 5, "$HOME/x" is 7 + 1 =
  // 8, "the default value" 17 + 1 = 18, and the empty string 1. Booleans are stored as 4-byte
  // integers, and a missing value gives rdUnknown with size -1.
  struct Case {
    const char* name;
    TRegDataType type;
    int size;
  } cases[] = {
      {"Name", rdString, 5},   {"Path", rdExpandString, 8}, {"Count", rdInteger, 4},
      {"Flag", rdInteger, 4},  {"Ratio", rdBinary, 8},      {"Blob", rdBinary, 4},
      {"", rdString, 18},      {"Empty", rdString, 1},      {"Missing", rdUnknown, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reg.GetDataType(c.name), c.type) << c.name;
    EXPECT_EQ(reg.GetDataSize(c.name), c.size) << c.name;
  }
  TStringList names;
  reg.GetValueNames(&names);  // in the order they were created
  EXPECT_EQ(Items(names), (std::vector<std::string>{"Name", "Path", "Count", "Flag", "Ratio",
                                                    "When", "Blob", "", "Empty"}));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirCase) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\MixedCase\\Ünïcode", true));
  reg.WriteString("Value", "1");
  reg.WriteString("VALUE", "2");  // the same value
  reg.CloseKey();
  // Path parts match without regard to case, non-ASCII letters such as Ü included.
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\mixedcase\\ÜNÏCODE", false));
  TStringList names;
  reg.GetValueNames(&names);
  // The name keeps the case it was first written in, "Value", while the data is the later "2".
  EXPECT_EQ(Items(names), std::vector<std::string>{"Value"});
  EXPECT_EQ(reg.ReadString("vALUE"), "2");
  ASSERT_TRUE(reg.OpenKey("\\software", false));
  reg.GetKeyNames(&names);
  EXPECT_EQ(Items(names), std::vector<std::string>{"MixedCase"});
  EXPECT_TRUE(reg.CreateKey("mixedCASE"));  // exists already: nothing new
  EXPECT_TRUE(reg.CreateKey("beta"));
  EXPECT_TRUE(reg.CreateKey("Alpha"));
  reg.GetKeyNames(&names);  // alphabetical, without regard to case
  EXPECT_EQ(Items(names), (std::vector<std::string>{"Alpha", "beta", "MixedCase"}));
  EXPECT_TRUE(reg.HasSubKeys());
}

TEST_F(RegistryTest, MissingKeysAndValuesReadAsDefaultsWithoutCreatingAnything) {
  // The keys a desktop would hold are simply absent until someone writes them.
  struct Key {
    HKEY root;
    const char* path;
    const char* value;
  } desktop[] = {
      {HKEY_CURRENT_USER, "\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "ColorName"},
      {HKEY_CURRENT_USER, "\\Control Panel\\Desktop", "UserPreferencesMask"},
      {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", "DirectoryCols"},
      {HKEY_CURRENT_USER,
       "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Comdlg32\\Placesbar", "Place0"},
      {HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem", "MAPI"},
  };
  // Each round uses an object with read rights only, so even OpenKey with create set returns
  // false. A missing string reads as "" while a missing integer raises.
  for (const Key& k : desktop) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(k.root);
    EXPECT_FALSE(reg.KeyExists(k.path)) << k.path;
    EXPECT_FALSE(reg.OpenKeyReadOnly(k.path)) << k.path;
    EXPECT_FALSE(reg.OpenKey(k.path, true)) << k.path;  // read-only rights never create
    EXPECT_FALSE(reg.ValueExists(k.value));
    EXPECT_EQ(reg.ReadString(k.value), "");
    EXPECT_THROW(reg.ReadInteger(k.value), ERegistryException);
    TRegistryIniFile ini(k.path, KEY_READ);
    EXPECT_EQ(ini.ReadString("", k.value, "default"), "default");
    EXPECT_EQ(ini.ReadInteger("Section", k.value, 7), 7);
  }
  EXPECT_FALSE(FileExists(FDb));  // reading created nothing
  EXPECT_FALSE(DirectoryExists(ExtractFileDir(FDb)));

  // Once written, a value is found like any other.
  TRegistry writer;
  // The first write creates the folder and file that none of the reads above made.
  ASSERT_TRUE(writer.OpenKey(desktop[0].path, true));
  writer.WriteString("ColorName", "Metallic");
  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKeyReadOnly(desktop[0].path));
  EXPECT_EQ(reader.ReadString("colorname"), "Metallic");
  struct stat st;
  ASSERT_EQ(stat(ExtractFileDir(FDb).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // a private folder
}

TEST_F(RegistryTest, AReadOnlyKeyRefusesWrites) {
  {
    TRegistry setup;
    ASSERT_TRUE(setup.OpenKey("\\Software\\Locked\\Child", true));
    setup.WriteInteger("N", 1);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Locked"));
  // Opening read-only narrows this handle's access to KEY_READ, although the object was made with
  // full rights.
  EXPECT_EQ(reg.CurrentAccess(), KEY_READ);
  try {
    reg.WriteString("X", "y");
    FAIL();
  } catch (const ERegistryException& e) {
    // The message quotes the value name and gives the key's full path, with its root spelled out.
    EXPECT_NE(e.Message().find("'X'"), std::string::npos);
    EXPECT_NE(e.Message().find("HKEY_CURRENT_USER\\Software\\Locked"), std::string::npos);
    EXPECT_NE(e.Message().find("access denied"), std::string::npos);
  }
  EXPECT_THROW(reg.WriteInteger("X", 1), ERegistryException);
  EXPECT_THROW(reg.WriteBinaryData("X", "a", 1), ERegistryException);
  EXPECT_THROW(reg.CreateKey("New"), ERegistryException);
  EXPECT_THROW(reg.DeleteKey("Child"), ERegistryException);
  // Creating a key through a read-only handle returns false rather than raising.
  EXPECT_FALSE(reg.OpenKey("Brand new", true));
  // Rights never widen going down: the child opens read-only too.
  ASSERT_TRUE(reg.OpenKey("Child", false));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Locked\\Child");
  EXPECT_EQ(reg.ReadInteger("N"), 1);
  EXPECT_THROW(reg.WriteInteger("N", 2), ERegistryException);
  EXPECT_THROW(reg.DeleteValue("N"), ERegistryException);
  // A missing value gives false instead of the access error the present one raised.
  EXPECT_FALSE(reg.DeleteValue("not there"));
  // A registry object with read rights only.
  TRegistry readOnly(KEY_READ);
  ASSERT_TRUE(readOnly.OpenKey("\\Software\\Locked\\Child", false));
  EXPECT_THROW(readOnly.WriteInteger("N", 3), ERegistryException);
  // Nothing changed.
  TRegistry check;
  ASSERT_TRUE(check.OpenKey("\\Software\\Locked\\Child", false));
  EXPECT_EQ(check.ReadInteger("N"), 1);
  EXPECT_FALSE(check.KeyExists("\\Software\\Locked\\New"));
  // Write rights without read rights: values cannot be seen.
  TRegistry writeOnly(KEY_WRITE);
  // With write rights only, opening an existing key works and writes go through, but reads see
  // nothing.
  ASSERT_TRUE(writeOnly.OpenKey("\\Software\\Locked\\Child", false));
  EXPECT_FALSE(writeOnly.ValueExists("N"));
  writeOnly.WriteInteger("W", 4);
  EXPECT_EQ(check.ReadInteger("W"), 4);
}

TEST_F(RegistryTest, ValuesOfAnotherTypeRaise) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Types", true));
  reg.WriteString("S", "12");
  reg.WriteInteger("I", 12);
  reg.WriteBinaryData("B", "12345678", 8);
  // REG_QWORD has no typed reader here, so it is written as a raw type and bytes.
  reg.WriteRawValue("Q", REG_QWORD, std::string(8, '\x01'));
  struct Case {
    const char* what;
    std::function<void()> read;
  } cases[] = {
      {"integer of a string", [&] { reg.ReadInteger("S"); }},
      {"string of a DWORD", [&] { reg.ReadString("I"); }},
      {"float of a DWORD", [&] { reg.ReadFloat("I"); }},
      {"binary of a string", [&] { char b[8]; reg.ReadBinaryData("S", b, 8); }},
      {"binary larger than the buffer", [&] { char b[4]; reg.ReadBinaryData("B", b, 4); }},
      {"integer of a QWORD", [&] { reg.ReadInteger("Q"); }},
      {"missing integer", [&] { reg.ReadInteger("none"); }},
      {"missing binary", [&] { char b[4]; reg.ReadBinaryData("none", b, 4); }},
  };
  for (const Case& c : cases) EXPECT_THROW(c.read(), ERegistryException) << c.what;
  try {
    reg.ReadInteger("S");
  } catch (const ERegistryException& e) {
    // The full text of a type mismatch is "Invalid data type for" plus the quoted name.
    EXPECT_EQ(e.Message(), "Invalid data type for 'S'");
  }
  // An unknown type reports rdUnknown, yet stays readable as raw type and bytes and as binary
  // data.
  EXPECT_EQ(reg.GetDataType("Q"), rdUnknown);
  uint32_t type = 0;
  std::string data;
  ASSERT_TRUE(reg.ReadRawValue("Q", type, data));
  EXPECT_EQ(type, REG_QWORD);
  EXPECT_EQ(data, std::string(8, '\x01'));
  char raw[8];
  EXPECT_EQ(reg.ReadBinaryData("Q", raw, 8), 8);  // unknown types read as bytes
  reg.WriteInteger("S", 3);  // a value may change its type
  EXPECT_EQ(reg.ReadInteger("S"), 3);
}

TEST_F(RegistryTest, KeysAreDeletedWithEverythingBelowThem) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Tree\\A\\B\\C", true));
  reg.WriteString("deep", "1");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Tree\\A2", true));
  reg.WriteString("keep", "1");
  reg.CloseKey();
  // "a" matches "A" regardless of case, and the deletion takes B and C beneath it while the
  // sibling A2 survives.
  EXPECT_TRUE(reg.DeleteKey("\\Software\\Tree\\a"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Tree\\A"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Tree\\A\\B\\C"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Tree\\A2"));
  // Deleting a key that is already gone returns false.
  EXPECT_FALSE(reg.DeleteKey("\\Software\\Tree\\A"));
  EXPECT_FALSE(reg.DeleteKey(""));  // a root stays
  EXPECT_TRUE(reg.KeyExists("\\"));
  // Re-creating gives a fresh, empty key.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Tree\\A\\B\\C", true));
  // Values do not come back with the re-created key.
  EXPECT_FALSE(reg.ValueExists("deep"));
}

TEST_F(RegistryTest, TheSevenRootsAreSeparate) {
  // The same path is made under each root and tagged with that root's position in this array.
  // Reading each back shows that no root sees another's value.
  const HKEY roots[] = {HKEY_CLASSES_ROOT,     HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE, HKEY_USERS,
                        HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};
  for (int i = 0; i < 7; ++i) {
    TRegistry reg;
    reg.SetRootKey(roots[i]);
    ASSERT_TRUE(reg.OpenKey("\\Shared\\Path", true));
    reg.WriteInteger("Root", i);
  }
  for (int i = 0; i < 7; ++i) {
    TRegistry reg;
    reg.SetRootKey(roots[i]);
    ASSERT_TRUE(reg.OpenKey("Shared\\Path", false));
    EXPECT_EQ(reg.ReadInteger("Root"), i);
    reg.SetRootKey(roots[(i + 1) % 7]);  // another root closes the key
    EXPECT_EQ(reg.CurrentKey(), 0u);
  }
  TRegistry bad;
  // A root value that is none of the seven: OpenKey fails even with create set, and a write with
  // no open key raises.
  bad.SetRootKey(0x12345);
  EXPECT_FALSE(bad.OpenKey("\\Shared", true));
  EXPECT_THROW(bad.WriteString("x", "y"), ERegistryException);
}

TEST_F(RegistryTest, TwoHandlesSeeEachOthersCommittedWrites) {
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey("\\Software\\Both", true));
  ASSERT_TRUE(b.OpenKey("\\Software\\Both", false));
  a.WriteString("FromA", "1");
  // Each write is committed as it happens, so the other handle sees it at once; the deletion by
  // "FROMA" matches case-insensitively.
  EXPECT_EQ(b.ReadString("FromA"), "1");
  b.WriteInteger("FromB", 2);
  EXPECT_EQ(a.ReadInteger("FromB"), 2);
  b.DeleteValue("FROMA");
  EXPECT_FALSE(a.ValueExists("FromA"));
  // A key deleted under an open handle: reads find nothing, writes raise.
  b.CloseKey();
  ASSERT_TRUE(b.DeleteKey("\\Software\\Both"));
  // a still holds the deleted key open: ValueExists finds nothing, and the write below raises with
  // "deleted" in its message.
  EXPECT_FALSE(a.ValueExists("FromB"));
  try {
    a.WriteString("Late", "x");
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_NE(e.Message().find("deleted"), std::string::npos);
  }
  // Re-created, it is another key; the old handle does not reach it.
  ASSERT_TRUE(b.OpenKey("\\Software\\Both", true));
  b.WriteString("New", "1");
  EXPECT_FALSE(a.ValueExists("New"));
}

TEST_F(RegistryTest, ProgramsWritingAtOnceLoseNothing) {
  // Three programs start on a database that does not exist yet: they race
  // to create it, then on the same keys, then write their own values.
  constexpr int kWrites = 40;
  constexpr int kKids = 3;
  pid_t kids[kKids];
  // Each child spreads its kWrites = 40 values over K0..K4 (i % 5), under names only it uses, such
  // as "p1_7". The parent therefore expects 5 keys and 3 × 40 = 120 values. A child exits 2 when
  // OpenKey fails and 3 on any exception.
  for (int k = 0; k < kKids; ++k) {
    kids[k] = fork();
    ASSERT_GE(kids[k], 0);
    if (kids[k] == 0) {
      int status = 0;
      try {
        for (int i = 0; i < kWrites; ++i) {
          // A new object and OpenKey each round, so every round repeats the race to create the
          // shared keys.
          TRegistry reg;
          // Both create the same keys: the second finds the first's.
          if (!reg.OpenKey("\\Software\\Race\\Shared\\K" + std::to_string(i % 5), true)) status = 2;
          reg.WriteInteger("p" + std::to_string(k) + "_" + std::to_string(i), i);
        }
      } catch (...) {
        status = 3;
      }
      // _exit keeps the child from running exit handlers and from returning into the test
      // framework.
      _exit(status);
    }
  }
  for (pid_t kid : kids) {
    int status = -1;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Race\\Shared", false));
  TStringList keys;
  reg.GetKeyNames(&keys);
  EXPECT_EQ(keys.Count(), 5);
  int values = 0;
  for (int i = 0; i < 5; ++i) {
    TRegistry sub;
    ASSERT_TRUE(sub.OpenKey("\\Software\\Race\\Shared\\K" + std::to_string(i), false));
    TStringList names;
    sub.GetValueNames(&names);
    values += names.Count();
  }
  EXPECT_EQ(values, kKids * kWrites);
}

// The child sends each index only after WriteInteger has returned, so every index the parent
// received must be readable after the SIGKILL.
TEST_F(RegistryTest, AKilledWriterLeavesEveryCommittedValue) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Crash", true));
  }
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    close(pipefd[0]);
    TRegistry reg;
    reg.OpenKey("\\Software\\Crash", false);
    for (int i = 0;; ++i) {
      reg.WriteInteger("v" + std::to_string(i), i);
      if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(pipefd[1]);
  int last = -1, got;
  while (last < 40 && read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
  kill(kid, SIGKILL);
  int status;
  waitpid(kid, &status, 0);
  close(pipefd[0]);
  ASSERT_GE(last, 40);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Crash", false));
  for (int i = 0; i <= last; ++i) EXPECT_EQ(reg.ReadInteger("v" + std::to_string(i)), i);
  reg.WriteString("after", "ok");  // still writable
  EXPECT_EQ(reg.ReadString("after"), "ok");
}

TEST_F(RegistryTest, ADatabaseFromANewerVersionIsRefused) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\V", true));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(FDb.c_str(), &db), SQLITE_OK);
  // Writes SQLite's user_version directly, marking the file with a schema version the next open
  // must refuse.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  TRegistry reg;
  EXPECT_THROW(reg.OpenKey("\\Software\\V", false), ERegistryException);
}

// ------------------------------------------------------------ the INI adapter

TEST_F(RegistryTest, IniAdapterMapsSectionsToSubKeysAndTypesToValues) {
  const TDateTime when = EncodeDate(2024, 3, 14) + EncodeTime(13, 5, 9, 0);
  {
    // Each section becomes a sub-key of \Software\Vexa\Demo; the adapter is destroyed before the
    // raw checks below.
    TRegistryIniFile ini("\\Software\\Vexa\\Demo");
    ini.WriteString("Toolbar", "Caption", "Main");
    ini.WriteInteger("Toolbar", "Count", 3);
    ini.WriteBool("Toolbar", "Visible", true);
    ini.WriteBool("Toolbar", "Hidden", false);
    ini.WriteFloat("Toolbar", "Scale", 1.25);
    ini.WriteDateTime("Toolbar", "Saved", when);
    TMemoryStream m;
    m.WriteBuffer("\x01\xAB", 2);
    m.SetPosition(0);
    ini.WriteBinaryStream("Toolbar", "Bytes", &m);
    ini.WriteString("frmMainFormState", "Saved", "1");
  }
  // What the registry holds.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vexa\\Demo\\Toolbar", false));
  // Integers and booleans are 4-byte little-endian DWORDs, true as 1 and false as 0. Strings are
  // REG_SZ, whose raw data is "Main" without a terminating zero. The stream's bytes are
  // REG_BINARY.
  struct Case {
    const char* name;
    uint32_t type;
    std::string data;
  } cases[] = {
      {"Caption", REG_SZ, "Main"},
      {"Count", REG_DWORD, Bytes({3, 0, 0, 0})},
      {"Visible", REG_DWORD, Bytes({1, 0, 0, 0})},
      {"Hidden", REG_DWORD, Bytes({0, 0, 0, 0})},
      {"Bytes", REG_BINARY, Bytes({1, 0xAB})},
  };
  for (const Case& c : cases) {
    uint32_t type;
    std::string data;
    ASSERT_TRUE(reg.ReadRawValue(c.name, type, data)) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  // The float takes 8 bytes and reads back exactly.
  EXPECT_EQ(reg.GetDataSize("Scale"), 8);
  EXPECT_EQ(reg.ReadFloat("Scale"), 1.25);

  // What the adapter reads back.
  TRegistryIniFile ini("\\Software\\Vexa\\Demo");
  // Section and value names match regardless of case.
  EXPECT_EQ(ini.ReadString("toolbar", "caption", ""), "Main");
  EXPECT_EQ(ini.ReadInteger("Toolbar", "Count", 0), 3);
  EXPECT_TRUE(ini.ReadBool("Toolbar", "Visible", false));
  EXPECT_FALSE(ini.ReadBool("Toolbar", "Hidden", true));
  EXPECT_EQ(ini.ReadFloat("Toolbar", "Scale", 0), 1.25);
  EXPECT_EQ(ini.ReadDateTime("Toolbar", "Saved", 0), when);
  EXPECT_EQ(ini.ReadString("Toolbar", "Count", ""), "3");  // other types in their INI text form
  TMemoryStream in;
  // ReadBinaryStream returns the number of bytes it copied, and 0 for a string value.
  EXPECT_EQ(ini.ReadBinaryStream("Toolbar", "Bytes", &in), 2);
  EXPECT_EQ(in.Memory()[1], 0xAB);
  EXPECT_EQ(ini.ReadBinaryStream("Toolbar", "Caption", &in), 0);
  EXPECT_EQ(ini.ReadInteger("Missing", "Count", 9), 9);
  EXPECT_EQ(ini.ReadString("Toolbar", "Missing", "d"), "d");

  TStringList list;
  ini.ReadSections(&list);
  // Sections are the sub-key names, in case-insensitive order, so "frmMainFormState" comes before
  // "Toolbar".
  EXPECT_EQ(Items(list), (std::vector<std::string>{"frmMainFormState", "Toolbar"}));
  ini.ReadSection("TOOLBAR", &list);
  // Names within a section keep the order they were written in.
  EXPECT_EQ(Items(list), (std::vector<std::string>{"Caption", "Count", "Visible", "Hidden", "Scale",
                                                   "Saved", "Bytes"}));
  ini.ReadSectionValues("Toolbar", &list);
  EXPECT_EQ(list[0], "Caption=Main");
  EXPECT_EQ(list[1], "Count=3");
  // Binary data appears as upper-case hex, so bytes 0x01, 0xAB give "01AB"; index 6 is the seventh
  // value written.
  EXPECT_EQ(list[6], "Bytes=01AB");
  EXPECT_TRUE(ini.SectionExists("toolbar"));
  EXPECT_FALSE(ini.SectionExists("nothing"));
  EXPECT_TRUE(ini.ValueExists("Toolbar", "count"));

  ini.DeleteKey("Toolbar", "Count");
  EXPECT_FALSE(ini.ValueExists("Toolbar", "Count"));
  ini.EraseSection("frmMainFormState");
  ini.ReadSections(&list);
  EXPECT_EQ(Items(list), std::vector<std::string>{"Toolbar"});
  ini.UpdateFile();  // nothing to do
}

TEST_F(RegistryTest, IniAdapterReadsStringsAsNumbersAndRefusesWritesWithoutRights) {
  {
    TRegistryIniFile ini("\\Software\\Mixed");
    // Numbers are stored as text to show how the typed readers parse strings.
    ini.WriteString("S", "Int", " 12");
    ini.WriteString("S", "Bad", "abc");
    ini.WriteString("S", "Float", "2.5");
    ini.WriteString("S", "Date", "3/14/2024");
    ini.WriteString("S", "BadDate", "someday");
  }
  TRegistryIniFile ini("\\Software\\Mixed", KEY_READ);
  // A leading space still parses as 12, while unparsable text gives the default, for ReadBool too.
  EXPECT_EQ(ini.ReadInteger("S", "Int", 0), 12);
  EXPECT_EQ(ini.ReadInteger("S", "Bad", -1), -1);
  EXPECT_FALSE(ini.ReadBool("S", "Bad", false));
  EXPECT_EQ(ini.ReadFloat("S", "Float", 0), 2.5);
  // The date text is read as month/day/year: "3/14/2024" is 14 March 2024, and text that is no
  // date gives the default.
  EXPECT_EQ(ini.ReadDate("S", "Date", 0), EncodeDate(2024, 3, 14));
  EXPECT_EQ(ini.ReadDate("S", "BadDate", -1), -1);
  // A KEY_READ adapter refuses every change, also to a section that does not exist yet, and the
  // stored value stays as it was.
  EXPECT_THROW(ini.WriteString("S", "Int", "13"), ERegistryException);
  EXPECT_THROW(ini.WriteInteger("New section", "Int", 13), ERegistryException);
  EXPECT_THROW(ini.EraseSection("S"), ERegistryException);
  EXPECT_THROW(ini.DeleteKey("S", "Int"), ERegistryException);
  EXPECT_EQ(ini.ReadString("S", "Int", ""), " 12");

  // Behind the adapter is a registry object with the adapter's key open,
  // so relative paths there start at that key.
  TRegistryIniFile behind("\\Software\\Mixed");
  // RegIniFile exposes the inner registry object with the adapter's key open, so "Sub" resolves
  // below \Software\Mixed.
  ASSERT_TRUE(behind.RegIniFile().OpenKey("Sub", true));
  EXPECT_EQ(behind.RegIniFile().CurrentPath(), "Software\\Mixed\\Sub");

  // The adapter's key can be moved to another root and key.
  TRegistryIniFile other("\\Software\\Mixed");
  // A new root and an absolute OpenKey on the inner object move where the adapter writes: section
  // "M" lands under HKEY_LOCAL_MACHINE\Software\Machine.
  other.RegIniFile().SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(other.RegIniFile().OpenKey("\\Software\\Machine", true));
  other.WriteInteger("M", "N", 1);
  TRegistry check;
  check.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(check.KeyExists("\\Software\\Machine\\M"));
}

// Every section is a key below the adapter's own: a leading "\\" does not
// start at the root, and whatever the name, reads, writes and erasures touch
// nothing outside the adapter's key, also when that key is missing and the
// adapter may only read.
TEST_F(RegistryTest, IniAdapterSectionsStayBelowItsKey) {
  struct Mode {
    const char* what;
    uint32_t access;
    bool withKey;
  } modes[] = {
      {"full access", KEY_ALL_ACCESS, true},
      {"read access", KEY_READ, true},
      {"read access, key missing", KEY_READ, false},
  };
  // PlantNeighbours deletes \Software\Temp and rebuilds everything around it for every section, so
  // each round starts from the same file and earlier writes do not carry over.
  for (const Mode& m : modes) {
    for (const std::string& section : regdump::EscapingSections()) {
      SCOPED_TRACE(std::string(m.what) + ", section '" + section + "'");
      regdump::PlantNeighbours(m.withKey);
      // Snapshot of the file; Outside() keeps only lines beyond the store key and its parents, and
      // those must match after every step.
      const auto before = regdump::Dump(FDb);
      TRegistryIniFile ini(regdump::kStoreKey, m.access);
      EXPECT_EQ(ini.ReadString(section, "V", "default"), "default");
      EXPECT_FALSE(ini.ValueExists(section, "V"));
      TStringList list;
      ini.ReadSection(section, &list);
      EXPECT_EQ(list.IndexOf("V"), -1);
      ini.ReadSectionValues(section, &list);
      EXPECT_EQ(list.Count(), 0);
      ini.ReadSections(&list);
      // Only the planted "Mine" sub-key is a section; nothing reached through an escaping name
      // shows up.
      EXPECT_EQ(Items(list), m.withKey ? std::vector<std::string>{"Mine"} : std::vector<std::string>{});
      if (m.access == KEY_ALL_ACCESS) {
        // With full rights the write must land below the store key, be readable through the same
        // section name, and leave everything outside unchanged.
        ini.WriteString(section, "Written", "here");
        EXPECT_EQ(ini.ReadString(section, "Written", ""), "here");
        EXPECT_EQ(regdump::Outside(regdump::Dump(FDb), regdump::kStoreKeyFold),
                  regdump::Outside(before, regdump::kStoreKeyFold));
        ini.EraseSection(section);
        ini.DeleteKey(section, "V");
        EXPECT_TRUE(TRegistry().KeyExists(regdump::kStoreKey + "\\Mine"));  // the adapter's own key stays
      } else {
        EXPECT_THROW(ini.WriteString(section, "Written", "here"), ERegistryException);
        // Without write rights the erasure may raise or do nothing; either way the comparison
        // below checks the file outside the key.
        try {
          ini.EraseSection(section);
        } catch (const ERegistryException&) {
          // refused for want of rights
        }
      }
      EXPECT_EQ(regdump::Outside(regdump::Dump(FDb), regdump::kStoreKeyFold),
                regdump::Outside(before, regdump::kStoreKeyFold));
    }
  }
}

TEST(RegistryPath, DefaultsToTheUsersConfigFolder) {
  const char* oldConfig = getenv("XDG_CONFIG_HOME");
  const char* oldHome = getenv("HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  const std::string savedHome = oldHome ? oldHome : "";
  // With no explicit path set, the path is derived from the environment each time it is asked for.
  SetRegistryDatabasePath("");
  setenv("HOME", "/home/tester", 1);
  setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  // An absolute XDG_CONFIG_HOME is used as it stands, without doubling its trailing slash: "/cfg/"
  // gives "/cfg/vexa/registry.db".
  EXPECT_EQ(RegistryDatabasePath(), "/cfg/vexa/registry.db");
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // ignored
  // The fallback is $HOME/.config, the same as when the variable is unset.
  EXPECT_EQ(RegistryDatabasePath(), "/home/tester/.config/vexa/registry.db");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryDatabasePath(), "/home/tester/.config/vexa/registry.db");
  // An explicit path wins over the environment and is what new TRegistry objects report.
  SetRegistryDatabasePath("/tmp/elsewhere.db");
  EXPECT_EQ(RegistryDatabasePath(), "/tmp/elsewhere.db");
  EXPECT_EQ(TRegistry().DatabasePath(), "/tmp/elsewhere.db");
  SetRegistryDatabasePath("");
  // Puts the environment back as it was, unsetting any variable that was absent before.
  if (oldConfig) {
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  if (oldHome) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}
