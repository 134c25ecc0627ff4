#pragma once
// Shrinking an image that is never held whole. A stretch of a large image
// onto a much smaller one reads only a few rows around each row it makes
// (bilinear sampling), so the image can be read a band of rows at a time,
// and only the rows the stretch samples at all: a screen of tens of
// megabytes becomes its reduced copy while holding a few rows of it.

#include <functional>

class TBitmap;

// Reads rows Top .. Bottom - 1 of the image, every column, into Band (32
// bits per pixel, alpha ignored, already Width x (Bottom - Top)); false
// when they cannot be read.
using TBandReader = std::function<bool(int Top, int Bottom, TBitmap& Band)>;

// Fills Into (its size already set) with the Width x Height image that Read
// delivers, stretched onto it exactly as the canvas's StretchDraw of the
// whole image would. False (Into then half drawn) when a read fails or the
// sizes are empty.
bool ReduceByBands(int Width, int Height, TBitmap& Into, const TBandReader& Read);
