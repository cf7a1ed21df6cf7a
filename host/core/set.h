// A small set of enumeration values, the counterpart of the host's "set of"
// types (TSides, TFontStyles, ControlStyle, ...). Values must lie in 0..63.
#pragma once

#include <cstdint>
#include <initializer_list>

// Stores a set of enumeration values as one 64-bit mask, where bit v is set when value v is a
// member, so every operation is a single bitwise step and the whole class can be used in constant
// expressions. Union, difference and intersection are |, & ~ and &. The compound forms change the
// set in place and return it, so calls can be chained. Equality compares the masks. SubsetOf holds
// when no bit of this set lies outside the other, so the empty set is a subset of every set.
template <typename E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) FBits |= Bit(v);
  }
  static constexpr TSet FromMask(uint64_t mask) {
    TSet s;
    s.FBits = mask;
    return s;
  }

  constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Mask() const { return FBits; }

  constexpr TSet& Include(E v) { FBits |= Bit(v); return *this; }
  constexpr TSet& Exclude(E v) { FBits &= ~Bit(v); return *this; }

  constexpr TSet operator+(TSet o) const { return FromMask(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromMask(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromMask(FBits & o.FBits); }
  constexpr TSet operator+(E v) const { return FromMask(FBits | Bit(v)); }
  constexpr TSet operator-(E v) const { return FromMask(FBits & ~Bit(v)); }
  constexpr TSet& operator+=(TSet o) { FBits |= o.FBits; return *this; }
  constexpr TSet& operator-=(TSet o) { FBits &= ~o.FBits; return *this; }
  constexpr TSet& operator*=(TSet o) { FBits &= o.FBits; return *this; }
  constexpr TSet& operator+=(E v) { return Include(v); }
  constexpr TSet& operator-=(E v) { return Exclude(v); }
  constexpr bool operator==(const TSet&) const = default;
  // Subset test, as the host's "<=" on sets.
  constexpr bool SubsetOf(TSet o) const { return (FBits & ~o.FBits) == 0; }

private:
  static constexpr uint64_t Bit(E v) { return uint64_t(1) << static_cast<unsigned>(v); }
  uint64_t FBits = 0;
};
