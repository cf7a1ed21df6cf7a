/*
 * Looks up and accesses an object's published properties by name at run time. Each TPersistent
 * descendant supplies a TPropertyTable through PublishedProperties; the table keeps its TPropInfo
 * records in insertion order plus an open-addressing hash index over their names, matched without
 * regard to ASCII case. Every name-based accessor resolves the record through Need, checks the
 * record's kind against the accessor, then calls the record's getter or setter callback, and a
 * missing setter makes the property read-only. Enumeration and set values travel as text through
 * the record's EnumNames list, where a set is a bit mask whose bit i stands for name i.
 */
#include "host/core/typinfo.h"

#include <algorithm>

namespace {

// ASCII only: bytes of multi-byte UTF-8 characters pass unchanged, so property names match
// case-insensitively only in their ASCII letters.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Compares upper-cased bytes as unsigned values, and a prefix sorts first: "Top" < "TopMost", and
// "_" (0x5F) sorts after every letter (upper-cased letters are 0x41 to 0x5A).
int CompareNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = Upper(a[i]), y = Upper(b[i]);
    if (x != y) return (unsigned char)x < (unsigned char)y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// FNV-1a over the upper-cased bytes.
uint32_t NameHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(Upper(c));
    h *= 16777619u;
  }
  return h;
}

// Strips bytes at or below the space from both ends, the same rule as Trim.
std::string_view Blankless(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

[[noreturn]] void RaiseUnknown(std::string_view name) {
  throw EPropertyError("Property " + std::string(name) + " does not exist");
}
[[noreturn]] void RaiseType(PPropInfo p) {
  throw EPropertyError("Invalid property type: " + p->TypeName);
}
[[noreturn]] void RaiseReadOnly(PPropInfo p) {
  throw EPropertyError("Property " + p->Name + " is read-only");
}
[[noreturn]] void RaiseElement(std::string_view value) {
  throw EPropertyConvertError("Invalid property element: " + std::string(value));
}

bool IsOrdinal(TTypeKind k) {
  return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet || k == tkInt64;
}

// Raises EPropertyError both when the instance is not a TPersistent and when it has no such
// property.
PPropInfo Need(const TObject* instance, std::string_view name) {
  PPropInfo p = GetPropInfo(instance, name);
  if (p == nullptr) RaiseUnknown(name);
  return p;
}

// Function-local static shared by every TPersistent that publishes nothing.
const TPropertyTable& EmptyTable() {
  static const TPropertyTable table;
  return table;
}

}  // namespace

const TPropertyTable& TPersistent::PublishedProperties() const { return EmptyTable(); }

// ------------------------------------------------------------------ the table

PPropInfo TPropertyTable::Find(std::string_view Name) const {
  // An empty index means nothing was ever added.
  if (FIndex.empty()) return nullptr;
  const size_t mask = FIndex.size() - 1;
  // Linear probing; the mask works because Reindex makes the size a power of two, and the scan
  // ends because at least half the slots stay -1.
  for (size_t slot = NameHash(Name) & mask;; slot = (slot + 1) & mask) {
    const int i = FIndex[slot];
    if (i < 0) return nullptr;
    const TPropInfo* p = FProps[static_cast<size_t>(i)].get();
    if (SameName(p->Name, Name)) return p;
  }
}

TPropertyTable& TPropertyTable::Add(TPropInfo Info) {
  auto p = std::make_shared<const TPropInfo>(std::move(Info));
  for (auto& existing : FProps)
    if (SameName(existing->Name, p->Name)) {
      existing = std::move(p);
      return *this;  // same names, same index
    }
  FProps.push_back(std::move(p));
  // Each new name rebuilds the whole index, so adding n properties costs quadratic time overall.
  Reindex();
  return *this;
}

void TPropertyTable::Reindex() {
  // Smallest power of two that is at least 8 and at least twice the count: 3 properties give 8
  // slots, 5 give 16.
  size_t size = 8;
  while (size < FProps.size() * 2) size *= 2;
  FIndex.assign(size, -1);
  const size_t mask = size - 1;
  for (size_t i = 0; i < FProps.size(); ++i) {
    size_t slot = NameHash(FProps[i]->Name) & mask;
    while (FIndex[slot] >= 0) slot = (slot + 1) & mask;
    FIndex[slot] = static_cast<int>(i);
  }
}

std::shared_ptr<const TEnumNames> TPropertyTable::BooleanNames() {
  // One shared list: False is ordinal 0, True is ordinal 1.
  static const auto names =
      std::make_shared<const TEnumNames>(TEnumNames{"Boolean", {"False", "True"}});
  return names;
}

void TPropertyTable::RaiseInvalidValue(const std::string& Name) {
  throw EPropertyError("Invalid value for property " + Name);
}

// ------------------------------------------------------------------- look-ups

const TPropertyTable* GetPropTable(const TObject* Instance) {
  // Plain TObjects have no table, so every lookup on them finds nothing.
  const auto* p = dynamic_cast<const TPersistent*>(Instance);
  return p != nullptr ? &p->PublishedProperties() : nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, std::string_view PropName) {
  const TPropertyTable* table = GetPropTable(Instance);
  return table != nullptr ? table->Find(PropName) : nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, std::string_view PropName, TTypeKinds AKinds) {
  PPropInfo p = GetPropInfo(Instance, PropName);
  // A property of another kind is reported as absent rather than raising.
  return (p != nullptr && AKinds.Contains(p->Kind)) ? p : nullptr;
}

PPropInfo FindPropInfo(const TObject* Instance, std::string_view PropName) {
  // Unlike GetPropInfo, raises instead of returning nullptr.
  return Need(Instance, PropName);
}

bool IsPublishedProp(const TObject* Instance, std::string_view PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

bool PropIsType(const TObject* Instance, std::string_view PropName, TTypeKind TypeKind) {
  return Need(Instance, PropName)->Kind == TypeKind;
}

TTypeKind PropType(const TObject* Instance, std::string_view PropName) {
  return Need(Instance, PropName)->Kind;
}

std::vector<PPropInfo> GetPropList(const TObject* Instance) {
  return GetPropList(Instance, tkAny, false);
}

// Keeps table order unless Sorted, which orders by CompareNames.
std::vector<PPropInfo> GetPropList(const TObject* Instance, TTypeKinds AKinds, bool Sorted) {
  std::vector<PPropInfo> list;
  const TPropertyTable* table = GetPropTable(Instance);
  if (table == nullptr) return list;
  list.reserve(static_cast<size_t>(table->Count()));
  for (int i = 0; i < table->Count(); ++i)
    if (AKinds.Contains(table->Prop(i)->Kind)) list.push_back(table->Prop(i));
  if (Sorted)
    std::stable_sort(list.begin(), list.end(),
                     [](PPropInfo a, PPropInfo b) { return CompareNames(a->Name, b->Name) < 0; });
  return list;
}

// -------------------------------------------------------------------- ordinal

int64_t GetOrdProp(const TObject* Instance, PPropInfo PropInfo) {
  // A missing getter is reported as a type error, not as a missing property.
  if (!IsOrdinal(PropInfo->Kind) || !PropInfo->GetOrd) RaiseType(PropInfo);
  return PropInfo->GetOrd(Instance);
}

int64_t GetOrdProp(const TObject* Instance, std::string_view PropName) {
  return GetOrdProp(Instance, Need(Instance, PropName));
}

void SetOrdProp(TObject* Instance, PPropInfo PropInfo, int64_t Value) {
  // The kind is checked first, so a read-only property of the wrong kind reports the type error.
  if (!IsOrdinal(PropInfo->Kind)) RaiseType(PropInfo);
  if (!PropInfo->SetOrd) RaiseReadOnly(PropInfo);
  PropInfo->SetOrd(Instance, Value);
}

void SetOrdProp(TObject* Instance, std::string_view PropName, int64_t Value) {
  SetOrdProp(Instance, Need(Instance, PropName), Value);
}

// ---------------------------------------------------------------- enumeration

std::string GetEnumName(const TEnumNames& Names, int Value) {
  // An out-of-range value gives an empty string rather than raising.
  if (Value < 0 || static_cast<size_t>(Value) >= Names.Names.size()) return std::string();
  return Names.Names[static_cast<size_t>(Value)];
}

int GetEnumValue(const TEnumNames& Names, std::string_view Name) {
  // Linear, case-insensitive search; -1 when no name matches.
  for (size_t i = 0; i < Names.Names.size(); ++i)
    if (SameName(Names.Names[i], Name)) return static_cast<int>(i);
  return -1;
}

std::string GetEnumProp(const TObject* Instance, PPropInfo PropInfo) {
  // Integer properties come back as decimal text; an enumeration value outside its names also
  // comes back as a number, so 5 with three names gives "5".
  if (PropInfo->Kind == tkInteger || PropInfo->Kind == tkInt64)
    return std::to_string(GetOrdProp(Instance, PropInfo));
  if (PropInfo->Kind != tkEnumeration) RaiseType(PropInfo);
  const int64_t v = PropInfo->GetOrd(Instance);
  if (v < 0 || static_cast<uint64_t>(v) >= PropInfo->EnumNames->Names.size())
    return std::to_string(v);
  return PropInfo->EnumNames->Names[static_cast<size_t>(v)];
}

std::string GetEnumProp(const TObject* Instance, std::string_view PropName) {
  return GetEnumProp(Instance, Need(Instance, PropName));
}

void SetEnumProp(TObject* Instance, PPropInfo PropInfo, std::string_view Value) {
  if (PropInfo->Kind != tkEnumeration) RaiseType(PropInfo);
  if (!PropInfo->SetOrd) RaiseReadOnly(PropInfo);
  // Matching uses the trimmed text, but the error message shows Value as given.
  const int v = GetEnumValue(*PropInfo->EnumNames, Blankless(Value));
  if (v < 0) RaiseElement(Value);
  PropInfo->SetOrd(Instance, v);
}

void SetEnumProp(TObject* Instance, std::string_view PropName, std::string_view Value) {
  SetEnumProp(Instance, Need(Instance, PropName), Value);
}

// ------------------------------------------------------------------------ set

std::string SetToString(PPropInfo PropInfo, uint64_t Value, bool Brackets) {
  if (PropInfo->Kind != tkSet) RaiseType(PropInfo);
  std::string s;
  const auto& names = PropInfo->EnumNames->Names;
  // Only the first 64 names can have a bit; with names {A, B, C}, Value 5 (bits 0 and 2) gives
  // "A,C", or "[A,C]" with Brackets.
  for (size_t i = 0; i < names.size() && i < 64; ++i)
    if (Value & (uint64_t(1) << i)) {
      if (!s.empty()) s += ',';
      s += names[i];
    }
  return Brackets ? "[" + s + "]" : s;
}

uint64_t StringToSet(PPropInfo PropInfo, std::string_view Value) {
  if (PropInfo->Kind != tkSet) RaiseType(PropInfo);
  std::string_view s = Blankless(Value);
  // Brackets are optional and a missing closing bracket is tolerated: " [ A , C ] " and "A,C" both
  // give 5.
  if (!s.empty() && s.front() == '[') {
    s.remove_prefix(1);
    if (!s.empty() && s.back() == ']') s.remove_suffix(1);
    s = Blankless(s);
  }
  uint64_t mask = 0;
  while (!s.empty()) {
    const size_t comma = s.find(',');
    const std::string_view item = Blankless(s.substr(0, comma));
    const int v = GetEnumValue(*PropInfo->EnumNames, item);
    // An element past the 64th name cannot fit in the mask and is rejected like an unknown name.
    if (v < 0 || v >= 64) RaiseElement(item);
    mask |= uint64_t(1) << v;
    // A trailing comma leaves s empty and ends the loop: "A," gives 1.
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return mask;
}

std::string GetSetProp(const TObject* Instance, PPropInfo PropInfo, bool Brackets) {
  if (PropInfo->Kind != tkSet) RaiseType(PropInfo);
  // The cast to unsigned keeps bit 63 as a member bit.
  return SetToString(PropInfo, static_cast<uint64_t>(PropInfo->GetOrd(Instance)), Brackets);
}

std::string GetSetProp(const TObject* Instance, std::string_view PropName, bool Brackets) {
  return GetSetProp(Instance, Need(Instance, PropName), Brackets);
}

void SetSetProp(TObject* Instance, PPropInfo PropInfo, std::string_view Value) {
  if (PropInfo->Kind != tkSet) RaiseType(PropInfo);
  if (!PropInfo->SetOrd) RaiseReadOnly(PropInfo);
  // The kind and setter are checked before parsing, so an invalid element raises only for a
  // writable set property.
  PropInfo->SetOrd(Instance, static_cast<int64_t>(StringToSet(PropInfo, Value)));
}

void SetSetProp(TObject* Instance, std::string_view PropName, std::string_view Value) {
  SetSetProp(Instance, Need(Instance, PropName), Value);
}

// --------------------------------------------------------------------- string

std::string GetStrProp(const TObject* Instance, PPropInfo PropInfo) {
  if (PropInfo->Kind != tkString) RaiseType(PropInfo);
  return PropInfo->GetStr(Instance);
}

std::string GetStrProp(const TObject* Instance, std::string_view PropName) {
  return GetStrProp(Instance, Need(Instance, PropName));
}

void SetStrProp(TObject* Instance, PPropInfo PropInfo, const std::string& Value) {
  if (PropInfo->Kind != tkString) RaiseType(PropInfo);
  if (!PropInfo->SetStr) RaiseReadOnly(PropInfo);
  PropInfo->SetStr(Instance, Value);
}

void SetStrProp(TObject* Instance, std::string_view PropName, const std::string& Value) {
  SetStrProp(Instance, Need(Instance, PropName), Value);
}

// ---------------------------------------------------------------------- float

double GetFloatProp(const TObject* Instance, PPropInfo PropInfo) {
  // Only tkFloat is accepted; ordinal or string properties raise instead of converting.
  if (PropInfo->Kind != tkFloat) RaiseType(PropInfo);
  return PropInfo->GetFloat(Instance);
}

double GetFloatProp(const TObject* Instance, std::string_view PropName) {
  return GetFloatProp(Instance, Need(Instance, PropName));
}

void SetFloatProp(TObject* Instance, PPropInfo PropInfo, double Value) {
  if (PropInfo->Kind != tkFloat) RaiseType(PropInfo);
  if (!PropInfo->SetFloat) RaiseReadOnly(PropInfo);
  PropInfo->SetFloat(Instance, Value);
}

void SetFloatProp(TObject* Instance, std::string_view PropName, double Value) {
  SetFloatProp(Instance, Need(Instance, PropName), Value);
}

// --------------------------------------------------------------------- object

TObject* GetObjectProp(const TObject* Instance, PPropInfo PropInfo) {
  if (PropInfo->Kind != tkClass) RaiseType(PropInfo);
  return PropInfo->GetObj(Instance);
}

TObject* GetObjectProp(const TObject* Instance, std::string_view PropName) {
  return GetObjectProp(Instance, Need(Instance, PropName));
}

void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value) {
  if (PropInfo->Kind != tkClass) RaiseType(PropInfo);
  if (!PropInfo->SetObj) RaiseReadOnly(PropInfo);
  // Value goes to the setter as given, nullptr included.
  PropInfo->SetObj(Instance, Value);
}

void SetObjectProp(TObject* Instance, std::string_view PropName, TObject* Value) {
  SetObjectProp(Instance, Need(Instance, PropName), Value);
}
