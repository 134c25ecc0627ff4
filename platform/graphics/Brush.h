#pragma once
// TBrush: how a canvas fills the inside of shapes and the background of
// text: a colour, or nothing at all (bsClear).

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "platform/core/TypeInfo.h"
#include "platform/graphics/Color.h"

enum class TBrushStyle { bsSolid, bsClear };
PUBLISH_ENUM(TBrushStyle, "bsSolid", "bsClear");

class TBrush : public TPersistent {
  DECLARE_CLASS(TBrush, TPersistent)

  TBrush() = default;

  TColor Color() const { return FColor; }
  // Giving a clear brush a colour makes it solid again.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

  // Copies another brush's colour and style with one change signal.
  void Assign(const TPersistent* Source) override;

  // Raised after any property changed.
  TNotifyEvent OnChange;

 private:
  void Changed();

  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};
