#pragma once
// TSystemMenu: a form's window menu (restore, move, size, minimise,
// maximise, close, and whatever the program adds). It opens as a popup at
// the caption; the chosen command reaches the form's WMSysCommand on the
// next turn of the message loop.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/core/Types.h"
#include "platform/ui/Input.h"

class TCustomForm;
class TSystemMenuPopup;

// How a window menu item is shown and whether it can be chosen.
enum class TMenuItemFlag {
  mfSeparator,  // a dividing line; it can never be chosen, whatever its command
  mfGrayed,     // shown in grey and cannot be chosen
  mfChecked,    // shown with a check mark
};
using TMenuItemFlags = TSet<TMenuItemFlag>;

// One entry of a window menu: the command it sends and how it is shown.
struct TSystemMenuItem {
  unsigned Command = 0;
  std::string Text;
  // Shown at the right end of the item, such as "Alt+F4".
  std::string ShortCut;
  TMenuItemFlags Flags;

  bool IsSeparator() const { return Flags.Contains(TMenuItemFlag::mfSeparator); }
  // Neither a separator nor grayed.
  bool CanChoose() const { return !IsSeparator() && !Flags.Contains(TMenuItemFlag::mfGrayed); }
};

class TSystemMenu {
 public:
  // The usual items: Restore, Move, Size, Minimize, Maximize, a separator
  // and Close.
  explicit TSystemMenu(TCustomForm& AForm);
  ~TSystemMenu();
  TSystemMenu(const TSystemMenu&) = delete;
  TSystemMenu& operator=(const TSystemMenu&) = delete;

  int ItemCount() const { return static_cast<int>(FItems.size()); }
  // The item at Index. The usual items are grayed as the form's state,
  // border icons and border style decide at the moment of asking.
  TSystemMenuItem Item(int Index) const;
  // Inserts an item before the one at Position (at the end when Position is
  // ItemCount or more). With mfSeparator, Text is not shown.
  void InsertItem(int Position, TMenuItemFlags Flags, unsigned Command, const std::string& Text);
  void RemoveItem(int Index);

  // Opens the menu with its top-left corner at ScreenPos (kept on the
  // monitor). Opened from the keyboard, the first item that can be chosen
  // is highlighted.
  void Popup(TPoint ScreenPos, bool FromKeyboard = false);
  // Closes the menu without a command.
  void CloseUp();
  bool IsOpen() const;
  // The window the menu is shown in; null until it first opens.
  TSystemMenuPopup* PopupForm() const { return FPopup.get(); }

  // Whether the form's border icons and style give it a minimise
  // (maximise) command and caption button.
  static bool HasMinimizeBox(const TCustomForm& Form);
  static bool HasMaximizeBox(const TCustomForm& Form);
  // Whether the user may resize the form by its edges.
  static bool Sizeable(const TCustomForm& Form);

 private:
  friend class TCustomForm;
  friend class TFormInput;
  friend class TTitleBar;
  friend class TSystemMenuPopup;

  struct TEntry {
    TSystemMenuItem Item;
    // One of the usual items, whose grayed state follows the form.
    bool Standard = false;
  };

  void AddStandard(unsigned Command, const char* Text, const char* ShortCut = "");
  bool StandardEnabled(unsigned Command) const;
  // Opens the menu below the left end of the caption, as Alt+Space does.
  void PopupAtCaption();
  // The form's keys: the open menu takes them all, and Alt+Space opens it.
  // True when the key was used.
  bool KeyDown(TKey Key, TShiftState Shift);
  // Closes the menu and posts Item's command to the form, unless the item
  // cannot be chosen.
  void Choose(const TSystemMenuItem& Item);
  // A mouse button went down on Form: an open menu elsewhere closes and
  // the press is used up (true).
  static bool DismissOpenMenu(const TCustomForm* Form);

  TCustomForm& FForm;
  std::vector<TEntry> FItems;
  std::unique_ptr<TSystemMenuPopup> FPopup;
};
