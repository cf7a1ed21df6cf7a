/*
 * Keeps a list of 32-bit integers in a vector, with an optional allowed range and a rule for
 * duplicates. When Min equals Max there is no range; otherwise every value added, inserted or set
 * must lie in Min..Max. In sorted mode, Add places each value where Find's binary search points,
 * and Insert is refused. Turning Sorted on sorts the values already there. Index errors go through
 * TList::Error, and range errors raise EOutOfRange.
 */
#include "lib/common/VxIntLst.h"

#include <algorithm>

#include "host/core/list.h"

namespace {

// Only the first %d is replaced; a format without one comes back unchanged.
std::string FormatInt(const char* format, int32_t a) {
  std::string s = format;
  const size_t at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(a));
  return s;
}

}  // namespace

TVxIntegerList::~TVxIntegerList() { TVxIntegerList::Clear(); }

// With Min 1 and Max 10, a value of 11 throws; with both at 0, every value passes.
void TVxIntegerList::CheckRange(int32_t Value) const {
  if (FMin != FMax && (Value < FMin || Value > FMax)) {
    throw EOutOfRange("Value must be within " + std::to_string(FMin) + ".." + std::to_string(FMax));
  }
}

void TVxIntegerList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) TList::Error("List index out of bounds (%d)", Index);
}

// Self-assignment returns first, because Clear would empty the source. The values go through Add,
// under this list's own Sorted, Duplicates and range.
void TVxIntegerList::Assign(const TPersistent* Source) {
  if (const auto* list = dynamic_cast<const TVxIntegerList*>(Source)) {
    if (list == this) return;
    Clear();
    AddIntegers(list);
    return;
  }
  TPersistent::Assign(Source);
}

// The list must be sorted. Index ends at the first entry not below Value, or at the match found
// when duplicates are not accepted. In [1,3,3,5] with dupAccept, 3 gives true and index 1; 4 gives
// false and index 3.
bool TVxIntegerList::Find(int32_t Value, int& Index) const {
  bool found = false;
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    if (FList[size_t(mid)] < Value) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (FList[size_t(mid)] == Value) {
        found = true;
        if (FDuplicates != dupAccept) low = mid;
      }
    }
  }
  Index = low;
  return found;
}

void TVxIntegerList::SetItem(int Index, int32_t Value) {
  CheckRange(Value);
  CheckIndex(Index);
  FList[size_t(Index)] = Value;
}

void TVxIntegerList::QuickSort(int L, int R) {
  // Hoare partitioning around the middle entry; the loop takes the right
  // part, recursion the left.
  while (L < R) {
    int i = L;
    int j = R;
    const int32_t pivot = FList[size_t(L + (R - L) / 2)];
    while (i <= j) {
      while (FList[size_t(i)] < pivot) ++i;
      while (FList[size_t(j)] > pivot) --j;
      if (i <= j) {
        std::swap(FList[size_t(i)], FList[size_t(j)]);
        ++i;
        --j;
      }
    }
    if (L < j) QuickSort(L, j);
    L = i;
  }
}

void TVxIntegerList::Sort() {
  if (Count() > 1) QuickSort(0, Count() - 1);
}

// In a sorted list, a duplicate's index is returned, the duplicate is refused, or under dupAccept
// it is inserted before its equals.
int TVxIntegerList::Add(int32_t Value) {
  int index;
  if (!FSorted) {
    index = Count();
  } else if (Find(Value, index)) {
    switch (FDuplicates) {
      case dupIgnore: return index;
      case dupError: throw EListError("Duplicates not allowed");
      case dupAccept: break;
    }
  }
  InsertNumber(index, Value);
  return index;
}

void TVxIntegerList::AddIntegers(const TVxIntegerList* List) {
  if (List == nullptr) return;
  // A copy, so that adding a list to itself sees only the original values.
  const std::vector<int32_t> values = List->FList;
  for (int32_t v : values) Add(v);
}

void TVxIntegerList::Clear() {
  FList.clear();
  FList.shrink_to_fit();
}

void TVxIntegerList::Delete(int Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

void TVxIntegerList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

int TVxIntegerList::IndexOf(int32_t Value) const {
  if (FSorted) {
    int index;
    return Find(Value, index) ? index : -1;
  }
  const auto it = std::find(FList.begin(), FList.end(), Value);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TVxIntegerList::Insert(int Index, int32_t Value) {
  if (FSorted) TList::Error("Operation not allowed on sorted list", 0);
  if (Index < 0 || Index > Count()) TList::Error("List index out of bounds (%d)", Index);
  InsertNumber(Index, Value);
}

void TVxIntegerList::InsertNumber(int Index, int32_t Value) {
  CheckRange(Value);
  if (FDuplicates == dupIgnore && IndexOf(Value) >= 0) return;
  if (Index < 0 || Index > Count()) TList::Error("List index out of bounds (%d)", Index);
  FList.insert(FList.begin() + Index, Value);
}

// NewIndex counts in the list after the removal: Move(0,2) on [a,b,c,d] gives [b,c,a,d].
void TVxIntegerList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  const int32_t value = FList[size_t(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, value);
}

bool TVxIntegerList::Equals(const TVxIntegerList* List) const {
  return List != nullptr && List->FList == FList;
}

int32_t TVxIntegerList::Items(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)];
}

// Max is raised along with Min, so Min never exceeds it. On an empty list with Min 0 and Max 5,
// SetMin(8) gives Min 8 and Max 8, which turns range checking off.
void TVxIntegerList::SetMin(int32_t Value) {
  for (int32_t v : FList) {
    if (v < Value) {
      throw EOutOfRange(FormatInt("Unable to set new minimum value.\rList contains values below %d", Value));
    }
  }
  FMin = Value;
  if (FMax < Value) FMax = Value;
}

void TVxIntegerList::SetMax(int32_t Value) {
  for (int32_t v : FList) {
    if (v > Value) {
      throw EOutOfRange(FormatInt("Unable to set new maximum value.\rList contains values above %d", Value));
    }
  }
  FMax = Value;
  if (FMin > Value) FMin = Value;
}

// Turning Sorted off keeps the current order.
void TVxIntegerList::SetSorted(bool Value) {
  if (Value && !FSorted && Count() > 1) Sort();
  FSorted = Value;
}
