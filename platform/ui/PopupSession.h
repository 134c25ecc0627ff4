#pragma once
// The open popup session: a popup that is open above the program's forms
// and keeps the user's attention while it is open, as a menu does. Popup
// windows never take the activation, so the forms themselves hand such a
// popup what it needs: every key typed in any of the program's forms, a
// press anywhere outside its own windows (which closes it and goes no
// further), and the loss of the activation by the program's active form
// (which closes it too). One session is open at a time; opening another
// dismisses the first.

#include "platform/ui/Input.h"

class TCustomForm;

class IPopupSession {
 public:
  // Whether Form is one of the popup's own windows: presses there are its own.
  virtual bool PopupOwnsForm(const TCustomForm* Form) const = 0;
  // A key typed while the popup is open. The key goes no further whatever
  // the answer; true says the popup used it.
  virtual bool PopupKeyDown(TKey Key, TShiftState Shift) = 0;
  // The popup must close: a press outside it, or the program lost the
  // activation. The session has already ended when this is called.
  virtual void PopupDismissed() = 0;

 protected:
  ~IPopupSession() = default;
};

// Makes Session the open popup, dismissing another one that was open.
void BeginPopupSession(IPopupSession* Session);
// Ends Session when it is the open one (a popup that closed by itself); it
// is not told.
void EndPopupSession(IPopupSession* Session);
// The open popup, or nullptr.
IPopupSession* OpenPopupSession();
// For the forms' input: a press in Form, outside the open popup's windows,
// dismisses the popup; returns true when it did, and the press must then go
// no further.
bool DismissPopupSessionOnPress(const TCustomForm* Form);
// For the forms' input: hands a key to the open popup; true when there is
// one (the key then goes no further).
bool PopupSessionKeyDown(TKey Key, TShiftState Shift);
// The program's active form lost the activation: dismisses the open popup.
void DismissPopupSession();
