// Special folders from the freedesktop variables, the executable's path and
// the file-name helpers the settings store builds paths with.
#include "host/core/specialfolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "host/core/fileutils.h"

namespace {

// The variables SetUp saves and changes and TearDown puts back. HOME is pointed at a fresh
// temporary folder and the other three are unset, so each fixture test starts from the default
// folders.
const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS"};

// Saves the variables the folders depend on and puts them back afterwards.
class FoldersTest : public ::testing::Test {
protected:
  // Stores nullopt for a variable that was unset, so TearDown can tell "unset" from "set to empty"
  // and restore each one exactly.
  void SetUp() override {
    for (const char* v : kVariables) {
      const char* value = getenv(v);
      FSaved[v] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/vx-folders-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FHome = tmpl;
    setenv("HOME", FHome.c_str(), 1);
    for (const char* v : kVariables)
      if (std::string(v) != "HOME") unsetenv(v);
  }
  // Restores every saved variable and then deletes the temporary home with everything the tests
  // wrote into it.
  void TearDown() override {
    for (const auto& [name, value] : FSaved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    const std::string cmd = "rm -rf '" + FHome + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  // Writes into ~/.config, which is where the file is looked for while XDG_CONFIG_HOME is unset.
  // Mode "w" truncates the file, so each call replaces the previous contents.
  void WriteUserDirs(const std::string& text) {
    ForceDirectories(FHome + "/.config");
    FILE* f = fopen((FHome + "/.config/user-dirs.dirs").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
  }
  std::map<std::string, std::optional<std::string>> FSaved;
  std::string FHome;
};

}  // namespace

// Expected behaviour by row: an empty value counts as unset, and a trailing slash is dropped
// ("/data/" gives "/data"). Only the first absolute entry of XDG_CONFIG_DIRS is used, so
// "/etc/a:/etc/b" gives "/etc/a" and "rel/dir:/etc/second" gives "/etc/second". A list with no
// absolute entry falls back to /etc/xdg.
TEST_F(FoldersTest, BaseDirectoriesFollowTheVariables) {
  struct Case {
    const char* configHome;  // nullptr: unset
    const char* dataHome;
    const char* configDirs;
    std::string roaming, local, programData;
  } cases[] = {
      {nullptr, nullptr, nullptr, "~/.config", "~/.local/share", "/etc/xdg"},
      {"/cfg", "/data/", "/etc/a:/etc/b", "/cfg", "/data", "/etc/a"},
      {"", "", "", "~/.config", "~/.local/share", "/etc/xdg"},
      // Relative values are ignored, as the base-directory rules say.
      {"cfg", "./data", "rel/dir:/etc/second", "~/.config", "~/.local/share", "/etc/second"},
      {nullptr, nullptr, "rel:other", "~/.config", "~/.local/share", "/etc/xdg"},
  };
  for (const Case& c : cases) {
    // A null value unsets the variable, so the table can tell "unset" from "set to the empty
    // string".
    auto set = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    set("XDG_CONFIG_HOME", c.configHome);
    set("XDG_DATA_HOME", c.dataHome);
    set("XDG_CONFIG_DIRS", c.configDirs);
    // Expected strings are never empty, so s[0] always exists; "~/.config" becomes FHome +
    // "/.config".
    auto expand = [&](std::string s) { return s[0] == '~' ? FHome + s.substr(1) : s; };
    EXPECT_EQ(GetSpecialFolderPath(TSpecialFolderKind::UserAppDataRoaming), expand(c.roaming));
    EXPECT_EQ(GetSpecialFolderPath(TSpecialFolderKind::UserAppDataLocal), expand(c.local));
    EXPECT_EQ(GetSpecialFolderPath(TSpecialFolderKind::ProgramData), expand(c.programData));
  }
}

// With no user-dirs.dirs the result is $HOME/Documents. The rows expect the following: $HOME is
// expanded only as a whole word, so "$HOMEWORK/x" falls back. Escaped quotes are unescaped, a
// trailing slash is dropped, relative paths and other keys are ignored, and the last duplicate
// wins.
TEST_F(FoldersTest, DocumentsComeFromUserDirs) {
  const std::string fallback = FHome + "/Documents";
  EXPECT_EQ(GetSpecialFolderPath(TSpecialFolderKind::UserDocuments), fallback);  // no file
  struct Case {
    std::string file;
    std::string expected;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", FHome + "/Dokumente"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n",
       "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", FHome + "/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", FHome},  // documents switched off: the home folder
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", fallback},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", fallback},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", fallback},
      {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\n", FHome + "/Second"},
  };
  // Each row overwrites the file, so one row's entry cannot leak into the next row.
  for (const Case& c : cases) {
    WriteUserDirs(c.file);
    EXPECT_EQ(GetSpecialFolderPath(TSpecialFolderKind::UserDocuments), c.expected) << c.file;
  }
  // The file is looked for in $XDG_CONFIG_HOME.
  ForceDirectories(FHome + "/other");
  // ~/.config/user-dirs.dirs still holds the last row ("Second"). Getting "FromOther" therefore
  // shows that the file under XDG_CONFIG_HOME is read instead.
  FILE* f = fopen((FHome + "/other/user-dirs.dirs").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("XDG_DOCUMENTS_DIR=\"$HOME/FromOther\"\n", f);
  fclose(f);
  setenv("XDG_CONFIG_HOME", (FHome + "/other").c_str(), 1);
  EXPECT_EQ(GetSpecialFolderPath(TSpecialFolderKind::UserDocuments), FHome + "/FromOther");
}

// Nothing fixed is known about the account's home, so the test only checks that it is non-empty
// and absolute. It then checks that a relative HOME is rejected in the same way as an unset one.
TEST_F(FoldersTest, HomeComesFromTheAccountWhenHomeIsUnusable) {
  unsetenv("HOME");
  const std::string fromAccount = GetHomeDir();
  EXPECT_FALSE(fromAccount.empty());
  EXPECT_EQ(fromAccount[0], '/');
  setenv("HOME", "not/absolute", 1);
  EXPECT_EQ(GetHomeDir(), fromAccount);
  // If the account home is "/", the expected path is "/.config" and not "//.config", so the root
  // is replaced by an empty string before appending.
  EXPECT_EQ(GetSpecialFolderPath(TSpecialFolderKind::UserAppDataRoaming),
            (fromAccount == "/" ? "" : fromAccount) + "/.config");
}

// After chdir("/") the path must be unchanged, which shows it is resolved from the process and not
// from the current folder. GetExecutableDir keeps its trailing delimiter, since the file name is
// appended to it directly.
TEST(Executable, PathComesFromTheProcessWhateverTheCurrentFolder) {
  const std::string exe = GetExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe[0], '/');
  EXPECT_EQ(ExtractFileName(exe), "specialfolders_test");
  const std::string cwd = GetCurrentDir();
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(GetExecutablePath(), exe);
  EXPECT_EQ(GetExecutableDir(), ExtractFilePath(exe));
  EXPECT_TRUE(FileExists(GetExecutableDir() + "specialfolders_test"));
  // Restores the working folder, because a later test resolves a relative name with ExpandFileName
  // against GetCurrentDir.
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

// filePath keeps the trailing delimiter and dir drops it, except at the root: "/top" gives "/".
// The extension starts at the last dot of the name only. So "/a.b/file" has none, "b.tar.gz" gives
// ".gz", and ".hidden" is all extension, which makes ChangeFileExt produce "/x/.ini".
TEST(FileNames, PiecesOfAPath) {
  struct Case {
    const char* path;
    const char* filePath;
    const char* dir;
    const char* name;
    const char* ext;
    const char* asIni;
  } cases[] = {
      {"/opt/app/Demo.exe", "/opt/app/", "/opt/app", "Demo.exe", ".exe", "/opt/app/Demo.ini"},
      {"settings.cfg", "", "", "settings.cfg", ".cfg", "settings.ini"},
      {"cfg/settings", "cfg/", "cfg", "settings", "", "cfg/settings.ini"},
      {"/a.b/file", "/a.b/", "/a.b", "file", "", "/a.b/file.ini"},
      {"/x/.hidden", "/x/", "/x", ".hidden", ".hidden", "/x/.ini"},
      {"/top", "/", "/", "top", "", "/top.ini"},
      {"a/b.tar.gz", "a/", "a", "b.tar.gz", ".gz", "a/b.tar.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.filePath) << c.path;
    EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    EXPECT_EQ(ChangeFileExt(c.path, ".ini"), c.asIni) << c.path;
  }
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  // Every trailing delimiter is stripped, but a lone root stays "/".
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
  // ".." at the root stays at the root.
  EXPECT_EQ(ExpandFileName("/../x"), "/x");
  EXPECT_EQ(ExpandFileName("rel/x"), GetCurrentDir() + "/rel/x");
}

TEST(FileNames, ForceDirectoriesCreatesEveryMissingParent) {
  char tmpl[] = "/tmp/vx-force-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string base = tmpl;
  // A trailing delimiter is accepted, and a folder that already exists also counts as success.
  EXPECT_TRUE(ForceDirectories(base + "/Acme/Tool/"));
  EXPECT_TRUE(DirectoryExists(base + "/Acme/Tool"));
  EXPECT_TRUE(ForceDirectories(base + "/Acme/Tool"));  // already there
  FILE* f = fopen((base + "/file").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  // Fails when a plain file sits where a parent folder is needed, and fails on an empty path.
  EXPECT_FALSE(ForceDirectories(base + "/file/sub"));  // a file in the way
  EXPECT_FALSE(ForceDirectories(""));
  EXPECT_TRUE(FileExists(base + "/file"));
  // FileExists is false for a folder, so it tells files from folders.
  EXPECT_FALSE(FileExists(base + "/Acme"));
  // This is a plain TEST without the fixture, so the test removes its own temporary folder.
  const std::string cmd = "rm -rf '" + base + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}
