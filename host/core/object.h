// The root of the class tree: TObject with its class name, TPersistent with
// Assign, and the event type most notifications use. The component model
// builds on these.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

class TPropertyTable;  // host/core/typinfo.h

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual std::string ClassName() const { return "TObject"; }

  // True when ClassName() equals Name without regard to case.
  bool ClassNameIs(std::string_view Name) const {
    const std::string own = ClassName();
    if (own.size() != Name.size()) return false;
    for (size_t i = 0; i < own.size(); ++i) {
      char a = own[i], b = Name[i];
      if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
      if (a != b) return false;
    }
    return true;
  }

  // True when this object is a T or derives from it (the host's "is").
  template <class T>
  bool InheritsFrom() const {
    if constexpr (std::is_base_of_v<T, TObject>)
      return true;
    else
      return dynamic_cast<const T*>(this) != nullptr;
  }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Interface query: the object as an I (an abstract interface class the
// object's class implements), or null when it does not implement it or Obj
// is null. Constness follows Obj.
template <class I, class T>
auto Supports(T* Obj) -> std::conditional_t<std::is_const_v<T>, const I, I>* {
  using R = std::conditional_t<std::is_const_v<T>, const I, I>;
  return Obj != nullptr ? dynamic_cast<R*>(Obj) : nullptr;
}

// The host's form with an out parameter: true when Obj implements I.
template <class I, class T>
bool Supports(T* Obj, std::conditional_t<std::is_const_v<T>, const I, I>*& Intf) {
  Intf = Supports<I>(Obj);
  return Intf != nullptr;
}

class TPersistent : public TObject {
public:
  std::string ClassName() const override { return "TPersistent"; }
  // Copies Source's state into this object. The default asks Source to
  // assign itself (AssignTo), which raises EConvertError when neither side
  // knows the other.
  virtual void Assign(const TPersistent* Source);

  // The properties this object's class publishes for access by name (see
  // host/core/typinfo.h). A class with published properties overrides this
  // to return its own table, which starts from its base class's table.
  // The default is the empty table.
  virtual const TPropertyTable& PublishedProperties() const;

protected:
  virtual void AssignTo(TPersistent* Dest) const;
};
