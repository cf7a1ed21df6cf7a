// The settings store (INI file and registry), its path rules, when it
// writes, its section listings, damaged files, and the custom colour set.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "host/core/classes.h"
#include "host/core/strutils.h"
#include "host/core/typinfo.h"
#include "host/ui/forms.h"
#include "lib/common/VxCommon.h"
#include "tests/core/registry_oracle.h"
#include "vxsettings_fixture.h"

namespace {

// Adds restoring of the application title and the exception hook, which some tests change. Both
// are captured by the member initialisers when the fixture is built, before the test body runs.
class RegIniTest : public SettingsSandbox {
protected:
  void TearDown() override {
    Application->SetTitle(FSavedTitle);
    ShowExceptionHook = FSavedHook;
    // Base teardown runs last, after these globals are restored; it puts back the environment and
    // removes the sandbox folder.
    SettingsSandbox::TearDown();
  }

  // Builds an unowned store with the path set before the kind. Nothing is resolved or opened here;
  // the first read or write does that. The defaults give an INI file named after the executable.
  std::unique_ptr<TVxRegIniFile> Store(const std::string& path = "",
                                       TVxPathType type = ptIniFile) {
    auto s = std::make_unique<TVxRegIniFile>(nullptr);
    s->SetPath(path);
    s->SetPathType(type);
    return s;
  }

  std::string FSavedTitle = Application->Title();
  TShowExceptionHook FSavedHook = ShowExceptionHook;
};

// [SECTION] Where an INI store lives

TEST_F(RegIniTest, IniPathResolution) {
  struct Case {
    const char* Path;
    TVxSpecialFolder Folder;
    std::string Expected;  // "@" stands for the sandbox folder
  };
  // Expected results show the rules: an empty name takes the executable's name; a bare name is
  // placed beside the executable with ".ini"; a name with a folder is kept as it stands; with a
  // special folder, even an absolute path is put under that folder.
  const Case cases[] = {
      {"", sfNone, "@/opt/app/demo.ini"},                  // the executable's name, ".ini" added
      {"settings.cfg", sfNone, "@/opt/app/settings.ini"},  // a bare name goes beside it
      {"settings", sfNone, "@/opt/app/settings.ini"},
      {"cfg/settings.cfg", sfNone, "cfg/settings.cfg"},    // a folder: as it stands
      {"@/etc/app.conf", sfNone, "@/etc/app.conf"},
      {"Acme/Tool/tool.ini", sfUserAppDataRoaming, "@/config/Acme/Tool/tool.ini"},
      {"", sfUserAppDataLocal, "@/data/demo.ini"},
      {"x.cfg", sfProgramData, "@/xdg/x.ini"},
      {"Sub/notes.txt", sfUserDocuments, "@/home/Documents/Sub/notes.ini"},
      {"/abs/dir/a.ini", sfUserAppDataRoaming, "@/config/abs/dir/a.ini"},
  };
  // Turns a leading "@" into the sandbox folder, for example "@/etc/app.conf" becomes Dir +
  // "/etc/app.conf"; other strings are returned unchanged.
  auto expand = [&](std::string s) {
    if (!s.empty() && s[0] == '@') s = Dir + s.substr(1);
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    auto store = Store(expand(c.Path));
    // For "x.cfg" with sfProgramData the expected folder is the sandbox's xdg entry. That is the
    // first absolute entry in the fixture's XDG_CONFIG_DIRS, which has a relative entry ahead of
    // it.
    store->SetSpecialFolder(c.Folder);
    // Nothing is resolved (or created) before the first access.
    EXPECT_EQ(store->Path(), expand(c.Path));
    // The first access resolves the path; the file does not exist yet, so the default comes back.
    EXPECT_EQ(store->ReadString("S", "N", "dflt"), "dflt");
    EXPECT_EQ(store->Path(), expand(c.Expected));
  }
  // The special folder's sub-folders were created on the way.
  EXPECT_TRUE(DirectoryExists(Dir + "/config/Acme/Tool"));
  EXPECT_TRUE(DirectoryExists(Dir + "/home/Documents/Sub"));
  // Resolution creates the folders but no file, because only a read happened.
  EXPECT_FALSE(FileExists(Dir + "/config/Acme/Tool/tool.ini"));  // reading writes nothing
}

TEST_F(RegIniTest, ExecutableWithAnExtensionAndStoreWithDefaultSettings) {
  // The ".bin" extension is replaced, not kept, when ".ini" is added.
  SetVxSettingsExecutablePath(Dir + "/opt/app/demo.bin");
  auto store = Store();
  store->WriteInteger("Window", "Left", 12);
  EXPECT_EQ(store->Path(), Dir + "/opt/app/demo.ini");
  // The format written: a section header, key=value lines, then a blank line closing the section.
  EXPECT_EQ(FileText(Dir + "/opt/app/demo.ini"), "[Window]\nLeft=12\n\n");
}

TEST_F(RegIniTest, ChangingASettingReopensTheStorage) {
  auto store = Store("first.ini");
  store->WriteString("S", "A", "1");
  EXPECT_EQ(store->Path(), Dir + "/opt/app/first.ini");

  // Setting the resolved path again changes nothing; another one moves on.
  store->SetPath(store->Path());
  store->SetPath("second.ini");
  store->WriteString("S", "B", "2");
  EXPECT_EQ(store->Path(), Dir + "/opt/app/second.ini");
  EXPECT_EQ(FileText(Dir + "/opt/app/second.ini"), "[S]\nB=2\n\n");
  // Moving to another file leaves the first file with exactly what was written to it.
  EXPECT_EQ(FileText(Dir + "/opt/app/first.ini"), "[S]\nA=1\n\n");

  // The special folder, the encoding and the kind each reopen it too.
  store->SetPath("third.ini");
  store->SetSpecialFolder(sfUserAppDataLocal);
  // The special folder changed, so the store reopens on data/third.ini, which does not exist, and
  // the default comes back.
  EXPECT_EQ(store->ReadString("S", "B", "none"), "none");
  EXPECT_EQ(store->Path(), Dir + "/data/third.ini");

  store->SetPath(Dir + "/opt/app/second.ini");
  store->SetSpecialFolder(sfNone);
  // An absolute path with sfNone goes back to second.ini, which still holds B=2.
  EXPECT_EQ(store->ReadString("S", "B", "none"), "2");
  store->SetFileEncoding(feUnicode);
  store->WriteString("S", "C", "3");
  // A changed encoding reopens the store, and the rewritten file starts with the UTF-16
  // little-endian byte-order mark FF FE.
  EXPECT_EQ(FileText(Dir + "/opt/app/second.ini").substr(0, 2), "\xFF\xFE");

  store->SetPath("");
  store->SetPathType(ptRegistry);
  Application->SetTitle("Demo Title");
  store->WriteString("S", "D", "4");
  // A registry store with an empty path takes its key from the application title under
  // \Software\Temp.
  EXPECT_EQ(store->Path(), "\\Software\\Temp\\Demo Title");
}

// [SECTION] When an INI store writes

TEST_F(RegIniTest, AutoUpdateWritesEveryChangeAtOnce) {
  auto store = Store("auto.ini");
  const std::string file = Dir + "/opt/app/auto.ini";
  // Auto-update is on by default, so every write, deletion and erasure is on disk as soon as the
  // call returns.
  store->WriteBool("S", "B", true);
  EXPECT_EQ(FileText(file), "[S]\nB=1\n\n");
  store->WriteBool("S", "B", false);
  EXPECT_EQ(FileText(file), "[S]\nB=0\n\n");
  store->DeleteKey("S", "B");
  EXPECT_EQ(FileText(file).find("B="), std::string::npos);
  store->WriteInteger("T", "I", -7);
  store->EraseSection("T");
  EXPECT_EQ(FileText(file).find("[T]"), std::string::npos);
}

TEST_F(RegIniTest, WithoutAutoUpdateNothingReachesTheDiskUntilAskedOrDestroyed) {
  const std::string file = Dir + "/opt/app/manual.ini";
  auto store = Store("manual.ini");
  // From here on changes stay in memory until UpdateIniFile is called or the store is destroyed.
  store->SetAutoUpdateIniFile(false);
  store->WriteString("S", "A", "1");
  store->WriteInteger("S", "B", 2);
  store->EraseSection("Other");
  store->DeleteKey("S", "Missing");
  // Erasing a missing section and deleting a missing key do not create the file either.
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(store->ReadInteger("S", "B", 0), 2);  // the change is there in memory

  store->UpdateIniFile();
  EXPECT_EQ(FileText(file), "[S]\nA=1\nB=2\n\n");

  store->WriteString("S", "C", "3");
  // After a flush, later changes are again held in memory only.
  EXPECT_EQ(FileText(file), "[S]\nA=1\nB=2\n\n");
  // Destroying the store flushes what is still pending.
  store.reset();  // written once more when the store goes
  EXPECT_EQ(FileText(file), "[S]\nA=1\nB=2\nC=3\n\n");
}

TEST_F(RegIniTest, TwoStoresOnOneFileKeepEachOthersSettings) {
  // Two windows of a program (or two programs) with a store on the same
  // file: each writes only its own settings into what the file holds.
  const std::string file = Dir + "/opt/app/shared.ini";
  for (bool autoUpdate : {true, false}) {
    SCOPED_TRACE(autoUpdate ? "auto-update" : "update when asked");
    // Each pass starts with no file, so the expected text does not depend on the earlier pass.
    DeleteFile(file);
    auto first = Store("shared.ini");
    auto second = Store("shared.ini");
    for (TVxRegIniFile* s : {first.get(), second.get()}) {
      s->SetAutoUpdateIniFile(autoUpdate);
      // Both stores read before either writes, so each holds the file's old, empty state. The
      // final text shows that a write merges only that store's own changes into the file's current
      // contents instead of overwriting the other store's.
      EXPECT_EQ(s->ReadInteger("Window", "Left", -1), -1);  // both have read the file
    }
    first->WriteInteger("Window", "Left", 10);
    second->WriteInteger("Toolbar", "Count", 3);
    second->WriteInteger("Window", "Top", 20);
    first.reset();
    second.reset();
    // Top is added after Left in Window, and Toolbar comes after Window.
    EXPECT_EQ(FileText(file), "[Window]\nLeft=10\nTop=20\n\n[Toolbar]\nCount=3\n\n");
  }
}

TEST_F(RegIniTest, AStoreThatWasNeverOpenedWritesNothingWhenDestroyed) {
  auto store = Store("never.ini");
  store->SetAutoUpdateIniFile(false);
  // No access ever opened the file, so destruction creates nothing, even with auto-update off.
  store.reset();
  EXPECT_FALSE(FileExists(Dir + "/opt/app/never.ini"));
}

TEST_F(RegIniTest, UnwritableFileRaisesWithThePathAndTheReason) {
  // A full disk: the atomic write fails after the temporary file is made.
  struct DiskFull {
    // Swaps the atomic-write hook for one that fails with ENOSPC; the destructor puts the old hook
    // back, so the failure never outlives this scope, even when an assertion fails.
    DiskFull() {
      Old = SetAtomicWriteHook([](const std::string&) {
        throw EInOutError("Cannot write: disk full", ENOSPC);
      });
    }
    ~DiskFull() { SetAtomicWriteHook(Old); }
    TAtomicWriteHook Old;
  };
  const std::string path = Dir + "/full.ini";
  auto store = Store(path);
  {
    DiskFull full;
    try {
      store->WriteString("S", "N", "V");
      FAIL() << "no exception";
    } catch (const EIniFileException& e) {
      // The message is built from the path and the system text for ENOSPC, not from the hook's own
      // message.
      EXPECT_EQ(e.Message(), "Cannot write INI file '" + path + "': No space left on device");
    }
  }
  EXPECT_FALSE(FileExists(path));

  // Without auto-update the failure at destruction goes to the
  // application's exception handling instead of escaping the destructor.
  std::vector<std::string> shown;
  // Captures what the application would show; TearDown puts the hook back.
  ShowExceptionHook = [&](TObject*, const Exception& e) { shown.push_back(e.Message()); };
  store->SetAutoUpdateIniFile(false);
  store->WriteString("S", "N", "V");
  {
    DiskFull full;
    // The store is destroyed while the disk is still full, so its final flush fails inside the
    // destructor and must be reported through the hook exactly once.
    store.reset();
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(path), std::string::npos);
  EXPECT_FALSE(FileExists(path));
}

TEST_F(RegIniTest, UnreadableFileRaisesFromTheFirstAccess) {
  WriteFileAtomically(Dir + "/plain", "x");
  // "plain" is a file, so opening sub.ini fails with ENOTDIR on the first access.
  const std::string path = Dir + "/plain/sub.ini";  // a file where a folder should be
  auto store = Store(path);
  try {
    store->ReadInteger("S", "N", 0);
    FAIL() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Cannot read INI file '" + path + "': Not a directory");
  }
  // Nothing was opened, so the store tries again (and Path is unchanged).
  EXPECT_EQ(store->Path(), path);
  // The failed open is not remembered as open, so the next access tries again and fails the same
  // way.
  EXPECT_THROW(store->WriteInteger("S", "N", 1), EIniFileException);
}

TEST_F(RegIniTest, DamagedFilesReadAsDefaults) {
  // Each case is written as raw bytes, and every read on it must return its default instead of
  // throwing.
  const std::string cases[] = {
      std::string("\x00\x01\x02\xFF\xFE garbage \x80\x81", 15),   // binary garbage
      "[Win",                                                      // truncated header
      "[Window]\nLeft=1",                                          // truncated value (still read)
      std::string("\xFF\xFE[\x00W\x00", 6) + "\x00",               // UTF-16 cut mid character
      "\xEF\xBB\xBF[Window]\nLeft=\xC3\x28\nTop=abc\nMax=yes\n",  // bad UTF-8, bad numbers
      std::string(100000, '['),
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(n);
    const std::string file = Dir + "/damaged" + std::to_string(n++) + ".ini";
    WriteFileAtomically(file, bytes);
    auto store = Store(file);
    const int32_t left = store->ReadInteger("Window", "Left", 77);
    // The truncated "Left=1" may still be read, so either the default or 1 is accepted.
    EXPECT_TRUE(left == 77 || left == 1) << left;
    EXPECT_EQ(store->ReadInteger("Window", "Top", 5), 5);
    EXPECT_EQ(store->ReadBool("Window", "Max", true), true);
    EXPECT_EQ(store->ReadFloat("Window", "F", 1.5), 1.5);
    EXPECT_EQ(store->ReadDate("Window", "D", 3.0), 3.0);
    TStringList lines;
    // Listing a damaged section only has to complete without an exception.
    store->ReadSectionValues("Window", &lines);
    // The store can still be written to.
    store->WriteInteger("Window", "Top", 9);
    // After a damaged read the store still accepts writes and reads them back.
    EXPECT_EQ(store->ReadInteger("Window", "Top", 5), 9);
  }
}

// [SECTION] Reads and writes on both kinds of storage

class RegIniKindTest : public RegIniTest, public ::testing::WithParamInterface<TVxPathType> {};

TEST_P(RegIniKindTest, TypedValuesRoundTripThroughANewStore) {
  const TDateTime date = EncodeDate(2024, 3, 14);
  const TDateTime time = EncodeTime(13, 5, 9, 0);
  const TDateTime when = date + time;
  const std::string path = GetParam() == ptIniFile ? "typed.ini" : "Software\\Vexa\\Typed";
  {
    auto store = Store(path, GetParam());
    store->WriteBool("Values", "Bool", true);
    store->WriteInteger("Values", "Int", -123456);
    store->WriteString("Values", "Str", "caf\xC3\xA9 = ok");
    store->WriteFloat("Values", "Float", 2.5);
    store->WriteDate("Values", "Date", date);
    store->WriteTime("Values", "Time", time);
    store->WriteDateTime("Values", "When", when);
    TMemoryStream bytes;
    // The bytes include a zero and 0xFF, so the round trip cannot pass by treating the data as
    // text.
    const unsigned char raw[] = {0x01, 0xAB, 0x00, 0xFF};
    bytes.Write(raw, 4);
    bytes.SetPosition(0);
    store->WriteBinaryStream("Values", "Bytes", &bytes);
    store->WriteString("Other", "X", "y");
  }
  auto store = Store(path, GetParam());
  EXPECT_TRUE(store->SectionExists("Values"));
  EXPECT_FALSE(store->SectionExists("Nope"));
  EXPECT_TRUE(store->ValueExists("Values", "Int"));
  EXPECT_FALSE(store->ValueExists("Values", "Nope"));
  EXPECT_TRUE(store->ReadBool("Values", "Bool", false));
  EXPECT_EQ(store->ReadInteger("Values", "Int", 0), -123456);
  EXPECT_EQ(store->ReadString("Values", "Str", ""), "caf\xC3\xA9 = ok");
  EXPECT_EQ(store->ReadFloat("Values", "Float", 0), 2.5);
  EXPECT_EQ(store->ReadDate("Values", "Date", 0), date);
  // Times are fractions of a day held as doubles, so they are compared within a tolerance.
  EXPECT_NEAR(store->ReadTime("Values", "Time", 0), time, 1e-9);
  EXPECT_NEAR(store->ReadDateTime("Values", "When", 0), when, 1e-9);
  TMemoryStream bytes;
  EXPECT_EQ(store->ReadBinaryStream("Values", "Bytes", &bytes), 4);
  ASSERT_EQ(bytes.Size(), 4);
  EXPECT_EQ(bytes.Memory()[1], 0xAB);
  // Defaults for what is missing.
  EXPECT_EQ(store->ReadInteger("Values", "Missing", 99), 99);
  EXPECT_EQ(store->ReadString("Missing", "Str", "d"), "d");

  TStringList names;
  store->ReadSection("Values", &names);
  // Bool, Int, Str, Float, Date, Time, When and Bytes make eight names.
  EXPECT_EQ(names.Count(), 8);
  EXPECT_GE(names.IndexOf("Float"), 0);
  TStringList sections;
  store->ReadSections(&sections);
  EXPECT_GE(sections.IndexOf("Values"), 0);
  EXPECT_GE(sections.IndexOf("Other"), 0);

  store->DeleteKey("Values", "Int");
  EXPECT_FALSE(store->ValueExists("Values", "Int"));
  store->EraseSection("Other");
  EXPECT_FALSE(store->SectionExists("Other"));
  // A fresh store confirms that the deletions reached the storage, not just memory.
  auto again = Store(path, GetParam());
  EXPECT_FALSE(again->ValueExists("Values", "Int"));
  EXPECT_FALSE(again->SectionExists("Other"));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RegIniKindTest, ::testing::Values(ptIniFile, ptRegistry),
                         [](const auto& info) {
                           // Names the two instantiations Ini and Registry.
                           return std::string(info.param == ptIniFile ? "Ini" : "Registry");
                         });

// [SECTION] Registry stores

TEST_F(RegIniTest, RegistryKeyWithoutPathIsNamedAfterTheApplication) {
  Application->SetTitle("My Demo");
  auto store = Store("", ptRegistry);
  store->WriteInteger("Sec", "Value", 5);
  EXPECT_EQ(store->Path(), "\\Software\\Temp\\My Demo");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Temp\\My Demo\\Sec"));
  EXPECT_EQ(reg.ReadInteger("Value"), 5);
  // Integers are stored with the registry's integer type, not as strings.
  EXPECT_EQ(reg.GetDataType("Value"), rdInteger);

  Application->SetTitle("");
  auto untitled = Store("", ptRegistry);
  EXPECT_FALSE(untitled->SectionExists("Sec"));
  // With an empty title the key falls back to the executable's base name, demo, so none of My
  // Demo's sections are visible.
  EXPECT_EQ(untitled->Path(), "\\Software\\Temp\\demo");
}

TEST_F(RegIniTest, RegistryRootAndAccess) {
  auto store = Store("\\Software\\Vexa\\Machine", ptRegistry);
  // The root is chosen per store; the key is then found only under HKEY_LOCAL_MACHINE.
  store->SetRegKey(hkeyLocalMachine);
  store->WriteBool("Sec", "Flag", true);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Vexa\\Machine\\Sec"));
  EXPECT_EQ(reg.ReadInteger("Flag"), 1);
  TRegistry user;
  // A registry object on its default root does not see the key.
  EXPECT_FALSE(user.KeyExists("\\Software\\Vexa\\Machine"));

  // Read-only rights: reads work, writes raise.
  store->SetRegAccess({keyRead});
  EXPECT_TRUE(store->ReadBool("Sec", "Flag", false));
  EXPECT_THROW(store->WriteBool("Sec", "Flag", false), ERegistryException);
  // The refused write leaves the stored value unchanged.
  EXPECT_TRUE(store->ReadBool("Sec", "Flag", false));
}

TEST_F(RegIniTest, AccessMasksAndRoots) {
  EXPECT_EQ(VxRegAccessMask({keyAllAccess}), KEY_ALL_ACCESS);
  // KEY_QUERY_VALUE 0x1 combined with KEY_NOTIFY 0x10 gives 0x11.
  EXPECT_EQ(VxRegAccessMask({keyQueryValue, keyNotify}), 0x11u);
  EXPECT_EQ(VxRegAccessMask({keyRead, keyWrite}), KEY_READ | KEY_WRITE);
  EXPECT_EQ(VxRegAccessMask({keyExecute}), KEY_EXECUTE);
  // KEY_SET_VALUE 0x2, KEY_CREATE_SUB_KEY 0x4, KEY_ENUMERATE_SUB_KEYS 0x8 and KEY_CREATE_LINK 0x20
  // together make 0x2E.
  EXPECT_EQ(VxRegAccessMask({keyCreateSubKey, keyEnumerateSubKeys, keyCreateLink, keySetValue}),
            0x2Eu);
  // An empty set maps to no rights at all.
  EXPECT_EQ(VxRegAccessMask({}), 0u);
  EXPECT_EQ(VxRegKeyRoot(hkeyClassesRoot), HKEY_CLASSES_ROOT);
  EXPECT_EQ(VxRegKeyRoot(hkeyUsers), HKEY_USERS);
  EXPECT_EQ(VxRegKeyRoot(hkeyDynData), HKEY_DYN_DATA);
  EXPECT_EQ(VxRegKeyRoot(hkeyCurrentConfig), HKEY_CURRENT_CONFIG);
}

TEST_F(RegIniTest, RegistrySectionValuesLines) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vexa\\Lines\\Sec", true));
    reg.WriteString("Name", "Text = with equals");
    reg.WriteExpandString("Exp", "%HOME%/x");
    reg.WriteInteger("Count", 42);
    reg.WriteInteger("Negative", -5);
    const unsigned char raw[] = {1, 171};
    reg.WriteBinaryData("Data", raw, 2);
    reg.WriteBinaryData("Empty", raw, 0);
    reg.WriteString("", "the default");
    reg.WriteRawValue("Multi", REG_MULTI_SZ, std::string("a\0b\0", 4));
    reg.WriteRawValue("Big", REG_QWORD, std::string(8, '\x01'));
  }
  // Expected lines: the unnamed value comes first as "Default", then the others sorted by name.
  // Binary data appears as hex bytes, each followed by a space; an expand string appears
  // unexpanded; integers are signed; multi-string and QWORD values are shown as unknown.
  const std::vector<std::string> expected = {
      "Default=the default",
      "Big=Unknown Data Type",
      "Count=42",
      "Data=01 AB ",
      "Empty=",
      "Exp=%HOME%/x",
      "Multi=Unknown Data Type",
      "Name=Text = with equals",
      "Negative=-5",
  };
  // A trailing backslash on the key gives the same result.
  for (const std::string path : {"\\Software\\Vexa\\Lines", "\\Software\\Vexa\\Lines\\"}) {
    SCOPED_TRACE(path);
    auto store = Store(path, ptRegistry);
    TStringList lines;
    // The stale line proves the list is cleared before it is filled.
    lines.Add("stale");
    store->ReadSectionValues("Sec", &lines);
    EXPECT_EQ(Lines(lines), expected);
    // A missing section also clears the list.
    store->ReadSectionValues("Missing", &lines);
    EXPECT_EQ(lines.Count(), 0);
  }
}

TEST_F(RegIniTest, IniSectionValuesAreTheFilesLines) {
  // The file has spaces around "=", a comment line, a value containing "=", and a following
  // section.
  WriteFileAtomically(Dir + "/lines.ini", "[Sec]\nB=2\nA = 1\n; comment\nC=x=y\n[Other]\nD=4\n");
  auto store = Store(Dir + "/lines.ini");
  TStringList lines;
  lines.Add("stale");
  store->ReadSectionValues("Sec", &lines);
  // Lines keep file order, are trimmed around "=", leave out comments and stop at the next section
  // header.
  EXPECT_EQ(Lines(lines), (std::vector<std::string>{"B=2", "A=1", "C=x=y"}));
  store->ReadSectionValues("Missing", &lines);
  EXPECT_EQ(lines.Count(), 0);
}

TEST_F(RegIniTest, PublishedProperties) {
  auto store = Store();
  EXPECT_EQ(GetEnumProp(store.get(), "PathType"), "ptIniFile");
  EXPECT_EQ(GetEnumProp(store.get(), "RegKey"), "hkeyCurrentUser");
  EXPECT_EQ(GetSetProp(store.get(), "RegAccess"), "keyAllAccess");
  EXPECT_EQ(GetEnumProp(store.get(), "SpecialFolder"), "sfNone");
  EXPECT_EQ(GetEnumProp(store.get(), "FileEncoding"), "feDefault");
  // A boolean property is read through the enumeration interface as "True".
  EXPECT_EQ(GetEnumProp(store.get(), "AutoUpdateIniFile"), "True");
  SetEnumProp(store.get(), "PathType", "ptRegistry");
  // Kind and path set through published properties take effect on the next write.
  SetStrProp(store.get(), "Path", "\\Software\\Vexa\\Rtti");
  store->WriteInteger("S", "V", 1);
  TRegistry reg;
  EXPECT_TRUE(reg.KeyExists("\\Software\\Vexa\\Rtti\\S"));
}

// A registry store keeps every section below its key, whatever the name:
// reads never find another program's values, writes and erasures change
// nothing outside the key, also when the key is missing and the store may
// only read.
TEST_F(RegIniTest, RegistrySectionsStayBelowTheStoresKey) {
  struct Mode {
    const char* what;
    TVxRegAccess access;
    bool withKey;
  } modes[] = {
      {"full access", {keyAllAccess}, true},
      {"read access, key missing", {keyRead}, false},
  };
  for (const Mode& m : modes) {
    for (const std::string& section : regdump::EscapingSections()) {
      SCOPED_TRACE(std::string(m.what) + ", section '" + section + "'");
      regdump::PlantNeighbours(m.withKey);
      // Snapshot of the whole database, taken before the store is made, to compare everything
      // outside the store's key afterwards.
      const auto before = regdump::Dump(Dir + "/vexa/registry.db");
      auto store = Store(regdump::kStoreKey, ptRegistry);
      store->SetRegAccess(m.access);
      EXPECT_EQ(store->ReadString(section, "V", "default"), "default");
      EXPECT_FALSE(store->ValueExists(section, "V"));
      TStringList lines;
      store->ReadSectionValues(section, &lines);
      EXPECT_EQ(lines.Count(), 0);
      store->ReadSections(&lines);
      // With the key present, the only section listed is the store's own Mine; with the key
      // missing, nothing is listed.
      EXPECT_EQ(Lines(lines), m.withKey ? std::vector<std::string>{"Mine"} : std::vector<std::string>{});
      if (m.withKey) {
        store->WriteInteger(section, "Written", 1);
        EXPECT_EQ(store->ReadInteger(section, "Written", 0), 1);
        store->ReadSectionValues(section, &lines);
        EXPECT_EQ(Lines(lines), std::vector<std::string>{"Written=1"});
        store->EraseSection(section);
        store->DeleteKey(section, "V");
        // Erasing a section whose name tries to leave the key leaves the sibling section Mine in
        // place.
        EXPECT_TRUE(TRegistry().KeyExists(regdump::kStoreKey + "\\Mine"));
      } else {
        // With read access and no key, a write raises while an erasure is silently skipped.
        EXPECT_THROW(store->WriteInteger(section, "Written", 1), ERegistryException);
        store->EraseSection(section);
      }
      // Nothing outside the store's key differs from the snapshot.
      EXPECT_EQ(regdump::Outside(regdump::Dump(Dir + "/vexa/registry.db"), regdump::kStoreKeyFold),
                regdump::Outside(before, regdump::kStoreKeyFold));
    }
  }
}

// A registry folder that cannot be made (a file stands in its place) reads
// as an empty store; only writes fail, with the reason.
TEST_F(RegIniTest, RegistryStoreInAFolderThatCannotBeMade) {
  // A file stands where the registry database's folder must go.
  WriteFileAtomically(Dir + "/vexa", "a file, not a folder");
  auto store = Store("\\Software\\Vexa\\App", ptRegistry);
  EXPECT_EQ(store->ReadString("S", "Name", "default"), "default");
  EXPECT_TRUE(store->ReadBool("S", "Flag", true));
  EXPECT_FALSE(store->SectionExists("S"));
  EXPECT_FALSE(store->ValueExists("S", "Name"));
  TStringList lines;
  lines.Add("stale");
  store->ReadSections(&lines);
  EXPECT_EQ(lines.Count(), 0);
  store->ReadSectionValues("S", &lines);
  EXPECT_EQ(lines.Count(), 0);
  // Erasures and deletions on the unusable store are silently skipped.
  store->EraseSection("S");
  store->DeleteKey("S", "Name");
  // A failed open leaves the path as it was set.
  EXPECT_EQ(store->Path(), "\\Software\\Vexa\\App");
  try {
    store->WriteString("S", "Name", "x");
    FAIL();
  } catch (const ERegistryException& e) {
    // Only the write reports, and its message names the folder that could not be made.
    EXPECT_NE(e.Message().find(Dir + "/vexa"), std::string::npos) << e.Message();
  }
}

// [SECTION] Custom colours

class CustomColorsTest : public RegIniTest {};

TEST_F(CustomColorsTest, StartsWithSixteenWhiteColours) {
  TVxCustomColors colors(nullptr);
  ASSERT_EQ(colors.Colors()->Count(), 16);
  // Entries are named ColorA to ColorP, and each starts as white.
  EXPECT_EQ(colors.Colors()->Strings(0), "ColorA=FFFFFF");
  EXPECT_EQ(colors.Colors()->Strings(15), "ColorP=FFFFFF");
}

TEST_F(CustomColorsTest, ValuesAreNormalisedToSixHexDigits) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // Values are read as hex, written in upper case and padded to six digits; with eight digits the
  // top byte is dropped, so "FF123456" becomes "123456" and "1FFFFFFF" becomes "FFFFFF".
  const Case cases[] = {
      {"ff", "0000FF"},      {"0", "000000"},        {"abcdef", "ABCDEF"},
      {"1FFFFFFF", "FFFFFF"}, {"FF123456", "123456"}, {"00000001", "000001"},
  };
  TVxCustomColors colors(nullptr);
  TStringList lines;
  for (const Case& c : cases) lines.Add(std::string("C=") + c.In);
  colors.SetColors(&lines);
  ASSERT_EQ(colors.Colors()->Count(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(colors.Colors()->Strings(int(i)), std::string("C=") + cases[i].Out);
}

TEST_F(CustomColorsTest, NonHexValueRaisesTheConversionError) {
  // Non-hex text, an empty value, an embedded space, a sign and nine digits are each refused.
  for (const char* bad : {"C=xyz", "C=", "C=12 34", "C=-5", "C=123456789"}) {
    SCOPED_TRACE(bad);
    TVxCustomColors colors(nullptr);
    TStringList lines;
    lines.Add("A=00FF00");
    lines.Add(bad);
    EXPECT_THROW(colors.SetColors(&lines), EConvertError);
  }
}

TEST_P(RegIniKindTest, BadCustomColoursAreReportedAndNeverPoisonTheStore) {
  // Bad values reach the set by a direct edit of the list, by SetColors and
  // by a hand-edited store. Each time the rest of the set stays usable, the
  // bad entry turns white and is named in the error, and a save leaves a
  // section that loads cleanly.
  const std::string path = GetParam() == ptIniFile ? "colors.ini" : "\\Software\\Vexa\\Colors";
  for (const char* bad : {"", "-1", "$10", "FFFFFFFFFF", "xyz"}) {
    SCOPED_TRACE(std::string("bad value '") + bad + "'");
    auto store = Store(path, GetParam());
    // Each pass starts from an empty section.
    store->EraseSection("CustomColors");
    TVxCustomColors colors(nullptr);
    colors.SetRegIniFile(store.get());
    colors.Colors()->SetValue("ColorA", "123abc");
    // Put places the raw line in the list without normalising it.
    colors.Colors()->Put(1, std::string("ColorB=") + bad);  // edited directly
    try {
      colors.Save("CustomColors");
      FAIL() << "the bad value was saved without a word";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(std::string("ColorB=") + bad), std::string::npos) << e.Message();
    }
    // The failed save still writes the good entries, normalised.
    EXPECT_EQ(store->ReadString("CustomColors", "ColorA", ""), "123ABC");
    // The bad entry is saved as white, so the stored section stays loadable.
    EXPECT_EQ(store->ReadString("CustomColors", "ColorB", ""), "FFFFFF");
    EXPECT_NO_THROW(colors.Load("CustomColors"));
    EXPECT_EQ(colors.Colors()->Count(), 16);

    // A store edited by hand: the load keeps the good ones and reports.
    store->WriteString("CustomColors", "ColorC", bad);
    store->WriteString("CustomColors", "ColorD", "00ff00");
    // Loading a hand-edited section raises but keeps every good entry.
    EXPECT_THROW(colors.Load("CustomColors"), EConvertError);
    EXPECT_EQ(colors.Colors()->Values("ColorA"), "123ABC");
    // The bad value is replaced by white in the list.
    EXPECT_EQ(colors.Colors()->Values("ColorC"), "FFFFFF");
    EXPECT_EQ(colors.Colors()->Values("ColorD"), "00FF00");
    // Saving the cleaned list leaves a section that loads without an error.
    colors.Save("CustomColors");  // heals the store
    EXPECT_NO_THROW(colors.Load("CustomColors"));

    // SetColors with a bad line still normalises the lines after it.
    TStringList lines;
    lines.Add(std::string("ColorA=") + bad);
    lines.Add("ColorB=abc");
    EXPECT_THROW(colors.SetColors(&lines), EConvertError);
    // SetColors replaces the list with the given lines, whitens the bad one and still normalises
    // the line after it, so "abc" becomes "000ABC".
    EXPECT_EQ(Lines(*colors.Colors()), (std::vector<std::string>{"ColorA=FFFFFF", "ColorB=000ABC"}));
  }
}

TEST_F(CustomColorsTest, LoadAndSaveNeedAStore) {
  TVxCustomColors colors(nullptr);
  try {
    colors.Load("Colors");
    FAIL();
  } catch (const ENoRegIniFile& e) {
    // Without a store, both Load and Save raise ENoRegIniFile and leave the sixteen defaults
    // untouched.
    EXPECT_EQ(e.Message(), "Cannot load Custom Colors--No TVxRegIniFile component specified");
  }
  try {
    colors.Save("Colors");
    FAIL();
  } catch (const ENoRegIniFile& e) {
    EXPECT_EQ(e.Message(), "Cannot save Custom Colors--No TVxRegIniFile component specified");
  }
  EXPECT_EQ(colors.Colors()->Count(), 16);
}

TEST_P(RegIniKindTest, CustomColoursRoundTrip) {
  const std::string path = GetParam() == ptIniFile ? "colors.ini" : "\\Software\\Vexa\\Colors";
  {
    auto store = Store(path, GetParam());
    TVxCustomColors colors(nullptr);
    colors.SetRegIniFile(store.get());
    colors.Colors()->SetValue("ColorB", "123abc");
    colors.Colors()->SetValue("ColorP", "ff");
    colors.Save("CustomColors");
  }
  auto store = Store(path, GetParam());
  TVxCustomColors colors(nullptr);
  colors.SetRegIniFile(store.get());
  // Load takes its entries from the section: untouched entries come back white and saved values
  // come back normalised.
  colors.Load("CustomColors");
  ASSERT_EQ(colors.Colors()->Count(), 16);
  EXPECT_EQ(colors.Colors()->Values("ColorA"), "FFFFFF");
  EXPECT_EQ(colors.Colors()->Values("ColorB"), "123ABC");
  EXPECT_EQ(colors.Colors()->Values("ColorP"), "0000FF");
  colors.Load("NoSuchSection");
  // Loading a section that does not exist leaves the list empty, not at its defaults.
  EXPECT_EQ(colors.Colors()->Count(), 0);
}

TEST_F(CustomColorsTest, ForgetsAStoreThatGoesAway) {
  TComponent owner(nullptr);
  auto* colors = new TVxCustomColors(&owner);
  {
    TVxRegIniFile store(nullptr);
    colors->SetRegIniFile(&store);
    EXPECT_EQ(colors->RegIniFile(), &store);
  }
  // A store destroyed while in use is dropped from the colour set.
  EXPECT_EQ(colors->RegIniFile(), nullptr);
  auto* sibling = new TVxRegIniFile(&owner);
  colors->SetRegIniFile(sibling);
  // Deleting a store that shares the colour set's owner is noticed as well.
  delete sibling;
  EXPECT_EQ(colors->RegIniFile(), nullptr);
}

}  // namespace
