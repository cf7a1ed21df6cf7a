// VxCommon, settings: the settings store every component of the library
// keeps its user choices in (TVxRegIniFile), and the custom colour set kept
// in it (TVxCustomColors).
//
// [SECTION] Errors
// [SECTION] Settings store
// [SECTION] Custom colours
//
// The store offers one INI-style interface (sections of named, typed values)
// over either an INI file or a registry key, chosen by PathType. Nothing is
// opened until the first read or write; changing one of the location
// settings (Path, PathType, RegKey, RegAccess, SpecialFolder, FileEncoding)
// makes the next access open the storage again. After that first access
// Path holds the resolved location: the INI file's full path, or the
// registry key.
//
// Where an INI file lives (the executable here is the program's file, with
// any extension replaced by ".ini"):
//   - Path empty: beside the executable, named after it (/opt/app/demo uses
//     /opt/app/demo.ini);
//   - a bare name ("settings.cfg"): beside the executable, with the
//     extension ".ini" (/opt/app/settings.ini);
//   - a path with a folder ("cfg/settings.cfg", "/etc/app.ini"): as it
//     stands, a relative one from the current folder;
//   - with a SpecialFolder: in that folder plus the folder part of Path
//     (created when missing), under Path's file name with the extension
//     ".ini" (or the executable's name when Path is empty).
// A registry store with an empty Path uses the key
// \Software\Temp\<application title> (the executable's name without its
// extension when the application has no title).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/classes.h"
#include "host/core/component.h"
#include "host/core/datetime.h"
#include "host/core/inifiles.h"
#include "host/core/registry.h"
#include "host/core/sysutils.h"
#include "lib/common/VxCommon.h"

class TPropertyTable;

// [SECTION] Errors

// A component was asked to load or save its settings without a store.
VX_DECLARE_EXCEPTION(ENoRegIniFile, Exception)

// [SECTION] Settings store

// The registry root of a TVxRegKey and the access mask of a TVxRegAccess
// (the OR of its members' rights).
HKEY VxRegKeyRoot(TVxRegKey Key);
uint32_t VxRegAccessMask(TVxRegAccess Access);

// The program file INI names are resolved against: the running executable
// unless a test has set another path ("" restores the executable).
std::string VxSettingsExecutablePath();
void SetVxSettingsExecutablePath(const std::string& Path);

class TVxRegIniFile : public TComponent {
public:
  explicit TVxRegIniFile(TComponent* AOwner);
  // With AutoUpdateIniFile off, an INI store that was opened is written once
  // here; a failure to write goes to the application's exception handling
  // (a destructor cannot raise it).
  ~TVxRegIniFile() override;
  std::string ClassName() const override { return "TVxRegIniFile"; }

  // ---- Location and behaviour
  const std::string& Path() const { return FPath; }
  void SetPath(const std::string& Value);
  TVxPathType PathType() const { return FPathType; }
  void SetPathType(TVxPathType Value);
  TVxRegKey RegKey() const { return FRegKey; }
  void SetRegKey(TVxRegKey Value);
  TVxRegAccess RegAccess() const { return FRegAccess; }
  void SetRegAccess(TVxRegAccess Value);
  TVxSpecialFolder SpecialFolder() const { return FSpecialFolder; }
  void SetSpecialFolder(TVxSpecialFolder Value);
  TVxIniFileEncoding FileEncoding() const { return FFileEncoding; }
  void SetFileEncoding(TVxIniFileEncoding Value);
  // Write the INI file after every change (default). When off, changes stay
  // in memory until UpdateIniFile or the store's destruction.
  bool AutoUpdateIniFile() const { return FAutoUpdateIniFile; }
  void SetAutoUpdateIniFile(bool Value) { FAutoUpdateIniFile = Value; }

  // ---- Reads and writes. Each opens the storage first when needed. Value
  // forms are those of the host's INI and registry classes (INI: Booleans
  // "1"/"0", decimal integers, streams as hexadecimal text; registry: each
  // section a sub-key of the store's key, integers and Booleans DWORDs,
  // strings string values, streams raw bytes). A value that does not parse
  // reads as the default. Failures to write raise EIniFileException (with
  // the file's path and the reason) or ERegistryException.
  bool SectionExists(const std::string& Section);
  bool ValueExists(const std::string& Section, const std::string& Name);
  bool ReadBool(const std::string& Section, const std::string& Name, bool Default);
  void WriteBool(const std::string& Section, const std::string& Name, bool Value);
  int32_t ReadInteger(const std::string& Section, const std::string& Name, int32_t Default);
  void WriteInteger(const std::string& Section, const std::string& Name, int32_t Value);
  std::string ReadString(const std::string& Section, const std::string& Name,
                         const std::string& Default);
  void WriteString(const std::string& Section, const std::string& Name, const std::string& Value);
  double ReadFloat(const std::string& Section, const std::string& Name, double Default);
  void WriteFloat(const std::string& Section, const std::string& Name, double Value);
  TDateTime ReadDate(const std::string& Section, const std::string& Name, TDateTime Default);
  void WriteDate(const std::string& Section, const std::string& Name, TDateTime Value);
  TDateTime ReadDateTime(const std::string& Section, const std::string& Name, TDateTime Default);
  void WriteDateTime(const std::string& Section, const std::string& Name, TDateTime Value);
  TDateTime ReadTime(const std::string& Section, const std::string& Name, TDateTime Default);
  void WriteTime(const std::string& Section, const std::string& Name, TDateTime Value);
  // The bytes of the value into Stream at its position; returns how many.
  int ReadBinaryStream(const std::string& Section, const std::string& Name, TStream* Stream);
  void WriteBinaryStream(const std::string& Section, const std::string& Name, TStream* Stream);
  // The value names of a section; the section names.
  void ReadSection(const std::string& Section, TStrings* Strings);
  void ReadSections(TStrings* Strings);
  // Name=Value lines of a section. From a registry key the lines are sorted
  // by name: the key's default value as "Default=<text>", strings and
  // expandable strings as they are, DWORDs in decimal, raw bytes as two
  // upper-case hexadecimal digits and a space per byte ("Data=01 AB "),
  // other types as "Unknown Data Type". From an INI file, the file's lines.
  void ReadSectionValues(const std::string& Section, TStrings* Strings);
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Name);
  // INI stores: writes the whole file now, in FileEncoding (feDefault keeps
  // the file's own encoding). Nothing for a registry store.
  void UpdateIniFile();

  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  // Opens the storage when a setting changed since the last access (or it
  // was never opened), and writes the resolved location back to Path.
  void PrepareStorage();
  // The storage of the current kind (after PrepareStorage).
  TCustomIniFile* Storage() const;

private:
  // After each write to an INI store: the file, when AutoUpdateIniFile.
  void Written();
  void Refresh() { FRefreshStorage = true; }
  std::string ResolveIniPath() const;
  std::string ResolveRegistryPath() const;
  void RegistrySectionValues(const std::string& Section, TStrings* Strings);

  std::string FPath;
  TVxPathType FPathType = ptIniFile;
  TVxRegKey FRegKey = hkeyCurrentUser;
  TVxRegAccess FRegAccess{keyAllAccess};
  TVxSpecialFolder FSpecialFolder = sfNone;
  TVxIniFileEncoding FFileEncoding = feDefault;
  bool FAutoUpdateIniFile = true;
  std::unique_ptr<TMemIniFile> FIni;
  std::unique_ptr<TRegistryIniFile> FReg;
  bool FRefreshStorage = true;
};

// [SECTION] Custom colours

// Sixteen custom colours as the host's colour dialog keeps them: lines
// "ColorA=FFFFFF" .. "ColorP=FFFFFF", the value six hexadecimal digits of
// a 0xBBGGRR colour.
class TVxCustomColors : public TComponent {
public:
  explicit TVxCustomColors(TComponent* AOwner);
  ~TVxCustomColors() override;
  std::string ClassName() const override { return "TVxCustomColors"; }

  TStrings* Colors() const { return FColors.get(); }
  // Copies the lines, then NormalizeColors.
  void SetColors(const TStrings* Value);
  TVxRegIniFile* RegIniFile() const { return FRegIniFile; }
  void SetRegIniFile(TVxRegIniFile* Value);

  // Every value parsed as hexadecimal, kept to its low 24 bits and written
  // back as exactly six upper-case digits. Values that are not hexadecimal
  // (or do not fit 32 bits) become FFFFFF, the rest are still normalised,
  // and then EConvertError names the bad ones.
  void NormalizeColors();
  // The section's lines replace the list (a missing section leaves it
  // empty), then NormalizeColors. Raises ENoRegIniFile without a store.
  void Load(const std::string& Section);
  // NormalizeColors, then each line written as a string value, in order;
  // an EConvertError of the normalising is raised after the writing.
  // Raises ENoRegIniFile without a store.
  void Save(const std::string& Section);

  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TStringList> FColors;
  TVxRegIniFile* FRegIniFile = nullptr;
};
