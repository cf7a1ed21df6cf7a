// Key paths and section names through the registry: relative and absolute
// paths, backslashes alone, doubled and trailing, "." and "..", empty and
// very long parts, bytes that are not UTF-8, through opening, creating and
// deleting keys, writing and deleting values, and the INI adapter's
// sections. Everything happens below one base key, and afterwards nothing
// outside it may exist that did not before, nor have changed.
//
// The input is a little program: each operation is one byte (the
// operation) and its strings, each a length byte and that many bytes (a
// length of 0xF0 or more repeats a short piece, up to 600 bytes).
//
// The database lives in a temporary $XDG_CONFIG_HOME made once per process
// and removed at exit (also when a check fails).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/core/registry.h"
#include "host/core/strutils.h"
#include "host/core/sysutils.h"
#include "tests/core/registry_oracle.h"

namespace {

const char* const kBase = "\\Software\\Base";
const char* const kBaseFold = "HKEY_CURRENT_USER\\SOFTWARE\\BASE";
constexpr size_t kMaxInput = 4096;
constexpr int kMaxOps = 32;
constexpr size_t kMaxString = 600;

// The sandbox folder, removed also when a check fails (abort runs no
// destructors).
std::string& SandboxDir() {
  static std::string dir;
  return dir;
}

void RemoveSandbox() {
  std::error_code ec;
  if (!SandboxDir().empty()) std::filesystem::remove_all(SandboxDir(), ec);
  SandboxDir().clear();
}

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "registry fuzz: %s\n", what.c_str());
  RemoveSandbox();
  std::abort();
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Broken(what);
}

struct TSandbox {
  std::string Dir;
  std::string Db;
  std::vector<std::string> Outside;  // what lies outside the base key
  // Keeps the process's connection open between inputs (closing it would
  // checkpoint and flush the file every time).
  std::unique_ptr<TRegistry> Keeper;
  // A connection of its own to read what reached the file.
  sqlite3* Reader = nullptr;

  TSandbox() {
    // In memory where there is such a folder: SQLite flushes the file at
    // every checkpoint, which a disk makes slow.
    char shm[] = "/dev/shm/vx-regfuzz-XXXXXX";
    char tmp[] = "/tmp/vx-regfuzz-XXXXXX";
    if (mkdtemp(shm) != nullptr)
      Dir = shm;
    else if (mkdtemp(tmp) != nullptr)
      Dir = tmp;
    else
      Broken("cannot make a temporary folder");
    SandboxDir() = Dir;
    setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
    SetRegistryDatabasePath("");
    Db = RegistryDatabasePath();
    // Keys of other programs: at the root, beside the base, under a name
    // the base's name starts, at the base's path under another root.
    TRegistry reg;
    reg.WriteString("V", "root's");
    reg.OpenKey("\\Software", true);
    reg.WriteString("V", "software's");
    reg.OpenKey("\\Software\\Other\\Deep", true);
    reg.WriteInteger("N", 7);
    reg.OpenKey("\\Software\\BaseX", true);
    reg.WriteString("V", "sibling's");
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kBase, true);
    reg.WriteString("V", "machine's");
    reg.CloseKey();
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.CreateKey(kBase);
    Outside = regdump::Outside(regdump::Dump(Db), kBaseFold);
    Keeper = std::make_unique<TRegistry>();
    Keeper->KeyExists(kBase);
    if (sqlite3_open_v2(Db.c_str(), &Reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      Broken("cannot read the database");
  }
  // At the end of the process.
  ~TSandbox() {
    sqlite3_close(Reader);
    Keeper.reset();
    RemoveSandbox();
  }

  static TSandbox& Sandbox();
};

TSandbox& TSandbox::Sandbox() {
  static TSandbox sandbox;
  return sandbox;
}

class TInput {
public:
  TInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  bool More() const { return FPos < FSize; }
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  std::string Str() {
    const uint8_t len = Byte();
    if (len >= 0xF0) {
      const int count = Byte() + 1;
      const std::string piece = Take(Byte() % 16);
      std::string out;
      for (int i = 0; i < count && out.size() + piece.size() <= kMaxString; ++i) out += piece;
      return out;
    }
    return Take(len);
  }

private:
  std::string Take(size_t n) {
    n = std::min(n, FSize - FPos);
    std::string s(reinterpret_cast<const char*>(FData + FPos), n);
    FPos += n;
    return s;
  }
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

// A TRegistry path that stays below the base: absolute paths are taken as
// paths inside the base, relative ones from the current key (always the
// base or below it).
std::string InsideBase(const std::string& path) {
  return !path.empty() && path[0] == '\\' ? kBase + path : path;
}

bool InsideBaseKey(const TRegistry& reg) {
  const std::string path = AnsiUpperCase(reg.CurrentPath());
  return path == "SOFTWARE\\BASE" || path.rfind("SOFTWARE\\BASE\\", 0) == 0;
}

void Run(TInput& in) {
  TRegistry reg;
  reg.OpenKey(kBase, true);
  TRegistryIniFile ini(kBase);
  TRegistryIniFile reader(kBase, KEY_READ);
  TRegistryIniFile moved(kBase);
  TStringList list;
  for (int op = 0; op < kMaxOps && in.More(); ++op) {
    const uint8_t code = in.Byte();
    try {
      switch (code % 16) {
        case 0: {
          const std::string p = in.Str();
          if (reg.OpenKey(InsideBase(p), (code & 0x10) != 0))
            Expect(InsideBaseKey(reg), "OpenKey('" + p + "') left the base: " + reg.CurrentPath());
          break;
        }
        case 1: {
          const std::string p = in.Str();
          if (reg.CreateKey(InsideBase(p)))
            Expect(reg.KeyExists(InsideBase(p)), "CreateKey('" + p + "') made no key");
          break;
        }
        case 2: {
          const std::string p = in.Str();
          if (reg.DeleteKey(InsideBase(p)))
            Expect(!reg.KeyExists(InsideBase(p)), "DeleteKey('" + p + "') left the key");
          break;
        }
        case 3:
          reg.KeyExists(InsideBase(in.Str()));
          break;
        case 4: {
          const std::string name = in.Str(), value = in.Str();
          reg.WriteString(name, value);
          Expect(reg.ReadString(name) == value, "WriteString then ReadString");
          break;
        }
        case 5: {
          const std::string name = in.Str(), value = in.Str();
          reg.WriteBinaryData(name, value.data(), static_cast<int>(value.size()));
          uint32_t type;
          std::string data;
          Expect(reg.ReadRawValue(name, type, data) && type == REG_BINARY && data == value,
                 "WriteBinaryData then ReadRawValue");
          break;
        }
        case 6:
          reg.DeleteValue(in.Str());
          break;
        case 7:
          reg.GetKeyNames(&list);
          for (int i = 0; i < list.Count() && !reg.CurrentPath().empty(); ++i) {
            TRegistry sub;
            sub.OpenKey("\\" + reg.CurrentPath(), false);
            Expect(!sub.CurrentPath().empty() && sub.KeyExists(list[i]),
                   "a listed key does not open: " + list[i]);
          }
          reg.GetValueNames(&list);
          break;
        case 8:
          reg.CloseKey();
          reg.OpenKey(kBase, true);
          break;
        case 9: {
          const std::string section = in.Str(), ident = in.Str(), value = in.Str();
          ini.WriteString(section, ident, value);
          Expect(ini.ReadString(section, ident, value + "x") == value,
                 "INI WriteString then ReadString in '" + section + "'");
          Expect(reader.ReadString(section, ident, value + "x") == value,
                 "a read-only adapter reads what was written in '" + section + "'");
          break;
        }
        case 10: {
          const std::string section = in.Str(), ident = in.Str();
          const int32_t value = static_cast<int32_t>(ident.size() * 7919);
          ini.WriteInteger(section, ident, value);
          Expect(ini.ReadInteger(section, ident, value + 1) == value, "INI WriteInteger then ReadInteger");
          break;
        }
        case 11:
          ini.EraseSection(in.Str());
          break;
        case 12: {
          const std::string section = in.Str();
          ini.DeleteKey(section, in.Str());
          break;
        }
        case 13: {
          const std::string section = in.Str();
          ini.ReadSection(section, &list);
          ini.ReadSectionValues(section, &list);
          ini.SectionExists(section);
          ini.ReadSections(&list);
          reader.ReadSectionValues(section, &list);
          break;
        }
        case 14: {
          const std::string section = in.Str(), ident = in.Str();
          bool refused = false;
          try {
            reader.WriteString(section, ident, "x");
          } catch (const ERegistryException&) {
            refused = true;
          }
          Expect(refused, "a read-only adapter wrote to '" + section + "'");
          break;
        }
        case 15: {
          // An adapter moved to a key below the base through RegIniFile()
          // (where relative paths start at the adapter's key, when it exists).
          const std::string p = in.Str(), section = in.Str();
          TRegistry& behind = moved.RegIniFile();
          const bool inside = behind.CurrentKey() != 0 || (!p.empty() && p[0] == '\\');
          if (inside && behind.OpenKey(InsideBase(p), (code & 0x10) != 0))
            Expect(InsideBaseKey(moved.RegIniFile()), "the adapter's key left the base");
          moved.WriteString(section, "Moved", p);
          Expect(moved.ReadString(section, "Moved", p + "x") == p, "a moved adapter reads back");
          break;
        }
      }
    } catch (const ERegistryException&) {
      // Refusals (a key deleted under a handle, rights) are answers, not faults.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TSandbox& box = TSandbox::Sandbox();
  if (Size > kMaxInput) return 0;
  {
    TRegistry reset;
    reset.DeleteKey(kBase);
    reset.CreateKey(kBase);
  }
  TInput in(Data, Size);
  Run(in);
  const auto dump = regdump::Dump(box.Reader);
  for (const std::string& line : dump) Expect(line.rfind("error:", 0) != 0, line);
  const auto outside = regdump::Outside(dump, kBaseFold);
  if (outside != box.Outside) {
    std::string diff;
    for (const std::string& line : outside) diff += "  now: " + line + "\n";
    for (const std::string& line : box.Outside) diff += "  was: " + line + "\n";
    Broken("something outside the base key changed:\n" + diff);
  }
  return 0;
}
