#include "host/core/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "host/core/fileutils.h"
#include "host/core/specialfolders.h"
#include "host/core/strutils.h"
#include "host/core/sysutils.h"

// ============================================================ the database

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;
constexpr int kRetrySleepMs = 5;

const char* const kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};
constexpr int kRootCount = 7;

std::mutex& PathMutex() {
  static std::mutex m;
  return m;
}

std::string& PathOverride() {
  static std::string path;
  return path;
}

std::string FoldName(const std::string& name) { return AnsiUpperCase(name); }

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

// The SQLite file behind a TRegistry: keys(id, parent, name, fold) with the
// seven roots as ids 1..7, vals(key, name, fold, type, data) with text for
// string types, an integer for DWORDs and a blob for everything else. Names
// are matched through their upper-cased "fold".
class TRegistryDatabase {
public:
  explicit TRegistryDatabase(std::string path) : FPath(std::move(path)) {}
  ~TRegistryDatabase() {
    if (FDb != nullptr) sqlite3_close_v2(FDb);
  }
  TRegistryDatabase(const TRegistryDatabase&) = delete;
  TRegistryDatabase& operator=(const TRegistryDatabase&) = delete;

  const std::string& Path() const { return FPath; }

  // For reads: false while there is no database (then every key but the
  // roots is missing).
  bool Readable() {
    if (FDb != nullptr) return true;
    struct stat st;
    if (::stat(FPath.c_str(), &st) != 0) return false;
    Open(false);
    return true;
  }

  // For writes: creates the folder and the database when needed.
  void Writable() {
    if (FDb != nullptr) return;
    const std::string dir = ExtractFileDir(FPath);
    if (!dir.empty() && !DirectoryExists(dir)) {
      const std::string parent = ExtractFileDir(dir);
      if (!parent.empty()) ForceDirectories(parent);
      // The folder holds private settings: owner only.
      if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw ERegistryException("Cannot create the registry folder '" + dir +
                                 "': " + std::strerror(errno));
    }
    Open(true);
  }

  int64_t Child(int64_t parent, const std::string& name) {
    TStatement st(FDb, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
    Check(st);
    st.Bind(1, parent).Bind(2, FoldName(name));
    const int rc = st.Step();
    if (rc == SQLITE_ROW) return st.Int(0);
    if (rc != SQLITE_DONE) Fail("reading a key");
    return 0;
  }

  bool Exists(int64_t id) {
    if (id >= 1 && id <= kRootCount) return true;
    TStatement st(FDb, "SELECT 1 FROM keys WHERE id = ?1");
    Check(st);
    st.Bind(1, id);
    const int rc = st.Step();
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
        if (st.Step() != SQLITE_DONE) Fail("creating a key");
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
    if (st.Step() != SQLITE_DONE) Fail("deleting a key");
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
    while ((rc = st.Step()) == SQLITE_ROW) out.push_back(st.Text(0));
    if (rc != SQLITE_DONE) Fail("listing keys");
    return out;
  }

  std::vector<std::string> ValueNames(int64_t id) {
    TStatement st(FDb, "SELECT name FROM vals WHERE key = ?1 ORDER BY rowid");
    Check(st);
    st.Bind(1, id);
    std::vector<std::string> out;
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) out.push_back(st.Text(0));
    if (rc != SQLITE_DONE) Fail("listing values");
    return out;
  }

  bool GetValue(int64_t id, const std::string& name, uint32_t& type, std::string& data,
                std::string* stored) {
    TStatement st(FDb, "SELECT type, data, name FROM vals WHERE key = ?1 AND fold = ?2");
    Check(st);
    st.Bind(1, id).Bind(2, FoldName(name));
    const int rc = st.Step();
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
    const int rc = st.Step();
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return false;
    if (rc != SQLITE_DONE) Fail("writing a value");
    return true;
  }

  bool DeleteValue(int64_t id, const std::string& name) {
    TStatement st(FDb, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    Check(st);
    st.Bind(1, id).Bind(2, FoldName(name));
    if (st.Step() != SQLITE_DONE) Fail("deleting a value");
    return sqlite3_changes(FDb) > 0;
  }

private:
  // BEGIN IMMEDIATE takes the write lock up front, so two writers queue on
  // the busy timeout instead of failing on a lock upgrade.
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

  void Open(bool create) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(FPath.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      const std::string msg = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      throw ERegistryException("Cannot open the registry database '" + FPath + "': " + msg);
    }
    FDb = db;
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
    try {
      Exec("PRAGMA foreign_keys = ON", "setting up");
      if (!sqlite3_db_readonly(FDb, "main")) {
        Exec("PRAGMA journal_mode = WAL", "setting up");
        Exec("PRAGMA synchronous = NORMAL", "setting up");
      }
      const int version = UserVersion();
      if (version > kSchemaVersion)
        throw ERegistryException("The registry database '" + FPath +
                                 "' was written by a newer version of this program");
      if (version < kSchemaVersion) CreateSchema();
    } catch (...) {
      sqlite3_close_v2(FDb);
      FDb = nullptr;
      throw;
    }
  }

  int UserVersion() {
    for (int waited = 0;; waited += kRetrySleepMs) {
      TStatement st(FDb, "PRAGMA user_version");
      Check(st);
      const int rc = st.Step();
      if (rc == SQLITE_ROW) return static_cast<int>(st.Int(0));
      if (!IsBusy(rc) || waited >= kBusyTimeoutMs) Fail("setting up");
      ::usleep(kRetrySleepMs * 1000);
    }
  }

  static bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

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
      if (st.Step() != SQLITE_DONE) Fail("creating the roots");
    }
    Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), "creating the tables");
    tx.Commit();
  }

  // Some steps (switching to WAL while another program creates the same
  // database) report "busy" at once instead of waiting; they are retried
  // for as long as the busy timeout.
  void Exec(const char* sql, const char* what) {
    for (int waited = 0;; waited += kRetrySleepMs) {
      char* err = nullptr;
      const int rc = sqlite3_exec(FDb, sql, nullptr, nullptr, &err);
      if (rc == SQLITE_OK) return;
      const std::string msg = err != nullptr ? err : sqlite3_errmsg(FDb);
      sqlite3_free(err);
      if (!IsBusy(rc) || waited >= kBusyTimeoutMs)
        throw ERegistryException("Registry database '" + FPath + "': error " + what + ": " + msg);
      ::usleep(kRetrySleepMs * 1000);
    }
  }

  void Check(const TStatement& st) {
    if (!st.Ok()) Fail("preparing a statement");
  }

  [[noreturn]] void Fail(const char* what) {
    throw ERegistryException("Registry database '" + FPath + "': error " + what + ": " +
                             sqlite3_errmsg(FDb));
  }

  std::string FPath;
  sqlite3* FDb = nullptr;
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

// =================================================================== TRegistry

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

TRegistryDatabase& TRegistry::Db() {
  if (!FDb) FDb = std::make_unique<TRegistryDatabase>(FDatabasePath);
  return *FDb;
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
  bool relative;
  int64_t baseId;
  uint32_t baseAccess;
  std::string basePath;
  Base(Key, relative, baseId, baseAccess, basePath);
  if (baseId == 0) return false;
  const std::vector<std::string> parts = SplitKeyPath(Key);
  int64_t id = 0;
  if (Db().Readable())
    id = Db().Resolve(baseId, parts);
  else if (parts.empty() && baseId <= kRootCount)
    id = baseId;
  if (id == 0) {
    if (!CanCreate || (baseAccess & KEY_CREATE_SUB_KEY) == 0) return false;
    Db().Writable();
    id = Db().CreatePath(baseId, parts);
    if (id == 0) return false;
  }
  Handle.Id = id;
  Handle.Access = relative ? (Rights & baseAccess) : Rights;
  const std::string sub = JoinKeyPath(parts);
  Handle.Path = basePath.empty() ? sub : sub.empty() ? basePath : basePath + "\\" + sub;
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
  bool relative;
  int64_t baseId;
  uint32_t baseAccess;
  std::string basePath;
  Base(Key, relative, baseId, baseAccess, basePath);
  const std::vector<std::string> parts = SplitKeyPath(Key);
  if (parts.empty() || baseId == 0 || !Db().Readable()) return false;
  const int64_t id = Db().Resolve(baseId, parts);
  if (id == 0) return false;
  if ((baseAccess & KEY_CREATE_SUB_KEY) == 0)
    throw ERegistryException("Failed to delete key " + Key + " below " + FullName(basePath) +
                             ": access denied");
  Db().Writable();
  return Db().DeleteKey(id);
}

bool TRegistry::KeyExists(const std::string& Key) {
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
  const int64_t id = CurrentId();
  if (id == 0 || (CurrentAccess() & KEY_ENUMERATE_SUB_KEYS) == 0 || !Db().Readable()) return false;
  return !Db().SubKeys(id).empty();
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  if (Strings == nullptr) return;
  std::vector<std::string> names;
  const int64_t id = CurrentId();
  if (id != 0 && (CurrentAccess() & KEY_ENUMERATE_SUB_KEYS) != 0 && Db().Readable())
    names = Db().SubKeys(id);
  Strings->BeginUpdate();
  Strings->Clear();
  for (const std::string& n : names) Strings->Add(n);
  Strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* Strings) {
  if (Strings == nullptr) return;
  std::vector<std::string> names;
  const int64_t id = CurrentId();
  if (id != 0 && (CurrentAccess() & KEY_QUERY_VALUE) != 0 && Db().Readable())
    names = Db().ValueNames(id);
  Strings->BeginUpdate();
  Strings->Clear();
  for (const std::string& n : names) Strings->Add(n);
  Strings->EndUpdate();
}

bool TRegistry::GetValue(const std::string& Name, uint32_t& Type, std::string& Data,
                         std::string* Stored) {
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
  if (!ValueExists(Name)) return false;
  RequireSet(Name);
  return Db().DeleteValue(CurrentId(), Name);
}

void TRegistry::PutValue(const std::string& Name, uint32_t Type, const std::string& Data) {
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

// ============================================================ TRegistryIniFile

// Makes a section (a sub-key of the current key) current for one call and
// puts the previous key back afterwards.
class TRegistryIniFile::TSectionScope {
public:
  explicit TSectionScope(TRegistry& reg)
      : FReg(reg), FKey(reg.FCurrentKey), FAccess(reg.FCurrentAccess), FPath(reg.FCurrentPath) {}
  ~TSectionScope() {
    FReg.FCurrentKey = FKey;
    FReg.FCurrentAccess = FAccess;
    FReg.FCurrentPath = FPath;
  }
  TSectionScope(const TSectionScope&) = delete;
  TSectionScope& operator=(const TSectionScope&) = delete;

  // An existing section; false when there is none.
  bool Open(const std::string& section) {
    TRegistry::THandle h;
    if (!FReg.OpenHandle(section, false, FReg.FAccess, h)) return false;
    FReg.FCurrentKey = static_cast<HKEY>(h.Id);
    FReg.FCurrentAccess = h.Access;
    FReg.FCurrentPath = h.Path;
    return true;
  }

  // The section for a write: created when missing (raising when it cannot be).
  void OpenForWrite(const std::string& section) {
    FReg.CreateKey(section);
    if (!Open(section))
      throw ERegistryException("Failed to create key " + section + ": it has been deleted");
  }

private:
  TRegistry& FReg;
  HKEY FKey;
  uint32_t FAccess;
  std::string FPath;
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

TRegistryIniFile::TRegistryIniFile(const std::string& FileName, uint32_t AAccess)
    : TCustomIniFile(FileName), FRegistry(std::make_unique<TRegistry>(AAccess)) {
  FRegistry->OpenKey(FileName, true);
}

TRegistryIniFile::~TRegistryIniFile() = default;

std::string TRegistryIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                         const std::string& Default) {
  TSectionScope scope(*FRegistry);
  uint32_t type;
  std::string data;
  if (!scope.Open(Section) || !FRegistry->GetValue(Ident, type, data, nullptr)) return Default;
  return ValueText(type, data);
}

void TRegistryIniFile::WriteString(const std::string& Section, const std::string& Ident,
                                   const std::string& Value) {
  TSectionScope scope(*FRegistry);
  scope.OpenForWrite(Section);
  FRegistry->WriteString(Ident, Value);
}

int32_t TRegistryIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                      int32_t Default) {
  TSectionScope scope(*FRegistry);
  uint32_t type;
  std::string data;
  if (!scope.Open(Section) || !FRegistry->GetValue(Ident, type, data, nullptr)) return Default;
  if (IsStringType(type)) return StrToIntDef(data, Default);
  return FRegistry->ReadInteger(Ident);
}

void TRegistryIniFile::WriteInteger(const std::string& Section, const std::string& Ident,
                                    int32_t Value) {
  TSectionScope scope(*FRegistry);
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
  TSectionScope scope(*FRegistry);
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
  TSectionScope scope(*FRegistry);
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
  TSectionScope scope(*FRegistry);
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
  TSectionScope scope(*FRegistry);
  scope.OpenForWrite(Section);
  FRegistry->WriteBinaryData(Name, bytes.data(), static_cast<int>(bytes.size()));
}

bool TRegistryIniFile::SectionExists(const std::string& Section) {
  TSectionScope scope(*FRegistry);
  if (!scope.Open(Section)) return false;
  TStringList names;
  FRegistry->GetValueNames(&names);
  return names.Count() > 0;
}

bool TRegistryIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  TSectionScope scope(*FRegistry);
  return scope.Open(Section) && FRegistry->ValueExists(Ident);
}

void TRegistryIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  if (Strings == nullptr) return;
  TSectionScope scope(*FRegistry);
  if (scope.Open(Section)) {
    FRegistry->GetValueNames(Strings);
  } else {
    Strings->Clear();
  }
}

void TRegistryIniFile::ReadSections(TStrings* Strings) { FRegistry->GetKeyNames(Strings); }

void TRegistryIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
  if (Strings == nullptr) return;
  TSectionScope scope(*FRegistry);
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

void TRegistryIniFile::EraseSection(const std::string& Section) { FRegistry->DeleteKey(Section); }

void TRegistryIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  TSectionScope scope(*FRegistry);
  if (scope.Open(Section)) FRegistry->DeleteValue(Ident);
}
