#pragma once
// Message boxes: a modal form with a text and a row of buttons, sized to
// the text, that returns the button chosen. A responder can answer them
// instead (tests do), so that no modal loop runs.

#include <exception>
#include <functional>
#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/ui/ControlTypes.h"

// The kind of message; it gives the box its caption.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
PUBLISH_ENUM(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom");

// The buttons a box can offer, in the order they appear.
enum class TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
PUBLISH_ENUM(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll", "mbNoToAll",
             "mbYesToAll", "mbHelp", "mbClose");
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// What a message box is about to show, as a responder sees it.
struct TMessageBoxInfo {
  std::string Caption;
  std::string Text;
  TMsgDlgType DlgType = TMsgDlgType::mtCustom;
  TMsgDlgButtons Buttons;
  // The button Enter chooses: DefaultButton when it is offered, else the first one.
  TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbOK;
};

// Shows Text with Buttons (OK when empty) and returns the result of the
// button chosen (mbOK gives mrOk, mbYes mrYes, and so on); mrCancel when the
// box is closed otherwise. Enter chooses the default button, Escape the
// Cancel, Close, No or OK button, the first of them offered.
TModalResult MessageDlg(const std::string& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbOK);
// Text in a box with an OK button, captioned with the main form's caption.
void ShowMessage(const std::string& Text);
// E's message in an error box. While one such box is up, further
// exceptions go to standard error instead of stacking boxes.
void ShowException(const std::exception& E);

// The modal result a button gives.
TModalResult ModalResultOf(TMsgDlgBtn Button);

// While set, message boxes are not shown: the responder is asked for the
// result instead. nullptr shows them again.
using TMessageBoxResponder = std::function<TModalResult(const TMessageBoxInfo& Info)>;
void SetMessageBoxResponder(TMessageBoxResponder Responder);
