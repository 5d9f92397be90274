/*
 * Tests TList, a list of shared pointers, and EntityListAdd on it. Walking a list must go on
 * correctly while entries are removed, and removing an item must take out every entry of it and
 * leave the first and last links right. EntityListAdd must place each entity by its order field,
 * highest first.
 */
#include "engine/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pivot.h"
#include "engine_test_support.h"

namespace {

struct Item {
  explicit Item(int v) : value(v) {}
  int value;
};

// Collects each item's value in walking order, so a whole list can be compared as one vector.
std::vector<int> Values(const TList<Item>& list) {
  std::vector<int> out;
  for (const auto& item : list) out.push_back(item->value);
  return out;
}

}  // namespace

TEST(List, WalkSurvivesRemovalOfCurrentAndOtherEntries) {
  TList<Item> list;
  std::vector<std::shared_ptr<Item>> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(std::make_shared<Item>(i));
    list.AddLast(items.back());
  }
  std::vector<int> visited;
  for (const auto& item : list) {
    visited.push_back(item->value);
    // Removing the current entry (1) still lets the walk reach 2; removing 3 during 2's step makes
    // the walk skip it and go to 4.
    if (item->value == 1) list.Remove(item.get());      // the current entry
    if (item->value == 2) list.Remove(items[3].get());  // the next entry
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(Values(list), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(list.Count(), 3);
}

TEST(List, RemovesEveryOccurrenceAndKeepsEndsConsistent) {
  TList<Item> list;
  auto a = std::make_shared<Item>(1), b = std::make_shared<Item>(2);
  list.AddLast(a);
  list.AddLast(b);
  list.AddLast(a);
  // Remove returns how many entries it took out; a was added twice, so 2.
  EXPECT_EQ(list.Remove(a.get()), 2);
  EXPECT_EQ(Values(list), (std::vector<int>{2}));
  EXPECT_EQ(list.Last(), b);
  list.AddFirst(a);
  // a is first, so inserting 3 before the last link (2) gives 1, 3, 2.
  list.InsertBefore(list.LastLink(), std::make_shared<Item>(3));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 2}));
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
}

class EntityListAddTest : public EngineTest {};

TEST_F(EntityListAddTest, KeepsListSortedByOrder) {
  // Orders 0, 5, 0, 5, -1, 2 added in this sequence: 5 (second), 5 (first),
  // 2, 0 (first), 0 (second), -1.
  const int orders[] = {0, 5, 0, 5, -1, 2};
  const char* names[] = {"a0", "b5", "c0", "d5", "e-1", "f2"};
  TList<TEntity> list;
  for (int i = 0; i < 6; ++i) {
    TPivotPtr p = TPivot::CreatePivot(nullptr);
    p->NameEntity(names[i]);
    p->order = orders[i];
    p->EntityListAdd(list);
  }
  std::vector<std::string> got;
  for (const auto& e : list) got.push_back(e->EntityName());
  EXPECT_EQ(got, (std::vector<std::string>{"d5", "b5", "f2", "a0", "c0", "e-1"}));
}
