// The INI reader and writer on any bytes.
//
// The input is a file, in front of which a few bytes say how it is opened
// and what is changed:
//
//   byte 0   bits 0-1: the encoding the caller names (teDefault, teUTF8,
//            teUnicode, teBigEndianUnicode); bit 2: a write-through store
//            (TIniFile) instead of TMemIniFile; bit 3: erase the first
//            section first; bit 4: delete a name of the section written to;
//            bit 5: a second store, opened before the changes, writes a
//            value of its own after them
//   byte 1   the section written to: below 0x80 a new name of (byte & 15)
//            characters, otherwise an existing section ((byte & 0x7F)
//            modulo their number)
//   byte 2   the name written, likewise
//   byte 3   the length of the value written (byte & 31)
//   then     the characters of the new names and of the value (a byte
//            below 0x80 is itself, line breaks and "=" included, so that
//            refusals are tried; a higher byte picks a character that case
//            mapping treats specially), then the file's bytes
//
// Checked: every listing agrees with the reads (ReadSections, ReadSection,
// ReadSectionValues, ReadString, SectionExists, ValueExists); typed reads
// never fail; a written value reads back at once, and from the file; the
// file written parses to what the store holds afterwards (the same
// sections, names and values in the same order), and erasing, deleting
// and writing change the sections as they should; a second store's write
// keeps the first store's value and reads back as that store holds it.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/classes.h"
#include "host/core/fileutils.h"
#include "host/core/inifiles.h"
#include "host/core/strutils.h"
#include "host/core/sysutils.h"

namespace {

// One folder for the whole run, removed with what is in it when the
// program ends.
class TScratch {
public:
  TScratch() {
    // In memory where there is such a folder: every input writes files,
    // and flushing them to a disk would slow the fuzzing down.
    char shm[] = "/dev/shm/vx-ini-fuzz-XXXXXX";
    char tmp[] = "/tmp/vx-ini-fuzz-XXXXXX";
    if (mkdtemp(shm) != nullptr) {
      Dir = shm;
    } else if (mkdtemp(tmp) != nullptr) {
      Dir = tmp;
    } else {
      std::fprintf(stderr, "cannot make a temporary folder\n");
      abort();
    }
  }
  ~TScratch() { Remove(); }
  void Remove() {
    if (Dir.empty()) return;
    DeleteFile(Dir + "/f.ini");
    rmdir(Dir.c_str());
    Dir.clear();
  }
  std::string Dir;
};

TScratch& Scratch() {
  static TScratch scratch;
  return scratch;
}

// A broken invariant ends the program (for the fuzzer to keep the input);
// the folder goes first, as the program will not end normally.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "INI invariant broken: %s\n", what.c_str());
  Scratch().Remove();
  abort();
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// Characters whose case mapping changes their length or meets others.
const char* const kSpecial[] = {"ß", "ẞ", "İ", "ı", "Σ", "ς", "σ", "ﬀ", "Ǆ", "ǅ",
                                "K", "€", "😀", "\u00A0", "\u0301", "ǰ"};

class TReader {
public:
  TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  std::string Text(size_t length) {
    std::string out;
    for (size_t i = 0; i < length && FPos < FSize; ++i) {
      const uint8_t b = Byte();
      if (b < 0x80)
        out += static_cast<char>(b);
      else
        out += kSpecial[b % (sizeof kSpecial / sizeof kSpecial[0])];
    }
    return out;
  }
  std::string Rest() {
    std::string out(reinterpret_cast<const char*>(FData) + FPos, FSize - FPos);
    FPos = FSize;
    return out;
  }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

struct TSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;
  bool operator==(const TSection&) const = default;
};

std::string Fold(const std::string& s) { return AnsiUpperCase(Trim(s)); }

// Everything the store reads, checking that its ways of reading agree.
std::vector<TSection> List(TCustomIniFile& ini) {
  TStringList sections, names, lines;
  ini.ReadSections(&sections);
  std::vector<TSection> out;
  for (int i = 0; i < sections.Count(); ++i) {
    TSection section{sections[i], {}};
    ini.ReadSection(section.Name, &names);
    ini.ReadSectionValues(section.Name, &lines);
    Expect(names.Count() == lines.Count(), "names and lines of [" + section.Name + "]");
    Expect(ini.SectionExists(section.Name) == (names.Count() > 0),
           "SectionExists of [" + section.Name + "]");
    for (int j = 0; j < names.Count(); ++j) {
      const std::string name = names[j];
      const std::string value = ini.ReadString(section.Name, name, "\x01missing");
      Expect(lines[j] == name + "=" + value, "line of " + name + " in [" + section.Name + "]");
      Expect(ini.ValueExists(section.Name, name), "ValueExists of " + name);
      ini.ReadInteger(section.Name, name, 0);
      ini.ReadBool(section.Name, name, false);
      ini.ReadFloat(section.Name, name, 0);
      ini.ReadDateTime(section.Name, name, 0);
      ini.ReadTime(section.Name, name, 0);
      TMemoryStream bytes;
      ini.ReadBinaryStream(section.Name, name, &bytes);
      section.Values.emplace_back(name, value);
    }
    out.push_back(std::move(section));
  }
  // Sections are listed once each.
  for (size_t i = 0; i < out.size(); ++i)
    for (size_t j = i + 1; j < out.size(); ++j)
      Expect(Fold(out[i].Name) != Fold(out[j].Name), "[" + out[i].Name + "] listed twice");
  return out;
}

std::unique_ptr<TCustomIniFile> Open(const std::string& path, TTextEncoding encoding,
                                     bool writeThrough) {
  if (writeThrough) return std::make_unique<TIniFile>(path, encoding);
  return std::make_unique<TMemIniFile>(path, encoding);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 4 || Size > 8192) return 0;
  TReader in(Data, Size);
  const uint8_t options = in.Byte();
  const TTextEncoding encoding = static_cast<TTextEncoding>(options & 3);
  const bool writeThrough = (options & 4) != 0;
  const uint8_t sectionHow = in.Byte(), nameHow = in.Byte();
  const size_t valueLength = in.Byte() & 31;
  const std::string sectionText = in.Text(sectionHow < 0x80 ? sectionHow & 15 : 0);
  const std::string nameText = in.Text(nameHow < 0x80 ? nameHow & 15 : 0);
  const std::string value = in.Text(valueLength);
  const std::string path = Scratch().Dir + "/f.ini";
  const std::string file = in.Rest();
  WriteFileAtomically(path, file);
  // Text as the file holds it once written: UTF-16 holds only valid UTF-8
  // (anything else becomes U+FFFD).
  TTextEncoding detected;
  DecodeText(file, encoding, &detected);
  const TTextEncoding fileEncoding = encoding == teDefault ? detected : encoding;
  const auto held = [fileEncoding](const std::string& s) {
    return fileEncoding == teUnicode || fileEncoding == teBigEndianUnicode
               ? Utf16ToUtf8(Utf8ToUtf16(s))
               : s;
  };
  const std::string text = DecodeText(file, encoding);
  // When the file cannot hold its own text, a write-through store's first
  // write changes the names it read (bytes become U+FFFD), so its later
  // changes may go to new sections under the old names.
  const bool lossless = held(text) == text;
  const bool addressable = lossless || !writeThrough;

  try {
    const auto ini = Open(path, encoding, writeThrough);
    const std::vector<TSection> before = List(*ini);
    std::unique_ptr<TCustomIniFile> other;
    if ((options & 32) != 0) other = Open(path, encoding, false);

    std::vector<std::string> sectionNames;
    for (const TSection& s : before) sectionNames.push_back(s.Name);
    const std::string section = sectionHow >= 0x80 && !sectionNames.empty()
                                    ? sectionNames[(sectionHow & 0x7F) % sectionNames.size()]
                                    : sectionText;
    std::vector<std::string> names;
    for (const TSection& s : before)
      if (Fold(s.Name) == Fold(section))
        for (const auto& [n, v] : s.Values) names.push_back(n);
    const std::string name = nameHow >= 0x80 && !names.empty()
                                 ? names[(nameHow & 0x7F) % names.size()]
                                 : nameText;

    // What the sections should be afterwards.
    std::vector<std::string> expected = sectionNames;
    if ((options & 8) != 0 && !before.empty()) {
      ini->EraseSection(before[0].Name);
      std::erase_if(expected, [&](const std::string& s) { return Fold(s) == Fold(before[0].Name); });
    }
    const auto add = [&](std::vector<std::string>& to, const std::string& s) {
      for (const std::string& t : to)
        if (Fold(t) == Fold(s)) return;
      to.push_back(s);
    };
    if ((options & 16) != 0 && !names.empty()) ini->DeleteKey(section, names[0]);
    bool written = false;
    try {
      ini->WriteString(section, name, value);
      written = true;
    } catch (const EIniFileException&) {
      // Text a line cannot hold is refused; that is its right.
      const bool refusable = section.find_first_of("\r\n") != std::string::npos ||
                             name.find_first_of("\r\n=") != std::string::npos ||
                             value.find_first_of("\r\n") != std::string::npos ||
                             Trim(name).starts_with(';') || Trim(name).starts_with('[');
      Expect(refusable, "a refused write of [" + section + "] " + name + "=" + value);
    }
    // A write-through store has written the file already, and holds what
    // the file holds.
    if (written && addressable) {
      Expect(ini->ReadString(section, name, "\x01missing") == Trim(value),
             "the value just written to [" + section + "] " + name);
    }
    if (written) add(expected, section);
    ini->UpdateFile();

    // Sections whose names differ only in what the file cannot hold are
    // one section now.
    std::vector<std::string> heldNames;
    for (const std::string& s : expected) add(heldNames, held(s));
    const bool collapsed = heldNames.size() != expected.size();
    expected = heldNames;
    const std::vector<TSection> after = List(*ini);
    Expect(after.size() == expected.size(), "the number of sections after the write");
    for (size_t i = 0; i < after.size(); ++i)
      Expect(Fold(after[i].Name) == Fold(expected[i]), "section " + std::to_string(i));

    // The file reads back as the store holds it, in the encoding it was
    // written in (a mark, or the caller's encoding).
    auto again = Open(path, encoding, false);
    Expect(List(*again) == after, "the file read back");
    if (written && addressable && !collapsed)
      Expect(again->ReadString(held(section), held(name), "\x01missing") == Trim(value),
             "the written value read back");

    // The second store's value lands on what the first one wrote.
    if (other) {
      other->WriteString("Fuzz Other", "Key", "other");
      other->UpdateFile();
      auto merged = Open(path, encoding, false);
      Expect(List(*merged) == List(*other), "the merged file read back");
      Expect(merged->ReadString("Fuzz Other", "Key", "") == "other", "the second store's value");
      if (written && addressable && !collapsed && Fold(held(section)) != Fold("Fuzz Other"))
        Expect(merged->ReadString(held(section), held(name), "\x01missing") == Trim(value),
               "the first store's value after the second store's write");
    }
  } catch (const EIniFileException& e) {
    Fail(std::string("unexpected EIniFileException: ") + e.Message());
  }
  return 0;
}
