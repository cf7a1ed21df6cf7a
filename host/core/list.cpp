/*
 * Implements TList on a vector of untyped pointers. Index-taking methods validate through
 * CheckIndex, which raises EListError by way of Error. Each change that adds, deletes or extracts
 * a non-null item calls the virtual Notify after the vector is updated. Exchange, Move, Pack and
 * Sort reorder or drop slots without calling Notify.
 */
#include "host/core/list.h"

#include <algorithm>

#include "host/core/sysutils.h"

TList::~TList() {
  // Notify is no longer virtual here; a descendant that needs its items
  // announced clears the list in its own destructor.
  FList.clear();
}

// Only the first "%d" is replaced: Format "List index out of bounds (%d)" with Data 7 gives "List
// index out of bounds (7)".
void TList::Error(const std::string& Format, int Data) {
  std::string message = Format;
  const size_t at = message.find("%d");
  if (at != std::string::npos) message.replace(at, 2, std::to_string(Data));
  throw EListError(message);
}

void TList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds (%d)", Index);
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) Error("List count out of bounds (%d)", NewCount);
  if (NewCount >= Count()) {
    FList.resize(static_cast<size_t>(NewCount), nullptr);
    return;
  }
  // Deleting from the top down keeps lower indices valid and sends lnDeleted for each non-null
  // item; going from Count 5 to 2 deletes indices 4, 3 and 2.
  for (int i = Count() - 1; i >= NewCount; --i) Delete(i);
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count()) Error("List capacity out of bounds (%d)", NewCapacity);
  if (NewCapacity > Capacity())
    FList.reserve(static_cast<size_t>(NewCapacity));
  else if (NewCapacity < Capacity()) {
    // reserve never shrinks a vector, so the items are copied into one reserved for NewCapacity
    // and swapped in.
    std::vector<void*> copy;
    copy.reserve(static_cast<size_t>(NewCapacity));
    copy.assign(FList.begin(), FList.end());
    FList.swap(copy);
  }
}

void* TList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)];
}

void TList::Put(int Index, void* Item) {
  CheckIndex(Index);
  void*& slot = FList[static_cast<size_t>(Index)];
  if (slot == Item) return;
  void* old = slot;
  slot = Item;
  // The old item is announced as deleted before the new one as added.
  if (old != nullptr) Notify(old, lnDeleted);
  if (Item != nullptr) Notify(Item, lnAdded);
}

int TList::Add(void* Item) {
  FList.push_back(Item);
  if (Item != nullptr) Notify(Item, lnAdded);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
  FList.insert(FList.begin() + Index, Item);
  if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  CheckIndex(Index);
  void* item = FList[static_cast<size_t>(Index)];
  FList.erase(FList.begin() + Index);
  if (item != nullptr) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
  const int i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

void* TList::Extract(void* Item) {
  // Like Remove, this takes only the first occurrence; it is announced as lnExtracted, not
  // lnDeleted.
  const int i = IndexOf(Item);
  if (i < 0) return nullptr;
  void* item = FList[static_cast<size_t>(i)];
  FList.erase(FList.begin() + i);
  if (item != nullptr) Notify(item, lnExtracted);
  return item;
}

int TList::IndexOf(const void* Item) const {
  const auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
  // This runs before the checks, so equal indices return even when they are out of range.
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  void* item = FList[static_cast<size_t>(CurIndex)];
  // NewIndex counts in the list without the item: [a,b,c] with Move(0, 2) gives [b,c,a].
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
}

void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TList::Sort(const std::function<int(void* Item1, void* Item2)>& Compare) {
  std::stable_sort(FList.begin(), FList.end(),
                   [&](void* a, void* b) { return Compare(a, b) < 0; });
}
