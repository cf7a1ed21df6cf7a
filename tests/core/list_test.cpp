/*
 * Exercises TList, a list of untyped pointers. Edits by position and by value are traced step by
 * step against the expected contents. Each index, count or capacity out of bounds must raise an
 * EListError naming the bad number. The Notify hook, overridden by a subclass, must report the
 * items added, extracted and deleted.
 */
#include "host/core/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/sysutils.h"

namespace {

// Each item is an address into this array, so a pointer's target equals its own index and Contents
// can print a list as plain numbers.
int Values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void* P(int i) { return &Values[i]; }
int V(void* p) { return *static_cast<int*>(p); }

std::vector<int> Contents(const TList& list) {
  std::vector<int> out;
  // Null slots, such as SetCount leaves when it grows the list, print as -1.
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i] ? V(list[i]) : -1);
  return out;
}

class TLoggingList : public TList {
public:
  std::vector<std::string> Log;

protected:
  void Notify(void* Ptr, TListNotification Action) override {
    // Indexed by the notification's numeric value, so this order must follow that of
    // TListNotification.
    static const char* kNames[] = {"added", "extracted", "deleted"};
    Log.push_back(std::string(kNames[Action]) + " " + std::to_string(V(Ptr)));
  }
};

TEST(TList, Operations) {
  TList list;
  EXPECT_EQ(list.Add(P(1)), 0);
  EXPECT_EQ(list.Add(P(2)), 1);
  list.Insert(0, P(0));
  list.Insert(3, P(3));  // at Count: appends
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.IndexOf(P(2)), 2);
  EXPECT_EQ(list.IndexOf(P(7)), -1);
  list.Exchange(0, 3);
  EXPECT_EQ(Contents(list), (std::vector<int>{3, 1, 2, 0}));
  // Move takes the item out of index 0 and reinserts it at 2: {3,1,2,0} becomes {1,2,0}, then
  // {1,2,3,0}.
  list.Move(0, 2);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3, 0}));
  // Remove returns the index the item had, and -1 once it is gone; Extract returns the pointer
  // itself, or null.
  EXPECT_EQ(list.Remove(P(2)), 1);
  EXPECT_EQ(list.Remove(P(2)), -1);
  EXPECT_EQ(list.Extract(P(3)), P(3));
  EXPECT_EQ(list.Extract(P(3)), nullptr);
  EXPECT_EQ(V(list.First()), 1);
  EXPECT_EQ(V(list.Last()), 0);
  // Growing the count pads with null entries, which Pack then drops.
  list.SetCount(4);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 0, -1, -1}));
  list.Pack();
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 0}));
  list.Put(1, P(5));
  list.Add(P(4));
  // {1,0} becomes {1,5} by Put and {1,5,4} by Add, then sorts by the comparator's signed
  // difference.
  list.Sort([](void* a, void* b) { return V(a) - V(b); });
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 4, 5}));
  list.SetCapacity(10);
  EXPECT_GE(list.Capacity(), 10);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TList, IndexErrors) {
  TList list;
  list.Add(P(1));
  list.Add(P(2));
  struct {
    const char* Name;
    std::function<void()> Act;
    const char* Message;
  } cases[] = {
      {"Get", [&] { list.Get(2); }, "List index out of bounds (2)"},
      {"Get -1", [&] { list.Get(-1); }, "List index out of bounds (-1)"},
      {"Put", [&] { list.Put(5, nullptr); }, "List index out of bounds (5)"},
      {"Insert", [&] { list.Insert(3, nullptr); }, "List index out of bounds (3)"},
      {"Delete", [&] { list.Delete(2); }, "List index out of bounds (2)"},
      {"Exchange", [&] { list.Exchange(0, 9); }, "List index out of bounds (9)"},
      {"Move", [&] { list.Move(4, 0); }, "List index out of bounds (4)"},
      {"SetCount", [&] { list.SetCount(-1); }, "List count out of bounds (-1)"},
      {"SetCapacity", [&] { list.SetCapacity(1); }, "List capacity out of bounds (1)"},
  };
  // Insert accepts an index equal to Count (2) but not 3, and capacity 1 lies below the count of
  // 2.
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    try {
      tc.Act();
      ADD_FAILURE() << "no exception";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), tc.Message);
    }
  }
  // None of the failed calls changed the list.
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2}));
  TList empty;
  EXPECT_THROW(empty.First(), EListError);
  EXPECT_THROW(empty.Last(), EListError);
}

TEST(TList, NotifiesAddsExtractionsAndDeletions) {
  TLoggingList list;
  list.Add(P(1));
  list.Add(nullptr);  // null items are not announced
  list.Insert(0, P(2));
  list.Put(0, P(3));
  list.Extract(P(1));
  list.Delete(0);
  list.Add(P(4));
  list.Add(P(5));
  list.Clear();
  // Put is announced as deletion of the old item then addition of the new. Delete(0) hits 3
  // because Extract left {3, null}. Clear reports from the last item back, skipping the null still
  // at index 0.
  EXPECT_EQ(list.Log, (std::vector<std::string>{"added 1", "added 2", "deleted 2", "added 3",
                                                "extracted 1", "deleted 3", "added 4", "added 5",
                                                "deleted 5", "deleted 4"}));
}

}  // namespace
