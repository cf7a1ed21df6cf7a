// The registry: keys and typed values under seven roots in one SQLite file
// per user, shared by every registry object of the process.
//
// [SECTION] The database: statements, waits, the file under a running program
// [SECTION] TRegistry
// [SECTION] TRegistryIniFile
#include "host/core/registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "host/core/fileutils.h"
#include "host/core/specialfolders.h"
#include "host/core/strutils.h"
#include "host/core/sysutils.h"

// [SECTION] The database: statements, waits, the file under a running program

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kDefaultLockTimeoutMs = 3000;

// The current key of a handle whose key went away with the database file
// it was in: no key ever has this id, so reads find nothing and writes
// raise, as for a key deleted under an open handle.
constexpr int64_t kGoneKey = INT64_MAX;

const char* const kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};
constexpr int kRootCount = 7;

using TClock = std::chrono::steady_clock;

std::atomic<int>& LockTimeoutMs() {
  static std::atomic<int> ms{kDefaultLockTimeoutMs};
  return ms;
}

std::mutex& PathMutex() {
  static std::mutex m;
  return m;
}

std::string& PathOverride() {
  static std::string path;
  return path;
}

std::string FoldName(const std::string& name) { return AnsiUpperCase(name); }

// The names along a key path; empty parts (a leading "\", doubled or
// trailing separators) are dropped. "." and ".." are names like any other:
// a path never climbs.
std::vector<std::string> SplitKeyPath(const std::string& key) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string::npos) end = key.size();
    if (end > start) parts.push_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinKeyPath(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += '\\';
    out += p;
  }
  return out;
}

// Which file a path names (device and inode), so that a file deleted or
// replaced under an open connection is noticed.
struct TFileId {
  dev_t Dev = 0;
  ino_t Ino = 0;
  bool Valid = false;
  bool operator==(const TFileId& o) const {
    return Valid == o.Valid && (!Valid || (Dev == o.Dev && Ino == o.Ino));
  }
};

TFileId FileIdOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

// A path as a "file:" URI (for opening with URI parameters).
std::string FileUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7F) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// Errors that mean the file could be opened but its folder or companions
// not written: a read-only folder, or a file others may only read.
bool IsCannotWrite(int rc) {
  return (rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_CANTOPEN ||
         (rc & 0xFF) == SQLITE_PERM;
}

// One prepared statement, finalized on scope exit.
class TStatement {
public:
  TStatement(sqlite3* db, const char* sql) {
    FRc = sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr);
  }
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  bool Ok() const { return FRc == SQLITE_OK; }
  TStatement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(FStmt, i, v);
    return *this;
  }
  TStatement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(FStmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& BindBlob(int i, const std::string& v) {
    sqlite3_bind_blob(FStmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return FRc = sqlite3_step(FStmt); }
  void Reset() { sqlite3_reset(FStmt); }
  int64_t Int(int col) const { return sqlite3_column_int64(FStmt, col); }
  int Type(int col) const { return sqlite3_column_type(FStmt, col); }
  std::string Text(int col) const {
    const auto* p = sqlite3_column_text(FStmt, col);
    return p == nullptr ? std::string()
                        : std::string(reinterpret_cast<const char*>(p),
                                      static_cast<size_t>(sqlite3_column_bytes(FStmt, col)));
  }
  std::string Blob(int col) const {
    const void* p = sqlite3_column_blob(FStmt, col);
    return p == nullptr ? std::string()
                        : std::string(static_cast<const char*>(p),
                                      static_cast<size_t>(sqlite3_column_bytes(FStmt, col)));
  }
  int Rc() const { return FRc; }

private:
  sqlite3_stmt* FStmt = nullptr;
  int FRc;
};

}  // namespace

// The SQLite file behind the registry objects of one database path: keys(id,
// parent, name, fold) with the seven roots as ids 1..7, vals(key, name,
// fold, type, data) with text for string types, an integer for DWORDs and a
// blob for everything else. Names are matched through their upper-cased
// "fold".
//
// One object (and one connection) per path serves the whole process, so a
// file replaced under the program is left by every handle at once: two
// connections of one process, one on the old file and one on the new, would
// share the companion files by name and SQLite's locks cannot tell them
// apart within a process.
//
// Every query runs inside an operation (Enter/Leave, through
// TRegistry::TOperation). The outermost one starts the deadline of all the
// waits for other programs' locks and checks that the file at the path is
// still the one the connection has open; when it was deleted or replaced,
// the connection is dropped without touching the new file and Generation
// counts up, so handles find their keys again by path.
class TRegistryDatabase {
public:
  static std::shared_ptr<TRegistryDatabase> Shared(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<TRegistryDatabase>> pool;
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = pool.begin(); it != pool.end();) {
      if (it->second.expired())
        it = pool.erase(it);
      else
        ++it;
    }
    std::shared_ptr<TRegistryDatabase> db = pool[path].lock();
    // A connection inherited from the parent process is not shared: SQLite
    // connections do not survive a fork.
    if (!db || db->FPid != ::getpid()) {
      db.reset(new TRegistryDatabase(path));
      pool[path] = db;
    }
    return db;
  }

  ~TRegistryDatabase() {
    // In a child process the inherited connection is left alone: closing it
    // would drop the parent's locks on the file.
    if (FPid == ::getpid()) Close();
  }
  TRegistryDatabase(const TRegistryDatabase&) = delete;
  TRegistryDatabase& operator=(const TRegistryDatabase&) = delete;

  // Counts up whenever the file at the path turned out to be another one.
  uint64_t Generation() const { return FGeneration; }

  void Enter() {
    FMutex.lock();
    if (FDepth++ > 0) return;
    FTimeoutMs = LockTimeoutMs().load();
    FDeadline = TClock::now() + std::chrono::milliseconds(FTimeoutMs);
    try {
      Validate();
    } catch (...) {
      Leave();
      throw;
    }
  }

  void Leave() {
    if (--FDepth == 0) RememberCompanions();
    FMutex.unlock();
  }

  // For reads: false while there is no database (then every key but the
  // roots is missing). Reading never writes: the file is opened read-only,
  // and nothing is created.
  bool Readable() {
    if (FDb != nullptr) return true;
    if (!FileIdOf(FPath).Valid) return false;
    OpenForReading();
    return FDb != nullptr;
  }

  // For writes: a connection that may write, creating the folder and the
  // database when needed.
  void Writable() {
    if (FDb != nullptr && FWritable) return;
    Close();  // a read-only connection makes way for one that may write
    if (!OpenForWriting(false)) CreateDatabase();
  }

  int64_t Child(int64_t parent, const std::string& name) {
    TStatement st(FDb, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
    Check(st);
    st.Bind(1, parent).Bind(2, FoldName(name));
    const int rc = Step(st);
    if (rc == SQLITE_ROW) return st.Int(0);
    if (rc != SQLITE_DONE) Fail("reading a key");
    return 0;
  }

  bool Exists(int64_t id) {
    if (id >= 1 && id <= kRootCount) return true;
    TStatement st(FDb, "SELECT 1 FROM keys WHERE id = ?1");
    Check(st);
    st.Bind(1, id);
    const int rc = Step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("reading a key");
    return rc == SQLITE_ROW;
  }

  // The key below `base` along `parts`, or 0.
  int64_t Resolve(int64_t base, const std::vector<std::string>& parts) {
    if (!Exists(base)) return 0;
    int64_t id = base;
    for (const std::string& p : parts) {
      id = Child(id, p);
      if (id == 0) return 0;
    }
    return id;
  }

  // Creates the missing keys along `parts` in one transaction; 0 when
  // `base` no longer exists.
  int64_t CreatePath(int64_t base, const std::vector<std::string>& parts) {
    TTransaction tx(*this);
    if (!Exists(base)) return 0;
    int64_t id = base;
    for (const std::string& p : parts) {
      int64_t child = Child(id, p);
      if (child == 0) {
        TStatement st(FDb, "INSERT INTO keys(parent, name, fold) VALUES (?1, ?2, ?3)");
        Check(st);
        st.Bind(1, id).Bind(2, p).Bind(3, FoldName(p));
        if (Step(st) != SQLITE_DONE) Fail("creating a key");
        child = sqlite3_last_insert_rowid(FDb);
      }
      id = child;
    }
    tx.Commit();
    return id;
  }

  bool DeleteKey(int64_t id) {
    if (id >= 1 && id <= kRootCount) return false;
    TTransaction tx(*this);
    TStatement st(FDb,
                  "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL "
                  "SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) "
                  "DELETE FROM keys WHERE id IN (SELECT id FROM sub)");
    Check(st);
    st.Bind(1, id);
    if (Step(st) != SQLITE_DONE) Fail("deleting a key");
    const bool deleted = sqlite3_changes(FDb) > 0;
    tx.Commit();
    return deleted;
  }

  std::vector<std::string> SubKeys(int64_t id) {
    TStatement st(FDb, "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold");
    Check(st);
    st.Bind(1, id);
    std::vector<std::string> out;
    int rc;
    while ((rc = Step(st)) == SQLITE_ROW) out.push_back(st.Text(0));
    if (rc != SQLITE_DONE) Fail("listing keys");
    return out;
  }

  std::vector<std::string> ValueNames(int64_t id) {
    TStatement st(FDb, "SELECT name FROM vals WHERE key = ?1 ORDER BY rowid");
    Check(st);
    st.Bind(1, id);
    std::vector<std::string> out;
    int rc;
    while ((rc = Step(st)) == SQLITE_ROW) out.push_back(st.Text(0));
    if (rc != SQLITE_DONE) Fail("listing values");
    return out;
  }

  bool GetValue(int64_t id, const std::string& name, uint32_t& type, std::string& data,
                std::string* stored) {
    TStatement st(FDb, "SELECT type, data, name FROM vals WHERE key = ?1 AND fold = ?2");
    Check(st);
    st.Bind(1, id).Bind(2, FoldName(name));
    const int rc = Step(st);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) Fail("reading a value");
    type = static_cast<uint32_t>(st.Int(0));
    if (st.Type(1) == SQLITE_INTEGER) {
      const auto v = static_cast<uint64_t>(st.Int(1));
      const int bytes = type == REG_QWORD ? 8 : 4;
      data.clear();
      for (int i = 0; i < bytes; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
    } else if (st.Type(1) == SQLITE_TEXT) {
      data = st.Text(1);
    } else {
      data = st.Blob(1);
    }
    if (stored != nullptr) *stored = st.Text(2);
    return true;
  }

  // False when the key no longer exists.
  bool SetValue(int64_t id, const std::string& name, uint32_t type, const std::string& data) {
    TStatement st(FDb,
                  "INSERT INTO vals(key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
                  "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    Check(st);
    st.Bind(1, id).Bind(2, name).Bind(3, FoldName(name)).Bind(4, static_cast<int64_t>(type));
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      st.Bind(5, data);
    } else if (type == REG_DWORD && data.size() == 4) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
      st.Bind(5, static_cast<int64_t>(v));
    } else {
      st.BindBlob(5, data);
    }
    const int rc = Step(st);
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return false;
    if (rc != SQLITE_DONE) Fail("writing a value");
    return true;
  }

  bool DeleteValue(int64_t id, const std::string& name) {
    TStatement st(FDb, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    Check(st);
    st.Bind(1, id).Bind(2, FoldName(name));
    if (Step(st) != SQLITE_DONE) Fail("deleting a value");
    return sqlite3_changes(FDb) > 0;
  }

private:
  explicit TRegistryDatabase(std::string path) : FPath(std::move(path)), FPid(::getpid()) {}

  // BEGIN IMMEDIATE takes the write lock up front, so two writers queue on
  // the lock instead of failing on a lock upgrade.
  class TTransaction {
  public:
    explicit TTransaction(TRegistryDatabase& db) : FDb(db) { FDb.Exec("BEGIN IMMEDIATE", "starting a change"); }
    ~TTransaction() {
      if (!FDone) sqlite3_exec(FDb.FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
      FDb.Exec("COMMIT", "committing a change");
      FDone = true;
    }

  private:
    TRegistryDatabase& FDb;
    bool FDone = false;
  };

  // ---- the file under a running program

  // Drops the connection when the file at the path is no longer the one it
  // has open: deleted (the next write makes a new one), or replaced, for
  // example by a restored backup (the next access opens the new one).
  // Writing on through the old connection would put changes where no one
  // will find them, or mix its log into the new file.
  void Validate() {
    if (!FFile.Valid) return;
    if (FileIdOf(FPath) == FFile) return;
    CloseStale();
    ++FGeneration;
  }

  // Closes a connection whose file has gone from the path. It must not
  // checkpoint or remove the companions by name, which now may belong to
  // the new file; the companions it did use are removed here, by identity,
  // so that the new file never reads the old file's log.
  void CloseStale() {
    if (FDb != nullptr) {
      sqlite3_db_config(FDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_close_v2(FDb);
      FDb = nullptr;
    }
    if (FWal.Valid && FileIdOf(FPath + "-wal") == FWal) ::unlink((FPath + "-wal").c_str());
    if (FShm.Valid && FileIdOf(FPath + "-shm") == FShm) ::unlink((FPath + "-shm").c_str());
    FFile = FWal = FShm = TFileId();
    FWritable = false;
  }

  void Close() {
    if (FDb == nullptr) return;
    if (!(FileIdOf(FPath) == FFile)) {
      CloseStale();
      return;
    }
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    FWritable = false;
  }

  void RememberCompanions() {
    if (FDb == nullptr || !FFile.Valid) return;
    FWal = FileIdOf(FPath + "-wal");
    FShm = FileIdOf(FPath + "-shm");
  }

  // ---- opening

  // Opens `name` with `flags`; false with the reason when SQLite refuses.
  bool OpenConnection(const std::string& name, int flags, int& rc, std::string& reason) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      return false;
    }
    FDb = db;
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_handler(FDb, &TRegistryDatabase::BusyWait, this);
    return true;
  }

  void DropConnection() {
    sqlite3_close_v2(FDb);
    FDb = nullptr;
  }

  // The schema version, or -1 with rc set when it cannot be read.
  int UserVersion(int& rc) {
    TStatement st(FDb, "PRAGMA user_version");
    rc = st.Ok() ? Step(st) : st.Rc();
    return rc == SQLITE_ROW ? static_cast<int>(st.Int(0)) : -1;
  }

  // A read-only connection. In a folder this user may not write, SQLite
  // cannot make the companion files a database in WAL mode needs even for
  // reading; then the file is read as it stands ("immutable"), which is
  // safe because no one without rights to the folder can change it either.
  void OpenForReading() {
    for (int attempt = 0; attempt < 3 && FDb == nullptr; ++attempt) {
      const TFileId before = FileIdOf(FPath);
      if (!before.Valid) return;
      int rc;
      std::string reason;
      if (!OpenConnection(FPath, SQLITE_OPEN_READONLY, rc, reason)) {
        if (!FileIdOf(FPath).Valid) return;  // gone in the meantime
        throw ERegistryException("Cannot read the registry database '" + FPath + "': " + reason);
      }
      int version = UserVersion(rc);
      if (version < 0 && IsCannotWrite(rc)) {
        DropConnection();
        if (OpenConnection(FileUri(FPath) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           rc, reason))
          version = UserVersion(rc);
      }
      if (version < 0) {
        if (FDb != nullptr) {
          reason = sqlite3_errmsg(FDb);
          DropConnection();
        }
        if (IsBusy(rc)) Locked();
        throw ERegistryException("Cannot read the registry database '" + FPath + "': " + reason);
      }
      if (version > kSchemaVersion) {
        DropConnection();
        throw ERegistryException("The registry database '" + FPath +
                                 "' was written by a newer version of this program");
      }
      if (version < kSchemaVersion || !(FileIdOf(FPath) == before)) {
        // Never set up (nothing to read yet), or replaced while opening.
        DropConnection();
        if (version < kSchemaVersion) return;
        continue;
      }
      FFile = before;
      FWritable = false;
    }
  }

  // A connection that may write to the existing file (or, with `create`,
  // to a new one); false when there is no file to open.
  bool OpenForWriting(bool create) {
    const TFileId before = FileIdOf(FPath);
    if (!before.Valid && !create) return false;
    int rc;
    std::string reason;
    if (!OpenConnection(FPath, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), rc, reason)) {
      if (!create && !FileIdOf(FPath).Valid) return false;
      throw ERegistryException("Cannot open the registry database '" + FPath + "': " + reason);
    }
    try {
      if (sqlite3_db_readonly(FDb, "main") == 1)
        throw ERegistryException("Cannot write the registry database '" + FPath +
                                 "': the file is read-only");
      Exec("PRAGMA foreign_keys = ON", "setting up");
      Exec("PRAGMA journal_mode = WAL", "setting up");
      Exec("PRAGMA synchronous = NORMAL", "setting up");
      const int version = UserVersion(rc);
      if (version < 0) Raise(rc, "setting up", sqlite3_errmsg(FDb));
      if (version > kSchemaVersion)
        throw ERegistryException("The registry database '" + FPath +
                                 "' was written by a newer version of this program");
      if (version < kSchemaVersion) CreateSchema();
    } catch (...) {
      DropConnection();
      throw;
    }
    FFile = FileIdOf(FPath);
    FWritable = true;
    return true;
  }

  // Makes the folder (owner only: it holds private settings) and a new
  // database. Programs making it at the same moment take turns through a
  // lock on the folder, and companion files left behind by a deleted
  // database are removed first, so the new file never reads an old log.
  void CreateDatabase() {
    const std::string dir = ExtractFileDir(FPath);
    if (!dir.empty() && !DirectoryExists(dir)) {
      const std::string parent = ExtractFileDir(dir);
      if (!parent.empty()) ForceDirectories(parent);
      if (::mkdir(dir.c_str(), 0700) != 0 && !(errno == EEXIST && DirectoryExists(dir)))
        throw ERegistryException("Cannot create the registry folder '" + dir + "': " +
                                 (errno == EEXIST ? "a file of that name is in the way"
                                                  : std::strerror(errno)));
    }
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      throw ERegistryException("Cannot create the registry database '" + FPath +
                               "': " + std::strerror(errno));
    struct TFolderLock {
      int Fd;
      ~TFolderLock() {
        ::flock(Fd, LOCK_UN);
        ::close(Fd);
      }
    } lock{fd};
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locking here: go on without
      if (Expired()) Locked();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!FileIdOf(FPath).Valid) {
      for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((FPath + suffix).c_str());
    }
    OpenForWriting(true);
  }

  void CreateSchema() {
    TTransaction tx(*this);
    Exec(
        "CREATE TABLE IF NOT EXISTS keys("
        "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
        "  name TEXT NOT NULL,"
        "  fold TEXT NOT NULL);"
        "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, fold);"
        "CREATE TABLE IF NOT EXISTS vals("
        "  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
        "  name TEXT NOT NULL,"
        "  fold TEXT NOT NULL,"
        "  type INTEGER NOT NULL,"
        "  data);"
        "CREATE UNIQUE INDEX IF NOT EXISTS vals_by_key ON vals(key, fold);",
        "creating the tables");
    for (int i = 0; i < kRootCount; ++i) {
      TStatement st(FDb, "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES (?1, NULL, ?2, ?2)");
      Check(st);
      st.Bind(1, i + 1).Bind(2, std::string(kRootNames[i]));
      if (Step(st) != SQLITE_DONE) Fail("creating the roots");
    }
    Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), "creating the tables");
    tx.Commit();
  }

  // ---- waiting for other programs

  bool Expired() const { return TClock::now() >= FDeadline; }

  // SQLite's busy handler: wait in short steps while the operation's time
  // lasts, however many statements and retries it takes.
  static int BusyWait(void* self, int count) {
    const auto* db = static_cast<const TRegistryDatabase*>(self);
    const auto now = TClock::now();
    if (now >= db->FDeadline) return 0;
    const std::chrono::milliseconds step(count < 5 ? 1 : count < 20 ? 5 : 20);
    std::this_thread::sleep_for(std::min<TClock::duration>(step, db->FDeadline - now));
    return 1;
  }

  // Some steps report "busy" at once instead of calling the busy handler
  // (a read meeting another program's recovery of the log, switching to WAL
  // while another program creates the same database); they are tried again
  // until the operation's time is up.
  int Step(TStatement& st) {
    for (;;) {
      const int rc = st.Step();
      if (!IsBusy(rc) || Expired()) return rc;
      st.Reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void Exec(const char* sql, const char* what) {
    for (;;) {
      char* err = nullptr;
      const int rc = sqlite3_exec(FDb, sql, nullptr, nullptr, &err);
      if (rc == SQLITE_OK) return;
      const std::string msg = err != nullptr ? err : sqlite3_errmsg(FDb);
      sqlite3_free(err);
      if (IsBusy(rc)) {
        if (Expired()) Locked();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      Raise(rc, what, msg);
    }
  }

  void Check(const TStatement& st) {
    if (!st.Ok()) Fail("preparing a statement");
  }

  [[noreturn]] void Fail(const char* what) {
    Raise(sqlite3_extended_errcode(FDb), what, sqlite3_errmsg(FDb));
  }

  [[noreturn]] void Raise(int rc, const char* what, const std::string& msg) {
    if (IsBusy(rc)) Locked();
    if ((rc & 0xFF) == SQLITE_READONLY)
      throw ERegistryException("Cannot write the registry database '" + FPath +
                               "': the file or its folder is read-only (" + msg + ")");
    throw ERegistryException("Registry database '" + FPath + "': error " + what + ": " + msg);
  }

  [[noreturn]] void Locked() {
    throw ERegistryException("The registry database '" + FPath +
                             "' is locked by another program; gave up after " +
                             std::to_string(FTimeoutMs) + " ms");
  }

  std::string FPath;
  pid_t FPid;
  sqlite3* FDb = nullptr;
  bool FWritable = false;
  TFileId FFile;       // the file the connection has open
  TFileId FWal, FShm;  // its companion files, as last seen
  uint64_t FGeneration = 0;
  std::recursive_mutex FMutex;
  int FDepth = 0;
  int FTimeoutMs = kDefaultLockTimeoutMs;
  TClock::time_point FDeadline;
};

void SetRegistryDatabasePath(const std::string& Path) {
  std::lock_guard<std::mutex> lock(PathMutex());
  PathOverride() = Path;
}

std::string RegistryDatabasePath() {
  {
    std::lock_guard<std::mutex> lock(PathMutex());
    if (!PathOverride().empty()) return PathOverride();
  }
  return GetUserConfigDir() + "/vexa/registry.db";
}

void SetRegistryLockTimeout(int Milliseconds) { LockTimeoutMs() = std::max(0, Milliseconds); }

int RegistryLockTimeout() { return LockTimeoutMs().load(); }

// [SECTION] TRegistry

namespace {

TRegDataType DataTypeOf(uint32_t type) {
  switch (type) {
    case REG_SZ:
      return rdString;
    case REG_EXPAND_SZ:
      return rdExpandString;
    case REG_DWORD:
      return rdInteger;
    case REG_BINARY:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

bool IsStringType(uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

std::string DwordBytes(uint32_t v) {
  std::string d(4, '\0');
  for (int i = 0; i < 4; ++i) d[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return d;
}

uint32_t DwordOf(const std::string& d) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < d.size(); ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(d[i])) << (8 * i);
  return v;
}

std::string DoubleBytes(double v) {
  std::string d(sizeof v, '\0');
  std::memcpy(d.data(), &v, sizeof v);
  return d;
}

std::string HexText(const std::string& bytes, bool spaced) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kHex[b >> 4];
    out += kHex[b & 15];
    if (spaced) out += ' ';
  }
  return out;
}

}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(uint32_t AAccess)
    : FAccess(AAccess), FDatabasePath(RegistryDatabasePath()) {}

TRegistry::~TRegistry() = default;

// One operation on the database: its lock and deadline (see
// TRegistryDatabase), and the current key found again by its path when the
// file was replaced since this object last looked.
class TRegistry::TOperation {
public:
  explicit TOperation(TRegistry& reg) : FDb(reg.Db()) {
    FDb.Enter();
    try {
      reg.Rebind();
    } catch (...) {
      FDb.Leave();
      throw;
    }
  }
  ~TOperation() { FDb.Leave(); }
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

private:
  TRegistryDatabase& FDb;
};

TRegistryDatabase& TRegistry::Db() {
  if (!FDb) FDb = TRegistryDatabase::Shared(FDatabasePath);
  return *FDb;
}

void TRegistry::Rebind() {
  if (FGeneration == FDb->Generation()) return;
  FGeneration = FDb->Generation();
  if (FCurrentKey == 0) return;
  int64_t id = 0;
  const int64_t root = RootId();
  if (root != 0 && FDb->Readable()) id = FDb->Resolve(root, SplitKeyPath(FCurrentPath));
  FCurrentKey = static_cast<HKEY>(id != 0 ? id : kGoneKey);
}

void TRegistry::SetRootKey(HKEY Value) {
  if (FRootKey == Value) return;
  CloseKey();
  FRootKey = Value;
}

uint32_t TRegistry::CurrentAccess() const { return FCurrentKey != 0 ? FCurrentAccess : FAccess; }

int64_t TRegistry::RootId() const {
  if (FRootKey < HKEY_CLASSES_ROOT || FRootKey > HKEY_DYN_DATA) return 0;
  return static_cast<int64_t>(FRootKey - HKEY_CLASSES_ROOT) + 1;
}

int64_t TRegistry::CurrentId() const {
  return FCurrentKey != 0 ? static_cast<int64_t>(FCurrentKey) : RootId();
}

void TRegistry::Base(const std::string& Key, bool& relative, int64_t& baseId,
                     uint32_t& baseAccess, std::string& basePath) const {
  relative = Key.empty() || Key[0] != '\\';
  if (relative && FCurrentKey != 0) {
    baseId = static_cast<int64_t>(FCurrentKey);
    baseAccess = FCurrentAccess;
    basePath = FCurrentPath;
  } else {
    relative = false;
    baseId = RootId();
    baseAccess = FAccess;
    basePath.clear();
  }
}

std::string TRegistry::FullName(const std::string& Path) const {
  const int64_t root = RootId();
  std::string name = root > 0 ? kRootNames[root - 1] : "(invalid root)";
  if (!Path.empty()) name += "\\" + Path;
  return name;
}

bool TRegistry::OpenHandle(const std::string& Key, bool CanCreate, uint32_t Rights,
                           THandle& Handle) {
  TOperation op(*this);
  bool relative;
  int64_t baseId;
  uint32_t baseAccess;
  std::string basePath;
  Base(Key, relative, baseId, baseAccess, basePath);
  return OpenParts(baseId, baseAccess, relative, basePath, SplitKeyPath(Key), CanCreate, Rights,
                   Handle);
}

bool TRegistry::OpenParts(int64_t BaseId, uint32_t BaseAccess, bool Relative,
                          const std::string& BasePath, const std::vector<std::string>& Parts,
                          bool CanCreate, uint32_t Rights, THandle& Handle) {
  TOperation op(*this);
  if (BaseId == 0) return false;
  int64_t id = 0;
  if (Db().Readable())
    id = Db().Resolve(BaseId, Parts);
  else if (Parts.empty() && BaseId <= kRootCount)
    id = BaseId;
  if (id == 0) {
    if (!CanCreate || (BaseAccess & KEY_CREATE_SUB_KEY) == 0) return false;
    Db().Writable();
    id = Db().CreatePath(BaseId, Parts);
    if (id == 0) return false;
  }
  Handle.Id = id;
  Handle.Access = Relative ? (Rights & BaseAccess) : Rights;
  const std::string sub = JoinKeyPath(Parts);
  Handle.Path = BasePath.empty() ? sub : sub.empty() ? BasePath : BasePath + "\\" + sub;
  return true;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  THandle h;
  if (!OpenHandle(Key, CanCreate, FAccess, h)) return false;
  FCurrentKey = static_cast<HKEY>(h.Id);
  FCurrentAccess = h.Access;
  FCurrentPath = h.Path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  THandle h;
  if (!OpenHandle(Key, false, KEY_READ, h)) return false;
  FCurrentKey = static_cast<HKEY>(h.Id);
  FCurrentAccess = h.Access;
  FCurrentPath = h.Path;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentKey = 0;
  FCurrentAccess = 0;
  FCurrentPath.clear();
}

bool TRegistry::CreateKey(const std::string& Key) {
  TOperation op(*this);
  bool relative;
  int64_t baseId;
  uint32_t baseAccess;
  std::string basePath;
  Base(Key, relative, baseId, baseAccess, basePath);
  const std::vector<std::string> parts = SplitKeyPath(Key);
  if (baseId != 0 && Db().Readable() && Db().Resolve(baseId, parts) != 0) return true;
  if (baseId == 0) throw ERegistryException("Failed to create key " + Key + ": invalid root key");
  if (baseAccess & KEY_CREATE_SUB_KEY) {
    Db().Writable();
    if (Db().CreatePath(baseId, parts) != 0) return true;
    throw ERegistryException("Failed to create key " + Key + ": its parent key has been deleted");
  }
  throw ERegistryException("Failed to create key " + Key + " below " + FullName(basePath) +
                           ": access denied");
}

bool TRegistry::DeleteKey(const std::string& Key) {
  TOperation op(*this);
  bool relative;
  int64_t baseId;
  uint32_t baseAccess;
  std::string basePath;
  Base(Key, relative, baseId, baseAccess, basePath);
  return DeleteParts(baseId, baseAccess, basePath, SplitKeyPath(Key), Key);
}

bool TRegistry::DeleteParts(int64_t BaseId, uint32_t BaseAccess, const std::string& BasePath,
                            const std::vector<std::string>& Parts, const std::string& Key) {
  TOperation op(*this);
  if (Parts.empty() || BaseId == 0 || !Db().Readable()) return false;
  const int64_t id = Db().Resolve(BaseId, Parts);
  if (id == 0) return false;
  if ((BaseAccess & KEY_CREATE_SUB_KEY) == 0)
    throw ERegistryException("Failed to delete key " + Key + " below " + FullName(BasePath) +
                             ": access denied");
  Db().Writable();
  return Db().DeleteKey(id);
}

bool TRegistry::KeyExists(const std::string& Key) {
  TOperation op(*this);
  bool relative;
  int64_t baseId;
  uint32_t baseAccess;
  std::string basePath;
  Base(Key, relative, baseId, baseAccess, basePath);
  if (baseId == 0) return false;
  const std::vector<std::string> parts = SplitKeyPath(Key);
  if (!Db().Readable()) return parts.empty() && baseId <= kRootCount;
  return Db().Resolve(baseId, parts) != 0;
}

bool TRegistry::HasSubKeys() {
  TOperation op(*this);
  const int64_t id = CurrentId();
  if (id == 0 || (CurrentAccess() & KEY_ENUMERATE_SUB_KEYS) == 0 || !Db().Readable()) return false;
  return !Db().SubKeys(id).empty();
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  if (Strings == nullptr) return;
  std::vector<std::string> names;
  {
    TOperation op(*this);
    const int64_t id = CurrentId();
    if (id != 0 && (CurrentAccess() & KEY_ENUMERATE_SUB_KEYS) != 0 && Db().Readable())
      names = Db().SubKeys(id);
  }
  Strings->BeginUpdate();
  Strings->Clear();
  for (const std::string& n : names) Strings->Add(n);
  Strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* Strings) {
  if (Strings == nullptr) return;
  std::vector<std::string> names;
  {
    TOperation op(*this);
    const int64_t id = CurrentId();
    if (id != 0 && (CurrentAccess() & KEY_QUERY_VALUE) != 0 && Db().Readable())
      names = Db().ValueNames(id);
  }
  Strings->BeginUpdate();
  Strings->Clear();
  for (const std::string& n : names) Strings->Add(n);
  Strings->EndUpdate();
}

bool TRegistry::GetValue(const std::string& Name, uint32_t& Type, std::string& Data,
                         std::string* Stored) {
  TOperation op(*this);
  const int64_t id = CurrentId();
  if (id == 0 || (CurrentAccess() & KEY_QUERY_VALUE) == 0 || !Db().Readable()) return false;
  return Db().GetValue(id, Name, Type, Data, Stored);
}

bool TRegistry::ValueExists(const std::string& Name) {
  uint32_t type;
  std::string data;
  return GetValue(Name, type, data, nullptr);
}

void TRegistry::RequireSet(const std::string& Name) const {
  if (CurrentId() == 0)
    throw ERegistryException("Failed to set data for '" + Name + "': invalid root key");
  if ((CurrentAccess() & KEY_SET_VALUE) == 0)
    throw ERegistryException("Failed to set data for '" + Name + "' in " +
                             FullName(FCurrentPath) + ": access denied (the key is read-only)");
}

bool TRegistry::DeleteValue(const std::string& Name) {
  TOperation op(*this);
  if (!ValueExists(Name)) return false;
  RequireSet(Name);
  Db().Writable();
  return Db().DeleteValue(CurrentId(), Name);
}

void TRegistry::PutValue(const std::string& Name, uint32_t Type, const std::string& Data) {
  TOperation op(*this);
  RequireSet(Name);
  Db().Writable();
  if (!Db().SetValue(CurrentId(), Name, Type, Data))
    throw ERegistryException("Failed to set data for '" + Name + "' in " +
                             FullName(FCurrentPath) + ": the key has been deleted");
}

bool TRegistry::GetDataInfo(const std::string& ValueName, TRegDataInfo& Value) {
  uint32_t type;
  std::string data;
  Value = TRegDataInfo();
  if (!GetValue(ValueName, type, data, nullptr)) return false;
  Value.RegData = DataTypeOf(type);
  Value.DataSize = static_cast<int>(data.size()) + (IsStringType(type) ? 1 : 0);
  return true;
}

int TRegistry::GetDataSize(const std::string& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const std::string& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.RegData : rdUnknown;
}

void TRegistry::ReadError(const std::string& Name) const {
  throw ERegistryException("Invalid data type for '" + Name + "'");
}

void TRegistry::GetError(const std::string& Name) const {
  throw ERegistryException("Failed to get data for '" + Name + "'");
}

std::string TRegistry::ReadString(const std::string& Name) {
  uint32_t type;
  std::string data;
  if (!GetValue(Name, type, data, nullptr)) return std::string();
  if (!IsStringType(type)) ReadError(Name);
  return data;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  PutValue(Name, REG_SZ, Value);
}

void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value) {
  PutValue(Name, REG_EXPAND_SZ, Value);
}

int32_t TRegistry::ReadInteger(const std::string& Name) {
  uint32_t type;
  std::string data;
  if (!GetValue(Name, type, data, nullptr)) GetError(Name);
  if (type != REG_DWORD || data.size() != 4) ReadError(Name);
  return static_cast<int32_t>(DwordOf(data));
}

void TRegistry::WriteInteger(const std::string& Name, int32_t Value) {
  PutValue(Name, REG_DWORD, DwordBytes(static_cast<uint32_t>(Value)));
}

bool TRegistry::ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadDouble(const std::string& Name) {
  uint32_t type;
  std::string data;
  if (!GetValue(Name, type, data, nullptr)) GetError(Name);
  double v;
  if (type != REG_BINARY || data.size() != sizeof v) ReadError(Name);
  std::memcpy(&v, data.data(), sizeof v);
  return v;
}

double TRegistry::ReadFloat(const std::string& Name) { return ReadDouble(Name); }
void TRegistry::WriteFloat(const std::string& Name, double Value) {
  PutValue(Name, REG_BINARY, DoubleBytes(Value));
}
TDateTime TRegistry::ReadDate(const std::string& Name) { return ReadDouble(Name); }
void TRegistry::WriteDate(const std::string& Name, TDateTime Value) { WriteFloat(Name, Value); }
TDateTime TRegistry::ReadDateTime(const std::string& Name) { return ReadDouble(Name); }
void TRegistry::WriteDateTime(const std::string& Name, TDateTime Value) { WriteFloat(Name, Value); }
TDateTime TRegistry::ReadTime(const std::string& Name) { return ReadDouble(Name); }
void TRegistry::WriteTime(const std::string& Name, TDateTime Value) { WriteFloat(Name, Value); }

int TRegistry::ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) {
  uint32_t type;
  std::string data;
  if (!GetValue(Name, type, data, nullptr)) GetError(Name);
  if (IsStringType(type) || type == REG_DWORD) ReadError(Name);
  if (static_cast<int64_t>(data.size()) > BufSize) ReadError(Name);
  if (!data.empty()) std::memcpy(Buffer, data.data(), data.size());
  return static_cast<int>(data.size());
}

void TRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize) {
  std::string data;
  if (BufSize > 0) data.assign(static_cast<const char*>(Buffer), static_cast<size_t>(BufSize));
  PutValue(Name, REG_BINARY, data);
}

bool TRegistry::ReadRawValue(const std::string& Name, uint32_t& Type, std::string& Data) {
  return GetValue(Name, Type, Data, nullptr);
}

void TRegistry::WriteRawValue(const std::string& Name, uint32_t Type, const std::string& Data) {
  PutValue(Name, Type, Data);
}

// [SECTION] TRegistryIniFile

// Makes a section current for one call (one operation on the database) and
// puts the previous key back afterwards. A section is the path of a key
// below the adapter's key: the key open in the registry object, or the one
// the adapter was made for while none is open. The section's key is found
// from the root along the adapter's path and the section's names, so it
// never lies outside the adapter's key, and a missing adapter key (never
// written yet, deleted, or gone with a replaced database file) simply has
// no sections until a write creates it.
class TRegistryIniFile::TSectionScope {
public:
  explicit TSectionScope(TRegistryIniFile& ini)
      : FReg(*ini.FRegistry),
        FOp(FReg),
        FKey(FReg.FCurrentKey),
        FAccess(FReg.FCurrentAccess),
        FPath(FReg.FCurrentPath) {
    if (FReg.FCurrentKey != 0) {
      FKeyParts = SplitKeyPath(FReg.FCurrentPath);
      FKeyAccess = FReg.FCurrentAccess;
    } else {
      FKeyParts = SplitKeyPath(ini.FKeyName);
      FKeyAccess = FReg.FAccess;
    }
  }
  ~TSectionScope() {
    FReg.FCurrentKey = FKey;
    FReg.FCurrentAccess = FAccess;
    FReg.FCurrentPath = FPath;
  }
  TSectionScope(const TSectionScope&) = delete;
  TSectionScope& operator=(const TSectionScope&) = delete;

  // An existing section; false when there is none.
  bool Open(const std::string& section) { return Open(section, false); }

  // The section for a write: created when missing (raising when it cannot be).
  void OpenForWrite(const std::string& section) {
    if (Open(section, false)) return;
    if (FReg.RootId() == 0)
      throw ERegistryException("Failed to create key '" + section + "': invalid root key");
    if ((FKeyAccess & KEY_CREATE_SUB_KEY) == 0)
      throw ERegistryException("Failed to create key '" + section + "' below " +
                               FReg.FullName(JoinKeyPath(FKeyParts)) + ": access denied");
    if (!Open(section, true))
      throw ERegistryException("Failed to create key '" + section + "' below " +
                               FReg.FullName(JoinKeyPath(FKeyParts)));
  }

  // Deletes the section with everything below it; false when there is none.
  // A section naming the adapter's key itself ("", "\") is no section to
  // delete: the adapter's own key stays.
  bool Erase(const std::string& section) {
    const std::vector<std::string> sub = SplitKeyPath(section);
    if (sub.empty()) return false;
    return FReg.DeleteParts(FReg.RootId(), FKeyAccess, JoinKeyPath(FKeyParts), Parts(sub), section);
  }

private:
  std::vector<std::string> Parts(const std::vector<std::string>& sub) const {
    std::vector<std::string> parts = FKeyParts;
    parts.insert(parts.end(), sub.begin(), sub.end());
    return parts;
  }

  bool Open(const std::string& section, bool create) {
    TRegistry::THandle h;
    if (!FReg.OpenParts(FReg.RootId(), FKeyAccess, true, std::string(),
                        Parts(SplitKeyPath(section)), create, FReg.FAccess, h))
      return false;
    FReg.FCurrentKey = static_cast<HKEY>(h.Id);
    FReg.FCurrentAccess = h.Access;
    FReg.FCurrentPath = h.Path;
    return true;
  }

  TRegistry& FReg;
  TRegistry::TOperation FOp;
  HKEY FKey;
  uint32_t FAccess;
  std::string FPath;
  std::vector<std::string> FKeyParts;  // the adapter's key, below the root
  uint32_t FKeyAccess = 0;
};

namespace {

const TFormatSettings& RegTextFormat() {
  static const TFormatSettings f = TFormatSettings::EnglishUS();
  return f;
}

// A value in the INI text form.
std::string ValueText(uint32_t type, const std::string& data) {
  if (IsStringType(type)) return data;
  if (type == REG_DWORD && data.size() == 4) return std::to_string(DwordOf(data));
  if (type == REG_BINARY || type == REG_NONE) return HexText(data, false);
  return std::string();
}

}  // namespace

TRegistryIniFile::TRegistryIniFile(const std::string& FileName, uint32_t AAccess, HKEY Root)
    : TCustomIniFile(FileName), FRegistry(std::make_unique<TRegistry>(AAccess)), FKeyName(FileName) {
  FRegistry->SetRootKey(Root);
}

TRegistryIniFile::~TRegistryIniFile() = default;

TRegistry& TRegistryIniFile::RegIniFile() {
  if (FRegistry->FCurrentKey == 0) FRegistry->OpenKey(FKeyName, false);
  return *FRegistry;
}

std::string TRegistryIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                         const std::string& Default) {
  TSectionScope scope(*this);
  uint32_t type;
  std::string data;
  if (!scope.Open(Section) || !FRegistry->GetValue(Ident, type, data, nullptr)) return Default;
  return ValueText(type, data);
}

void TRegistryIniFile::WriteString(const std::string& Section, const std::string& Ident,
                                   const std::string& Value) {
  TSectionScope scope(*this);
  scope.OpenForWrite(Section);
  FRegistry->WriteString(Ident, Value);
}

int32_t TRegistryIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                      int32_t Default) {
  TSectionScope scope(*this);
  uint32_t type;
  std::string data;
  if (!scope.Open(Section) || !FRegistry->GetValue(Ident, type, data, nullptr)) return Default;
  if (IsStringType(type)) return StrToIntDef(data, Default);
  return FRegistry->ReadInteger(Ident);
}

void TRegistryIniFile::WriteInteger(const std::string& Section, const std::string& Ident,
                                    int32_t Value) {
  TSectionScope scope(*this);
  scope.OpenForWrite(Section);
  FRegistry->WriteInteger(Ident, Value);
}

bool TRegistryIniFile::ReadBool(const std::string& Section, const std::string& Ident,
                                bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegistryIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

namespace {

enum class TTextKind { Float, Date, DateTime, Time };

bool ParseText(TTextKind kind, const std::string& s, double& v) {
  switch (kind) {
    case TTextKind::Float:
      return TryStrToFloat(s, v, RegTextFormat());
    case TTextKind::Date:
      return TryStrToDate(s, v, RegTextFormat());
    case TTextKind::DateTime:
      return TryStrToDateTime(s, v, RegTextFormat());
    case TTextKind::Time:
      return TryStrToTime(s, v, RegTextFormat());
  }
  return false;
}

}  // namespace

double TRegistryIniFile::ReadNumber(const std::string& Section, const std::string& Name,
                                    double Default, int TextKind) {
  TSectionScope scope(*this);
  uint32_t type;
  std::string data;
  if (!scope.Open(Section) || !FRegistry->GetValue(Name, type, data, nullptr)) return Default;
  if (IsStringType(type)) {
    double v;
    return ParseText(static_cast<TTextKind>(TextKind), data, v) ? v : Default;
  }
  return FRegistry->ReadDouble(Name);
}

void TRegistryIniFile::WriteNumber(const std::string& Section, const std::string& Name,
                                   double Value) {
  TSectionScope scope(*this);
  scope.OpenForWrite(Section);
  FRegistry->WriteFloat(Name, Value);
}

double TRegistryIniFile::ReadFloat(const std::string& Section, const std::string& Name,
                                   double Default) {
  return ReadNumber(Section, Name, Default, static_cast<int>(TTextKind::Float));
}

void TRegistryIniFile::WriteFloat(const std::string& Section, const std::string& Name,
                                  double Value) {
  WriteNumber(Section, Name, Value);
}

TDateTime TRegistryIniFile::ReadDate(const std::string& Section, const std::string& Name,
                                     TDateTime Default) {
  return ReadNumber(Section, Name, Default, static_cast<int>(TTextKind::Date));
}

void TRegistryIniFile::WriteDate(const std::string& Section, const std::string& Name,
                                 TDateTime Value) {
  WriteNumber(Section, Name, Value);
}

TDateTime TRegistryIniFile::ReadDateTime(const std::string& Section, const std::string& Name,
                                         TDateTime Default) {
  return ReadNumber(Section, Name, Default, static_cast<int>(TTextKind::DateTime));
}

void TRegistryIniFile::WriteDateTime(const std::string& Section, const std::string& Name,
                                     TDateTime Value) {
  WriteNumber(Section, Name, Value);
}

TDateTime TRegistryIniFile::ReadTime(const std::string& Section, const std::string& Name,
                                     TDateTime Default) {
  return ReadNumber(Section, Name, Default, static_cast<int>(TTextKind::Time));
}

void TRegistryIniFile::WriteTime(const std::string& Section, const std::string& Name,
                                 TDateTime Value) {
  WriteNumber(Section, Name, Value);
}

int TRegistryIniFile::ReadBinaryStream(const std::string& Section, const std::string& Name,
                                       TStream* Value) {
  TSectionScope scope(*this);
  uint32_t type;
  std::string data;
  if (!scope.Open(Section) || !FRegistry->GetValue(Name, type, data, nullptr)) return 0;
  if (IsStringType(type) || type == REG_DWORD || data.empty() || Value == nullptr) return 0;
  const int64_t pos = Value->Position();
  Value->WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  Value->SetPosition(pos);
  return static_cast<int>(data.size());
}

void TRegistryIniFile::WriteBinaryStream(const std::string& Section, const std::string& Name,
                                         TStream* Value) {
  std::string bytes;
  if (Value != nullptr) {
    const int64_t left = Value->Size() - Value->Position();
    if (left > 0) {
      bytes.resize(static_cast<size_t>(left));
      Value->ReadBuffer(bytes.data(), left);
    }
  }
  TSectionScope scope(*this);
  scope.OpenForWrite(Section);
  FRegistry->WriteBinaryData(Name, bytes.data(), static_cast<int>(bytes.size()));
}

bool TRegistryIniFile::SectionExists(const std::string& Section) {
  TSectionScope scope(*this);
  if (!scope.Open(Section)) return false;
  TStringList names;
  FRegistry->GetValueNames(&names);
  return names.Count() > 0;
}

bool TRegistryIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  TSectionScope scope(*this);
  return scope.Open(Section) && FRegistry->ValueExists(Ident);
}

void TRegistryIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  if (Strings == nullptr) return;
  TSectionScope scope(*this);
  if (scope.Open(Section)) {
    FRegistry->GetValueNames(Strings);
  } else {
    Strings->Clear();
  }
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
  if (Strings == nullptr) return;
  TSectionScope scope(*this);
  if (scope.Open(std::string()))
    FRegistry->GetKeyNames(Strings);
  else
    Strings->Clear();
}

void TRegistryIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
  if (Strings == nullptr) return;
  TSectionScope scope(*this);
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (scope.Open(Section)) {
      TStringList names;
      FRegistry->GetValueNames(&names);
      for (int i = 0; i < names.Count(); ++i) {
        uint32_t type;
        std::string data;
        if (!FRegistry->GetValue(names[i], type, data, nullptr)) continue;
        Strings->Add(names[i] + "=" + ValueText(type, data));
      }
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TRegistryIniFile::EraseSection(const std::string& Section) {
  TSectionScope scope(*this);
  scope.Erase(Section);
}

void TRegistryIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  TSectionScope scope(*this);
  if (scope.Open(Section)) FRegistry->DeleteValue(Ident);
}
