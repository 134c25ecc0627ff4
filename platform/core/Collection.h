#pragma once
// TCollection: an owned, ordered list of items of one class (columns,
// panels, menu entries), published as an Object property of its owner.
// Forms store it as a list of items, each with its own published properties.

#include <vector>

#include "platform/core/Persistent.h"

class TCollection;

// One entry of a collection. Subclasses publish the item's values; the form
// reader and writer and Assign work on those published properties.
class TCollectionItem : public TPersistent {
  DECLARE_CLASS(TCollectionItem, TPersistent)

  // Appends the new item to Collection when one is given.
  explicit TCollectionItem(TCollection* ACollection);
  // Takes the item out of its collection.
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item into another collection (nullptr: into none).
  void SetCollection(TCollection* Value);
  // Position in the collection; -1 when in none.
  int Index() const;
  // Moves the item to another position (clamped to the collection's range).
  void SetIndex(int Value);

  TPersistent* GetOwner() const override;
  // From another item: every writable published property that both classes
  // publish, except events (which belong to the form the source was read
  // into). Read-only sub-objects are copied with their own Assign.
  void Assign(const TPersistent* Source) override;

 protected:
  // Tells the collection that this item's values changed.
  void Changed();

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

// Creates an item of the collection's class inside Collection.
using TCollectionItemFactory = TCollectionItem* (*)(TCollection* Collection);

template <class TItem>
TCollectionItemFactory CollectionItemFactory() {
  return [](TCollection* Collection) -> TCollectionItem* { return new TItem(Collection); };
}

class TCollection : public TPersistent {
  DECLARE_CLASS(TCollection, TPersistent)

  // Items are created with Factory and are of class ItemClass. Owner is the
  // object that publishes the collection.
  TCollection(TPersistent* AOwner, const TClassInfo& AItemClass, TCollectionItemFactory AFactory);
  ~TCollection() override;

  // Convenience for the common case:
  //   FItems = TCollection::Of<TPanelItem>(this);
  template <class TItem>
  static TCollection* Of(TPersistent* AOwner) {
    return new TCollection(AOwner, TItem::StaticClass(), CollectionItemFactory<TItem>());
  }

  const TClassInfo& ItemClass() const { return *FItemClass; }
  TPersistent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  int Count() const { return static_cast<int>(FItems.size()); }
  // The item at Index; std::out_of_range for a bad index.
  TCollectionItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

  // A new item at the end.
  TCollectionItem* Add();
  // A new item at Index (0..Count).
  TCollectionItem* Insert(int Index);
  // Frees the item at Index.
  void Delete(int Index);
  // Frees every item.
  void Clear();

  // From another collection: the same number of items, each assigned from
  // the source item at the same index.
  void Assign(const TPersistent* Source) override;

 protected:
  // Called after the list changed (Item nullptr) or one item's values did.
  virtual void Update(TCollectionItem* Item) {}

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void MoveItem(TCollectionItem* Item, int NewIndex);

  TPersistent* FOwner;
  const TClassInfo* FItemClass;
  TCollectionItemFactory FFactory;
  std::vector<TCollectionItem*> FItems;
};
