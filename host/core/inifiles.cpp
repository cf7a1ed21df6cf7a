#include "host/core/inifiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/strutils.h"
#include "host/core/sysutils.h"

// ============================================================ the typed layer

namespace {

// INI files are shared between runs and machines, so their text forms never
// follow a changed FormatSettings.
const TFormatSettings& IniFormat() {
  static const TFormatSettings f = TFormatSettings::EnglishUS();
  return f;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TCustomIniFile::SectionExists(const std::string& Section) {
  TStringList names;
  ReadSection(Section, &names);
  return names.Count() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  TStringList names;
  ReadSection(Section, &names);
  return names.IndexOf(Ident) >= 0;
}

int32_t TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                    int32_t Default) {
  return StrToIntDef(ReadString(Section, Ident, std::string()), Default);
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident,
                                  int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Name,
                                 double Default) {
  const std::string s = ReadString(Section, Name, std::string());
  double v;
  return !s.empty() && TryStrToFloat(s, v, IniFormat()) ? v : Default;
}

void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Name, double Value) {
  WriteString(Section, Name, FloatToStr(Value, IniFormat()));
}

TDateTime TCustomIniFile::ReadDate(const std::string& Section, const std::string& Name,
                                   TDateTime Default) {
  const std::string s = ReadString(Section, Name, std::string());
  TDateTime v;
  return !s.empty() && TryStrToDate(s, v, IniFormat()) ? v : Default;
}

void TCustomIniFile::WriteDate(const std::string& Section, const std::string& Name,
                               TDateTime Value) {
  WriteString(Section, Name, DateToStr(Value, IniFormat()));
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& Section, const std::string& Name,
                                       TDateTime Default) {
  const std::string s = ReadString(Section, Name, std::string());
  TDateTime v;
  return !s.empty() && TryStrToDateTime(s, v, IniFormat()) ? v : Default;
}

void TCustomIniFile::WriteDateTime(const std::string& Section, const std::string& Name,
                                   TDateTime Value) {
  WriteString(Section, Name, DateTimeToStr(Value, IniFormat()));
}

TDateTime TCustomIniFile::ReadTime(const std::string& Section, const std::string& Name,
                                   TDateTime Default) {
  const std::string s = ReadString(Section, Name, std::string());
  TDateTime v;
  return !s.empty() && TryStrToTime(s, v, IniFormat()) ? v : Default;
}

void TCustomIniFile::WriteTime(const std::string& Section, const std::string& Name,
                               TDateTime Value) {
  WriteString(Section, Name, TimeToStr(Value, IniFormat()));
}

int TCustomIniFile::ReadBinaryStream(const std::string& Section, const std::string& Name,
                                     TStream* Value) {
  const std::string text = ReadString(Section, Name, std::string());
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexValue(text[i]);
    const int lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  if (bytes.empty() || Value == nullptr) return 0;
  const int64_t pos = Value->Position();
  Value->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  Value->SetPosition(pos);
  return static_cast<int>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const std::string& Section, const std::string& Name,
                                       TStream* Value) {
  std::string bytes;
  if (Value != nullptr) {
    const int64_t left = Value->Size() - Value->Position();
    if (left > 0) {
      bytes.resize(static_cast<size_t>(left));
      Value->ReadBuffer(bytes.data(), left);
    }
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  WriteString(Section, Name, text);
}

// ================================================================ the document

namespace {

enum class TLineKind { Blank, Comment, Header, Value, Other };

struct TIniLine {
  std::string Raw;
  TLineKind Kind = TLineKind::Blank;
  std::string Name;  // section (Header) or value name (Value), trimmed
  std::string Fold;  // Name upper-cased, for lookups
  std::string Value;
  size_t ValueStart = 0;  // where the value's text begins in Raw
};

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

TIniLine ParseLine(std::string raw) {
  TIniLine line;
  const std::string t = Trim(raw);
  if (t.empty()) {
    line.Kind = TLineKind::Blank;
  } else if (t[0] == ';') {
    line.Kind = TLineKind::Comment;
  } else if (t.front() == '[' && t.back() == ']') {
    line.Kind = TLineKind::Header;
    line.Name = Trim(std::string_view(t).substr(1, t.size() - 2));
    line.Fold = AnsiUpperCase(line.Name);
  } else if (const size_t eq = raw.find('='); eq != std::string::npos) {
    line.Kind = TLineKind::Value;
    line.Name = Trim(std::string_view(raw).substr(0, eq));
    line.Fold = AnsiUpperCase(line.Name);
    size_t start = eq + 1;
    while (start < raw.size() && IsBlankChar(raw[start])) ++start;
    line.ValueStart = start;
    line.Value = TrimRight(std::string_view(raw).substr(start));
  } else {
    line.Kind = TLineKind::Other;
  }
  line.Raw = std::move(raw);
  return line;
}

struct TIniBlock {
  TIniLine Header;  // Kind Header, except for the lines before the first section
  std::vector<TIniLine> Lines;
};

class TIniDocument {
public:
  TIniDocument() { Clear(); }

  void Clear() {
    FBlocks.clear();
    FBlocks.emplace_back();  // the lines before the first section
    FLineBreak = "\n";
    FTrailingBreak = true;
  }

  void SetText(std::string_view text) {
    Clear();
    const size_t lf = text.find('\n');
    FLineBreak = (lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
    FTrailingBreak = text.empty() || text.back() == '\n' || text.back() == '\r';
    size_t start = 0, i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '\r' || c == '\n') {
        AddLine(std::string(text.substr(start, i - start)));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = ++i;
      } else {
        ++i;
      }
    }
    if (start < text.size()) AddLine(std::string(text.substr(start)));
  }

  void SetLines(const std::vector<std::string>& lines) {
    Clear();
    for (const std::string& l : lines) AddLine(l);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const TIniBlock& b : FBlocks) {
      if (b.Header.Kind == TLineKind::Header) out.push_back(b.Header.Raw);
      for (const TIniLine& l : b.Lines) out.push_back(l.Raw);
    }
    return out;
  }

  std::string Text() const {
    const std::vector<std::string> lines = Lines();
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
      out += lines[i];
      if (i + 1 < lines.size() || FTrailingBreak) out += FLineBreak;
    }
    return out;
  }

  const TIniLine* Find(const std::string& section, const std::string& ident) const {
    const std::string sf = AnsiUpperCase(Trim(section));
    const std::string kf = AnsiUpperCase(Trim(ident));
    for (size_t b = 1; b < FBlocks.size(); ++b) {
      if (FBlocks[b].Header.Fold != sf) continue;
      for (const TIniLine& l : FBlocks[b].Lines)
        if (l.Kind == TLineKind::Value && l.Fold == kf) return &l;
    }
    return nullptr;
  }

  bool HasValues(const std::string& section) const {
    const std::string sf = AnsiUpperCase(Trim(section));
    for (size_t b = 1; b < FBlocks.size(); ++b) {
      if (FBlocks[b].Header.Fold != sf) continue;
      for (const TIniLine& l : FBlocks[b].Lines)
        if (l.Kind == TLineKind::Value) return true;
    }
    return false;
  }

  // Returns whether anything changed. Names and value are already checked.
  bool Set(const std::string& section, const std::string& ident, const std::string& value) {
    const std::string sf = AnsiUpperCase(section);
    const std::string kf = AnsiUpperCase(ident);
    TIniBlock* first = nullptr;
    for (size_t b = 1; b < FBlocks.size(); ++b) {
      TIniBlock& block = FBlocks[b];
      if (block.Header.Fold != sf) continue;
      if (first == nullptr) first = &block;
      for (TIniLine& l : block.Lines) {
        if (l.Kind != TLineKind::Value || l.Fold != kf) continue;
        if (l.Value == value) return false;
        l = ParseLine(l.Raw.substr(0, l.ValueStart) + value);
        return true;
      }
    }
    if (first == nullptr) first = &AppendSection(section);
    size_t at = 0;
    for (size_t i = 0; i < first->Lines.size(); ++i)
      if (first->Lines[i].Kind == TLineKind::Value) at = i + 1;
    first->Lines.insert(first->Lines.begin() + static_cast<std::ptrdiff_t>(at),
                        ParseLine(ident + "=" + value));
    return true;
  }

  bool Delete(const std::string& section, const std::string& ident) {
    const std::string sf = AnsiUpperCase(Trim(section));
    const std::string kf = AnsiUpperCase(Trim(ident));
    bool changed = false;
    for (size_t b = 1; b < FBlocks.size(); ++b) {
      if (FBlocks[b].Header.Fold != sf) continue;
      auto& lines = FBlocks[b].Lines;
      for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].Kind == TLineKind::Value && lines[i].Fold == kf) {
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
          changed = true;
        }
      }
    }
    return changed;
  }

  bool Erase(const std::string& section) {
    const std::string sf = AnsiUpperCase(Trim(section));
    bool changed = false;
    for (size_t b = FBlocks.size(); b-- > 1;) {
      if (FBlocks[b].Header.Fold == sf) {
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b));
        changed = true;
      }
    }
    return changed;
  }

  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names, folds;
    for (size_t b = 1; b < FBlocks.size(); ++b) {
      const TIniLine& h = FBlocks[b].Header;
      if (Contains(folds, h.Fold)) continue;
      folds.push_back(h.Fold);
      names.push_back(h.Name);
    }
    return names;
  }

  // The effective (first) value of every name in the section, in order.
  std::vector<const TIniLine*> Values(const std::string& section) const {
    const std::string sf = AnsiUpperCase(Trim(section));
    std::vector<const TIniLine*> out;
    std::vector<std::string> folds;
    for (size_t b = 1; b < FBlocks.size(); ++b) {
      if (FBlocks[b].Header.Fold != sf) continue;
      for (const TIniLine& l : FBlocks[b].Lines) {
        if (l.Kind != TLineKind::Value || Contains(folds, l.Fold)) continue;
        folds.push_back(l.Fold);
        out.push_back(&l);
      }
    }
    return out;
  }

private:
  static bool Contains(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& x : v)
      if (x == s) return true;
    return false;
  }

  void AddLine(std::string raw) {
    TIniLine line = ParseLine(std::move(raw));
    if (line.Kind == TLineKind::Header) {
      FBlocks.emplace_back();
      FBlocks.back().Header = std::move(line);
    } else {
      FBlocks.back().Lines.push_back(std::move(line));
    }
  }

  // A new section at the end, set off by a blank line and followed by one,
  // the layout the host writes.
  TIniBlock& AppendSection(const std::string& section) {
    const TIniLine* last = nullptr;
    for (const TIniBlock& b : FBlocks) {
      if (b.Header.Kind == TLineKind::Header) last = &b.Header;
      if (!b.Lines.empty()) last = &b.Lines.back();
    }
    if (last != nullptr && last->Kind != TLineKind::Blank) FBlocks.back().Lines.push_back(TIniLine());
    FBlocks.emplace_back();
    TIniBlock& block = FBlocks.back();
    block.Header = ParseLine("[" + section + "]");
    block.Lines.push_back(TIniLine());
    FTrailingBreak = true;
    return block;
  }

  std::vector<TIniBlock> FBlocks;
  std::string FLineBreak;
  bool FTrailingBreak = true;
};

}  // namespace

// ================================================================ the storage

// The document plus the file behind it: loading, saving and, for the
// write-through class, noticing when the file changed on disk.
class TIniStorage {
public:
  TIniStorage(std::string fileName, TTextEncoding encoding)
      : FEncoding(encoding), FFileName(std::move(fileName)) {}

  TIniDocument Doc;
  TTextEncoding FEncoding;
  TTextEncoding FFileEncoding = teDefault;

  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string name) {
    FFileName = std::move(name);
    FHaveStamp = false;
  }

  void Load() {
    std::string bytes;
    try {
      bytes = ReadFileBytes(FFileName);
    } catch (const EInOutError& e) {
      if (e.ErrorCode() != ENOENT)
        throw EIniFileException("Cannot read INI file '" + FFileName +
                                "': " + std::strerror(e.ErrorCode()));
    }
    TTextEncoding detected = teDefault;
    const std::string text = DecodeText(bytes, teDefault, &detected);
    Doc.SetText(text);
    FFileEncoding = detected;
    FStamp = Stat();
    FHaveStamp = true;
  }

  void Save() {
    const TTextEncoding enc = FEncoding == teDefault ? FFileEncoding : FEncoding;
    const std::string bytes = EncodeText(Doc.Text(), enc, true);
    try {
      WriteFileAtomically(FFileName, bytes);
    } catch (const EInOutError& e) {
      throw EIniFileException("Cannot write INI file '" + FFileName +
                              "': " + std::strerror(e.ErrorCode()));
    }
    FFileEncoding = enc;
    FStamp = Stat();
    FHaveStamp = true;
  }

  // Reads the file again when it changed since we last read or wrote it.
  void Refresh() {
    if (FHaveStamp && Stat() == FStamp) return;
    Load();
  }

  bool NeedsReencoding() const { return FEncoding != teDefault && FEncoding != FFileEncoding; }

  bool FileExistsNow() const { return Stat().Exists; }

  // Checks what a line can hold; returns the trimmed parts.
  void Check(std::string& section, std::string& ident, std::string& value) const {
    section = Trim(section);
    ident = Trim(ident);
    value = Trim(value);
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    const char* reason = nullptr;
    if (hasBreak(section) || hasBreak(ident) || hasBreak(value))
      reason = "a line break cannot be stored";
    else if (ident.find('=') != std::string::npos)
      reason = "a name cannot contain '='";
    else if (!ident.empty() && (ident[0] == ';' || ident[0] == '['))
      reason = "a name cannot start with ';' or '['";
    if (reason != nullptr)
      throw EIniFileException("Cannot write [" + section + "] " + ident + " to INI file '" +
                              FFileName + "': " + reason);
  }

private:
  struct TStamp {
    bool Exists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    int64_t MTime = 0;
    int64_t CTime = 0;
    bool operator==(const TStamp&) const = default;
  };

  TStamp Stat() const {
    TStamp s;
    struct stat st;
    if (::stat(FFileName.c_str(), &st) != 0) return s;
    s.Exists = true;
    s.Dev = st.st_dev;
    s.Ino = st.st_ino;
    s.Size = st.st_size;
    s.MTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.CTime = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
  }

  std::string FFileName;
  TStamp FStamp;
  bool FHaveStamp = false;
};

namespace {

void FillNames(TStrings* Strings, const std::vector<std::string>& names) {
  if (Strings == nullptr) return;
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (const std::string& n : names) Strings->Add(n);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

std::vector<std::string> ValueNames(const TIniDocument& doc, const std::string& section) {
  std::vector<std::string> names;
  for (const TIniLine* l : doc.Values(section)) names.push_back(l->Name);
  return names;
}

std::vector<std::string> ValueLines(const TIniDocument& doc, const std::string& section) {
  std::vector<std::string> lines;
  for (const TIniLine* l : doc.Values(section)) lines.push_back(l->Name + "=" + l->Value);
  return lines;
}

}  // namespace

// ================================================================ TMemIniFile

TMemIniFile::TMemIniFile(const std::string& FileName, TTextEncoding Encoding)
    : TCustomIniFile(FileName), FStorage(std::make_unique<TIniStorage>(FileName, Encoding)) {
  FStorage->Load();
}

TMemIniFile::~TMemIniFile() = default;

bool TMemIniFile::SectionExists(const std::string& Section) {
  return FStorage->Doc.HasValues(Section);
}

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  return FStorage->Doc.Find(Section, Ident) != nullptr;
}

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) {
  const TIniLine* l = FStorage->Doc.Find(Section, Ident);
  return l != nullptr ? l->Value : Default;
}

void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident,
                              const std::string& Value) {
  std::string s = Section, k = Ident, v = Value;
  FStorage->Check(s, k, v);
  FStorage->Doc.Set(s, k, v);
}

void TMemIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  FillNames(Strings, ValueNames(FStorage->Doc, Section));
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  FillNames(Strings, FStorage->Doc.SectionNames());
}

void TMemIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
  FillNames(Strings, ValueLines(FStorage->Doc, Section));
}

void TMemIniFile::EraseSection(const std::string& Section) { FStorage->Doc.Erase(Section); }

void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  FStorage->Doc.Delete(Section, Ident);
}

void TMemIniFile::UpdateFile() { FStorage->Save(); }

void TMemIniFile::Clear() { FStorage->Doc.Clear(); }

void TMemIniFile::GetStrings(TStrings* List) { FillNames(List, FStorage->Doc.Lines()); }

void TMemIniFile::SetStrings(const TStrings* List) {
  std::vector<std::string> lines;
  if (List != nullptr)
    for (int i = 0; i < List->Count(); ++i) lines.push_back(List->Get(i));
  FStorage->Doc.SetLines(lines);
}

void TMemIniFile::Rename(const std::string& FileName, bool Reload) {
  SetFileName(FileName);
  FStorage->SetFileName(FileName);
  if (Reload) FStorage->Load();
}

TTextEncoding TMemIniFile::Encoding() const { return FStorage->FEncoding; }

void TMemIniFile::SetEncoding(TTextEncoding Value) { FStorage->FEncoding = Value; }

// =================================================================== TIniFile

TIniFile::TIniFile(const std::string& FileName, TTextEncoding Encoding)
    : TCustomIniFile(FileName), FStorage(std::make_unique<TIniStorage>(FileName, Encoding)) {}

TIniFile::~TIniFile() = default;

bool TIniFile::SectionExists(const std::string& Section) {
  FStorage->Refresh();
  return FStorage->Doc.HasValues(Section);
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  FStorage->Refresh();
  return FStorage->Doc.Find(Section, Ident) != nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) {
  FStorage->Refresh();
  const TIniLine* l = FStorage->Doc.Find(Section, Ident);
  return l != nullptr ? l->Value : Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
  std::string s = Section, k = Ident, v = Value;
  FStorage->Check(s, k, v);
  FStorage->Refresh();
  if (FStorage->Doc.Set(s, k, v) || FStorage->NeedsReencoding()) FStorage->Save();
}

void TIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  FStorage->Refresh();
  FillNames(Strings, ValueNames(FStorage->Doc, Section));
}

void TIniFile::ReadSections(TStrings* Strings) {
  FStorage->Refresh();
  FillNames(Strings, FStorage->Doc.SectionNames());
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
  FStorage->Refresh();
  FillNames(Strings, ValueLines(FStorage->Doc, Section));
}

void TIniFile::EraseSection(const std::string& Section) {
  FStorage->Refresh();
  if (FStorage->Doc.Erase(Section)) FStorage->Save();
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  FStorage->Refresh();
  if (FStorage->Doc.Delete(Section, Ident)) FStorage->Save();
}

void TIniFile::UpdateFile() {
  FStorage->Refresh();
  if (FStorage->NeedsReencoding() && FStorage->FileExistsNow()) FStorage->Save();
}

TTextEncoding TIniFile::Encoding() const { return FStorage->FEncoding; }

void TIniFile::SetEncoding(TTextEncoding Value) { FStorage->FEncoding = Value; }
