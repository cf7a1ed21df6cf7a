// VxIntLst: a list of 32-bit integers with an optional permitted range, an
// optional sort order and a duplicates policy. Check groups keep their item
// states in one; the tabbed list box keeps its tab stops in a descendant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/classes.h"
#include "host/core/object.h"
#include "host/core/sysutils.h"

class TVxIntegerList : public TPersistent {
public:
  TVxIntegerList() = default;
  ~TVxIntegerList() override;
  std::string ClassName() const override { return "TVxIntegerList"; }

  // From another integer list: Clear, then AddIntegers (so this list's own
  // range, order and duplicates rules apply). Anything else goes to the host.
  void Assign(const TPersistent* Source) override;

  // Binary search of a sorted list: true when Value is present; Index is
  // where it stands (with dupAccept the first equal entry) or where it
  // would be inserted.
  virtual bool Find(int32_t Value, int& Index) const;
  // Replaces a value without re-sorting; the range applies.
  virtual void SetItem(int Index, int32_t Value);
  // Ascending, in place (equal values in no particular order).
  virtual void Sort();
  // Adds at the end, or at the sorted position; returns that position.
  virtual int Add(int32_t Value);
  virtual void AddIntegers(const TVxIntegerList* List);
  virtual void Clear();
  virtual void Delete(int Index);
  // Rearrange entries whether or not the list is sorted.
  virtual void Exchange(int Index1, int Index2);
  virtual int IndexOf(int32_t Value) const;
  // Refused on a sorted list and outside 0..Count.
  virtual void Insert(int Index, int32_t Value);
  // The insert every other path ends in: range check, then the value goes
  // to Index unless the list ignores duplicates and already holds it.
  virtual void InsertNumber(int Index, int32_t Value);
  virtual void Move(int CurIndex, int NewIndex);

  // Same values in the same order.
  bool Equals(const TVxIntegerList* List) const;

  int32_t Items(int Index) const;
  int32_t operator[](int Index) const { return Items(Index); }
  int Count() const { return static_cast<int>(FList.size()); }

  // When Min equals Max no range is enforced.
  int32_t Min() const { return FMin; }
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

protected:
  void CheckRange(int32_t Value) const;
  void CheckIndex(int Index) const;

  std::vector<int32_t> FList;
  TDuplicates FDuplicates = dupIgnore;
  int32_t FMin = 0;
  int32_t FMax = 0;
  bool FSorted = false;

private:
  void QuickSort(int L, int R);
};
