#pragma once
// Blurs for the window backdrop: GaussianBlur, an exact separable Gaussian
// blur of a 24-bit bitmap with a truncated kernel, and FastBlur, which blurs a
// reduced copy and stretches it back so that a wide blur stays cheap.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

class TBitmap;
class TCanvas;

// Raised when a blur is asked of a bitmap or a radius it cannot work with.
class EBlurError : public Exception {
 public:
  using Exception::Exception;
};

// The taps of a symmetric one-dimensional blur. Only the weights from
// -HalfWidth to HalfWidth are used; Weight(-j) == Weight(j).
struct FXBlurKernel {
  static constexpr int MaxHalfWidth = 50;

  uint8_t HalfWidth = 0;
  // Weights[Tap + MaxHalfWidth] is the weight of Tap (-50..50).
  std::array<float, 2 * MaxHalfWidth + 1> Weights{};

  float Weight(int Tap) const { return Weights[static_cast<size_t>(Tap + MaxHalfWidth)]; }
  float& Weight(int Tap) { return Weights[static_cast<size_t>(Tap + MaxHalfWidth)]; }
};

// The kernel of a Gaussian with standard deviation Radius, cut where the
// dropped tails together stay below Granularity / (2 * MaxData) (half a step
// of the data), renormalised, and with the centre raised by 0.000001 so that a
// uniform area keeps its value after truncation. GaussianBlur uses MaxData
// 255 and Granularity 1. A Radius that is not a positive number (zero,
// negative, NaN) raises EBlurError, as the Gaussian does not exist there.
FXBlurKernel BuildBlurKernel(double Radius, double MaxData, double Granularity);

// Value limited to Lower..Upper.
inline int ClampIndex(int Lower, int Upper, int Value) {
  if (Value > Upper) return Upper;
  if (Value < Lower) return Lower;
  return Value;
}

// A weighted sum turned into a channel value: limited to Lower..Upper and
// truncated toward zero, never rounded.
inline int ClampChannel(int Lower, int Upper, double X) {
  if (X >= Upper) return Upper;
  if (X < Lower) return Lower;
  return static_cast<int>(X);
}

// Blurs High + 1 consecutive 24-bit pixels (blue, green, red) in place with
// Kernel; positions outside the run repeat its end pixels. Scratch is working
// memory that the call grows as needed, so that a caller blurring many lines
// allocates once.
void BlurLine(uint8_t* Line, int High, const FXBlurKernel& Kernel, std::vector<double>& Scratch);

// The vector instructions the blur loops use. The best the processor offers
// is chosen at start; selecting another one (tests do, to check that each
// gives the same bytes) returns false and changes nothing when the processor
// lacks it. Every set produces exactly the same result.
enum class TBlurInstructions { Portable, AVX2, AVX512 };
TBlurInstructions BlurInstructions();
bool SetBlurInstructions(TBlurInstructions Value);

// Blurs a 24-bit bitmap in place with a Gaussian of standard deviation Radius
// pixels: every row, then every column of the result. Any other pixel format
// raises EBlurError "GaussianBlur only works for 24-bit bitmaps"; a radius that
// is not positive raises EBlurError as well. In both cases the bitmap is
// untouched. Large bitmaps are split between the processor's cores; the
// result does not depend on the split.
void GaussianBlur(TBitmap& Bitmap, double Radius);
// The same with the work split into Threads parts (1 = the calling thread
// only; 0 or less = chosen from the bitmap's size and the processor).
void GaussianBlur(TBitmap& Bitmap, double Radius, int Threads);

// Blurs Bitmap (any pixel format) in place through a copy reduced by
// Downscale (values below 1 count as 1) in each direction, at least 4 x 4
// pixels: shrinks with DrawBitmapGDI when GDIDownscale, else with the
// canvas's stretch draw, blurs the copy with GaussianBlur(Radius) and
// stretches it back over every pixel of Bitmap. The blur seen on Bitmap is
// about Radius * Downscale pixels. An empty bitmap is left alone; a radius that
// is not positive raises EBlurError before anything is drawn.
void FastBlur(TBitmap& Bitmap, int Downscale, bool GDIDownscale, double Radius);

// FastBlur's two halves, for images kept at the reduced size and stretched
// back only where they are drawn. The size of the reduced copy of a
// Width x Height bitmap:
TSize FastBlurReducedSize(int Width, int Height, int Downscale);
// The stretch back: Reduced drawn over Rect of Canvas, edges mirrored. A
// Rect larger than Canvas (offset so that the part wanted lands on it)
// gives the same pixels there as the whole stretch would.
void StretchBlurred(TCanvas& Canvas, const TRect& Rect, TBitmap& Reduced);
