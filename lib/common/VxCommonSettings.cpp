// VxCommon, settings: TVxRegIniFile and TVxCustomColors.
#include "lib/common/VxCommonSettings.h"

#include <exception>
#include <optional>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/formatting.h"
#include "host/core/specialfolders.h"
#include "host/core/strutils.h"
#include "host/core/typinfo.h"
#include "host/ui/forms.h"

namespace {

// The override path lives in a function-local static, so it is shared by every TVxRegIniFile in
// the process; empty means no override has been set.
std::string& ExecutablePathOverride() {
  static std::string path;
  return path;
}

// feDefault and any value not listed map to teDefault.
TTextEncoding HostEncoding(TVxIniFileEncoding Encoding) {
  switch (Encoding) {
    case feUTF8: return teUTF8;
    case feUnicode: return teUnicode;
    default: return teDefault;
  }
}

// Returns false, leaving Kind unset, for sfNone and any other unlisted value; ResolveIniPath then
// skips the special-folder step entirely.
bool SpecialFolderKind(TVxSpecialFolder Folder, TSpecialFolderKind& Kind) {
  switch (Folder) {
    case sfUserAppDataRoaming: Kind = TSpecialFolderKind::UserAppDataRoaming; return true;
    case sfUserAppDataLocal: Kind = TSpecialFolderKind::UserAppDataLocal; return true;
    case sfUserDocuments: Kind = TSpecialFolderKind::UserDocuments; return true;
    case sfProgramData: Kind = TSpecialFolderKind::ProgramData; return true;
    default: return false;
  }
}

// Upper-case hexadecimal, two digits and a space per byte.
std::string HexBytes(const std::string& Data) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Data.size() * 3);
  // Each byte becomes its high nibble, its low nibble and a space, so bytes 0x0A and 0xFF give "0A
  // FF ", with a trailing space.
  for (unsigned char b : Data) {
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

// The text of one registry value for a ReadSectionValues line.
std::string RegistryValueText(TRegistry& Reg, const std::string& Name) {
  // The raw read comes first: if it fails, the value text is empty. Binary data reuses the bytes
  // it already read, while strings and integers are read again through their typed readers.
  uint32_t type = REG_NONE;
  std::string data;
  if (!Reg.ReadRawValue(Name, type, data)) return std::string();
  switch (Reg.GetDataType(Name)) {
    case rdString:
    case rdExpandString:
      return Reg.ReadString(Name);
    case rdInteger:
      return Format("%d", {Reg.ReadInteger(Name)});
    case rdBinary:
      return HexBytes(data);
    default:
      return "Unknown Data Type";
  }
}

// The name tables are function-local statics, built on first use and then reused by
// ClassProperties for the enum and set properties.
const TEnumNames& PathTypeNames() {
  static const TEnumNames names{"TVxPathType", {"ptIniFile", "ptRegistry"}};
  return names;
}
const TEnumNames& RegKeyNames() {
  static const TEnumNames names{
      "TVxRegKey",
      {"hkeyClassesRoot", "hkeyCurrentUser", "hkeyLocalMachine", "hkeyUsers", "hkeyPerformanceData",
       "hkeyCurrentConfig", "hkeyDynData"}};
  return names;
}
const TEnumNames& RegAccessKeyNames() {
  static const TEnumNames names{
      "TVxRegAccessKey",
      {"keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys", "keyNotify",
       "keyCreateLink", "keyRead", "keyWrite", "keyExecute", "keyAllAccess"}};
  return names;
}
const TEnumNames& SpecialFolderNames() {
  static const TEnumNames names{
      "TVxSpecialFolder",
      {"sfNone", "sfUserAppDataRoaming", "sfUserAppDataLocal", "sfUserDocuments", "sfProgramData"}};
  return names;
}
const TEnumNames& FileEncodingNames() {
  static const TEnumNames names{"TVxIniFileEncoding", {"feDefault", "feUTF8", "feUnicode"}};
  return names;
}

}  // namespace

// [SECTION] Settings store

HKEY VxRegKeyRoot(TVxRegKey Key) {
  // hkeyCurrentUser and any unlisted value fall through to HKEY_CURRENT_USER.
  switch (Key) {
    case hkeyClassesRoot: return HKEY_CLASSES_ROOT;
    case hkeyLocalMachine: return HKEY_LOCAL_MACHINE;
    case hkeyUsers: return HKEY_USERS;
    case hkeyPerformanceData: return HKEY_PERFORMANCE_DATA;
    case hkeyCurrentConfig: return HKEY_CURRENT_CONFIG;
    case hkeyDynData: return HKEY_DYN_DATA;
    default: return HKEY_CURRENT_USER;
  }
}

// bits is indexed by the access key's own value, so its entries must follow TVxRegAccessKey from
// keyQueryValue at index 0. For example, {keyRead, keyWrite} gives KEY_READ | KEY_WRITE, and an
// empty set gives 0.
uint32_t VxRegAccessMask(TVxRegAccess Access) {
  static const uint32_t bits[] = {KEY_QUERY_VALUE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY,
                                  KEY_ENUMERATE_SUB_KEYS, KEY_NOTIFY, KEY_CREATE_LINK,
                                  KEY_READ, KEY_WRITE, KEY_EXECUTE, KEY_ALL_ACCESS};
  uint32_t mask = 0;
  for (int k = keyQueryValue; k <= keyAllAccess; ++k)
    if (Access.Contains(static_cast<TVxRegAccessKey>(k))) mask |= bits[k];
  return mask;
}

// A non-empty override wins; otherwise the host's executable path is used.
std::string VxSettingsExecutablePath() {
  const std::string& path = ExecutablePathOverride();
  return path.empty() ? GetExecutablePath() : path;
}

// Passing an empty string restores the host path. Storage that is already prepared keeps the path
// it resolved; the new path only affects the next resolution in PrepareStorage.
void SetVxSettingsExecutablePath(const std::string& Path) { ExecutablePathOverride() = Path; }

TVxRegIniFile::TVxRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}

// With auto-update off, ini changes have only been held in memory, so they are written once here.
// No exception may leave the destructor: one is passed to Application's handler when there is an
// Application and is swallowed otherwise. The registry adapter has nothing to flush.
TVxRegIniFile::~TVxRegIniFile() {
  if (!FAutoUpdateIniFile && FIni) {
    try {
      FIni->SetEncoding(HostEncoding(FFileEncoding));
      FIni->UpdateFile();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  FIni.reset();
  FReg.reset();
}

// Each setter ignores an unchanged value and otherwise stores it and calls Refresh.
void TVxRegIniFile::SetPath(const std::string& Value) {
  if (Value == FPath) return;
  FPath = Value;
  Refresh();
}

void TVxRegIniFile::SetPathType(TVxPathType Value) {
  if (Value == FPathType) return;
  FPathType = Value;
  Refresh();
}

void TVxRegIniFile::SetRegKey(TVxRegKey Value) {
  if (Value == FRegKey) return;
  FRegKey = Value;
  Refresh();
}

void TVxRegIniFile::SetRegAccess(TVxRegAccess Value) {
  if (Value == FRegAccess) return;
  FRegAccess = Value;
  Refresh();
}

void TVxRegIniFile::SetSpecialFolder(TVxSpecialFolder Value) {
  if (Value == FSpecialFolder) return;
  FSpecialFolder = Value;
  Refresh();
}

void TVxRegIniFile::SetFileEncoding(TVxIniFileEncoding Value) {
  if (Value == FFileEncoding) return;
  FFileEncoding = Value;
  Refresh();
}

// Example: with sfUserDocuments resolving to "<docs>" and Path "\Cfg\app.txt", sub becomes "Cfg\".
// The folder "<docs>\Cfg" is created even when the call is only a read, and the result is
// "<docs>\Cfg\app.ini". If the special folder's path comes back empty, the plain rules below apply
// instead.
std::string TVxRegIniFile::ResolveIniPath() const {
  std::string p = FPath;
  const std::string exe = VxSettingsExecutablePath();
  TSpecialFolderKind kind;
  if (SpecialFolderKind(FSpecialFolder, kind)) {
    std::string d = GetSpecialFolderPath(kind);
    if (!d.empty()) {
      d = IncludeTrailingPathDelimiter(d);
      // The folder part of Path lies below the special folder, also when it
      // is written as an absolute path.
      std::string sub = ExtractFilePath(p);
      while (!sub.empty() && sub.front() == PathDelim) sub.erase(0, 1);
      d += sub;
      ForceDirectories(ExcludeTrailingPathDelimiter(d));
      d = IncludeTrailingPathDelimiter(d);
      if (!p.empty())
        p = d + ChangeFileExt(ExtractFileName(p), ".ini");
      else
        p = d + ChangeFileExt(ExtractFileName(exe), ".ini");
    }
  }
  // A bare file name such as "app.cfg" becomes "app.ini" beside the executable, and an empty path
  // becomes the executable's path with ".ini". A path that already has a folder, and no special
  // folder, keeps its own extension.
  if (!p.empty() && ExtractFilePath(p).empty())
    p = ExtractFilePath(exe) + ChangeFileExt(p, ".ini");
  else if (p.empty())
    p = ChangeFileExt(exe, ".ini");
  return p;
}

// Example: with an empty Path, an empty title and "tool.exe" as the executable, the result is
// "\Software\Temp\tool".
std::string TVxRegIniFile::ResolveRegistryPath() const {
  if (!FPath.empty()) return FPath;
  std::string title = Application ? Application->Title() : std::string();
  if (title.empty()) title = ChangeFileExt(ExtractFileName(VxSettingsExecutablePath()), "");
  return "\\Software\\Temp\\" + title;
}

// Storage is rebuilt only while FRefreshStorage is set. Both objects are dropped first, so at most
// one kind exists afterwards. The resolved path is written back into FPath, so Path reports the
// file or key in use and any later resolution starts from it.
void TVxRegIniFile::PrepareStorage() {
  if (!FRefreshStorage) return;
  FIni.reset();
  FReg.reset();
  std::string p;
  if (FPathType == ptIniFile) {
    p = ResolveIniPath();
    FIni = std::make_unique<TMemIniFile>(p, HostEncoding(FFileEncoding));
  } else {
    p = ResolveRegistryPath();
    // Nothing is opened or created yet: reads of a missing key (or of a
    // registry whose folder cannot be made) give the defaults, and the key
    // is created by the first write. Every section stays below the key.
    FReg = std::make_unique<TRegistryIniFile>(p, VxRegAccessMask(FRegAccess), VxRegKeyRoot(FRegKey));
  }
  FPath = p;
  FRefreshStorage = false;
}

// The pointer for the current FPathType is null until PrepareStorage has built it, which is why
// every caller prepares storage first.
TCustomIniFile* TVxRegIniFile::Storage() const {
  if (FPathType == ptIniFile) return FIni.get();
  return FReg.get();
}

// Called after each write, erase or delete. Only an ini store with AutoUpdateIniFile set is
// flushed at once; registry writes need no extra step.
void TVxRegIniFile::Written() {
  if (FPathType == ptIniFile && FAutoUpdateIniFile) UpdateIniFile();
}

// Every reader and writer below follows the same order: PrepareStorage, then the call forwarded to
// Storage(), and for changes, Written afterwards.
bool TVxRegIniFile::SectionExists(const std::string& Section) {
  PrepareStorage();
  return Storage()->SectionExists(Section);
}

bool TVxRegIniFile::ValueExists(const std::string& Section, const std::string& Name) {
  PrepareStorage();
  return Storage()->ValueExists(Section, Name);
}

bool TVxRegIniFile::ReadBool(const std::string& Section, const std::string& Name, bool Default) {
  PrepareStorage();
  return Storage()->ReadBool(Section, Name, Default);
}

void TVxRegIniFile::WriteBool(const std::string& Section, const std::string& Name, bool Value) {
  PrepareStorage();
  Storage()->WriteBool(Section, Name, Value);
  Written();
}

int32_t TVxRegIniFile::ReadInteger(const std::string& Section, const std::string& Name,
                                   int32_t Default) {
  PrepareStorage();
  return Storage()->ReadInteger(Section, Name, Default);
}

void TVxRegIniFile::WriteInteger(const std::string& Section, const std::string& Name,
                                 int32_t Value) {
  PrepareStorage();
  Storage()->WriteInteger(Section, Name, Value);
  Written();
}

std::string TVxRegIniFile::ReadString(const std::string& Section, const std::string& Name,
                                      const std::string& Default) {
  PrepareStorage();
  return Storage()->ReadString(Section, Name, Default);
}

void TVxRegIniFile::WriteString(const std::string& Section, const std::string& Name,
                                const std::string& Value) {
  PrepareStorage();
  Storage()->WriteString(Section, Name, Value);
  Written();
}

double TVxRegIniFile::ReadFloat(const std::string& Section, const std::string& Name,
                                double Default) {
  PrepareStorage();
  return Storage()->ReadFloat(Section, Name, Default);
}

void TVxRegIniFile::WriteFloat(const std::string& Section, const std::string& Name, double Value) {
  PrepareStorage();
  Storage()->WriteFloat(Section, Name, Value);
  Written();
}

TDateTime TVxRegIniFile::ReadDate(const std::string& Section, const std::string& Name,
                                  TDateTime Default) {
  PrepareStorage();
  return Storage()->ReadDate(Section, Name, Default);
}

void TVxRegIniFile::WriteDate(const std::string& Section, const std::string& Name,
                              TDateTime Value) {
  PrepareStorage();
  Storage()->WriteDate(Section, Name, Value);
  Written();
}

TDateTime TVxRegIniFile::ReadDateTime(const std::string& Section, const std::string& Name,
                                      TDateTime Default) {
  PrepareStorage();
  return Storage()->ReadDateTime(Section, Name, Default);
}

void TVxRegIniFile::WriteDateTime(const std::string& Section, const std::string& Name,
                                  TDateTime Value) {
  PrepareStorage();
  Storage()->WriteDateTime(Section, Name, Value);
  Written();
}

TDateTime TVxRegIniFile::ReadTime(const std::string& Section, const std::string& Name,
                                  TDateTime Default) {
  PrepareStorage();
  return Storage()->ReadTime(Section, Name, Default);
}

void TVxRegIniFile::WriteTime(const std::string& Section, const std::string& Name,
                              TDateTime Value) {
  PrepareStorage();
  Storage()->WriteTime(Section, Name, Value);
  Written();
}

int TVxRegIniFile::ReadBinaryStream(const std::string& Section, const std::string& Name,
                                    TStream* Stream) {
  PrepareStorage();
  return Storage()->ReadBinaryStream(Section, Name, Stream);
}

void TVxRegIniFile::WriteBinaryStream(const std::string& Section, const std::string& Name,
                                      TStream* Stream) {
  PrepareStorage();
  Storage()->WriteBinaryStream(Section, Name, Stream);
  Written();
}

void TVxRegIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  PrepareStorage();
  Storage()->ReadSection(Section, Strings);
}

void TVxRegIniFile::ReadSections(TStrings* Strings) {
  PrepareStorage();
  Storage()->ReadSections(Strings);
}

// Registry sections bypass the adapter, so each value's line shows text chosen by its registry
// data type.
void TVxRegIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
  PrepareStorage();
  if (FPathType == ptIniFile)
    FIni->ReadSectionValues(Section, Strings);
  else
    RegistrySectionValues(Section, Strings);
}

// FPath already holds the resolved registry path set by PrepareStorage. Example:
// "\Software\Temp\tool" with section "Colors" opens "\Software\Temp\tool\Colors". The key is
// opened without being created, so a missing section leaves Strings empty after the Clear.
void TVxRegIniFile::RegistrySectionValues(const std::string& Section, TStrings* Strings) {
  // A registry object of its own, so the adapter's current key stays as it is.
  TRegistry reg(KEY_ALL_ACCESS);
  reg.SetRootKey(VxRegKeyRoot(FRegKey));
  std::string key = FPath;
  if (LastChar(key) != '\\') key += '\\';
  key += Section;
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (reg.OpenKey(key, false)) {
      TStringList names;
      // Value names come out sorted, and duplicate names are kept.
      names.SetSorted(true);
      names.SetDuplicates(dupAccept);
      reg.GetValueNames(&names);
      for (int i = 0; i < names.Count(); ++i) {
        const std::string name = names[i];
        // The empty name is the key's unnamed value, listed as "Default=...".
        if (name.empty())
          Strings->Add(Format("%s=%s", {"Default", RegistryValueText(reg, name)}));
        else
          Strings->Add(Format("%s=%s", {name, RegistryValueText(reg, name)}));
      }
    }
  } catch (...) {
    // EndUpdate runs on the error path too, so BeginUpdate stays balanced before the exception is
    // rethrown.
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TVxRegIniFile::EraseSection(const std::string& Section) {
  PrepareStorage();
  Storage()->EraseSection(Section);
  Written();
}

void TVxRegIniFile::DeleteKey(const std::string& Section, const std::string& Name) {
  PrepareStorage();
  Storage()->DeleteKey(Section, Name);
  Written();
}

// Does nothing for the registry. For an ini file, the current FileEncoding is applied just before
// the file is written.
void TVxRegIniFile::UpdateIniFile() {
  PrepareStorage();
  if (FPathType != ptIniFile || !FIni) return;
  FIni->SetEncoding(HostEncoding(FFileEncoding));
  FIni->UpdateFile();
}

// Built once on top of TComponent's table; each property is set through its Set method, so an
// unchanged value is ignored and a changed one calls Refresh.
const TPropertyTable& TVxRegIniFile::ClassProperties() {
  static const TPropertyTable Table =
      TPropertyTable(TComponent::ClassProperties())
          .Bool("AutoUpdateIniFile", &TVxRegIniFile::AutoUpdateIniFile,
                &TVxRegIniFile::SetAutoUpdateIniFile)
          .Enum("FileEncoding", FileEncodingNames(), &TVxRegIniFile::FileEncoding,
                &TVxRegIniFile::SetFileEncoding)
          .Str("Path", &TVxRegIniFile::Path, &TVxRegIniFile::SetPath)
          .Enum("PathType", PathTypeNames(), &TVxRegIniFile::PathType, &TVxRegIniFile::SetPathType)
          .Set("RegAccess", "TVxRegAccess", RegAccessKeyNames(), &TVxRegIniFile::RegAccess,
               &TVxRegIniFile::SetRegAccess)
          .Enum("RegKey", RegKeyNames(), &TVxRegIniFile::RegKey, &TVxRegIniFile::SetRegKey)
          .Enum("SpecialFolder", SpecialFolderNames(), &TVxRegIniFile::SpecialFolder,
                &TVxRegIniFile::SetSpecialFolder);
  return Table;
}

// Every instance reports the one shared class table.
const TPropertyTable& TVxRegIniFile::PublishedProperties() const { return ClassProperties(); }

// [SECTION] Custom colours

TVxCustomColors::TVxCustomColors(TComponent* AOwner)
    : TComponent(AOwner), FColors(std::make_unique<TStringList>()) {
  // Starts with sixteen entries, ColorA through ColorP, each set to white.
  for (char c = 'A'; c <= 'P'; ++c) FColors->Add(std::string("Color") + c + "=FFFFFF");
}

TVxCustomColors::~TVxCustomColors() = default;

// The copy is kept even when normalising throws EConvertError; by then any bad values have already
// been replaced with white.
void TVxCustomColors::SetColors(const TStrings* Value) {
  FColors->Assign(Value);
  NormalizeColors();
}

// The old component is unregistered and the new one registered, so Notification can clear
// FRegIniFile when that component is freed.
void TVxCustomColors::SetRegIniFile(TVxRegIniFile* Value) {
  if (Value == FRegIniFile) return;
  if (FRegIniFile) FRegIniFile->RemoveFreeNotification(this);
  FRegIniFile = Value;
  if (Value) Value->FreeNotification(this);
}

void TVxCustomColors::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRegIniFile) FRegIniFile = nullptr;
}

// Each value is parsed as hexadecimal by prefixing "$", masked to 24 bits and rewritten as six
// digits. For example, "12" becomes "000012", and "1ABCDEF0" keeps only its low 24 bits. An empty
// value fails the parse and is reported as "ColorA=".
void TVxCustomColors::NormalizeColors() {
  // Every line is looked at, so one bad value neither stops the rest from
  // being normalised nor stays in the set to be saved and fail every later
  // load: it becomes white, the colour a new set starts with, and all bad
  // values are reported together at the end.
  std::string bad;
  for (int i = 0; i < FColors->Count(); ++i) {
    const std::string text = FColors->ValueFromIndex(i);
    int32_t value = 0;
    if (!TryStrToInt("$" + text, value)) {
      value = 0xFFFFFF;
      if (!bad.empty()) bad += ", ";
      bad += FColors->Names(i) + "=" + text;
    }
    FColors->SetValueFromIndex(i, Format("%.6x", {value & 0xFFFFFF}));
  }
  if (!bad.empty())
    throw EConvertError("Invalid custom colors (set to white): " + bad);
}

// Without a settings component nothing is read. Otherwise the list is filled from the section's
// "name=value" lines and then normalised; a bad value becomes white before the exception is
// thrown.
void TVxCustomColors::Load(const std::string& Section) {
  if (!FRegIniFile)
    throw ENoRegIniFile("Cannot load Custom Colors--No TVxRegIniFile component specified");
  FRegIniFile->ReadSectionValues(Section, FColors.get());
  NormalizeColors();
}

void TVxCustomColors::Save(const std::string& Section) {
  if (!FRegIniFile)
    throw ENoRegIniFile("Cannot save Custom Colors--No TVxRegIniFile component specified");
  // The list may have been edited directly: what is saved is normalised
  // first, so a bad value never reaches the store; it is reported once the
  // rest is saved.
  std::optional<EConvertError> invalid;
  // A normalising error is held back rather than thrown, so every line, including the ones turned
  // white, is still written.
  try {
    NormalizeColors();
  } catch (const EConvertError& e) {
    invalid = e;
  }
  // Each WriteString goes through Written, so with AutoUpdateIniFile set the ini file is flushed
  // once per colour.
  for (int i = 0; i < FColors->Count(); ++i)
    FRegIniFile->WriteString(Section, FColors->Names(i), FColors->ValueFromIndex(i));
  if (invalid) throw *invalid;
}

// Setting Colors goes through SetColors, so streamed values are normalised as well.
const TPropertyTable& TVxCustomColors::ClassProperties() {
  static const TPropertyTable Table =
      TPropertyTable(TComponent::ClassProperties())
          .Object("Colors", "TStrings", &TVxCustomColors::Colors, &TVxCustomColors::SetColors)
          .Object("RegIniFile", "TVxRegIniFile", &TVxCustomColors::RegIniFile,
                  &TVxCustomColors::SetRegIniFile);
  return Table;
}

const TPropertyTable& TVxCustomColors::PublishedProperties() const { return ClassProperties(); }
