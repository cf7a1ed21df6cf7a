// TList: the host's list of untyped pointers, with its index checks
// (EListError "List index out of bounds (%d)") and the Notify hook
// descendants use to own or track their items.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/core/object.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

class TList : public TObject {
public:
  TList() = default;
  ~TList() override;
  std::string ClassName() const override { return "TList"; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Growing adds null items; shrinking deletes from the end. Raises
  // EListError "List count out of bounds (%d)" for a negative count.
  void SetCount(int NewCount);
  int Capacity() const { return static_cast<int>(FList.capacity()); }
  // Raises EListError "List capacity out of bounds (%d)" below Count.
  void SetCapacity(int NewCapacity);

  void* Get(int Index) const;
  void Put(int Index, void* Item);
  void* operator[](int Index) const { return Get(Index); }
  void* Items(int Index) const { return Get(Index); }
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }
  void** List() { return FList.data(); }

  int Add(void* Item);
  // Index may be Count (appends).
  void Insert(int Index, void* Item);
  void Delete(int Index);
  // The index the item had, or -1.
  int Remove(void* Item);
  // Takes the item out without deleting it (lnExtracted); null when absent.
  void* Extract(void* Item);
  int IndexOf(const void* Item) const;
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  // Removes the null items.
  void Pack();
  void Clear();
  // Compare returns <0, 0 or >0; the sort is stable.
  void Sort(const std::function<int(void* Item1, void* Item2)>& Compare);
  TList* Expand() { return this; }

  [[noreturn]] static void Error(const std::string& Format, int Data);

protected:
  // Called after an item was added and after one was extracted or deleted
  // (never for null items).
  virtual void Notify(void* /*Ptr*/, TListNotification /*Action*/) {}

private:
  void CheckIndex(int Index) const;
  std::vector<void*> FList;
};
