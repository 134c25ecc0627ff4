#pragma once
// TSystemMenuPopup: the popup window a TSystemMenu is shown in. It draws the
// items, follows the mouse and the arrow keys with its highlight, and hands
// the chosen item back to its menu.

#include <vector>

#include "platform/ui/CustomForm.h"
#include "platform/ui/SystemMenu.h"

class TSystemMenuPopup : public TCustomForm {
  DECLARE_CLASS(TSystemMenuPopup, TCustomForm)

  explicit TSystemMenuPopup(TSystemMenu& AMenu);

  // Takes the menu's items as they are now, sizes itself to them and shows
  // itself at ScreenPos, moved as needed to stay on that monitor.
  void Open(TPoint ScreenPos, bool FromKeyboard);
  // The items shown, and the highlighted one's index (-1: none).
  const std::vector<TSystemMenuItem>& Items() const { return FItems; }
  int Highlighted() const { return FHighlighted; }
  // Where an item lies in the popup's client area.
  TRect ItemRect(int Index) const;

 protected:
  friend class TSystemMenu;

  void PaintControl(TCanvas& Canvas) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;

 private:
  // Moves the highlight to the next item that can be chosen, wrapping.
  void Step(int Direction);
  void SetHighlighted(int Index);
  int ItemAt(TPoint P) const;

  TSystemMenu& FMenu;
  std::vector<TSystemMenuItem> FItems;
  std::vector<TRect> FRects;
  int FHighlighted = -1;
  // The x-coordinate where shortcut texts start.
  int FShortCutLeft = 0;
};
