/*
 * Supplies the base graphic's class record, loading from a file through each subclass's
 * LoadFromStream, and the change signal that setters raise.
 */
#include "platform/graphics/Graphic.h"

#include <fstream>
#include <iterator>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"

const TClassInfo& TGraphic::StaticClass() {
  static const TClassInfo info = TClassBuilder<TGraphic>("TGraphic").Build();
  return info;
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EStreamError("Cannot open file \"" + FileName + "\"");
  // The whole file is read into memory before the subclass parses any of it.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TMemoryStream stream(std::move(bytes));
  LoadFromStream(stream);
}

void TGraphic::SetTransparent(bool Value) {
  // Setting the same value again raises no change signal.
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}
