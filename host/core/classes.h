// The host's general-purpose classes: string lists (TStrings, TStringList),
// byte streams (TStream, TMemoryStream, TFileStream) and the text encodings
// that string lists and INI files read and write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/object.h"

// ---------------------------------------------------------------- encodings

// teDefault is the system code page, which is UTF-8 here, written without a
// byte-order mark; teUTF8 is UTF-8 with its mark; teUnicode is UTF-16
// little-endian and teBigEndianUnicode UTF-16 big-endian, both with a mark.
enum TTextEncoding { teDefault, teUTF8, teUnicode, teBigEndianUnicode };

// Converts UTF-8 text to bytes in `encoding`, with the byte-order mark when
// `writeBOM` (teDefault never has one).
std::string EncodeText(std::string_view text, TTextEncoding encoding, bool writeBOM = true);

// Converts bytes to UTF-8 text. A byte-order mark always decides; without
// one the bytes are UTF-16 when `requested` is one of the UTF-16 encodings
// and UTF-8 otherwise. `detected` receives the encoding used (teDefault for
// UTF-8 without a mark).
std::string DecodeText(std::string_view bytes, TTextEncoding requested = teDefault,
                       TTextEncoding* detected = nullptr);

// -------------------------------------------------------------------- streams

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
  std::string ClassName() const override { return "TStream"; }

  // Read and Write transfer up to Count bytes and return how many they did.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position. A position before the start raises EStreamError.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  virtual int64_t Position() const;
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t Size() const;
  virtual void SetSize(int64_t NewSize);

  // Exactly Count bytes or EReadError / EWriteError.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position; Count <= 0 copies the whole
  // of Source from its start. Returns the bytes copied.
  int64_t CopyFrom(TStream* Source, int64_t Count);
};

class TMemoryStream : public TStream {
public:
  std::string ClassName() const override { return "TMemoryStream"; }

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Position() const override { return FPosition; }
  int64_t Size() const override { return static_cast<int64_t>(FData.size()); }
  // Growing fills with zero bytes; a position beyond the new end moves to it.
  void SetSize(int64_t NewSize) override;

  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  void Clear();
  void LoadFromStream(TStream* Stream);  // the whole stream, from its start
  void LoadFromFile(const std::string& FileName);
  void SaveToStream(TStream* Stream) const;
  void SaveToFile(const std::string& FileName) const;

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// Open modes: one of the access modes, or fmCreate (create or truncate,
// read and write). Share modes are accepted and have no effect here.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFF00;

class TFileStream : public TStream {
public:
  // Raises EFCreateError / EFOpenError: Cannot create/open file "<name>". <reason>
  TFileStream(const std::string& FileName, uint16_t Mode, unsigned Rights = 0666);
  ~TFileStream() override;
  std::string ClassName() const override { return "TFileStream"; }

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() const override;
  void SetSize(int64_t NewSize) override;

  const std::string& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

private:
  std::string FFileName;
  int FHandle = -1;
};

// --------------------------------------------------------------- string lists

class TStrings : public TPersistent {
public:
  TStrings() = default;
  std::string ClassName() const override { return "TStrings"; }

  // The storage a descendant provides.
  virtual int Count() const = 0;
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S);
  virtual TObject* GetObject(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  std::string Strings(int Index) const { return Get(Index); }
  std::string operator[](int Index) const { return Get(Index); }
  TObject* Objects(int Index) const { return GetObject(Index); }

  virtual int Add(const std::string& S);
  virtual int AddObject(const std::string& S, TObject* AObject);
  void Append(const std::string& S) { Add(S); }
  virtual void AddStrings(const TStrings* Strings);
  virtual int IndexOf(const std::string& S) const;
  virtual int IndexOfName(const std::string& Name) const;
  int IndexOfObject(const TObject* AObject) const;
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  bool Equals(const TStrings* Strings) const;

  // Lines of the form Name=Value (NameValueSeparator, default '=').
  // A line without the separator has an empty name and value.
  std::string Names(int Index) const;
  std::string ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const std::string& Value);
  std::string Values(const std::string& Name) const;
  // Sets or adds Name=Value; an empty Value deletes the line.
  void SetValue(const std::string& Name, const std::string& Value);
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char C) { FNameValueSeparator = C; }

  // Every line followed by LineBreak (default "\n"; the last one only when
  // TrailingLineBreak). Setting splits at CR LF, LF and CR.
  virtual std::string Text() const;
  virtual void SetText(std::string_view Value);
  const std::string& LineBreak() const { return FLineBreak; }
  void SetLineBreak(std::string Value) { FLineBreak = std::move(Value); }
  bool TrailingLineBreak() const { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool Value) { FTrailingLineBreak = Value; }

  // Delimited text: items joined by Delimiter; an item holding a blank,
  // control character, the delimiter or the quote is quoted with QuoteChar
  // (the quote doubled inside). Reading splits at the delimiter and, unless
  // StrictDelimiter, at blanks outside quotes.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char C) { FDelimiter = C; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char C) { FQuoteChar = C; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // Brackets a batch of changes: descendants announce one change at the
  // outermost EndUpdate instead of one per line.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  void Assign(const TPersistent* Source) override;

  // Files and streams: LoadFrom* detects a byte-order mark (see
  // DecodeText) and remembers the encoding; SaveTo* without an encoding
  // writes in the remembered one (DefaultEncoding before any load).
  void LoadFromFile(const std::string& FileName, TTextEncoding Encoding = teDefault);
  void LoadFromStream(TStream* Stream, TTextEncoding Encoding = teDefault);
  void SaveToFile(const std::string& FileName) const;
  void SaveToFile(const std::string& FileName, TTextEncoding Encoding) const;
  void SaveToStream(TStream* Stream) const;
  void SaveToStream(TStream* Stream, TTextEncoding Encoding) const;
  TTextEncoding Encoding() const { return FEncoding; }
  TTextEncoding DefaultEncoding() const { return FDefaultEncoding; }
  void SetDefaultEncoding(TTextEncoding Value);
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool Value) { FWriteBOM = Value; }

protected:
  virtual void SetUpdateState(bool /*Updating*/) {}
  // The comparison IndexOf and IndexOfName use: without regard to case.
  virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
  [[noreturn]] static void Error(const std::string& Message, int Data);
  void CheckIndex(int Index, int Limit) const;

private:
  int FUpdateCount = 0;
  char FNameValueSeparator = '=';
  char FDelimiter = ',';
  char FQuoteChar = '"';
  bool FStrictDelimiter = false;
  bool FTrailingLineBreak = true;
  bool FWriteBOM = true;
  std::string FLineBreak = "\n";
  TTextEncoding FEncoding = teDefault;
  TTextEncoding FDefaultEncoding = teDefault;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  ~TStringList() override;
  std::string ClassName() const override { return "TStringList"; }

  int Count() const override { return static_cast<int>(FList.size()); }
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  int Add(const std::string& S) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  int IndexOf(const std::string& S) const override;
  void Exchange(int Index1, int Index2) override;

  // Binary search of a sorted list (linear otherwise is IndexOf's job):
  // true when found; Index is the match or where S would be inserted.
  bool Find(const std::string& S, int& Index) const;
  virtual void Sort();
  // Compare returns <0, 0 or >0 for the items at the two indexes.
  void CustomSort(const std::function<int(TStringList* List, int Index1, int Index2)>& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // Applies to sorted lists only; unsorted lists accept everything.
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  // An owning list deletes its objects when their lines are deleted or the
  // list is cleared or destroyed.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const std::string& S1, const std::string& S2) const override;
  virtual void Changed();
  virtual void Changing();

private:
  struct TItem {
    std::string S;
    TObject* O = nullptr;
  };
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  void SortBy(const std::function<bool(int, int)>& Less);

  std::vector<TItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
};
