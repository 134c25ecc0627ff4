#pragma once
// The small value types and modes of the 2-D graphics layer (anti-aliased
// drawing with alpha through TGPGraphics).

// Whether shapes are anti-aliased: HighQuality and AntiAlias are; Default,
// HighSpeed and None draw whole pixels.
enum class TSmoothingMode { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias = 4 };

// Where pixel centres lie. Half and HighQuality: pixel (x, y) covers the
// square from (x, y) to (x + 1, y + 1), so its centre is at (x + 0.5,
// y + 0.5). Default, HighSpeed and None: pixel centres are at whole
// coordinates for lines, so a 1-pixel pen at x = 3 covers exactly pixel
// column 3. Fills and images use the square model in every mode, so that a
// rectangle with whole-number corners always covers whole pixels.
enum class TPixelOffsetMode { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, Half = 4 };

// How stretched images are sampled. NearestNeighbor picks pixels;
// Default, LowQuality and Bilinear interpolate between the four nearest;
// HighQuality and HighQualityBilinear also average when shrinking; Bicubic
// and HighQualityBicubic use the best and slowest filter.
enum class TInterpolationMode {
  Default = 0,
  LowQuality = 1,
  HighQuality = 2,
  Bilinear = 3,
  Bicubic = 4,
  NearestNeighbor = 5,
  HighQualityBilinear = 6,
  HighQualityBicubic = 7,
};

// How a path's inside is decided where figures overlap: Alternate (even
// crossings are outside) or Winding (any winding number but zero is inside).
enum class TGPFillMode { Alternate, Winding };

// The unit of source rectangles of DrawImage; pixels are the only one.
enum class TGPUnit { Pixel };

// How an image continues past its edges when drawn. Cairo mirrors both
// axes or none, so the three flip modes all mirror both. Clamp leaves the
// outside transparent.
enum class TWrapMode { Tile, TileFlipX, TileFlipY, TileFlipXY, Clamp };

// Pixel layouts of TGPBitmap. Bytes of a pixel in memory order: 24bppRGB
// blue, green, red; the 32-bit ones blue, green, red, then unused (RGB),
// straight alpha (ARGB) or premultiplied alpha (PARGB).
enum class TGPPixelFormat { Format24bppRGB, Format32bppRGB, Format32bppARGB, Format32bppPARGB };

struct TGPPointF {
  float X = 0;
  float Y = 0;
  bool operator==(const TGPPointF&) const = default;
};

struct TGPRectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  bool operator==(const TGPRectF&) const = default;
};

// A colour transform for drawn images: [r g b a 1] times the matrix, with
// components from 0 to 1 and straight (not premultiplied) alpha. Row 4
// holds offsets; column 4 is ignored.
struct TGPColorMatrix {
  float m[5][5] = {};

  static TGPColorMatrix Identity() {
    TGPColorMatrix r;
    for (int i = 0; i < 5; ++i) r.m[i][i] = 1;
    return r;
  }
  // The identity with alpha multiplied by Alpha: the usual way to draw an
  // image half transparent.
  static TGPColorMatrix Opacity(float Alpha) {
    TGPColorMatrix r = Identity();
    r.m[3][3] = Alpha;
    return r;
  }
};
