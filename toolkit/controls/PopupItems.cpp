/*
 * Keeps a node's ordered children as raw pointers that the node owns. Lookups scan the vector.
 * Removal takes the item out of the vector before freeing it, so a freed child's destructor never
 * finds itself. DefineProperties hooks the binary "Item" property, and ReadData and WriteData move
 * the count and then each child's full stream.
 */
#include "toolkit/controls/PopupItems.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "toolkit/controls/PopupItem.h"

const TClassInfo& FXPopupItems::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPopupItems>("FXPopupItems").Build();
  return info;
}

// FNode becomes the owner of every child that ReadData creates.
FXPopupItems::FXPopupItems(FXPopupContainer* AOwner) : TMPersistent(AOwner), FNode(AOwner) {}

FXPopupItem* FXPopupItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)];
}

// Exact, case-sensitive comparison; the first match wins.
int FXPopupItems::IndexOf(const std::string& AText) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->Text() == AText) return i;
  return -1;
}

int FXPopupItems::IndexOfItem(const FXPopupItem* AItem) const {
  const auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void FXPopupItems::Add(FXPopupItem* AItem) {
  // A null pointer is ignored. Duplicates are not checked.
  if (AItem) FItems.push_back(AItem);
}

void FXPopupItems::Delete(int Index, bool AndFree) {
  if (Index < 0 || Index >= Count()) return;
  FXPopupItem* item = FItems[static_cast<size_t>(Index)];
  // Erased before the delete, so the child's destructor finds nothing to remove.
  FItems.erase(FItems.begin() + Index);
  if (AndFree) delete item;
}

void FXPopupItems::Clear(bool AndFree) {
  // The list is emptied before any child is freed, so a child leaving its
  // parent's list finds nothing to remove.
  std::vector<FXPopupItem*> items = std::exchange(FItems, {});
  if (AndFree)
    for (FXPopupItem* item : items) delete item;
}

void FXPopupItems::DefineProperties(TFiler& Filer) {
  // The last argument is Count() > 0, so an empty list gives no "Item" data.
  Filer.DefineBinaryProperty(
      "Item", [this](TStream& S) { ReadData(S); }, [this](TStream& S) { WriteData(S); }, Count() > 0);
}

void FXPopupItems::WriteData(TStream& Stream) {
  const auto count = static_cast<uint32_t>(FItems.size());
  // The bytes are spelled out low first so the stream does not depend on host byte order. Example:
  // 258 children write 02 01 00 00.
  const uint8_t bytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                            static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  Stream.WriteBuffer(bytes, sizeof bytes);
  for (FXPopupItem* item : FItems) item->SaveToStream(Stream);
}

void FXPopupItems::ReadData(TStream& Stream) {
  uint8_t bytes[4];
  Stream.ReadBuffer(bytes, sizeof bytes);
  // bytes[3] is widened first so that shifting it by 24 stays unsigned.
  const uint32_t count = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  // Decision of this program: reading replaces the children the node had,
  // so that a list read twice does not hold every child twice.
  Clear(true);
  for (uint32_t i = 0; i < count; ++i) {
    // Each child is owned by this list's node before it loads, so its Owner is set during loading.
    auto item = std::make_unique<FXPopupItem>(FNode);
    item->LoadFromStream(Stream);
    // Released only after a successful load. If LoadFromStream throws, the unique_ptr frees the
    // partial child and the list never holds it.
    Add(item.release());
  }
}
