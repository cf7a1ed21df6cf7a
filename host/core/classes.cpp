/*
 * Implements text encoding conversion, byte streams over memory and over POSIX file descriptors,
 * and the string-list classes. EncodeText and DecodeText convert between UTF-8 strings and stored
 * bytes, and TStrings loading and saving runs file bytes through a TFileStream and these two
 * functions. TStrings builds list editing, name=value access and the text, delimited and comma
 * forms on a few virtual primitives such as Get, Insert, Delete, GetObject and PutObject, which
 * TStringList supplies over a vector of string and object pairs. TStringList raises OnChanging
 * before and OnChange after each edit, held back while BeginUpdate calls are open, and when sorted
 * it keeps its order through a binary search.
 */
#include "host/core/classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "host/core/strutils.h"
#include "host/core/sysutils.h"

// ================================================================= encodings

namespace {

// Written before UTF-8 text when a byte order mark is asked for.
constexpr unsigned char kBomUtf8[] = {0xEF, 0xBB, 0xBF};

// True only when bytes is at least as long as prefix and begins with every one of its bytes; an
// empty prefix always matches.
bool StartsWith(std::string_view bytes, std::initializer_list<unsigned char> prefix) {
  if (bytes.size() < prefix.size()) return false;
  size_t i = 0;
  for (unsigned char c : prefix)
    if (static_cast<unsigned char>(bytes[i++]) != c) return false;
  return true;
}

// Pairs bytes into 16-bit units in the given byte order; the loop stops before an odd last byte,
// which then gets the marker below instead of being decoded.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  std::string out = Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) out += "\xEF\xBF\xBD";  // a dangling odd byte
  return out;
}

}  // namespace

// Returns UTF-8 input unchanged for teDefault and teUTF8, apart from the optional mark, and
// converts to UTF-16 bytes for the two Unicode encodings.
std::string EncodeText(std::string_view text, TTextEncoding encoding, bool writeBOM) {
  switch (encoding) {
    case teDefault:
      return std::string(text);
    case teUTF8: {
      std::string out;
      if (writeBOM) out.assign(reinterpret_cast<const char*>(kBomUtf8), 3);
      out += text;
      return out;
    }
    case teUnicode:
    case teBigEndianUnicode: {
      const bool be = encoding == teBigEndianUnicode;
      const std::u16string units = Utf8ToUtf16(text);
      std::string out;
      out.reserve(units.size() * 2 + 2);
      // Writes one unit as two bytes, high byte first for big-endian and low byte first otherwise.
      auto put = [&](char16_t u) {
        const auto hi = static_cast<char>(u >> 8);
        const auto lo = static_cast<char>(u & 0xFF);
        if (be) {
          out += hi;
          out += lo;
        } else {
          out += lo;
          out += hi;
        }
      };
      // The mark 0xFEFF goes through put, so it comes out in the same byte order as the text.
      if (writeBOM) put(0xFEFF);
      for (char16_t u : units) put(u);
      return out;
    }
  }
  // Reached only for an encoding value the switch does not list; the text then passes through
  // unchanged.
  return std::string(text);
}

// A byte order mark at the start outranks the requested encoding and is stripped. Without a mark,
// only a Unicode request decodes as UTF-16, and every other request, teUTF8 included, returns the
// bytes as they are. detected may be null.
std::string DecodeText(std::string_view bytes, TTextEncoding requested, TTextEncoding* detected) {
  TTextEncoding used;
  std::string out;
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
    used = teUTF8;
    out.assign(bytes.substr(3));
  } else if (StartsWith(bytes, {0xFF, 0xFE})) {
    used = teUnicode;
    out = DecodeUtf16(bytes.substr(2), false);
  } else if (StartsWith(bytes, {0xFE, 0xFF})) {
    used = teBigEndianUnicode;
    out = DecodeUtf16(bytes.substr(2), true);
  } else if (requested == teUnicode || requested == teBigEndianUnicode) {
    used = requested;
    out = DecodeUtf16(bytes, requested == teBigEndianUnicode);
  } else {
    used = teDefault;
    out.assign(bytes);
  }
  if (detected != nullptr) *detected = used;
  return out;
}

// =================================================================== streams

int64_t TStream::Position() const { return const_cast<TStream*>(this)->Seek(0, soCurrent); }

// Finds the size by seeking to the end, then seeks back so the position is unchanged.
int64_t TStream::Size() const {
  auto* self = const_cast<TStream*>(this);
  const int64_t pos = self->Seek(0, soCurrent);
  const int64_t size = self->Seek(0, soEnd);
  self->Seek(pos, soBeginning);
  return size;
}

// The base stream cannot change size, so the request is ignored.
void TStream::SetSize(int64_t /*NewSize*/) {}

// A short read throws, so callers either get all Count bytes or an EReadError; a zero count makes
// no call.
void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// A Count of zero or less copies the whole source from its start. Otherwise it copies Count bytes
// from the current position, in chunks of at most 64 KiB: 100,000 bytes go as 65,536 and then
// 34,464. Any short read or write throws.
int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  // The buffer is no larger than the copy needs, so small copies allocate only their own size.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(Count, 1 << 16)));
  int64_t left = Count;
  while (left > 0) {
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  const int64_t size = Size();
  // A position at or past the end reads nothing; otherwise at most the bytes left before the end
  // are copied.
  if (Count <= 0 || FPosition >= size) return 0;
  const int64_t n = std::min(Count, size - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const int64_t end = FPosition + Count;
  // Writing past the end grows the data to fit, and resize zero-fills any gap between the old end
  // and the position.
  if (end > Size()) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

// Any position from zero up is accepted, past the end included; a later write there grows the
// data, and a read there returns nothing.
int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = 0;
  if (Origin == soCurrent) base = FPosition;
  if (Origin == soEnd) base = Size();
  const int64_t pos = base + Offset;
  if (pos < 0) throw EStreamError("Invalid stream position");
  FPosition = pos;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  FData.resize(static_cast<size_t>(NewSize), 0);
  // Shrinking below the position pulls the position back to the new end.
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  // Releases the capacity too, not just the contents.
  FData.shrink_to_fit();
  FPosition = 0;
}

// Replaces the contents with the whole source, read from its start whatever its position was, and
// leaves this stream's position at zero.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const int64_t size = Stream->Size();
  FData.assign(static_cast<size_t>(size), 0);
  FPosition = 0;
  if (size > 0) Stream->ReadBuffer(FData.data(), size);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

// Writes every byte whatever the current position is; an empty stream writes nothing.
void TMemoryStream::SaveToStream(TStream* Stream) const {
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode, unsigned Rights)
    : FFileName(FileName) {
  // fmCreate is tested as a full mask, so it takes this branch only when all its bits are set; the
  // file is created or truncated, with Rights as its permission bits.
  if ((Mode & fmCreate) == fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC,
                     static_cast<mode_t>(Rights));
    if (FHandle < 0)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    return;
  }
  // The low two bits of Mode pick the access; other bits are not used on this path.
  int flags = O_RDONLY;
  if ((Mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((Mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  FHandle = ::open(FileName.c_str(), flags | O_CLOEXEC);
  if (FHandle >= 0) {
    struct stat st;
    // A directory opens without error on POSIX, so it is closed here and reported as EISDIR
    // through the same exception as a failed open.
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(FHandle);
      FHandle = -1;
      errno = EISDIR;
    }
  }
  if (FHandle < 0)
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// Loops over partial reads and retries on EINTR; end of file or an error stops it, returning the
// bytes read so far for ReadBuffer to judge.
int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  auto* p = static_cast<char*>(Buffer);
  int64_t done = 0;
  while (done < Count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  const auto* p = static_cast<const char*>(Buffer);
  int64_t done = 0;
  while (done < Count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// Maps the three origins onto lseek; a failed seek throws instead of returning a negative
// position.
int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (r < 0) throw EStreamError("Invalid stream position");
  return r;
}

// Asks the descriptor instead of seeking, so the position is never touched; 0 if fstat fails.
int64_t TFileStream::Size() const {
  struct stat st;
  if (::fstat(FHandle, &st) != 0) return 0;
  return st.st_size;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(std::string("Cannot set the stream size. ") + std::strerror(errno));
  // Truncating below the position moves the position to the new end.
  if (Position() > NewSize) Seek(0, soEnd);
}

// ============================================================== string lists

void TStrings::Put(int Index, const std::string& S) {
  // Rebuilds the entry through Delete and InsertObject, so the entry keeps its object.
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

// The base list keeps no objects: GetObject is always null and PutObject does nothing until a
// subclass overrides them.
TObject* TStrings::GetObject(int /*Index*/) const { return nullptr; }

void TStrings::PutObject(int /*Index*/, TObject* /*AObject*/) {}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

// Appends at the end and returns that index; TStringList overrides this to honour sorting.
int TStrings::Add(const std::string& S) {
  const int index = Count();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (Strings == nullptr) return;
  // Adding every string in one update shows up as one change; the catch ends the update before
  // rethrowing so the update count stays balanced.
  BeginUpdate();
  try {
    const int n = Strings->Count();
    for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A linear search using CompareStrings, which ignores case in the base class, returning the first
// match or -1.
int TStrings::IndexOf(const std::string& S) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// Only the text before the first separator is compared, and lines with no separator never match.
int TStrings::IndexOfName(const std::string& Name) const {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const std::string s = Get(i);
    const size_t p = s.find(FNameValueSeparator);
    if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Goes through Put and PutObject, so a subclass gets each step as a separate change inside one
// update.
void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  try {
    TObject* o1 = GetObject(Index1);
    const std::string s1 = Get(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  BeginUpdate();
  try {
    TObject* obj = GetObject(CurIndex);
    const std::string s = Get(CurIndex);
    // Clears the old slot's object first so a list that owns its objects does not delete the one
    // being moved when Delete runs.
    PutObject(CurIndex, nullptr);
    Delete(CurIndex);
    InsertObject(NewIndex, s, obj);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Compares count and strings exactly, with case; objects and settings are not compared.
bool TStrings::Equals(const TStrings* Strings) const {
  if (Strings == nullptr || Strings->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

// Splits at the first separator: for "a=b=c" Names gives "a" and ValueFromIndex gives "b=c". A
// line with no separator gives an empty string to both.
std::string TStrings::Names(int Index) const {
  const std::string s = Get(Index);
  const size_t p = s.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::ValueFromIndex(int Index) const {
  const std::string s = Get(Index);
  const size_t p = s.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// An empty value deletes the entry at Index; a non-empty one replaces the value and keeps the
// name.
void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
  if (!Value.empty()) {
    // A negative index first appends an empty line, so the new entry has an empty name, as in
    // "=Value".
    if (Index < 0) Index = Add("");
    Put(Index, Names(Index) + FNameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

std::string TStrings::Values(const std::string& Name) const {
  const int i = IndexOfName(Name);
  return i >= 0 ? ValueFromIndex(i) : std::string();
}

// Adds "Name=Value" when the name is absent and replaces the first matching line when present; an
// empty value removes that line.
void TStrings::SetValue(const std::string& Name, const std::string& Value) {
  const int i = IndexOfName(Name);
  if (!Value.empty()) {
    if (i < 0)
      Add(Name + FNameValueSeparator + Value);
    else
      Put(i, Name + FNameValueSeparator + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

std::string TStrings::Text() const {
  std::string out;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    out += Get(i);
    // A line break follows each line but the last, and the last too when FTrailingLineBreak is
    // set; an empty list gives an empty string.
    if (i + 1 < n || FTrailingLineBreak) out += FLineBreak;
  }
  return out;
}

// Each CR, LF or CRLF ends a line, so "a\r\n\nb" gives "a", "" and "b". A final break adds no
// empty line after it, and text after the last break becomes a line.
void TStrings::SetText(std::string_view Value) {
  BeginUpdate();
  try {
    Clear();
    size_t start = 0;
    size_t i = 0;
    while (i < Value.size()) {
      const char c = Value[i];
      if (c == '\r' || c == '\n') {
        Add(std::string(Value.substr(start, i - start)));
        if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
        start = ++i;
      } else {
        ++i;
      }
    }
    // Catches a last line with no break after it.
    if (start < Value.size()) Add(std::string(Value.substr(start)));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStrings::DelimitedText() const {
  const int n = Count();
  // One empty string becomes two quote characters, so it can be told apart from an empty list when
  // read back.
  if (n == 1 && Get(0).empty()) return std::string(2, FQuoteChar);
  std::string out;
  for (int i = 0; i < n; ++i) {
    std::string s = Get(i);
    bool quote = false;
    // Quotes a string holding NUL, the quote character or the delimiter, and in non-strict mode
    // any character up to space; with quote '"' and delimiter ',', "a b" becomes "a b" in quotes.
    for (char c : s) {
      if (c == '\0' || c == FQuoteChar || c == FDelimiter ||
          (!FStrictDelimiter && static_cast<unsigned char>(c) <= ' ')) {
        quote = true;
        break;
      }
    }
    if (quote) {
      std::string q(1, FQuoteChar);
      for (char c : s) {
        q += c;
        // Doubles each quote character inside a quoted string.
        if (c == FQuoteChar) q += c;
      }
      q += FQuoteChar;
      s = std::move(q);
    }
    if (i > 0) out += FDelimiter;
    out += s;
  }
  return out;
}

// Reads quoted or bare items into a cleared list. Example, non-strict with ',' and '"': a, "b
// ""c""", gives a, b "c" and an empty string for the trailing delimiter.
void TStrings::SetDelimitedText(std::string_view Value) {
  // NUL is not a blank, so it is never skipped between items.
  auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  try {
    Clear();
    size_t p = 0;
    const size_t n = Value.size();
    if (!FStrictDelimiter)
      while (p < n && blank(Value[p])) ++p;
    while (p < n) {
      std::string s;
      if (Value[p] == FQuoteChar) {
        ++p;
        while (p < n) {
          if (Value[p] == FQuoteChar) {
            // A doubled quote inside quotes stands for one quote; a single one ends the item.
            if (p + 1 < n && Value[p + 1] == FQuoteChar) {
              s += FQuoteChar;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          s += Value[p++];
        }
      } else {
        const size_t start = p;
        // A bare item ends at the delimiter, and in non-strict mode also at any character up to
        // space.
        while (p < n && Value[p] != FDelimiter &&
               (FStrictDelimiter || static_cast<unsigned char>(Value[p]) > ' '))
          ++p;
        s.assign(Value.substr(start, p - start));
      }
      Add(s);
      if (!FStrictDelimiter)
        while (p < n && blank(Value[p])) ++p;
      if (p < n && Value[p] == FDelimiter) {
        // A delimiter that is the last character stands for one more, empty, item.
        if (p + 1 == n) Add("");
        do {
          ++p;
        } while (!FStrictDelimiter && p < n && blank(Value[p]));
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Uses a separate list with comma, double quote and non-strict parsing, so this list's own
// settings are not changed.
std::string TStrings::CommaText() const {
  TStringList copy;
  copy.SetDelimiter(',');
  copy.SetQuoteChar('"');
  copy.SetStrictDelimiter(false);
  for (int i = 0; i < Count(); ++i) copy.Add(Get(i));
  return copy.DelimitedText();
}

// Switches to comma, double quote and non-strict parsing only for the parse, and puts the saved
// settings back whether or not it throws.
void TStrings::SetCommaText(std::string_view Value) {
  const char d = FDelimiter, q = FQuoteChar;
  const bool strict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  try {
    SetDelimitedText(Value);
  } catch (...) {
    FDelimiter = d, FQuoteChar = q, FStrictDelimiter = strict;
    throw;
  }
  FDelimiter = d, FQuoteChar = q, FStrictDelimiter = strict;
}

// Updates nest: SetUpdateState runs only on the step from zero to one, and the count is raised
// after that call.
void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

// An EndUpdate with no open update is ignored; the count drops before SetUpdateState runs on the
// step to zero.
void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// Any other kind of source goes to TPersistent::Assign.
void TStrings::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TStrings*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning a list to itself would clear it before copying, so it returns at once.
  if (src == this) return;
  BeginUpdate();
  try {
    Clear();
    // Copies the separator, delimiter, quote, line-break and default-encoding settings, then the
    // strings with their objects; FEncoding is not copied.
    FNameValueSeparator = src->FNameValueSeparator;
    FDelimiter = src->FDelimiter;
    FQuoteChar = src->FQuoteChar;
    FStrictDelimiter = src->FStrictDelimiter;
    FLineBreak = src->FLineBreak;
    FTrailingLineBreak = src->FTrailingLineBreak;
    FDefaultEncoding = src->FDefaultEncoding;
    AddStrings(src);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::LoadFromFile(const std::string& FileName, TTextEncoding Encoding) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f, Encoding);
}

// Reads from the current position to the end. The encoding found is kept in FEncoding, so
// SaveToFile and SaveToStream without an encoding write the text back the same way.
void TStrings::LoadFromStream(TStream* Stream, TTextEncoding Encoding) {
  const int64_t size = Stream->Size() - Stream->Position();
  std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TTextEncoding detected = teDefault;
  const std::string text = DecodeText(bytes, Encoding, &detected);
  FEncoding = detected;
  SetText(text);
}

void TStrings::SaveToFile(const std::string& FileName) const { SaveToFile(FileName, FEncoding); }

void TStrings::SaveToFile(const std::string& FileName, TTextEncoding Encoding) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f, Encoding);
}

void TStrings::SaveToStream(TStream* Stream) const { SaveToStream(Stream, FEncoding); }

// Writes the whole Text with a byte order mark only when FWriteBOM is set.
void TStrings::SaveToStream(TStream* Stream, TTextEncoding Encoding) const {
  const std::string bytes = EncodeText(Text(), Encoding, FWriteBOM);
  Stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Sets the encoding used by later saves as well as the default.
void TStrings::SetDefaultEncoding(TTextEncoding Value) {
  FDefaultEncoding = Value;
  FEncoding = Value;
}

// The base list ignores case; TStringList lets FCaseSensitive choose.
int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
  return AnsiCompareText(S1, S2);
}

// Only the first "%d" is replaced by Data; the function always throws.
void TStrings::Error(const std::string& Message, int Data) {
  std::string msg = Message;
  const size_t p = msg.find("%d");
  if (p != std::string::npos) msg.replace(p, 2, std::to_string(Data));
  throw EStringListError(msg);
}

// Valid indexes run from 0 to Limit - 1.
void TStrings::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) Error("List index out of bounds (%d)", Index);
}

// -------------------------------------------------------------- TStringList

TStringList::~TStringList() {
  // The handlers are cleared first so destroying owned objects calls back into nothing.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (TItem& item : FList) delete item.O;
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index, Count());
  return FList[static_cast<size_t>(Index)].S;
}

void TStringList::Put(int Index, const std::string& S) {
  // Changing a string in place could break the order of a sorted list, so it throws instead.
  if (FSorted) Error("Operation not allowed on sorted list", 0);
  CheckIndex(Index, Count());
  Changing();
  FList[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index, Count());
  return FList[static_cast<size_t>(Index)].O;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index, Count());
  Changing();
  FList[static_cast<size_t>(Index)].O = AObject;
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  if (FSorted) Error("Operation not allowed on sorted list", 0);
  // Index may equal Count, which appends; a sorted list must use Add instead.
  if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, AObject);
}

// No sorting or range checks here: callers have checked them, and AddObject passes the position
// Find chose.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, Count());
  Changing();
  TObject* obj = FList[static_cast<size_t>(Index)].O;
  // The entry leaves the list before an owned object is deleted, so the list never holds a deleted
  // pointer.
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete obj;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TItem> old;
  // The items are swapped out first, so the list is already empty while owned objects are deleted.
  old.swap(FList);
  if (FOwnsObjects)
    for (TItem& item : old) delete item.O;
  Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index = Count();
  // When sorted, Find leaves index at the lower bound, the sorted place for S.
  if (FSorted) {
    if (Find(S, index)) {
      switch (FDuplicates) {
        case dupIgnore:
          // Returns the index of the first equal string; nothing is added.
          return index;
        case dupError:
          // Error always throws, so control never falls through to dupAccept.
          Error("String list does not allow duplicates", 0);
        // The new string goes in before the first equal one.
        case dupAccept:
          break;
      }
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

// Sorted lists use the binary search, whose match is the first equal string.
int TStringList::IndexOf(const std::string& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

// Swaps items directly, objects included, without the sorted check Put makes.
void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  Changing();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

bool TStringList::Find(const std::string& S, int& Index) const {
  // Lower bound; with duplicates accepted the first equal item is found.
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareStrings(FList[static_cast<size_t>(mid)].S, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  // Index is the lower bound: in a, b, b, c a search for b sets hi to 0 at mid 1, then lo to 1 at
  // mid 0, so Index is 1 and the result is true. When nothing matches, Index is where S would be
  // inserted.
  Index = lo;
  return found;
}

void TStringList::SortBy(const std::function<bool(int, int)>& Less) {
  if (FList.size() < 2) return;
  Changing();
  // Sorts a list of indexes rather than the items, so Less reads items at their old places while
  // std::stable_sort reorders it; equal items keep their order.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), Less);
  std::vector<TItem> sorted;
  sorted.reserve(FList.size());
  // Items are moved into their new order once the index order is final.
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::Sort() {
  // Compares through CompareStrings, so case-sensitivity decides the order.
  SortBy([this](int a, int b) {
    return CompareStrings(FList[static_cast<size_t>(a)].S, FList[static_cast<size_t>(b)].S) < 0;
  });
}

void TStringList::CustomSort(
    const std::function<int(TStringList* List, int Index1, int Index2)>& Compare) {
  // Compare gets the list and indexes in the order before sorting; a negative result means the
  // first comes first.
  SortBy([this, &Compare](int a, int b) { return Compare(this, a, b) < 0; });
}

// Turning sorting on sorts at once; turning it off keeps the current order.
void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  if (Value) Sort();
  FSorted = Value;
}

// The order depends on case, so a sorted list is sorted again.
void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  if (FSorted) Sort();
}

// OnChanging fires as the first update opens and OnChange once the last one closes, so a batch of
// edits gives one pair.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// Changed and Changing stay silent while an update is open.
void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}
