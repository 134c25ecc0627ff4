/*
 * Implements collections and their items. An item joins or leaves a list only through InsertItem
 * and RemoveItem, which keep FItems and the item's FCollection in step and then call
 * Update(nullptr). The collection owns its items: Clear and the destructor set FCollection to
 * nullptr before deleting, so an item's destructor does not reach back into the list. Assign
 * copies published properties matched by name.
 */
#include "platform/core/Collection.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"

const TClassInfo& TCollectionItem::StaticClass() {
  static const TClassInfo info = TClassBuilder<TCollectionItem>("TCollectionItem").Build();
  return info;
}

const TClassInfo& TCollection::StaticClass() {
  static const TClassInfo info = TClassBuilder<TCollection>("TCollection").Build();
  return info;
}

// ---------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  // Joining always appends at the end; InsertItem is what sets FCollection, so this method never
  // assigns it directly.
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  // std::find returns end for an item missing from the list, which gives Count() here; MoveItem's
  // old >= count test catches that case.
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  if (FCollection) FCollection->MoveItem(this, Value);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

void TCollectionItem::Changed() {
  if (FCollection) FCollection->Update(this);
}

namespace {
void CopyPublishedProperty(TObject& Dest, const TObject& Source, const TPropInfo& Prop, const TPropInfo& From) {
  // A property whose kind differs between the two classes is skipped, and events are never copied.
  if (Prop.Kind != From.Kind || Prop.Kind == TPropertyKind::Event) return;
  TValue value = From.Get(Source);
  if (Prop.Kind != TPropertyKind::Object) {
    if (!Prop.ReadOnly()) Prop.Set(Dest, value);
    return;
  }
  // Sub-objects are copied into ours, through the setter when there is one
  // (which normally assigns) and directly when the property is read-only.
  auto* source = dynamic_cast<const TPersistent*>(value.AsObject());
  // A null sub-object, or one that is not a TPersistent, leaves the destination untouched.
  if (!source) return;
  if (!Prop.ReadOnly()) {
    Prop.Set(Dest, value);
  } else if (auto* target = dynamic_cast<TPersistent*>(Prop.Get(Dest).AsObject())) {
    target->Assign(source);
  }
}
}  // namespace

void TCollectionItem::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TCollectionItem*>(Source);
  if (!src) return TPersistent::Assign(Source);
  if (src == this) return;
  for (const TPropInfo* p : ClassType().Properties())
    if (const TPropInfo* from = src->ClassType().FindProperty(p->Name)) CopyPublishedProperty(*this, *src, *p, *from);
  Changed();
}

// ---------------------------------------------------------------------------
// TCollection

TCollection::TCollection(TPersistent* AOwner, const TClassInfo& AItemClass, TCollectionItemFactory AFactory)
    : FOwner(AOwner), FItemClass(&AItemClass), FFactory(AFactory) {}

TCollection::~TCollection() {
  // Detach before freeing, so that the items' destructors find nothing to update.
  std::vector<TCollectionItem*> items;
  items.swap(FItems);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    (*it)->FCollection = nullptr;
    delete *it;
  }
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = FFactory(nullptr);
  InsertItem(item);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  // Add appends first, then MoveItem clamps the index into 0..Count-1. An Index equal to Count
  // leaves the item at the end, and a negative Index puts it first.
  TCollectionItem* item = Add();
  MoveItem(item, Index);
  return item;
}

// Items throws std::out_of_range before anything is freed; the item's destructor then takes it out
// of the list through SetCollection(nullptr).
void TCollection::Delete(int Index) { delete Items(Index); }

void TCollection::Clear() {
  if (FItems.empty()) return;
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    FItems.pop_back();
    item->FCollection = nullptr;
    delete item;
  }
  // Update runs once for the whole clear rather than once per item, and not at all when the
  // collection was already empty.
  Update(nullptr);
}

void TCollection::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TCollection*>(Source);
  if (!src) return TPersistent::Assign(Source);
  if (src == this) return;
  Clear();
  for (TCollectionItem* item : src->FItems) Add()->Assign(item);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  Update(nullptr);
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  Item->FCollection = nullptr;
  Update(nullptr);
}

void TCollection::MoveItem(TCollectionItem* Item, int NewIndex) {
  int count = Count();
  int old = Item->Index();
  if (Item->FCollection != this || old >= count) return;
  // Example: with 3 items, moving item 0 to index 5 clamps NewIndex to 2. The erase shifts the
  // other two down, then the insert at 2 leaves the item last.
  NewIndex = std::clamp(NewIndex, 0, count - 1);
  if (old == NewIndex) return;
  FItems.erase(FItems.begin() + old);
  FItems.insert(FItems.begin() + NewIndex, Item);
  Update(nullptr);
}
