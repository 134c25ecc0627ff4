#pragma once
// TPicture: holds one picture of any kind (bitmap, PNG, JPEG, GIF, icon,
// SVG) or none. It loads a file as the kind its bytes say it is, stores
// itself in forms, and tells its owner when the picture changes.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"

class TBitmap;
class TGraphic;
class TStream;

class TPicture : public TPersistent {
  DECLARE_CLASS(TPicture, TPersistent)

  TPicture();
  ~TPicture() override;

  // The picture held, or nullptr. The picture owns it.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Holds a copy of Value (a new graphic of its class given its content);
  // nullptr empties the picture.
  void SetGraphic(TGraphic* Value);
  // The picture as a bitmap to draw on. When it holds another kind of
  // graphic, or none, that is replaced by a new empty bitmap.
  TBitmap* Bitmap();

  int Width() const;
  int Height() const;
  bool Empty() const;

  // Reads a picture file of any known kind, told apart by its first bytes.
  // An unknown or broken file raises EInvalidGraphic naming it, and the
  // picture stays as it was.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  // Writes the graphic in its own format; nothing for an empty picture.
  void SaveToFile(const std::string& FileName) const;
  void SaveToStream(TStream& Stream) const;

  // From another picture or any graphic (copied); nullptr empties.
  void Assign(const TPersistent* Source) override;
  // Stored forms keep the graphic as "Data": its class name, then its file.
  void DefineProperties(TFiler& Filer) override;

  // Raised after the picture was replaced or its graphic changed.
  TNotifyEvent OnChange;

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  void SetOwnedGraphic(std::unique_ptr<TGraphic> Value);
  void Changed();

  std::unique_ptr<TGraphic> FGraphic;
};

// Makes a new, empty graphic of one class.
using TGraphicFactory = std::unique_ptr<TGraphic> (*)();

// Registers the picture classes (TBitmap, TPngImage, TJPEGImage, TGIFImage,
// TIcon, TSvgImage) with the class registry, so that stored forms can name
// them. TPicture calls it; calling it again is harmless.
void RegisterGraphicClasses();
// Registers another graphic class, so that pictures can copy and store it.
void RegisterGraphicClass(const TClassInfo& Class, TGraphicFactory Create);
// A new, empty graphic of the registered class of that name
// (case-insensitive), or nullptr.
std::unique_ptr<TGraphic> CreateGraphic(std::string_view ClassName);
