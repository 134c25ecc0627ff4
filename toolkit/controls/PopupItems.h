#pragma once
// FXPopupItems: the children of one node of a popup menu, in order. The
// node owns the list and the items in it; the list is stored as the binary
// property "Item": a 32-bit little-endian count, then each child as a
// complete component stream.

#include <string>
#include <vector>

#include "toolkit/foundation/MPersistent.h"

class FXPopupContainer;
class FXPopupItem;
class TStream;

class FXPopupItems : public TMPersistent {
  DECLARE_CLASS(FXPopupItems, TMPersistent)

  explicit FXPopupItems(FXPopupContainer* AOwner);

  int Count() const { return static_cast<int>(FItems.size()); }
  FXPopupItem* Item(int Index) const;
  FXPopupItem* operator[](int Index) const { return Item(Index); }
  // The position of the first child whose Text is exactly AText, else -1.
  int IndexOf(const std::string& AText) const;
  // The position of AItem, else -1.
  int IndexOfItem(const FXPopupItem* AItem) const;
  // Appends AItem (created with the list's node as its owner).
  void Add(FXPopupItem* AItem);
  // Removes the child at Index, freeing it when AndFree; the children after
  // it move up by one. An index out of range changes nothing.
  void Delete(int Index, bool AndFree);
  // Removes every child, freeing each when AndFree.
  void Clear(bool AndFree);

  void DefineProperties(TFiler& Filer) override;

 private:
  friend class FXPopupContainer;

  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  FXPopupContainer* FNode;
  std::vector<FXPopupItem*> FItems;
};
