#pragma once
// TGPGraphicsPath: an outline of figures made of lines, arcs and curves,
// that TGPGraphics fills or strokes.

#include <vector>

#include "platform/graphics/GPTypes.h"

class TGPGraphicsPath {
 public:
  // One step of the outline. A Curve uses all three points (two control
  // points and the end point); Move and Line use the first.
  struct TCommand {
    enum class TKind { Move, Line, Curve, Close };
    TKind Kind;
    TGPPointF P[3];
  };

  explicit TGPGraphicsPath(TGPFillMode FillMode = TGPFillMode::Alternate) : FFillMode(FillMode) {}

  TGPFillMode FillMode() const { return FFillMode; }
  void SetFillMode(TGPFillMode Value) { FFillMode = Value; }

  // Adds the arc of the ellipse inscribed in the box (X, Y, Width, Height)
  // from StartAngle over SweepAngle degrees, clockwise on screen from the
  // positive x axis. Angles are directions from the centre, as on a circle
  // even when the ellipse is not one. A box of zero size adds just its
  // point, so a rounded corner of size 0 is square. Within a figure, each
  // addition joins the previous one with a straight line.
  void AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle);
  void AddLine(float X1, float Y1, float X2, float Y2);
  // Closed figures of their own.
  void AddRectangle(float X, float Y, float Width, float Height);
  void AddRectangle(const TGPRectF& Rect) { AddRectangle(Rect.X, Rect.Y, Rect.Width, Rect.Height); }
  void AddEllipse(float X, float Y, float Width, float Height);

  // Ends the current figure open; the next addition starts a new one.
  void StartFigure() { FFigureOpen = false; }
  // Closes the current figure with a line back to its first point.
  void CloseFigure();
  void Reset();

  const std::vector<TCommand>& Commands() const { return FCommands; }
  // The smallest rectangle containing every point and control point.
  TGPRectF GetBounds() const;

 private:
  // Continues the figure to P with a line, or starts a figure there.
  void ConnectTo(TGPPointF P);

  TGPFillMode FFillMode;
  std::vector<TCommand> FCommands;
  bool FFigureOpen = false;
  TGPPointF FCurrent;
};
