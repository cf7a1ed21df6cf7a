// What a registry database file holds, read straight from the file with
// SQLite rather than through TRegistry, so that tests and fuzz targets can
// see what reached the disk and compare it with what the classes report;
// and the section names that try to leave the key of an INI-style store.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/registry.h"

namespace regdump {

// One line per key ("HKEY_CURRENT_USER\SOFTWARE\VEXA") and one per value
// ("HKEY_CURRENT_USER\SOFTWARE\VEXA|NAME|1|'text'"), key paths in their
// upper-cased (folded) form, sorted, so two dumps compare as lists. A file
// that does not exist dumps as nothing; a file SQLite cannot read dumps as
// one line starting with "error:". The first form reads through a
// connection the caller keeps open.
inline std::vector<std::string> Dump(sqlite3* db) {
  std::vector<std::string> lines;
  const char* sql =
      "WITH RECURSIVE tree(id, path) AS ("
      "  SELECT id, fold FROM keys WHERE parent IS NULL"
      "  UNION ALL SELECT k.id, tree.path || '\\' || k.fold FROM keys k JOIN tree ON k.parent = tree.id)"
      "SELECT tree.path, v.fold, v.type, quote(v.data) FROM tree LEFT JOIN vals v ON v.key = tree.id";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    lines.push_back(std::string("error: ") + sqlite3_errmsg(db));
    return lines;
  }
  std::vector<std::string> keys;
  auto text = [&](int col) {
    const auto* p = sqlite3_column_text(st, col);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<size_t>(sqlite3_column_bytes(st, col)))
             : std::string();
  };
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const std::string path = text(0);
    keys.push_back(path);
    if (sqlite3_column_type(st, 1) != SQLITE_NULL)
      lines.push_back(path + "|" + text(1) + "|" + text(2) + "|" + text(3));
  }
  if (rc != SQLITE_DONE) lines.push_back(std::string("error: ") + sqlite3_errmsg(db));
  sqlite3_finalize(st);
  lines.insert(lines.end(), keys.begin(), keys.end());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

inline std::vector<std::string> Dump(const std::string& DbPath) {
  struct stat st;
  if (::stat(DbPath.c_str(), &st) != 0) return {};
  sqlite3* db = nullptr;
  std::vector<std::string> lines;
  if (sqlite3_open_v2(DbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    lines.push_back(std::string("error: ") + sqlite3_errmsg(db));
  } else {
    sqlite3_busy_timeout(db, 2000);
    lines = Dump(db);
  }
  sqlite3_close(db);
  return lines;
}

// The lines of a dump that lie outside Key (a folded full path such as
// "HKEY_CURRENT_USER\SOFTWARE\TEMP\APP") and are not one of Key's parents.
inline std::vector<std::string> Outside(const std::vector<std::string>& Lines, const std::string& Key) {
  std::vector<std::string> out;
  for (const std::string& line : Lines) {
    const std::string path = line.substr(0, line.find('|'));
    const bool inside = path == Key || path.rfind(Key + "\\", 0) == 0;
    const bool parent = line.find('|') == std::string::npos && Key.rfind(path + "\\", 0) == 0;
    if (!inside && !parent) out.push_back(line);
  }
  return out;
}

// "ok" when SQLite finds the file sound, its complaint otherwise.
inline std::string IntegrityCheck(const std::string& DbPath) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(DbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_close(db);
    return msg;
  }
  sqlite3_busy_timeout(db, 2000);
  std::string result;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (!result.empty()) result += "; ";
      result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    if (rc != SQLITE_DONE) result += sqlite3_errmsg(db);
  } else {
    result = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

// Section names that would reach outside a store's key if a section were
// taken as a key path: absolute paths, paths of separators only, empty
// parts, "." and ".." parts, and names of keys other programs keep.
inline const std::vector<std::string>& EscapingSections() {
  static const std::vector<std::string> sections = {
      "\\Software",
      "\\",
      "\\\\",
      "..\\x",
      "..",
      "\\..\\..\\Software",
      ".",
      "Software\\Other",
      "\\Software\\Other",
      "\\\\Software\\\\Other\\\\",
      "x\\..\\..\\..",
      "",
  };
  return sections;
}

// The store key the section tests use, as written and folded (as Outside()
// wants it).
inline const std::string kStoreKey = "\\Software\\Temp\\App";
inline const std::string kStoreKeyFold = "HKEY_CURRENT_USER\\SOFTWARE\\TEMP\\APP";

// What other programs keep around the store key (values at the root of
// HKEY_CURRENT_USER, in \Software and in \Software\Other), and the store key
// made anew: with an empty sub-key "Mine", or missing altogether.
inline void PlantNeighbours(bool WithStoreKey) {
  TRegistry other;
  other.WriteString("V", "root's");
  if (!other.OpenKey("\\Software", true)) throw std::runtime_error("cannot plant \\Software");
  other.WriteString("V", "software's");
  if (!other.OpenKey("\\Software\\Other", true)) throw std::runtime_error("cannot plant Other");
  other.WriteString("V", "theirs");
  other.CloseKey();
  other.DeleteKey("\\Software\\Temp");
  if (WithStoreKey) other.CreateKey(kStoreKey + "\\Mine");
}

}  // namespace regdump
