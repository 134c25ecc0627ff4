#include "platform/ui/PopupSession.h"

namespace {

IPopupSession* gSession = nullptr;

// Ends the open session and tells it, so that a popup closing its windows
// cannot be dismissed a second time while it does.
void Dismiss() {
  IPopupSession* session = gSession;
  gSession = nullptr;
  if (session) session->PopupDismissed();
}

}  // namespace

void BeginPopupSession(IPopupSession* Session) {
  if (gSession == Session) return;
  Dismiss();
  gSession = Session;
}

void EndPopupSession(IPopupSession* Session) {
  if (gSession == Session) gSession = nullptr;
}

IPopupSession* OpenPopupSession() { return gSession; }

bool DismissPopupSessionOnPress(const TCustomForm* Form) {
  if (!gSession || gSession->PopupOwnsForm(Form)) return false;
  Dismiss();
  return true;
}

bool PopupSessionKeyDown(TKey Key, TShiftState Shift) {
  if (!gSession) return false;
  gSession->PopupKeyDown(Key, Shift);
  return true;
}

void DismissPopupSession() { Dismiss(); }
