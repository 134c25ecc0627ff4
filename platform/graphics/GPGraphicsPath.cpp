#include "platform/graphics/GPGraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

double Radians(double Degrees) { return Degrees * Pi / 180.0; }

// An angle brought into (-pi, pi].
double Wrapped(double A) {
  A = std::fmod(A + Pi, 2 * Pi);
  if (A <= 0) A += 2 * Pi;
  return A - Pi;
}

}  // namespace

void TGPGraphicsPath::ConnectTo(TGPPointF P) {
  if (FFigureOpen) {
    if (!(P == FCurrent)) FCommands.push_back({TCommand::TKind::Line, {P, {}, {}}});
  } else {
    FCommands.push_back({TCommand::TKind::Move, {P, {}, {}}});
    FFigureOpen = true;
  }
  FCurrent = P;
}

void TGPGraphicsPath::AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle) {
  const double a = Width / 2.0, b = Height / 2.0;
  const double cx = X + a, cy = Y + b;
  const double sweep = std::clamp(static_cast<double>(SweepAngle), -360.0, 360.0);
  const double start = Radians(StartAngle), end = Radians(StartAngle + sweep);
  // An angle is a direction from the centre; the ellipse's own parameter
  // for that direction differs from it by less than a quarter turn, which
  // keeps the parameter sweep in step with the angle sweep.
  auto parameter = [&](double Angle) {
    if (a <= 0 || b <= 0) return Angle;
    return Angle + Wrapped(std::atan2(a * std::sin(Angle), b * std::cos(Angle)) - Angle);
  };
  auto point = [&](double T) {
    return TGPPointF{static_cast<float>(cx + a * std::cos(T)), static_cast<float>(cy + b * std::sin(T))};
  };
  const double t0 = parameter(start), t1 = parameter(end);
  ConnectTo(point(t0));
  if (a <= 0 || b <= 0) {
    // A box of no size: the arc is a point (or, with one side zero, a line).
    ConnectTo(point(t1));
    return;
  }
  // Cubic curves of at most a quarter turn each match the ellipse closely.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(t1 - t0) / (Pi / 2) - 1e-9)));
  const double step = (t1 - t0) / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    const double u0 = t0 + i * step, u1 = u0 + step;
    const TGPPointF p0 = point(u0), p3 = point(u1);
    const TGPPointF p1{static_cast<float>(p0.X - k * a * std::sin(u0)),
                       static_cast<float>(p0.Y + k * b * std::cos(u0))};
    const TGPPointF p2{static_cast<float>(p3.X + k * a * std::sin(u1)),
                       static_cast<float>(p3.Y - k * b * std::cos(u1))};
    FCommands.push_back({TCommand::TKind::Curve, {p1, p2, p3}});
    FCurrent = p3;
  }
}

void TGPGraphicsPath::AddLine(float X1, float Y1, float X2, float Y2) {
  ConnectTo({X1, Y1});
  ConnectTo({X2, Y2});
}

void TGPGraphicsPath::AddRectangle(float X, float Y, float Width, float Height) {
  if (Width == 0 || Height == 0) return;
  StartFigure();
  ConnectTo({X, Y});
  ConnectTo({X + Width, Y});
  ConnectTo({X + Width, Y + Height});
  ConnectTo({X, Y + Height});
  CloseFigure();
}

void TGPGraphicsPath::AddEllipse(float X, float Y, float Width, float Height) {
  if (Width == 0 || Height == 0) return;
  StartFigure();
  AddArc(X, Y, Width, Height, 0, 360);
  CloseFigure();
}

void TGPGraphicsPath::CloseFigure() {
  if (!FFigureOpen) return;
  FCommands.push_back({TCommand::TKind::Close, {}});
  FFigureOpen = false;
}

void TGPGraphicsPath::Reset() {
  FCommands.clear();
  FFigureOpen = false;
}

TGPRectF TGPGraphicsPath::GetBounds() const {
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (const TCommand& c : FCommands) {
    const int count = c.Kind == TCommand::TKind::Curve ? 3 : c.Kind == TCommand::TKind::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      const TGPPointF& p = c.P[i];
      if (!any) {
        left = right = p.X;
        top = bottom = p.Y;
        any = true;
      }
      left = std::min(left, p.X);
      right = std::max(right, p.X);
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
  }
  return {left, top, right - left, bottom - top};
}
