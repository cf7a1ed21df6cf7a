// TVxIntegerList: range, order and duplicates rules with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "lib/common/VxIntLst.h"

namespace {

std::vector<int32_t> Values(const TVxIntegerList& list) {
  std::vector<int32_t> v;
  for (int i = 0; i < list.Count(); ++i) v.push_back(list[i]);
  return v;
}

// Uses Add for each value, so the list's own range, sort and duplicate rules decide what is stored
// and where; it is not a raw append.
void Fill(TVxIntegerList& list, std::initializer_list<int32_t> values) {
  for (int32_t v : values) list.Add(v);
}

// Runs f, which must raise E with exactly message, and checks that the list
// kept its values and settings.
template <class E, class F>
void ExpectRefused(TVxIntegerList& list, F f, const std::string& message) {
  // The snapshot is taken before f runs so the checks after the catch can show that a refused call
  // left contents, Min, Max and Sorted untouched.
  const std::vector<int32_t> before = Values(list);
  const int32_t min = list.Min(), max = list.Max();
  const bool sorted = list.Sorted();
  try {
    f();
    // Reached only if f returned normally; ADD_FAILURE records the failure without leaving, so the
    // state checks below still run. An exception not derived from E leaves this function uncaught.
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    // The match is exact, including the "\r" that joins the two parts of the SetMin and SetMax
    // messages.
    EXPECT_EQ(e.Message(), message);
  }
  EXPECT_EQ(Values(list), before);
  EXPECT_EQ(list.Min(), min);
  EXPECT_EQ(list.Max(), max);
  EXPECT_EQ(list.Sorted(), sorted);
}

// A TPersistent that is not a TVxIntegerList, used to send Assign down its path for other classes.
class TOther : public TPersistent {
public:
  std::string ClassName() const override { return "TOther"; }
};

}  // namespace

TEST(VxIntegerList, StartsEmptyUnsortedIgnoringDuplicatesWithoutRange) {
  TVxIntegerList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Min(), 0);
  EXPECT_EQ(list.Max(), 0);
  EXPECT_FALSE(list.Sorted());
  EXPECT_EQ(list.Duplicates(), dupIgnore);
  EXPECT_EQ(list.ClassName(), "TVxIntegerList");
  EXPECT_TRUE(list.InheritsFrom<TPersistent>());
}

// Min and Max both start at 0, and with Min equal to Max no range is enforced, so even the
// smallest and largest int32_t values are stored. SetMin(7) still checks the entries and is
// refused because the smallest int32_t value and -5 lie below 7.
TEST(VxIntegerList, NoRangeWhenMinEqualsMax) {
  TVxIntegerList list;
  Fill(list, {-2147483647 - 1, 2147483647, 0, -5});
  EXPECT_EQ(Values(list), (std::vector<int32_t>{-2147483647 - 1, 2147483647, 0, -5}));
  ExpectRefused<EOutOfRange>(list, [&] { list.SetMin(7); },
                             "Unable to set new minimum value.\rList contains values below 7");
}

// SetMin(1) on an empty list raises Max from 0 to 1. After SetMax(10) the range 1..10 is active
// and both ends are inclusive, since the values 1 and 10 are accepted.
TEST(VxIntegerList, RangeRefusesOutsideValuesAndKeepsTheList) {
  TVxIntegerList list;
  list.SetMin(1);
  EXPECT_EQ(list.Max(), 1);  // raised to the new minimum
  list.SetMax(10);
  Fill(list, {3, 1, 10});
  // Add, Insert, InsertNumber and SetItem each check the range before changing anything, which
  // ExpectRefused confirms by comparing the list before and after.
  ExpectRefused<EOutOfRange>(list, [&] { list.Add(11); }, "Value must be within 1..10");
  ExpectRefused<EOutOfRange>(list, [&] { list.Add(0); }, "Value must be within 1..10");
  ExpectRefused<EOutOfRange>(list, [&] { list.Insert(0, -3); }, "Value must be within 1..10");
  ExpectRefused<EOutOfRange>(list, [&] { list.InsertNumber(1, 12); }, "Value must be within 1..10");
  ExpectRefused<EOutOfRange>(list, [&] { list.SetItem(0, 100); }, "Value must be within 1..10");
  // EOutOfRange is a list error
  ExpectRefused<EListError>(list, [&] { list.Add(11); }, "Value must be within 1..10");
  // 9 lies inside 1..10, so SetItem replaces index 0 in place.
  list.SetItem(0, 9);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{9, 1, 10}));
}

TEST(VxIntegerList, MinAndMaxChangesContradictedByEntriesAreRefused) {
  TVxIntegerList list;
  // No range is active, so the entries 5, -3 and 8 are stored. SetMin(-2) is refused because -3 is
  // below it, and SetMax(7) because 8 is above it.
  Fill(list, {5, -3, 8});
  ExpectRefused<EOutOfRange>(list, [&] { list.SetMin(-2); },
                             "Unable to set new minimum value.\rList contains values below -2");
  ExpectRefused<EOutOfRange>(list, [&] { list.SetMax(7); },
                             "Unable to set new maximum value.\rList contains values above 7");
  // -3 equals the smallest entry and is accepted, so the check is strict: only values below the
  // new bound block it.
  list.SetMin(-3);
  EXPECT_EQ(list.Min(), -3);
  EXPECT_EQ(list.Max(), 0);  // raised only when lower: 0 is not below -3
  list.SetMax(8);
  EXPECT_EQ(list.Max(), 8);
  // Max below Min lowers Min
  TVxIntegerList empty;
  // On an empty list SetMin(5) raises Max to 5. SetMax(2) then lies below Min, so Min drops to 2.
  // SetMin(4) is above that Max, so Max rises to 4.
  empty.SetMin(5);
  empty.SetMax(2);
  EXPECT_EQ(empty.Min(), 2);
  EXPECT_EQ(empty.Max(), 2);
  empty.SetMin(4);
  EXPECT_EQ(empty.Max(), 4);
}

TEST(VxIntegerList, UnsortedAddAppendsAndReturnsTheEnd) {
  TVxIntegerList list;
  // An unsorted Add appends and returns the new entry's index, which is Count before the call.
  EXPECT_EQ(list.Add(5), 0);
  EXPECT_EQ(list.Add(2), 1);
  EXPECT_EQ(list.Add(9), 2);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{5, 2, 9}));
}

TEST(VxIntegerList, DupIgnoreKeepsCountSortedOrNot) {
  TVxIntegerList unsorted;
  Fill(unsorted, {5, 2, 9});
  // Under dupIgnore an unsorted Add of an existing value still returns Count, here 3, though
  // nothing is appended. Insert likewise drops the 9 without an error.
  EXPECT_EQ(unsorted.Add(2), 3);  // the end position, nothing added
  EXPECT_EQ(unsorted.Count(), 3);
  unsorted.Insert(0, 9);
  EXPECT_EQ(Values(unsorted), (std::vector<int32_t>{5, 2, 9}));

  TVxIntegerList sorted;
  sorted.SetSorted(true);
  Fill(sorted, {5, 2, 9});
  // In the sorted list 2, 5, 9, Add(5) stores nothing and returns 1, the index of the 5 already
  // present.
  EXPECT_EQ(sorted.Add(5), 1);  // where it stands
  EXPECT_EQ(Values(sorted), (std::vector<int32_t>{2, 5, 9}));
}

TEST(VxIntegerList, SortedDupErrorRefusesACopy) {
  TVxIntegerList list;
  list.SetSorted(true);
  list.SetDuplicates(dupError);
  Fill(list, {4, 1, 7});
  ExpectRefused<EListError>(list, [&] { list.Add(4); }, "Duplicates not allowed");
  // 5 fits between 4 and 7, so it lands at index 2 and the list stays ordered.
  EXPECT_EQ(list.Add(5), 2);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 4, 5, 7}));
}

TEST(VxIntegerList, UnsortedDupErrorAndDupAcceptStoreCopies) {
  // Unsorted lists keep copies under dupError as well as dupAccept: no duplicate error is raised,
  // and Insert at 0 adds a third 3.
  for (TDuplicates mode : {dupError, dupAccept}) {
    TVxIntegerList list;
    list.SetDuplicates(mode);
    Fill(list, {3, 3});
    list.Insert(0, 3);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{3, 3, 3}));
  }
}

TEST(VxIntegerList, SortedDupAcceptInsertsBeforeTheFirstEqualEntry) {
  TVxIntegerList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  Fill(list, {1, 4, 4, 4, 9});
  // In 1, 4, 4, 4, 9 the new 4 goes to index 1, in front of the existing 4s. Find and IndexOf also
  // report 1, the first of the equal entries.
  EXPECT_EQ(list.Add(4), 1);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 4, 4, 4, 4, 9}));
  int index = -1;
  EXPECT_TRUE(list.Find(4, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.IndexOf(4), 1);
}

TEST(VxIntegerList, SortedAddKeepsOrder) {
  TVxIntegerList list;
  list.SetSorted(true);
  const int32_t input[] = {50, -7, 12, 0, 99, 12, -100, 3};
  for (int32_t v : input) list.Add(v);
  // The default dupIgnore drops the second 12, so eight inputs give seven entries.
  EXPECT_EQ(Values(list), (std::vector<int32_t>{-100, -7, 0, 3, 12, 50, 99}));
}

TEST(VxIntegerList, FindTable) {
  TVxIntegerList list;
  list.SetSorted(true);
  Fill(list, {10, 20, 30});
  struct TCase {
    int32_t Value;
    bool Found;
    int Index;
  };
  // Find returns whether the value is present and sets index to its position, or to where it would
  // be inserted. 15 lies between 10 and 20, giving 1; 31 lies past the end, giving 3, the Count.
  const TCase cases[] = {{5, false, 0}, {10, true, 0}, {15, false, 1}, {20, true, 1},
                         {30, true, 2}, {31, false, 3}};
  for (const TCase& c : cases) {
    int index = -1;
    EXPECT_EQ(list.Find(c.Value, index), c.Found) << c.Value;
    EXPECT_EQ(index, c.Index) << c.Value;
  }
  TVxIntegerList empty;
  int index = -1;
  EXPECT_FALSE(empty.Find(3, index));
  // On an empty list Find sets the index to 0, the only place an insert could go.
  EXPECT_EQ(index, 0);
}

TEST(VxIntegerList, IndexOf) {
  TVxIntegerList list;
  list.SetDuplicates(dupAccept);
  Fill(list, {7, 3, 7, 1});
  // Unsorted IndexOf gives the first match from the front, here the 7 at 0, and -1 for a value
  // that is absent.
  EXPECT_EQ(list.IndexOf(7), 0);
  EXPECT_EQ(list.IndexOf(1), 3);
  EXPECT_EQ(list.IndexOf(2), -1);
  list.SetSorted(true);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 3, 7, 7}));
  // After SetSorted(true) gives 1, 3, 7, 7, the first 7 is at index 2.
  EXPECT_EQ(list.IndexOf(7), 2);
  EXPECT_EQ(list.IndexOf(4), -1);
}

TEST(VxIntegerList, InsertRules) {
  TVxIntegerList list;
  Fill(list, {1, 2});
  list.Insert(0, 0);
  // Insert accepts positions 0 through Count inclusive. Below, -1 and 5 lie outside 0..4 and the
  // message names the rejected index.
  list.Insert(3, 3);  // at Count: appends
  EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 1, 2, 3}));
  ExpectRefused<EListError>(list, [&] { list.Insert(-1, 9); }, "List index out of bounds (-1)");
  ExpectRefused<EListError>(list, [&] { list.Insert(5, 9); }, "List index out of bounds (5)");
  list.SetSorted(true);
  // A sorted list refuses Insert at any position, even one that would keep the order.
  ExpectRefused<EListError>(list, [&] { list.Insert(0, 9); }, "Operation not allowed on sorted list");
  // the sorted check comes before the position check
  ExpectRefused<EListError>(list, [&] { list.Insert(99, 9); }, "Operation not allowed on sorted list");
}

TEST(VxIntegerList, InsertNumberIgnoresTheSortOrder) {
  TVxIntegerList list;
  list.SetSorted(true);
  Fill(list, {1, 5});
  // InsertNumber places 9 at position 0 of a sorted list, ahead of smaller values, where Insert
  // would be refused.
  list.InsertNumber(0, 9);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{9, 1, 5}));
}

TEST(VxIntegerList, IndexErrorsOfItemsDeleteExchangeMove) {
  TVxIntegerList list;
  Fill(list, {1, 2, 3});
  // Reads through Items and operator[], and SetItem, Delete, Exchange and Move, all need indices
  // in 0..Count-1, so 3 is out for three entries. The message names the index that failed, for
  // Move(1, 3) the destination.
  ExpectRefused<EListError>(list, [&] { (void)list.Items(3); }, "List index out of bounds (3)");
  ExpectRefused<EListError>(list, [&] { (void)list[-1]; }, "List index out of bounds (-1)");
  ExpectRefused<EListError>(list, [&] { list.SetItem(3, 0); }, "List index out of bounds (3)");
  ExpectRefused<EListError>(list, [&] { list.Delete(3); }, "List index out of bounds (3)");
  ExpectRefused<EListError>(list, [&] { list.Exchange(0, 4); }, "List index out of bounds (4)");
  ExpectRefused<EListError>(list, [&] { list.Move(-2, 1); }, "List index out of bounds (-2)");
  ExpectRefused<EListError>(list, [&] { list.Move(1, 3); }, "List index out of bounds (3)");
}

TEST(VxIntegerList, DeleteExchangeMoveIgnoreSorted) {
  TVxIntegerList list;
  list.SetSorted(true);
  Fill(list, {1, 2, 3, 4});
  // Exchange, Move and Delete work on positions and do not re-sort. Move(0, 2) takes 4 from the
  // front and puts it at index 2, giving 2, 3, 4, 1. Sorted stays true throughout.
  list.Exchange(0, 3);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{4, 2, 3, 1}));
  list.Move(0, 2);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{2, 3, 4, 1}));
  list.Move(3, 0);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3, 4}));
  list.Delete(1);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_TRUE(list.Sorted());
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(VxIntegerList, SetItemDoesNotResort) {
  TVxIntegerList list;
  list.SetSorted(true);
  Fill(list, {1, 2, 3});
  // SetItem writes in place, so 10 stays at index 0 of a sorted list.
  list.SetItem(0, 10);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{10, 2, 3}));
}

TEST(VxIntegerList, SortingOnSetSortedAndSort) {
  TVxIntegerList list;
  list.SetDuplicates(dupAccept);
  Fill(list, {5, -1, 5, 3, 100, -50, 0, 3, 3, 7, 2, 1});
  // Switching Sorted on sorts the existing entries, keeping the copies dupAccept stored.
  list.SetSorted(true);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{-50, -1, 0, 1, 2, 3, 3, 3, 5, 5, 7, 100}));
  // turning Sorted off keeps the order; Sort sorts without the flag
  list.SetSorted(false);
  // Swaps -50 and 100 so that Sort has to reorder the list.
  list.Exchange(0, 11);
  list.Sort();
  EXPECT_FALSE(list.Sorted());
  EXPECT_EQ(Values(list), (std::vector<int32_t>{-50, -1, 0, 1, 2, 3, 3, 3, 5, 5, 7, 100}));

  TVxIntegerList big;
  big.SetDuplicates(dupAccept);
  // Builds 2000 pseudo-random values with many repeats. seed >> 8 is below 2^24, so the cast stays
  // non-negative; % 300 gives 0..299, and subtracting 150 gives -150..149. The result of Sort is
  // checked against std::sort.
  uint32_t seed = 12345;
  std::vector<int32_t> expected;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int32_t v = int32_t(seed >> 8) % 300 - 150;
    big.Add(v);
    expected.push_back(v);
  }
  big.Sort();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Values(big), expected);
}

TEST(VxIntegerList, AssignAddIntegersAndEquals) {
  TVxIntegerList source;
  source.SetDuplicates(dupAccept);
  Fill(source, {4, 1, 4, 2});

  TVxIntegerList copy;
  copy.SetDuplicates(dupAccept);
  Fill(copy, {99});
  // Assign replaces the 99 with the source entries in their order, and Equals then holds in both
  // directions.
  copy.Assign(&source);
  EXPECT_EQ(Values(copy), (std::vector<int32_t>{4, 1, 4, 2}));
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_TRUE(source.Equals(&copy));

  // the destination's own rules apply: it ignores duplicates and sorts
  TVxIntegerList sorted;
  sorted.SetSorted(true);
  // The target keeps its own Sorted and dupIgnore settings, so the second 4 is dropped. The
  // entries and their count no longer match the source, so Equals is false.
  sorted.Assign(&source);
  EXPECT_EQ(Values(sorted), (std::vector<int32_t>{1, 2, 4}));
  EXPECT_FALSE(sorted.Equals(&source));

  // AddIntegers appends to what is there
  TVxIntegerList more;
  more.SetDuplicates(dupAccept);
  Fill(more, {7});
  more.AddIntegers(&source);
  EXPECT_EQ(Values(more), (std::vector<int32_t>{7, 4, 1, 4, 2}));
  more.AddIntegers(&more);  // a list added to itself doubles once
  // The five entries are appended once, giving 10, rather than again as the list grows.
  EXPECT_EQ(more.Count(), 10);

  // Assigning a list to itself keeps it
  more.Assign(&more);
  EXPECT_EQ(more.Count(), 10);

  TVxIntegerList empty1, empty2;
  EXPECT_TRUE(empty1.Equals(&empty2));
  // Equals with nullptr returns false rather than raising.
  EXPECT_FALSE(empty1.Equals(nullptr));
  TVxIntegerList prefix;
  Fill(prefix, {4, 1});
  // 4, 1 is a prefix of the source but has fewer entries, so Equals is false.
  EXPECT_FALSE(prefix.Equals(&source));
}

TEST(VxIntegerList, AssignFromAnotherClassDefersToTheHost) {
  TVxIntegerList list;
  Fill(list, {1});
  TOther other;
  // Assign from a TPersistent that is not a TVxIntegerList raises EConvertError and leaves the
  // list's single entry in place.
  EXPECT_THROW(list.Assign(&other), EConvertError);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1}));
}

TEST(VxIntegerList, AssignIntoARangedListThatRefusesStopsAtTheValue) {
  TVxIntegerList source;
  Fill(source, {2, 20});
  TVxIntegerList ranged;
  ranged.SetMin(1);
  ranged.SetMax(10);
  // Assign copies value by value: 2 is stored, then 20 falls outside 1..10 and raises. The entries
  // copied before it stay.
  EXPECT_THROW(ranged.Assign(&source), EOutOfRange);
  EXPECT_EQ(Values(ranged), (std::vector<int32_t>{2}));
}
