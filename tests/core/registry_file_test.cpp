// The registry's database file while a program uses it: deleted, replaced by
// a restored backup, locked by another program, in a folder that cannot be
// made or written. What a write reports as done must be in the file at the
// path, and reads never need to write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/registry.h"
#include "host/core/sysutils.h"
#include "tests/core/registry_oracle.h"

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A private configuration folder: the registry lives at its default place
// below $XDG_CONFIG_HOME, which points into a temporary folder.
class RegistryFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vx-regfile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
    const char* old = getenv("XDG_CONFIG_HOME");
    if (old) FSavedConfig = old;
    UseConfig(FDir + "/config");
    FSavedTimeout = RegistryLockTimeout();
  }
  void TearDown() override {
    SetRegistryLockTimeout(FSavedTimeout);
    if (FSavedConfig)
      setenv("XDG_CONFIG_HOME", FSavedConfig->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    // Folders a test made read-only are opened again, so that the whole
    // sandbox can be removed also without root's rights.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(FDir, ec); !ec && it != fs::end(it); it.increment(ec))
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FDir, ec);
  }

  // Points $XDG_CONFIG_HOME at Config; the database is Config/vexa/registry.db.
  void UseConfig(const std::string& Config) {
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    SetRegistryDatabasePath("");
    FDb = Config + "/vexa/registry.db";
    ASSERT_EQ(RegistryDatabasePath(), FDb);
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ExtractFileDir(FDb), ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string FDir;
  std::string FDb;

private:
  std::optional<std::string> FSavedConfig;
  int FSavedTimeout = 0;
};

// A copy of a live database as a backup tool makes it, through SQLite.
void BackUp(const std::string& From, const std::string& To) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  ASSERT_EQ(sqlite3_open_v2(From.c_str(), &src, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_open(To.c_str(), &dst), SQLITE_OK);
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
  sqlite3_backup_finish(b);
  sqlite3_close(dst);
  sqlite3_close(src);
}

const std::string kApp = "HKEY_CURRENT_USER\\SOFTWARE\\VEXA\\APP";

}  // namespace

// [SECTION] The file deleted or replaced under a running program

TEST_F(RegistryFileTest, ADeletedDatabaseIsMadeAgainByTheNextWrite) {
  // The user removes the database alone, or with its companion files.
  const std::vector<std::vector<std::string>> removals = {{""}, {"", "-wal", "-shm"}};
  int run = 0;
  for (const auto& suffixes : removals) {
    SCOPED_TRACE(suffixes.size());
    UseConfig(FDir + "/run" + std::to_string(run++));
    TRegistryIniFile store("\\Software\\Vexa\\App");
    TRegistry plain;
    ASSERT_TRUE(plain.OpenKey("\\Software\\Vexa\\Plain", true));
    plain.WriteInteger("N", 1);
    store.WriteString("Window", "Before", "1");
    for (const std::string& s : suffixes) ::unlink((FDb + s).c_str());

    store.WriteString("Window", "After", "2");
    EXPECT_EQ(store.ReadString("Window", "After", ""), "2");
    EXPECT_EQ(store.ReadString("Window", "Before", "gone"), "gone");  // went with the file
    // In the file at the path, not only in this program's view of it.
    const auto dump = regdump::Dump(FDb);
    EXPECT_TRUE(Contains(dump, kApp + "\\WINDOW|AFTER|1|'2'")) << ::testing::PrintToString(dump);
    EXPECT_FALSE(Contains(dump, kApp + "\\WINDOW|BEFORE|1|'1'"));
    EXPECT_EQ(regdump::IntegrityCheck(FDb), "ok");
    // A handle to a key that went with the file finds nothing and refuses
    // writes, as for any deleted key.
    EXPECT_FALSE(plain.ValueExists("N"));
    EXPECT_THROW(plain.WriteInteger("N", 2), ERegistryException);
    // Reading after the deletion, before any write, finds nothing either.
    for (const std::string& s : suffixes) ::unlink((FDb + s).c_str());
    EXPECT_EQ(store.ReadString("Window", "After", "gone"), "gone");
    EXPECT_FALSE(FileExists(FDb));  // and made nothing
  }
}

TEST_F(RegistryFileTest, ADatabaseReplacedByABackupIsReopened) {
  TRegistryIniFile store("\\Software\\Vexa\\App");
  TRegistry plain;
  ASSERT_TRUE(plain.OpenKey("\\Software\\Vexa\\Plain", true));
  plain.WriteInteger("N", 1);
  store.WriteString("S", "A", "1");
  const std::string backup = FDir + "/backup.db";
  BackUp(FDb, backup);
  // Changes after the backup, enough of them to rewrite index pages.
  store.WriteString("S", "B", "2");
  plain.WriteInteger("N", 2);
  for (int i = 0; i < 200; ++i)
    store.WriteInteger("Bulk" + std::to_string(i % 7), "v" + std::to_string(i), i);
  // The backup is put back while the program runs.
  ASSERT_EQ(::rename(backup.c_str(), FDb.c_str()), 0);

  store.WriteString("S", "C", "3");
  plain.WriteInteger("M", 3);
  EXPECT_EQ(store.ReadString("S", "A", ""), "1");
  EXPECT_EQ(store.ReadString("S", "B", "not restored"), "not restored");
  EXPECT_EQ(store.ReadString("S", "C", ""), "3");
  EXPECT_EQ(store.ReadInteger("Bulk3", "v3", -1), -1);
  // The open key is found again by its path in the restored file.
  EXPECT_EQ(plain.ReadInteger("N"), 1);
  EXPECT_EQ(plain.ReadInteger("M"), 3);
  // Another program opening the file now sees the same, and the file is sound.
  EXPECT_EQ(regdump::IntegrityCheck(FDb), "ok");
  const auto dump = regdump::Dump(FDb);
  EXPECT_TRUE(Contains(dump, kApp + "\\S|A|1|'1'")) << ::testing::PrintToString(dump);
  EXPECT_TRUE(Contains(dump, kApp + "\\S|C|1|'3'"));
  EXPECT_FALSE(Contains(dump, kApp + "\\S|B|1|'2'"));
  EXPECT_TRUE(Contains(dump, "HKEY_CURRENT_USER\\SOFTWARE\\VEXA\\PLAIN|M|4|3"));
  EXPECT_TRUE(Contains(dump, "HKEY_CURRENT_USER\\SOFTWARE\\VEXA\\PLAIN|N|4|1"));
  TRegistry other;
  ASSERT_TRUE(other.OpenKey("\\Software\\Vexa\\App\\S", false));
  EXPECT_EQ(other.ReadString("C"), "3");
}

// [SECTION] Another program holding the lock

namespace {

// Another program holding the database locked by running Sql (and keeping
// its transaction open) until it is killed, or for a few seconds at most.
// Returns its id once it holds the lock.
pid_t HoldLock(const std::string& DbPath, const char* Sql) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  const pid_t kid = fork();
  if (kid == 0) {
    close(pipefd[0]);
    sqlite3* db = nullptr;
    if (sqlite3_open(DbPath.c_str(), &db) != SQLITE_OK) _exit(1);
    if (sqlite3_exec(db, Sql, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
    const char ready = 1;
    if (write(pipefd[1], &ready, 1) != 1) _exit(3);
    sleep(4);
    _exit(0);
  }
  close(pipefd[1]);
  char ready = 0;
  const bool ok = kid > 0 && read(pipefd[0], &ready, 1) == 1;
  close(pipefd[0]);
  return ok ? kid : -1;
}

void EndHolder(pid_t Holder) {
  kill(Holder, SIGKILL);
  int status;
  waitpid(Holder, &status, 0);
}

struct TLockedCase {
  const char* what;
  std::function<void()> run;
};

// Each case must end with the error that names the lock and the file.
void ExpectLockedErrors(const std::vector<TLockedCase>& Cases, const std::string& DbPath) {
  for (const TLockedCase& c : Cases) {
    try {
      c.run();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ERegistryException& e) {
      EXPECT_NE(e.Message().find("locked by another program"), std::string::npos)
          << c.what << ": " << e.Message();
      EXPECT_NE(e.Message().find(DbPath), std::string::npos) << e.Message();
    }
  }
}

const char* const kWriteLock = "BEGIN IMMEDIATE; UPDATE keys SET name = name WHERE id = 1";
const char* const kExclusiveLock =
    "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE keys SET name = name WHERE id = 1";

}  // namespace

TEST_F(RegistryFileTest, AnotherProgramsWriteLockEndsOurWritesWithAnErrorAndReadsGoOn) {
  TRegistryIniFile store("\\Software\\Vexa\\App");
  store.WriteInteger("S", "N", 1);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vexa\\App\\S", false));
  SetRegistryLockTimeout(50);
  EXPECT_EQ(RegistryLockTimeout(), 50);
  const pid_t holder = HoldLock(FDb, kWriteLock);
  ASSERT_GT(holder, 0);
  EXPECT_EQ(store.ReadInteger("S", "N", 0), 1);
  EXPECT_EQ(reg.ReadInteger("N"), 1);
  ExpectLockedErrors(
      {
          {"write through the adapter", [&] { store.WriteInteger("S", "N", 2); }},
          {"erase a section", [&] { store.EraseSection("S"); }},
          {"write a value", [&] { reg.WriteString("T", "x"); }},
          {"delete a value", [&] { reg.DeleteValue("N"); }},
          {"create a key", [&] { reg.CreateKey("New"); }},
          {"open a new key", [&] { reg.OpenKey("\\Software\\Vexa\\Other", true); }},
      },
      FDb);
  EndHolder(holder);
  // Once the other program lets go, the same objects work again.
  store.WriteInteger("S", "N", 3);
  EXPECT_EQ(reg.ReadInteger("N"), 3);
}

TEST_F(RegistryFileTest, AnExclusiveLockEndsOurReadsWithAnError) {
  {
    TRegistryIniFile setup("\\Software\\Vexa\\App");
    setup.WriteInteger("S", "N", 1);
  }
  SetRegistryLockTimeout(50);
  // The other program takes the file while this one has it closed.
  const pid_t holder = HoldLock(FDb, kExclusiveLock);
  ASSERT_GT(holder, 0);
  TRegistry reg;
  ExpectLockedErrors(
      {
          {"open a key", [&] { reg.OpenKey("\\Software\\Vexa\\App\\S", false); }},
          {"key exists", [&] { reg.KeyExists("\\Software\\Vexa\\App"); }},
          {"read a value", [&] { reg.ReadString("N"); }},
          {"read through the adapter",
           [&] { TRegistryIniFile("\\Software\\Vexa\\App").ReadInteger("S", "N", 0); }},
      },
      FDb);
  EndHolder(holder);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vexa\\App\\S", false));
  EXPECT_EQ(reg.ReadInteger("N"), 1);
}

// [SECTION] A folder that cannot be made or written

TEST_F(RegistryFileTest, AFolderThatCannotBeMadeReadsAsEmptyAndRefusesWrites) {
  // A regular file stands where the configuration folder should be.
  WriteFileAtomically(FDir + "/config", "not a folder");
  TRegistry reg(KEY_READ);
  EXPECT_FALSE(reg.OpenKey("\\Software\\Vexa\\App", false));
  EXPECT_FALSE(reg.KeyExists("\\Software"));
  EXPECT_TRUE(reg.KeyExists("\\"));
  EXPECT_EQ(reg.ReadString("Name"), "");
  TStringList names;
  reg.GetKeyNames(&names);
  EXPECT_EQ(names.Count(), 0);
  TRegistryIniFile store("\\Software\\Vexa\\App");
  EXPECT_EQ(store.ReadString("S", "Name", "default"), "default");
  EXPECT_EQ(store.ReadInteger("S", "N", 7), 7);
  EXPECT_FALSE(store.SectionExists("S"));
  store.ReadSections(&names);
  EXPECT_EQ(names.Count(), 0);
  try {
    store.WriteString("S", "Name", "x");
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_NE(e.Message().find("Cannot create the registry folder"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("Not a directory"), std::string::npos) << e.Message();
  }
  TRegistry writer;
  EXPECT_THROW(writer.OpenKey("\\Software\\Vexa\\App", true), ERegistryException);
}

namespace {

// The findings of checks made in a child process, reported on its stderr.
struct TChildChecks {
  int Failures = 0;
  void operator()(bool Ok, const std::string& What) {
    if (!Ok) {
      fprintf(stderr, "in the child: %s\n", What.c_str());
      ++Failures;
    }
  }
};

// Runs Checks in a child process without root's rights (as the user
// "nobody"), so that file permissions apply as they do for a user; the
// child's failures are reported on stderr and by its exit status. Without
// root, the checks run in a child as the current user. An exception that
// escapes the checks is a failure too.
bool RunAsUser(const std::function<void(TChildChecks&)>& Checks, std::string& Why) {
  const pid_t kid = fork();
  if (kid < 0) {
    Why = "fork failed";
    return false;
  }
  if (kid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    TChildChecks check;
    try {
      Checks(check);
    } catch (const Exception& e) {
      check(false, e.Message());
    }
    _exit(std::min(check.Failures, 99));
  }
  int status = -1;
  waitpid(kid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 100) {
    Why = "cannot drop root's rights here";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Why = "the checks failed (" + std::to_string(status) + "); see stderr";
    return false;
  }
  return true;
}

}  // namespace

TEST_F(RegistryFileTest, AReadOnlyFolderIsReadWithoutWriting) {
  {
    TRegistryIniFile setup("\\Software\\Vexa\\App");
    setup.WriteString("Window", "Left", "12");
    setup.WriteInteger("Window", "Top", 34);
  }
  // The folder is readable by everyone and writable by no one (root aside);
  // the file itself belongs to someone else, or to the user (who could
  // write it, were it not for the folder SQLite needs for its log).
  const std::string folder = ExtractFileDir(FDb);
  ASSERT_EQ(chmod(FDir.c_str(), 0755), 0);
  ASSERT_EQ(chmod((FDir + "/config").c_str(), 0755), 0);
  ASSERT_EQ(chmod(FDb.c_str(), 0644), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  for (const bool usersFile : {false, true}) {
    SCOPED_TRACE(usersFile ? "the user's file" : "another's file");
    if (usersFile && geteuid() == 0) {
      ASSERT_EQ(chown(FDb.c_str(), 65534, 65534), 0);
    }
    const auto before = FolderEntries();
    std::string why;
    const bool ran = RunAsUser(
        [&](TChildChecks& check) {
          TRegistryIniFile store("\\Software\\Vexa\\App");
          check(store.ReadString("Window", "Left", "") == "12", "string value");
          check(store.ReadInteger("Window", "Top", 0) == 34, "integer value");
          check(store.ReadInteger("Window", "Width", -1) == -1, "missing value");
          TRegistry reg(KEY_READ);
          check(reg.OpenKey("\\Software\\Vexa\\App\\Window", false), "open key");
          check(reg.ReadInteger("Top") == 34, "read through TRegistry");
          try {
            store.WriteInteger("Window", "Top", 1);
            check(false, "a write raises");
          } catch (const ERegistryException& e) {
            check(e.Message().find(FDb) != std::string::npos &&
                      e.Message().find("read-only") != std::string::npos,
                  "the error names the file and the reason: " + e.Message());
          }
          check(store.ReadInteger("Window", "Top", 0) == 34, "reading after the failed write");
        },
        why);
    if (!ran && why == "cannot drop root's rights here") GTEST_SKIP() << why;
    EXPECT_TRUE(ran) << why;
    EXPECT_EQ(FolderEntries(), before);  // nothing made beside the database
  }
}

TEST_F(RegistryFileTest, AFolderTheUserMayNotMakeReadsAsEmptyAndRefusesWrites) {
  // The configuration folder exists but the user may not add to it, so the
  // registry's folder cannot be made.
  ASSERT_TRUE(ForceDirectories(FDir + "/config"));
  ASSERT_EQ(chmod(FDir.c_str(), 0755), 0);
  ASSERT_EQ(chmod((FDir + "/config").c_str(), 0555), 0);
  std::string why;
  const bool ran = RunAsUser(
      [&](TChildChecks& check) {
        TRegistryIniFile store("\\Software\\Vexa\\App");
        check(store.ReadString("Window", "Left", "default") == "default", "read gives the default");
        check(!store.SectionExists("Window"), "no section");
        try {
          store.WriteString("Window", "Left", "1");
          check(false, "a write raises");
        } catch (const ERegistryException& e) {
          check(e.Message().find("Cannot create the registry folder") != std::string::npos &&
                    e.Message().find("Permission denied") != std::string::npos,
                "the error names the folder and the reason: " + e.Message());
        }
      },
      why);
  if (!ran && why == "cannot drop root's rights here") GTEST_SKIP() << why;
  EXPECT_TRUE(ran) << why;
  EXPECT_FALSE(DirectoryExists(FDir + "/config/vexa"));
}
