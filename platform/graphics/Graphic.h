#pragma once
// TGraphic: anything that can be drawn into a rectangle of a canvas: bitmaps,
// PNG, JPEG and GIF images, icons, vector images.

#include <string>

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "platform/core/Types.h"

class TCanvas;
class TStream;

class TGraphic : public TPersistent {
  DECLARE_CLASS(TGraphic, TPersistent)

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }

  // Draws the whole graphic stretched into Rect, blending by its own alpha.
  virtual void Draw(TCanvas& Canvas, const TRect& Rect) = 0;
  // The same with a constant opacity on top of the graphic's own alpha.
  virtual void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) = 0;

  // Loading raises EInvalidGraphic for data this class cannot read; the
  // graphic is then left as it was.
  void LoadFromFile(const std::string& FileName);
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) const = 0;

  // Whether the graphic's transparent parts show what lies beneath.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // Raised after the graphic's content or size changed.
  TNotifyEvent OnChange;

 protected:
  void Changed();

 private:
  bool FTransparent = false;
};
