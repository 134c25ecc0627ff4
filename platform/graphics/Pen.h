#pragma once
// TPen: how a canvas outlines shapes and draws lines: a colour, a width in
// pixels and a line style.

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "platform/core/TypeInfo.h"
#include "platform/graphics/Color.h"

// psClear draws no outline at all.
enum class TPenStyle { psSolid, psDash, psDot, psClear };
PUBLISH_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psClear");

class TPen : public TPersistent {
  DECLARE_CLASS(TPen, TPersistent)

  TPen() = default;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // A width below 1 draws as 1 pixel, as a hairline does.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);

  // Copies another pen's colour, width and style with one change signal.
  void Assign(const TPersistent* Source) override;

  // Raised after any property changed.
  TNotifyEvent OnChange;

 private:
  void Changed();

  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = TPenStyle::psSolid;
};
