#include "platform/ui/SystemMenu.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Guard.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/SystemMenuPopup.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"

namespace {

// At most one window menu is open at a time, as on any desktop: a press
// anywhere else closes it.
TSystemMenu* gOpenMenu = nullptr;

bool StyleHasMinMaxBoxes(TFormBorderStyle Style) {
  // Dialog frames and tool windows offer no minimise or maximise.
  return Style == TFormBorderStyle::bsNone || Style == TFormBorderStyle::bsSingle ||
         Style == TFormBorderStyle::bsSizeable;
}

}  // namespace

TSystemMenu::TSystemMenu(TCustomForm& AForm) : FForm(AForm) {
  AddStandard(SC_RESTORE, "Restore");
  AddStandard(SC_MOVE, "Move");
  AddStandard(SC_SIZE, "Size");
  AddStandard(SC_MINIMIZE, "Minimize");
  AddStandard(SC_MAXIMIZE, "Maximize");
  FItems.push_back({{0, "", "", {TMenuItemFlag::mfSeparator}}, false});
  AddStandard(SC_CLOSE, "Close", "Alt+F4");
}

TSystemMenu::~TSystemMenu() {
  if (gOpenMenu == this) gOpenMenu = nullptr;
}

void TSystemMenu::AddStandard(unsigned Command, const char* Text, const char* ShortCut) {
  FItems.push_back({{Command, Text, ShortCut, {}}, true});
}

// ---- Items ------------------------------------------------------------------------

bool TSystemMenu::HasMinimizeBox(const TCustomForm& Form) {
  return Form.BorderIcons().Contains(TBorderIcon::biMinimize) && StyleHasMinMaxBoxes(Form.BorderStyle());
}

bool TSystemMenu::HasMaximizeBox(const TCustomForm& Form) {
  return Form.BorderIcons().Contains(TBorderIcon::biMaximize) && StyleHasMinMaxBoxes(Form.BorderStyle());
}

bool TSystemMenu::Sizeable(const TCustomForm& Form) {
  return Form.BorderStyle() == TFormBorderStyle::bsSizeable || Form.BorderStyle() == TFormBorderStyle::bsSizeToolWin;
}

bool TSystemMenu::StandardEnabled(unsigned Command) const {
  const TWindowState state = FForm.WindowState();
  switch (Command) {
    case SC_RESTORE:
      return state != TWindowState::wsNormal;
    case SC_MOVE:
      return state != TWindowState::wsMaximized;
    case SC_SIZE:
      return Sizeable(FForm) && state == TWindowState::wsNormal;
    case SC_MINIMIZE:
      return HasMinimizeBox(FForm) && state != TWindowState::wsMinimized;
    case SC_MAXIMIZE:
      return HasMaximizeBox(FForm) && state != TWindowState::wsMaximized;
    default:
      return true;
  }
}

TSystemMenuItem TSystemMenu::Item(int Index) const {
  const TEntry& entry = FItems.at(static_cast<size_t>(Index));
  TSystemMenuItem item = entry.Item;
  if (entry.Standard) {
    if (StandardEnabled(item.Command))
      item.Flags.Exclude(TMenuItemFlag::mfGrayed);
    else
      item.Flags.Include(TMenuItemFlag::mfGrayed);
  }
  return item;
}

void TSystemMenu::InsertItem(int Position, TMenuItemFlags Flags, unsigned Command, const std::string& Text) {
  const size_t at = Position < 0 ? 0 : std::min(static_cast<size_t>(Position), FItems.size());
  TEntry entry;
  entry.Item.Command = Command;
  entry.Item.Flags = Flags;
  if (!Flags.Contains(TMenuItemFlag::mfSeparator)) entry.Item.Text = Text;
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void TSystemMenu::RemoveItem(int Index) {
  if (Index < 0 || Index >= ItemCount()) return;
  FItems.erase(FItems.begin() + Index);
}

// ---- Opening and choosing ---------------------------------------------------------

bool TSystemMenu::IsOpen() const { return gOpenMenu == this && FPopup && FPopup->Visible(); }

void TSystemMenu::Popup(TPoint ScreenPos, bool FromKeyboard) {
  if (gOpenMenu) gOpenMenu->CloseUp();
  if (!FPopup) FPopup.reset(NewForm<TSystemMenuPopup>(*this));
  gOpenMenu = this;
  FPopup->Open(ScreenPos, FromKeyboard);
}

void TSystemMenu::PopupAtCaption() {
  // Below the left end of the caption: the custom title bar's bottom edge,
  // or the top of the client area, which the window system's caption sits on.
  TPoint at = FForm.ClientToScreen({0, 0});
  TTitleBar* bar = FForm.CustomTitleBar();
  if (bar->InEffect()) at = bar->Control()->ClientToScreen({0, bar->Control()->Height()});
  Popup(at, true);
}

void TSystemMenu::CloseUp() {
  if (gOpenMenu == this) gOpenMenu = nullptr;
  if (FPopup && FPopup->Visible()) FPopup->Hide();
}

void TSystemMenu::Choose(const TSystemMenuItem& Item) {
  if (!Item.CanChoose()) return;
  CloseUp();
  // The command arrives once the menu's input has been handled: a handler
  // that frees the form frees the menu's window with it, which must not
  // happen while that window is still reporting the click.
  TCustomForm* form = &FForm;
  const unsigned command = Item.Command;
  Application().Post([form, guard = TGuard(form), command] {
    if (!guard.Gone()) form->PerformSysCommand(command);
  });
}

bool TSystemMenu::KeyDown(TKey Key, TShiftState Shift) {
  if (!IsOpen()) {
    const bool altSpace = Key == VK_SPACE && Shift == TShiftState{TShiftStateFlag::ssAlt};
    if (!altSpace || !FForm.BorderIcons().Contains(TBorderIcon::biSystemMenu)) return false;
    PopupAtCaption();
    return true;
  }
  switch (Key) {
    case VK_UP:
      FPopup->Step(-1);
      break;
    case VK_DOWN:
      FPopup->Step(1);
      break;
    case VK_ESCAPE:
      CloseUp();
      break;
    case VK_RETURN:
      if (FPopup->Highlighted() >= 0) Choose(FPopup->Items()[static_cast<size_t>(FPopup->Highlighted())]);
      break;
    default:
      // An open menu keeps the keyboard: nothing typed reaches the form.
      break;
  }
  return true;
}

bool TSystemMenu::DismissOpenMenu(const TCustomForm* Form) {
  if (!gOpenMenu || !gOpenMenu->IsOpen() || Form == gOpenMenu->FPopup.get()) return false;
  gOpenMenu->CloseUp();
  return true;
}
