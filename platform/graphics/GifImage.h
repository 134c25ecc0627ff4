#pragma once
// TGIFImage: a GIF picture, still or animated. Each frame is kept as the
// whole picture looks while that frame shows (composed onto the frames
// before it), with how long it shows; drawing shows the current frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Graphic.h"

class TBitmap;

class TGIFImage : public TGraphic {
  DECLARE_CLASS(TGIFImage, TGraphic)

  TGIFImage();
  ~TGIFImage() override;

  // The picture's size (the GIF's logical screen).
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }

  int FrameCount() const { return static_cast<int>(FFrames.size()); }
  // Frame Index as a 32-bit premultiplied bitmap of the picture's size.
  // Raises EInvalidGraphicOperation for an index out of range.
  const TBitmap& Frame(int Index) const;
  // How long frame Index shows, in milliseconds, as players show it: a
  // file's delay of 0 means 100 ms and nothing shows shorter than 20 ms.
  int Delay(int Index) const;
  // How often the animation plays: 0 for ever, otherwise that many times
  // (a file that asks for n repeats plays n + 1 times; one without a
  // looping extension plays once).
  int LoopCount() const { return FLoopCount; }
  bool Animated() const { return FFrames.size() > 1; }

  int CurrentFrame() const { return FCurrentFrame; }
  // Raises EInvalidGraphicOperation for an index out of range.
  void SetCurrentFrame(int Value);

  void Draw(TCanvas& Canvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) override;
  void LoadFromStream(TStream& Stream) override;
  // Writes the file as loaded. Raises EInvalidGraphicOperation for an empty picture.
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;

 private:
  void CheckIndex(int Index) const;

  int FWidth = 0;
  int FHeight = 0;
  int FLoopCount = 0;
  int FCurrentFrame = 0;
  std::vector<std::unique_ptr<TBitmap>> FFrames;
  std::vector<int> FDelays;
  std::vector<uint8_t> FSource;
};
