// INI files: sections of Name=Value lines.
//
//   TCustomIniFile  the interface and the typed reads and writes, built on
//                   ReadString/WriteString (shared with the registry adapter)
//   TMemIniFile     the whole file in memory; UpdateFile writes it
//   TIniFile        write-through: every change is on disk when the call
//                   returns, and a change someone else made to the file is
//                   read again before the next call
//
// Sections and names are found without regard to case and keep the case they
// were first written with. Leading and trailing blanks of section names,
// names and values are not kept (the file cannot hold them). Lines that are
// not values (comments starting with ";", blank lines, lines without "=",
// anything before the first section) are kept where they are when the file
// is written back; an edited value keeps its line and the text before its
// value. When a section occurs more than once, reads look through every
// occurrence in order, and new names go to the first one.
//
// Typed values: integers in decimal (reads also take "$1F" and "0x1F"),
// Booleans as "1" and "0" (any integer other than 0 reads as true), floats,
// dates and times in the English (United States) text forms
// ("3/14/2024", "1:05:09 PM", "3/14/2024 1:05:09 PM", "2.5"), binary
// streams as upper-case hexadecimal (two digits a byte). A value that does
// not parse reads as the default, never as an error.
//
// Files are read and written as a whole: a missing file reads as empty; a
// file that cannot be read or written (a read-only file included) raises
// EIniFileException naming the path and the reason; a write goes through a
// temporary file renamed over the old one, so it is all or nothing.
//
// Several stores may share a file (in one program or in several, or with a
// person editing it): a write applies only the store's own changes since it
// last read or wrote the file (values written, names deleted, sections
// erased) to what the file holds at that moment, under an advisory lock
// that makes concurrent writers take turns. Nobody's changes are lost, and
// a file deleted meanwhile comes back holding only the store's own changes.
//
// Encodings: a byte-order mark decides how a file is read; without one the
// file is in the encoding the store was given (teDefault: UTF-8).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/classes.h"
#include "host/core/datetime.h"
#include "host/core/object.h"

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(std::string FileName) : FFileName(std::move(FileName)) {}
  std::string ClassName() const override { return "TCustomIniFile"; }

  const std::string& FileName() const { return FFileName; }

  // A section exists when it holds at least one value.
  virtual bool SectionExists(const std::string& Section);
  virtual bool ValueExists(const std::string& Section, const std::string& Ident);

  virtual std::string ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) = 0;
  virtual void WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) = 0;
  virtual int32_t ReadInteger(const std::string& Section, const std::string& Ident,
                              int32_t Default);
  virtual void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  virtual bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  virtual void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  virtual double ReadFloat(const std::string& Section, const std::string& Name, double Default);
  virtual void WriteFloat(const std::string& Section, const std::string& Name, double Value);
  virtual TDateTime ReadDate(const std::string& Section, const std::string& Name,
                             TDateTime Default);
  virtual void WriteDate(const std::string& Section, const std::string& Name, TDateTime Value);
  virtual TDateTime ReadDateTime(const std::string& Section, const std::string& Name,
                                 TDateTime Default);
  virtual void WriteDateTime(const std::string& Section, const std::string& Name,
                             TDateTime Value);
  virtual TDateTime ReadTime(const std::string& Section, const std::string& Name,
                             TDateTime Default);
  virtual void WriteTime(const std::string& Section, const std::string& Name, TDateTime Value);
  // Decodes the value into Value at its position, then puts the position
  // back where it was so the caller can read the bytes; returns how many
  // there were (0 for a missing or empty value; decoding stops at the first
  // character that is not a hexadecimal pair).
  virtual int ReadBinaryStream(const std::string& Section, const std::string& Name,
                               TStream* Value);
  // Writes the bytes from Value's position to its end; Value ends at its end.
  virtual void WriteBinaryStream(const std::string& Section, const std::string& Name,
                                 TStream* Value);

  // Each of these clears Strings first: the value names of a section, the
  // section names, the Name=Value lines of a section.
  virtual void ReadSection(const std::string& Section, TStrings* Strings) = 0;
  virtual void ReadSections(TStrings* Strings) = 0;
  virtual void ReadSectionValues(const std::string& Section, TStrings* Strings) = 0;
  virtual void EraseSection(const std::string& Section) = 0;
  virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
  virtual void UpdateFile() = 0;

protected:
  void SetFileName(std::string FileName) { FFileName = std::move(FileName); }

private:
  std::string FFileName;
};

class TIniStorage;

class TMemIniFile : public TCustomIniFile {
public:
  // Reads the file at once (a missing file gives an empty one), in Encoding
  // unless it starts with a byte-order mark.
  explicit TMemIniFile(const std::string& FileName, TTextEncoding Encoding = teDefault);
  ~TMemIniFile() override;
  std::string ClassName() const override { return "TMemIniFile"; }

  bool SectionExists(const std::string& Section) override;
  bool ValueExists(const std::string& Section, const std::string& Ident) override;
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) override;
  // Raises EIniFileException for text a file line cannot hold: a line break
  // anywhere, "=" in a name, a name starting with ";" or "[".
  void WriteString(const std::string& Section, const std::string& Ident,
                   const std::string& Value) override;
  void ReadSection(const std::string& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const std::string& Section, TStrings* Strings) override;
  void EraseSection(const std::string& Section) override;
  void DeleteKey(const std::string& Section, const std::string& Ident) override;
  // Writes the changes made since the file was last read or written, in
  // Encoding, onto what the file holds now; afterwards the store holds what
  // the file holds (so it sees what others wrote). After Clear, SetStrings
  // or Rename without Reload the store's content replaces the file's.
  // Nothing is written when the file would not change, and a missing file
  // is not created for nothing.
  void UpdateFile() override;

  // Drops every line (the file is untouched until UpdateFile, which then
  // empties it).
  void Clear();
  // The file's lines as they would be written.
  void GetStrings(TStrings* List);
  // Replaces the content with these lines.
  void SetStrings(const TStrings* List);
  // Another file name; with Reload the content is read from it.
  void Rename(const std::string& FileName, bool Reload);

  // The encoding UpdateFile writes: teDefault keeps the file's own (its
  // byte-order mark decides; without one, UTF-8 without a mark).
  TTextEncoding Encoding() const;
  void SetEncoding(TTextEncoding Value);

private:
  std::unique_ptr<TIniStorage> FStorage;
};

class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const std::string& FileName, TTextEncoding Encoding = teDefault);
  ~TIniFile() override;
  std::string ClassName() const override { return "TIniFile"; }

  bool SectionExists(const std::string& Section) override;
  bool ValueExists(const std::string& Section, const std::string& Ident) override;
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) override;
  void WriteString(const std::string& Section, const std::string& Ident,
                   const std::string& Value) override;
  void ReadSection(const std::string& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const std::string& Section, TStrings* Strings) override;
  void EraseSection(const std::string& Section) override;
  void DeleteKey(const std::string& Section, const std::string& Ident) override;
  // Everything is written already; rewrites the file only when Encoding
  // asks for another encoding than the file has.
  void UpdateFile() override;

  TTextEncoding Encoding() const;
  void SetEncoding(TTextEncoding Value);

private:
  std::unique_ptr<TIniStorage> FStorage;
};
