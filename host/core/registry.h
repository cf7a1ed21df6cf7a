// The registry of the platform layer: a tree of keys holding named, typed
// values under seven roots, kept durably in one SQLite database per user
// ($XDG_CONFIG_HOME/vexa/registry.db unless SetRegistryDatabasePath says
// otherwise).
//
//   TRegistry         keys and values, the host's registry class
//   TRegistryIniFile  the INI-file interface over a key: each section is a
//                     sub-key; integers and Booleans are DWORD values,
//                     strings string values, streams raw bytes, floats and
//                     dates 8-byte raw values (a double)
//
// Key and value names are compared without regard to case and keep the case
// they were created with; "\" separates the keys of a path, a path starting
// with "\" starts at the root, any other is relative to the current key.
// The empty value name is the key's default value.
//
// Every change is one transaction, so several programs may use the
// database at once and a crash never leaves it half-written. An operation
// waits for another program's lock for RegistryLockTimeout() in all, then
// raises ERegistryException. Nothing is created until the first change:
// reading a database that does not exist (or whose folder cannot be made)
// finds every key missing, and reading never writes. A database file
// deleted or replaced while the program runs is noticed before the next
// operation: writes go to the file at the path, made anew when needed.
//
// Access rights (the KEY_* masks): a handle carries the rights it was opened
// with. Reading values needs KEY_QUERY_VALUE, listing sub-keys
// KEY_ENUMERATE_SUB_KEYS, setting or deleting values KEY_SET_VALUE,
// creating or deleting sub-keys KEY_CREATE_SUB_KEY. A key opened relative
// to the current key gets Access limited to the current key's rights
// (rights never widen going down); an absolute path gets Access; with no
// key open the root is used with Access. Reads without the right find
// nothing; writes without it raise ERegistryException.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/classes.h"
#include "host/core/datetime.h"
#include "host/core/inifiles.h"
#include "host/core/object.h"

using HKEY = uint64_t;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_CREATE_LINK = 0x0020;
constexpr uint32_t STANDARD_RIGHTS_READ = 0x00020000;
constexpr uint32_t STANDARD_RIGHTS_WRITE = 0x00020000;
constexpr uint32_t STANDARD_RIGHTS_ALL = 0x001F0000;
constexpr uint32_t KEY_READ = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS |
                              KEY_NOTIFY;  // 0x20019
constexpr uint32_t KEY_WRITE = STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;  // 0x20006
constexpr uint32_t KEY_EXECUTE = KEY_READ;
constexpr uint32_t KEY_ALL_ACCESS = 0x000F003F;

// The stored value types, numbered as the desktop registry numbers them.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;
constexpr uint32_t REG_QWORD = 11;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;
};

// The database every TRegistry created afterwards uses; "" restores the
// default ($XDG_CONFIG_HOME or ~/.config, then vexa/registry.db, looked up
// when a registry object is created). Tests point this at a temporary file.
void SetRegistryDatabasePath(const std::string& Path);
std::string RegistryDatabasePath();

// How long one registry operation waits, in all, for another program that
// holds the database locked before it gives up with ERegistryException
// (milliseconds; default 3000). Tests shorten it.
void SetRegistryLockTimeout(int Milliseconds);
int RegistryLockTimeout();

class TRegistryDatabase;

class TRegistry : public TObject {
public:
  TRegistry();  // KEY_ALL_ACCESS
  explicit TRegistry(uint32_t AAccess);
  ~TRegistry() override;
  std::string ClassName() const override { return "TRegistry"; }

  // Changing the root closes the current key. Default HKEY_CURRENT_USER.
  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);
  // The rights OpenKey asks for. Default KEY_ALL_ACCESS.
  uint32_t Access() const { return FAccess; }
  void SetAccess(uint32_t Value) { FAccess = Value; }
  // 0 when no key is open.
  HKEY CurrentKey() const { return FCurrentKey; }
  // The open key's path below the root, without a leading "\".
  const std::string& CurrentPath() const { return FCurrentPath; }
  // The rights of the open key (Access when none is open).
  uint32_t CurrentAccess() const;
  // The database file this object uses.
  const std::string& DatabasePath() const { return FDatabasePath; }

  // Opens Key (creating it and its missing parents when CanCreate) and makes
  // it the current key; false when it does not exist or cannot be created.
  bool OpenKey(const std::string& Key, bool CanCreate);
  // Opens an existing key with KEY_READ; writes through it are refused.
  bool OpenKeyReadOnly(const std::string& Key);
  void CloseKey();
  // Creates Key and its missing parents without opening it; true when it
  // exists afterwards. Raises ERegistryException when it cannot be created.
  bool CreateKey(const std::string& Key);
  // Deletes Key with all its sub-keys and values; false when there is no
  // such key. Raises ERegistryException without the right to delete it.
  bool DeleteKey(const std::string& Key);
  bool KeyExists(const std::string& Key);
  bool HasSubKeys();
  // Clear Strings, then list the current key's sub-keys (alphabetically) or
  // values (in the order they were created; "" for the default value).
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);

  bool ValueExists(const std::string& Name);
  bool DeleteValue(const std::string& Name);
  // False (and an empty Value) when the value does not exist.
  bool GetDataInfo(const std::string& ValueName, TRegDataInfo& Value);
  // Bytes of the value (strings: the UTF-8 bytes plus a terminating zero);
  // -1 when it does not exist.
  int GetDataSize(const std::string& ValueName);
  TRegDataType GetDataType(const std::string& ValueName);

  // Reads raise ERegistryException for a value of another type ("Invalid
  // data type for '<name>'"); ReadString gives "" for a missing value, the
  // other reads raise ("Failed to get data for '<name>'"). Writes raise
  // ("Failed to set data for '<name>'") when the key refuses them.
  std::string ReadString(const std::string& Name);
  void WriteString(const std::string& Name, const std::string& Value);
  void WriteExpandString(const std::string& Name, const std::string& Value);
  int32_t ReadInteger(const std::string& Name);
  void WriteInteger(const std::string& Name, int32_t Value);
  bool ReadBool(const std::string& Name);
  void WriteBool(const std::string& Name, bool Value);
  double ReadFloat(const std::string& Name);
  void WriteFloat(const std::string& Name, double Value);
  TDateTime ReadDate(const std::string& Name);
  void WriteDate(const std::string& Name, TDateTime Value);
  TDateTime ReadDateTime(const std::string& Name);
  void WriteDateTime(const std::string& Name, TDateTime Value);
  TDateTime ReadTime(const std::string& Name);
  void WriteTime(const std::string& Name, TDateTime Value);
  // Raw bytes (REG_BINARY, or a type the registry does not know); raises
  // when the value is larger than BufSize. Returns the bytes copied.
  int ReadBinaryData(const std::string& Name, void* Buffer, int BufSize);
  void WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize);

  // Any value as its type number and bytes (DWORDs little-endian, strings
  // UTF-8 without a terminator); false when it does not exist.
  bool ReadRawValue(const std::string& Name, uint32_t& Type, std::string& Data);
  // Stores a value of any type, REG_MULTI_SZ and REG_QWORD included.
  void WriteRawValue(const std::string& Name, uint32_t Type, const std::string& Data);

private:
  friend class TRegistryIniFile;

  struct THandle {
    int64_t Id = 0;  // 0: the root with FAccess
    uint32_t Access = 0;
    std::string Path;
  };
  class TOperation;

  TRegistryDatabase& Db();
  // After the database file was replaced: the current key again by its path.
  void Rebind();
  int64_t RootId() const;
  // The key a path starts from and the rights it has.
  void Base(const std::string& Key, bool& relative, int64_t& baseId, uint32_t& baseAccess,
            std::string& basePath) const;
  int64_t CurrentId() const;
  std::string FullName(const std::string& Path) const;
  bool OpenHandle(const std::string& Key, bool CanCreate, uint32_t Rights, THandle& Handle);
  // The key along Parts below BaseId (whose path is BasePath and whose
  // rights BaseAccess); created when missing and CanCreate and BaseAccess
  // allow. A handle opened relative to its base gets Rights & BaseAccess.
  bool OpenParts(int64_t BaseId, uint32_t BaseAccess, bool Relative, const std::string& BasePath,
                 const std::vector<std::string>& Parts, bool CanCreate, uint32_t Rights,
                 THandle& Handle);
  // Deletes the key along Parts (never the base itself); Key names it in errors.
  bool DeleteParts(int64_t BaseId, uint32_t BaseAccess, const std::string& BasePath,
                   const std::vector<std::string>& Parts, const std::string& Key);
  void RequireSet(const std::string& Name) const;
  void PutValue(const std::string& Name, uint32_t Type, const std::string& Data);
  // The value of the current key or false (missing, or no right to read).
  bool GetValue(const std::string& Name, uint32_t& Type, std::string& Data, std::string* Stored);
  [[noreturn]] void ReadError(const std::string& Name) const;
  [[noreturn]] void GetError(const std::string& Name) const;
  double ReadDouble(const std::string& Name);

  HKEY FRootKey = HKEY_CURRENT_USER;
  uint32_t FAccess = KEY_ALL_ACCESS;
  HKEY FCurrentKey = 0;
  std::string FCurrentPath;
  uint32_t FCurrentAccess = 0;
  std::string FDatabasePath;
  // Shared by every registry object of the process on the same file.
  std::shared_ptr<TRegistryDatabase> FDb;
  // The database's generation the current key's id belongs to.
  uint64_t FGeneration = 0;
};

// Sections are always below the adapter's key: a section name is a path
// relative to it whatever it looks like ("\Software" is the sub-key
// "Software" of the adapter's key, "\" and "" the key itself), so no
// section reaches another program's keys. Erasing never deletes the
// adapter's own key.
class TRegistryIniFile : public TCustomIniFile {
public:
  // The INI interface over the key FileName below Root, with the given
  // rights. Nothing is opened or created here: reads of a missing key find
  // every section missing, and the first write creates the key (when the
  // rights allow). RegIniFile() gives the registry object; opening another
  // key in it (or choosing another root) moves the adapter there.
  explicit TRegistryIniFile(const std::string& FileName, uint32_t AAccess = KEY_ALL_ACCESS,
                            HKEY Root = HKEY_CURRENT_USER);
  ~TRegistryIniFile() override;
  std::string ClassName() const override { return "TRegistryIniFile"; }

  // The registry object behind the adapter, with the adapter's key open in
  // it when that key exists (so relative paths there start at the key);
  // while the key does not exist yet, no key is open there.
  TRegistry& RegIniFile();

  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) override;
  void WriteString(const std::string& Section, const std::string& Ident,
                   const std::string& Value) override;
  // A DWORD, or a string value holding an integer; anything else raises.
  int32_t ReadInteger(const std::string& Section, const std::string& Ident,
                      int32_t Default) override;
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) override;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) override;
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value) override;
  // An 8-byte raw value, or a string in the INI text form (default when it
  // does not parse).
  double ReadFloat(const std::string& Section, const std::string& Name, double Default) override;
  void WriteFloat(const std::string& Section, const std::string& Name, double Value) override;
  TDateTime ReadDate(const std::string& Section, const std::string& Name,
                     TDateTime Default) override;
  void WriteDate(const std::string& Section, const std::string& Name, TDateTime Value) override;
  TDateTime ReadDateTime(const std::string& Section, const std::string& Name,
                         TDateTime Default) override;
  void WriteDateTime(const std::string& Section, const std::string& Name,
                     TDateTime Value) override;
  TDateTime ReadTime(const std::string& Section, const std::string& Name,
                     TDateTime Default) override;
  void WriteTime(const std::string& Section, const std::string& Name, TDateTime Value) override;
  int ReadBinaryStream(const std::string& Section, const std::string& Name,
                       TStream* Value) override;
  void WriteBinaryStream(const std::string& Section, const std::string& Name,
                         TStream* Value) override;

  bool SectionExists(const std::string& Section) override;
  bool ValueExists(const std::string& Section, const std::string& Ident) override;
  void ReadSection(const std::string& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  // Name=Value lines in the INI text form: strings as they are, DWORDs in
  // decimal, raw bytes as upper-case hexadecimal, other types empty.
  void ReadSectionValues(const std::string& Section, TStrings* Strings) override;
  void EraseSection(const std::string& Section) override;
  void DeleteKey(const std::string& Section, const std::string& Ident) override;
  // Registry changes take effect at once; nothing to do.
  void UpdateFile() override {}

private:
  class TSectionScope;
  // TextKind: how a string value is parsed (float, date, date-time, time).
  double ReadNumber(const std::string& Section, const std::string& Name, double Default,
                    int TextKind);
  void WriteNumber(const std::string& Section, const std::string& Name, double Value);

  std::unique_ptr<TRegistry> FRegistry;
  // The adapter's key below the root while no key is open in FRegistry.
  std::string FKeyName;
};
