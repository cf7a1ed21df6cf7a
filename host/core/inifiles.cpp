#include "host/core/inifiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// Removed: a deleted value line, left in place until its block is compacted
// so that the positions of the other lines do not change.
enum class TLineKind { Blank, Comment, Header, Value, Other, Removed };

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
  bool Erased = false;  // an erased section, dropped when the document is compacted
  size_t Removed = 0;   // lines of Kind Removed, dropped when the block is compacted

  // Where the first line of each value name is. Built on the first lookup
  // and kept by the changes that leave the other lines where they are
  // (editing a value, adding one after the last, marking one removed), so
  // a lookup costs the same in a block of ten values or of a million.
  const std::unordered_map<std::string, size_t>& KeyIndex() const {
    if (!FKeysBuilt) {
      FKeys.clear();
      FRepeated = false;
      for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].Kind == TLineKind::Value && !FKeys.emplace(Lines[i].Fold, i).second)
          FRepeated = true;
      FKeysBuilt = true;
    }
    return FKeys;
  }

  TIniLine* Find(const std::string& fold) {
    const auto& keys = KeyIndex();
    const auto it = keys.find(fold);
    return it == keys.end() ? nullptr : &Lines[it->second];
  }
  const TIniLine* Find(const std::string& fold) const {
    return const_cast<TIniBlock*>(this)->Find(fold);
  }

  // A new value goes after the block's last value, before trailing
  // comments and blank lines.
  void AddValue(const std::string& fold, TIniLine line) {
    size_t at = Lines.size();
    while (at > 0 && Lines[at - 1].Kind != TLineKind::Value) --at;
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    // Only lines that are not values moved, so the index stays right.
    if (FKeysBuilt) FKeys.emplace(fold, at);
  }

  // Removes every line of the name; returns whether there was one.
  bool RemoveValue(const std::string& fold) {
    const auto& keys = KeyIndex();
    const auto it = keys.find(fold);
    if (it == keys.end()) return false;
    if (!FRepeated) {
      MarkRemoved(it->second);
      FKeys.erase(it);
    } else {
      for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].Kind == TLineKind::Value && Lines[i].Fold == fold) MarkRemoved(i);
      FKeysBuilt = false;
    }
    if (Removed > 16 && Removed * 2 > Lines.size()) {
      std::erase_if(Lines, [](const TIniLine& l) { return l.Kind == TLineKind::Removed; });
      Removed = 0;
      FKeysBuilt = false;
    }
    return true;
  }

  void Drop() {
    Erased = true;
    Lines.clear();
    FKeys.clear();
    FKeysBuilt = false;
  }

private:
  void MarkRemoved(size_t i) {
    Lines[i] = TIniLine();
    Lines[i].Kind = TLineKind::Removed;
    ++Removed;
  }

  mutable std::unordered_map<std::string, size_t> FKeys;
  mutable bool FKeysBuilt = false;
  mutable bool FRepeated = false;  // a value name occurs twice in the block
};

class TIniDocument {
public:
  TIniDocument() { Clear(); }

  void Clear() {
    FBlocks.clear();
    FBlocks.emplace_back();  // the lines before the first section
    FSections.clear();
    FErased = 0;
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
      if (b.Erased) continue;
      if (b.Header.Kind == TLineKind::Header) out.push_back(b.Header.Raw);
      for (const TIniLine& l : b.Lines)
        if (l.Kind != TLineKind::Removed) out.push_back(l.Raw);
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
    const std::vector<size_t>* blocks = Blocks(AnsiUpperCase(Trim(section)));
    if (blocks == nullptr) return nullptr;
    const std::string kf = AnsiUpperCase(Trim(ident));
    for (size_t b : *blocks)
      if (const TIniLine* l = FBlocks[b].Find(kf)) return l;
    return nullptr;
  }

  bool HasValues(const std::string& section) const {
    const std::vector<size_t>* blocks = Blocks(AnsiUpperCase(Trim(section)));
    if (blocks == nullptr) return false;
    for (size_t b : *blocks)
      if (!FBlocks[b].KeyIndex().empty()) return true;
    return false;
  }

  // Returns whether anything changed. Names and value are already checked.
  bool Set(const std::string& section, const std::string& ident, const std::string& value) {
    const std::string sf = AnsiUpperCase(section);
    const std::string kf = AnsiUpperCase(ident);
    TIniBlock* first = nullptr;
    if (const std::vector<size_t>* blocks = Blocks(sf)) {
      first = &FBlocks[blocks->front()];
      for (size_t b : *blocks) {
        TIniLine* l = FBlocks[b].Find(kf);
        if (l == nullptr) continue;
        if (l->Value == value) return false;
        // The same name before the "=", so the line stays where the index
        // has it.
        *l = ParseLine(l->Raw.substr(0, l->ValueStart) + value);
        return true;
      }
    }
    if (first == nullptr) first = &AppendSection(section, sf);
    first->AddValue(kf, ParseLine(ident + "=" + value));
    return true;
  }

  bool Delete(const std::string& section, const std::string& ident) {
    const std::vector<size_t>* blocks = Blocks(AnsiUpperCase(Trim(section)));
    if (blocks == nullptr) return false;
    const std::string kf = AnsiUpperCase(Trim(ident));
    bool changed = false;
    for (size_t b : *blocks)
      if (FBlocks[b].RemoveValue(kf)) changed = true;
    return changed;
  }

  // Adds the section, empty, when it is missing.
  void AddSection(const std::string& section) {
    const std::string sf = AnsiUpperCase(section);
    if (Blocks(sf) == nullptr) AppendSection(section, sf);
  }

  bool Erase(const std::string& section) {
    const auto it = FSections.find(AnsiUpperCase(Trim(section)));
    if (it == FSections.end()) return false;
    for (size_t b : it->second) FBlocks[b].Drop();
    FErased += it->second.size();
    FSections.erase(it);
    if (FErased > 16 && FErased * 2 > FBlocks.size()) Compact();
    return true;
  }

  // Each section once, under the name of its first occurrence, in order.
  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names;
    for (size_t b = 1; b < FBlocks.size(); ++b) {
      const TIniBlock& block = FBlocks[b];
      if (!block.Erased && FSections.at(block.Header.Fold).front() == b)
        names.push_back(block.Header.Name);
    }
    return names;
  }

  // The effective (first) value of every name in the section, in order.
  std::vector<const TIniLine*> Values(const std::string& section) const {
    std::vector<const TIniLine*> out;
    const std::vector<size_t>* blocks = Blocks(AnsiUpperCase(Trim(section)));
    if (blocks == nullptr) return out;
    std::unordered_set<std::string_view> seen;
    for (size_t b : *blocks) {
      for (const TIniLine& l : FBlocks[b].Lines)
        if (l.Kind == TLineKind::Value && seen.insert(l.Fold).second) out.push_back(&l);
    }
    return out;
  }

private:
  // The blocks of a section (by its upper-cased name) in file order, or
  // nullptr when it has none.
  const std::vector<size_t>* Blocks(const std::string& fold) const {
    const auto it = FSections.find(fold);
    return it == FSections.end() ? nullptr : &it->second;
  }

  void AddLine(std::string raw) {
    TIniLine line = ParseLine(std::move(raw));
    if (line.Kind == TLineKind::Header) {
      FSections[line.Fold].push_back(FBlocks.size());
      FBlocks.emplace_back();
      FBlocks.back().Header = std::move(line);
    } else {
      FBlocks.back().Lines.push_back(std::move(line));
    }
  }

  // A new section at the end, set off by a blank line and followed by one,
  // the layout the host writes.
  TIniBlock& AppendSection(const std::string& section, const std::string& fold) {
    size_t lastBlock = FBlocks.size() - 1;
    while (FBlocks[lastBlock].Erased) --lastBlock;  // the first block is never erased
    TIniBlock& tail = FBlocks[lastBlock];
    const TIniLine* last = tail.Header.Kind == TLineKind::Header ? &tail.Header : nullptr;
    for (size_t i = tail.Lines.size(); i-- > 0;) {
      if (tail.Lines[i].Kind != TLineKind::Removed) {
        last = &tail.Lines[i];
        break;
      }
    }
    if (last != nullptr && last->Kind != TLineKind::Blank) tail.Lines.push_back(TIniLine());
    FSections[fold].push_back(FBlocks.size());
    FBlocks.emplace_back();
    TIniBlock& block = FBlocks.back();
    block.Header = ParseLine("[" + section + "]");
    block.Lines.push_back(TIniLine());
    FTrailingBreak = true;
    return block;
  }

  // Drops erased sections, once they are the greater part of the blocks, so
  // erasing many sections one after another stays linear.
  void Compact() {
    std::erase_if(FBlocks, [](const TIniBlock& b) { return b.Erased; });
    FErased = 0;
    FSections.clear();
    for (size_t b = 1; b < FBlocks.size(); ++b) FSections[FBlocks[b].Header.Fold].push_back(b);
  }

  std::vector<TIniBlock> FBlocks;
  // Every section's blocks by its upper-cased name; erased ones are not here.
  std::unordered_map<std::string, std::vector<size_t>> FSections;
  size_t FErased = 0;
  std::string FLineBreak;
  bool FTrailingBreak = true;
};

// The changes a store made since it last read or wrote its file. A write
// applies them to what the file holds by then, so that another program's
// (or another store's, or a person's) changes made meanwhile stay, instead
// of replacing the file with the store's older copy. Only what decides the
// outcome is kept, so the journal never holds more than a deletion and a
// write for each name: writing a name again replaces the value of its
// earlier write, deleting a name drops the store's earlier writes and
// deletions of it, erasing a section drops everything the store did inside
// it before.
class TIniJournal {
public:
  void Clear() {
    FOps.clear();
    FSets.clear();
    FDeletes.clear();
    FTouched.clear();
    FBySection.clear();
    FLive = 0;
  }

  void Set(const std::string& section, const std::string& ident, const std::string& value) {
    const std::string sf = AnsiUpperCase(section);
    const std::string key = sf + '\0' + AnsiUpperCase(ident);
    if (const auto it = FSets.find(key); it != FSets.end()) {
      FOps[it->second].Value = value;
      return;
    }
    Add({TKind::Set, section, ident, value, sf, key});
  }

  void Delete(const std::string& section, const std::string& ident) {
    const std::string sf = AnsiUpperCase(Trim(section));
    const std::string key = sf + '\0' + AnsiUpperCase(Trim(ident));
    if (const auto it = FSets.find(key); it != FSets.end()) {
      const size_t i = it->second;
      Kill(i);
      // The write may have made the section, which the deletion leaves, so
      // it still makes the section, in its place among the changes (which
      // decides where the section goes and how its name is spelt), unless
      // an earlier change does.
      const auto touched = FTouched.find(sf);
      if (touched == FTouched.end() || touched->second > i) {
        if (touched != FTouched.end()) Kill(touched->second);
        FOps[i] = {TKind::Touch, FOps[i].Section, std::string(), std::string(), sf, sf};
        FTouched[sf] = i;
        ++FLive;
      }
    }
    if (const auto it = FDeletes.find(key); it != FDeletes.end()) Kill(it->second);
    Add({TKind::Delete, section, ident, std::string(), sf, key});
  }

  void Erase(const std::string& section) {
    const std::string sf = AnsiUpperCase(Trim(section));
    if (const auto it = FBySection.find(sf); it != FBySection.end()) {
      const std::vector<size_t> ops = std::move(it->second);
      FBySection.erase(it);
      for (size_t i : ops) Kill(i);
    }
    Add({TKind::Erase, section, std::string(), std::string(), sf, std::string()});
  }

  void ApplyTo(TIniDocument& doc) const {
    for (const TOp& op : FOps) {
      if (!op.Live) continue;
      switch (op.Kind) {
        case TKind::Set: doc.Set(op.Section, op.Ident, op.Value); break;
        case TKind::Delete: doc.Delete(op.Section, op.Ident); break;
        case TKind::Erase: doc.Erase(op.Section); break;
        case TKind::Touch: doc.AddSection(op.Section); break;
      }
    }
  }

private:
  // Touch: makes the section when it is missing.
  enum class TKind { Set, Delete, Erase, Touch };
  struct TOp {
    TKind Kind;
    std::string Section, Ident, Value;
    // Key: the section and name upper-cased (Set, Delete), the section
    // upper-cased (Touch), empty (Erase).
    std::string SectionFold, Key;
    bool Live = true;
  };

  void Add(TOp op) {
    if (FOps.size() >= 64 && FOps.size() >= 2 * FLive) Compact();
    const size_t i = FOps.size();
    if (op.Kind != TKind::Erase) LastOf(op.Kind)[op.Key] = i;
    FBySection[op.SectionFold].push_back(i);
    FOps.push_back(std::move(op));
    ++FLive;
  }

  void Kill(size_t i) {
    TOp& op = FOps[i];
    if (!op.Live) return;
    op.Live = false;
    --FLive;
    if (op.Kind == TKind::Erase) return;
    auto& last = LastOf(op.Kind);
    if (const auto it = last.find(op.Key); it != last.end() && it->second == i) last.erase(it);
  }

  std::unordered_map<std::string, size_t>& LastOf(TKind kind) {
    return kind == TKind::Set ? FSets : kind == TKind::Delete ? FDeletes : FTouched;
  }

  // Drops the dead entries, so a store that keeps rewriting and deleting
  // the same names between writes does not grow its journal.
  void Compact() {
    std::vector<TOp> ops = std::move(FOps);
    Clear();
    for (TOp& op : ops)
      if (op.Live) Add(std::move(op));
  }

  std::vector<TOp> FOps;
  // Each value's live Set and live Delete, each section's live Touch, by Key.
  std::unordered_map<std::string, size_t> FSets, FDeletes, FTouched;
  std::unordered_map<std::string, std::vector<size_t>> FBySection;
  size_t FLive = 0;
};

}  // namespace

// ================================================================ the storage

// The document plus the file behind it: loading, writing the store's own
// changes onto what the file holds and, for the write-through class,
// noticing when the file changed on disk.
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

  // Changes: made to Doc at once, and remembered for the next write.
  void Set(const std::string& section, const std::string& ident, const std::string& value) {
    FJournal.Set(section, ident, value);
    Doc.Set(section, ident, value);
  }
  void Delete(const std::string& section, const std::string& ident) {
    FJournal.Delete(section, ident);
    Doc.Delete(section, ident);
  }
  void Erase(const std::string& section) {
    FJournal.Erase(section);
    Doc.Erase(section);
  }
  // Doc was replaced as a whole (cleared, given other lines, meant for
  // another file): the next write puts exactly Doc in the file.
  void Replace() {
    FJournal.Clear();
    FReplaced = true;
  }

  // Reads the file (the caller's encoding decides unless the file has a
  // byte-order mark) and forgets any change not written yet.
  void Load() {
    // The stamp first: a change made while we read makes the stamp
    // outdated, so it is read again, rather than the other way round.
    const TStamp stamp = Stat();
    TDiskFile disk = ReadDisk();
    TTextEncoding detected = teDefault;
    Doc.SetText(DecodeText(disk.Bytes, FEncoding, &detected));
    FFileEncoding = detected;
    FBase = std::move(disk);
    FJournal.Clear();
    FReplaced = false;
    FStamp = stamp;
    FHaveStamp = true;
  }

  // Writes the store's changes. Under the update lock it reads what the
  // file holds now; when that is not what the store last read or wrote
  // (another writer, an editor, a deletion), the store's own changes are
  // applied to it rather than writing the store's older copy. The file is
  // written only when its bytes change, and a missing file is created only
  // when there is something to put in it. Afterwards Doc is what the file
  // holds. On failure nothing is forgotten: the changes wait for the next
  // write.
  void Sync() {
    TFileUpdateLock lock(FFileName);
    const TStamp stamp = Stat();
    TDiskFile disk = ReadDisk();
    TIniDocument merged;
    TTextEncoding fileEncoding = FFileEncoding;
    const bool remerge = !FReplaced && !(disk == FBase);
    if (remerge) {
      merged.SetText(DecodeText(disk.Bytes, FEncoding, &fileEncoding));
      FJournal.ApplyTo(merged);
    }
    const TTextEncoding encoding = FEncoding == teDefault ? fileEncoding : FEncoding;
    const std::string text = (remerge ? merged : Doc).Text();
    std::string bytes = EncodeText(text, encoding, true);
    // UTF-16 holds only valid UTF-8 text: bytes of another encoding in a
    // file read as UTF-8 are written as U+FFFD. The store then holds what
    // the file holds, like after any write.
    bool reread = false;
    if (encoding == teUnicode || encoding == teBigEndianUnicode) {
      if (std::string held = DecodeText(bytes, encoding); held != text) {
        merged.SetText(held);
        reread = true;
      }
    }
    const bool write = disk.Exists ? bytes != disk.Bytes : !text.empty();
    if (write) {
      try {
        WriteFileAtomically(FFileName, bytes);
      } catch (const EInOutError& e) {
        throw EIniFileException("Cannot write INI file '" + FFileName +
                                "': " + std::strerror(e.ErrorCode()));
      }
    }
    if (remerge || reread) Doc = std::move(merged);
    FFileEncoding = write ? encoding : fileEncoding;
    FBase = write ? TDiskFile{true, std::move(bytes)} : std::move(disk);
    FStamp = write ? Stat() : stamp;
    FHaveStamp = true;
    FJournal.Clear();
    FReplaced = false;
  }

  // Sync for the write-through class: a change that could not be written
  // is not kept, and the next call reads the file again.
  void WriteThrough() {
    try {
      Sync();
    } catch (...) {
      FJournal.Clear();
      FHaveStamp = false;
      throw;
    }
  }

  // Reads the file again when it changed since we last read or wrote it.
  void Refresh() {
    if (FHaveStamp && Stat() == FStamp) return;
    Load();
  }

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

  // The file's bytes as the store last read or wrote them.
  struct TDiskFile {
    bool Exists = false;
    std::string Bytes;
    bool operator==(const TDiskFile&) const = default;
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

  // A missing file reads as empty.
  TDiskFile ReadDisk() const {
    try {
      return {true, ReadFileBytes(FFileName)};
    } catch (const EInOutError& e) {
      if (e.ErrorCode() == ENOENT) return {};
      throw EIniFileException("Cannot read INI file '" + FFileName +
                              "': " + std::strerror(e.ErrorCode()));
    }
  }

  std::string FFileName;
  TIniJournal FJournal;
  bool FReplaced = false;
  TDiskFile FBase;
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
  FStorage->Set(s, k, v);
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

void TMemIniFile::EraseSection(const std::string& Section) { FStorage->Erase(Section); }

void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  FStorage->Delete(Section, Ident);
}

void TMemIniFile::UpdateFile() { FStorage->Sync(); }

void TMemIniFile::Clear() {
  FStorage->Doc.Clear();
  FStorage->Replace();
}

void TMemIniFile::GetStrings(TStrings* List) { FillNames(List, FStorage->Doc.Lines()); }

void TMemIniFile::SetStrings(const TStrings* List) {
  std::vector<std::string> lines;
  if (List != nullptr)
    for (int i = 0; i < List->Count(); ++i) lines.push_back(List->Get(i));
  FStorage->Doc.SetLines(lines);
  FStorage->Replace();
}

void TMemIniFile::Rename(const std::string& FileName, bool Reload) {
  SetFileName(FileName);
  FStorage->SetFileName(FileName);
  if (Reload)
    FStorage->Load();
  else
    FStorage->Replace();  // the content is meant for the new file as it is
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
  FStorage->Set(s, k, v);
  FStorage->WriteThrough();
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
  FStorage->Erase(Section);
  FStorage->WriteThrough();
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  FStorage->Refresh();
  FStorage->Delete(Section, Ident);
  FStorage->WriteThrough();
}

void TIniFile::UpdateFile() {
  FStorage->Refresh();
  FStorage->WriteThrough();
}

TTextEncoding TIniFile::Encoding() const { return FStorage->FEncoding; }

void TIniFile::SetEncoding(TTextEncoding Value) { FStorage->FEncoding = Value; }
