#pragma once
// TFiler: what a class sees of the form reader or writer when it stores data
// that is not a published property (TPersistent::DefineProperties).

#include <functional>
#include <string_view>

class TStream;

class TFiler {
 public:
  virtual ~TFiler() = default;

  // A property stored as a block of bytes. The reader calls ReadData with a
  // stream over the stored bytes; the writer calls WriteData with an empty
  // stream to fill, and only when HasData is true.
  virtual void DefineBinaryProperty(std::string_view Name, const std::function<void(TStream&)>& ReadData,
                                    const std::function<void(TStream&)>& WriteData, bool HasData) = 0;
};
