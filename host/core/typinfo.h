// Run-time access to published properties by name, with the host's
// function names (GetPropInfo, GetOrdProp, SetEnumProp, GetSetProp, ...).
//
// A class publishes properties by overriding
// TPersistent::PublishedProperties to return a static TPropertyTable. The
// table starts as a copy of the base class's table and adds entries whose
// getters and setters are member function pointers (or data member
// pointers) of the class:
//
//   const TPropertyTable& TMyPanel::ClassProperties() {
//     static const TPropertyTable Table =
//         TPropertyTable(TCustomControl::ClassProperties())
//             .Int("BorderWidth", &TMyPanel::BorderWidth, &TMyPanel::SetBorderWidth)
//             .Int("Color", &TMyPanel::Color, &TMyPanel::SetColor, "TColor")
//             .Bool("Transparent", &TMyPanel::Transparent, &TMyPanel::SetTransparent)
//             .Enum("BevelOuter", BevelCutNames, &TMyPanel::BevelOuter, &TMyPanel::SetBevelOuter)
//             .Set("Anchors", "TAnchors", AnchorKindNames, &TMyPanel::Anchors, &TMyPanel::SetAnchors)
//             .Str("Caption", &TMyPanel::Caption, &TMyPanel::SetCaption);
//     return Table;
//   }
//   const TPropertyTable& TMyPanel::PublishedProperties() const { return ClassProperties(); }
//
// An entry with the name of an inherited one replaces it in place. Names are
// found without regard to case through a hash index, so a look-up costs a
// virtual call and a hash of the name; code that sets many properties on
// many objects can keep the PPropInfo of each class's table and use the
// PPropInfo overloads.
//
// Booleans are enumerations with the values False and True (ordinal 0 and
// 1), as in the host; sets have the ordinal value of their bit mask.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/object.h"
#include "host/core/set.h"
#include "host/core/sysutils.h"

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkInt64
};
using TTypeKinds = TSet<TTypeKind>;
inline constexpr TTypeKinds tkAny = TTypeKinds::FromMask((uint64_t(1) << (tkInt64 + 1)) - 1);
inline constexpr TTypeKinds tkOrdinal{tkInteger, tkChar, tkEnumeration, tkInt64};

// The value names of an enumeration type: value i is named Names[i].
struct TEnumNames {
  std::string TypeName;
  std::vector<std::string> Names;
};

// One published property. Get/Set functions are filled according to Kind:
// ordinal kinds (integer, enumeration, set, int64) use GetOrd/SetOrd, tkString
// GetStr/SetStr, tkFloat GetFloat/SetFloat, tkClass GetObj/SetObj. A null
// setter means the property is read-only.
struct TPropInfo {
  std::string Name;
  TTypeKind Kind = tkUnknown;
  std::string TypeName;
  // The enumeration's value names (tkEnumeration) or the names of the set's
  // elements (tkSet); null for other kinds.
  std::shared_ptr<const TEnumNames> EnumNames;

  std::function<int64_t(const TObject*)> GetOrd;
  std::function<void(TObject*, int64_t)> SetOrd;
  std::function<std::string(const TObject*)> GetStr;
  std::function<void(TObject*, const std::string&)> SetStr;
  std::function<double(const TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<TObject*(const TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;

  bool IsWritable() const { return SetOrd || SetStr || SetFloat || SetObj; }
};
using PPropInfo = const TPropInfo*;

namespace vx_typinfo_detail {

template <class P>
struct TMemberOf;
template <class T, class C>
struct TMemberOf<T C::*> {
  using Class = C;
  using Value = T;  // for data members
};

template <class S>
struct TSetterArg {  // data member: the member's type
  using Type = typename TMemberOf<S>::Value;
  using Class = typename TMemberOf<S>::Class;
};
template <class C, class R, class A>
struct TSetterArg<R (C::*)(A)> {
  using Type = std::remove_cvref_t<A>;
  using Class = C;
};
template <class C, class R, class A>
struct TSetterArg<R (C::*)(A) noexcept> {
  using Type = std::remove_cvref_t<A>;
  using Class = C;
};

template <class G>
  requires std::is_member_function_pointer_v<G>
decltype(auto) Read(G Get, const TObject* Obj) {
  using C = typename TMemberOf<G>::Class;
  return (static_cast<const C*>(Obj)->*Get)();
}
template <class G>
  requires std::is_member_object_pointer_v<G>
decltype(auto) Read(G Get, const TObject* Obj) {
  using C = typename TMemberOf<G>::Class;
  return static_cast<const C*>(Obj)->*Get;
}

template <class S, class V>
void Write(S Set, TObject* Obj, V&& Value) {
  using C = typename TSetterArg<S>::Class;
  if constexpr (std::is_member_function_pointer_v<S>)
    (static_cast<C*>(Obj)->*Set)(std::forward<V>(Value));
  else
    static_cast<C*>(Obj)->*Set = std::forward<V>(Value);
}

template <class T>
struct TIsSet : std::false_type {};
template <class E>
struct TIsSet<TSet<E>> : std::true_type {};

}  // namespace vx_typinfo_detail

class TPropertyTable {
public:
  TPropertyTable() = default;
  // Copying a base class's table is how a derived class starts its own.
  TPropertyTable(const TPropertyTable&) = default;
  TPropertyTable& operator=(const TPropertyTable&) = default;

  int Count() const { return static_cast<int>(FProps.size()); }
  PPropInfo Prop(int Index) const { return FProps[static_cast<size_t>(Index)].get(); }
  // Without regard to case; null when absent.
  PPropInfo Find(std::string_view Name) const;

  // Adds (or replaces) a prepared entry.
  TPropertyTable& Add(TPropInfo Info);

  // An integer property (TypeName "Integer" unless given: "TColor",
  // "TCursor", ...). Get returns and Set takes any integral or enumeration
  // type; Set may be nullptr for a read-only property.
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Int(std::string Name, G Get, S Set = nullptr, std::string TypeName = "Integer") {
    return AddOrdinal(std::move(Name), tkInteger, std::move(TypeName), nullptr, Get, Set);
  }
  // A 64-bit integer property (tkInt64).
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Int64(std::string Name, G Get, S Set = nullptr, std::string TypeName = "Int64") {
    return AddOrdinal(std::move(Name), tkInt64, std::move(TypeName), nullptr, Get, Set);
  }
  // A Boolean: an enumeration with the values False and True.
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Bool(std::string Name, G Get, S Set = nullptr) {
    return AddOrdinal(std::move(Name), tkEnumeration, "Boolean", BooleanNames(), Get, Set);
  }
  // An enumeration whose values are named by Names (in value order).
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Enum(std::string Name, const TEnumNames& Names, G Get, S Set = nullptr) {
    auto names = std::make_shared<const TEnumNames>(Names);
    return AddOrdinal(std::move(Name), tkEnumeration, names->TypeName, names, Get, Set);
  }
  // A TSet<E> whose elements are named by ElementNames; SetTypeName names
  // the set type ("TAnchors").
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Set(std::string Name, std::string SetTypeName, const TEnumNames& ElementNames,
                      G Get, S Set = nullptr) {
    return AddOrdinal(std::move(Name), tkSet, std::move(SetTypeName),
                      std::make_shared<const TEnumNames>(ElementNames), Get, Set);
  }
  // A string property: Get returns something a std::string can be made of,
  // Set takes std::string, const std::string& or std::string_view.
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Str(std::string Name, G Get, S Set = nullptr, std::string TypeName = "string") {
    TPropInfo p = Make(std::move(Name), tkString, std::move(TypeName));
    p.GetStr = [Get](const TObject* o) { return std::string(vx_typinfo_detail::Read(Get, o)); };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetStr = [Set](TObject* o, const std::string& v) {
        using A = typename vx_typinfo_detail::TSetterArg<S>::Type;
        vx_typinfo_detail::Write(Set, o, A(v));
      };
    return Add(std::move(p));
  }
  // A floating-point property.
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Float(std::string Name, G Get, S Set = nullptr, std::string TypeName = "Double") {
    TPropInfo p = Make(std::move(Name), tkFloat, std::move(TypeName));
    p.GetFloat = [Get](const TObject* o) { return double(vx_typinfo_detail::Read(Get, o)); };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetFloat = [Set](TObject* o, double v) {
        using A = typename vx_typinfo_detail::TSetterArg<S>::Type;
        vx_typinfo_detail::Write(Set, o, static_cast<A>(v));
      };
    return Add(std::move(p));
  }
  // An object property: Get returns a pointer to a TObject descendant, Set
  // takes one. Setting an object of another class raises EPropertyError.
  template <class G, class S = std::nullptr_t>
  TPropertyTable& Object(std::string Name, std::string TypeName, G Get, S Set = nullptr) {
    TPropInfo p = Make(std::move(Name), tkClass, std::move(TypeName));
    p.GetObj = [Get](const TObject* o) -> TObject* {
      const TObject* v = vx_typinfo_detail::Read(Get, o);
      return const_cast<TObject*>(v);
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetObj = [Set, name = p.Name](TObject* o, TObject* v) {
        using A = typename vx_typinfo_detail::TSetterArg<S>::Type;  // T*
        A typed = dynamic_cast<A>(v);
        if (v != nullptr && typed == nullptr) RaiseInvalidValue(name);
        vx_typinfo_detail::Write(Set, o, typed);
      };
    return Add(std::move(p));
  }

private:
  static TPropInfo Make(std::string Name, TTypeKind Kind, std::string TypeName) {
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = Kind;
    p.TypeName = std::move(TypeName);
    return p;
  }
  static std::shared_ptr<const TEnumNames> BooleanNames();
  [[noreturn]] static void RaiseInvalidValue(const std::string& Name);

  template <class G, class S>
  TPropertyTable& AddOrdinal(std::string Name, TTypeKind Kind, std::string TypeName,
                             std::shared_ptr<const TEnumNames> Names, G Get, S Set) {
    TPropInfo p = Make(std::move(Name), Kind, std::move(TypeName));
    p.EnumNames = std::move(Names);
    p.GetOrd = [Get](const TObject* o) -> int64_t {
      const auto v = vx_typinfo_detail::Read(Get, o);
      if constexpr (vx_typinfo_detail::TIsSet<std::remove_cvref_t<decltype(v)>>::value)
        return static_cast<int64_t>(v.Mask());
      else
        return static_cast<int64_t>(v);
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetOrd = [Set](TObject* o, int64_t v) {
        using A = typename vx_typinfo_detail::TSetterArg<S>::Type;
        if constexpr (vx_typinfo_detail::TIsSet<A>::value)
          vx_typinfo_detail::Write(Set, o, A::FromMask(static_cast<uint64_t>(v)));
        else if constexpr (std::is_same_v<A, bool>)
          vx_typinfo_detail::Write(Set, o, v != 0);
        else
          vx_typinfo_detail::Write(Set, o, static_cast<A>(v));
      };
    return Add(std::move(p));
  }

  void Reindex();

  std::vector<std::shared_ptr<const TPropInfo>> FProps;
  std::vector<int> FIndex;  // open addressing over FProps, -1 = empty slot
};

// The table of Instance's class; null when Instance is null or not a
// TPersistent.
const TPropertyTable* GetPropTable(const TObject* Instance);

// Null when the property does not exist (or is not of one of AKinds).
PPropInfo GetPropInfo(const TObject* Instance, std::string_view PropName);
PPropInfo GetPropInfo(const TObject* Instance, std::string_view PropName, TTypeKinds AKinds);
// As GetPropInfo, but raises EPropertyError "Property %s does not exist".
PPropInfo FindPropInfo(const TObject* Instance, std::string_view PropName);
bool IsPublishedProp(const TObject* Instance, std::string_view PropName);
// Raise EPropertyError when the property does not exist.
bool PropIsType(const TObject* Instance, std::string_view PropName, TTypeKind TypeKind);
TTypeKind PropType(const TObject* Instance, std::string_view PropName);
// The published properties in declaration order (inherited ones first);
// only those of AKinds, sorted by name when Sorted.
std::vector<PPropInfo> GetPropList(const TObject* Instance);
std::vector<PPropInfo> GetPropList(const TObject* Instance, TTypeKinds AKinds, bool Sorted = true);

// Value access. The name forms raise EPropertyError "Property %s does not
// exist"; all raise EPropertyError "Invalid property type: %s" for a
// property of another kind and "Property %s is read-only" when setting one
// without a setter.
//
// Ordinal: integers, enumerations (the value's position), sets (the bit
// mask), Int64.
int64_t GetOrdProp(const TObject* Instance, PPropInfo PropInfo);
int64_t GetOrdProp(const TObject* Instance, std::string_view PropName);
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, int64_t Value);
void SetOrdProp(TObject* Instance, std::string_view PropName, int64_t Value);

// Enumerations by value name ("alClient", "True"); the name is matched
// without regard to case. An unknown name raises EPropertyConvertError
// "Invalid property element: %s". An integer property reads as its decimal
// text.
std::string GetEnumProp(const TObject* Instance, PPropInfo PropInfo);
std::string GetEnumProp(const TObject* Instance, std::string_view PropName);
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, std::string_view Value);
void SetEnumProp(TObject* Instance, std::string_view PropName, std::string_view Value);

// Sets as text: element names in value order joined by ",", inside "[" "]"
// when Brackets. SetSetProp takes the names with or without brackets, blanks
// around them allowed; an unknown name raises EPropertyConvertError
// "Invalid property element: %s".
std::string GetSetProp(const TObject* Instance, PPropInfo PropInfo, bool Brackets = false);
std::string GetSetProp(const TObject* Instance, std::string_view PropName, bool Brackets = false);
void SetSetProp(TObject* Instance, PPropInfo PropInfo, std::string_view Value);
void SetSetProp(TObject* Instance, std::string_view PropName, std::string_view Value);
std::string SetToString(PPropInfo PropInfo, uint64_t Value, bool Brackets = false);
uint64_t StringToSet(PPropInfo PropInfo, std::string_view Value);

std::string GetStrProp(const TObject* Instance, PPropInfo PropInfo);
std::string GetStrProp(const TObject* Instance, std::string_view PropName);
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const std::string& Value);
void SetStrProp(TObject* Instance, std::string_view PropName, const std::string& Value);

double GetFloatProp(const TObject* Instance, PPropInfo PropInfo);
double GetFloatProp(const TObject* Instance, std::string_view PropName);
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, double Value);
void SetFloatProp(TObject* Instance, std::string_view PropName, double Value);

TObject* GetObjectProp(const TObject* Instance, PPropInfo PropInfo);
TObject* GetObjectProp(const TObject* Instance, std::string_view PropName);
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value);
void SetObjectProp(TObject* Instance, std::string_view PropName, TObject* Value);

// Names of enumeration values: the name of Value ("" out of range), and the
// value of Name without regard to case (-1 when unknown).
std::string GetEnumName(const TEnumNames& Names, int Value);
int GetEnumValue(const TEnumNames& Names, std::string_view Name);
