#pragma once
// Points, sizes and rectangles in integer pixels. A rectangle's Right and
// Bottom are exclusive: Width = Right - Left.

#include <algorithm>

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TSize&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  static TRect FromBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  }
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  void Offset(int DX, int DY) {
    Left += DX;
    Right += DX;
    Top += DY;
    Bottom += DY;
  }
  void Inflate(int DX, int DY) {
    Left -= DX;
    Right += DX;
    Top -= DY;
    Bottom += DY;
  }
  // The common part of two rectangles; empty (all zero) when they do not meet.
  TRect Intersect(const TRect& R) const {
    TRect out{std::max(Left, R.Left), std::max(Top, R.Top), std::min(Right, R.Right), std::min(Bottom, R.Bottom)};
    return out.IsEmpty() ? TRect{} : out;
  }
  bool operator==(const TRect&) const = default;
};
