/*
 * Exercises TCollection holding TSampleItem. The tests cover order through Add, Insert, SetIndex,
 * Delete and direct deletion, moving an item to another collection, copying with Assign, and the
 * Update notifications. TSampleItem::Live counts the items that exist, so the tests can check that
 * each collection frees what it owns.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SampleClasses.h"
#include "platform/core/Collection.h"
#include "platform/core/Exceptions.h"

namespace {

std::vector<int> Values(const TCollection& C) {
  std::vector<int> v;
  // The cast assumes every item is a TSampleItem, which holds for the collections these tests
  // build.
  for (int i = 0; i < C.Count(); ++i) v.push_back(static_cast<TSampleItem*>(C.Items(i))->Value());
  return v;
}

TSampleItem* AddItem(TCollection& C, int Value, const std::string& Caption = "") {
  auto* item = static_cast<TSampleItem*>(C.Add());
  item->SetValue(Value);
  item->SetCaption(Caption);
  return item;
}

// Records what the collection reports, to see that changes are announced.
class TWatchedCollection : public TCollection {
 public:
  // Has no owner and TSampleItem as its item class, so Add creates sample items.
  TWatchedCollection() : TCollection(nullptr, TSampleItem::StaticClass(), CollectionItemFactory<TSampleItem>()) {}
  std::vector<TCollectionItem*> Updates;

 protected:
  // Records each notification in order, including nullptr arguments, so a test can compare the
  // whole sequence.
  void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
};

}  // namespace

TEST(Collection, KeepsItemsInOrderThroughInsertMoveAndDelete) {
  // Live is static and shared across tests, so the test compares against its value at the start
  // rather than against zero.
  int live = TSampleItem::Live;
  {
    TSampleContainer owner(nullptr);
    TCollection& c = *owner.Items();
    EXPECT_EQ(&c.ItemClass(), &TSampleItem::StaticClass());
    EXPECT_EQ(c.Owner(), &owner);

    AddItem(c, 1);
    AddItem(c, 2);
    TSampleItem* three = AddItem(c, 3);
    static_cast<TSampleItem*>(c.Insert(1))->SetValue(9);
    EXPECT_EQ(Values(c), (std::vector<int>{1, 9, 2, 3}));
    EXPECT_EQ(three->Index(), 3);
    EXPECT_EQ(three->Collection(), &c);
    EXPECT_EQ(three->GetOwner(), &c);

    three->SetIndex(0);
    EXPECT_EQ(Values(c), (std::vector<int>{3, 1, 9, 2}));
    three->SetIndex(100);  // clamped to the last place
    EXPECT_EQ(Values(c), (std::vector<int>{1, 9, 2, 3}));

    // Deleting index 1 of {1, 9, 2, 3} removes 9. Deleting three then leaves {1, 2}, so index 2 is
    // out of range.
    c.Delete(1);
    delete three;  // an item freed directly leaves its collection
    EXPECT_EQ(Values(c), (std::vector<int>{1, 2}));
    EXPECT_THROW(c.Items(2), std::out_of_range);

    // An item made for a collection joins it, and can move to another.
    auto* joined = new TSampleItem(&c);
    EXPECT_EQ(joined->Index(), 2);
    // Both other and owner are destroyed at the closing brace, so by the final check each has
    // freed the items it holds.
    TWatchedCollection other;
    joined->SetCollection(&other);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(joined->Index(), 0);

    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(TSampleItem::Live, live + 1);  // the moved item, until `other` goes
  }
  EXPECT_EQ(TSampleItem::Live, live);  // collections free their items
}

TEST(Collection, AssignCopiesItemsByTheirPublishedProperties) {
  TSampleContainer target(nullptr);
  TSampleContainer source(nullptr);
  AddItem(*source.Items(), 1, "one")->SetTarget(&source);
  AddItem(*source.Items(), 2, "two");
  for (int i = 0; i < 3; ++i) AddItem(*target.Items(), 7);
  int live = TSampleItem::Live;

  target.SetItems(source.Items());  // the setter assigns
  ASSERT_EQ(target.Items()->Count(), 2);
  EXPECT_EQ(TSampleItem::Live, live - 1);  // three replaced by two
  auto* first = static_cast<TSampleItem*>(target.Items()->Items(0));
  EXPECT_NE(first, source.Items()->Items(0));
  EXPECT_EQ(first->Caption(), "one");
  EXPECT_EQ(first->Value(), 1);
  // Assign copies the reference itself: the new item points at source, not at a copy of it.
  EXPECT_EQ(first->Target(), &source);
  EXPECT_EQ(Values(*target.Items()), (std::vector<int>{1, 2}));

  target.Items()->Assign(target.Items());  // assigning itself changes nothing
  EXPECT_EQ(Values(*target.Items()), (std::vector<int>{1, 2}));
  // A font is not a collection, so assigning from it throws EConvertError, both for the whole
  // collection and for one item.
  EXPECT_THROW(target.Items()->Assign(target.Font()), EConvertError);
  EXPECT_THROW(first->Assign(target.Font()), EConvertError);
}

TEST(Collection, AnnouncesChangesToTheListAndToItems) {
  TWatchedCollection c;
  TSampleItem* a = AddItem(c, 1);
  TSampleItem* b = AddItem(c, 2);
  // Discards whatever the two adds reported, so only the four calls below are counted.
  c.Updates.clear();

  b->Assign(a);
  b->SetIndex(0);
  c.Delete(1);
  c.Clear();
  // One entry per call: the item's Assign reports that item, while SetIndex, Delete and Clear each
  // report nullptr.
  EXPECT_EQ(c.Updates, (std::vector<TCollectionItem*>{b, nullptr, nullptr, nullptr}));
}
